#include "ClapHost.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <vector>

// After gtest and JUCE, without the macros that would replace their names.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The Windows CLAP's editor in a win32 window of the tests' host: embedded, painted, sized and
// gone again, its events delivered by the host's own message loop (no timer asked for).
namespace
{
struct ClapWin32EditorFixture : ClapFixture
{
    HWND parent = nullptr;
    uint32_t width = 0, height = 0;

    void SetUp() override
    {
        ClapFixture::SetUp();
        parent = CreateWindowExW (0,
                                  L"STATIC",
                                  L"TESSAL tests",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  0,
                                  0,
                                  1600,
                                  1200,
                                  nullptr,
                                  nullptr,
                                  GetModuleHandleW (nullptr),
                                  nullptr);
        ASSERT_NE (parent, nullptr);
    }

    void TearDown() override
    {
        if (parent != nullptr)
            DestroyWindow (parent);
        ClapFixture::TearDown();
    }

    const clap_plugin_gui_t& gui() { return extension<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI); }

    // The host's message loop, for a while.
    static void runMessages (int milliseconds)
    {
        const auto end = GetTickCount64() + (ULONGLONG) milliseconds;
        while (GetTickCount64() < end)
        {
            MSG message;
            while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage (&message);
                DispatchMessageW (&message);
            }
            Sleep (10);
        }
    }

    std::vector<HWND> children() const
    {
        std::vector<HWND> found;
        for (auto child = GetWindow (parent, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
            found.push_back (child);
        return found;
    }

    static SIZE clientSize (HWND window)
    {
        RECT r{};
        GetClientRect (window, &r);
        return { r.right - r.left, r.bottom - r.top };
    }

    // Every fourth pixel of a window, as 0x00RRGGBB.
    std::vector<uint32_t> picture (HWND window) const
    {
        BITMAPINFO info{};
        info.bmiHeader = { sizeof (BITMAPINFOHEADER), (LONG) width, -(LONG) height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        void* bits = nullptr;
        auto* windowDC = GetDC (window);
        auto* memoryDC = CreateCompatibleDC (windowDC);
        auto* bitmap = CreateDIBSection (windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* old = SelectObject (memoryDC, bitmap);
        BitBlt (memoryDC, 0, 0, (int) width, (int) height, windowDC, 0, 0, SRCCOPY);
        GdiFlush();
        std::vector<uint32_t> pixels;
        for (uint32_t y = 0; y < height; y += 4)
            for (uint32_t x = 0; x < width; x += 4)
                pixels.push_back (static_cast<const uint32_t*> (bits)[y * width + x] & 0xffffffu);
        SelectObject (memoryDC, old);
        DeleteObject (bitmap);
        DeleteDC (memoryDC);
        ReleaseDC (window, windowDC);
        return pixels;
    }
};
} // namespace

TEST_F (ClapWin32EditorFixture, OpensInTheHostsWindowResizesAndCloses)
{
    EXPECT_TRUE (gui().is_api_supported (plugin, CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE (gui().is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
    const char* preferred = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui().get_preferred_api (plugin, &preferred, &floating));
    EXPECT_STREQ (preferred, CLAP_WINDOW_API_WIN32);
    EXPECT_FALSE (floating);

    ASSERT_TRUE (gui().create (plugin, CLAP_WINDOW_API_WIN32, false));
    EXPECT_EQ (timers, 0) << "the host's message loop runs the editor";
    ASSERT_TRUE (gui().get_size (plugin, &width, &height));
    clap_window_t window{};
    window.api = CLAP_WINDOW_API_WIN32;
    window.win32 = parent;
    ASSERT_TRUE (gui().set_parent (plugin, &window));
    ASSERT_TRUE (gui().show (plugin));
    runMessages (500);
    const auto shown = children();
    ASSERT_EQ (shown.size(), 1u) << "the editor's window inside the host's";
    EXPECT_TRUE (IsWindowVisible (shown[0]));
    EXPECT_EQ ((uint32_t) clientSize (shown[0]).cx, width);
    EXPECT_EQ ((uint32_t) clientSize (shown[0]).cy, height);

    // Painted, and following a change of the type that the host's automation makes on its audio
    // thread: the editor hears of it through the toolkit's messages, which only the host's message
    // loop delivers. (The window is then invalidated as an exposure would: JUCE 7 on Windows
    // schedules its own repaints on the display's vertical blank, which wine's DXGI does not offer.)
    const auto before = picture (shown[0]);
    EXPECT_GT (std::count_if (before.begin(), before.end(), [] (uint32_t p) { return p != 0; }), (long) before.size() / 2);
    ASSERT_TRUE (plugin->activate (plugin, rate, 1, blockSize));
    auto audioLoop = startAudioThread (plugin,
                                       [&]
                                       {
                                           EventList change;
                                           change.add (0, idOf (ParameterIDs::type), 2.0);
                                           SentEvents sent;
                                           processSilentBlock (0, change, sent);
                                       });
    audioLoop.join();
    runMessages (500);
    InvalidateRect (shown[0], nullptr, FALSE);
    runMessages (300);
    plugin->deactivate (plugin);
    const auto after = picture (shown[0]);
    size_t changed = 0;
    for (size_t k = 0; k < before.size(); ++k)
        changed += before[k] != after[k] ? 1u : 0u;
    EXPECT_GT (changed, 20u) << "the type selector shows SPRING";

    // A proposed size comes back with the panel's proportions, and the editor's window takes it.
    clap_gui_resize_hints_t hints{};
    ASSERT_TRUE (gui().get_resize_hints (plugin, &hints));
    const double aspect = (double) hints.aspect_ratio_width / hints.aspect_ratio_height;
    uint32_t proposedWidth = width * 3 / 2, proposedHeight = height;
    ASSERT_TRUE (gui().adjust_size (plugin, &proposedWidth, &proposedHeight));
    EXPECT_NEAR ((double) proposedWidth / proposedHeight, aspect, 0.01);
    ASSERT_TRUE (gui().set_size (plugin, proposedWidth, proposedHeight));
    runMessages (200);
    EXPECT_NEAR (clientSize (shown[0]).cx, (long) proposedWidth, 1);
    EXPECT_NEAR (clientSize (shown[0]).cy, (long) proposedHeight, 1);

    gui().destroy (plugin);
    runMessages (100);
    EXPECT_TRUE (children().empty()) << "the editor's window is gone";
}
