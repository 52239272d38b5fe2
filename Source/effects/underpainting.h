// The underpainting panel recolours and frames the current document in place, live and without
// accumulating: the first change takes a snapshot of the target's pixels, every later change
// starts again from it. Pending adjustments become one undoable step before anything else makes
// an undo record, saves or changes the selection; Reset puts the snapshot back.
#pragma once

#include <cstdint>

#include "document/tree/picture_database.h"
#include "effects/statistics/ColorSchemeEntry.h"
#include "effects/underpainting_random.h"
#include "ShortRect.h"

class canvas;
class picture;
struct LegacyPopup;

constexpr int16_t kUnderpaintingOperation = 341;
constexpr int kColorSchemeCount = 7;  // built-in scheme indices 1..7; 1 is the pop-up's separator
constexpr int32_t kFirstDocumentScheme = 9;

// The panel's controls, by their control identifiers.
enum UnderpaintingControl : int16_t {
  kSmartBlurControl = 398,
  kQuickCloneControl = 399,
  kResetControl = 400,
  kApplyControl = 401,
  kEdgeAmountControl = 421,
  kStyleControl = 422,
  kAddPresetControl = 423,
  kDeletePresetControl = 424,
  kHueControl = 425,
  kSaturationControl = 426,
  kValueControl = 427,
  kContrastControl = 428,
  kBrightnessControl = 429,
  kEdgeTypeControl = 431,
};

struct UnderpaintingState {
  UnderpaintingState();
  ~UnderpaintingState();
  UnderpaintingState(const UnderpaintingState&) = delete;
  UnderpaintingState& operator=(const UnderpaintingState&) = delete;

  uint8_t busy = 0;           // a preset is being added: the enable refresh waits
  uint8_t pending = 0;        // a snapshot is held and the target shows adjusted pixels
  uint8_t layer_target = 0;   // the target is the current layer rather than the canvas
  uint8_t use_mask = 0;       // the scheme and blur passes merge through the selection
  uint8_t had_selection = 0;  // the canvas showed a selection when the cycle was prepared
  uint8_t rect_snapshot = 1;  // 1: the snapshot covers the operation area; 0: the whole target
  int32_t smart_blur_fixed = 0;  // 16.16 mirrors of the settings for their sliders
  int32_t applied_edge_fixed = 0;
  int32_t edge_fixed = 0x4000;
  int32_t hue_fixed = 0;
  int32_t saturation_fixed = 0;
  int32_t value_fixed = 0;
  int32_t brightness_fixed = 0;  // -1..1 standing for 0..100
  int32_t contrast_fixed = 0;
  int16_t edge_type_prev = 0;
  int16_t edge_type_choice = 0;
  int16_t scheme_choice = 0;
  int16_t scheme_prev = 0;
  ShortRect work_rect;    // what the snapshot covers, target coordinates
  ShortRect redraw_rect;  // canvas area to redraw after a pass chain
  ShortRect pass_rect;    // what the passes work on, target coordinates
  picture* target = nullptr;
  picture_database snapshot;  // the target's colour plane over work_rect
  double brightness = 50.0;   // 0..100, 50 neutral
  double contrast = 50.0;
  double hue = 0.0;
  double saturation = 0.0;
  double value = 0.0;
  double smart_blur = 0.0;
  int32_t edge_type = 0;  // 0 none, 1 rectangle, 2 oval, 3 jagged
  double edge_amount = 0.25;
  int32_t scheme = 0;  // 0 none, 2..7 built-in, 9 and up an open document
  double applied_brightness = 50.0;
  double applied_contrast = 50.0;
  double applied_hue = 0.0;
  double applied_saturation = 0.0;
  double applied_value = 0.0;
  double applied_smart_blur = 0.0;
  ColorSchemeEntry scheme_table[kColorSchemeCount];  // indices 1..7 at 0..6
  LegacyPopup* edge_popup = nullptr;
  LegacyPopup* scheme_popup = nullptr;
  UnderpaintingRandom random;
};
UnderpaintingState& underpainting_state();

// The whole cycle: restore or take the snapshot, run the passes, redraw. A cycle whose rows the
// tile engine could not hold shows the memory message and gives the snapshot back as Reset does.
void underpainting_apply();
// Works out the target and the areas and restores or takes the snapshot. False when the tile
// engine could not serve the rows: a new snapshot is then let go with nothing pending and the
// target untouched; a pending one stays, for Reset to give back.
bool underpainting_prepare(UnderpaintingState& state, canvas* c);
// Switches the snapshot between the operation area and the whole target as the edge pass needs.
// False when the snapshot could not be copied back whole before the switch: it stays pending,
// over the area it holds, for Reset to give back.
bool underpainting_choose_region(UnderpaintingState& state, picture* target);
// What the pass chain came to: every pass held its rows, or one could not and the chain stopped
// after it, with the memory message shown by that pass itself or not yet.
enum class UnderpaintingPasses : uint8_t { done, rows_lost, rows_lost_told };
UnderpaintingPasses underpainting_run_passes(UnderpaintingState& state);

// Apply Underpainting: the adjusted pixels become one undoable step and the settings go back to
// their defaults; without a document the same as the discard.
void underpainting_commit(UnderpaintingState& state);
// Commits when forced or when the document's current target is no longer the adjusted one.
void underpainting_commit_if_stale(UnderpaintingState& state, bool force);
// Reset Underpainting: the snapshot is put back and forgotten.
void underpainting_discard(UnderpaintingState& state);
void underpainting_reset_command();
void underpainting_release_snapshot(UnderpaintingState& state);
void underpainting_reset_settings(UnderpaintingState& state);
// The slider mirrors from the settings and the sliders set from them; with_popups also sets the
// edge amount and the two pop-ups (after a commit or a discard).
void underpainting_refresh_controls(UnderpaintingState& state, bool with_popups);
// Enables the panel's controls from the menu conditions; a disabled panel commits first.
void underpainting_update_enables();

// The scheme pass: built-in schemes 1..7 from the table, 9 and up the open document at that
// position of the document list (its whole picture's statistics).
void apply_color_scheme(picture* target, const ShortRect& rect, int32_t scheme, bool use_mask);

// Commits the pending adjustments of the program-wide state (the end of every undo checkpoint
// and the panel's Apply button).
void photo_panel_resnapshot();
// Before every undo: pending adjustments become a step of their own first, so the undo takes
// them back rather than the step below them.
void photo_panel_before_undo();
