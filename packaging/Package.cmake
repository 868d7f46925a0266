# The Debian package: `cpack -G DEB` in the build folder makes timber-haul_<version>_<arch>.deb
# from what `cmake --install` puts under /usr. Its library dependencies are read from the
# binary (dpkg-shlibdeps); the font, EGL (SDL opens it for the GL ES context) and the Mesa
# driver are loaded at run time, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME timber-haul)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D truck-driving game: haul a load of logs to the finish")
set(CPACK_PACKAGE_DESCRIPTION "Pick one of four trucks and one of eight levels, then drive the truck with its load of logs along the road to the finish before the time runs out. Every log that falls off costs one of three chances. Keyboard, mouse, gamepad and touch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Timber Haul developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1")
# Software rendering (llvmpipe) where the machine has no GPU driver of its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
