/*
 * Runs the feather command from the dialog or a script, with undo and recording around the mask
 * filter. Both routes leave the width in feather_setting, and run_feather works from that value
 * alone. It feathers the selection first if asked, then the mask of the given channel row, and
 * records the command only when it gets to the end. Each part saves its undo state before changing
 * pixels, then checks for a user stop or lost tiles before updating the document's state.
 */
#include "effects/soften/feather_command.h"

#include <cstdio>

#include "app/dialogs/dialog_items.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "effects/soften/mask_feather.h"
#include "effects/soften/radius_dialog.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/edited_mask.h"
#include "selection/selection_commands.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"

namespace {

// String list 400: the dialog's titles.
constexpr int16_t kFeatherMaskTitle = 66;
constexpr int16_t kFeatherSelectionTitle = 67;
constexpr int16_t kTooWideAlert = 403;
constexpr int16_t kWidthLabel = 104;  // string list 24
constexpr double kWidest = 50.0;

// The feathering functions return nothing, so a stop is learned from this flag. Clearing it here
// keeps one stop from ending a later command too.
bool stop_on_abort() {
  if (!user_abort_requested) return false;
  clear_user_abort();
  return true;
}

// The width must follow the header directly, since feather_script reads it back in that order.
void record_feather(int16_t sub_code) {
  const ScriptRecordHeader h{kFeatherOpcode, sub_code, kFeatherRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&feather_setting(), 4, kScriptLongs);
}

// The area a feathering of the rectangle changes, for its undo step to keep: the feathered edge
// spreads past the rectangle, into tiles of its own.
ShortRect feathered_reach(const ShortRect& area, int32_t width) {
  // Negative insets enlarge the rectangle. A width of 3 pixels gives a box radius of 71 * 3 / 100
  // = 2 in two stages, so the spread is 3 - 2 + 2 * 3 = 7 pixels on each side.
  ShortRect reach = area;
  const int16_t spread = feather_spread(width);
  tbx_inset_rect(&reach, static_cast<int16_t>(-spread), static_cast<int16_t>(-spread));
  return reach;
}

}  // namespace

// Starts at 3 pixels, 0x30000 in 16.16. Callers get a reference, so a script that plays the
// command also changes the width the next dialog opens with.
int32_t& feather_setting() {
  static int32_t width = 0x30000;
  return width;
}

void feather_current(int16_t play, int16_t selection) {
  if (canvas* c = current_canvas) run_feather(c->current_channel, play, selection);
}

int16_t run_feather(ChannelEntry* entry, int16_t play, int16_t selection) {
  canvas* c = current_canvas;
  if (!c) return 0;
  if (!play) {
    double width = feather_setting() / 65536.0;
    const RadiusDialogSpec spec{kFeatherDialog, selection ? kFeatherSelectionTitle : kFeatherMaskTitle, 0.0, 127.0,
                                kWidest, kTooWideAlert, false};
    if (!run_radius_dialog(spec, &width, nullptr)) return 0;
    // Adding a half rounds to the nearest step: 0.1 pixel is 6553.6 and is stored as 6554, not
    // 6553.
    feather_setting() = static_cast<int32_t>(width * 65536 + 0.5);
  }
  // A stop left over from before would otherwise end this run at its first check.
  clear_user_abort();
  const int32_t width = feather_setting();
  // Rows the tile engine could not hold would leave the mask feathered in bands: taken back whole.
  const TileLossWatch watch;
  // The selection and the chosen mask feathered together are one step for Undo.
  const UndoGroupScope one_step(c);
  if (selection) {
    ShortRect area = c->mask_bounds;
    // Taken before the filter runs, because feather_picture_mask replaces area with the larger
    // rectangle it covered, which the outline is later rebuilt from.
    const ShortRect reach = feathered_reach(area, width);
    begin_mask_undo(c, &reach, kFeatherOpcode);
    // The vector selection goes: only the pixel mask is feathered.
    clear_picture_friskets(c);
    feather_picture_mask(&area, width, c, false, false);
    if (stop_on_abort() || watch.take_back_if_lost()) return 1;
    c->has_sel_rect = 0;
    update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
    rebuild_marquee_outline(&area);
    set_document_changed(c->document_changed, true);
  }
  // Without an entry the row counts as the canvas, which has no mask branch below: a selection
  // feather goes straight on to recording, and a mask feather returns.
  const uint32_t kind = entry ? entry->kind : kChannelEntryCanvas;
  if (kind == kChannelEntryLayer) {
    auto* l = dynamic_cast<picture*>(c->current_layer);
    if (!l) return 1;
    // Taking off the origin turns the bounds into the layer's own rows and columns, which the
    // filter indexes: a top of 120 with an origin of 100 becomes 20.
    ShortRect area{static_cast<int16_t>(l->bounds.top - l->origin_v), static_cast<int16_t>(l->bounds.left - l->origin_h),
                   static_cast<int16_t>(l->bounds.bottom - l->origin_v),
                   static_cast<int16_t>(l->bounds.right - l->origin_h)};
    const ShortRect reach = feathered_reach(area, width);
    checkpoint_layer_rect(c, &reach, false, kFeatherOpcode);
    // Marks the record for the checkpoint just made, so this has to follow that call directly;
    // there may be no record, hence the test.
    if (UndoRecord* r = newest_undo_record(c)) r->selection = 1;
    save_selection_to_undo(c);
    mark_selection_edited(l);
    feather_picture_mask(&area, width, l, false, true);
    if (stop_on_abort() || watch.take_back_if_lost()) return 1;
    end_undo_checkpoint();
    make_layer_current(c, l);
    set_document_changed(c->document_changed, true);
    l->selection_active = 1;
    // By now area is the grown rectangle clipped to the layer, so the bounds take in the softened
    // edge.
    l->mask_bounds = area;
  } else if (kind == kChannelEntryCanvasMask || kind == kChannelEntryLayerMaskChannel ||
             kind == kChannelEntryLayerMask) {
    ShortRect area{0, 0, c->height, c->width};
    EditedMask m;
    // The mask's own tiles are what the feathering changes.
    if (edited_mask_of(entry, &m)) checkpoint_edited_mask(c, m, edited_mask_area(c, m, area), kFeatherOpcode);
    else checkpoint_canvas_rect(c, area, true, kFeatherOpcode);
    // Catches a stop made while the undo state was being saved, before the mask is touched.
    if (stop_on_abort()) return 1;
    feather_edit_mask(c, &area, width);
    if (stop_on_abort() || watch.take_back_if_lost()) return 1;
    end_undo_checkpoint();
    set_document_changed(c->document_changed, true);
    update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  } else if (!selection) {
    return 1;  // no mask of its own to feather
  }
  // Sub code 0 stands for the selection and 1 for the mask; feather_script tests the same bit. A
  // selection run that also feathered the row's mask is still one record, and playing it repeats
  // both.
  record_feather(selection ? 0 : 1);
  return 1;
}

bool feather_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  auto get = [session](void* out, int32_t n, int16_t type) {
    return session_get_bytes(session, out, n, type) == kSessionDelivered;
  };
  int32_t width = 0;
  // A missing header counts as the selection form.
  const bool mask = header && (header->sub_code & 1);
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double pixels = 0;
      if (!script_parse_double_arg(cursor, "feather", &pixels, 0.0, kWidest) || !script_expect_end_of_line(cursor))
        return false;
      // The parsed width is rounded as in the dialog route, so 3 pixels is stored as 196608.
      width = static_cast<int32_t>(pixels * 65536 + 0.5);
      const ScriptRecordHeader h{kFeatherOpcode, static_cast<int16_t>(script_keyword_extra() ? 1 : 0),
                                 kFeatherRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) && session_put_bytes(session, &width, 4, kScriptLongs);
    }
    case kScriptPrint: {
      if (!get(&width, 4, kScriptLongs)) return false;
      char line[96];
      std::snprintf(line, sizeof line, mask ? "feather_mask feather %7.3f\n" : "feather_selection feather %7.3f\n",
                    width / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      // Reads straight into the shared setting, because run_feather skips the dialog when play is
      // 1 and takes its width from there.
      if (!get(&feather_setting(), 4, kScriptLongs)) return false;
      if (canvas* c = current_canvas) run_feather(c->current_channel, 1, mask ? 0 : 1);
      return true;
    case kScriptDescribe:
      // The session position is taken before the width is read, so that it marks where the value
      // starts. 0x7F0000 is 127 pixels.
      describe_script_fixed_param(kWidthLabel, session_tell(session), 0, 0x7F0000, tbx_fixed_ratio(1, 10), 2);
      return get(&width, 4, kScriptLongs);
    default:
      return true;
  }
}
