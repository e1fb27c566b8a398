// Runs fuzzer inputs through LLVMFuzzerTestOneInput without libFuzzer, so
// that every build replays the corpus: each argument is an input file or a
// directory of them.
#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Each path on the command line goes to Replay, which descends into directories, feeds the bytes
// of each file to the linked fuzz target in one call and returns how many inputs it ran. A -1 from
// any depth ends the run with exit status 1, and so does a total of 0. The target's own result is
// ignored, so a broken property has to end the process itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return -1;
    }
    if (S_ISDIR(info.st_mode)) {
        int count = 0;
        DIR* dir = opendir(path.c_str());
        if (dir == nullptr) return -1;
        while (dirent* entry = readdir(dir)) {
            // This also skips "." and "..", without which the recursion would never end.
            if (entry->d_name[0] == '.') continue;
            const int n = Replay(path + "/" + entry->d_name);
            if (n < 0) {
                count = -1;
                // Leaves the loop instead of returning, so that the directory is still closed.
                break;
            }
            count += n;
        }
        closedir(dir);
        return count;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int total = 0;
    for (int i = 1; i < argc; ++i) {
        const int n = Replay(argv[i]);
        if (n < 0) return 1;
        total += n;
    }
    std::printf("replayed %d inputs\n", total);
    return total > 0 ? 0 : 1;
}
