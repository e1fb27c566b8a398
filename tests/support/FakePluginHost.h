// A recording host for InitKivPlugin: slot-exact implementations of the
// host object and its menu service. Every slot the plug-in must not use
// fails the test when called.
#ifndef KIV_TESTS_FAKEPLUGINHOST_H
#define KIV_TESTS_FAKEPLUGINHOST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/KivPluginHost.h>

namespace kivtest {

// Stands in for the host: it hands its menu service to the plug-in by id, takes the service the
// plug-in registers, and writes both exchanges into one shared log. A test sets the menu's parent
// first, initialises the plug-in with the host, then calls the registered interface through
// Service.
class FakeMenuService : public NKivExtColorSrvc::IKivMenuService {
  public:
    explicit FakeMenuService(std::vector<std::string>& log) : log_(log) {}
    void Reserved1() override { ADD_FAILURE() << "menu service slot 1 called"; }
    void Reserved2() override { ADD_FAILURE() << "menu service slot 2 called"; }
    void Reserved3() override { ADD_FAILURE() << "menu service slot 3 called"; }
    // Returns whatever the test has set, null included, so a launch without a parent can be
    // played.
    void* GetParentWidget() override {
        log_.push_back("GetParentWidget");
        return parent;
    }
    void* parent = nullptr;

  private:
    // Belongs to the host, so calls on both objects stand in one list in the order they came.
    std::vector<std::string>& log_;
};

class FakePluginHost : public NKivExtColorSrvc::IKivPluginHost {
  public:
    void Reserved1() override { ADD_FAILURE() << "host slot 1 called"; }
    // Records the request even when it is refused. The menu leaves as a void pointer, so its
    // interface must remain the first base, or the receiver's cast would go wrong.
    void* GetService(unsigned int id) override {
        log.push_back("GetService");
        serviceIds.push_back(id);
        return hasMenu && id == NKivExtColorSrvc::kMenuServiceId ? &menu : nullptr;
    }
    void Reserved3() override { ADD_FAILURE() << "host slot 3 called"; }
    void Reserved4() override { ADD_FAILURE() << "host slot 4 called"; }
    void Reserved5() override { ADD_FAILURE() << "host slot 5 called"; }
    void Reserved6() override { ADD_FAILURE() << "host slot 6 called"; }
    void Reserved7() override { ADD_FAILURE() << "host slot 7 called"; }
    void Reserved8() override { ADD_FAILURE() << "host slot 8 called"; }
    int RegisterService(const char* name, void* service) override {
        log.push_back("RegisterService");
        // A std::string cannot be built from null, so a missing name is recorded as text.
        names.push_back(name != nullptr ? name : "(null)");
        services.push_back(service);
        return 0;
    }

    // The service as a host client sees it: the last registered interface.
    NKivExtColorSrvc::IKivColorSrvc* Service() const {
        // The cast is right only when the plug-in registered a pointer to this very interface;
        // void* carries no type to check.
        return services.empty() ? nullptr
                                : static_cast<NKivExtColorSrvc::IKivColorSrvc*>(services.back());
    }

    std::vector<std::string> log;
    std::vector<unsigned int> serviceIds;
    std::vector<std::string> names;
    std::vector<void*> services;
    // False plays a host without a menu service: GetService then returns null for every id.
    bool hasMenu = true;
    // Holds a reference to log, so a copied host would have a menu still writing to the first
    // one's log.
    FakeMenuService menu{log};
};

}  // namespace kivtest

#endif  // KIV_TESTS_FAKEPLUGINHOST_H
