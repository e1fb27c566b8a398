# Sourced by the scripts that run the benchmarks: bench_tree DIR TARGET...
# configures the optimised benchmark tree in DIR (Release, warnings as
# errors, no tests, no demo) and builds the named targets.
bench_tree() {
    bench_dir=$1
    shift
    cmake -S "$root" -B "$bench_dir" -DCMAKE_BUILD_TYPE=Release -DKIV_WERROR=ON \
        -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_HOST=OFF -DKIV_BUILD_BENCH=ON >/dev/null
    cmake --build "$bench_dir" -j "$(nproc 2>/dev/null || echo 2)" --target "$@" >/dev/null
}
