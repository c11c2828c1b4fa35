# The tools' manual pages (docs/man), with the project's version filled in and compressed as
# Debian installs them: build/docs/man/*.1.gz, installed into share/man/man1.
set(TESSAL_MAN_PAGES TESSAL tessal-render tessal-snapshot)
set(TESSAL_MAN_DIR "${CMAKE_BINARY_DIR}/docs/man")
set(tessal_man_outputs "")
foreach(page IN LISTS TESSAL_MAN_PAGES)
    configure_file("${CMAKE_CURRENT_SOURCE_DIR}/docs/man/${page}.1" "${TESSAL_MAN_DIR}/${page}.1" @ONLY)
    add_custom_command(OUTPUT "${TESSAL_MAN_DIR}/${page}.1.gz"
        COMMAND sh -c "gzip -9nc '${TESSAL_MAN_DIR}/${page}.1' > '${TESSAL_MAN_DIR}/${page}.1.gz'"
        DEPENDS "${TESSAL_MAN_DIR}/${page}.1"
        VERBATIM)
    list(APPEND tessal_man_outputs "${TESSAL_MAN_DIR}/${page}.1.gz")
endforeach()
add_custom_target(tessal_man_pages ALL DEPENDS ${tessal_man_outputs})
install(FILES ${tessal_man_outputs} DESTINATION share/man/man1)
