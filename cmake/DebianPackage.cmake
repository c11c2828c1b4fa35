# The system-wide package: cpack -G DEB in a Release build makes tessal_<version>_amd64.deb,
# holding everything `cmake --install` installs, under /usr, stripped, with its dependencies
# read from the binaries (dpkg-shlibdeps, from dpkg-dev).
set(TESSAL_DEB_MAINTAINER "Corvane Audio <support@corvane.audio>")

set(TESSAL_DEB_DOC_DIR "${CMAKE_BINARY_DIR}/docs/debian")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/docs/debian/changelog" "${TESSAL_DEB_DOC_DIR}/changelog" @ONLY)
add_custom_command(OUTPUT "${TESSAL_DEB_DOC_DIR}/changelog.gz"
    COMMAND sh -c "gzip -9nc '${TESSAL_DEB_DOC_DIR}/changelog' > '${TESSAL_DEB_DOC_DIR}/changelog.gz'"
    DEPENDS "${TESSAL_DEB_DOC_DIR}/changelog"
    VERBATIM)
add_custom_target(tessal_deb_docs ALL DEPENDS "${TESSAL_DEB_DOC_DIR}/changelog.gz")
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/docs/debian/copyright" "${TESSAL_DEB_DOC_DIR}/changelog.gz"
        DESTINATION share/doc/tessal)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessal)
set(CPACK_PACKAGE_VENDOR "Corvane Audio")
set(CPACK_PACKAGE_VERSION "${TESSAL_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSAL_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://corvane.audio")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The standalone loads the JACK library only when a JACK server (JACK's own or PipeWire's) runs.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack")
# CPack starts every line after the first with the space the control file needs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "stereo reverb plug-in with SMART harmonic clean-up
TESSAL is a free stereo reverb by Corvane Audio, as VST3, LV2 and CLAP
plug-ins for stereo and mono tracks and a standalone application that plays
through JACK, PipeWire or ALSA. Three algorithms: ROOM (early reflections and
an 8-line feedback delay network), PLATE (a figure-8 plate tank) and SPRING
(three dispersive springs). SMART listens to the dry signal and removes,
frequency by frequency, the tail energy that clashes with the notes played.
.
The package also holds tessal-render, which runs audio files through the
reverb, and tessal-snapshot, which draws the editor to a picture.")

include(CPack)
