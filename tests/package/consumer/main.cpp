// A minimal host: loads the installed plug-in, initialises it against a
// host without a menu service and prints the dialog module's version.
#include <dlfcn.h>

#include <cstdio>

#include <kivcolorsrvc/kivcolorsrvc.h>

extern "C" int GetXdefaultsWidgetDimension(const char*, const char*, Widget, int) {
    return 0;
}
extern "C" int SetXdefaultsWidgetDimension(const char*, const char*, Widget) {
    return 0;
}

namespace {
class NoServices : public NKivExtColorSrvc::IKivPluginHost {
  public:
    void Reserved1() override {}
    void* GetService(unsigned int) override { return nullptr; }
    void Reserved3() override {}
    void Reserved4() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    int RegisterService(const char*, void*) override { return 0; }
};
}  // namespace

int main() {
    void* plugin = dlopen(PLUGIN, RTLD_NOW);
    if (plugin == nullptr) {
        std::printf("dlopen: %s\n", dlerror());
        return 1;
    }
    auto init = reinterpret_cast<decltype(&InitKivPlugin)>(dlsym(plugin, "InitKivPlugin"));
    auto version = reinterpret_cast<decltype(&ColorDlg_GetProjectVersion)>(
        dlsym(plugin, "ColorDlg_GetProjectVersion"));
    NoServices host;
    std::printf("init %d\n%s", init("consumer", nullptr, &host), version());
    return dlclose(plugin);
}
