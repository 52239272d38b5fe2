// A canvas's selection kept when it is removed (Select None), so that Reselect can bring it back:
// the mask bytes of the area they covered, the friskets and the flags. One per canvas at most.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "document/tree/picture_database.h"
#include "ShortRect.h"

class canvas;

constexpr int16_t kRemoveSelectionOpcode = 327;
constexpr int16_t kReselectOpcode = 328;

struct SavedSelection {
  SavedSelection() { list_head_init(saved_friskets); }
  SavedSelection(const SavedSelection&) = delete;
  SavedSelection& operator=(const SavedSelection&) = delete;
  ~SavedSelection();

  uint8_t saved_friskets_rasterised = 0;
  uint8_t saved_mask_selection = 0;
  uint8_t saved_has_sel_rect = 0;
  ShortRect saved_rect{};        // canvas coordinates, clamped to the canvas
  ShortRect saved_mask_bounds{};
  picture_database saved_mask;   // saved_rect's mask bytes in the top bytes; row 0 is its top row
  ListHead saved_friskets;       // deep copies
  canvas* owner = nullptr;
};

// Fills the record from the canvas (whole: the mask of the whole canvas, else of its mask bounds).
void save_selection_for_reselect(SavedSelection& saved, canvas* c, bool whole);
// Anything to bring back: friskets or a mask selection.
bool saved_selection_has_content(const SavedSelection& saved);
// Puts the selection back into its canvas: flags, bounds, friskets, mask bytes; painting is kept
// inside it unless the draw mode already restricts painting.
void restore_saved_selection(SavedSelection& saved);
// Frees the kept mask and the frisket copies.
void release_saved_selection(SavedSelection& saved);
// The canvas's record goes (with the canvas, or before a newer one).
void delete_saved_selection(canvas* c);

// Select None: the selection is kept for Reselect, then removed from the canvas (mask reset,
// friskets freed, painting free again) and the command recorded. Nothing without a selection.
void remove_selection(canvas* c);
// Reselect: the kept selection comes back and painting is kept inside it.
void reselect(canvas* c);

// The session commands "remove_selection" and "reselect".
bool register_saved_selection_script_commands();
