// Numbers written into fixed buffers digit by digit, for texts the dialog
// builds many of at its first show (swatch XPM colors, tool tips), where
// snprintf would be most of the cost. Each returns the end of what it wrote
// and writes no terminator.
#ifndef KIV_COMMON_DIGITS_H
#define KIV_COMMON_DIGITS_H

namespace NKivText {

// The low `count` hex digits of `value`, upper case, most significant first.
inline char* AppendHex(char* out, unsigned value, int count) {
    for (int k = count - 1; k >= 0; --k) *out++ = "0123456789ABCDEF"[(value >> (4 * k)) & 0xFu];
    return out;
}

// `value` in decimal, with a '-' when negative.
inline char* AppendDecimal(char* out, int value) {
    char digits[12];
    int n = 0;
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *out++ = '-';
    while (n > 0) *out++ = digits[--n];
    return out;
}

}  // namespace NKivText

#endif  // KIV_COMMON_DIGITS_H
