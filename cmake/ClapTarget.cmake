# The CLAP plug-in, TESSAL.clap: our own wrapper (source/clap) around the plug-in's shared code,
# built on the CLAP headers of Debian's dpf-source package (used where they are, never copied).
# The Windows build finds them on the build machine too: they are plain C headers.
find_path(TESSAL_CLAP_INCLUDE clap/entry.h PATHS /usr/share/dpf/distrho/src NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(TESSAL_CLAP_INCLUDE)
    set(TESSAL_CLAP_SOURCES source/clap/ClapPlugin.cpp source/clap/ClapOutgoingEvents.cpp source/clap/ClapGui.cpp source/clap/ClapEntry.cpp)
    add_library(TESSAL_CLAP MODULE ${TESSAL_CLAP_SOURCES})
    target_include_directories(TESSAL_CLAP SYSTEM PRIVATE "${TESSAL_CLAP_INCLUDE}")
    target_link_libraries(TESSAL_CLAP PRIVATE tessal_shared)
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(TESSAL_CLAP PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
    # Only clap_entry is seen from outside; nothing of the static libraries inside (on Windows,
    # where it is the one symbol marked for export, that follows by itself).
    target_link_options(TESSAL_CLAP PRIVATE "LINKER:--exclude-libs,ALL")
    if(NOT TESSAL_SANITIZERS) # the sanitizers' runtime comes with the program that loads it
        target_link_options(TESSAL_CLAP PRIVATE "LINKER:--no-undefined")
    endif()
    set_target_properties(TESSAL_CLAP PROPERTIES
        PREFIX "" SUFFIX ".clap" OUTPUT_NAME TESSAL
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/TESSAL_artefacts/$<CONFIG>/CLAP")
    set(TESSAL_CLAP_FILE "$<TARGET_FILE:TESSAL_CLAP>")
    message(STATUS "TESSAL: CLAP with the headers in ${TESSAL_CLAP_INCLUDE}")
else()
    message(STATUS "TESSAL: no CLAP (the headers of Debian's dpf-source are not installed)")
endif()
