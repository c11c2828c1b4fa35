# Executables (tests, tools, benchmarks) link the plug-in's shared code and see the same JUCE
# headers and settings, without compiling the modules again.
add_library(tessal_shared INTERFACE)
target_link_libraries(tessal_shared INTERFACE TESSAL)
target_include_directories(tessal_shared INTERFACE $<TARGET_PROPERTY:TESSAL,INCLUDE_DIRECTORIES>)
target_compile_definitions(tessal_shared INTERFACE $<TARGET_PROPERTY:TESSAL,COMPILE_DEFINITIONS>)

# The test hosts load the built bundles through JUCE's VST3 and LV2 hosting, which the shipped
# plug-in does without: they link tessal_shared_hosting, a second copy of the shared code with the
# hosting compiled in (built only when one of them is). A checking build ships nothing, so there
# the one copy carries the hosting and JUCE is compiled once.
set(TESSAL_HOSTING_SETTINGS JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
add_library(tessal_shared_hosting INTERFACE)
if(TESSAL_SANITIZERS)
    target_compile_definitions(TESSAL PUBLIC ${TESSAL_HOSTING_SETTINGS})
    target_link_libraries(tessal_shared_hosting INTERFACE tessal_shared)
else()
    add_library(tessal_hosting STATIC EXCLUDE_FROM_ALL ${TESSAL_SOURCES})
    target_include_directories(tessal_hosting PUBLIC $<TARGET_PROPERTY:TESSAL,INCLUDE_DIRECTORIES>)
    target_compile_definitions(tessal_hosting PUBLIC $<TARGET_PROPERTY:TESSAL,COMPILE_DEFINITIONS> ${TESSAL_HOSTING_SETTINGS})
    tessal_use_juce(tessal_hosting)
    # What juce_add_plugin links into the plug-in's copy besides the modules (Debian's JUCE uses
    # the system's image libraries).
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(tessal_hosting PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
    target_link_libraries(tessal_hosting PUBLIC tessal_engine)
    target_link_libraries(tessal_shared_hosting INTERFACE tessal_hosting)
endif()
