#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>

#include <memory>

// The CLAP plug-in's editor, embedded in the host's window: X11 on Linux, win32 on Windows. On
// Linux the host's timer drives the toolkit's events (a CLAP host need not run anything of ours on
// its main thread otherwise), so there the editor opens only in hosts that offer timer-support; on
// Windows the host's own message loop delivers them. Sizes are the host's pixels: the editor's own
// size times the scale the host sets; a size the editor takes by itself (the zoom box) is asked of
// the host.
class ClapGui : private juce::ComponentListener
{
public:
    ClapGui (juce::AudioProcessor& processor, const clap_host_t* host);
    ~ClapGui() override;

    // The one window system the editor embeds in, here.
    static const char* const windowApi;
    static bool isApiSupported (const char* api, bool isFloating) noexcept;
    bool isOpen() const noexcept { return editor != nullptr; }

    void setScale (double newScale);
    void getSize (uint32_t* width, uint32_t* height) const;
    bool canResize() const;
    void getResizeHints (clap_gui_resize_hints_t* hints) const;
    void adjustSize (uint32_t* width, uint32_t* height) const;
    void setSize (uint32_t width, uint32_t height);
    bool setParent (const clap_window_t* window);
    void setVisible (bool visible);

    // The host's timer: hands the toolkit's pending events to it.
    void onTimer();

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    uint32_t toHost (int size) const { return static_cast<uint32_t> (juce::roundToInt (size * scale)); }
    int fromHost (uint32_t size) const { return juce::roundToInt (size / scale); }

    const clap_host_t* host;
    const clap_host_timer_support_t* timers = nullptr;
    clap_id timer = 0;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double scale = 1.0;
    bool sizingFromHost = false;
};
