// A TrueColor pixel composed in the client, as the X server composes the
// pixel it answers to AllocColor: each 16-bit component first reduced to
// the visual's bits per RGB value and scaled back, then the nearest entry
// of the channel's ramp (its entries quantised the same way; the lower one
// on a tie). At 8 bits a channel this is the component's high byte; at 5
// and 6 (15- and 16-bit TrueColor) it is not a plain shift, and a server
// other than X.Org's may round otherwise, which is why the dialog confirms
// such pixels (PixelConfirmation.h).
#ifndef KIVCOLORSRVC_TRUECOLORPIXELS_H
#define KIVCOLORSRVC_TRUECOLORPIXELS_H

#include <X11/Xlib.h>

namespace NColorDlg {

// The width of a contiguous channel mask, or 0 for any other mask.
int ChannelWidth(unsigned long mask);

// A TrueColor visual whose three channel masks are contiguous, disjoint,
// 1 to 16 bits wide and together make up `depth` (an ARGB visual's alpha
// bits are outside the masks and are not).
bool ComposableTrueColor(const Visual* visual, int depth);

// The channel value the server gives `component` (0 to 65535) on a channel
// `width` bits wide, with `bitsPerRgb` bits per RGB value.
unsigned long ChannelValue(unsigned component, int width, int bitsPerRgb);

// The pixel of (red, green, blue) on a composable visual.
unsigned long ComposePixel(const Visual* visual, unsigned short red, unsigned short green,
                           unsigned short blue);

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_TRUECOLORPIXELS_H
