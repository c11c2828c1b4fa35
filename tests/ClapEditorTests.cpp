#include "ClapHost.h"
#include "plugin/PluginProcessor.h"
#include "window/EditorMap.h"
#include "window/UserInput.h"
#include "window/VirtualDisplay.h"

// After gtest and JUCE, whose names Xlib's macros would replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// The CLAP's editor in an X11 window of the tests' host: embedded, painted, sized, driven by the
// host's timer, and its edits sent to the host as a person makes them with the pointer. The test
// process has an X display of its own, so that the pointer and the windows are its alone; it
// stays up until the process ends, after the toolkit (ours and the plug-in's) has let it go.
namespace
{
struct ClapEditorFixture : ClapFixture
{
    Display* display = nullptr;
    Window parent = 0;
    uint32_t width = 0, height = 0;

    void SetUp() override
    {
        static const VirtualDisplay screen (1920, 1200);
        ClapFixture::SetUp();
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr) << "an X display is needed";
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1600, 1200, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
    }

    void TearDown() override
    {
        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
        ClapFixture::TearDown();
    }

    const clap_plugin_gui_t& gui() { return extension<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI); }

    // The host's timer, as a host runs it: every 10 ms.
    void runTimers (int times)
    {
        const auto& timerSupport = extension<clap_plugin_timer_support_t> (plugin, CLAP_EXT_TIMER_SUPPORT);
        for (int i = 0; i < times; ++i)
        {
            timerSupport.on_timer (plugin, 7);
            usleep (10000);
        }
        XSync (display, False);
    }

    std::vector<Window> children()
    {
        Window root = 0, parentOfParent = 0, *list = nullptr;
        unsigned int count = 0;
        XQueryTree (display, parent, &root, &parentOfParent, &list, &count);
        std::vector<Window> found (list, list + count);
        if (list != nullptr)
            XFree (list);
        return found;
    }

    // Creates the editor, embeds it in the host's window and shows it; its window, or 0.
    Window openEditor()
    {
        if (!gui().create (plugin, CLAP_WINDOW_API_X11, false) || !gui().get_size (plugin, &width, &height))
            return 0;
        clap_window_t window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        if (!gui().set_parent (plugin, &window) || !gui().show (plugin))
            return 0;
        runTimers (30);
        const auto shown = children();
        return shown.size() == 1 ? shown[0] : 0;
    }

    // Every fourth pixel of a window.
    std::vector<unsigned long> picture (Window window)
    {
        std::vector<unsigned long> pixels;
        if (auto* image = XGetImage (display, window, 0, 0, width, height, AllPlanes, ZPixmap))
        {
            for (uint32_t y = 0; y < height; y += 4)
                for (uint32_t x = 0; x < width; x += 4)
                    pixels.push_back (XGetPixel (image, (int) x, (int) y));
            XDestroyImage (image);
        }
        return pixels;
    }

    // A point of the panel's design (EditorMap's 1100 x 690) on the screen, in the editor's window.
    juce::Point<int> onScreen (Window editorWindow, juce::Point<int> designPoint)
    {
        const double zoom = (double) width / EditorMap::designWidth;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display,
                               editorWindow,
                               DefaultRootWindow (display),
                               juce::roundToInt (designPoint.x * zoom),
                               juce::roundToInt (designPoint.y * zoom),
                               &x,
                               &y,
                               &child);
        return { x, y };
    }

    double valueOf (clap_id id)
    {
        double value = 0.0;
        EXPECT_TRUE (extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS).get_value (plugin, id, &value));
        return value;
    }

    // One drag of a knob as the host hears it: begin, the values as they change, end, all for that
    // parameter, ending where the plug-in now is, moved the way the pointer went.
    void expectOneGesture (const std::vector<SentEvent>& sent, clap_id id, double before, bool upwards)
    {
        ASSERT_GE (sent.size(), 3u) << "begin, at least one value, end";
        EXPECT_EQ (sent.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
        EXPECT_EQ (sent.back().type, CLAP_EVENT_PARAM_GESTURE_END);
        for (const auto& e : sent)
            EXPECT_EQ (e.id, id);
        for (size_t i = 1; i + 1 < sent.size(); ++i)
            EXPECT_EQ (sent[i].type, CLAP_EVENT_PARAM_VALUE) << "event " << i;
        const double last = sent[sent.size() - 2].value;
        EXPECT_EQ (last, valueOf (id));
        EXPECT_EQ (last > before, upwards) << before << " -> " << last;
        EXPECT_NE (last, before);
    }
};
} // namespace

TEST_F (ClapEditorFixture, OpensInTheHostsWindowResizesAndCloses)
{
    EXPECT_TRUE (gui().is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui().is_api_supported (plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui().is_api_supported (plugin, CLAP_WINDOW_API_WAYLAND, false));
    const auto editorWindow = openEditor();
    ASSERT_NE (editorWindow, 0u) << "the editor's window inside the host's";
    EXPECT_EQ (timers, 1) << "the editor runs on the host's timer";
    clap_gui_resize_hints_t hints{};
    ASSERT_TRUE (gui().get_resize_hints (plugin, &hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    const double aspect = (double) hints.aspect_ratio_width / hints.aspect_ratio_height;
    EXPECT_NEAR ((double) width / height, aspect, 0.01);

    XWindowAttributes attributes{};
    XGetWindowAttributes (display, editorWindow, &attributes);
    EXPECT_EQ ((uint32_t) attributes.width, width);
    EXPECT_EQ ((uint32_t) attributes.height, height);
    EXPECT_EQ (attributes.map_state, IsViewable);
    // The panel is painted (most of the window is not the host window's black), and follows a
    // change of the type, which it shows only when the host's timer has run the toolkit's events.
    runTimers (30);
    const auto before = picture (editorWindow);
    ASSERT_FALSE (before.empty()) << "the editor's window could not be read";
    EXPECT_GT (std::count_if (before.begin(), before.end(), [] (unsigned long p) { return p != 0; }), (long) before.size() / 2);
    EventList change;
    change.add (0, idOf (ParameterIDs::type), 2.0);
    extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS).flush (plugin, &change.list, nullptr);
    runTimers (30);
    const auto after = picture (editorWindow);
    ASSERT_EQ (after.size(), before.size());
    size_t changed = 0;
    for (size_t k = 0; k < before.size(); ++k)
        changed += before[k] != after[k] ? 1u : 0u;
    EXPECT_GT (changed, 20u) << "the type selector shows SPRING";

    // A size the host proposes comes back with the panel's proportions, and the editor takes it.
    uint32_t proposedWidth = width * 3 / 2, proposedHeight = height;
    ASSERT_TRUE (gui().adjust_size (plugin, &proposedWidth, &proposedHeight));
    EXPECT_NEAR ((double) proposedWidth / proposedHeight, aspect, 0.01);
    ASSERT_TRUE (gui().set_size (plugin, proposedWidth, proposedHeight));
    runTimers (10);
    XGetWindowAttributes (display, editorWindow, &attributes);
    EXPECT_NEAR (attributes.width, (int) proposedWidth, 1);
    EXPECT_NEAR (attributes.height, (int) proposedHeight, 1);
    EXPECT_EQ (resizeRequests.load(), 0) << "a size the host set is not asked back of it";

    gui().destroy (plugin);
    XSync (display, False);
    EXPECT_TRUE (children().empty()) << "the editor's window is gone";
    EXPECT_EQ (timers, 0) << "and its timer";
}

TEST_F (ClapEditorFixture, AKnobDraggedReachesTheHostAsAGesture)
{
    const auto editorWindow = openEditor();
    ASSERT_NE (editorWindow, 0u);
    const auto decay = idOf (ParameterIDs::decay);
    const EditorMap map;
    const auto dial = onScreen (editorWindow, map.knobDial (ParameterIDs::decay).getCentre());
    int flushesSeen = 0;
    serviceRequests (flushesSeen); // anything from opening the editor

    // The host is not processing: the plug-in asks it for a flush, and the flush carries the edit.
    const double atRest = valueOf (decay);
    const int requestsAtRest = flushRequests.load();
    UserInput::drag (dial, dial.translated (0, -60));
    runTimers (30);
    EXPECT_GT (flushRequests.load(), requestsAtRest) << "the plug-in asks for a flush";
    expectOneGesture (serviceRequests (flushesSeen), decay, atRest, true);

    // The host is processing on its audio thread: the next blocks carry the edit, unasked.
    ASSERT_TRUE (plugin->activate (plugin, rate, 1, blockSize));
    std::atomic<bool> running{ true }, started{ false };
    SentEvents fromBlocks;
    auto audioLoop = startAudioThread (plugin,
                                       [&]
                                       {
                                           for (int64_t time = 0; running; time += blockSize)
                                           {
                                               EventList none;
                                               processSilentBlock (time, none, fromBlocks);
                                               started = true;
                                               usleep (5000);
                                           }
                                       });
    while (!started)
        usleep (1000);
    const double beforeSecondDrag = valueOf (decay);
    const int requestsWhileProcessing = flushRequests.load();
    UserInput::drag (dial, dial.translated (0, 60));
    runTimers (30);
    usleep (50000); // a few more blocks
    running = false;
    audioLoop.join();
    plugin->deactivate (plugin);
    EXPECT_EQ (flushRequests.load(), requestsWhileProcessing) << "no flush asked while the host processes";
    expectOneGesture (fromBlocks.events, decay, beforeSecondDrag, false);
    gui().destroy (plugin);
}

TEST_F (ClapEditorFixture, AZoomChosenInTheEditorIsAskedOfTheHost)
{
    const auto editorWindow = openEditor();
    ASSERT_NE (editorWindow, 0u);
    const EditorMap map;
    // The zoom box's menu opens on 100 %; a larger zoom is further down.
    UserInput::click (onScreen (editorWindow, map.bounds ("zoom").getCentre()));
    runTimers (30);
    UserInput::key ("Down Down Down Return");
    runTimers (30);
    EXPECT_EQ (resizeRequests.load(), 1);
    EXPECT_GT (requestedSize.x, (int) width);
    EXPECT_NEAR ((double) requestedSize.x / requestedSize.y, (double) EditorMap::designWidth / EditorMap::designHeight, 0.01);
    XWindowAttributes attributes{};
    XGetWindowAttributes (display, editorWindow, &attributes);
    EXPECT_EQ (juce::Point<int> (attributes.width, attributes.height), requestedSize) << "the editor's window at that size";
    gui().destroy (plugin);
}
