// Interface slot orders and base-class order, as a host compiled against
// the headers sees them (Itanium C++ ABI: a pointer to a virtual member
// holds 1 + the byte offset of its slot in the virtual table).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include <kivcolorsrvc/internal/CColorDlg.h>
#include <kivcolorsrvc/internal/ColorDlgXmState.h>
#include <kivcolorsrvc/internal/XmColorBtn.h>
#include <kivcolorsrvc/kivcolorsrvc.h>
#include <kivcolorsrvc/kivcolorsrvc_c.h>

#include "service/KivColorSrvcPrivate.h"

namespace {

// Pins the binary layout that a separately compiled host relies on. Slot turns a pointer to a
// virtual member into its position in the virtual table, and BaseOffset measures where a base lies
// inside an object; the tests compare both with fixed numbers. The static_asserts then hold the C
// records, function tables and constants against their C++ counterparts at compile time. Moving a
// virtual function, a base or a field therefore fails here, before a host calls through the wrong
// slot.
template <typename PMF>
std::ptrdiff_t Slot(PMF pmf) {
    static_assert(sizeof(PMF) == 2 * sizeof(std::ptrdiff_t), "Itanium member pointer");
    std::ptrdiff_t words[2];
    // Copying the bytes reads the pointer's representation without a cast the language forbids.
    // Only the first word is used; the second holds the adjustment of this.
    std::memcpy(words, &pmf, sizeof words);
    // This has to be EXPECT: ASSERT returns without a value and would not compile here. After a
    // failure the number still goes back to the caller's comparison.
    EXPECT_EQ(words[0] & 1, 1) << "not a virtual function";
    // With 8-byte pointers the third slot lies at byte 16 and is stored as 17, so (17 - 1) / 8 + 1
    // gives 3.
    return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)) + 1;  // 1-based
}

// Derived is never constructed: converting to a non-virtual base only adds a constant, so aligned
// raw storage is enough. A virtual base would need a live object, because its offset is read
// through the virtual table. The address must not be null, since a null pointer converts to null
// without the offset.
template <typename Derived, typename Base>
std::ptrdiff_t BaseOffset() {
    alignas(Derived) static char storage[sizeof(Derived)];
    auto* d = reinterpret_cast<Derived*>(storage);
    return reinterpret_cast<char*>(static_cast<Base*>(d)) - storage;
}

TEST(Abi, RecordLayouts) {
    EXPECT_EQ(sizeof(NColorTypes::sRGBCOLOR), 6u);
    // Everything before pixmap has to fit below the first unsigned long boundary, which is byte 8
    // where that type is 8-byte aligned.
    EXPECT_EQ(offsetof(NSimpleColorDlg::uCOLOR, pixmap), alignof(unsigned long));
    EXPECT_EQ(sizeof(NXmColorBtn::sNEIGHBORS), 4 * sizeof(Widget));
    NColorTypes::sRGBCOLOR c;
    c(1, 2, 3);
    EXPECT_EQ(c.red, 1);
    EXPECT_EQ(c.green, 2);
    EXPECT_EQ(c.blue, 3);
    c(-5, 300, 32767);  // held unchanged, whatever the range
    EXPECT_EQ(c.red, -5);
    EXPECT_EQ(c.green, 300);
    EXPECT_EQ(c.blue, 32767);
}

// Each interface starts with its first operation at slot 1, so none can gain a virtual destructor
// in front: its two entries would move every later slot by two.
TEST(Abi, CallbackInterfaceSlots) {
    EXPECT_EQ(Slot(&NColorTypes::IXmColorBtnCb::OnClickColorBtn), 1);
    EXPECT_EQ(Slot(&NSimpleColorDlg::IColorDlgCb::OnSelectColor), 1);
    EXPECT_EQ(Slot(&NKivExtColorSrvc::IColorPickerCb::OnColorPicked), 1);
    EXPECT_EQ(Slot(&NSimpleColorDlg::IColorDlg::Parent), 1);
    EXPECT_EQ(Slot(&NSimpleColorDlg::IColorDlg::GetColorPixmap), 2);
    EXPECT_EQ(Slot(&NSimpleColorDlg::IColorDlg::GetNextColor), 3);
    EXPECT_EQ(Slot(&NSimpleColorDlg::IColorDlg::Show), 4);
    EXPECT_EQ(Slot(&NSimpleColorDlg::IColorDlg::Hide), 5);
    EXPECT_EQ(Slot(&NKivExtColorSrvc::IKivColorSrvc::GetErrCode), 1);
    EXPECT_EQ(Slot(&NKivExtColorSrvc::IKivColorSrvc::GetErrMsg), 2);
    EXPECT_EQ(Slot(&NKivExtColorSrvc::IKivColorSrvc::LaunchColorPicker), 3);
}

// The service calls a host object through these positions alone, so unused slots in between still
// count. With 8-byte pointers, slot 9 is read at byte 64 of the host's table.
TEST(Abi, HostInterfaceSlots) {
    EXPECT_EQ(Slot(&NKivExtColorSrvc::IKivPluginHost::GetService), 2);
    EXPECT_EQ(Slot(&NKivExtColorSrvc::IKivPluginHost::RegisterService), 9);
    EXPECT_EQ(Slot(&NKivExtColorSrvc::IKivMenuService::GetParentWidget), 4);
    EXPECT_EQ(NKivExtColorSrvc::kMenuServiceId, 90528182u);
}

TEST(Abi, DialogObjectSlotsAndBases) {
    EXPECT_EQ(Slot(&CColorDlg::Parent), 1);
    EXPECT_EQ(Slot(&CColorDlg::GetColorPixmap), 2);
    EXPECT_EQ(Slot(&CColorDlg::GetNextColor), 3);
    EXPECT_EQ(Slot(&CColorDlg::Show), 4);
    EXPECT_EQ(Slot(&CColorDlg::Hide), 5);
    // OnClickColorBtn comes from the second base, where it is slot 1. Its override also gets an
    // entry of its own in the object's primary table, after the five inherited from IColorDlg.
    EXPECT_EQ(Slot(&CColorDlg::OnClickColorBtn), 6);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_EQ((BaseOffset<CColorDlg, NSimpleColorDlg::IColorDlg>()), 0);
    EXPECT_EQ((BaseOffset<CColorDlg, NColorTypes::IXmColorBtnCb>()),
              static_cast<std::ptrdiff_t>(sizeof(void*)));
    EXPECT_EQ(Slot(&NColorDlg::CColorDlgXmState::OnClickColorBtn), 1);
}

TEST(Abi, ServiceSlotsAndBases) {
    using NKivExtColorSrvc::CKivColorSrvc;
    // OnError, then the destructor's two entries (complete and deleting).
    EXPECT_EQ(Slot(&NError::IError::OnError), 1);
    // The same three functions are slots 1 to 3 in the IKivColorSrvc table. A caller holding the
    // object's own address would reach OnError at slot 1, which is why the service converts itself
    // to IKivColorSrvc before registering as a void pointer.
    EXPECT_EQ(Slot(&CKivColorSrvc::GetErrCode), 4);
    EXPECT_EQ(Slot(&CKivColorSrvc::GetErrMsg), 5);
    EXPECT_EQ(Slot(&CKivColorSrvc::LaunchColorPicker), 6);
    EXPECT_EQ(Slot(&CKivColorSrvc::OnSelectColor), 7);
    EXPECT_EQ((BaseOffset<CKivColorSrvc, NError::IError>()), 0);
    // The expected offset is taken from sizeof because the error record contains a std::map, whose
    // size is the library's choice.
    EXPECT_EQ((BaseOffset<CKivColorSrvc, NKivExtColorSrvc::IKivColorSrvc>()),
              static_cast<std::ptrdiff_t>(sizeof(NError::IError)));
    EXPECT_EQ((BaseOffset<CKivColorSrvc, NSimpleColorDlg::IColorDlgCb>()),
              static_cast<std::ptrdiff_t>(sizeof(NError::IError) + sizeof(void*)));
}

// The C face describes the same records and the same tables: one function
// pointer per slot, in slot order (the slot numbers are checked above).
static_assert(sizeof(KivRgbColor) == sizeof(NColorTypes::sRGBCOLOR), "C color record");
// Equal sizes would not reveal two channels that had changed places, so the offsets are compared
// as well.
static_assert(offsetof(KivRgbColor, green) == offsetof(NColorTypes::sRGBCOLOR, green), "C color");
static_assert(offsetof(KivRgbColor, blue) == offsetof(NColorTypes::sRGBCOLOR, blue), "C color");
static_assert(sizeof(KivPluginHostFunctions) == 9 * sizeof(void (*)()), "IKivPluginHost: 9 slots");
static_assert(sizeof(KivMenuServiceFunctions) == 4 * sizeof(void (*)()), "IKivMenuService: 4");
static_assert(sizeof(KivColorSrvcFunctions) == 3 * sizeof(void (*)()), "IKivColorSrvc: 3 slots");
static_assert(sizeof(KivColorPickerCbFunctions) == 1 * sizeof(void (*)()), "IColorPickerCb: 1");
// Slot n lies n - 1 function pointers from the start, so slot 2 is at one pointer and slot 9 at
// eight.
static_assert(offsetof(KivPluginHostFunctions, getService) == 1 * sizeof(void (*)()), "slot 2");
static_assert(offsetof(KivPluginHostFunctions, registerService) == 8 * sizeof(void (*)()),
              "slot 9");
static_assert(offsetof(KivMenuServiceFunctions, getParentWidget) == 3 * sizeof(void (*)()),
              "slot 4");
static_assert(offsetof(KivColorSrvcFunctions, launchColorPicker) == 2 * sizeof(void (*)()),
              "slot 3");
static_assert(KIV_MENU_SERVICE_ID == NKivExtColorSrvc::kMenuServiceId, "the menu service's id");
static_assert(KIV_ERR_NO_DIALOG == NKivExtColorSrvc::kErrNoDialog, "codes");
static_assert(KIV_COLORDLG_ERR_INVALID_PARENT == kColorDlgErrInvalidParent, "codes");

// The comparison is by content, since equal literals in different places may have different
// addresses.
TEST(Abi, TheCFacesNamesAreThePlugInsNames) {
    EXPECT_STREQ(KIV_COLOR_PICKER_SERVICE_NAME, NKivExtColorSrvc::kColorPickerServiceName);
    EXPECT_STREQ(KIV_SYMBOL_COLORDLG_GET_LAST_ERROR_MSG, NKivSymbols::kGetLastErrorMsg);
    EXPECT_STREQ(KIV_SYMBOL_COLORDLG_GET_LAST_ERROR, NKivSymbols::kGetLastError);
    EXPECT_STREQ(KIV_SYMBOL_INIT_KIV_PLUGIN, NKivSymbols::kInitKivPlugin);
    EXPECT_STREQ(KIV_SYMBOL_COLORDLG_HIDE_DIALOG, NKivSymbols::kHideDialog);
    EXPECT_STREQ(KIV_SYMBOL_COLORDLG_GET_COLOR_PIXMAP, NKivSymbols::kGetColorPixmap);
    EXPECT_STREQ(KIV_SYMBOL_COLORDLG_GET_NEXT_COLOR, NKivSymbols::kGetNextColor);
}

}  // namespace
