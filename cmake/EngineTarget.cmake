# The audio engine: the reverbs, SMART and the engine frame, a library of its own compiled once and
# linked by the plug-in's shared code (both copies), the tools, the tests and the benchmarks. It
# needs nothing of JUCE but its compiler settings; with FFTW off, SMART's transforms are JUCE's,
# and the engine is then compiled into each copy of the shared code, which carries JUCE.
set(TESSAL_ENGINE_SOURCES
    source/engine/ReverbEngine.cpp
    source/engine/PreDelay.cpp
    source/engine/AlgorithmSet.cpp
    source/engine/CutFilters.cpp
    source/engine/SmartCrossFade.cpp
    source/engine/WidthAndDuck.cpp
    source/engine/OutputMix.cpp
    source/engine/algorithm/FreezeHold.cpp
    source/engine/room/RoomReverb.cpp
    source/engine/plate/PlateReverb.cpp
    source/engine/spring/SpringReverb.cpp
    source/engine/smart/RealFft.cpp
    source/engine/smart/SmartHarmonicFilter.cpp
    source/engine/smart/SmartStft.cpp
    source/engine/smart/SmartDryAnalysis.cpp
    source/engine/smart/SmartClashMap.cpp)

if(TESSAL_HAS_FFTW)
    add_library(tessal_engine STATIC ${TESSAL_ENGINE_SOURCES})
    target_include_directories(tessal_engine PUBLIC source)
    target_link_libraries(tessal_engine PRIVATE juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
    tessal_link_fft(tessal_engine)
else()
    add_library(tessal_engine INTERFACE)
    target_include_directories(tessal_engine INTERFACE source)
    target_sources(TESSAL PRIVATE ${TESSAL_ENGINE_SOURCES})
    list(APPEND TESSAL_SOURCES ${TESSAL_ENGINE_SOURCES})
endif()
target_link_libraries(TESSAL PUBLIC tessal_engine)
