// Reads the root window with XGetImage and writes it with libpng.
#include "Screenshot.h"

#include <cstdio>
#include <vector>

#include <png.h>
#include <X11/Xutil.h>

namespace kivhost {

namespace {

// The shift that brings a TrueColor channel mask down to its low bits.
int Shift(unsigned long mask) {
    int shift = 0;
    // The test for zero ends the loop for an empty mask, which has no set bit to find. A mask of
    // 0xFF0000 gives 16.
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

// Every false return sets `error` and releases what was acquired up to then. A failure during
// encoding can leave a partial file behind.
bool WriteScreenshot(Display* dpy, const std::string& path, std::string& error) {
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, root, &attrs);
    XImage* image = XGetImage(dpy, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        error = "cannot read the screen";
        return false;
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        XDestroyImage(image);
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    // With no error handler given, libpng reports a failure by jumping back to this setjmp with a
    // nonzero value, which leads to the else branch. That is why the calls below have no checks of
    // their own.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, static_cast<png_uint_32>(attrs.width),
                     static_cast<png_uint_32>(attrs.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const int rs = Shift(image->red_mask), gs = Shift(image->green_mask),
                  bs = Shift(image->blue_mask);
        // One row buffer of three bytes per pixel serves the whole picture.
        std::vector<png_byte> row(static_cast<size_t>(attrs.width) * 3);
        for (int y = 0; y < attrs.height; ++y) {
            for (int x = 0; x < attrs.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                // With a red mask of 0xFF0000, the pixel 0xFA827D gives 0xFA0000, shifted down to
                // 250.
                row[x * 3 + 0] = static_cast<png_byte>((p & image->red_mask) >> rs);
                row[x * 3 + 1] = static_cast<png_byte>((p & image->green_mask) >> gs);
                row[x * 3 + 2] = static_cast<png_byte>((p & image->blue_mask) >> bs);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even after an error. Its result counts
    // because buffered data may fail to reach the disk only now.
    ok = std::fclose(out) == 0 && ok;
    XDestroyImage(image);
    if (!ok) error = "cannot encode " + path;
    return ok;
}

}  // namespace kivhost
