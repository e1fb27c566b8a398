// A TrueColor channel mask's place in the pixel: shared by the library,
// which composes pixels, and the demo's screenshot, which takes them apart.
#ifndef KIVCOLORSRVC_CHANNELMASK_H
#define KIVCOLORSRVC_CHANNELMASK_H

namespace NKivChannel {

// The shift that brings the channel of `mask` down to the low bits.
inline int MaskShift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace NKivChannel

#endif  // KIVCOLORSRVC_CHANNELMASK_H
