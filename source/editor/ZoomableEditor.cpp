/*
 * Picks the zoom an editor opens with and scales the owned design-size content to fit the window.
 * initialPercentHere finds the display under the mouse, or else the nearest one, or else the
 * primary one, and passes its usable area to initialPercent. The constructor clamps that result
 * and sets the window size, which runs resized. resized derives one uniform scale from the window,
 * applies it as the content's transform and reports each change of the rounded percent to the
 * content. ready, set only after that first setSize, tells the content whether to persist the
 * zoom.
 */
#include "editor/ZoomableEditor.h"

#include "style/Theme.h"

namespace EditorZoom
{
const std::vector<int>& steps()
{
    static const std::vector<int> list{ 50, 60, 70, 75, 80, 90, 100, 110, 125, 150, 175, 200 };
    return list;
}

int initialPercent (int saved, int defaultPercent, int baseWidth, int baseHeight, juce::Rectangle<int> area)
{
    // With no usable area, a stored zoom is only clamped to 40..200, and a missing one (below 1)
    // gives the default.
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return saved >= 1 ? juce::jlimit (minimumPercent, maximumPercent, saved) : defaultPercent;

    const double W = area.getWidth(), H = area.getHeight();
    if (saved >= 1)
    {
        // Reopening: fit counts the 5 % steps that fit, sparing 40 px vertically. E.g. 1080 px
        // high, a 600-high design, width not limiting: (1040 / 600) * 20 = 34.67, floored to 34,
        // so at most 170 %.
        const int fit = (int) std::floor (std::min ((H - 40.0) / baseHeight, W / baseWidth) * 20.0);
        // Fewer than 8 steps is under 40 %, so the minimum is used even though it overflows the
        // area.
        if (fit < 8)
            return minimumPercent;
        return std::min ({ std::max (saved, minimumPercent), 5 * fit, maximumPercent });
    }
    // First opening spares 260 px across and 110 px down, and the result never exceeds the
    // default: a fit of 150 % with a default of 100 gives 100.
    const int fit = (int) std::floor (std::min ((W - 260.0) / baseWidth, (H - 110.0) / baseHeight) * 20.0);
    const int candidate = fit < 8 ? minimumPercent : std::min (5 * fit, maximumPercent);
    return std::min (candidate, defaultPercent);
}

int initialPercentHere (int saved, int defaultPercent, int baseWidth, int baseHeight)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto mouse = juce::Desktop::getMousePosition();
    const juce::Displays::Display* chosen = nullptr;
    // When areas overlap, the last display containing the mouse wins.
    for (const auto& display : displays.displays)
        if (display.totalArea.contains (mouse))
            chosen = &display;
    if (chosen == nullptr)
    {
        int nearest = std::numeric_limits<int>::max();
        for (const auto& display : displays.displays)
        {
            const int distance = (int) display.totalArea.getCentre().getDistanceFrom (mouse);
            // With <=, a later display at an equal distance wins.
            if (distance <= nearest)
            {
                nearest = distance;
                chosen = &display;
            }
        }
    }
    // With no displays, the primary is asked; if that is null too, an empty area goes to
    // initialPercent, which falls back as above.
    if (chosen == nullptr)
        chosen = displays.getPrimaryDisplay();
    return initialPercent (
        saved, defaultPercent, baseWidth, baseHeight, chosen != nullptr ? chosen->userArea : juce::Rectangle<int>());
}
} // namespace EditorZoom

ZoomableEditor::ZoomableEditor (juce::AudioProcessor& editedProcessor, std::unique_ptr<Content> contentToOwn)
    : juce::AudioProcessorEditor (editedProcessor)
    , content (std::move (contentToOwn))
    , backgroundColour (Theme::background)
    , baseWidth (std::max (1, content->getWidth()))
    , baseHeight (std::max (1, content->getHeight()))
{
    setOpaque (true);
    addAndMakeVisible (*content);
    setResizable (true, false);
    // The window can shrink to 40 % and grow to 200 % (twice the design size).
    setResizeLimits (baseWidth * EditorZoom::minimumPercent / 100,
                     baseHeight * EditorZoom::minimumPercent / 100,
                     baseWidth * 2,
                     baseHeight * 2);
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio ((double) baseWidth / (double) baseHeight);

    int percent =
        EditorZoom::initialPercentHere (content->getSavedZoomPercent(), content->getDefaultZoomPercent(), baseWidth, baseHeight);
    // initialPercent can return the default unclamped, so the range is enforced here.
    percent = juce::jlimit (EditorZoom::minimumPercent, EditorZoom::maximumPercent, percent);
    setSize (baseWidth * percent / 100, baseHeight * percent / 100);
    // ready is set after setSize, so the zoomChanged from this first resize passes persist as
    // false.
    ready = true;
}

ZoomableEditor::~ZoomableEditor() = default;

void ZoomableEditor::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void ZoomableEditor::resized()
{
    const float sx = (float) getWidth() / (float) baseWidth, sy = (float) getHeight() / (float) baseHeight;
    // Off the design's aspect by more than a design pixel: keep everything visible; otherwise
    // leave no gap from rounding.
    const float s = (float) std::max (baseWidth, baseHeight) * std::abs (sx - sy) > 1.0f ? std::min (sx, sy) : std::max (sx, sy);
    // A zero-size window leaves the previous transform in place.
    if (s <= 0.0f)
        return;
    content->setTransform (juce::AffineTransform::scale (s));
    const int percent = juce::roundToInt (s * 100.0f);
    // Only changes of the rounded percent reach the content; lastPercent starting at -1 makes the
    // first resize always report.
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    content->zoomChanged (percent, ready);
}

void ZoomableEditor::parentSizeChanged()
{
    // The host's window has taken its new size. While a zoom change travels to the host and back,
    // the window can briefly report its old size, and what is painted then is cut to it: paint
    // everything again now that the window is final, or a grown window keeps an unpainted part.
    repaint();
}

void ZoomableEditor::setZoomPercent (int percent)
{
    percent = juce::jlimit (EditorZoom::minimumPercent, EditorZoom::maximumPercent, percent);
    // setSize runs resized, which reports the new zoom with persist true once ready is set.
    setSize (baseWidth * percent / 100, baseHeight * percent / 100);
}
