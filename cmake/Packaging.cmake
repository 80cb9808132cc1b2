# The Debian package, built by CPack (`make package`, or cpack in the build
# folder). Include it from the root CMakeLists after Install.cmake, so the
# package holds exactly what the install rules install; the two files that
# Debian asks of every package, its copyright and its changelog, are installed
# here, under the package's name.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marlune-md5)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Marlune)
# A setting, so that whoever builds the package for others names themselves
# (-DMD5_PACKAGE_MAINTAINER="Name <address>"): it fills the Maintainer field
# and signs the changelog.
set(MD5_PACKAGE_MAINTAINER "Marlune <md5test@marlune.net>" CACHE STRING
  "Maintainer of the Debian package, as: Name <address>")
set(CPACK_PACKAGE_CONTACT ${MD5_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MD5 file verification tool (MarluneMD5验证工具)")
set(CPACK_PACKAGE_DESCRIPTION
  "A small Qt desktop tool that computes the MD5 digest (RFC 1321) of files.\n\
Type a path, pick a file in the open-file dialog, or drop files onto the\n\
window; each path and its 32-digit hexadecimal digest go to a read-only log.\n\
The window's texts are Simplified Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The platform plugin is not linked, Qt loads it at start, so only an explicit
# dependency brings it (xcb and wayland). The texts are Chinese, so a CJK font
# must be there to draw them. The Qt libraries and libcrypto (libssl3) come
# from dpkg-shlibdeps, with the minimum versions the program needs and the C
# and C++ runtime; without it they are named here, unversioned.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-microhei | fonts-noto-cjk")
find_program(MD5_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MD5_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(PREPEND CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6gui6, libqt6core6, libssl3, ")
endif()

# Qt's own translations put the open-file dialog in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

# Machine-readable copyright (DEP-5), as is, and the changelog, signed by the
# maintainer and compressed. The version is native (no Debian revision), so the
# changelog is changelog.gz, not changelog.Debian.gz.
set(MD5_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
configure_file(${MD5_RESOURCE_DIR}/changelog ${CMAKE_BINARY_DIR}/package-doc/changelog @ONLY)
md5_gzip(${CMAKE_BINARY_DIR}/package-doc/changelog ${CMAKE_BINARY_DIR}/package-doc/changelog.gz)
install(FILES ${MD5_RESOURCE_DIR}/copyright ${CMAKE_BINARY_DIR}/package-doc/changelog.gz
  DESTINATION ${MD5_PACKAGE_DOC_DIR})

include(CPack)
