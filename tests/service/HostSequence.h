// A host that plays a sequence of moves against the plug-in: loading and
// unloading it, launching the picker through the service, the dialog object
// and the plain functions, hiding, clicking, closing through the window
// manager, destroying the dialog or its parent, new parents, colormaps
// freed or changed, displays closed and opened again, queries, buttons and
// state objects of its own, and any of these from inside the colour
// callback. After every step it checks what a host relies on: no X error
// (Xlib's default handler ends the process), a launch's 0 means a dialog
// on screen, and a click on a shown dialog delivers the swatch's colour to
// the receiver of the latest launch only. At the end the server's count of
// the host's resources is back where it was before the plug-in came.
//
// A sequence is text, so that a failing one can be printed and replayed:
// steps separated by blanks, each "move:param", and a click that runs moves
// from inside the colour callback as "click:param[move:param,...]".
#ifndef KIV_TESTS_HOSTSEQUENCE_H
#define KIV_TESTS_HOSTSEQUENCE_H

#include <cstdint>
#include <string>
#include <vector>

namespace kivtest {

enum class Move {
    kLoad,
    kInit,
    kLaunchService,
    kLaunchObject,
    kLaunchPlain,
    kHide,
    kClick,
    kWmClose,
    kDestroyShell,
    kDestroyParent,
    kNewParent,
    kReopenDisplay,
    kFreeColormap,
    kChangeColormap,
    kQuery,
    kHostButton,
    kHostState,
    kUnload,
    kMark,  // notes the host's server resources (a named sequence's own step)
    kSame,  // fails unless they are as at the last mark
};

struct Step {
    Move move;
    std::uint32_t param = 0;
    std::vector<Step> inside;  // run inside the colour callback of a click
};

using Sequence = std::vector<Step>;

// `length` random steps from `seed`; the same seed gives the same sequence.
Sequence GenerateSequence(std::uint32_t seed, int length);

std::string Describe(const Sequence& sequence);
// The steps of Describe's text; false on a word that names no move.
bool Parse(const std::string& text, Sequence& sequence);

// Plays `sequence` in a child process of its own (a pristine library, Xlib's
// default error handler) against $DISPLAY. True when it ran through with
// every check holding; `report` then says what was checked, else what failed
// at which step (a crash or an X error ends the child with its last step).
bool RunInChild(const Sequence& sequence, const char* pluginPath, std::string& report);

}  // namespace kivtest

#endif  // KIV_TESTS_HOSTSEQUENCE_H
