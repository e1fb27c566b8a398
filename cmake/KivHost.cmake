# A host executable supplies Motif, Xt, Xlib and libXpm to the plug-in it
# loads and exports its own symbols (the geometry functions) to it:
#   kiv_host_executable(<target>)
function(kiv_host_executable target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  # x_host_libs keeps the X libraries in the process (--no-as-needed for
  # them alone) even where the host itself calls none of their functions.
  target_link_libraries(${target} PRIVATE kivcolorsrvc::x_host_libs)
endfunction()
