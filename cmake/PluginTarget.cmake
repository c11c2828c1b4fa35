# The plug-in: JUCE's shared-code target TESSAL (our sources and the JUCE modules, compiled once)
# and its formats, VST3, LV2 and the standalone application.
set(TESSAL_LV2_URI "https://corvane.audio/plugins/tessal")

juce_add_plugin(TESSAL
    PRODUCT_NAME "TESSAL"
    COMPANY_NAME "Corvane Audio"
    COMPANY_WEBSITE "https://corvane.audio"
    DESCRIPTION "Stereo reverb with SMART harmonic clean-up"
    PLUGIN_MANUFACTURER_CODE Cvau
    PLUGIN_CODE Tssl
    VERSION ${TESSAL_VERSION}
    FORMATS VST3 LV2 Standalone
    VST3_CATEGORIES Fx Reverb
    LV2URI "${TESSAL_LV2_URI}"
    LV2_SHARED_LIBRARY_NAME TESSAL
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

# Debian's JUCE reads the LV2 URI before JUCE's generated header and would fall back to the
# bare product name; the definition on the LV2 target makes both agree.
target_compile_definitions(TESSAL_LV2 PRIVATE "JucePlugin_LV2URI=\"${TESSAL_LV2_URI}\"")
# Runs after JUCE's own step that writes the bundle's data files.
add_custom_command(TARGET TESSAL_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DTTL=$<TARGET_FILE_DIR:TESSAL_LV2>/dsp.ttl"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/FixLv2Data.cmake"
    VERBATIM)

set(TESSAL_SOURCES
    source/plugin/PluginProcessor.cpp
    source/session/ParameterSnapshot.cpp
    source/session/EditHistory.cpp
    source/session/CompareSlots.cpp
    source/session/ParameterTable.cpp
    source/session/ParameterLayout.cpp
    source/session/XmlReading.cpp
    source/editor/ZoomableEditor.cpp
    source/editor/TessalKnob.cpp
    source/editor/KeyboardAccess.cpp
    source/editor/LiveLevels.cpp
    source/editor/EditorTooltipWindow.cpp
    source/editor/TessalAudioProcessorEditor.cpp
    source/editor/PanelArtwork.cpp
    source/editor/Faceplate.cpp
    source/editor/PresetBar.cpp
    source/editor/SessionControls.cpp
    source/editor/EditorDialogs.cpp
    source/displays/TypeSelector.cpp
    source/displays/TailView.cpp
    source/displays/HarmonicScope.cpp
    source/displays/NoteReadout.cpp
    source/displays/SmallDisplays.cpp
    source/style/AppFonts.cpp
    source/style/AppLogo.cpp
    source/style/SkeuoPanel.cpp
    source/style/SkeuomorphicLookAndFeel.cpp
    source/presets/FactoryPresets.cpp
    source/presets/PresetManager.cpp)
target_sources(TESSAL PRIVATE ${TESSAL_SOURCES})

target_include_directories(TESSAL PUBLIC source)
target_compile_definitions(TESSAL PUBLIC ${TESSAL_JUCE_SETTINGS})
tessal_use_juce(TESSAL)
