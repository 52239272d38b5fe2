// The Huespeak dialog: the word lists, the sentence being built, a preview of the current layer
// or canvas, Preview, Apply, saving and loading sentences and the glossary; and the history of
// the last eight sentences used, recalled with Tab.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "color/huespeak/HuespeakWord.h"
#include "tbx_dialog.h"

constexpr int16_t kHuespeakDialog = 185;
constexpr int16_t kHuespeakGlossaryDialog = 186;
enum : int16_t {
  kHuespeakOkItem = 1,
  kHuespeakCancelItem = 2,
  kHuespeakGlossaryItem = 3,
  kHuespeakSaveItem = 4,
  kHuespeakLoadItem = 5,
  kHuespeakApplyItem = 6,
  kHuespeakSentenceItem = 7,
  kHuespeakFirstListItem = 8,  // lists at 8, 11, 14, 17, 20; their scroll bars one item after
  kHuespeakTitleItem = 24,
  kHuespeakPreviewItem = 25,
  kHuespeakLastItem = 28,
  kHuespeakPreviewButtonItem = 28,
};
constexpr int kHuespeakHistorySlots = 8;
constexpr int16_t kHuespeakUndoKind = 131;

inline int16_t huespeak_list_item(int list) { return static_cast<int16_t>(kHuespeakFirstListItem + 3 * list); }

// The dialog while it is open; none otherwise.
TbxDialogPtr huespeak_dialog_window();
ShortRect huespeak_item_bounds(int16_t item);

// True for OK (the sentence then ends with an end word), false for Cancel or without the dialog.
bool run_huespeak_dialog();
// Files a copy of the current sentence in the next history slot.
void push_huespeak_history();
// Exchanges the current sentence with the history slot at the browse position, stepping back.
void recall_history_sentence();
// The newest, oldest and browse positions as the dialog sets them when it opens.
void reset_huespeak_history_positions();
void show_huespeak_glossary(const HuespeakWord& w);
void draw_huespeak_item(TbxDialogPtr dialog, int16_t item);
void redraw_sentence_box();

// The history as it stands (for the tests and the saved sentences).
struct HuespeakHistoryState {
  int16_t next = 0, count = 0, newest = 0, oldest = 0, browse = 0;
};
const HuespeakHistoryState& huespeak_history_state();
ListHead& huespeak_history_slot(int slot);
void clear_huespeak_history();
