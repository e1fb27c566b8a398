// The palette as the tests expect it, written out independently of the library.
#ifndef KIV_TESTS_PALETTE_H
#define KIV_TESTS_PALETTE_H

#include <array>

#include <kivcolorsrvc/ColorTypes.h>

namespace kivtest {

// Lists the 32 expected colors as compile-time RGB triples, with an exact comparison to go with
// them. Order is part of the expectation: index 0 is white, index 24 is black and index 31 is {49,
// 79, 79}.
constexpr std::array<NColorTypes::sRGBCOLOR, 32> kPalette = {{
    {255, 255, 255}, {255, 128, 128}, {103, 226, 29}, {175, 238, 238}, {255, 228, 181},
    {189, 183, 107}, {216, 191, 216}, {0, 250, 154},  {181, 181, 181}, {220, 20, 60},
    {60, 179, 113},  {82, 192, 245},  {253, 197, 2},  {180, 163, 139}, {128, 128, 192},
    {41, 201, 185},  {103, 103, 103}, {174, 23, 111}, {85, 107, 47},   {35, 91, 255},
    {255, 111, 40},  {188, 143, 143}, {150, 88, 218}, {0, 128, 128},   {0, 0, 0},
    {128, 0, 0},     {0, 100, 0},     {70, 130, 180}, {205, 133, 63},  {124, 77, 41},
    {72, 61, 139},   {49, 79, 79},
}};

// Compares channel by channel with no tolerance, so {255, 128, 128} and {255, 128, 127} differ.
inline bool SameColor(const NColorTypes::sRGBCOLOR& a, const NColorTypes::sRGBCOLOR& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace kivtest

#endif  // KIV_TESTS_PALETTE_H
