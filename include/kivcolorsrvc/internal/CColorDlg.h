// The palette dialog as an object: the one implementation of
// NSimpleColorDlg::IColorDlg, handed out by IColorDlg::Instance().
#ifndef KIVCOLORSRVC_INTERNAL_CCOLORDLG_H
#define KIVCOLORSRVC_INTERNAL_CCOLORDLG_H

#include <kivcolorsrvc/CplusplusOnly.h>

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/Export.h>

// Bases in this order: IColorDlg (slots 1-5), then IXmColorBtnCb, whose
// OnClickColorBtn is slot 6 of the primary table.
class KIVCOLORSRVC_API CColorDlg : public NSimpleColorDlg::IColorDlg,
                                   public NColorTypes::IXmColorBtnCb {
  public:
    CColorDlg();
    // Has the dialog module save the dialog geometry, and stops following
    // the parent.
    ~CColorDlg();

    CColorDlg(const CColorDlg&) = delete;
    CColorDlg& operator=(const CColorDlg&) = delete;

    void Parent(void* parentWidget) override;
    int GetColorPixmap(NSimpleColorDlg::uCOLOR& color) override;
    void GetNextColor(NSimpleColorDlg::uCOLOR& color) override;
    int Show(NSimpleColorDlg::IColorDlgCb* callback) override;
    void Hide() override;
    void OnClickColorBtn(const NColorTypes::sRGBCOLOR& color, unsigned long pixmap) override;

  private:
    friend struct CColorDlgLayout;        // checks the field layout
    friend struct CColorDlgParentFollow;  // forgets a parent that the host ends

    bool shown;                           // asked the module to build or show
    Widget parentWidget;                  // parent of the next build; null once it ended
    NSimpleColorDlg::IColorDlgCb* dlgCb;  // receiver of picked colors
};

#endif  // KIVCOLORSRVC_INTERNAL_CCOLORDLG_H
