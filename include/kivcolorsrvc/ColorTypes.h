// Color records and the callback interfaces through which the layers of the
// color picker call each other. Layouts and slot orders are shared with host
// code and are part of the library's ABI.
#ifndef KIVCOLORSRVC_COLORTYPES_H
#define KIVCOLORSRVC_COLORTYPES_H

#include <kivcolorsrvc/CplusplusOnly.h>

#include <cstddef>

#include <kivcolorsrvc/Export.h>

namespace NColorTypes {

// An 8-bit-per-channel color held in 16-bit signed fields. No constructor:
// a fresh record holds whatever its storage held.
struct sRGBCOLOR {
    short red;    // offset 0
    short green;  // offset 2
    short blue;   // offset 4

    // Sets the three components, in this order.
    void operator()(short r, short g, short b) {
        red = r;
        green = g;
        blue = b;
    }
};

static_assert(sizeof(short) == 2, "components are 16-bit");
static_assert(offsetof(sRGBCOLOR, red) == 0, "sRGBCOLOR layout");
static_assert(offsetof(sRGBCOLOR, green) == 2, "sRGBCOLOR layout");
static_assert(offsetof(sRGBCOLOR, blue) == 4, "sRGBCOLOR layout");
static_assert(sizeof(sRGBCOLOR) == 6, "sRGBCOLOR layout");

// Receiver of swatch clicks.
class KIVCOLORSRVC_API IXmColorBtnCb {
  public:
    // Slot 1: the clicked swatch's color and its pixmap (borrowed).
    virtual void OnClickColorBtn(const sRGBCOLOR& color, unsigned long pixmap) = 0;

  protected:
    IXmColorBtnCb() = default;
    IXmColorBtnCb(const IXmColorBtnCb&) = default;
    IXmColorBtnCb& operator=(const IXmColorBtnCb&) = default;
    ~IXmColorBtnCb() = default;  // never destroyed through the interface
};

}  // namespace NColorTypes

namespace NSimpleColorDlg {

// A color together with the pixmap of the palette swatch that shows it.
struct uCOLOR {
    short red;             // offset 0
    short green;           // offset 2
    short blue;            // offset 4
    unsigned long pixmap;  // X pixmap id, borrowed from the swatch's button
};

static_assert(offsetof(uCOLOR, red) == 0, "uCOLOR layout");
static_assert(offsetof(uCOLOR, green) == 2, "uCOLOR layout");
static_assert(offsetof(uCOLOR, blue) == 4, "uCOLOR layout");
static_assert(offsetof(uCOLOR, pixmap) == (6 + alignof(unsigned long) - 1) /
                                              alignof(unsigned long) * alignof(unsigned long),
              "uCOLOR::pixmap follows the components at its natural alignment");

// Receiver of the color chosen in the dialog.
class KIVCOLORSRVC_API IColorDlgCb {
  public:
    // Slot 1: all four fields are filled in.
    virtual void OnSelectColor(const uCOLOR& color) = 0;

  protected:
    IColorDlgCb() = default;
    IColorDlgCb(const IColorDlgCb&) = default;
    IColorDlgCb& operator=(const IColorDlgCb&) = default;
    ~IColorDlgCb() = default;
};

// The palette dialog as an object.
class KIVCOLORSRVC_API IColorDlg {
  public:
    // The one dialog object, created at the first call; never null.
    static IColorDlg* Instance();

    // Slot 1: the widget under which the dialog is built the first time.
    virtual void Parent(void* parentWidget) = 0;
    // Slot 2: snaps red, green, blue to the nearest palette color and fills
    // in its swatch pixmap; 0, or a negative code with `color` unchanged.
    virtual int GetColorPixmap(uCOLOR& color) = 0;
    // Slot 3: the next color of the 28-color cycle with its swatch pixmap;
    // `color` is left unchanged while the dialog has no buttons.
    virtual void GetNextColor(uCOLOR& color) = 0;
    // Slot 4: shows (or raises) the dialog; later clicks reach `callback`.
    virtual int Show(IColorDlgCb* callback) = 0;
    // Slot 5: hides the dialog.
    virtual void Hide() = 0;

  protected:
    IColorDlg() = default;
    IColorDlg(const IColorDlg&) = default;
    IColorDlg& operator=(const IColorDlg&) = default;
    ~IColorDlg() = default;
};

}  // namespace NSimpleColorDlg

namespace NKivExtColorSrvc {

// Implemented by a client of the color picker service.
class KIVCOLORSRVC_API IColorPickerCb {
  public:
    // Slot 1: red, green and blue of the picked swatch.
    virtual void OnColorPicked(const NColorTypes::sRGBCOLOR& color) = 0;

  protected:
    IColorPickerCb() = default;
    IColorPickerCb(const IColorPickerCb&) = default;
    IColorPickerCb& operator=(const IColorPickerCb&) = default;
    ~IColorPickerCb() = default;
};

}  // namespace NKivExtColorSrvc

#endif  // KIVCOLORSRVC_COLORTYPES_H
