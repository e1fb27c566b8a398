# Installation, the CMake package (installed and build-tree) and pkg-config.
# The plug-in goes to the library directory under its SONAME: hosts load it
# from there by path (the package's KIVCOLORSRVC_PLUGIN_DIR, pkg-config's
# plugindir) or by SONAME.
include(CMakePackageConfigHelpers)
set(KIV_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kivcolorsrvc)

# The package exports the headers only. The plug-in is loaded by path, never
# linked: a target for it would let target_link_libraries put it in a host's
# NEEDED entries. Its place is in KIVCOLORSRVC_PLUGIN_DIR and _PLUGIN.
# No libkivcolorsrvc.so development link either: no correct host links the
# plug-in, and a wrong -lkivcolorsrvc would then succeed silently (and keep
# the plug-in from ever being unloaded).
install(TARGETS kivcolorsrvc
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP COMPONENT Runtime)
# The C face's scope library lies beside it, found there by the directory of
# the plug-in's path or, like it, by SONAME.
install(TARGETS kivpicker_scope
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP COMPONENT Runtime)
install(TARGETS kiv_headers EXPORT kivcolorsrvcTargets)
# The C face is a real library, linked by the hosts that use it.
install(TARGETS kivpicker EXPORT kivcolorsrvcTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kivcolorsrvc
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(EXPORT kivcolorsrvcTargets NAMESPACE kivcolorsrvc:: DESTINATION ${KIV_CONFIG_DIR}
        COMPONENT Development)

# What a host developer reads: the example hosts and the section 3 pages.
set(KIV_EXAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/doc/libkivcolorsrvc-dev/examples
    CACHE STRING "where the example hosts are installed")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/minimal-host
                  ${PROJECT_SOURCE_DIR}/examples/minimal-host-c
                  ${PROJECT_SOURCE_DIR}/examples/monitors
        DESTINATION ${KIV_EXAMPLES_DIR} COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/man3/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
        COMPONENT Development FILES_MATCHING PATTERN "*.3")
install(FILES ${PROJECT_SOURCE_DIR}/docs/man7/kivcolorsrvc.7 DESTINATION ${CMAKE_INSTALL_MANDIR}/man7
        COMPONENT Development)
# The host guide beside the examples.
install(FILES ${PROJECT_SOURCE_DIR}/docs/host-guide.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libkivcolorsrvc-dev COMPONENT Development)

set(KIV_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kivcolorsrvcConfig.cmake.in
  ${PROJECT_BINARY_DIR}/install/kivcolorsrvcConfig.cmake
  INSTALL_DESTINATION ${KIV_CONFIG_DIR} PATH_VARS KIV_PLUGIN_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kivcolorsrvcConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/install/kivcolorsrvcConfig.cmake
              ${PROJECT_BINARY_DIR}/kivcolorsrvcConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/KivHost.cmake
        DESTINATION ${KIV_CONFIG_DIR} COMPONENT Development)

# The build tree is a package too: find_package(kivcolorsrvc) with
# kivcolorsrvc_DIR set to the build directory.
export(EXPORT kivcolorsrvcTargets NAMESPACE kivcolorsrvc::
       FILE ${PROJECT_BINARY_DIR}/kivcolorsrvcTargets.cmake)
file(RELATIVE_PATH KIV_PLUGIN_DIR ${PROJECT_BINARY_DIR} ${KIV_OUTPUT_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kivcolorsrvcConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kivcolorsrvcConfig.cmake
  INSTALL_DESTINATION . INSTALL_PREFIX ${PROJECT_BINARY_DIR} PATH_VARS KIV_PLUGIN_DIR)
configure_file(${PROJECT_SOURCE_DIR}/cmake/KivHost.cmake ${PROJECT_BINARY_DIR}/KivHost.cmake
               COPYONLY)

# pkg-config: kivcolorsrvc.pc for the headers and the plug-in directory,
# kivcolorsrvc-host.pc for what a host links, kivpicker.pc for the C face
# and everything a host of it links. They are written when they are
# installed, with the prefix installed to (cmake --install --prefix too), so
# that every path they print is clean and absolute: /usr/include, not a
# path through pkgconfig/../../..
foreach(pc kivcolorsrvc kivcolorsrvc-host kivpicker)
  install(CODE "
    set(KIV_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    set(PROJECT_VERSION_MAJOR \"${PROJECT_VERSION_MAJOR}\")
    set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/${pc}.pc\")
    message(STATUS \"Installing: \${pc_file}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in\" \"\${pc_file}\" @ONLY)
  " COMPONENT Development)
endforeach()
