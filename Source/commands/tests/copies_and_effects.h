// What a copy and an effect leave the program with for the rest of the run: the private
// clipboard, the system clipboard (which outlives a test's desktop) and the effects that Last
// Effect would run again. Tests that copy or run effects put these back as a new start has them.
#pragma once

#include "commands/last_effects.h"
#include "selection/private_clipboard.h"
#include "tbx_scrap.h"

inline void forget_copies_and_effects() {
  set_private_clipboard(nullptr);
  clipboard_import_refused = 0;
  clipboard_export_pending = 0;
  tbx_clear_scrap();
  tbx_end_clipboard_access();
  forget_last_effects();
}
