// Reading and saving the demo's defaults file at its size limit: a 1 MiB
// file of empty lines, and one of 1 MiB of resources, each read as the
// restore reads it and saved as the save writes it.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "host/defaults/XdefaultsFile.h"

namespace {

std::string Scratch() {
    char dir[] = "/tmp/kivdefaults-bench-XXXXXX";
    return mkdtemp(dir) != nullptr ? dir : "/tmp";
}

void ReadAndSave(benchmark::State& state, const std::string& content) {
    const std::string file = Scratch() + "/Xdefaults";
    kivhost::XdefaultsFile defaults(file);
    kivhost::WidgetGeometry d;
    d.x = 1, d.y = 2, d.width = 3, d.height = 4;
    d.hasX = d.hasY = d.hasWidth = d.hasHeight = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(file, std::ios::binary) << content;
        state.ResumeTiming();
        benchmark::DoNotOptimize(defaults.ReadDimension("vorbenix", "ColorDialog"));
        benchmark::DoNotOptimize(defaults.WriteDimension("vorbenix", "ColorDialog", d));
    }
    unlink(file.c_str());
}

void BM_EmptyLines(benchmark::State& state) {
    ReadAndSave(state, std::string((1 << 20) - 200, '\n'));
}
BENCHMARK(BM_EmptyLines)->Unit(benchmark::kMillisecond);

void BM_Resources(benchmark::State& state) {
    std::string content;
    while (content.size() < (1u << 20) - 200) content += "*some.resource.name: a value\n";
    ReadAndSave(state, content);
}
BENCHMARK(BM_Resources)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
