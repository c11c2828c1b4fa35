# SMART's transforms: FFTW (libfftw3-dev), linked statically into the plug-in with its symbols
# kept private, several times faster than JUCE's own transform (-DTESSAL_USE_FFTW=OFF).
#
# FFTW's plans come from resources/fftw-wisdom.txt, compiled in: plans chosen by timing at run
# time can differ from run to run, and with them the last bits of every render.
option(TESSAL_USE_FFTW "Use FFTW (libfftw3-dev) for the SMART transforms" ON)
set(TESSAL_HAS_FFTW OFF)
if(TESSAL_USE_FFTW)
    find_library(TESSAL_FFTW3F_STATIC NAMES libfftw3f.a)
    find_path(TESSAL_FFTW3_INCLUDE fftw3.h)
    if(TESSAL_FFTW3F_STATIC AND TESSAL_FFTW3_INCLUDE)
        set(TESSAL_HAS_FFTW ON)
        foreach(format_target TESSAL_VST3 TESSAL_LV2 TESSAL_LV2_Mono TESSAL_Standalone)
            target_link_options(${format_target} PRIVATE "LINKER:--exclude-libs,ALL")
        endforeach()

        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/fftw-wisdom.txt")
        file(READ "${CMAKE_CURRENT_SOURCE_DIR}/resources/fftw-wisdom.txt" TESSAL_FFTW_WISDOM)
        file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/FftwWisdom.h"
             CONTENT "// Made by cmake/FFT.cmake from resources/fftw-wisdom.txt.\n#pragma once\n\nstatic const char* const fftwWisdom = R\"wisdom(${TESSAL_FFTW_WISDOM})wisdom\";\n"
             @ONLY)
        message(STATUS "TESSAL: FFTW ${TESSAL_FFTW3F_STATIC}")
    else()
        message(STATUS "TESSAL: FFTW not found, using JUCE's own FFT")
    endif()
endif()

# Gives the engine the transforms this configuration chose.
function(tessal_link_fft target)
    if(TESSAL_HAS_FFTW)
        target_compile_definitions(${target} PRIVATE TESSAL_HAS_FFTW=1)
        target_include_directories(${target} PRIVATE "${TESSAL_FFTW3_INCLUDE}" "${CMAKE_BINARY_DIR}/generated")
        target_link_libraries(${target} PUBLIC "${TESSAL_FFTW3F_STATIC}")
    endif()
endfunction()
