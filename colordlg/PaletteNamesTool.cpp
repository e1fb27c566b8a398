// Build tool: writes the X colour names of the palette's 32 colours, in
// palette order, from the X colour database (rgb.txt): a colour's own name
// where the database has it (the first it lists, its spaced form where it
// has one), else the nearest named colour's, marked as near. The library
// compiles the result in and reads no file at run time.
// usage: kiv_palette_names <rgb.txt> <output .inc>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "colordlg/ColorDlgPrivate.h"

namespace {

struct Named {
    int red, green, blue;
    std::string name;
};

std::vector<Named> ReadDatabase(std::FILE* in) {
    std::vector<Named> named;
    char line[256];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        int red = 0, green = 0, blue = 0, used = 0;
        if (line[0] == '!' || std::sscanf(line, "%d %d %d %n", &red, &green, &blue, &used) != 3)
            continue;
        std::string name(line + used);
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        if (name.empty() || name.find('"') != std::string::npos) continue;
        named.push_back({red, green, blue, name});
    }
    return named;
}

int SquaredDistance(const Named& n, const NColorTypes::sRGBCOLOR& c) {
    const int dr = n.red - c.red, dg = n.green - c.green, db = n.blue - c.blue;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::FILE* in = std::fopen(argv[1], "r");
    if (in == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const std::vector<Named> named = ReadDatabase(in);
    std::fclose(in);
    if (named.empty()) {
        std::fprintf(stderr, "%s names no colour\n", argv[1]);
        return 1;
    }
    const std::string temporary = std::string(argv[2]) + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr) {
        std::perror(temporary.c_str());
        return 1;
    }
    std::fprintf(out, "// The palette's X colour names, written by kiv_palette_names.\n");
    for (const NColorTypes::sRGBCOLOR& color : g_colorDlgPalette) {
        // The first of equals: the database's first name for that colour.
        const Named* nearest = &named[0];
        for (const Named& n : named)
            if (SquaredDistance(n, color) < SquaredDistance(*nearest, color)) nearest = &n;
        std::fprintf(out, "    {\"%s\", %s},\n", nearest->name.c_str(),
                     SquaredDistance(*nearest, color) == 0 ? "true" : "false");
    }
    if (std::fclose(out) != 0 || std::rename(temporary.c_str(), argv[2]) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
