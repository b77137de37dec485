# `cmake --install` and the Debian package (cpack -G DEB).
#   bin/rask
#   share/rask/content          the game data (found beside the program)
#   share/rask/console          the operator console's style sheet and script
#   share/doc/rask              the README, the operators' guide, a sample config
#   lib/systemd/system          rask-serve.service
#   /etc/rask/serve.conf        (under the prefix, etc/rask, unless the prefix is /usr)
include(GNUInstallDirs)

install(TARGETS rask RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rask/content)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/server/console/www/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rask/console)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/operating.md
              ${PROJECT_SOURCE_DIR}/packaging/serve.conf
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/rask-serve.service DESTINATION lib/systemd/system)
# The configuration goes where the system keeps it: /etc for the /usr of a
# package, <prefix>/etc otherwise. Decided when installing, since CPack
# installs with its own prefix. An edited file is never overwritten.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(rask_etc /etc/rask)
  else()
    set(rask_etc \"\${CMAKE_INSTALL_PREFIX}/etc/rask\")
  endif()
  if(NOT EXISTS \"\$ENV{DESTDIR}\${rask_etc}/serve.conf\")
    file(INSTALL DESTINATION \"\${rask_etc}\" TYPE FILE FILES \"${PROJECT_SOURCE_DIR}/packaging/serve.conf\")
  endif()
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rask)
set(CPACK_PACKAGE_VENDOR "rask")
set(CPACK_PACKAGE_CONTACT "rask operators <ops@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rask game web server, operator console and headless game clients")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The /etc file needs the install to run with DESTDIR and the real prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
# The debug information stays in the build.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries' packages, from what the program links; the chart library
# the console serves from its system path; useradd for the service's user.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libjs-chart.js, passwd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm ${PROJECT_SOURCE_DIR}/packaging/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
