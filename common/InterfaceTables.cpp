// The virtual tables of the interfaces the library implements, in every
// build. An interface has no key function, so its table is emitted only in
// files whose code still stores it, a base-class constructor's store, and
// optimised builds fold that store away under the derived class's. The
// export set would then change with the optimisation level. Each
// implementation below has a constructor built without optimisation, which
// calls the base constructor instead of folding it in; the base constructor
// then stores, and so keeps, the interface's table.
#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/KivColorSrvc.h>

// GCC and clang spell "no optimisation for this function" differently.
#if defined(__clang__)
#define KIV_UNOPTIMIZED __attribute__((optnone))
#else
#define KIV_UNOPTIMIZED __attribute__((optimize("O0")))
#endif

namespace {

struct ColorBtnCbTable final : NColorTypes::IXmColorBtnCb {
    KIV_UNOPTIMIZED ColorBtnCbTable() {}
    void OnClickColorBtn(const NColorTypes::sRGBCOLOR&, unsigned long) override {}
};

struct ColorDlgCbTable final : NSimpleColorDlg::IColorDlgCb {
    KIV_UNOPTIMIZED ColorDlgCbTable() {}
    void OnSelectColor(const NSimpleColorDlg::uCOLOR&) override {}
};

struct ColorDlgTable final : NSimpleColorDlg::IColorDlg {
    KIV_UNOPTIMIZED ColorDlgTable() {}
    void Parent(void*) override {}
    int GetColorPixmap(NSimpleColorDlg::uCOLOR&) override { return 0; }
    void GetNextColor(NSimpleColorDlg::uCOLOR&) override {}
    int Show(NSimpleColorDlg::IColorDlgCb*) override { return 0; }
    void Hide() override {}
};

struct ColorSrvcTable final : NKivExtColorSrvc::IKivColorSrvc {
    KIV_UNOPTIMIZED ColorSrvcTable() {}
    int GetErrCode() override { return 0; }
    const char* GetErrMsg() override { return ""; }
    int LaunchColorPicker(NKivExtColorSrvc::IColorPickerCb*) override { return 0; }
};

__attribute__((used)) KIV_UNOPTIMIZED void EmitInterfaceTables() {
    ColorBtnCbTable colorBtnCb;
    ColorDlgCbTable colorDlgCb;
    ColorDlgTable colorDlg;
    ColorSrvcTable colorSrvc;
    static_cast<void>(colorBtnCb);
    static_cast<void>(colorDlgCb);
    static_cast<void>(colorDlg);
    static_cast<void>(colorSrvc);
}

}  // namespace
