// The exported plug-in entry points, acting on the one service object.
#include <kivcolorsrvc/KivColorSrvc.h>

#include "service/KivColorSrvcPrivate.h"

int InitKivPlugin(const char* text, void* data, void* host) {
    return NKivExtColorSrvc::g_colorSrvc.OnInitKivPlugin(text, data, host);
}

void ExecuteKivPlugin(int command, void* data) {
    NKivExtColorSrvc::g_colorSrvc.OnExecuteKivPlugin(command, data);
}

void CloseKivPlugin() {
    NKivExtColorSrvc::g_colorSrvc.OnCloseKivPlugin();
}
