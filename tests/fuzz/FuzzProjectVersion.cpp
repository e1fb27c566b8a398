// libFuzzer target: arbitrary bytes as the module name and the
// identification text of both version builders. The builders must never
// read outside the text, and their results must keep their shape.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <kivcolorsrvc/ProjectVersion.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte splits the input into name and identification text.
    const std::size_t split = size == 0 ? 0 : data[0] % size;
    const std::string name(reinterpret_cast<const char*>(data), split);
    const std::string rcsId(reinterpret_cast<const char*>(data) + split, size - split);
    // Exact-size heap copies, so that any read past the end is caught.
    char* nameCopy = static_cast<char*>(std::malloc(name.size() + 1));
    char* idCopy = static_cast<char*>(std::malloc(rcsId.size() + 1));
    std::memcpy(nameCopy, name.c_str(), name.size() + 1);
    std::memcpy(idCopy, rcsId.c_str(), rcsId.size() + 1);

    const std::string plain = _GetProjectVersion(nameCopy, idCopy);
    if (!plain.empty() && plain.back() != '\n') std::abort();
    const std::string extended = _GetProjectVersionEx(nameCopy, idCopy, -1, 7, size & 1);
    if (!extended.empty() && extended.find(" rcs ") == std::string::npos) std::abort();

    std::free(nameCopy);
    std::free(idCopy);
    return 0;
}
