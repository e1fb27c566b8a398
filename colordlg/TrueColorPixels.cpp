// The server's TrueColor composition, in the client (TrueColorPixels.h).
#include "colordlg/TrueColorPixels.h"

#include "common/ChannelMask.h"

namespace NColorDlg {

namespace {

// Entry `i` of a channel's ramp of `top` + 1 entries, quantised to the
// bits per RGB value as the server initialises it.
unsigned long RampEntry(unsigned long i, unsigned long top, int bitsPerRgb) {
    const unsigned long limit = (1ul << bitsPerRgb) - 1;
    return (((i * 65535) / top) >> (16 - bitsPerRgb)) * 65535 / limit;
}

int BitsPerRgb(const Visual* visual) {
    const int bits = visual->bits_per_rgb;
    return bits < 1 ? 8 : (bits > 16 ? 16 : bits);
}

}  // namespace

int ChannelWidth(unsigned long mask) {
    if (mask == 0) return 0;
    mask >>= NKivChannel::MaskShift(mask);
    int width = 0;
    while (mask & 1) {
        mask >>= 1;
        ++width;
    }
    return mask == 0 ? width : 0;
}

bool ComposableTrueColor(const Visual* visual, int depth) {
    if (visual == nullptr || visual->c_class != TrueColor) return false;
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    int total = 0;
    for (unsigned long mask : masks) {
        const int width = ChannelWidth(mask);
        if (width < 1 || width > 16) return false;
        total += width;
    }
    if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2])) return false;
    return total == depth;
}

unsigned long ChannelValue(unsigned component, int width, int bitsPerRgb) {
    // The common case, 8 bits both: the component's high byte.
    if (width == 8 && bitsPerRgb == 8) return (component & 0xFFFFu) >> 8;
    const unsigned long top = (1ul << width) - 1;
    const unsigned long limit = (1ul << bitsPerRgb) - 1;
    const unsigned long wanted = ((component & 0xFFFFu) >> (16 - bitsPerRgb)) * 65535 / limit;
    // The ramp rises with its index: the nearest entry lies beside the
    // proportional guess.
    const unsigned long guess = wanted * top / 65535;
    unsigned long best = 0, bestDistance = ~0ul;
    for (unsigned long i = guess > 2 ? guess - 2 : 0; i <= top && i <= guess + 2; ++i) {
        const unsigned long entry = RampEntry(i, top, bitsPerRgb);
        const unsigned long distance = entry > wanted ? entry - wanted : wanted - entry;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // Where more entries than values share a value (a channel wider than
    // the bits per RGB value), the server takes the lowest of them.
    while (best > 0 && RampEntry(best - 1, top, bitsPerRgb) == RampEntry(best, top, bitsPerRgb))
        --best;
    return best;
}

unsigned long ComposePixel(const Visual* visual, unsigned short red, unsigned short green,
                           unsigned short blue) {
    const int bits = BitsPerRgb(visual);
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    const unsigned short components[3] = {red, green, blue};
    unsigned long pixel = 0;
    for (int c = 0; c < 3; ++c)
        pixel |= ChannelValue(components[c], ChannelWidth(masks[c]), bits)
                 << NKivChannel::MaskShift(masks[c]);
    return pixel;
}

}  // namespace NColorDlg
