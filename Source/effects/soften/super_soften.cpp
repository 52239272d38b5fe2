/*
 * Blurs a picture's colour plane in place and makes an undoable, scriptable command of it.
 * run_super_soften picks the target, takes its settings from the dialog or, in playback, as
 * super_soften_script stored them, opens an undo step, filters, and then ends the step or takes it
 * back. The filter reaches the pixels through a line adapter that reads straight from the plane
 * but writes through the selection. One static settings object links dialog, playback and
 * recording, so it must be filled before the filter runs.
 */
#include "effects/soften/super_soften.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/dialogs/dialog_items.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/tree/picture_rects.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "effects/soften/box_blur.h"
#include "effects/soften/radius_dialog.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/selection_commands.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"

namespace {

constexpr int16_t kSofteningTitle = 169;  // string list 1
// String list 24: the parameter labels.
constexpr int16_t kRadiusLabel = 104;
constexpr int16_t kWrapsLabel = 105;

// The colour plane of a picture, written back through the selection.
class ColourLines final : public BoxBlurLines {
 public:
  // db_ is used without a test, so the colour plane has to exist; super_soften_rect checks that
  // before building the object.
  explicit ColourLines(picture* p) : p_(p), db_(p->plane_database(plane_colour)) {
    height = p->height;
    width = p->width;
  }
  void get(bool column, int16_t line, int16_t first, int16_t count, uint32_t* out) override {
    // pb_get_column takes the starting row before the column: for column 7 from row 20, first is
    // 20 and line is 7.
    if (column) db_->pb_get_column(first, line, count, out);
    else db_->pb_get(line, first, count, out);
  }
  void put(bool column, int16_t line, int16_t first, int16_t count, uint32_t* values) override {
    if (column) put_clipped_column(p_, line, first, count, values);
    else put_row_by_mask(p_, line, first, count, values, nullptr);
  }

 private:
  picture* p_;
  IPictureDatabase* db_;
};

bool is_mask_entry(const ChannelEntry* e) {
  return e && (e->kind == kChannelEntryCanvasMask || e->kind == kChannelEntryLayerMaskChannel ||
               e->kind == kChannelEntryLayerMask);
}

}  // namespace

SuperSoftenSettings& super_soften_settings() {
  static SuperSoftenSettings settings;
  return settings;
}

// Rounds the 16.16 radius down to whole pixels, then limits it to a third of the rectangle's
// height and width and to at least 0. From 3 up, two stages run at 71 percent each. Radius 10.5 on
// 20 rows by 100 columns: min(10, 6, 33) is 6, so two stages of 426 / 100 = 4.
int16_t super_soften_stage_radius(int32_t radius, const ShortRect& rect, bool* two_stages) {
  const float f = static_cast<float>(radius) / 65536.0f;
  const auto t = static_cast<int16_t>(f);
  int32_t r = t > f ? t - 1 : t;
  r = std::min({r, (rect.bottom - rect.top) / 3, (rect.right - rect.left) / 3});
  r = std::max(r, 0);
  *two_stages = r >= 3;
  if (*two_stages) r = 71 * r / 100;
  return static_cast<int16_t>(r);
}

void put_clipped_column(picture* target, int16_t column, int16_t first_row, int16_t count, uint32_t* values) {
  if (!target || column < 0 || column >= target->width) return;
  int32_t first = first_row, n = count;
  if (first + n <= 0 || first >= target->height) return;
  // first is negative here, so subtracting it moves values forward past the rows above the
  // picture. With first -2 and n 5, two values are skipped and three are written from row 0.
  if (first < 0) {
    values -= first;
    n += first;
    first = 0;
  }
  n = std::min<int32_t>(n, target->height - first);
  if (n > 0) put_column_by_mask(target, static_cast<int16_t>(first), column, static_cast<int16_t>(n), values, nullptr);
}

void super_soften_rect(ShortRect* rect, int32_t radius, uint8_t wraps, picture* target) {
  if (!rect || !target || !target->plane_database(plane_colour)) return;
  bool two_stages = false;
  const int16_t r = super_soften_stage_radius(radius, *rect, &two_stages);
  ColourLines lines(target);
  lines.wrap = wraps != 0;
  run_box_blur_stages(lines, rect, r, two_stages, kSofteningTitle, true);
}

int16_t run_super_soften(int16_t play) {
  canvas* c = current_canvas;
  if (!c) return 0;
  const ChannelEntry* entry = c->current_channel;
  const bool mask_entry = is_mask_entry(entry);
  EffectTarget chosen;
  if (!choose_effect_target(c, play != 0, &chosen)) return 0;
  SuperSoftenSettings& s = super_soften_settings();
  if (!play) {
    double radius = s.radius / 65536.0;
    uint8_t wraps = s.wraps;
    const RadiusDialogSpec spec{kSuperSoftenDialog, 0, 0.0, 10000.0, 0.0, 0, true};
    if (!run_radius_dialog(spec, &radius, &wraps)) return 0;
    // Back to 16.16, rounded to the nearest step: 2.5 pixels become 163840. The dialog's limit of
    // 10000 gives 655360000, which still fits 32 bits.
    s.radius = static_cast<int32_t>(radius * 65536 + 0.5);
    s.wraps = wraps;
  }
  // A stop left over from earlier would otherwise make the check below undo this run.
  clear_user_abort();
  ShortRect area = chosen.area;
  const TileLossWatch watch;
  if (chosen.on_layer) {
    checkpoint_layer_rect(c, &area, mask_entry, kSuperSoftenOpcode);
    if (entry && entry->kind == kChannelEntryLayer)
      if (UndoRecord* u = newest_undo_record(c)) u->selection = 1;
  } else {
    checkpoint_canvas_rect(c, area, mask_entry, kSuperSoftenOpcode);
  }
  super_soften_rect(&area, s.radius, s.wraps, chosen.target);
  if (user_abort_requested) {
    // A stop can come between the passes or halfway down one: what was softened is taken back
    // with its step, rather than left unfinished under a step never ended.
    clear_user_abort();
    undo_last_operation(true);
    return 0;
  }
  // Rows the tile engine could not hold would leave the soften in bands: taken back whole.
  if (watch.take_back_if_lost()) return 0;
  end_undo_checkpoint();
  if (chosen.on_layer) {
    // Making the layer current does not draw its pixels again: the softened part is drawn here.
    make_layer_current(c, c->current_layer);
    // area is in the layer picture's own coordinates, so its origin is added: left 10 with
    // origin_h 50 draws from canvas column 60.
    update_canvas_area(c, tbx_moved_rect(area, chosen.target->origin_h, chosen.target->origin_v));
  } else {
    update_canvas_area(c, area);
  }
  set_document_changed(c->document_changed, true);
  // Comes last, so a cancelled or taken-back run leaves no record; a played one is recorded too.
  record_super_soften();
  return 1;
}

// Header, wraps word, radius long: super_soften_script writes and reads the same order, so the two
// must change together.
void record_super_soften() {
  const SuperSoftenSettings& s = super_soften_settings();
  const ScriptRecordHeader h{kSuperSoftenOpcode, 0, kSuperSoftenRecordLength};
  const int16_t wraps = s.wraps ? 1 : 0;
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&wraps, 2, kScriptWords);
  record_to_all_sessions(&s.radius, 4, kScriptLongs);
}

bool super_soften_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  auto get = [session](void* out, int32_t n, int16_t type) {
    return session_get_bytes(session, out, n, type) == kSessionDelivered;
  };
  int16_t wraps = 0;
  int32_t radius = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double pixels = 0;
      if (!script_parse_double_arg(cursor, "radius", &pixels, 0.0, 10000.0) ||
          !script_parse_short_arg(cursor, "wraps", &wraps, 0, 255) || !script_expect_end_of_line(cursor))
        return false;
      radius = static_cast<int32_t>(pixels * 65536 + 0.5);
      const ScriptRecordHeader h{kSuperSoftenOpcode, 0, kSuperSoftenRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) && session_put_bytes(session, &wraps, 2, kScriptWords) &&
             session_put_bytes(session, &radius, 4, kScriptLongs);
    }
    case kScriptPrint: {
      if (!get(&wraps, 2, kScriptWords) || !get(&radius, 4, kScriptLongs)) return false;
      char line[96];
      std::snprintf(line, sizeof line, "super_soften radius %8.3f wraps %d\n", radius / 65536.0, wraps);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      SuperSoftenSettings& s = super_soften_settings();
      if (!get(&wraps, 2, kScriptWords)) return false;
      // Parsing lets 0 to 255 through; any nonzero word counts as 1. The played values stay behind
      // as the settings the next dialog opens with.
      s.wraps = wraps != 0 ? 1 : 0;
      if (!get(&s.radius, 4, kScriptLongs)) return false;
      run_super_soften(1);
      return true;
    }
    case kScriptDescribe:
      // The position is taken before the read, so it is that of the value about to be read.
      describe_script_flag_param(kWrapsLabel, session_tell(session));
      if (!get(&wraps, 2, kScriptWords)) return false;
      describe_script_fixed_param(kRadiusLabel, session_tell(session), 0, 0x7F0000, tbx_fixed_ratio(1, 10), 2);
      return get(&radius, 4, kScriptLongs);
    default:
      return true;
  }
}
