// Recording receivers for the library's callback interfaces.
#ifndef KIV_TESTS_RECORDERS_H
#define KIV_TESTS_RECORDERS_H

#include <vector>

#include <kivcolorsrvc/ColorTypes.h>

namespace kivtest {

// Implements the library's callback interfaces by appending each call to a public vector, so a
// test can check how often, in what order and with what values a callback fired. Repeated values
// are kept, and nothing is cleared between calls.
struct Click {
    NColorTypes::sRGBCOLOR color;
    unsigned long pixmap;
};

class BtnClickRecorder : public NColorTypes::IXmColorBtnCb {
  public:
    void OnClickColorBtn(const NColorTypes::sRGBCOLOR& color, unsigned long pixmap) override {
        // The pixmap is stored as a bare number; the recorder does not own or free it.
        clicks.push_back({color, pixmap});
    }
    std::vector<Click> clicks;
};

class SelectRecorder : public NSimpleColorDlg::IColorDlgCb {
  public:
    void OnSelectColor(const NSimpleColorDlg::uCOLOR& color) override { picks.push_back(color); }
    std::vector<NSimpleColorDlg::uCOLOR> picks;
};

class PickRecorder : public NKivExtColorSrvc::IColorPickerCb {
  public:
    void OnColorPicked(const NColorTypes::sRGBCOLOR& color) override { picks.push_back(color); }
    std::vector<NColorTypes::sRGBCOLOR> picks;
};

}  // namespace kivtest

#endif  // KIV_TESTS_RECORDERS_H
