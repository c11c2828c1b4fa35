# The Windows build's shipped files are linked stripped, and the installer
# (TESSAL-<version>-windows-x64-setup.exe, NSIS's makensis from Debian's nsis) is made again
# whenever the VST3 or the CLAP is: what is tested is what is packed.
target_link_options(TESSAL_VST3 PRIVATE -s)
target_link_options(tessal-render PRIVATE -s)
set(installer_clap_options "")
set(installer_plugins TESSAL_VST3)
if(TARGET TESSAL_CLAP)
    target_link_options(TESSAL_CLAP PRIVATE -s)
    set(installer_clap_options "-DCLAP=$<TARGET_FILE:TESSAL_CLAP>")
    list(APPEND installer_plugins TESSAL_CLAP)
endif()

find_program(TESSAL_MAKENSIS makensis)
if(TESSAL_MAKENSIS)
    set(TESSAL_WINDOWS_INSTALLER "${CMAKE_BINARY_DIR}/TESSAL-${PROJECT_VERSION}-windows-x64-setup.exe")
    set(script "${CMAKE_CURRENT_SOURCE_DIR}/cmake/WindowsInstaller.nsi")
    add_custom_command(OUTPUT "${TESSAL_WINDOWS_INSTALLER}"
        COMMAND "${TESSAL_MAKENSIS}" -V2 "-DVERSION=${PROJECT_VERSION}" "-DBUNDLE=${TESSAL_VST3_BUNDLE}" ${installer_clap_options}
                "-DLICENSE=${CMAKE_CURRENT_SOURCE_DIR}/LICENSE" "-DOUTFILE=${TESSAL_WINDOWS_INSTALLER}" "${script}"
        DEPENDS ${installer_plugins} "${script}"
        VERBATIM)
    add_custom_target(TESSAL_Installer ALL DEPENDS "${TESSAL_WINDOWS_INSTALLER}")
endif()
