// The Edit Weave dialog: the current weave's four pattern texts, each with the number of elements
// it yields ("!" when it does not evaluate), and its tie-up as a grid of treadles by shafts that
// clicks and drags toggle. OK takes only texts that evaluate. Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

struct WeaveDraft;

constexpr int16_t kEditWeaveDialog = 4;
enum EditWeaveItem : int16_t {
  kEditWeaveOk = 1,
  kEditWeaveCancel = 2,
  kEditWeaveWarpText = 3,
  kEditWeaveWarpCount = 4,
  kEditWeaveWeftText = 5,
  kEditWeaveWeftCount = 6,
  kEditWeaveWarpColourText = 7,
  kEditWeaveWarpColourCount = 8,
  kEditWeaveWeftColourText = 9,
  kEditWeaveWeftColourCount = 10,
  kEditWeaveCopyWarp = 11,
  kEditWeaveCopyWarpColour = 12,
  kEditWeaveTieup = 13,
};

// Runs the dialog on the current weave and applies the result: the drawdown, the controls and
// the recorded draft. False when nothing changed (Cancel without a click in the tie-up grid, or
// no current weave: a beep).
bool edit_weave();
// The dialog itself; true after OK, the texts then stored in the weave and evaluated again. The
// tie-up grid changes the weave directly, and Cancel leaves those changes in it.
bool run_edit_weave_dialog(WeaveDraft* weave);
// The drawing procedure of the tie-up grid (item 13).
void draw_tieup_grid(TbxDialogPtr dialog, int16_t item);
// The element count a text yields under the alphabet, as the dialog shows it: the number, or "!".
void pattern_count_text(const char* text, const char* alphabet, unsigned char* out);
