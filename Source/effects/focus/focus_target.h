// What the focus commands (motion blur, the image processor and the old soften, sharpen and
// high pass lines) act on and how each run ends: the current layer, made plain pixels first, or
// the canvas; the area; the undo step; and the updates after a completed run.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "document/undo/tile_loss_watch.h"

class canvas;
class picture;

struct FocusTarget {
  canvas* owner = nullptr;
  picture* target = nullptr;  // the current layer or the canvas
  ShortRect area;             // the target's own coordinates
  bool on_layer = false;
  bool plain = false;         // the area is a plain rectangle: no mask merge
  bool mask_editing = false;  // a mask channel's values are filtered
  bool alpha_editing = false; // the top byte of the pixels is filtered
  bool has_selection = false;
  // Started with the run's undo step: rows the tile engine could not hold take the run back.
  TileLossWatch watch;
};

// False when the command cannot run: no document, a layer group, a conversion refused (asked
// unless playing back) or failed.
bool choose_focus_target(bool from_script, FocusTarget* out);
// A soften of a layer's transparency can spread beyond the layer's bounds: its operation and
// bounds rectangles and the canvas's grow by margin, clipped to the planes; the area too when
// grow_area is set.
void spread_focus_area(FocusTarget& t, int16_t margin, bool grow_area);
// The undo step of the run, before any pixel changes; the tile watch starts with it.
void checkpoint_focus_target(FocusTarget& t, int16_t undo_kind);
// After a completed run: the layer's bounds fitted when asked, the checkpoint ended, the record
// (already made by the caller's recorder) and the redraw, the changed mark and the menus. A run
// some of whose rows the tile engine could not hold is taken back whole with the memory message
// instead, and false is returned.
bool finish_focus_run(const FocusTarget& t, bool fit_bounds, void (*record)());

// The filter of a run and its values, as blur_sharpen_rect takes them.
struct FocusPass {
  int16_t filter = 0;
  float radius = 0.0f, parameter_1 = 1.0f, parameter_2 = 1.0f;
  uint8_t merge = 0;  // blend with the old rows through the selection mask
};
// One pass of the focus filter over the target's area under its own undo step, ended by
// finish_focus_run. A pass that fails (a kernel or buffers that could not be had, a stop)
// leaves no step open or kept, changes nothing and records nothing; false then.
bool run_focus_pass(FocusTarget& t, int16_t undo_kind, const FocusPass& pass, bool fit_bounds, void (*record)());
