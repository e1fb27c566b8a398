# Installation, the CMake package (installed and build-tree) and pkg-config.
# The plug-in goes to the library directory under its SONAME: hosts load it
# from there by path (the package's KIVCOLORSRVC_PLUGIN_DIR, pkg-config's
# plugindir) or by SONAME.
include(CMakePackageConfigHelpers)
set(KIV_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kivcolorsrvc)

install(TARGETS kivcolorsrvc kiv_headers EXPORT kivcolorsrvcTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
          COMPONENT Runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kivcolorsrvc
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(EXPORT kivcolorsrvcTargets NAMESPACE kivcolorsrvc:: DESTINATION ${KIV_CONFIG_DIR}
        COMPONENT Development)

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
# kivcolorsrvc-host.pc for what a host links. Both find their prefix from
# where they are installed.
file(RELATIVE_PATH pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
foreach(pc kivcolorsrvc kivcolorsrvc-host)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT Development)
endforeach()
