# Compiler settings shared by every target of the project, carried by an
# interface target rather than global flags.
add_library(kiv_build_flags INTERFACE)
target_compile_features(kiv_build_flags INTERFACE cxx_std_17)
target_compile_options(kiv_build_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                       $<$<BOOL:${KIV_WERROR}>:-Werror>)
if(KIV_SANITIZE OR KIV_FUZZ)
  target_compile_options(kiv_build_flags INTERFACE -fsanitize=address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(kiv_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(KIV_FUZZ)
  # Coverage for libFuzzer in everything; the fuzz target links its main.
  target_compile_options(kiv_build_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
