// Interfaces that the HOST implements and passes to InitKivPlugin. Only the
// named slots are used by the plug-in; the others are placeholders whose
// position is fixed and whose meaning belongs to the host.
//
// Every interface pointer crosses as a void*, and the plug-in converts it
// back to exactly the interface named, then calls by slot. Convert from that
// interface, never from the implementing class: with one class implementing
// both interfaces, `return this;` from GetService hands over the
// IKivPluginHost table, and the plug-in's call of slot 4 lands in the wrong
// function. Write instead
//   InitKivPlugin(text, data, static_cast<IKivPluginHost*>(&host));
//   void* GetService(unsigned id) override {
//       return id == kMenuServiceId ? static_cast<IKivMenuService*>(&menu) : nullptr;
//   }
//   int RegisterService(const char* name, void* service) override {
//       picker = static_cast<IKivColorSrvc*>(service);  // for the picker's name
//       ...
//   }
#ifndef KIVCOLORSRVC_KIVPLUGINHOST_H
#define KIVCOLORSRVC_KIVPLUGINHOST_H

#include <kivcolorsrvc/CplusplusOnly.h>

namespace NKivExtColorSrvc {

// Id by which the plug-in asks the host for its menu service (90528182).
constexpr unsigned int kMenuServiceId = 0x056559B6u;

// The host object, the third argument of InitKivPlugin.
class IKivPluginHost {
  public:
    virtual void Reserved1() = 0;  // slot 1: unused by the plug-in
    // Slot 2: the host service with this id, or null when the host has
    // none. For kMenuServiceId: an IKivMenuService* converted to void*.
    virtual void* GetService(unsigned int serviceId) = 0;
    virtual void Reserved3() = 0;  // slots 3 to 8: unused by the plug-in
    virtual void Reserved4() = 0;
    virtual void Reserved5() = 0;
    virtual void Reserved6() = 0;
    virtual void Reserved7() = 0;
    virtual void Reserved8() = 0;
    // Slot 9: makes `service` known to the host's clients under `name`: for
    // kColorPickerServiceName it is an IKivColorSrvc* converted to void*.
    // Called at each successful InitKivPlugin, with the same pointer. The
    // plug-in does not read the result.
    virtual int RegisterService(const char* name, void* service) = 0;

  protected:
    ~IKivPluginHost() = default;
};

// The host's menu service, returned by GetService(kMenuServiceId).
class IKivMenuService {
  public:
    virtual void Reserved1() = 0;  // slots 1 to 3: unused by the plug-in
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    // Slot 4: the widget (a Widget, as an untyped pointer) under which the
    // color dialog is built, normally the application shell.
    virtual void* GetParentWidget() = 0;

  protected:
    ~IKivMenuService() = default;
};

}  // namespace NKivExtColorSrvc

#endif  // KIVCOLORSRVC_KIVPLUGINHOST_H
