# System-wide installation, for packagers and the Debian package:
#   cmake --install BUILD --prefix /usr [--strip]
install(DIRECTORY "${TESSAL_VST3_BUNDLE}/" DESTINATION lib/vst3/TESSAL.vst3 USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${TESSAL_LV2_BUNDLE}/" DESTINATION lib/lv2/TESSAL.lv2 USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${TESSAL_LV2_MONO_BUNDLE}/" DESTINATION lib/lv2/TESSAL-Mono.lv2 USE_SOURCE_PERMISSIONS)
install(TARGETS TESSAL_Standalone RUNTIME DESTINATION bin)
if(TARGET TESSAL_CLAP)
    install(TARGETS TESSAL_CLAP LIBRARY DESTINATION lib/clap)
endif()
install(FILES resources/tessal.desktop DESTINATION share/applications)

# The plug-ins' libraries come in bundles copied as folders: --strip strips them here, as it
# strips the programs installed as targets.
install(CODE "set(tessal_strip \"${CMAKE_STRIP}\")")
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP AND tessal_strip)
        file(GLOB_RECURSE tessal_plugin_libraries
             "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/vst3/TESSAL.vst3/*.so"
             "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/lv2/TESSAL.lv2/*.so"
             "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/lv2/TESSAL-Mono.lv2/*.so")
        foreach(library IN LISTS tessal_plugin_libraries)
            execute_process(COMMAND "${tessal_strip}" --strip-unneeded --remove-section=.comment "${library}")
        endforeach()
    endif()
]])
