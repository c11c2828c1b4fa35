#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "EditorMap.h"
#include "PluginWindowHost.h"
#include "ScreenReader.h"
#include "UserInput.h"

// One test in a real window: the built VST3 in a small host, its editor open at the screen's
// top-left corner, a person's pointer and keyboard, and the screen read back. User presets live
// in a home folder of the test's own. Waits are for conditions on the screen or in the host,
// each bounded; only runFor lets time pass for its own sake.
class WindowFixture : public testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // Pumps the message loop (the host's and, through it, the plug-in's) until the condition
    // holds; false when it did not within the time.
    bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 5000);
    // Pumps the message loop for a given time: where the time itself is what a test needs (a
    // tooltip's life, the refresh slowing down, a span to measure over).
    void runFor (int milliseconds)
    {
        waitUntil ([] { return false; }, milliseconds);
    }

    // The host's window as the X server has it; fails the test when it is not mapped.
    ScreenReader::Window hostWindow() const;
    // Every other window that is mapped and not a menu or a tooltip: the dialogs on the screen.
    std::vector<ScreenReader::Window> dialogs() const;
    // A mapped window with this title, if there is one.
    std::optional<ScreenReader::Window> windowTitled (const juce::String& title) const;
    // Menus and tooltips: override-redirect windows.
    std::vector<ScreenReader::Window> popups() const;
    // Waits for a dialog with this title (other than `previous`, a window that had the same title)
    // to be on the screen and painted; fails the test when none comes.
    std::optional<ScreenReader::Window> waitForDialog (const juce::String& title, unsigned long previous = 0);
    // Waits until the host's window has this width and its picture has settled (two looks in a row
    // see the same pixels).
    bool waitForWindowWidth (int width);
    // Moves the pointer onto bare faceplate, where nothing has a tooltip, and waits until no menu
    // or tooltip is up.
    void moveAway();
    // Bare faceplate between the ALGORITHM and SMART sections (design coordinates).
    static constexpr juce::Point<int> bareFaceplate{ 265, 365 };
    // Moves the pointer off the plug-in's window altogether (into a corner of the screen it leaves
    // free), as when one works elsewhere in the session.
    void moveOffTheWindow();
    // Waits until no dialog is left on the screen; fails the test, naming them, when some stay.
    bool waitForNoDialogs();
    // Clicks a button of a dialog on the screen: where the same dialog, built by the same code off
    // screen, has the button with that text.
    void clickButton (const ScreenReader::Window& dialog, juce::Component& replica, const juce::String& buttonText);

    // From the panel's design coordinates to the screen, at the window's current size.
    float panelScale() const;
    juce::Point<int> onScreen (juce::Point<int> design) const;
    juce::Rectangle<int> onScreen (juce::Rectangle<int> design) const;

    void click (const juce::String& componentID);
    // Opens a combo box's menu with a click and picks an item with the keyboard, counted from the
    // item the menu opens on ("Down Down Return").
    void chooseFromMenu (const juce::String& componentID, const juce::String& keys);
    // What the screen shows of an area of the panel now.
    juce::Image shot (juce::Rectangle<int> designArea) const;
    // What it shows once it has stopped changing: two looks 150 ms apart (several of the panel's
    // refreshes), with the message loop running between them, see the same pixels. The panel repaints each display on its own, so
    // right after a change one display may already show it and another not yet: a picture kept
    // to compare with later is taken once the area has settled (fails the test when it does not).
    juce::Image steadyShot (juce::Rectangle<int> designArea);
    // Saves what the screen shows into the screenshot folder (TESSAL_WINDOW_SHOTS), if one is set.
    void keepScreenshot (const juce::String& name, juce::Rectangle<int> screenArea = {}) const;
    // Whether the keyboard focus ring (cyan) is drawn round the control: along the top edge of its
    // bounds (a knob's: its dial and value box), 4 pixels out, clear of the control itself.
    bool focusRingAround (const juce::String& componentID) const;
    // Saves an image there too (for a comparison that failed, say).
    static void keepImage (const juce::String& name, const juce::Image& image);

    // What the host sees of a parameter, by its ID: normalised value and text.
    float hostValue (const char* parameterID);
    juce::String hostText (const char* parameterID);
    // The normalised values the host sees, and those a factory preset gives.
    std::vector<float> hostValues();
    static std::vector<float> presetValues (const juce::String& presetName);

    juce::File home;
    juce::String savedHome;
    ScreenReader screen;
    std::unique_ptr<EditorMap> map;
    std::unique_ptr<PluginWindowHost> host;
};

// How many pixels are within a tolerance (per channel) of a colour.
int pixelsNear (const juce::Image& image, juce::Colour colour, int tolerance);
// Pixel-for-pixel equality, and the share of pixels that differ by more than a tolerance.
bool sameImage (const juce::Image& a, const juce::Image& b);
// The same to the eye: no pixel off by more than 8 levels in any channel. A repaint of part of a
// window can round the edges of shapes drawn over that part by a level or two.
bool looksSame (const juce::Image& a, const juce::Image& b);
double differingShare (const juce::Image& a, const juce::Image& b, int tolerance);
