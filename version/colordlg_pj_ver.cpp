// Version identification of the palette dialog module.
#include <kivcolorsrvc/ProjectVersion.h>

namespace {
const char g_colorDlgRcsId[] = "$Id: colordlg_pj_ver.cpp 1.17 2009/03/19 18:06:41 hkober Exp $";
}  // namespace

const char* ColorDlg_GetProjectVersion() {
    return _GetProjectVersion("ColorDlg", g_colorDlgRcsId);
}
