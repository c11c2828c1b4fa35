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
    COMMAND "${CMAKE_COMMAND}" "-DTTL=$<TARGET_FILE_DIR:TESSAL_LV2>/dsp.ttl" "-DNAME=TESSAL"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/FixLv2Data.cmake"
    VERBATIM)

# An LV2 plug-in's ports are fixed in its bundle's data, one layout per plug-in: for mono tracks
# TESSAL is a second plug-in, "TESSAL Mono" (mono in, stereo out), in a bundle of its own. It is
# JUCE's LV2 client on the same shared code, built as juce_add_plugin builds TESSAL_LV2, with the
# mono layout chosen when the client makes the processor.
set(TESSAL_LV2_MONO_URI "${TESSAL_LV2_URI}-mono")
add_library(TESSAL_LV2_Mono MODULE)
target_include_directories(TESSAL_LV2_Mono PRIVATE $<TARGET_PROPERTY:TESSAL,INCLUDE_DIRECTORIES>)
target_link_libraries(TESSAL_LV2_Mono PRIVATE TESSAL juce::juce_audio_plugin_client_LV2)
target_compile_definitions(TESSAL_LV2_Mono PRIVATE "JucePlugin_LV2URI=\"${TESSAL_LV2_MONO_URI}\""
                                                   "JucePlugin_PreferredChannelConfigurations={1,2}")
target_link_options(TESSAL_LV2_Mono PRIVATE "LINKER:--no-undefined")
set_target_properties(TESSAL_LV2_Mono PROPERTIES
    OUTPUT_NAME TESSAL-Mono
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/TESSAL_artefacts/$<CONFIG>/LV2/TESSAL-Mono.lv2")
add_dependencies(TESSAL_All TESSAL_LV2_Mono)
add_custom_command(TARGET TESSAL_LV2_Mono POST_BUILD
    COMMAND juce_lv2_helper "$<TARGET_FILE:TESSAL_LV2_Mono>"
    COMMAND "${CMAKE_COMMAND}" "-DTTL=$<TARGET_FILE_DIR:TESSAL_LV2_Mono>/dsp.ttl" "-DNAME=TESSAL Mono"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/FixLv2Data.cmake"
    VERBATIM)

# The standalone application is our own (source/standalone), around JUCE's standalone window.
target_sources(TESSAL_Standalone PRIVATE source/standalone/TessalStandaloneApp.cpp)
target_compile_definitions(TESSAL_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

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
