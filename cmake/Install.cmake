# Install rules for the program and what makes it a desktop citizen: the
# desktop entry, the MIME type of checksum lists, the icon in the hicolor
# theme, the AppStream metadata and the manual page.
# Included from the root CMakeLists once the md5_test target exists. All
# destinations are relative, so any prefix works (cmake --install --prefix,
# and CPack's /usr).

if(NOT TARGET md5_test)
  message(FATAL_ERROR "Install.cmake: include it after the md5_test target is defined")
endif()

include(GNUInstallDirs)

find_program(MD5_GZIP gzip REQUIRED)

# Compresses INPUT into OUTPUT (both absolute) at build time, as the Debian
# tools expect documentation: at the highest level (-9) and without the file's
# name and time stamp in the header (-n), so the same source always gives the
# same bytes and the package builds reproducibly. Written aside and renamed, so
# a failed run leaves no output that looks up to date.
function(md5_gzip input output)
  get_filename_component(name ${output} NAME)
  get_filename_component(folder ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  string(MAKE_C_IDENTIFIER ${name} target)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "\"$0\" -9n --stdout \"$1\" >\"$2.part\" && mv \"$2.part\" \"$2\""
            ${MD5_GZIP} ${input} ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(gzip_${target} ALL DEPENDS ${output})
endfunction()

set(MD5_APP_ID net.marlune.md5test)
set(MD5_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)

install(TARGETS md5_test RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${MD5_RESOURCE_DIR}/${MD5_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The type the desktop entry declares. Debian's shared-mime-info rebuilds its
# database from share/mime/packages by a trigger; elsewhere, after an install
# into a prefix, update-mime-database PREFIX/share/mime does it.
install(FILES ${MD5_RESOURCE_DIR}/${MD5_APP_ID}.mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME ${MD5_APP_ID}.xml)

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

md5_gzip(${MD5_RESOURCE_DIR}/md5_test.1 ${CMAKE_BINARY_DIR}/man/md5_test.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/man/md5_test.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
