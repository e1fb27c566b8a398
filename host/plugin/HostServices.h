// The host objects that the plug-in talks to: the plug-in host with its
// service registry, and the menu service that names the parent widget.
#ifndef KIV_HOST_HOSTSERVICES_H
#define KIV_HOST_HOSTSERVICES_H

#include <map>
#include <string>

#include <X11/Intrinsic.h>

#include <kivcolorsrvc/KivPluginHost.h>

namespace kivhost {

class MenuService : public NKivExtColorSrvc::IKivMenuService {
  public:
    explicit MenuService(Widget parent) : parent_(parent) {}
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void* GetParentWidget() override { return parent_; }

  private:
    Widget parent_;
};

class PluginHost : public NKivExtColorSrvc::IKivPluginHost {
  public:
    explicit PluginHost(MenuService& menu) : menu_(menu) {}
    void Reserved1() override {}
    void* GetService(unsigned int id) override {
        // The plug-in reads the void* as an IKivMenuService*.
        return id == NKivExtColorSrvc::kMenuServiceId
                   ? static_cast<NKivExtColorSrvc::IKivMenuService*>(&menu_)
                   : nullptr;
    }
    void Reserved3() override {}
    void Reserved4() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    int RegisterService(const char* name, void* service) override {
        if (name == nullptr) return -1;
        registry_[name] = service;
        return 0;
    }

    // The interface registered under `name`, or null.
    void* Lookup(const std::string& name) const {
        auto entry = registry_.find(name);
        return entry == registry_.end() ? nullptr : entry->second;
    }

  private:
    MenuService& menu_;
    std::map<std::string, void*> registry_;
};

}  // namespace kivhost

#endif  // KIV_HOST_HOSTSERVICES_H
