// The host that plays generated sequences of moves (HostSequence.h).
#include <gtest/gtest.h>  // first: Xlib's macros would spoil it

#include "tests/service/HostSequence.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <new>
#include <random>
#include <sstream>

#include <X11/IntrinsicP.h>  // being_destroyed
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <Xm/AtomMgr.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <kivcolorsrvc/ColorTypes.h>
#include <kivcolorsrvc/KivColorSrvc.h>
#include <kivcolorsrvc/PluginSymbols.h>
#include <kivcolorsrvc/internal/ColorDlgXmState.h>
#include <kivcolorsrvc/internal/XmColorBtn.h>

#include "tests/support/ClientResources.h"
#include "tests/support/DialogWidgets.h"
#include "tests/support/FakePluginHost.h"
#include "tests/service/HostOrder.h"
#include "tests/support/Palette.h"
#include "xsession/XtInput.h"

namespace kivtest {

namespace {

struct MoveName {
    Move move;
    const char* name;
};

const MoveName kMoveNames[] = {
    {Move::kLoad, "load"},
    {Move::kInit, "init"},
    {Move::kLaunchService, "launch-service"},
    {Move::kLaunchObject, "launch-object"},
    {Move::kLaunchPlain, "launch-plain"},
    {Move::kHide, "hide"},
    {Move::kClick, "click"},
    {Move::kWmClose, "wm-close"},
    {Move::kDestroyShell, "destroy-shell"},
    {Move::kDestroyParent, "destroy-parent"},
    {Move::kNewParent, "new-parent"},
    {Move::kReopenDisplay, "reopen-display"},
    {Move::kFreeColormap, "free-colormap"},
    {Move::kChangeColormap, "change-colormap"},
    {Move::kQuery, "query"},
    {Move::kHostButton, "host-button"},
    {Move::kHostState, "host-state"},
    {Move::kUnload, "unload"},
    {Move::kMark, "mark"},
    {Move::kSame, "same"},
};

const char* NameOf(Move move) {
    for (const MoveName& m : kMoveNames)
        if (m.move == move) return m.name;
    return "?";
}

// How often each move is drawn, out of the sum: launches and clicks most,
// so that most steps meet a dialog on screen.
struct Weighted {
    Move move;
    int weight;
};

const Weighted kTopLevelMoves[] = {
    {Move::kLoad, 3},          {Move::kInit, 3},           {Move::kLaunchService, 8},
    {Move::kLaunchObject, 5},  {Move::kLaunchPlain, 4},    {Move::kHide, 3},
    {Move::kClick, 14},        {Move::kWmClose, 2},        {Move::kDestroyShell, 2},
    {Move::kDestroyParent, 3}, {Move::kNewParent, 4},      {Move::kReopenDisplay, 1},
    {Move::kFreeColormap, 2},  {Move::kChangeColormap, 2}, {Move::kQuery, 4},
    {Move::kHostButton, 3},    {Move::kHostState, 1},      {Move::kUnload, 2},
};

// What a host does from inside its colour callback.
const Weighted kInsideMoves[] = {
    {Move::kLaunchService, 4}, {Move::kLaunchObject, 2}, {Move::kLaunchPlain, 2},
    {Move::kHide, 2},          {Move::kDestroyShell, 3}, {Move::kDestroyParent, 3},
    {Move::kNewParent, 3},     {Move::kFreeColormap, 1}, {Move::kChangeColormap, 1},
    {Move::kQuery, 2},         {Move::kHostButton, 1},   {Move::kHostState, 1},
    {Move::kUnload, 2},        {Move::kInit, 1},
};

template <size_t N>
Move Draw(std::mt19937& rng, const Weighted (&table)[N]) {
    int total = 0;
    for (const Weighted& w : table) total += w.weight;
    int pick = static_cast<int>(rng() % static_cast<unsigned>(total));
    for (const Weighted& w : table) {
        if (pick < w.weight) return w.move;
        pick -= w.weight;
    }
    return table[0].move;
}

void DescribeStep(const Step& step, std::ostringstream& out) {
    out << NameOf(step.move) << ':' << step.param;
    if (step.inside.empty()) return;
    out << '[';
    for (size_t i = 0; i < step.inside.size(); ++i) {
        if (i > 0) out << ',';
        DescribeStep(step.inside[i], out);
    }
    out << ']';
}

bool ParseStep(const std::string& word, Step& step) {
    const size_t colon = word.find(':');
    if (colon == std::string::npos) return false;
    const std::string name = word.substr(0, colon);
    bool known = false;
    for (const MoveName& m : kMoveNames)
        if (name == m.name) {
            step.move = m.move;
            known = true;
        }
    if (!known) return false;
    step.param = static_cast<std::uint32_t>(std::strtoul(word.c_str() + colon + 1, nullptr, 10));
    const size_t open = word.find('[');
    if (open == std::string::npos) return true;
    const size_t close = word.rfind(']');
    if (close == std::string::npos || close < open) return false;
    std::stringstream inner(word.substr(open + 1, close - open - 1));
    std::string part;
    while (std::getline(inner, part, ',')) {
        Step in;
        if (!ParseStep(part, in)) return false;
        step.inside.push_back(in);
    }
    return true;
}

//----- the plug-in's names, looked up as a host looks them up
constexpr char kBtnConstructor[] = "_ZN11NXmColorBtn11CXmColorBtnC1Ev";
constexpr char kBtnDestructor[] = "_ZN11NXmColorBtn11CXmColorBtnD1Ev";
constexpr char kBtnCreate[] =
    "_ZN11NXmColorBtn11CXmColorBtn9CreateBtnEP10_WidgetRecRNS_"
    "10sNEIGHBORSERKN11NColorTypes9sRGBCOLORE";
constexpr char kBtnGetPixmap[] = "_ZN11NXmColorBtn11CXmColorBtn9GetPixmapEv";
constexpr char kStateConstructor[] = "_ZN9NColorDlg16CColorDlgXmStateC1Ev";
constexpr char kStateDestructor[] = "_ZN9NColorDlg16CColorDlgXmStateD1Ev";

using ObjectFn = void (*)(void*);
using CreateBtnFn = int (*)(void*, Widget, NXmColorBtn::sNEIGHBORS&, const NColorTypes::sRGBCOLOR&);
using GetPixmapFn = unsigned long (*)(void*);

// The nearest palette entry, lowest index on a tie, written out apart from
// the library.
int NearestEntry(const NColorTypes::sRGBCOLOR& c) {
    int best = 0;
    double bestDistance = 510.0;
    for (int i = 0; i < 32; ++i) {
        const double dr = c.red - kPalette[i].red, dg = c.green - kPalette[i].green,
                     db = c.blue - kPalette[i].blue;
        const double d = std::sqrt(dr * dr + dg * dg + db * db);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The kinds of server resources the plug-in makes or makes Motif make.
const char* const kCountedResources[] = {"PIXMAP", "WINDOW", "GC", "COLORMAP", "PICTURE"};

bool IsLivePixmap(Display* dpy, Pixmap p);

int g_probeErrors = 0;
int CountProbeError(Display*, XErrorEvent*) {
    ++g_probeErrors;
    return 0;
}

bool IsLivePixmap(Display* dpy, Pixmap p) {
    XSync(dpy, False);
    auto previous = XSetErrorHandler(CountProbeError);
    g_probeErrors = 0;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    const bool ok = XGetGeometry(dpy, p, &root, &x, &y, &w, &h, &border, &depth) != 0;
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return ok && g_probeErrors == 0;
}

// Any X error ends the host, as under Xlib's default handler, which
// prints the same. _exit, not exit: the child shares the test program's
// static objects (its X server among them), which must not run down here.
int EndOnXError(Display* dpy, XErrorEvent* e) {
    char text[256];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::fprintf(stderr,
                 "X Error of failed request: %s\n  Major opcode: %d, minor %d\n  "
                 "Resource id: 0x%lx\n  Serial: %lu\n",
                 text, e->request_code, e->minor_code, e->resourceid, e->serial);
    _exit(1);
}

int EndOnLostServer(Display*) {
    std::fprintf(stderr, "the connection to the X server was lost\n");
    _exit(1);
}

void EndOnXtError(String message) {
    std::fprintf(stderr, "Xt error: %s\n", message);
    _exit(1);
}

class Host;

class ServiceReceiver : public NKivExtColorSrvc::IColorPickerCb {
  public:
    explicit ServiceReceiver(Host& host) : host_(host) {}
    void OnColorPicked(const NColorTypes::sRGBCOLOR& color) override;
    std::vector<NColorTypes::sRGBCOLOR> picks;

  private:
    Host& host_;
};

class ObjectReceiver : public NSimpleColorDlg::IColorDlgCb {
  public:
    explicit ObjectReceiver(Host& host) : host_(host) {}
    void OnSelectColor(const NSimpleColorDlg::uCOLOR& color) override;
    std::vector<NColorTypes::sRGBCOLOR> picks;
    std::vector<unsigned long> pixmaps;

  private:
    Host& host_;
};

class PlainReceiver : public NColorTypes::IXmColorBtnCb {
  public:
    explicit PlainReceiver(Host& host) : host_(host) {}
    void OnClickColorBtn(const NColorTypes::sRGBCOLOR& color, unsigned long pixmap) override;
    std::vector<NColorTypes::sRGBCOLOR> picks;
    std::vector<unsigned long> pixmaps;

  private:
    Host& host_;
};

enum class Way { kNone, kService, kObject, kPlain };
enum class Expect { kAny, kShown, kHidden };

struct HostParent {
    Widget shell = nullptr;
    Widget form = nullptr;       // for the host's own buttons
    Colormap own = None;         // a colormap of the host's own, or None
    bool colormapFreed = false;  // nothing more may be built under it
};

struct HostButton {
    alignas(NXmColorBtn::CXmColorBtn) unsigned char storage[sizeof(NXmColorBtn::CXmColorBtn)];
    Widget form = nullptr;
};

class Host {
  public:
    Host(const char* pluginPath, std::ostream& log) : path_(pluginPath), log_(log) {}

    bool Play(const Sequence& sequence) {
        // Half the hosts let a window manager's close destroy the dialog,
        // chosen by the sequence itself so that a replay is the same host.
        std::uint32_t sum = 0;
        for (const Step& step : sequence) sum += step.param;
        wmDestroys_ = (sum & 1) != 0;
        XtToolkitInitialize();
        app_ = NewContext();
        if (!OpenDisplay()) return false;
        for (size_t i = 0; i < sequence.size() && ok_; ++i) {
            std::ostringstream text;
            DescribeStep(sequence[i], text);
            log_ << "step " << i << ": " << text.str() << std::endl;
            expect_ = Expect::kAny;
            Run(sequence[i], false);
            if (ok_) CheckExpectation();
        }
        if (ok_) End();
        return ok_;
    }

    void RunInside() {
        if (inside_ == nullptr) return;
        const std::vector<Step>* steps = inside_;
        inside_ = nullptr;
        for (const Step& step : *steps) Run(step, true);
    }

  private:
    //----- checks
    void Fail(const std::string& what) {
        if (ok_) log_ << "FAILED: " << what << '\n';
        ok_ = false;
    }

    template <typename T>
    T* Sym(const char* name) {
        return reinterpret_cast<T*>(dlsym(handle_, name));
    }
    Widget Shell() { return handle_ != nullptr ? *Sym<Widget>(NKivSymbols::kShell) : nullptr; }
    Widget PaletteForm() {
        return handle_ != nullptr ? *Sym<Widget>(NKivSymbols::kPaletteForm) : nullptr;
    }
    NSimpleColorDlg::IColorDlg* Dialog() {
        return Sym<NSimpleColorDlg::IColorDlg*()>(NKivSymbols::kColorDlgInstance)();
    }
    bool Shown() {
        Widget shell = Shell();
        return shell != nullptr && input_.IsOnScreen(shell);
    }

    void CheckExpectation() {
        if (expect_ == Expect::kShown && !input_.PumpUntil([&] { return Shown(); }))
            Fail("a launch answered 0 but no dialog came on screen");
        if (expect_ == Expect::kHidden && !input_.PumpUntil([&] { return !Shown(); }))
            Fail("the dialog stayed on screen");
        input_.Pump();
        // A host frees the colormaps of the parents it destroyed, once Xt
        // has destroyed them.
        for (Colormap c : colormapsToFree_) XFreeColormap(dpy_, c);
        colormapsToFree_.clear();
        input_.Pump();
        if (unloadPending_) {
            unloadPending_ = false;
            if (dlopen(path_, RTLD_NOW | RTLD_NOLOAD) != nullptr) Fail("the library stayed loaded");
        }
    }

    void ExpectLaunch(int code, const char* way) {
        log_ << "  " << way << " -> " << code << '\n';
        if (code == 0) {
            expect_ = Expect::kShown;
            return;
        }
        if (code != -123 && code != -121 && code != -1121)
            Fail(std::string(way) + " answered an unknown code " + std::to_string(code));
        expect_ = Expect::kHidden;
    }

    //----- the display and the host's windows
    static XtAppContext NewContext() {
        XtAppContext app = XtCreateApplicationContext();
        XtAppSetErrorHandler(app, EndOnXtError);
        return app;
    }

    bool OpenDisplay() {
        int argc = 1;
        char name[] = "sequence";
        char* argv[] = {name, nullptr};
        dpy_ = XtOpenDisplay(app_, nullptr, "sequence", "Sequence", nullptr, 0, &argc, argv);
        if (dpy_ == nullptr) {
            Fail("cannot open the display");
            return false;
        }
        input_ = kivxsession::XtInput(app_, dpy_);
        XtAddCallback(XtHooksOfDisplay(dpy_), XtNcreateHook, OnWidgetCreated, this);
        XtSetMultiClickTime(dpy_, 1);
        XrmDatabase db = XtDatabase(dpy_);
        if (wmDestroys_) XrmPutLineResource(&db, "*wColorDlg_Shell.deleteResponse: destroy");
        XrmPutLineResource(&db, "*toolTipEnable: False");
        anchor_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
        WarmUp();
        base_ = ClientResources(dpy_, anchor_);
        seenPixmaps_.clear();
        return true;
    }

    // A widget made at the address the menu still names (Motif's, or the
    // host's own) turns the stale pointer into a live widget the plug-in
    // cannot tell from one handed over: the host's fault alone.
    static void OnWidgetCreated(Widget, XtPointer self, XtPointer callData) {
        auto* host = static_cast<Host*>(self);
        if (static_cast<XtCreateHookData>(callData)->widget == host->host_.menu.parent &&
            host->ParentOf(static_cast<Widget>(host->host_.menu.parent)) == nullptr)
            host->host_.menu.parent = nullptr;
    }

    // Motif's per-display and per-screen objects come with its first
    // widget and stay: made here, so that the base counts them.
    void WarmUp() {
        HostParent p = NewParentOf(0);
        Widget button = XmCreatePushButton(p.form, const_cast<char*>("warm"), nullptr, 0);
        Pixmap pixmap = XCreatePixmap(dpy_, DefaultRootWindow(dpy_), 20, 20,
                                      DefaultDepth(dpy_, DefaultScreen(dpy_)));
        XtVaSetValues(button, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pixmap, nullptr);
        XtManageChild(button);
        input_.PumpUntil([&] { return input_.IsOnScreen(button); });
        XtDestroyWidget(p.shell);
        input_.Pump();
        XFreePixmap(dpy_, pixmap);
        input_.Pump();
    }

    HostParent NewParentOf(std::uint32_t param) {
        HostParent p;
        Visual* visual = DefaultVisual(dpy_, DefaultScreen(dpy_));
        int depth = DefaultDepth(dpy_, DefaultScreen(dpy_));
        const int kind = static_cast<int>(param % 3);
        if (kind == 2) {
            XVisualInfo info;
            if (XMatchVisualInfo(dpy_, DefaultScreen(dpy_), 24, DirectColor, &info)) {
                visual = info.visual;
                depth = info.depth;
            }
        }
        if (kind != 0) p.own = XCreateColormap(dpy_, DefaultRootWindow(dpy_), visual, AllocNone);
        Arg args[8];
        Cardinal n = 0;
        XtSetArg(args[n], XtNwidth, 160);
        ++n;
        XtSetArg(args[n], XtNheight, 80);
        ++n;
        XtSetArg(args[n], XtNx, static_cast<int>(700 + (param % 5) * 20));
        ++n;
        XtSetArg(args[n], XtNy, static_cast<int>(600 + (param % 7) * 20));
        ++n;
        if (p.own != None) {
            XtSetArg(args[n], XtNvisual, visual);
            ++n;
            XtSetArg(args[n], XtNdepth, depth);
            ++n;
            XtSetArg(args[n], XtNcolormap, p.own);
            ++n;
        }
        p.shell = XtAppCreateShell("parent", "Parent", topLevelShellWidgetClass, dpy_, args, n);
        p.form = XmCreateForm(p.shell, const_cast<char*>("hostForm"), nullptr, 0);
        XtManageChild(p.form);
        XtRealizeWidget(p.shell);
        input_.PumpUntil([&] { return input_.IsOnScreen(p.shell); });
        return p;
    }

    HostParent* ParentOf(Widget shell) {
        for (HostParent& p : parents_)
            if (p.shell == shell) return &p;
        return nullptr;
    }

    // Whether a launch asks the menu for a parent: the one it gave has
    // ended, or it had none and the menu now names one (a null answer
    // changes nothing).
    bool ServiceAsksAgain() const {
        return parentGone_ || (serviceHasNone_ && host_.menu.parent != nullptr);
    }

    // The parent a build would use now, as far as the host can tell.
    Widget BuildParent(Way way) {
        if (way == Way::kPlain) return static_cast<Widget>(host_.menu.parent);
        if (way == Way::kService && ServiceAsksAgain())
            return static_cast<Widget>(host_.menu.parent);
        return objectParent_;
    }

    // Building under a parent whose colormap the host freed is the host's
    // own fault (the new windows would name the freed colormap): the host
    // never asks for it.
    bool BuildWouldUseFreedColormap(Way way) {
        if (Shell() != nullptr && !Doomed(Shell())) {
            // The dialog stays on the colormap it has unless its parent was
            // given another one since.
            Widget under = XtParent(Shell());
            return IsFreed(Shell()->core.colormap) && IsFreed(under->core.colormap);
        }
        HostParent* p = ParentOf(BuildParent(way));
        return p != nullptr && (p->colormapFreed || IsFreed(p->shell->core.colormap));
    }

    bool IsFreed(Colormap c) const {
        for (Colormap freed : freedColormaps_)
            if (freed == c) return true;
        return false;
    }

    static bool Doomed(Widget w) {
        for (; w != nullptr; w = XtParent(w))
            if (w->core.being_destroyed) return true;
        return false;
    }

    void ForgetParent(Widget shell) {
        for (size_t i = 0; i < parents_.size(); ++i)
            if (parents_[i].shell == shell) {
                for (HostButton* b : buttons_)
                    if (b->form != nullptr && b->form == parents_[i].form) b->form = nullptr;
                if (parents_[i].own != None && !parents_[i].colormapFreed)
                    colormapsToFree_.push_back(parents_[i].own);
                parents_.erase(parents_.begin() + static_cast<long>(i));
                break;
            }
        if (objectParent_ == shell) objectParent_ = nullptr;
        // Only live widgets are kept: a parent made later at a destroyed
        // one's address is another widget, which the service never had.
        if (serviceParent_ == shell) {
            parentGone_ = true;
            serviceParent_ = nullptr;
        }
    }

    //----- the moves
    void Run(const Step& step, bool inside) {
        switch (step.move) {
            case Move::kLoad:
                return Load();
            case Move::kInit:
                return Init();
            case Move::kLaunchService:
                return LaunchService();
            case Move::kLaunchObject:
                return LaunchObject(step.param);
            case Move::kLaunchPlain:
                return LaunchPlain();
            case Move::kHide:
                return Hide(step.param);
            case Move::kClick:
                return Click(step, inside);
            case Move::kWmClose:
                return WmClose();
            case Move::kDestroyShell:
                return DestroyShell();
            case Move::kDestroyParent:
                return DestroyParent(step.param);
            case Move::kNewParent:
                return NewParent(step.param);
            case Move::kReopenDisplay:
                return inside ? void() : ReopenDisplay();
            case Move::kFreeColormap:
                return FreeColormap(step.param);
            case Move::kChangeColormap:
                return ChangeColormap(step.param);
            case Move::kQuery:
                return Query(step.param);
            case Move::kHostButton:
                return HostButtonMove(step.param);
            case Move::kHostState:
                return HostState();
            case Move::kUnload:
                return Unload();
            case Move::kMark:
                return Mark();
            case Move::kSame:
                return Same();
        }
    }

    void Load() {
        if (handle_ != nullptr) return;
        handle_ = dlopen(path_, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) Fail(std::string("dlopen: ") + dlerror());
        way_ = Way::kNone;
        // A plug-in loaded anew never saw the host's destroyed widgets: a
        // stale pointer would be the host's fault alone.
        if (ParentOf(static_cast<Widget>(host_.menu.parent)) == nullptr)
            host_.menu.parent = nullptr;
    }

    void Init() {
        if (handle_ == nullptr) return;
        // Initialising, a host hands over a widget it has: its word that it lives.
        if (ParentOf(static_cast<Widget>(host_.menu.parent)) == nullptr)
            host_.menu.parent = nullptr;
        auto init = Sym<int(const char*, void*, void*)>(NKivSymbols::kInitKivPlugin);
        const int code = init("sequence", nullptr, &host_);
        log_ << "  init -> " << code << '\n';
        if (code != 0) return Fail("InitKivPlugin answered " + std::to_string(code));
        inited_ = true;
        objectParent_ = static_cast<Widget>(host_.menu.parent);
        serviceParent_ = objectParent_;
        parentGone_ = false;
        serviceHasNone_ = objectParent_ == nullptr;
        if (objectParent_ != nullptr && ParentOf(objectParent_) == nullptr) {
            // The menu handed out a widget the host destroyed.
            objectParent_ = nullptr;
            parentGone_ = true;
        }
    }

    void LaunchService() {
        if (handle_ == nullptr || !inited_ || BuildWouldUseFreedColormap(Way::kService)) return;
        const int code = host_.Service()->LaunchColorPicker(&service_);
        way_ = Way::kService;
        if (ServiceAsksAgain()) {
            Widget answer = static_cast<Widget>(host_.menu.parent);
            objectParent_ = ParentOf(answer) != nullptr ? answer : nullptr;
            serviceParent_ = objectParent_;
            parentGone_ = answer != nullptr && objectParent_ == nullptr;
            serviceHasNone_ = answer == nullptr;
        }
        ExpectLaunch(code, "launch-service");
    }

    void LaunchObject(std::uint32_t param) {
        if (handle_ == nullptr) return;
        if (param % 3 == 0) {
            Widget parent = static_cast<Widget>(host_.menu.parent);
            if (ParentOf(parent) == nullptr) parent = nullptr;  // a host hands out live widgets
            Dialog()->Parent(parent);
            objectParent_ = parent;
        }
        if (BuildWouldUseFreedColormap(Way::kObject)) return;
        way_ = Way::kObject;
        ExpectLaunch(Dialog()->Show(&object_), "launch-object");
    }

    void LaunchPlain() {
        if (handle_ == nullptr || BuildWouldUseFreedColormap(Way::kPlain)) return;
        auto show = Sym<int(Widget, NColorTypes::IXmColorBtnCb*)>(NKivSymbols::kShowDialog);
        way_ = Way::kPlain;
        // A caller of the plain functions hands over a widget it has.
        Widget parent = static_cast<Widget>(host_.menu.parent);
        if (ParentOf(parent) == nullptr) parent = nullptr;
        ExpectLaunch(show(parent, &plain_), "launch-plain");
    }

    void Hide(std::uint32_t param) {
        if (handle_ == nullptr) return;
        if (param % 2 == 0)
            Dialog()->Hide();
        else
            Sym<void()>(NKivSymbols::kHideDialog)();
        expect_ = Expect::kHidden;
    }

    void Click(const Step& step, bool inside) {
        if (inside || handle_ == nullptr || !Shown()) return;
        // Motif draws an armed button with cells of the dialog's colormap:
        // a host that freed it under the dialog only ends the dialog now.
        for (Colormap c : freedColormaps_)
            if (Shell()->core.colormap == c) return;
        const int index = static_cast<int>(step.param % 32);
        Widget swatch = SwatchOf(PaletteForm(), index);
        if (swatch == nullptr)
            return Fail("a shown dialog without swatch " + std::to_string(index));
        const Way way = way_;
        const size_t before[3] = {service_.picks.size(), object_.picks.size(), plain_.picks.size()};
        // Host windows made since may cover it; a user would raise it.
        XRaiseWindow(dpy_, XtWindow(Shell()));
        input_.Pump();
        const Pixmap label = LabelPixmapOf(swatch);
        inside_ = step.inside.empty() ? nullptr : &step.inside;
        input_.Click(swatch);
        auto arrived = [&] {
            return service_.picks.size() + object_.picks.size() + plain_.picks.size() >
                   before[0] + before[1] + before[2];
        };
        if (way != Way::kNone && !input_.PumpUntil(arrived))
            return Fail("a click on swatch " + std::to_string(index) + " delivered nothing");
        inside_ = nullptr;
        if (way == Way::kNone) return;
        input_.Pump();
        const size_t after[3] = {service_.picks.size(), object_.picks.size(), plain_.picks.size()};
        const int expected = way == Way::kService ? 0 : way == Way::kObject ? 1 : 2;
        for (int r = 0; r < 3; ++r) {
            const size_t got = after[r] - before[r];
            if (got != (r == expected ? 1u : 0u))
                return Fail("receiver " + std::to_string(r) + " got " + std::to_string(got) +
                            " picks, the latest launch was receiver " + std::to_string(expected));
        }
        log_ << "  click " << index << " -> receiver " << expected << '\n';
        const NColorTypes::sRGBCOLOR got = expected == 0   ? service_.picks.back()
                                           : expected == 1 ? object_.picks.back()
                                                           : plain_.picks.back();
        if (!SameColor(got, kPalette[index]))
            return Fail("swatch " + std::to_string(index) + " delivered another colour");
        if (expected != 0) {
            const unsigned long pixmap =
                expected == 1 ? object_.pixmaps.back() : plain_.pixmaps.back();
            if (pixmap != label) Fail("a click handed out a pixmap its swatch does not show");
            seenPixmaps_.push_back(pixmap);
        }
    }

    void WmClose() {
        Widget shell = Shell();
        if (shell == nullptr || !Shown()) return;
        SendWmDelete(dpy_, shell);
        expect_ = Expect::kHidden;
    }

    void DestroyShell() {
        Widget shell = Shell();
        if (shell == nullptr) return;
        XtDestroyWidget(shell);
        expect_ = Expect::kHidden;
    }

    void DestroyParent(std::uint32_t param) {
        if (parents_.empty()) return;
        // Mostly the menu's: the dialog's own parent.
        HostParent* p = ParentOf(static_cast<Widget>(host_.menu.parent));
        if (Shell() != nullptr && param == 0) p = ParentOf(XtParent(Shell()));
        if (p == nullptr || param % 3 == 2) p = &parents_[param % parents_.size()];
        Widget shell = p->shell;
        const bool dialogsParent = Shell() != nullptr && XtParent(Shell()) == shell;
        const bool known = dialogsParent || shell == objectParent_ || shell == serviceParent_;
        XtDestroyWidget(shell);
        ForgetParent(shell);
        // The menu goes on naming the destroyed parent (a host whose last
        // window closed) where the plug-in had it and saw it go; a widget
        // it never had would be the host's fault alone.
        if (!known && host_.menu.parent == shell) host_.menu.parent = nullptr;
        if (dialogsParent) expect_ = Expect::kHidden;
    }

    void NewParent(std::uint32_t param) {
        parents_.push_back(NewParentOf(param));
        Widget shell = parents_.back().shell;
        host_.menu.parent = shell;
        if (handle_ == nullptr) return;
        if (inited_ && param % 2 == 0) return Init();
        if (param % 4 == 1) {
            Dialog()->Parent(shell);
            objectParent_ = shell;
        }
    }

    void ReopenDisplay() {
        // As a host that reconnects: a new application context and display,
        // then the old ones closed. Once per sequence, and the new one
        // opened first: Motif keeps its font cache by the Display's address
        // and would take the old display's fonts for a display at the same
        // address (BadFont from Motif's own GCs, with or without the plug-in).
        if (reopened_) return;
        reopened_ = true;
        XtAppContext old = app_;
        app_ = NewContext();
        parents_.clear();
        colormapsToFree_.clear();
        freedColormaps_.clear();
        host_.menu.parent = nullptr;
        objectParent_ = nullptr;
        parentGone_ = true;
        // The host's own button objects outlive their display; they are
        // deleted later.
        for (HostButton* b : buttons_) b->form = nullptr;
        if (!OpenDisplay()) return;
        XtDestroyApplicationContext(old);
        input_.Pump();
    }

    // A host frees its own colormap while the dialog shows on it (X lets
    // it), and then ends what used it: it destroys the parent, or unloads.
    void FreeColormap(std::uint32_t param) {
        Widget shell = Shell();
        if (shell == nullptr || !Shown()) return;
        HostParent* p = ParentOf(XtParent(shell));
        if (p == nullptr || p->own == None || p->colormapFreed) return;
        XFreeColormap(dpy_, p->own);
        freedColormaps_.push_back(p->own);
        p->colormapFreed = true;
        if (param % 2 == 0) return DestroyParent(0);
        Unload();
    }

    // A new colormap for a parent (the old one freed if it was the host's
    // own): what is built under it from now on uses the new one.
    void ChangeColormap(std::uint32_t param) {
        // Motif draws a dialog on screen with cells of its colormap: a host
        // changes colormaps under a dialog it is not showing.
        if (Shown()) return;
        std::vector<HostParent*> usable;
        for (HostParent& p : parents_)
            if (!p.colormapFreed) usable.push_back(&p);
        if (usable.empty()) return;
        HostParent* p = usable[param % usable.size()];
        Visual* visual = nullptr;
        XtVaGetValues(p->shell, XtNvisual, &visual, nullptr);
        if (visual == nullptr) visual = DefaultVisual(dpy_, DefaultScreen(dpy_));
        const Colormap fresh = XCreateColormap(dpy_, DefaultRootWindow(dpy_), visual, AllocNone);
        XtVaSetValues(p->shell, XtNcolormap, fresh, nullptr);
        if (p->own != None) {
            XFreeColormap(dpy_, p->own);
            freedColormaps_.push_back(p->own);
        }
        p->own = fresh;
        // Its form keeps the old colormap: the host makes no more buttons there.
        for (HostButton* b : buttons_)
            if (b->form == p->form) b->form = nullptr;
        p->form = nullptr;
    }

    void Query(std::uint32_t param) {
        if (handle_ == nullptr) return;
        const bool object = param % 4 < 2;
        if (object && BuildWouldUseFreedColormap(Way::kObject)) return;
        std::mt19937 rng(param);
        NColorTypes::sRGBCOLOR asked;
        asked(static_cast<short>(rng() % 300), static_cast<short>(rng() % 300),
              static_cast<short>(rng() % 300));
        int status = 0;
        NColorTypes::sRGBCOLOR got = asked;
        unsigned long pixmap = 0;
        bool nearest = param % 2 == 0;
        if (object) {
            NSimpleColorDlg::uCOLOR color{asked.red, asked.green, asked.blue, 0};
            if (nearest)
                status = Dialog()->GetColorPixmap(color);
            else
                Dialog()->GetNextColor(color);
            got(color.red, color.green, color.blue);
            pixmap = color.pixmap;
        } else if (nearest) {
            status = Sym<int(NColorTypes::sRGBCOLOR&, unsigned long&)>(
                NKivSymbols::kGetColorPixmap)(got, pixmap);
        } else {
            Sym<void(NColorTypes::sRGBCOLOR&, unsigned long&)>(NKivSymbols::kGetNextColor)(got,
                                                                                           pixmap);
        }
        log_ << "  query -> " << status << '\n';
        if (status != 0) {
            if (status != -122 && status != -123)
                Fail("a query answered " + std::to_string(status));
            return;
        }
        if (nearest && !SameColor(got, kPalette[NearestEntry(asked)]))
            return Fail("the nearest colour is not the nearest palette entry");
        if (pixmap == 0) return;  // nothing written: no buttons
        if (pixmap != XmUNSPECIFIED_PIXMAP) {
            if (!IsLivePixmap(dpy_, pixmap)) Fail("a query handed out a pixmap the server lacks");
            seenPixmaps_.push_back(pixmap);
        }
    }

    void HostButtonMove(std::uint32_t param) {
        if (handle_ == nullptr) return;
        if (!buttons_.empty() && param % 2 == 1) {
            HostButton* b = buttons_[param % buttons_.size()];
            if (param % 3 == 0 && b->form != nullptr) {
                // The host destroys its own push button first.
                auto getWnd = Sym<Widget(void*)>("_ZN11NXmColorBtn11CXmColorBtn6GetWndEv");
                if (Widget w = getWnd(b->storage)) XtDestroyWidget(w);
                return;
            }
            return DeleteHostButton(b);
        }
        std::vector<HostParent*> usable;
        for (HostParent& p : parents_)
            if (p.form != nullptr && !p.colormapFreed) usable.push_back(&p);
        if (usable.empty()) return;
        HostParent* p = usable[param % usable.size()];
        auto* b = new HostButton;
        Sym<void(void*)>(kBtnConstructor)(b->storage);
        b->form = p->form;
        buttons_.push_back(b);
        NXmColorBtn::sNEIGHBORS neighbors{p->form, p->form, nullptr, nullptr};
        const int code = reinterpret_cast<CreateBtnFn>(Sym<void>(kBtnCreate))(
            b->storage, p->form, neighbors, kPalette[param % 32]);
        if (code != 0) return Fail("a host's CreateBtn answered " + std::to_string(code));
        const unsigned long pixmap =
            reinterpret_cast<GetPixmapFn>(Sym<void>(kBtnGetPixmap))(b->storage);
        if (pixmap == XmUNSPECIFIED_PIXMAP || !IsLivePixmap(dpy_, pixmap))
            Fail("a host's button has no pixmap on the server");
    }

    void DeleteHostButton(HostButton* b) {
        Sym<void(void*)>(kBtnDestructor)(b->storage);
        for (size_t i = 0; i < buttons_.size(); ++i)
            if (buttons_[i] == b) buttons_.erase(buttons_.begin() + static_cast<long>(i));
        delete b;
    }

    // A state object of the host's own, made and let go: the one dialog
    // and what it handed out stay as they were.
    void HostState() {
        if (handle_ == nullptr) return;
        Widget shell = Shell();
        std::vector<Pixmap> live;
        for (Pixmap p : seenPixmaps_)
            if (IsLivePixmap(dpy_, p)) live.push_back(p);
        alignas(
            NColorDlg::CColorDlgXmState) unsigned char storage[sizeof(NColorDlg::CColorDlgXmState)];
        Sym<void(void*)>(kStateConstructor)(storage);
        Sym<void(void*)>(kStateDestructor)(storage);
        if (Shell() != shell) Fail("a host's own state object ended the dialog");
        for (Pixmap p : live)
            if (!IsLivePixmap(dpy_, p)) return Fail("a host's own state object freed a pixmap");
    }

    void Unload() {
        if (handle_ == nullptr) return;
        while (!buttons_.empty()) DeleteHostButton(buttons_.back());
        if (dlclose(handle_) != 0) Fail(std::string("dlclose: ") + dlerror());
        handle_ = nullptr;
        inited_ = false;
        way_ = Way::kNone;
        objectParent_ = nullptr;
        serviceParent_ = nullptr;
        parentGone_ = false;
        serviceHasNone_ = false;
        unloadPending_ = true;
        expect_ = Expect::kHidden;
        host_.services.clear();
    }

    // The host's resources now, as the log shows them.
    std::map<std::string, int> Counted() {
        input_.Pump();
        const std::map<std::string, int> all = ClientResources(dpy_, anchor_);
        std::map<std::string, int> counted;
        for (const char* kind : kCountedResources) {
            const auto it = all.find(kind);
            counted[kind] = it == all.end() ? 0 : it->second;
            log_ << "  " << kind << "=" << counted[kind];
        }
        log_ << '\n';
        return counted;
    }

    void Mark() { mark_ = Counted(); }

    void Same() {
        if (Counted() != mark_) Fail("the host's server resources grew since the mark");
    }

    //----- the end: everything the host made goes, and so does what the plug-in made
    void End() {
        Unload();
        CheckExpectation();
        if (!ok_) return;
        while (!parents_.empty()) {
            Widget shell = parents_.back().shell;
            XtDestroyWidget(shell);
            ForgetParent(shell);
        }
        input_.Pump();
        for (Colormap c : colormapsToFree_) XFreeColormap(dpy_, c);
        colormapsToFree_.clear();
        input_.Pump();
        for (Pixmap p : seenPixmaps_)
            if (IsLivePixmap(dpy_, p)) return Fail("a pixmap the plug-in handed out outlived it");
        const std::map<std::string, int> now = ClientResources(dpy_, anchor_);
        for (const char* kind : kCountedResources) {
            const auto b = base_.find(kind);
            const auto n = now.find(kind);
            const int before = b == base_.end() ? 0 : b->second;
            const int after = n == now.end() ? 0 : n->second;
            log_ << "  " << kind << ": " << before << " -> " << after << '\n';
            if (after != before)
                Fail(std::string("the host's ") + kind + " count is " + std::to_string(after) +
                     ", was " + std::to_string(before));
        }
    }

    const char* path_;
    std::ostream& log_;
    bool ok_ = true;
    bool wmDestroys_ = false;

    XtAppContext app_ = nullptr;
    Display* dpy_ = nullptr;
    kivxsession::XtInput input_;
    Window anchor_ = None;
    std::map<std::string, int> base_;
    std::map<std::string, int> mark_;
    std::vector<HostParent> parents_;
    std::vector<Colormap> colormapsToFree_;
    std::vector<Colormap> freedColormaps_;
    std::vector<Pixmap> seenPixmaps_;

    void* handle_ = nullptr;
    bool inited_ = false;
    bool unloadPending_ = false;
    bool reopened_ = false;
    FakePluginHost host_;
    Widget objectParent_ = nullptr;   // what the dialog object was last given
    Widget serviceParent_ = nullptr;  // the live parent the service last had of the menu
    bool parentGone_ = false;         // ... and the host has destroyed it
    bool serviceHasNone_ = false;     // the menu had none to give it

    ServiceReceiver service_{*this};
    ObjectReceiver object_{*this};
    PlainReceiver plain_{*this};
    Way way_ = Way::kNone;
    Expect expect_ = Expect::kAny;
    const std::vector<Step>* inside_ = nullptr;
    std::vector<HostButton*> buttons_;
};

void ServiceReceiver::OnColorPicked(const NColorTypes::sRGBCOLOR& color) {
    picks.push_back(color);
    host_.RunInside();
}

void ObjectReceiver::OnSelectColor(const NSimpleColorDlg::uCOLOR& color) {
    NColorTypes::sRGBCOLOR rgb;
    rgb(color.red, color.green, color.blue);
    picks.push_back(rgb);
    pixmaps.push_back(color.pixmap);
    host_.RunInside();
}

void PlainReceiver::OnClickColorBtn(const NColorTypes::sRGBCOLOR& color, unsigned long pixmap) {
    picks.push_back(color);
    pixmaps.push_back(pixmap);
    host_.RunInside();
}

}  // namespace

Sequence GenerateSequence(std::uint32_t seed, int length) {
    std::mt19937 rng(seed);
    Sequence sequence;
    // Most hosts start the same way; the generator takes it from there.
    sequence.push_back({Move::kNewParent, 0, {}});
    sequence.push_back({Move::kLoad, 0, {}});
    sequence.push_back({Move::kInit, 0, {}});
    while (static_cast<int>(sequence.size()) < length) {
        Step step{Draw(rng, kTopLevelMoves), static_cast<std::uint32_t>(rng() % 1000), {}};
        if (step.move == Move::kClick && rng() % 3 == 0) {
            const int inner = 1 + static_cast<int>(rng() % 2);
            for (int i = 0; i < inner; ++i)
                step.inside.push_back(
                    {Draw(rng, kInsideMoves), static_cast<std::uint32_t>(rng() % 1000), {}});
        }
        sequence.push_back(step);
        // A host that unloads the plug-in mostly loads it again soon.
        bool unloads = step.move == Move::kUnload;
        for (const Step& in : step.inside) unloads = unloads || in.move == Move::kUnload;
        if (unloads && rng() % 4 != 0) {
            sequence.push_back({Move::kLoad, 0, {}});
            sequence.push_back({Move::kInit, 0, {}});
        }
    }
    return sequence;
}

std::string Describe(const Sequence& sequence) {
    std::ostringstream out;
    for (size_t i = 0; i < sequence.size(); ++i) {
        if (i > 0) out << ' ';
        DescribeStep(sequence[i], out);
    }
    return out.str();
}

bool Parse(const std::string& text, Sequence& sequence) {
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        Step step;
        if (!ParseStep(word, step)) return false;
        sequence.push_back(step);
    }
    return true;
}

bool RunInChild(const Sequence& sequence, const char* pluginPath, std::string& report) {
    int fds[2];
    if (pipe(fds) != 0) {
        report = "pipe failed";
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        XSetErrorHandler(EndOnXError);
        XSetIOErrorHandler(EndOnLostServer);
        // Unbuffered: a crash or an X error leaves the steps so far.
        Host host(pluginPath, std::cerr);
        const bool ok = host.Play(sequence);
        std::cerr.flush();
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    report = out;
    if (WIFSIGNALED(status)) {
        report += "killed by signal " + std::to_string(WTERMSIG(status)) + "\n";
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kivtest
