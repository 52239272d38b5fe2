// The keyboard around a modal run (a message box, a dialog box, the program's own modal loops):
// whoever had it when the run began gets it back when the run ends. Disabling the run's owner
// takes the focus away from the owner's control before the owner is deactivated, and the run's
// window may have been opened from a window other than its owner (a palette, a field of another
// dialog), so neither the owner nor the activation that follows the run's window remembers it.
#pragma once

#include "win32_types.h"

namespace plat {

// Who had the keyboard: the active window and the window inside it that had the focus.
struct ModalFocus {
  HWND active = nullptr;
  HWND focus = nullptr;
};

// Taken before the run disables its owner.
ModalFocus note_modal_focus();

// Called once the run's owner is enabled again: the window that was active becomes active
// again (the owner when that window has gone, is hidden or is disabled), and the noted window
// gets the focus back when it is still inside it, visible and enabled.
void give_back_modal_focus(const ModalFocus& noted, HWND owner);

}  // namespace plat
