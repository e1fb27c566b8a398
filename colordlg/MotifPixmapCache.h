// Motif's pixmap cache, told of the pixmaps the library hands to its labels:
// a label given a pixmap asks the server for its size and depth (a round
// trip per pixmap) unless the cache knows them already.
#ifndef KIVCOLORSRVC_MOTIFPIXMAPCACHE_H
#define KIVCOLORSRVC_MOTIFPIXMAPCACHE_H

#include <Xm/Xm.h>

// Motif 2.3 exports this but declares it in no public header. It records a
// pixmap with its depth and size in Motif's pixmap cache, as Motif's label
// would after asking the server. Weak, so that a Motif without it leaves
// the library loadable and the label asks instead.
extern "C" Boolean _XmCachePixmap(Pixmap pixmap, Screen* screen, char* imageName, Pixel foreground,
                                  Pixel background, int depth, Dimension width, Dimension height)
    __attribute__((weak));

namespace NColorDlg {

// Records `pixmap` (`side` square, `depth` deep, on `screen`) under the
// empty name with foreground 1 and background 0, as Motif records a pixmap
// it was handed. XmDestroyPixmap takes the entry out again, before the
// pixmap is freed.
inline void NoteInMotifCache(Pixmap pixmap, Screen* screen, int depth, Dimension side) {
    if (_XmCachePixmap != nullptr)
        _XmCachePixmap(pixmap, screen, const_cast<char*>(""), 1, 0, depth, side, side);
}

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_MOTIFPIXMAPCACHE_H
