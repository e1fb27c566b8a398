// The follow-up of a restored position: Xt's timer and the shell's
// structure events tell when the window manager is done with the dialog.
// It is done when a change of the shell's structure (reparenting, a map, a
// move) has come since the request and nothing has changed for a short
// while; only then is the frame read, so the read never meets the frame
// half placed. A frame found elsewhere is read once more after another
// quiet moment and moved only when it is still there: a manager held up
// between its placing and handling the request (a busy machine) is not
// taken for one that placed it wrong. A few corrections at most, within a
// few seconds of the show: the follow-up never fights a user moving the
// dialog later.
#include "host/geometry/PlacementFollowUp.h"

#include <X11/StringDefs.h>

#include "host/geometry/FrameWindow.h"
#include "host/geometry/LastSeenFrame.h"

namespace kivhost {

namespace {

constexpr unsigned long kQuietMs = 250;     // no structure change for this long: placed
constexpr int kQuietWaitsWithoutNews = 12;  // no structure change at all: give up
constexpr int kMostCorrections = 3;         // a manager that keeps the frame elsewhere is let be
constexpr int kMostReads = 12;              // a frame that keeps moving is let be

struct FollowUp {
    Widget shell = nullptr;
    int wantX = 0, wantY = 0;    // the place point the frame should have
    int askedX = 0, askedY = 0;  // the point asked for
    XtIntervalId timer = 0;
    int quietWaits = 0;
    bool news = false;  // a change of the shell's structure since the last request
    int corrections = 0;
    int reads = 0;
    bool confirming = false;  // the frame was found off at (offX, offY): read again
    int offX = 0, offY = 0;
};

FollowUp* g_pending = nullptr;

void OnStructure(Widget, XtPointer data, XEvent* event, Boolean*);
void OnShellDestroyed(Widget, XtPointer data, XtPointer);

void Finish(FollowUp* followUp) {
    if (followUp->timer != 0) XtRemoveTimeOut(followUp->timer);
    XtRemoveEventHandler(followUp->shell, StructureNotifyMask, False, OnStructure, followUp);
    XtRemoveCallback(followUp->shell, XtNdestroyCallback, OnShellDestroyed, followUp);
    if (g_pending == followUp) g_pending = nullptr;
    delete followUp;
}

void OnQuiet(XtPointer data, XtIntervalId*);

void Arm(FollowUp* followUp) {
    if (followUp->timer != 0) XtRemoveTimeOut(followUp->timer);
    followUp->timer =
        XtAppAddTimeOut(XtWidgetToApplicationContext(followUp->shell), kQuietMs, OnQuiet, followUp);
}

void OnStructure(Widget, XtPointer data, XEvent* event, Boolean*) {
    if (event->type != ConfigureNotify && event->type != ReparentNotify && event->type != MapNotify)
        return;
    auto* followUp = static_cast<FollowUp*>(data);
    followUp->news = true;
    Arm(followUp);
}

void OnShellDestroyed(Widget, XtPointer data, XtPointer) {
    Finish(static_cast<FollowUp*>(data));
}

void OnQuiet(XtPointer data, XtIntervalId*) {
    auto* followUp = static_cast<FollowUp*>(data);
    followUp->timer = 0;
    if (!followUp->news && !followUp->confirming) {
        if (++followUp->quietWaits < kQuietWaitsWithoutNews)
            Arm(followUp);
        else
            Finish(followUp);
        return;
    }
    Widget shell = followUp->shell;
    Outline frame;
    if (!ReadShellFrame(shell, frame)) {
        Finish(followUp);
        return;
    }
    const int dx = followUp->wantX - frame.PlaceX(), dy = followUp->wantY - frame.PlaceY();
    if ((dx == 0 && dy == 0) || followUp->corrections == kMostCorrections ||
        ++followUp->reads > kMostReads) {
        Finish(followUp);
        return;
    }
    if (!followUp->confirming || frame.PlaceX() != followUp->offX ||
        frame.PlaceY() != followUp->offY) {
        followUp->confirming = true;
        followUp->offX = frame.PlaceX();
        followUp->offY = frame.PlaceY();
        Arm(followUp);
        return;
    }
    followUp->confirming = false;
    // Asked by the difference: a manager that places by another corner puts
    // the frame where it was wanted. Should this read have come before the
    // manager was done after all, the next one sees the frame off again and
    // asks again, and the asks converge.
    followUp->askedX += dx;
    followUp->askedY += dy;
    ++followUp->corrections;
    followUp->news = false;
    followUp->quietWaits = 0;
    XtVaSetValues(shell, XtNx, static_cast<Position>(followUp->askedX), XtNy,
                  static_cast<Position>(followUp->askedY), nullptr);
    MoveByEwmh(shell, followUp->askedX, followUp->askedY);
    Arm(followUp);
}

}  // namespace

void FollowUpPlacement(Widget shell, int x, int y) {
    if (g_pending != nullptr) Finish(g_pending);
    auto* followUp = new FollowUp;
    followUp->shell = shell;
    followUp->wantX = followUp->askedX = x;
    followUp->wantY = followUp->askedY = y;
    XtAddEventHandler(shell, StructureNotifyMask, False, OnStructure, followUp);
    XtAddCallback(shell, XtNdestroyCallback, OnShellDestroyed, followUp);
    g_pending = followUp;
    Arm(followUp);
}

}  // namespace kivhost
