/*
 * Draws a vertical stack of algorithm cells and turns clicks, arrow keys and screen-reader presses
 * into writes of the type parameter. Every change goes through choose, which sets the parameter as
 * one gesture. The ParameterAttachment's callback then updates selected, repaints and notifies
 * assistive technology, so the shown choice follows the parameter rather than the input. Invisible
 * Cell children, laid over the painted cells, give assistive technology one radio button per
 * algorithm, while the selector does its own hit-testing through cellAt and cellBounds. Hover and
 * activeMask only change what paint draws.
 */
#include "displays/TypeSelector.h"

#include "session/ParameterTable.h"
#include "style/AppFonts.h"
#include "style/SkeuoPanel.h"
#include "style/Theme.h"

namespace
{
constexpr float gap = 7.0f;
constexpr float corner = 7.0f;
const char* const typeCaptions[] = { "WALLS  &  AIR", "STEEL SHEET", "COILED TANK" };

// Round joins and caps, used for the room's outline and the coil's front strand.
juce::PathStrokeType iconStroke (float thickness = 1.5f)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Sharp joins and flat ends, used for the thin detail lines: the ray, the plate's frame, grain and
// zigzags, and the coil's back strand.
juce::PathStrokeType thinStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}
} // namespace

// A cell as assistive technology sees it: a radio button named by its algorithm, checked while
// selected, pressed to select it. It paints nothing and leaves the mouse to the selector.
class TypeSelector::Cell : public juce::Component
{
public:
    Cell (TypeSelector& selector, int cellIndex) : owner (selector), index (cellIndex)
    {
        // Clicks fall through to the selector, which finds the cell itself with cellAt; the Cell
        // exists only for assistive technology.
        setInterceptsMouseClicks (false, false);
        setTitle (algorithmNames[(size_t) index]);
        // The caption with its doubled spaces closed up, so "WALLS  &  AIR" is read as "walls &
        // air".
        setDescription (juce::String (typeCaptions[index]).toLowerCase().replace ("  ", " "));
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        struct Handler : juce::AccessibilityHandler
        {
            // The press action takes the same route as a click, through choose, so pressing the
            // cell already selected changes nothing.
            explicit Handler (Cell& c)
                : juce::AccessibilityHandler (c,
                                              juce::AccessibilityRole::radioButton,
                                              juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                                                      [&c] { c.owner.choose (c.index); }))
                , cell (c)
            {
            }

            juce::AccessibleState getCurrentState() const override
            {
                // Every cell reports itself as checkable, and only the one matching the owner's
                // selected index reports itself as checked.
                const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
                return cell.owner.getSelected() == cell.index ? state.withChecked() : state;
            }

            Cell& cell;
        };
        return std::make_unique<Handler> (*this);
    }

private:
    TypeSelector& owner;
    const int index;
};

TypeSelector::TypeSelector (juce::RangedAudioParameter& typeParameter)
    : attachment (typeParameter,
                  [this] (float value)
                  {
                      // Rounds the parameter's raw value to a whole number and passes it through
                      // algorithmAt and indexOf to get the cell index; this callback is the only
                      // place selected is assigned.
                      selected = static_cast<int> (indexOf (algorithmAt (juce::roundToInt (value))));
                      repaint();
                      // If assistive technology has created the group's handler, it is told the
                      // value changed so the new choice can be announced.
                      if (auto* handler = getAccessibilityHandler())
                          handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
                  })
{
    setTitle ("Algorithm");
    setTooltip (parameterInfo (ParameterIDs::type).tooltip);
    setDescription (getTooltip());
    setWantsKeyboardFocus (true);
    // One Cell per algorithm; resized later places each over the area paint uses for it.
    for (int i = 0; i < numAlgorithms; ++i)
    {
        cells[(size_t) i] = std::make_unique<Cell> (*this, i);
        addAndMakeVisible (*cells[(size_t) i]);
    }
    // Runs the callback once with the parameter's current value, so selected reflects the
    // parameter rather than its initial 1 from the start.
    attachment.sendInitialUpdate();
}

TypeSelector::~TypeSelector() = default;

void TypeSelector::resized()
{
    // Keeps the accessible cells on the same rectangles that cellAt hit-tests and paint draws,
    // rounded to whole pixels.
    for (int i = 0; i < numAlgorithms; ++i)
        cells[(size_t) i]->setBounds (cellBounds (i).toNearestInt());
}

void TypeSelector::choose (int index)
{
    // Ignores -1 from clicks in gaps or outside, any out-of-range index, and the cell already
    // selected, so no gesture is sent for a choice that changes nothing.
    if (index >= 0 && index < numAlgorithms && index != selected)
        attachment.setValueAsCompleteGesture ((float) index);
}

bool TypeSelector::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Arrows with a modifier held are left unhandled, so they can reach other key handlers.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    // Up and left step back, down and right step forward, clamped at the ends; at the first cell,
    // up becomes choose (0), which does nothing, but the key still counts as handled.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
        choose (std::max (0, selected - 1));
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
        choose (std::min (numAlgorithms - 1, selected + 1));
    else
        return false;
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> TypeSelector::createAccessibilityHandler()
{
    // A group with no value of its own; the Cell children carry the radio buttons.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

juce::Rectangle<float> TypeSelector::cellBounds (int index) const noexcept
{
    // Shares the height between the cells after taking out the gaps: with numAlgorithms at 3 and a
    // height of 236, each cell is (236 - 14) / 3 = 74 tall, at y = 0, 81 and 162.
    const float cellHeight = ((float) getHeight() - (numAlgorithms - 1) * gap) / numAlgorithms;
    return { 0.0f, (float) index * (cellHeight + gap), (float) getWidth(), cellHeight };
}

int TypeSelector::cellAt (juce::Point<float> p) const noexcept
{
    // Points left or right of the component are outside; within it, a y in a gap matches no cell
    // and falls through to -1. A cell's bottom edge is excluded, so that row belongs to the gap
    // below.
    if (p.x < 0.0f || p.x >= (float) getWidth())
        return -1;
    for (int i = 0; i < numAlgorithms; ++i)
    {
        const auto cell = cellBounds (i);
        if (p.y >= cell.getY() && p.y < cell.getBottom())
            return i;
    }
    return -1;
}

void TypeSelector::mouseMove (const juce::MouseEvent& e)
{
    // Repaints only when the pointer crosses into another cell or a gap, not on every move.
    const int cell = cellAt (e.position);
    if (cell != hovered)
    {
        hovered = cell;
        repaint();
    }
}

void TypeSelector::mouseExit (const juce::MouseEvent&)
{
    if (hovered != -1)
    {
        hovered = -1;
        repaint();
    }
}

// A click in a gap passes -1, which choose ignores.
void TypeSelector::mouseDown (const juce::MouseEvent& e) { choose (cellAt (e.position)); }

void TypeSelector::paint (juce::Graphics& g)
{
    for (int i = 0; i < numAlgorithms; ++i)
    {
        const bool isSelected = i == selected, isHovered = i == hovered;
        const auto cell = cellBounds (i);
        // Inset by half a pixel so the outline's stroke stays inside the cell, with width and
        // height clamped at zero for a cell smaller than a pixel.
        const juce::Rectangle<float> r (
            0.5f, cell.getY() + 0.5f, std::max (cell.getWidth() - 1.0f, 0.0f), std::max (cell.getHeight() - 1.0f, 0.0f));

        if (isSelected)
        {
            // The selected cell gets an opaque panel fill first, because the brand gradient laid
            // over it below is only partly opaque.
            g.setColour (Theme::panel);
            g.fillRoundedRectangle (r, corner);
            g.setGradientFill (juce::ColourGradient (Theme::brand.withAlpha ((juce::uint8) 0x8C),
                                                     0.0f,
                                                     r.getY(),
                                                     Theme::brand.darker (0.7f).withAlpha ((juce::uint8) 0x8C),
                                                     0.0f,
                                                     r.getBottom(),
                                                     false));
        }
        else
        {
            // Unselected cells fade from a lightened panel colour down to the background,
            // lightened more while under the pointer.
            g.setGradientFill (juce::ColourGradient (Theme::panelLight.brighter (isHovered ? 0.12f : 0.04f),
                                                     0.0f,
                                                     r.getY(),
                                                     Theme::background,
                                                     0.0f,
                                                     r.getBottom(),
                                                     false));
        }
        g.fillRoundedRectangle (r, corner);

        // A faint highlight along the top edge, skipped when the cell is too narrow for a line
        // from x = 7.5 to 7 pixels short of the right edge.
        if (r.getRight() - 7.0f > 7.5f)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isSelected ? 0x2E : 0x12)));
            g.drawHorizontalLine ((int) r.getY() + 1, 7.5f, r.getRight() - 7.0f);
        }

        if (isSelected)
        {
            g.setColour (Theme::accent.withAlpha ((juce::uint8) 0xF2));
            g.drawRoundedRectangle (r, corner, 1.6f);
        }
        else
        {
            g.setColour (Theme::textDim.withAlpha ((juce::uint8) (isHovered ? 0x8C : 0x47)));
            g.drawRoundedRectangle (r, corner, 1.0f);
        }

        // The icon box is 1.3 times the cell's height wide, at the cell's left, and the icon is
        // inset 9 pixels at the sides and 8 at top and bottom: for a 73-pixel cell the box is
        // about 95 wide and the icon about 77 by 57.
        const auto iconBox = juce::Rectangle<float> (r.getX(), r.getY(), 1.3f * r.getHeight(), r.getHeight());
        const juce::Rectangle<float> icon (iconBox.getX() + 9.0f,
                                           iconBox.getY() + 8.0f,
                                           std::max (iconBox.getWidth() - 18.0f, 0.0f),
                                           std::max (iconBox.getHeight() - 16.0f, 0.0f));
        paintIcon (g, i, icon, isSelected ? Theme::accent.brighter (0.25f) : Theme::textDim.withAlpha ((juce::uint8) 0xBF));

        // Name and caption start 10 pixels right of the icon and stop 24 short of the right edge,
        // leaving room for the lamp centred 15 pixels in.
        const float x0 = icon.getRight() + 10.0f;
        const float textWidth = r.getRight() - x0 - 24.0f;
        g.setFont (AppFonts::heading (18.0f));
        g.setColour (isSelected ? Theme::text : Theme::text.withAlpha ((juce::uint8) 0xB2));
        g.drawText (juce::String (algorithmNames[(size_t) i]).toUpperCase(),
                    juce::Rectangle<float> (x0, r.getY() + 7.0f, std::max (textWidth, 0.0f), 22.0f),
                    juce::Justification::centredLeft,
                    true);
        g.setFont (AppFonts::industrial (9.5f));
        g.setColour (isSelected ? Theme::accent.withAlpha ((juce::uint8) 0xE6) : Theme::textDim.withAlpha ((juce::uint8) 0xB2));
        g.drawText (typeCaptions[i],
                    juce::Rectangle<float> (x0, r.getBottom() - 22.0f, std::max (textWidth, 0.0f), 14.0f),
                    juce::Justification::centredLeft,
                    true);

        const juce::Point<float> lamp (r.getRight() - 15.0f, r.getY() + r.getHeight() / 2.0f);
        // The selected cell's lamp uses lampOn at 1; any other cell's lamp uses the accent colour
        // at 0.55 while its bit is set in activeMask, and at 0 otherwise.
        if (isSelected)
            SkeuoPanel::paintLED (g, lamp, 3.6f, Theme::lampOn, 1.0f);
        else
            SkeuoPanel::paintLED (g, lamp, 3.6f, Theme::accent, (activeMask & (1 << i)) != 0 ? 0.55f : 0.0f);
    }
}

void TypeSelector::paintIcon (juce::Graphics& g, int index, juce::Rectangle<float> a, juce::Colour colour) const
{
    // Insets the drawing area by one pixel on each side; R and B are its right and bottom edges.
    const float X = a.getX() + 1.0f, Y = a.getY() + 1.0f, W = std::max (a.getWidth() - 2.0f, 0.0f),
                H = std::max (a.getHeight() - 2.0f, 0.0f);
    const float R = X + W, B = Y + H;
    g.setColour (colour);

    if (index == 0)
    {
        // A room in perspective: the outer frame, an inner back wall 46% wide and 50% tall, and
        // four lines joining their corners, then a ray from a source near the lower left that
        // bends off the back wall toward the lower right.
        const float IL = X + 0.31f * W, IT = Y + 0.23f * H, IR = IL + 0.46f * W, IB = IT + 0.5f * H;
        juce::Path room;
        room.addRectangle (X, Y, W, H);
        room.addRectangle (IL, IT, 0.46f * W, 0.5f * H);
        for (const auto& [from, to] : { std::pair{ juce::Point<float> (X, Y), juce::Point<float> (IL, IT) },
                                        std::pair{ juce::Point<float> (R, Y), juce::Point<float> (IR, IT) },
                                        std::pair{ juce::Point<float> (X, B), juce::Point<float> (IL, IB) },
                                        std::pair{ juce::Point<float> (R, B), juce::Point<float> (IR, IB) } })
        {
            room.startNewSubPath (from);
            room.lineTo (to);
        }
        g.strokePath (room, iconStroke());

        const juce::Point<float> source (X + 0.12f * W, B - 0.18f * H);
        juce::Path ray;
        ray.startNewSubPath (source);
        ray.lineTo (IL + 0.35f * 0.46f * W, IT);
        ray.lineTo (IR, IB - 0.3f * 0.5f * H);
        ray.lineTo (R - 0.1f * W, B - 0.1f * H);
        g.setColour (colour.withMultipliedAlpha (0.6f));
        g.strokePath (ray, thinStroke (1.0f));
        g.fillEllipse (source.x - 2.0f, source.y - 2.0f, 4.0f, 4.0f);
    }
    else if (index == 1)
    {
        // A faint frame around a filled plate inset 20% of the width and 22% of the height on each
        // side.
        juce::Path frame;
        frame.addRoundedRectangle (X, Y, W, H, 2.0f);
        g.setColour (colour.withMultipliedAlpha (0.55f));
        g.strokePath (frame, thinStroke (1.1f));

        const juce::Rectangle<float> plate (
            X + 0.2f * W, Y + 0.22f * H, std::max (W - 0.4f * W, 0.0f), std::max (H - 0.44f * H, 0.0f));
        g.setColour (colour);
        g.fillRect (plate);

        // Three wavy grain lines at a quarter, half and three quarters of the plate's height,
        // drawn in the background colour over the fill and sampled every pixel; a plate narrower
        // than 4 pixels gets none.
        g.setColour (Theme::background.withAlpha ((juce::uint8) 0x99));
        for (int k = 1; k <= 3; ++k)
        {
            const float yk = plate.getY() + (float) k * plate.getHeight() / 4.0f;
            juce::Path grain;
            grain.startNewSubPath (plate.getX() + 2.0f, yk);
            for (float x = plate.getX() + 2.0f; x <= plate.getRight() - 2.0f; x += 1.0f)
                grain.lineTo (x, yk + 1.3f * std::sin (0.45f * (x - plate.getX()) + (float) k));
            if (plate.getRight() - 2.0f >= plate.getX() + 2.0f)
                g.strokePath (grain, thinStroke (0.9f));
        }

        // Five points at sixths of the way from one end to the other, pushed alternately down-left
        // and up-right by 1.26 pixels, turn each corner link into a zigzag.
        const auto zigzag = [] (juce::Point<float> from, juce::Point<float> to)
        {
            juce::Path p;
            p.startNewSubPath (from);
            for (int k = 1; k <= 5; ++k)
            {
                const auto point = from + (to - from) * ((float) k / 6.0f);
                p.lineTo (point + (k % 2 == 1 ? juce::Point<float> (-1.26f, 1.26f) : juce::Point<float> (1.26f, -1.26f)));
            }
            p.lineTo (to);
            return p;
        };
        g.setColour (colour);
        // Each frame corner, 2 pixels in, is linked to the matching plate corner.
        g.strokePath (zigzag ({ X + 2.0f, Y + 2.0f }, plate.getTopLeft()), thinStroke (1.0f));
        g.strokePath (zigzag ({ R - 2.0f, Y + 2.0f }, plate.getTopRight()), thinStroke (1.0f));
        g.strokePath (zigzag ({ X + 2.0f, B - 2.0f }, plate.getBottomLeft()), thinStroke (1.0f));
        g.strokePath (zigzag ({ R - 2.0f, B - 2.0f }, plate.getBottomRight()), thinStroke (1.0f));
    }
    else
    {
        // Any index past 1 draws the coil: two end blocks 4 pixels wide and 64% of the height,
        // with a helix between them.
        const float cy = Y + H / 2.0f;
        g.fillRoundedRectangle (X, cy - 0.32f * H, 4.0f, 0.64f * H, 1.5f);
        g.fillRoundedRectangle (R - 4.0f, cy - 0.32f * H, 4.0f, 0.64f * H, 1.5f);

        const float xs = X + 5.0f, length = W - 10.0f, amplitude = 0.26f * H;
        juce::Path front, back;
        float previousCos = 0.0f;
        // 121 samples over seven turns, with x advancing evenly plus a 2.2-pixel cosine wobble and
        // y following a sine of 26% of the height. Samples with a positive cosine go to the front
        // strand and the rest to the back. A strand starts a new sub-path whenever the sign flips,
        // so neither strand is joined across the other's stretch.
        for (int i = 0; i <= 120; ++i)
        {
            const float t = (float) i / 120.0f;
            const float angle = 7.0f * juce::MathConstants<float>::twoPi * t;
            const juce::Point<float> p (xs + length * t + 2.2f * std::cos (angle), cy + amplitude * std::sin (angle));
            const float c = std::cos (angle);
            auto& strand = c > 0.0f ? front : back;
            const bool continues = i > 0 && ((previousCos > 0.0f) == (c > 0.0f));
            if (continues)
                strand.lineTo (p);
            else
                strand.startNewSubPath (p);
            previousCos = c;
        }
        // The back strand goes first and fainter, so the front strand is drawn over it.
        g.setColour (colour.withMultipliedAlpha (0.45f));
        g.strokePath (back, thinStroke (1.1f));
        g.setColour (colour);
        g.strokePath (front, iconStroke());
    }
}

void TypeSelector::setActiveAlgorithms (int mask)
{
    // An unchanged mask returns without repainting.
    if (mask == activeMask)
        return;
    activeMask = mask;
    repaint();
}
