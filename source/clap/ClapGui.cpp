/*
 * Serves the CLAP gui calls with a JUCE editor. The constructor creates the editor, on Linux only
 * after a 10 ms host timer is registered. Sizing calls convert between host pixels and editor
 * units through scale, and setParent embeds the editor in the host's window. The sizing and window
 * calls use editor without a check, so they may only be called while isOpen is true.
 */
#include "clap/ClapGui.h"

#include <cstring>

#include "editor/ZoomableEditor.h"

#if JUCE_LINUX
namespace juce
{
// The toolkit's own step of its Linux event loop (in juce_events), handing out what is pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

const char* const ClapGui::windowApi = CLAP_WINDOW_API_X11;
#else
const char* const ClapGui::windowApi = CLAP_WINDOW_API_WIN32;
#endif

ClapGui::ClapGui (juce::AudioProcessor& processor, const clap_host_t* clapHost) : host (clapHost)
{
#if JUCE_LINUX
    // If the host has no timer support or refuses the timer, the constructor returns with no
    // editor, and isOpen stays false.
    timers = static_cast<const clap_host_timer_support_t*> (host->get_extension (host, CLAP_EXT_TIMER_SUPPORT));
    if (timers == nullptr || !timers->register_timer (host, 10, &timer))
        return;
#endif
    // If no editor is made, the timer registered above is released again. On Windows, timers stays
    // null.
    editor.reset (processor.createEditorIfNeeded());
    if (editor != nullptr)
        editor->addComponentListener (this);
    else if (timers != nullptr)
        timers->unregister_timer (host, timer);
}

ClapGui::~ClapGui()
{
    // With no editor, the timer was either never registered or already released in the
    // constructor.
    if (editor == nullptr)
        return;
    editor->removeComponentListener (this);
    editor.reset();
    if (timers != nullptr)
        timers->unregister_timer (host, timer);
}

bool ClapGui::isApiSupported (const char* api, bool isFloating) noexcept
{
    // Floating windows are never accepted, only embedding in this build's one window API.
    return !isFloating && std::strcmp (api, windowApi) == 0;
}

void ClapGui::setScale (double newScale)
{
    // A non-positive scale falls back to 1.0, which also keeps fromHost from dividing by zero.
    scale = newScale > 0.0 ? newScale : 1.0;
    editor->setScaleFactor (static_cast<float> (scale));
}

void ClapGui::getSize (uint32_t* width, uint32_t* height) const
{
    *width = toHost (editor->getWidth());
    *height = toHost (editor->getHeight());
}

bool ClapGui::canResize() const { return editor->isResizable(); }

void ClapGui::getResizeHints (clap_gui_resize_hints_t* hints) const
{
    const auto* zoomable = dynamic_cast<const ZoomableEditor*> (editor.get());
    hints->can_resize_horizontally = hints->can_resize_vertically = canResize();
    hints->preserve_aspect_ratio = true;
    // For a zoomable editor the ratio comes from its base size, so it stays the same at any zoom.
    hints->aspect_ratio_width = static_cast<uint32_t> (zoomable != nullptr ? zoomable->getBaseWidth() : editor->getWidth());
    hints->aspect_ratio_height = static_cast<uint32_t> (zoomable != nullptr ? zoomable->getBaseHeight() : editor->getHeight());
}

void ClapGui::adjustSize (uint32_t* width, uint32_t* height) const
{
    // Host pixels become editor units, are clamped as if dragged by the bottom-right corner, and
    // are then scaled back. At scale 2, a host size of 1000×600 is checked as 500×300.
    juce::Rectangle<int> bounds (fromHost (*width), fromHost (*height));
    if (auto* constrainer = editor->getConstrainer())
        constrainer->checkBounds (bounds, editor->getLocalBounds(), {}, false, false, true, true);
    *width = toHost (bounds.getWidth());
    *height = toHost (bounds.getHeight());
}

void ClapGui::setSize (uint32_t width, uint32_t height)
{
    // While this flag is set, componentMovedOrResized does not send the host's own size back to it
    // as a request.
    const juce::ScopedValueSetter<bool> fromHostNow (sizingFromHost, true);
    editor->setSize (fromHost (width), fromHost (height));
}

bool ClapGui::setParent (const clap_window_t* window)
{
    if (window == nullptr || std::strcmp (window->api, windowApi) != 0)
        return false;
    editor->setVisible (true);
#if JUCE_LINUX
    // The X11 window id is passed as the native parent handle.
    editor->addToDesktop (0, reinterpret_cast<void*> (window->x11));
#else
    editor->addToDesktop (0, window->win32);
#endif
    return true;
}

void ClapGui::setVisible (bool visible) { editor->setVisible (visible); }

void ClapGui::onTimer()
{
#if JUCE_LINUX
    // Called with returnIfNoPendingMessages true, so the loop drains everything that is pending
    // and returns without blocking.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
#endif
}

void ClapGui::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (!wasResized || sizingFromHost)
        return;
    // A resize is requested only from hosts that offer the gui extension, with the size given in
    // host pixels.
    if (const auto* hostGui = static_cast<const clap_host_gui_t*> (host->get_extension (host, CLAP_EXT_GUI)))
        hostGui->request_resize (host, toHost (editor->getWidth()), toHost (editor->getHeight()));
}
