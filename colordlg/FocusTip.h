// The tool tip of the swatch that a key moved the keyboard focus to: a
// keyboard user reading the palette with the arrows sees each swatch's tip,
// as a pointer user hovering it does. It is Motif's own tip (its label on
// the root-most shell, with the host's settings and looks), posted below
// the focused swatch where the host enables tool tips, and taken down when
// the focus leaves, the pointer comes in or the dialog is hidden.
#ifndef KIVCOLORSRVC_FOCUSTIP_H
#define KIVCOLORSRVC_FOCUSTIP_H

#include <X11/Intrinsic.h>
#include <Xm/ToolTipCT.h>

namespace NColorDlg {

// Motif's tool tip settings of the root-most shell above `widget`, or null
// (a Motif without tool tips).
XmToolTipConfigTrait ToolTipConfigOf(Widget widget);

// Follows the focus of the `count` swatch buttons and the hiding of
// `shell`, the dialog's.
void FollowFocusWithTips(Widget shell, const Widget* buttons, int count);

// Stops following them (the dialog ends), taking down a tip it posted.
void StopFollowingFocus(Widget shell, const Widget* buttons, int count);

}  // namespace NColorDlg

#endif  // KIVCOLORSRVC_FOCUSTIP_H
