/*
 * Reads the X server directly through Xlib. A Connection opened in the constructor holds the
 * display and its root window. windows() lists the root's viewable children with their titles and
 * geometry, and capture() copies screen pixels into a JUCE RGB image. Both call XSync first, so
 * the server has handled every request this connection has made before it answers. The destructor
 * closes the display, so nothing may use the object afterwards.
 */
#include "ScreenReader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdexcept>

// display is null when XOpenDisplay fails. root is then 0, and the constructor throws before
// either is used.
struct ScreenReader::Connection
{
    ::Display* display = XOpenDisplay (nullptr);
    ::Window root = display != nullptr ? DefaultRootWindow (display) : 0;
};

namespace
{
// Returns an empty string when the window has no WM_NAME or it cannot be converted. Only the first
// string of the list is used, and both the list and the property value are freed.
juce::String titleOf (::Display* display, ::Window window)
{
    XTextProperty property{};
    juce::String title;
    if (XGetWMName (display, window, &property) != 0 && property.value != nullptr)
    {
        char** list = nullptr;
        int count = 0;
        // Success is 0. Negative results are errors, while positive ones count unconvertible
        // characters and still produce a list.
        if (Xutf8TextPropertyToTextList (display, &property, &list, &count) >= Success && list != nullptr)
        {
            if (count > 0)
                title = juce::String::fromUTF8 (list[0]);
            XFreeStringList (list);
        }
        XFree (property.value);
    }
    return title;
}

// Counts the trailing zero bits of a mask: 0xff0000 gives 16, and a zero mask gives 0.
int shiftOf (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

ScreenReader::ScreenReader() : connection (std::make_unique<Connection>())
{
    if (connection->display == nullptr)
        throw std::runtime_error ("cannot open the X display");
}

ScreenReader::~ScreenReader() { XCloseDisplay (connection->display); }

std::vector<ScreenReader::Window> ScreenReader::windows() const
{
    auto* display = connection->display;
    XSync (display, False);
    ::Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    // A failed query returns an empty list.
    if (XQueryTree (display, connection->root, &rootReturn, &parent, &children, &count) == 0)
        return result;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        // Unviewable windows are skipped, as are windows whose attributes cannot be read, for
        // example one destroyed between the two calls.
        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        Window w;
        w.id = children[i];
        w.title = titleOf (display, children[i]);
        // x and y are relative to the parent, here the root, so they are screen coordinates.
        w.bounds = { attributes.x, attributes.y, attributes.width, attributes.height };
        w.overrideRedirect = attributes.override_redirect != 0;
        result.push_back (w);
    }
    // Xlib allocated the children array, so it is released with XFree after the loop.
    if (children != nullptr)
        XFree (children);
    return result;
}

juce::Image ScreenReader::capture (juce::Rectangle<int> area) const
{
    auto* display = connection->display;
    // The area is clipped to the screen first. The image is at least 1x1 and starts cleared, so an
    // area wholly off the screen gives a cleared 1x1 image.
    area = area.getIntersection (bounds());
    juce::Image image (juce::Image::RGB, std::max (area.getWidth(), 1), std::max (area.getHeight(), 1), true);
    if (area.isEmpty())
        return image;
    XSync (display, False);
    XImage* pixels = XGetImage (display,
                                connection->root,
                                area.getX(),
                                area.getY(),
                                (unsigned int) area.getWidth(),
                                (unsigned int) area.getHeight(),
                                AllPlanes,
                                ZPixmap);
    // A failed XGetImage returns the cleared image of the right size.
    if (pixels == nullptr)
        return image;
    // Each channel is masked, then shifted down to bit 0. With red_mask 0xff0000, a pixel 0x336699
    // gives red 0x33.
    const int rs = shiftOf (pixels->red_mask), gs = shiftOf (pixels->green_mask), bs = shiftOf (pixels->blue_mask);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const unsigned long p = XGetPixel (pixels, x, y);
            out.setPixelColour (x,
                                y,
                                juce::Colour ((juce::uint8) ((p & pixels->red_mask) >> rs),
                                              (juce::uint8) ((p & pixels->green_mask) >> gs),
                                              (juce::uint8) ((p & pixels->blue_mask) >> bs)));
        }
    // The XImage is freed here on the success path.
    XDestroyImage (pixels);
    return image;
}

juce::Rectangle<int> ScreenReader::bounds() const
{
    auto* display = connection->display;
    const int screen = DefaultScreen (display);
    // The default screen, starting at the origin. capture clips to it.
    return { 0, 0, DisplayWidth (display, screen), DisplayHeight (display, screen) };
}
