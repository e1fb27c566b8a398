// Reads the root window with XGetImage and writes it with libpng.
#include "host/app/Screenshot.h"

#include <string>
#include <vector>

#include <png.h>
#include <X11/Xutil.h>

#include "common/ChannelMask.h"
#include "host/files/UserFile.h"

namespace kivhost {

namespace {

// Runs under libpng's setjmp: an encoding or write error longjmps out of
// here, so nothing in this function owns anything to release.
void EncodeRows(png_structp png, png_infop info, XImage* image, png_byte* row) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width),
                 static_cast<png_uint_32>(image->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int rs = NKivChannel::MaskShift(image->red_mask),
              gs = NKivChannel::MaskShift(image->green_mask),
              bs = NKivChannel::MaskShift(image->blue_mask);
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

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

void NoFlush(png_structp) {}

// The PNG in memory: the file is then written the way the defaults file
// is, so that a failure leaves nothing half-written behind.
bool Encode(std::string& out, XImage* image, png_byte* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    if (ok) {
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_set_write_fn(png, &out, AppendToString, NoFlush);
            EncodeRows(png, info, image, row);
        } else {
            ok = false;
        }
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace

bool WriteScreenshot(Display* dpy, const std::string& path, std::string& error,
                     std::vector<std::string>& notes) {
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, root, &attrs);
    XImage* image = XGetImage(dpy, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        error = "cannot read the screen";
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(image->width) * 3);
    std::string png;
    const bool encoded = Encode(png, image, row.data());
    XDestroyImage(image);
    std::string why = "cannot encode the PNG";
    // Only a regular file (or nothing) is replaced, a link is followed only
    // where this user or root controls it and its directory, and nothing is
    // ever removed but the program's own temporary.
    if (encoded && UserFile(path).Replace(png, why, notes)) return true;
    error = "cannot write " + path + ": " + why;
    return false;
}

}  // namespace kivhost
