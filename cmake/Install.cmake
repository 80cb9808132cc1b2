# Install rules for the program and what makes it a desktop citizen: the
# desktop entry, the icon in the hicolor theme and the AppStream metadata.
# Included from the root CMakeLists once the md5_test target exists. All
# destinations are relative, so any prefix works (cmake --install --prefix,
# and CPack's /usr).

if(NOT TARGET md5_test)
  message(FATAL_ERROR "Install.cmake: include it after the md5_test target is defined")
endif()

include(GNUInstallDirs)

set(MD5_APP_ID net.marlune.md5test)
set(MD5_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)

install(TARGETS md5_test RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${MD5_RESOURCE_DIR}/${MD5_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon files keep the program's name in the source tree; the theme wants
# them under the application id that the desktop entry's Icon= names.
install(FILES ${MD5_RESOURCE_DIR}/md5_test.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
  RENAME ${MD5_APP_ID}.png)
install(FILES ${MD5_RESOURCE_DIR}/md5_test.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${MD5_APP_ID}.svg)

install(FILES ${MD5_RESOURCE_DIR}/${MD5_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
