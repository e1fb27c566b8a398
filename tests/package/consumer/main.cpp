// A minimal host, as a host developer would write it from the README: it
// loads the installed plug-in by path, initialises it with a menu service,
// launches the color picker and picks the second swatch through the
// button's own activate callback. Prints the library's version and the
// color picked.
// usage: consumer_host <plug-in path>   (DISPLAY names the X server)
#include <dlfcn.h>

#include <cstdio>

#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/KivPluginHost.h>
#include <kivcolorsrvc/PluginSymbols.h>

// The geometry functions every host supplies to the plug-in.
extern "C" int GetXdefaultsWidgetDimension(const char*, const char*, Widget, int) {
    return 0;
}
extern "C" int SetXdefaultsWidgetDimension(const char*, const char*, Widget) {
    return 0;
}

namespace {

class Menu : public NKivExtColorSrvc::IKivMenuService {
  public:
    explicit Menu(Widget parent) : parent_(parent) {}
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void* GetParentWidget() override { return parent_; }

  private:
    Widget parent_;
};

class Host : public NKivExtColorSrvc::IKivPluginHost {
  public:
    explicit Host(Menu& menu) : menu_(menu) {}
    void Reserved1() override {}
    void* GetService(unsigned int id) override {
        return id == NKivExtColorSrvc::kMenuServiceId ? &menu_ : nullptr;
    }
    void Reserved3() override {}
    void Reserved4() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    int RegisterService(const char*, void* service) override {
        service_ = static_cast<NKivExtColorSrvc::IKivColorSrvc*>(service);
        return 0;
    }
    NKivExtColorSrvc::IKivColorSrvc* service_ = nullptr;

  private:
    Menu& menu_;
};

class Client : public NKivExtColorSrvc::IColorPickerCb {
  public:
    void OnColorPicked(const NColorTypes::sRGBCOLOR& c) override {
        std::printf("picked %d %d %d\n", c.red, c.green, c.blue);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    XtAppContext app;
    int xtArgc = 1;
    Arg size[2];
    XtSetArg(size[0], XmNwidth, 200);
    XtSetArg(size[1], XmNheight, 100);
    Widget top = XtOpenApplication(&app, "Consumer", nullptr, 0, &xtArgc, argv, nullptr,
                                   applicationShellWidgetClass, size, 2);
    XtRealizeWidget(top);

    void* plugin = dlopen(argv[1], RTLD_NOW);
    if (plugin == nullptr) {
        std::printf("dlopen: %s\n", dlerror());
        return 1;
    }
    auto init = reinterpret_cast<decltype(&InitKivPlugin)>(dlsym(plugin, "InitKivPlugin"));
    auto version =
        reinterpret_cast<const char* (*)()>(dlsym(plugin, NKivSymbols::kColorDlgGetProjectVersion));
    auto palette = static_cast<Widget*>(dlsym(plugin, NKivSymbols::kPaletteForm));
    if (init == nullptr || version == nullptr || palette == nullptr) return 1;

    Menu menu(top);
    Host host(menu);
    Client client;
    std::printf("init %d\n%s", init("consumer", nullptr, &host), version());
    if (host.service_ == nullptr || host.service_->LaunchColorPicker(&client) != 0) return 1;

    WidgetList swatches = nullptr;
    Cardinal count = 0;
    XtVaGetValues(*palette, XmNchildren, &swatches, XmNnumChildren, &count, nullptr);
    if (count < 2) return 1;
    XmPushButtonCallbackStruct activate = {};
    activate.reason = XmCR_ACTIVATE;
    XtCallCallbacks(swatches[1], XmNactivateCallback, &activate);
    while (XtAppPending(app) != 0) XtAppProcessEvent(app, XtIMAll);

    dlclose(plugin);
    return 0;
}
