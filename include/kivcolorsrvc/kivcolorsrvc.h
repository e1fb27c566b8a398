// The host API of libkivcolorsrvc. The exported internals (the classes
// behind the interfaces, the module's state) are in kivcolorsrvc/internal/.
#ifndef KIVCOLORSRVC_KIVCOLORSRVC_ALL_H
#define KIVCOLORSRVC_KIVCOLORSRVC_ALL_H

#include <kivcolorsrvc/CplusplusOnly.h>

#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/ColorDlg.h>
#include <kivcolorsrvc/ColorDlgLinks.h>
#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/KivPluginHost.h>
#include <kivcolorsrvc/XdefaultsDimension.h>
#include <kivcolorsrvc/PluginSymbols.h>
#include <kivcolorsrvc/ProjectVersion.h>

#endif  // KIVCOLORSRVC_KIVCOLORSRVC_ALL_H
