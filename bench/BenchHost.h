// The smallest host the benchmarks need: a menu service that names the
// parent widget and a plug-in host that keeps the service registered with it.
// The geometry functions the plug-in calls are in BenchHost.cpp (no-ops).
#ifndef KIV_BENCH_BENCHHOST_H
#define KIV_BENCH_BENCHHOST_H

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/KivPluginHost.h>

namespace kivbench {

class MenuService : public NKivExtColorSrvc::IKivMenuService {
  public:
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void* GetParentWidget() override { return parent; }
    Widget parent = nullptr;
};

class PluginHost : public NKivExtColorSrvc::IKivPluginHost {
  public:
    void Reserved1() override {}
    void* GetService(unsigned int id) override {
        return id == NKivExtColorSrvc::kMenuServiceId ? &menu : nullptr;
    }
    void Reserved3() override {}
    void Reserved4() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    int RegisterService(const char*, void* registered) override {
        service = static_cast<NKivExtColorSrvc::IKivColorSrvc*>(registered);
        return 0;
    }
    MenuService menu;
    NKivExtColorSrvc::IKivColorSrvc* service = nullptr;
};

}  // namespace kivbench

#endif  // KIV_BENCH_BENCHHOST_H
