// Version texts built from a module's RCS identification text
// ("$Id: file rev date time author state $"). Results are owned by the
// library and replaced by the next passing call of the same builder.
#ifndef KIVCOLORSRVC_PROJECTVERSION_H
#define KIVCOLORSRVC_PROJECTVERSION_H

#include <kivcolorsrvc/Export.h>

// "<name> v<revision> (<date>)\n"
KIVCOLORSRVC_C_API const char* _GetProjectVersion(const char* name, const char* rcsId);
// "<name> v<major>.<minor> rcs <revision> (<date>)", followed by
// " Built <Mmm dd yyyy> <hh:mm:ss>" when `withBuild` is non-zero.
KIVCOLORSRVC_C_API const char* _GetProjectVersionEx(const char* name, const char* rcsId, int major,
                                                    int minor, int withBuild);
// "ColorDlg v1.17 (2009/03/19)\n"
KIVCOLORSRVC_C_API const char* ColorDlg_GetProjectVersion(void);

#endif  // KIVCOLORSRVC_PROJECTVERSION_H
