# The Windows build's shipped files are linked stripped, and the installer
# (TESSAL-<version>-windows-x64-setup.exe, NSIS's makensis from Debian's nsis) is made again
# whenever the VST3 is: what is tested is what is packed.
target_link_options(TESSAL_VST3 PRIVATE -s)
target_link_options(tessal-render PRIVATE -s)

find_program(TESSAL_MAKENSIS makensis)
if(TESSAL_MAKENSIS)
    set(TESSAL_WINDOWS_INSTALLER "${CMAKE_BINARY_DIR}/TESSAL-${PROJECT_VERSION}-windows-x64-setup.exe")
    set(script "${CMAKE_CURRENT_SOURCE_DIR}/cmake/WindowsInstaller.nsi")
    add_custom_command(OUTPUT "${TESSAL_WINDOWS_INSTALLER}"
        COMMAND "${TESSAL_MAKENSIS}" -V2 "-DVERSION=${PROJECT_VERSION}" "-DBUNDLE=${TESSAL_VST3_BUNDLE}"
                "-DLICENSE=${CMAKE_CURRENT_SOURCE_DIR}/LICENSE" "-DOUTFILE=${TESSAL_WINDOWS_INSTALLER}" "${script}"
        DEPENDS TESSAL_VST3 "${script}"
        VERBATIM)
    add_custom_target(TESSAL_Installer ALL DEPENDS "${TESSAL_WINDOWS_INSTALLER}")
endif()
