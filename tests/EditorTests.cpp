#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <cmath>
#include <sys/stat.h>
#include <thread>

#include "ComponentSearch.h"
#include "ImageTestHelpers.h"
#include "editor/Faceplate.h"
#include "editor/TessalAudioProcessorEditor.h"
#include "session/ParameterTable.h"

namespace
{
void pump (int milliseconds = 50) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

void set (TessalAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.parameters.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// A processor whose user presets live in a temporary home, and its editor in the shell.
struct EditorFixture : testing::Test
{
    juce::File home = juce::File::createTempFile ("home");
    juce::String savedHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    std::unique_ptr<TessalAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;

    void SetUp() override
    {
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<TessalAudioProcessor>();
    }

    void TearDown() override
    {
        window.reset();
        processor.reset();
        setenv ("HOME", savedHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    TessalAudioProcessorEditor& open()
    {
        window.reset (processor->createEditor());
        return editor();
    }

    ZoomableEditor& shell() { return dynamic_cast<ZoomableEditor&> (*window); }
    TessalAudioProcessorEditor& editor() { return dynamic_cast<TessalAudioProcessorEditor&> (shell().getContent()); }
    float value (const char* id) { return processor->parameters.getRawParameterValue (id)->load(); }
};
} // namespace

TEST (EditorZoomRule, InitialPercent)
{
    struct Case
    {
        int saved, width, height, expected;
    };
    const Case cases[] = {
        { 0, 1920, 1055, 100 }, { 0, 1280, 695, 80 },   { 150, 1440, 875, 120 }, { 175, 2560, 1415, 175 },
        { 0, 800, 300, 40 },    { 45, 1920, 1055, 45 }, { 30, 1920, 1055, 40 },  { 250, 4000, 3000, 200 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EditorZoom::initialPercent (c.saved, 100, 1100, 690, { 0, 0, c.width, c.height }), c.expected)
            << c.saved << " on " << c.width << " x " << c.height;
    // No display known: the stored zoom (limited), else the default.
    EXPECT_EQ (EditorZoom::initialPercent (150, 100, 1100, 690, {}), 150);
    EXPECT_EQ (EditorZoom::initialPercent (0, 100, 1100, 690, {}), 100);
    EXPECT_EQ (EditorZoom::steps().size(), 12u);
}

TEST_F (EditorFixture, ShellScalesAndStoresTheZoom)
{
    open();
    EXPECT_FALSE (processor->parameters.state.hasProperty ("uiScale")); // opening never stores
    EXPECT_EQ (editor().getWidth(), 1100);
    EXPECT_EQ (editor().getHeight(), 690);

    // A host that ignores the aspect ratio: the content keeps its shape and 91 % is shown and stored.
    shell().setSize (1000, 700);
    EXPECT_EQ (componentWithID<juce::ComboBox> (editor(), "zoom").getText(), "91%");
    EXPECT_EQ ((int) processor->parameters.state.getProperty ("uiScale"), 91);
    EXPECT_NEAR (editor().getTransform().mat00, 1000.0f / 1100.0f, 1e-4f);

    // The same percent twice reports once: a stored value changed behind its back stays.
    processor->parameters.state.setProperty ("uiScale", 55, nullptr);
    shell().setSize (1001, 700);
    EXPECT_EQ ((int) processor->parameters.state.getProperty ("uiScale"), 55);

    // Picking a step in the zoom box resizes and stores it.
    componentWithID<juce::ComboBox> (editor(), "zoom").setSelectedId (9, juce::sendNotificationSync); // 125 %
    EXPECT_EQ (shell().getWidth(), 1375);
    EXPECT_EQ (shell().getHeight(), 862);
    EXPECT_EQ ((int) processor->parameters.state.getProperty ("uiScale"), 125);
}

TEST_F (EditorFixture, LayoutFollowsThePlacementTable)
{
    auto& e = open();
    const auto check = [&]
    {
        const std::pair<const char*, juce::Rectangle<int>> expected[] = {
            { "presetCaption", { 346, 26, 58, 28 } }, { "bank", { 404, 26, 124, 28 } },
            { "preset", { 534, 26, 216, 28 } },       { "previous", { 756, 26, 30, 28 } },
            { "next", { 790, 26, 30, 28 } },          { "save", { 404, 64, 64, 28 } },
            { "load", { 474, 64, 64, 28 } },          { "delete", { 544, 64, 64, 28 } },
            { "zoomCaption", { 624, 64, 46, 28 } },   { "zoom", { 674, 64, 74, 28 } },
            { "donate", { 766, 64, 108, 28 } },       { "type", { 32, 166, 216, 184 } },
            { "decay", { 284, 160, 168, 194 } },      { "size", { 462, 160, 111, 97 } },
            { "preDelay", { 573, 160, 111, 97 } },    { "character", { 684, 160, 112, 97 } },
            { "damping", { 462, 257, 111, 97 } },     { "modulation", { 573, 257, 111, 97 } },
            { "width", { 684, 257, 112, 97 } },       { "tail", { 832, 164, 236, 186 } },
            { "smart", { 34, 412, 196, 52 } },        { "note", { 34, 472, 196, 66 } },
            { "strength", { 34, 542, 98, 104 } },     { "duck", { 132, 542, 98, 104 } },
            { "scope", { 242, 412, 404, 234 } },      { "eq", { 682, 408, 176, 96 } },
            { "lowCut", { 682, 516, 88, 132 } },      { "highCut", { 770, 516, 88, 132 } },
            { "meter", { 1042, 408, 24, 240 } },      { "mix", { 894, 408, 138, 120 } },
            { "outputGain", { 894, 528, 138, 120 } },
        };
        for (const auto& [componentID, bounds] : expected)
        {
            auto& component = componentWithID (e, componentID);
            EXPECT_EQ (e.getLocalArea (&component, component.getLocalBounds()), bounds) << componentID;
        }
    };
    check();
    e.resized();
    check();
    EXPECT_EQ (componentWithID<TessalKnob> (e, "decay").slider.getTextBoxWidth(), 168);
}

TEST (LiveLevels, FallWhenTheHostStopsProcessing)
{
    // 512-sample blocks at 48 kHz: one every 10.667 ms. ROOM is still ringing out after a switch to PLATE.
    LiveLevels live;
    LiveLevels::Published published{ 1, 512, 48000.0, { 0.5f, 0.25f, 0.2f, 3 } };
    const double blockMs = 512.0 * 1000.0 / 48000.0;
    EXPECT_FALSE (live.update (published, 1, 1000.0));
    EXPECT_EQ (live.shown().outputL, 0.5f);

    // Between blocks, and up to 100 ms without one, the published values stand.
    EXPECT_FALSE (live.update (published, 1, 1099.0));
    EXPECT_FALSE (live.isFalling());
    EXPECT_FALSE (live.isResting());
    EXPECT_EQ (live.shown().outputL, 0.5f);

    // Then they fall from where they are, at the per-block rates, in time.
    EXPECT_TRUE (live.update (published, 1, 1100.0));
    EXPECT_EQ (live.shown().outputL, 0.5f);
    EXPECT_FALSE (live.update (published, 1, 1100.0 + 20.0 * blockMs));
    EXPECT_NEAR (live.shown().outputL, 0.5 * std::pow (0.92, 20.0), 1.0e-6);
    EXPECT_NEAR (live.shown().outputR, 0.25 * std::pow (0.92, 20.0), 1.0e-6);
    EXPECT_NEAR (live.shown().wet, 0.2 * std::pow (0.9, 20.0), 1.0e-6);
    EXPECT_EQ (live.shown().activeAlgorithms, 3); // ROOM's lamp until the engine's release time has passed
    live.update (published, 1, 1100.0 + 250.0);
    EXPECT_EQ (live.shown().activeAlgorithms, 2);
    EXPECT_FALSE (live.isResting()); // still falling
    live.update (published, 1, 1100.0 + 3000.0);
    EXPECT_EQ (live.shown().outputL, 0.0f);
    EXPECT_EQ (live.shown().wet, 0.0f);
    EXPECT_TRUE (live.isResting()); // only the selected type's lamp is lit, and it stays so

    // The next block takes over at once.
    published.blockCount = 2;
    EXPECT_FALSE (live.update (published, 1, 5000.0));
    EXPECT_FALSE (live.isFalling());
    EXPECT_FALSE (live.isResting());
    EXPECT_EQ (live.shown().outputL, 0.5f);
    EXPECT_EQ (live.shown().activeAlgorithms, 3);
}

TEST (LiveLevels, LongBlocksAndNoBlocksAtAll)
{
    // 8192 samples at 44.1 kHz take 186 ms: a gap of two blocks is needed before anything falls.
    LiveLevels live;
    const LiveLevels::Published published{ 1, 8192, 44100.0, { 0.5f, 0.5f, 0.5f, 2 } };
    live.update (published, 1, 0.0);
    EXPECT_FALSE (live.update (published, 1, 300.0));
    EXPECT_TRUE (live.update (published, 1, 372.0));

    // Before the host has run a block there is nothing to fall from, and nothing falls.
    LiveLevels idle;
    const LiveLevels::Published none;
    EXPECT_FALSE (idle.update (none, 1, 0.0));
    EXPECT_FALSE (idle.isResting());
    EXPECT_FALSE (idle.update (none, 1, 10000.0));
    EXPECT_FALSE (idle.isFalling());
    EXPECT_TRUE (idle.isResting()); // nothing was ever shown, and nothing is coming
}

TEST (Faceplate, TextsStayClearOfTheScrews)
{
    // Every printed glyph keeps 2 design pixels from every screw head and its shadow (the head grown
    // by 1 and dropped by 1), for every type. The zoom scales the whole panel alike, so this holds
    // at every zoom.
    constexpr float margin = 2.0f;
    const auto screws = Faceplate::screws (1100.0f, 690.0f);
    ASSERT_EQ (screws.size(), 28u);
    const auto distance = [] (juce::Rectangle<float> box, juce::Point<float> p)
    {
        const float dx = std::max ({ box.getX() - p.x, 0.0f, p.x - box.getRight() });
        const float dy = std::max ({ box.getY() - p.y, 0.0f, p.y - box.getBottom() });
        return std::hypot (dx, dy);
    };
    for (const int type : { 0, 1, 2 })
        for (const auto& text : Faceplate::allTexts (type))
        {
            // Laid out as Graphics::drawText lays it out.
            juce::GlyphArrangement glyphs;
            glyphs.addCurtailedLineOfText (text.font, text.text, 0.0f, 0.0f, text.area.getWidth(), true);
            glyphs.justifyGlyphs (0,
                                  glyphs.getNumGlyphs(),
                                  text.area.getX(),
                                  text.area.getY(),
                                  text.area.getWidth(),
                                  text.area.getHeight(),
                                  text.justification);
            ASSERT_GT (glyphs.getNumGlyphs(), 0) << text.text;
            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            {
                juce::Path ink;
                glyphs.getGlyph (i).createPath (ink);
                ink.applyTransform (text.transform);
                if (ink.isEmpty())
                    continue;
                const auto box = ink.getBounds();
                for (const auto& screw : screws)
                {
                    EXPECT_GT (distance (box, screw.centre), Faceplate::screwRadius + margin)
                        << text.text << " at screw " << screw.index;
                    EXPECT_GT (distance (box, screw.centre.translated (0.0f, 1.0f)), Faceplate::screwRadius + 1.0f + margin)
                        << text.text << " at the shadow of screw " << screw.index;
                }
            }
        }
}

TEST_F (EditorFixture, PaintingIsRepeatableWithScrewsAndStrip)
{
    open();
    const auto first = editor().createComponentSnapshot (editor().getLocalBounds(), true, 1.0f);
    TessalAudioProcessor other;
    std::unique_ptr<juce::AudioProcessorEditor> second (other.createEditor());
    auto& secondEditor = dynamic_cast<ZoomableEditor&> (*second).getContent();
    const auto again = secondEditor.createComponentSnapshot (secondEditor.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (identical (first, again));

    // Screws are light metal heads on the darker panel.
    const auto brightest = [&] (int cx, int cy)
    {
        float b = 0.0f;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x)
                b = std::max (b, first.getPixelAt (x, y).getBrightness());
        return b;
    };
    for (const auto& [x, y] : { std::pair{ 29, 133 }, std::pair{ 1078, 668 }, std::pair{ 22, 22 } })
        EXPECT_GT (brightest (x, y), brightest (x + 14, y + 14) + 0.15f) << x << "," << y;

    // The warning strip (20, 108, 1060, 8) clips its stripes: past its ends, where the first and
    // last stripes would reach, the faceplate looks as it does just above the strip.
    const auto sameAsAbove = [&] (int x, int y)
    {
        const auto p = first.getPixelAt (x, y), above = first.getPixelAt (x, 104);
        return std::abs (p.getRed() - above.getRed()) < 30 && std::abs (p.getBlue() - above.getBlue()) < 30;
    };
    for (int y = 110; y <= 114; ++y)
    {
        for (int x = 12; x < 19; ++x)
            EXPECT_TRUE (sameAsAbove (x, y)) << x << "," << y;
        for (int x = 1082; x < 1091; ++x)
            EXPECT_TRUE (sameAsAbove (x, y)) << x << "," << y;
    }
    EXPECT_FALSE (sameAsAbove (500, 112) && sameAsAbove (509, 112) && sameAsAbove (518, 112)); // stripes inside
}

// SMART's displays are fed only while an editor is open; the sound is the same either way.
TEST_F (EditorFixture, DisplaysAreFedOnlyWhileAnEditorIsOpen)
{
    TessalAudioProcessor unwatched;
    for (auto* p : { processor.get(), &unwatched })
        p->prepareToPlay (48000.0, 480);
    const auto run = [&] (double seconds)
    {
        juce::AudioBuffer<float> watchedBlock (2, 480), unwatchedBlock (2, 480);
        juce::MidiBuffer midi;
        bool identical = true;
        for (int block = 0; block < (int) (seconds * 100.0); ++block)
        {
            for (int i = 0; i < 480; ++i)
                for (int c = 0; c < 2; ++c)
                    watchedBlock.setSample (c, i, 0.3f * std::sin (0.0576f * (float) (block * 480 + i)));
            unwatchedBlock.makeCopyOf (watchedBlock);
            processor->processBlock (watchedBlock, midi);
            unwatched.processBlock (unwatchedBlock, midi);
            for (int c = 0; c < 2; ++c)
                identical =
                    identical
                    && std::memcmp (watchedBlock.getReadPointer (c), unwatchedBlock.getReadPointer (c), 480 * sizeof (float))
                           == 0;
        }
        return identical;
    };
    const auto serial = [&] { return processor->engine.getSmart().getPublished().copy().serial; };

    EXPECT_TRUE (run (0.5));
    EXPECT_EQ (serial(), 0) << "published with no editor open";
    open();
    EXPECT_TRUE (run (0.5)) << "an open editor changed the sound";
    const int published = serial();
    EXPECT_GT (published, 40); // a hop is 512 samples: 46 in half a second
    window.reset();
    EXPECT_TRUE (run (0.5));
    EXPECT_EQ (serial(), published) << "published after the editor closed";
}

TEST_F (EditorFixture, RefreshSlowsDownOnlyWhileEverythingRests)
{
    processor->prepareToPlay (48000.0, 512);
    auto& e = open();
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    block.clear();
    block.setSample (0, 0, 0.9f);
    block.setSample (1, 0, 0.9f);
    processor->processBlock (block, midi);

    // Ticks as the timer would give them, until the refresh slows down.
    const auto tickUntilResting = [&e] (double timeoutMs)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        while (juce::Time::getMillisecondCounterHiRes() - start < timeoutMs)
        {
            e.timerCallback();
            if (e.getTimerInterval() > 33)
                return juce::Time::getMillisecondCounterHiRes() - start;
            juce::Thread::sleep (30);
        }
        return -1.0;
    };
    e.timerCallback();
    EXPECT_EQ (e.getTimerInterval(), 33);
    // The host stopped after a loud block: the meters fall first (about two seconds), then it slows.
    const double restedAfterMs = tickUntilResting (8000.0);
    ASSERT_GT (restedAfterMs, 0.0) << "the refresh never slowed down";
    EXPECT_GT (restedAfterMs, 1000.0);
    EXPECT_EQ (e.getTimerInterval(), 100);

    // A setting moved (a knob, automation, a preset): the full rate at the next tick...
    set (*processor, "decay", 7.0f);
    e.timerCallback();
    EXPECT_EQ (e.getTimerInterval(), 33);
    // ...and slow again a second after it stopped moving.
    const double restedAgainAfterMs = tickUntilResting (3000.0);
    EXPECT_GE (restedAgainAfterMs, 950.0);

    // A block from the host: the full rate at once.
    block.clear();
    processor->processBlock (block, midi);
    e.timerCallback();
    EXPECT_EQ (e.getTimerInterval(), 33);
}

TEST_F (EditorFixture, RefreshFollowsTheParameters)
{
    processor->prepareToPlay (48000.0, 512);
    set (*processor, "type", 0.0f);
    set (*processor, "preDelay", 30.0f);
    auto& e = open();
    // The character knob follows the type from the first paint on.
    EXPECT_EQ (componentWithID<TessalKnob> (e, "character").label.getText(), "EARLY REFL.");
    EXPECT_TRUE (componentWithID<TessalKnob> (e, "character").slider.getTooltip().startsWith ("Room:"));
    EXPECT_EQ (componentWithID<TessalKnob> (e, "preDelay")
                   .slider.getTextFromValue (componentWithID<TessalKnob> (e, "preDelay").slider.getValue()),
               "43 ms min");

    set (*processor, "preDelay", 42.5f);
    e.timerCallback();
    EXPECT_EQ (componentWithID<TessalKnob> (e, "preDelay")
                   .slider.getTextFromValue (componentWithID<TessalKnob> (e, "preDelay").slider.getValue()),
               "43 ms"); // its own text again

    set (*processor, "smart", 0.0f);
    e.timerCallback();
    EXPECT_EQ (componentWithID<TessalKnob> (e, "strength").getAlpha(), 128.0f / 255.0f);

    processor->prepareToPlay (44100.0, 512);
    set (*processor, "smart", 1.0f);
    set (*processor, "preDelay", 30.0f);
    e.timerCallback();
    EXPECT_EQ (componentWithID<TessalKnob> (e, "preDelay")
                   .slider.getTextFromValue (componentWithID<TessalKnob> (e, "preDelay").slider.getValue()),
               "46 ms min");

    // The character knob's value box shows the same tip as the knob, for every type.
    for (const float type : { 2.0f, 1.0f, 0.0f })
    {
        set (*processor, "type", type);
        e.timerCallback();
        int boxes = 0;
        for (auto* child : componentWithID<TessalKnob> (e, "character").slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
            {
                EXPECT_EQ (box->getTooltip(), componentWithID<TessalKnob> (e, "character").slider.getTooltip()) << type;
                ++boxes;
            }
        EXPECT_EQ (boxes, 1);
    }

    // Before the audio thread has analysed anything the scope has no frame, and its veil follows
    // the SMART parameter rather than the engine's initial record.
    EXPECT_FALSE (componentWithID<HarmonicScope> (e, "scope").hasFrame());
    EXPECT_TRUE (componentWithID<HarmonicScope> (e, "scope").smartOn);
    set (*processor, "smart", 0.0f);
    e.timerCallback();
    EXPECT_FALSE (componentWithID<HarmonicScope> (e, "scope").smartOn);
}

// As in a host: the audio thread runs blocks while the message thread refreshes and paints the
// editor and automates parameters. Run under ThreadSanitizer this shows the hand-over is race-free.
TEST_F (EditorFixture, RefreshWhileAudioRunsOnAnotherThread)
{
    constexpr int blockSize = 256;
    processor->prepareToPlay (48000.0, blockSize);
    auto& e = open();
    std::atomic<bool> stop{ false }, allFinite{ true };
    std::atomic<int> blocks{ 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            double phase = 0.0;
            while (!stop)
            {
                for (int i = 0; i < blockSize; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 261.63 / 48000.0)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, static_cast<float> (0.3 * std::sin (phase)));
                processor->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        if (!std::isfinite (buffer.getSample (ch, i)))
                            allFinite = false;
                ++blocks;
            }
        });

    const auto end = juce::Time::getMillisecondCounter() + 3000;
    for (int tick = 0; juce::Time::getMillisecondCounter() < end; ++tick)
    {
        set (*processor, "decay", tick % 2 == 0 ? 2.0f : 6.0f);
        set (*processor, "strength", tick % 3 == 0 ? 0.3f : 0.9f);
        e.timerCallback();
        if (tick % 10 == 0)
            e.createComponentSnapshot (e.getLocalBounds(), true, 0.5f); // meters read the peaks
        pump (5);
    }
    stop = true;
    audio.join();

    EXPECT_TRUE (allFinite);
    EXPECT_GT (blocks.load(), 100);
    EXPECT_TRUE (componentWithID<HarmonicScope> (e, "scope").hasFrame()) << "no SMART snapshot reached the editor";
    EXPECT_EQ (componentWithID<NoteReadout> (e, "note").noteText, "C4");
}

TEST_F (EditorFixture, PresetBarBrowsing)
{
    auto& e = open();
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "bank").getText(), "Vocals");
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "preset").getText(), "");
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "preset").getTextWhenNothingSelected(), "- select a preset -");
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "preset").getNumItems(), 7);
    EXPECT_FALSE (componentWithID<juce::Button> (e, "delete").isEnabled());

    componentWithID<juce::ComboBox> (e, "bank").setSelectedId (2, juce::sendNotificationSync); // Drums
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "preset").getText(), "80s Snare Plate");
    EXPECT_FLOAT_EQ (value ("preDelay"), 5.0f);
    EXPECT_FALSE (componentWithID<juce::Button> (e, "delete").isEnabled());

    // The ring: from nothing > is the first entry and < the last; it wraps at "Tiny Box".
    componentWithID<juce::ComboBox> (e, "preset").setSelectedId (0, juce::dontSendNotification);
    e.getPresetBar().stepPreset (1);
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "preset").getText(), "Silk Vocal Plate");
    componentWithID<juce::ComboBox> (e, "preset").setSelectedId (0, juce::dontSendNotification);
    e.getPresetBar().stepPreset (-1);
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "preset").getText(), "Tiny Box");
    e.getPresetBar().stepPreset (1);
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "preset").getText(), "Silk Vocal Plate");
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "bank").getText(), "Vocals");

    // Reopening shows the same bank and preset without applying it again.
    e.getPresetBar().stepPreset (1); // Pop Lead Clean
    set (*processor, "decay", 9.0f);
    window.reset();
    auto& reopened = open();
    EXPECT_EQ (componentWithID<juce::ComboBox> (reopened, "bank").getText(), "Vocals");
    EXPECT_EQ (componentWithID<juce::ComboBox> (reopened, "preset").getText(), "Pop Lead Clean");
    EXPECT_FLOAT_EQ (value ("decay"), 9.0f);

    componentWithID<juce::ComboBox> (reopened, "bank").setSelectedId (7, juce::sendNotificationSync); // User, empty
    EXPECT_EQ (componentWithID<juce::ComboBox> (reopened, "preset").getNumItems(), 0);
    EXPECT_TRUE (componentWithID<juce::Button> (reopened, "delete").isEnabled());
}

TEST_F (EditorFixture, SaveLoadAndDeleteDialogs)
{
    auto& e = open();
    // Answers the open dialog; once answered it is released, whatever the flow opens next.
    const auto answer = [&] (int result)
    {
        ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr);
        const juce::Component::SafePointer<juce::AlertWindow> answered (e.getPresetBar().getOpenDialog());
        answered->exitModalState (result);
        pump();
        EXPECT_EQ (answered.getComponent(), nullptr) << "the answered dialog is still there";
    };

    // Save under a new name: written, shown in the User bank.
    set (*processor, "decay", 6.0f);
    e.getPresetBar().saveClicked();
    EXPECT_EQ (e.getPresetBar().getOpenDialog()->getTextEditorContents ("name"), "My Tessal");
    e.getPresetBar().getOpenDialog()->getTextEditor ("name")->setText ("  Big Room  ");
    answer (1);
    EXPECT_EQ (e.getPresetBar().getOpenDialog(), nullptr);
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "bank").getText(), "User");
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "preset").getText(), "Big Room");
    EXPECT_TRUE (processor->presets.getUserPresetFile ("Big Room").existsAsFile());

    // An existing name asks before replacing; Cancel keeps the file.
    const auto before = processor->presets.getUserPresetFile ("Big Room").loadFileAsString();
    set (*processor, "decay", 3.0f);
    e.getPresetBar().saveClicked();
    EXPECT_EQ (e.getPresetBar().getOpenDialog()->getTextEditorContents ("name"), "Big Room");
    answer (1);
    ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr);
    EXPECT_EQ (e.getPresetBar().getOpenDialog()->getName(), "Save Preset");
    EXPECT_TRUE (e.getPresetBar().getOpenDialog()->isCurrentlyModal());
    answer (0);
    EXPECT_EQ (e.getPresetBar().getOpenDialog(), nullptr);
    EXPECT_EQ (processor->presets.getUserPresetFile ("Big Room").loadFileAsString(), before);

    // An empty name does nothing.
    e.getPresetBar().saveClicked();
    e.getPresetBar().getOpenDialog()->getTextEditor ("name")->setText ("   ");
    answer (1);
    EXPECT_EQ (e.getPresetBar().getOpenDialog(), nullptr);
    EXPECT_EQ (processor->presets.getUserPresetNames().size(), 1u);

    // A write failure shows the message with the folder.
    const auto folder = processor->presets.getUserPresetsDirectory();
    folder.deleteRecursively();
    folder.replaceWithText ("a file where the folder should be");
    e.getPresetBar().saveUnder ("Elsewhere");
    ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr);
    EXPECT_EQ (e.getPresetBar().getOpenDialog()->getName(), "Save Preset");
    EXPECT_TRUE (e.getPresetBar().getOpenDialog()->getDescription().startsWith ("Couldn't write the preset file to\n"));
    answer (0);
    folder.deleteFile();
    folder.createDirectory();

    // Loading something that is not a preset says so.
    const auto junk = home.getChildFile ("notes.tspreset");
    junk.replaceWithText ("not xml");
    e.getPresetBar().importFile (junk);
    ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr);
    EXPECT_EQ (e.getPresetBar().getOpenDialog()->getName(), "Load Preset");
    EXPECT_EQ (e.getPresetBar().getOpenDialog()->getDescription(), "\"notes.tspreset\" isn't a TESSAL preset.");
    answer (0);

    // Delete: only in the User bank with a preset chosen, after a confirmation.
    ASSERT_TRUE (processor->presets.saveUserPreset ("Gone Soon"));
    e.getPresetBar().selectPreset ("User", "Gone Soon", juce::dontSendNotification);
    e.getPresetBar().deleteClicked();
    answer (1);
    EXPECT_FALSE (processor->presets.getUserPresetFile ("Gone Soon").exists());
    e.getPresetBar().selectPreset ("Vocals", "Silk Vocal Plate", juce::dontSendNotification);
    e.getPresetBar().deleteClicked();
    EXPECT_EQ (e.getPresetBar().getOpenDialog(), nullptr);

    // Closing the editor with a dialog open takes the dialog with it; its answer then does nothing.
    e.getPresetBar().saveClicked();
    const juce::Component::SafePointer<juce::AlertWindow> open (e.getPresetBar().getOpenDialog());
    window.reset();
    pump();
    EXPECT_EQ (open.getComponent(), nullptr);
}

TEST_F (EditorFixture, RealWindowOpensAtTheScreenRuleAndZooms)
{
    open();
    window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window->setVisible (true);
    pump (100);
    const auto opened = EditorZoom::initialPercentHere (0, 100, 1100, 690);
    EXPECT_EQ (window->getWidth(), 1100 * opened / 100);
    EXPECT_EQ (window->getHeight(), 690 * opened / 100);
    componentWithID<juce::ComboBox> (editor(), "zoom").setSelectedId (7, juce::sendNotificationSync); // 100 %
    pump (100);
    EXPECT_EQ (window->getWidth(), 1100);
    EXPECT_EQ (window->getHeight(), 690);
    componentWithID<juce::ComboBox> (editor(), "zoom").setSelectedId (12, juce::sendNotificationSync); // 200 %
    pump (100);
    EXPECT_EQ (window->getWidth(), 2200);
    EXPECT_EQ (window->getHeight(), 1380);
    EXPECT_EQ ((int) processor->parameters.state.getProperty ("uiScale"), 200);
    window->removeFromDesktop();
}

TEST_F (EditorFixture, SavingAndImportingAskBeforeReplacingAnyFile)
{
    auto& e = open();
    const auto answerName = [&] (const juce::String& name)
    {
        ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr);
        e.getPresetBar().getOpenDialog()->getTextEditor ("name")->setText (name);
        e.getPresetBar().getOpenDialog()->exitModalState (1);
        pump();
    };
    const auto folder = processor->presets.getUserPresetsDirectory();

    // "Vox #2" would be written to "Vox 2.tspreset", which holds another preset: asked about by
    // the name the list shows. Cancel keeps it.
    set (*processor, "decay", 3.0f);
    ASSERT_TRUE (processor->presets.saveUserPreset ("Vox 2"));
    const auto kept = folder.getChildFile ("Vox 2.tspreset").loadFileAsString();
    set (*processor, "decay", 9.0f);
    e.getPresetBar().saveClicked();
    answerName ("Vox #2");
    ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr) << "no question before replacing Vox 2";
    EXPECT_EQ (e.getPresetBar().getOpenDialog()->getDescription(), "A preset called \"Vox 2\" already exists. Replace it?");
    e.getPresetBar().getOpenDialog()->exitModalState (0);
    pump();
    EXPECT_EQ (folder.getChildFile ("Vox 2.tspreset").loadFileAsString(), kept);

    // A file hidden from the list (not readable as a preset) is asked about too.
    folder.getChildFile ("Notes.tspreset").replaceWithText ("my notes");
    e.getPresetBar().saveClicked();
    answerName ("Notes");
    ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr) << "no question before replacing a hidden file";
    e.getPresetBar().getOpenDialog()->exitModalState (0);
    pump();
    EXPECT_EQ (folder.getChildFile ("Notes.tspreset").loadFileAsString(), "my notes");

    // A name of nothing but characters a file name cannot hold is refused with a message.
    e.getPresetBar().saveClicked();
    answerName ("???");
    ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr);
    EXPECT_EQ (e.getPresetBar().getOpenDialog()->getDescription(), "\"???\" can't be a file name. Use letters or digits.");
    e.getPresetBar().getOpenDialog()->exitModalState (0);
    pump();
    EXPECT_FALSE (folder.getChildFile (".tspreset").exists());

    // Importing a file named like a user preset asks first: Cancel changes nothing, Replace copies it in.
    const auto elsewhere = home.getChildFile ("Vox 2.tspreset");
    set (*processor, "decay", 12.0f);
    ASSERT_TRUE (processor->presets.saveUserPreset ("Shared"));
    ASSERT_TRUE (folder.getChildFile ("Shared.tspreset").moveFileTo (elsewhere));
    set (*processor, "decay", 5.0f);
    e.getPresetBar().importFile (elsewhere);
    ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr) << "no question before replacing Vox 2 by an import";
    EXPECT_EQ (e.getPresetBar().getOpenDialog()->getName(), "Load Preset");
    e.getPresetBar().getOpenDialog()->exitModalState (0);
    pump();
    EXPECT_EQ (folder.getChildFile ("Vox 2.tspreset").loadFileAsString(), kept);
    EXPECT_FLOAT_EQ (value ("decay"), 5.0f);
    e.getPresetBar().importFile (elsewhere);
    ASSERT_NE (e.getPresetBar().getOpenDialog(), nullptr);
    e.getPresetBar().getOpenDialog()->exitModalState (1);
    pump();
    EXPECT_NE (folder.getChildFile ("Vox 2.tspreset").loadFileAsString(), kept);
    EXPECT_FLOAT_EQ (value ("decay"), 12.0f);
    EXPECT_EQ (componentWithID<juce::ComboBox> (e, "preset").getText(), "Vox 2");
}

// What assistive technology finds on the panel: every control once, with its role, title and (for
// knobs and boxes) its value as shown; the displays as read-only texts; values following the
// parameters; the captions, which repeat the knobs' names, left out.
TEST_F (EditorFixture, EveryControlIsNamedForAssistiveTechnology)
{
    processor->prepareToPlay (48000.0, 512);
    auto& e = open();
    // Handlers exist for what is in a window.
    shell().addToDesktop (0);
    shell().setVisible (true);
    pump();
    std::vector<const juce::AccessibilityHandler*> handlers;
    std::function<void (const juce::AccessibilityHandler&)> collect = [&] (const juce::AccessibilityHandler& h)
    {
        handlers.push_back (&h);
        for (const auto* child : h.getChildren())
            collect (*child);
    };
    ASSERT_NE (e.getAccessibilityHandler(), nullptr);
    collect (*e.getAccessibilityHandler());
    const auto titled = [&] (const juce::String& title)
    {
        std::vector<const juce::AccessibilityHandler*> found;
        for (const auto* h : handlers)
            if (h->getTitle() == title)
                found.push_back (h);
        return found;
    };
    const auto valueOf = [] (const juce::AccessibilityHandler& h)
    { return h.getValueInterface() != nullptr ? h.getValueInterface()->getCurrentValueAsString() : juce::String(); };

    using Role = juce::AccessibilityRole;
    const struct
    {
        const char* title;
        Role role;
        const char* value; // nullptr: not checked
    } expected[] = {
        { "Preset bank", Role::comboBox, "Vocals" },
        { "Preset", Role::comboBox, nullptr },
        { "Previous preset", Role::button, nullptr },
        { "Next preset", Role::button, nullptr },
        { "Save", Role::button, nullptr },
        { "Load", Role::button, nullptr },
        { "Zoom", Role::comboBox, nullptr },
        { "Donate", Role::button, nullptr },
        { "Settings A", Role::toggleButton, nullptr },
        { "Settings B", Role::toggleButton, nullptr },
        { "Copy the settings to the other slot", Role::button, nullptr },
        { "Algorithm", Role::group, nullptr },
        { "Room", Role::radioButton, nullptr },
        { "Plate", Role::radioButton, nullptr },
        { "Spring", Role::radioButton, nullptr },
        { "Decay", Role::slider, "2.20 s" },
        { "Size", Role::slider, "50%" },
        { "Pre-Delay", Role::slider, nullptr }, // reads SMART's frame while it holds the wet back
        { "Character", Role::slider, "50%" },
        { "Damping", Role::slider, "7.0 kHz" },
        { "Modulation", Role::slider, "30%" },
        { "Width", Role::slider, "100%" },
        { "FREEZE", Role::toggleButton, nullptr },
        { "Clear the tail", Role::button, nullptr },
        { "SMART", Role::toggleButton, nullptr },
        { "Smart Strength", Role::slider, "60%" },
        { "Duck", Role::slider, "0%" },
        { "Low Cut", Role::slider, "120 Hz" },
        { "High Cut", Role::slider, "11.0 kHz" },
        { "MIX LOCK", Role::toggleButton, nullptr },
        { "Dry/Wet", Role::slider, "30%" },
        { "Output Gain", Role::slider, "0.0 dB" },
        { "Tail", Role::staticText, nullptr },
        { "Dry note", Role::staticText, "SMART off" },
        { "Harmonic scope", Role::staticText, nullptr },
        { "Tail EQ", Role::staticText, "low cut 120 Hz, high cut 11.0 kHz" },
        { "Output level", Role::staticText, "silent" },
    };
    for (const auto& c : expected)
    {
        const auto found = titled (c.title);
        ASSERT_EQ (found.size(), 1u) << c.title;
        EXPECT_EQ (found[0]->getRole(), c.role) << c.title;
        if (c.value != nullptr)
        {
            EXPECT_EQ (valueOf (*found[0]), c.value) << c.title;
        }
    }
    EXPECT_EQ (titled ("Decay")[0]->getDescription(), parameterInfo (ParameterIDs::decay).tooltip)
        << "the tooltip as description";
    for (const auto* caption : { "DECAY", "PRESET", "ZOOM" })
        EXPECT_TRUE (titled (caption).empty()) << caption << ": a caption is left out";
    EXPECT_TRUE (titled ("Plate")[0]->getCurrentState().isChecked());

    // Values follow the parameters; Undo, disabled and so left out so far, is there once there is
    // something to undo.
    EXPECT_TRUE (titled ("Undo").empty());
    auto& decay = *processor->parameters.getParameter ("decay");
    decay.beginChangeGesture();
    set (*processor, "decay", 5.0f);
    decay.endChangeGesture();
    set (*processor, "type", 2.0f);
    set (*processor, "freeze", 1.0f);
    pump (200);
    EXPECT_EQ (valueOf (*titled ("Decay")[0]), "5.00 s");
    EXPECT_TRUE (titled ("Spring")[0]->getCurrentState().isChecked());
    EXPECT_FALSE (titled ("Plate")[0]->getCurrentState().isChecked());
    EXPECT_TRUE (valueOf (*titled ("Tail")[0]).endsWith ("FROZEN")) << valueOf (*titled ("Tail")[0]);
    EXPECT_TRUE (titled ("FREEZE")[0]->getCurrentState().isChecked());
    handlers.clear();
    collect (*e.getAccessibilityHandler());
    ASSERT_EQ (titled ("Undo").size(), 1u);
    EXPECT_EQ (titled ("Undo")[0]->getRole(), Role::button);
}
