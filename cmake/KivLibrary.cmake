# The plug-in's targets. The sources come from the subsystem folders
# (common/, colordlg/, service/, version/), each adding its own to
# kiv_objects with target_sources.
#
#   kiv_headers   (kivcolorsrvc::headers)      the public headers alone
#   kiv_objects                                the compiled sources; the
#                                              white-box tests link these
#   kivcolorsrvc  (kivcolorsrvc::kivcolorsrvc) the plug-in, built from them
#                                              (the alias is the tree's own,
#                                              for tests; never installed)
#   kiv_x_host_libs (kivcolorsrvc::x_host_libs) what a host links for it
#
# The plug-in names no X library: the host process supplies Motif, Xt, Xlib
# and libXpm when it loads it.

add_library(kiv_headers INTERFACE)
add_library(kivcolorsrvc::headers ALIAS kiv_headers)
set_target_properties(kiv_headers PROPERTIES EXPORT_NAME headers)
target_include_directories(kiv_headers INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The headers include Xt's and Motif's: their include directories, at build
# time only; an installed package finds them on the host developer's machine.
foreach(dir IN ITEMS ${MOTIF_INCLUDE_DIR} ${X11_INCLUDE_DIR})
  target_include_directories(kiv_headers SYSTEM INTERFACE $<BUILD_INTERFACE:${dir}>)
endforeach()

add_library(kiv_objects OBJECT)
set_target_properties(kiv_objects PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_compile_definitions(kiv_objects PUBLIC KIVCOLORSRVC_BUILDING)
# The library throws nothing: it allocates with std::nothrow and reports
# codes (common/NoThrowText.cpp alone catches what libstdc++ throws).
target_compile_options(kiv_objects PRIVATE -fno-exceptions)
target_include_directories(kiv_objects PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kiv_objects PUBLIC kiv_headers kiv_build_flags)

add_library(kivcolorsrvc SHARED)
add_library(kivcolorsrvc::kivcolorsrvc ALIAS kivcolorsrvc)
set_target_properties(kivcolorsrvc PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  LIBRARY_OUTPUT_DIRECTORY ${KIV_OUTPUT_DIR})
set(KIV_SYMBOL_MAP ${PROJECT_SOURCE_DIR}/abi/kivcolorsrvc.map)
target_link_libraries(kivcolorsrvc PUBLIC kiv_headers PRIVATE kiv_objects kiv_build_flags)
target_link_options(kivcolorsrvc PRIVATE -Wl,--as-needed -Wl,--version-script=${KIV_SYMBOL_MAP})
set_property(TARGET kivcolorsrvc APPEND PROPERTY LINK_DEPENDS ${KIV_SYMBOL_MAP})

add_library(kiv_x_host_libs INTERFACE)
add_library(kivcolorsrvc::x_host_libs ALIAS kiv_x_host_libs)
set_target_properties(kiv_x_host_libs PROPERTIES EXPORT_NAME x_host_libs)
# --no-as-needed for these four only: they stay in a host even where it
# calls none of their functions, and the host's other libraries keep the
# linker's default.
target_link_libraries(kiv_x_host_libs INTERFACE "-Wl,--push-state,--no-as-needed" ${MOTIF_LIBRARIES}
                      X11::Xpm X11::Xt X11::X11 "-Wl,--pop-state")
