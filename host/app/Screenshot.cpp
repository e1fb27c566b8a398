// Reads the root window with XGetImage and writes it with libpng.
#include "host/app/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>
#include <X11/Xutil.h>

namespace kivhost {

namespace {

// The shift that brings a TrueColor channel mask down to its low bits.
int Shift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Runs under libpng's setjmp: an encoding or write error longjmps out of
// here, so nothing in this function owns anything to release.
void EncodeRows(png_structp png, png_infop info, XImage* image, png_byte* row) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width),
                 static_cast<png_uint_32>(image->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int rs = Shift(image->red_mask), gs = Shift(image->green_mask),
              bs = Shift(image->blue_mask);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            row[x * 3 + 0] = static_cast<png_byte>((p & image->red_mask) >> rs);
            row[x * 3 + 1] = static_cast<png_byte>((p & image->green_mask) >> gs);
            row[x * 3 + 2] = static_cast<png_byte>((p & image->blue_mask) >> bs);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
}

bool Encode(FILE* out, XImage* image, png_byte* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    if (ok) {
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, out);
            EncodeRows(png, info, image, row);
        } else {
            ok = false;
        }
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace

bool WriteScreenshot(Display* dpy, const std::string& path, std::string& error) {
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, root, &attrs);
    XImage* image = XGetImage(dpy, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        error = "cannot read the screen";
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(image->width) * 3);
    FILE* out = std::fopen(path.c_str(), "wb");
    const int openError = errno;
    bool ok = out != nullptr && Encode(out, image, row.data());
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
    XDestroyImage(image);
    if (!ok) {
        error = "cannot write " + path +
                (out != nullptr ? "" : std::string(": ") + std::strerror(openError));
        if (out != nullptr) std::remove(path.c_str());
    }
    return ok;
}

}  // namespace kivhost
