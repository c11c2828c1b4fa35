/*
 * Gives each window test a fresh HOME, a loaded plug-in with its editor showing, and helpers that
 * act and look through the real screen. Positions in the editor's design coordinates are scaled by
 * the host window's width, clicked with UserInput and captured with ScreenReader, and captures are
 * compared with pixel tolerances. Every wait goes through waitUntil, which runs the JUCE message
 * loop between checks so the editor keeps handling events and repainting while the test polls.
 * SetUp must finish before any helper runs, since they use host, map and the host window. TearDown
 * releases the host before restoring HOME.
 */
#include "WindowFixture.h"

#include "plugin/PluginProcessor.h"
#include "session/ParameterTable.h"
#include "style/Theme.h"

namespace
{
// A linear search of ParameterIDs::all. An unknown ID throws, so a mistyped ID fails the test
// instead of reading another parameter.
int indexOf (const char* parameterID)
{
    for (size_t i = 0; i < ParameterIDs::all.size(); ++i)
        if (juce::String (ParameterIDs::all[i]) == parameterID)
            return (int) i;
    throw std::runtime_error (std::string ("no parameter ") + parameterID);
}
} // namespace

void WindowFixture::SetUp()
{
    // HOME points to a new temporary directory before the plug-in loads, so files under HOME
    // during the test go there. TearDown deletes it.
    savedHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    home = juce::File::createTempFile ("window-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    map = std::make_unique<EditorMap>();
    host = std::make_unique<PluginWindowHost> (juce::File (TESSAL_VST3_BUNDLE));
    host->openEditor();
    // Shown and painted: the panel's dark faceplate, not the host's black, at its centre.
    ASSERT_TRUE (waitUntil (
        [&]
        {
            // Each pass needs the window listed by title and painted. The wait gives up after 10
            // s.
            const auto windows = screen.windows();

            const bool mapped = std::any_of (
                windows.begin(), windows.end(), [] (const auto& w) { return w.title == PluginWindowHost::windowTitle; });
            // Samples the middle pixel of this design area.
            return mapped && shot ({ 540, 640, 20, 10 }).getPixelAt (10, 5) != juce::Colours::black;
        },
        10000))
        << "the editor's window did not appear";
}

void WindowFixture::TearDown()
{
    // On failure the whole screen is kept. Slashes in the test name are replaced, since
    // getChildFile would read them as folders.
    if (HasFailure())
        keepScreenshot (juce::String (testing::UnitTest::GetInstance()->current_test_info()->name()).replaceCharacter ('/', '-')
                            + "-failed",
                        screen.bounds());
    // The plug-in goes while HOME still points at the temporary directory.
    host.reset();
    map.reset();
    setenv ("HOME", savedHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

bool WindowFixture::waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is checked before any waiting, so one already true returns at once. Each
    // failed check runs the message loop for 15 ms.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (15);
    }
    return true;
}

ScreenReader::Window WindowFixture::hostWindow() const
{
    for (const auto& w : screen.windows())
        if (w.title == PluginWindowHost::windowTitle)
            return w;
    // After recording the failure it returns a default Window with empty bounds, and callers carry
    // on with it.
    ADD_FAILURE() << "the host's window is not on the screen";
    return {};
}

std::vector<ScreenReader::Window> WindowFixture::dialogs() const
{
    std::vector<ScreenReader::Window> result;
    // Any ordinary top-level window other than the host's counts as a dialog.
    for (const auto& w : screen.windows())
        if (!w.overrideRedirect && w.title != PluginWindowHost::windowTitle)
            result.push_back (w);
    return result;
}

std::optional<ScreenReader::Window> WindowFixture::windowTitled (const juce::String& title) const
{
    for (const auto& w : screen.windows())
        if (w.title == title)
            return w;
    return std::nullopt;
}

std::vector<ScreenReader::Window> WindowFixture::popups() const
{
    std::vector<ScreenReader::Window> result;
    for (const auto& w : screen.windows())
        if (w.overrideRedirect)
            result.push_back (w);
    return result;
}

std::optional<ScreenReader::Window> WindowFixture::waitForDialog (const juce::String& title, unsigned long previous)
{
    std::optional<ScreenReader::Window> found;
    const bool shown = waitUntil (
        [&]
        {
            found = windowTitled (title);
            // previous lets a caller wait for a new dialog with the same title as one just closed,
            // because the old window's id is ignored.
            if (!found || found->id == previous)
                return false;
            // Painted: its middle is no longer the blank the server maps it with.
            const auto image = screen.capture (found->bounds);
            // Only a black centre counts as unpainted.
            return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2) != juce::Colours::black;
        });
    if (!shown)
    {
        ADD_FAILURE() << "no dialog \"" << title << "\" came up";
        return std::nullopt;
    }
    return found;
}

bool WindowFixture::waitForNoDialogs()
{
    if (waitUntil ([&] { return dialogs().empty(); }))
        return true;
    juce::StringArray left;
    // Builds the failure message from what stayed, with titles and bounds.
    for (const auto& w : dialogs())
        left.add ("\"" + w.title + "\" at " + w.bounds.toString());
    ADD_FAILURE() << "still on the screen: " << left.joinIntoString (", ");
    return false;
}

void WindowFixture::clickButton (const ScreenReader::Window& dialog, juce::Component& replica, const juce::String& buttonText)
{
    // Depth-first over the replica's children. The first button whose text matches wins.
    std::function<juce::Button*(juce::Component&)> search = [&] (juce::Component& c) -> juce::Button*
    {
        if (auto* button = dynamic_cast<juce::Button*> (&c); button != nullptr && button->getButtonText() == buttonText)
            return button;
        for (auto* child : c.getChildren())
            if (auto* found = search (*child))
                return found;
        return nullptr;
    };
    auto* button = search (replica);
    ASSERT_NE (button, nullptr) << "no button " << buttonText;
    // The button's position comes from the replica's layout and is added to the dialog's screen
    // origin, so the two widths must agree.
    ASSERT_EQ (dialog.bounds.getWidth(), replica.getWidth()) << "the dialog on the screen is laid out otherwise";
    const auto centre = replica.getLocalArea (button, button->getLocalBounds()).getCentre();
    UserInput::click (dialog.bounds.getPosition() + centre);
}

// A window twice designWidth wide gives 2.
float WindowFixture::panelScale() const { return (float) hostWindow().bounds.getWidth() / (float) EditorMap::designWidth; }

juce::Point<int> WindowFixture::onScreen (juce::Point<int> design) const
{
    const auto window = hostWindow().bounds;
    const float scale = (float) window.getWidth() / (float) EditorMap::designWidth;
    // The design point is scaled by window width over designWidth, then offset by the window's
    // origin. At scale 1.5, (100, 40) becomes origin + (150, 60).
    return window.getPosition() + (design.toFloat() * scale).roundToInt();
}

juce::Rectangle<int> WindowFixture::onScreen (juce::Rectangle<int> design) const
{
    const auto window = hostWindow().bounds;
    const float scale = (float) window.getWidth() / (float) EditorMap::designWidth;
    // The rectangle grows to its smallest integer container, so partial pixels at its edges stay
    // in the capture.
    return (design.toFloat() * scale).getSmallestIntegerContainer().translated (window.getX(), window.getY());
}

void WindowFixture::click (const juce::String& componentID)
{
    UserInput::click (onScreen (map->bounds (componentID).getCentre()));
}

bool WindowFixture::waitForWindowWidth (int width)
{
    if (!waitUntil ([&] { return hostWindow().bounds.getWidth() == width; }))
    {
        ADD_FAILURE() << "the window is " << hostWindow().bounds.getWidth() << " wide, not " << width;
        return false;
    }
    // Painted all over (the server shows a new part of a window black until it is drawn: the panel
    // has no black patch), and steady.
    const auto paintedAllOver = [] (const juce::Image& image)
    {
        // Looks at 64 patches of 4x4 at the centres of an 8x8 grid, such as column 0 at 1/16 of
        // the width. Only a patch whose 16 pixels are all pure black counts as unpainted.
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
            {
                const auto patch = image.getClippedImage (
                    { (2 * column + 1) * image.getWidth() / 16, (2 * row + 1) * image.getHeight() / 16, 4, 4 });
                if (pixelsNear (patch, juce::Colours::black, 0) == 16)
                    return false;
            }
        return true;
    };
    juce::Image last;
    const bool settled = waitUntil (
        [&]
        {
            auto now = screen.capture (hostWindow().bounds);
            // last is invalid on the first pass, so at least two captures are taken. Two
            // consecutive ones must match exactly. Each pass also runs the message loop for 50 ms.
            const bool steady = last.isValid() && paintedAllOver (now) && sameImage (now, last);
            last = now;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            return steady;
        });
    if (!settled)
    {
        ADD_FAILURE() << "the window's picture did not settle";
        keepImage ("unsettled", last);
    }
    return settled;
}

void WindowFixture::moveAway()
{
    // Moves the pointer to a bare part of the panel and waits for popups to close.
    UserInput::moveTo (onScreen (bareFaceplate));
    EXPECT_TRUE (waitUntil ([&] { return popups().empty(); })) << "a menu or tooltip stayed up";
}

void WindowFixture::moveOffTheWindow()
{
    // The window is expanded by 4 so the chosen corner is clear of its border. The screen is
    // reduced by 5 so the pointer stays on it. Bottom-right is tried first.
    const auto window = hostWindow().bounds.expanded (4);
    const auto screenArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.reduced (5);
    for (const auto corner :
         { screenArea.getBottomRight(), screenArea.getBottomLeft(), screenArea.getTopRight(), screenArea.getTopLeft() })
        if (!window.contains (corner))
            return UserInput::moveTo (corner);
    FAIL() << "the window covers every corner of the screen: " << window.toString();
}

void WindowFixture::chooseFromMenu (const juce::String& componentID, const juce::String& keys)
{
    moveAway();
    // Works by counts, so popups already up do not matter. With 0 before, it waits for 1 to open
    // and then for 0 again.
    const auto menusBefore = popups().size();
    click (componentID);
    ASSERT_TRUE (waitUntil ([&] { return popups().size() > menusBefore; })) << "the " << componentID << " menu did not open";
    UserInput::key (keys);
    ASSERT_TRUE (waitUntil ([&] { return popups().size() == menusBefore; })) << "the " << componentID << " menu did not close";
}

juce::Image WindowFixture::shot (juce::Rectangle<int> designArea) const { return screen.capture (onScreen (designArea)); }

juce::Image WindowFixture::steadyShot (juce::Rectangle<int> designArea)
{
    // Captures every 150 ms until two consecutive captures are identical. On timeout it records a
    // failure and still returns the latest one.
    juce::Image last = shot (designArea), now;
    const bool steady = waitUntil (
        [&]
        {
            runFor (150);
            now = shot (designArea);
            const bool same = sameImage (now, last);
            last = now;
            return same;
        });
    EXPECT_TRUE (steady) << "the picture of " << designArea.toString() << " kept changing";
    return now;
}

void WindowFixture::keepScreenshot (const juce::String& name, juce::Rectangle<int> screenArea) const
{
    // An empty area means the host window.
    keepImage (name, screen.capture (screenArea.isEmpty() ? hostWindow().bounds : screenArea));
}

void WindowFixture::keepImage (const juce::String& name, const juce::Image& image)
{
    // Nothing is written unless TESSAL_WINDOW_SHOTS names a folder. The old file is deleted first
    // because FileOutputStream appends to an existing file.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("TESSAL_WINDOW_SHOTS", {});
    if (folder.isEmpty())
        return;
    const juce::File file = juce::File (folder).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

float WindowFixture::hostValue (const char* parameterID) { return host->parameter (indexOf (parameterID)).getValue(); }

bool WindowFixture::focusRingAround (const juce::String& id) const
{
    auto area = map->bounds (id);
    // For number parameters the caption is trimmed off the top. The ring then counts as present
    // when more pixels than half the strip's width, in a 3-row strip at the top of the area
    // expanded by 4, lie within 60 of Theme::cyan.
    if (ParameterIDs::indexOf (id.toStdString()) < numParameters
        && parameterInfo (id.toStdString()).kind == ParameterInfo::Kind::number)
        area = area.withTrimmedTop (map->caption (id).getHeight());
    const auto edge = shot (area.expanded (4).withHeight (3));
    return pixelsNear (edge, Theme::cyan, 60) > edge.getWidth() / 2;
}

juce::String WindowFixture::hostText (const char* parameterID)
{
    return host->parameter (indexOf (parameterID)).getCurrentValueAsText();
}

std::vector<float> WindowFixture::hostValues()
{
    std::vector<float> values;
    for (size_t i = 0; i < ParameterIDs::all.size(); ++i)
        values.push_back (host->parameter ((int) i).getValue());
    return values;
}

std::vector<float> WindowFixture::presetValues (const juce::String& presetName)
{
    // A separate processor is built and the preset applied to it, so the hosted plug-in is left
    // untouched. Values follow ParameterIDs::all order.
    TessalAudioProcessor reference;
    const auto& presets = reference.presets.getFactoryPresets();
    const auto preset = std::find_if (presets.begin(), presets.end(), [&] (const auto& p) { return p.name == presetName; });
    if (preset == presets.end())
        throw std::runtime_error (("no factory preset " + presetName).toStdString());
    reference.presets.applyPreset (*preset);
    std::vector<float> values;
    for (const auto* id : ParameterIDs::all)
        values.push_back (reference.parameters.getParameter (id)->getValue());
    return values;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Exact: tolerance 0.
    return differingShare (a, b, 0) == 0.0 && a.getBounds() == b.getBounds();
}

// Each channel may differ by up to 8, so 100 against 108 matches and 100 against 109 does not.
bool looksSame (const juce::Image& a, const juce::Image& b) { return differingShare (a, b, 8) == 0.0; }

double differingShare (const juce::Image& a, const juce::Image& b, int tolerance)
{
    // Images of different sizes count as wholly different.
    if (a.getBounds() != b.getBounds())
        return 1.0;
    long differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                || std::abs (p.getBlue() - q.getBlue()) > tolerance)
                ++differing;
        }
    // The share of pixels where any channel differs by more than the tolerance: 3 of 200 gives
    // 0.015.
    return (double) differing / (double) (a.getWidth() * a.getHeight());
}

int pixelsNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Counts pixels whose every channel lies within the tolerance. A tolerance of 0 counts
            // exact matches only.
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}
