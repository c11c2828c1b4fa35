# JUCE: Debian's juce-modules-source package (JUCE 7), or a JUCE checkout of one's own
# (-DTESSAL_JUCE_DIR=..., e.g. JUCE 8).
if(TESSAL_JUCE_DIR)
    add_subdirectory("${TESSAL_JUCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()

# The JUCE settings every copy of the shared code is compiled with.
set(TESSAL_JUCE_SETTINGS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1)
# The standalone plays through JACK (and PipeWire's JACK) beside ALSA on Linux. The framework loads
# libjack when it looks for a server, so nothing depends on it; building needs JACK's headers.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND TESSAL_JUCE_SETTINGS JUCE_JACK=1)
endif()

# The JUCE modules, flags and compiled-in resources every copy of the shared code is built with.
function(tessal_use_juce target)
    target_link_libraries(${target}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_dsp
        PUBLIC
            tessal_resources
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)
endfunction()
