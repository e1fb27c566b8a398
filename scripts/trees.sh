# Sourced by the scripts: the project's named build trees in one place, and
# the number of parallel jobs. Needs $root (the source tree).
#   kiv_tree NAME [TARGET...]  configures tree NAME and builds it (or only
#                              the targets named); prints nothing
#   kiv_tree_dir NAME          where tree NAME is
#   kiv_jobs                   processors online (2 when that is unknown)
#
#   main   Debug, warnings as errors: the suite      build/ci/main
#   asan   the same with ASan+UBSan                  build/ci/asan
#   bench  Release, benchmarks only                  build/bench
#   fuzz   clang, libFuzzer, no demo                 build/ci/fuzz/build
#   demo   RelWithDebInfo, no tests                  build/demo

kiv_jobs() {
    getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2
}

kiv_tree_dir() {
    case $1 in
    main) echo "$root/build/ci/main" ;;
    asan) echo "$root/build/ci/asan" ;;
    bench) echo "$root/build/bench" ;;
    fuzz) echo "$root/build/ci/fuzz/build" ;;
    demo) echo "$root/build/demo" ;;
    *) echo "unknown build tree: $1" >&2; return 1 ;;
    esac
}

kiv_tree() {
    kiv_name=$1
    shift
    kiv_dir=$(kiv_tree_dir "$kiv_name")
    case $kiv_name in
    main) set -- -DCMAKE_BUILD_TYPE=Debug -DKIV_WERROR=ON -- "$@" ;;
    asan) set -- -DCMAKE_BUILD_TYPE=Debug -DKIV_WERROR=ON -DKIV_SANITIZE=ON -- "$@" ;;
    bench) set -- -DCMAKE_BUILD_TYPE=Release -DKIV_WERROR=ON -DKIV_BUILD_TESTS=OFF \
        -DKIV_BUILD_HOST=OFF -DKIV_BUILD_BENCH=ON -- "$@" ;;
    fuzz) set -- -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DKIV_FUZZ=ON \
        -DKIV_BUILD_HOST=OFF -- "$@" ;;
    demo) set -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_BUILD_TESTS=OFF -- "$@" ;;
    esac
    kiv_options=""
    while [ "$1" != -- ]; do
        kiv_options="$kiv_options $1"
        shift
    done
    shift
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$kiv_dir" $kiv_options >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build "$kiv_dir" -j "$(kiv_jobs)" --target "$@" >/dev/null
    else
        cmake --build "$kiv_dir" -j "$(kiv_jobs)" >/dev/null
    fi
}
