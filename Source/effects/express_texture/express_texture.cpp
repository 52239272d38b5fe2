/*
 * Turns an area of a picture into a grey rendering, one row at a time, and wraps that in an
 * undoable command and a script command. Each row is read, paired with a row of texture bytes, put
 * through ExpressTextureRule, optionally merged through the selection mask, and then either
 * written back or sent to the dialog's preview. The dialog, the script player and the recorder
 * share one settings object: it is filled first, then run_express_texture renders from it and
 * hands over the function that records it. The undo checkpoint has to come before the rendering,
 * because a cancelled rendering undoes itself.
 */
#include "effects/express_texture/express_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "content/current_paper.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/blur_sharpen.h"
#include "effects/focus/focus_target.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/masks/mask_rows.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kRenderingTitle = 112;
constexpr int32_t kBusyCursor = 4;
enum : int16_t { kThresh1Label = 180, kThresh2Label = 181, kContrastLabel = 182 };
constexpr double kStep = 1.0 / 256.0;

// Truncates where rounded_luminance rounds: a pixel of pure blue 5 gives 55 / 100 = 0 here and 105
// / 100 = 1 there. Texture bytes use this one, the picture's own values the other, so merging the
// two would shift some greys by one.
int32_t plain_luminance(uint32_t p) {
  return (30 * static_cast<int32_t>(p >> 16 & 0xFF) + 59 * static_cast<int32_t>(p >> 8 & 0xFF) +
          11 * static_cast<int32_t>(p & 0xFF)) / 100;
}
int32_t rounded_luminance(uint32_t p) {
  return (30 * static_cast<int32_t>(p >> 16 & 0xFF) + 59 * static_cast<int32_t>(p >> 8 & 0xFF) +
          11 * static_cast<int32_t>(p & 0xFF) + 50) / 100;
}

// The three rows of one rendering; any of them missing ends it.
struct ExpressRows {
  std::vector<uint32_t> row, second;
  std::vector<uint8_t> source;
  bool make(int32_t count) {
    try {
      row.assign(static_cast<size_t>(count), 0);
      second.assign(static_cast<size_t>(count), 0);
      source.assign(static_cast<size_t>(count), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};

// The texture bytes of one row, read at the canvas position of its first pixel; false when the
// source gives none (no source, or a channel that is missing or holds no values).
bool read_source_row(picture* target, int16_t using_source, ChannelEntry* entry, int16_t row, int16_t left,
                     int16_t count, ExpressRows& rows) {
  // Grain, clone and mask sources are addressed on the canvas, so a layer's position is added. The
  // image's own luminance is read with the unshifted row and left.
  const auto canvas_row = static_cast<int16_t>(row + target->origin_v);
  const auto canvas_column = static_cast<int16_t>(left + target->origin_h);
  uint8_t* s = rows.source.data();
  uint32_t* second = rows.second.data();
  if (using_source >= 5) {
    // A missing entry gets a kind meant to match neither test below, so it ends in the false
    // return without being dereferenced.
    const uint32_t kind = entry ? entry->kind : 0xFFFFFFFFu;
    if (kind >= kChannelEntryCanvasMask && kind <= kChannelEntryLayerMask) {
      mask_channel_get_mask(entry->mask, canvas_row, canvas_column, count, second, 0);
      // The mask values arrive as 32-bit words in second, which is only scratch space here; the
      // low byte is the texture.
      for (int16_t i = 0; i < count; ++i) s[i] = static_cast<uint8_t>(second[i]);
      return true;
    }
    if (kind == kChannelEntryLayer) {
      // Uses the top byte of the target pixels the caller has already put in rows.row, so that row
      // must be filled before this call.
      for (int16_t i = 0; i < count; ++i) s[i] = static_cast<uint8_t>(rows.row[i] >> 24);
      return true;
    }
    return false;
  }
  switch (using_source) {
    case kExpressPaperGrain:
      read_paper_grain_row(canvas_row, canvas_column, count, s);
      return true;
    case kExpressLuminance:
      target->plane_database(plane_colour)->pb_get(row, left, count, second);
      break;
    case kExpressCloneLuminance:
      clone_get_lum(canvas_row, canvas_column, count, second);
      break;
    default:
      return false;
  }
  // Reached only by the two luminance sources; paper grain has already written its bytes straight
  // into s.
  for (int16_t i = 0; i < count; ++i) s[i] = static_cast<uint8_t>(plain_luminance(second[i]));
  return true;
}

// The order of the fields is the record's format: read_values and the describe mode read them back
// in the same order. The parser passes its session, while record_express_texture passes null.
void put_values(ScriptSession* session, const ExpressTextureSettings& s) {
  const ScriptRecordHeader h{kExpressTextureOpcode, 0, kExpressTextureRecordLength};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, &s.using_source, sizeof s.using_source, kScriptWords);
  for (const double* v : {&s.thresh1, &s.thresh2, &s.contrast}) put_or_record(session, v, sizeof *v, kScriptExtended);
}

bool get(ScriptSession* session, void* out, int32_t count, int16_t conversion) {
  return session_get_bytes(session, out, count, conversion) == kSessionDelivered;
}

// Reads the record's fields in order into s; false at the first that cannot be read, the
// fields before it already written.
bool read_values(ScriptSession* session, ExpressTextureSettings* s) {
  return get(session, &s->using_source, sizeof s->using_source, kScriptWords) &&
         get(session, &s->thresh1, sizeof s->thresh1, kScriptExtended) &&
         get(session, &s->thresh2, sizeof s->thresh2, kScriptExtended) &&
         get(session, &s->contrast, sizeof s->contrast, kScriptExtended);
}

}  // namespace

// One instance lives for the whole run of the program, so the dialog opens with the values last
// used, whether they came from a script or from an earlier dialog.
ExpressTextureSettings& express_texture_settings() {
  static ExpressTextureSettings settings;
  return settings;
}

// Converts the settings to integers once per rendering, rounding to nearest. thresh1 is scaled to
// byte levels, so 0.5 becomes 128; thresh2 becomes a 16.16 factor; contrast is squared first, so
// 2.0 gives a gain of 4.0, or 262144.
ExpressTextureRule::ExpressTextureRule(double thresh1, double thresh2, double contrast)
    : t1(static_cast<int16_t>(std::trunc(thresh1 * 255.0 + 0.5))),
      f2(static_cast<int32_t>(std::trunc(thresh2 * 65536.0 + 0.5))),
      k(static_cast<int32_t>(std::trunc(contrast * contrast * 65536.0 + 0.5))) {}

// Adds the scaled texture to the value, subtracts the threshold and stretches the rest around 128.
// With v 100, s 128, thresh2 0.5 and thresh1 0.5, a is 100 + 64 - 128 = 36: contrast 1.0 gives
// 164, while contrast 2.0 gives 272, clamped to 255.
uint8_t ExpressTextureRule::grey(int32_t v, int32_t s) const {
  const int32_t a = v + ((s * f2) >> 16) - t1;
  // The shift of a negative product rounds toward minus infinity, as the rule wants.
  const int64_t g = ((int64_t{a} * k) >> 16) + 128;
  return static_cast<uint8_t>(std::clamp<int64_t>(g, 0, 255));
}

void express_texture_rows(picture* target, const ShortRect& area, int16_t using_source, double thresh1, double thresh2,
                          double contrast, bool use_selection_mask, bool preview) {
  IPictureDatabase* pixels = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  if (!pixels || width <= 0 || height <= 0) return;
  // Sources from 5 up are channels counted from 1, so 5 asks for entry 1. The entry is looked up
  // once and serves all rows.
  ChannelEntry* entry = using_source >= 5 ? nth_channel_entry(static_cast<int16_t>(using_source - 4), false) : nullptr;
  const auto count = static_cast<int16_t>(width);
  ExpressRows rows;
  if (!rows.make(count)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const ChannelChoice channel = channel_choice(target);
  const bool mask_editing = channel.mask != nullptr;
  // A selected mask takes precedence over the top byte, so at most one of the two flags is set.
  const bool alpha_editing = !mask_editing && channel.top_byte;
  const ExpressTextureRule rule(thresh1, thresh2, contrast);
  uint32_t* preview_row = nullptr;
  if (preview) {
    if (!(preview_row = fill_preview_source_pixmap())) return;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kMessageList, kRenderingTitle);
    begin_progress(title);
  }
  uint32_t* row = rows.row.data();
  for (int16_t r = area.top; r < area.bottom; ++r) {
    if (mask_editing) {
      if (use_selection_mask) pixels->pb_get(r, area.left, count, row);
      channel.mask->pb_get_mask(static_cast<int16_t>(r - channel.mask_row),
                                static_cast<int16_t>(area.left - channel.mask_column), count, row, 0, false);
    } else {
      pixels->pb_get(r, area.left, count, row);
    }
    // A source that gives nothing stops the loop before this row is changed; the code after the
    // loop still closes the progress or finishes the preview.
    if (!read_source_row(target, using_source, entry, r, area.left, count, rows)) break;
    // Keeps the unrendered pixels for the merge below. This must follow read_source_row, which may
    // use second as scratch space and would overwrite the copy.
    if (use_selection_mask) std::copy(row, row + count, rows.second.begin());
    for (int16_t i = 0; i < count; ++i) {
      const uint32_t p = row[i];
      const int32_t v = mask_editing ? static_cast<int32_t>(p & 0xFF)
                        : alpha_editing ? static_cast<int32_t>(p >> 24)
                                        : rounded_luminance(p);
      const uint32_t g = rule.grey(v, rows.source[i]);
      // Transparency editing replaces only the top byte and keeps the colour. Otherwise the top
      // byte stays and the grey is repeated in the three lower bytes: 0x80 becomes 0x808080.
      row[i] = alpha_editing ? (p & 0x00FFFFFFu) | g << 24 : (p & 0xFF000000u) | g * 0x010101u;
    }
    if (use_selection_mask) merge_row_by_mask(target, r, area.left, count, row, rows.second.data(), alpha_editing);
    if (preview) {
      // A mask or top byte is spread over the three colour bytes so that it shows as grey. The
      // pointer then moves on by what the tail filler returns, as a preview row can be longer than
      // count.
      for (int16_t i = 0; i < count; ++i)
        preview_row[i] = mask_editing ? (row[i] & 0xFF) * 0x010101u : alpha_editing ? (row[i] >> 24) * 0x010101u : row[i];
      preview_row += fill_row_tail_white(preview_row, count);
      continue;
    }
    if (mask_editing)
      channel.mask->pb_put_mask(static_cast<int16_t>(r - channel.mask_row),
                                static_cast<int16_t>(area.left - channel.mask_column), count, row, 0, false);
    else
      pixels->pb_put(r, area.left, count, row);
    // Progress is a 16-bit fraction: row 50 of 200 gives 16384. The product is 64-bit because a
    // row offset of 32768 would already overflow 32 bits.
    const int64_t share = std::min<int64_t>(int64_t{r - area.top} * 65536 / height, 0xFFFF);
    // On a cancel the rows already written are taken back through the checkpoint made by
    // run_express_texture. Previews never get here.
    if (set_progress(static_cast<uint16_t>(share), true)) {
      end_progress();
      undo_last_operation(true);
      return;
    }
  }
  if (preview) {
    copy_preview_source_rows(preview_row, static_cast<int16_t>(height));
  } else {
    end_progress();
    set_cursor_by_id(kDefaultCursorId, 0);
  }
}

void record_express_texture() { put_values(nullptr, express_texture_settings()); }

void run_express_texture(int16_t from_script) {
  FocusTarget t;
  if (!choose_focus_target(from_script != 0, &t)) return;
  ExpressTextureSettings& s = express_texture_settings();
  // Set before the dialog opens, because its preview reads this flag from the shared settings. It
  // follows the chosen target on each run and is not part of the script record.
  s.use_selection_mask = !t.plain;
  if (!from_script) {
    set_cursor_by_id(kDefaultCursorId, 0);
    if (!express_texture_dialog(t.target, t.area)) return;
  }
  // Clears any earlier abort request, which the test after the rendering would otherwise take for
  // a cancel of this run.
  clear_user_abort();
  checkpoint_focus_target(t, kExpressTextureOpcode);
  express_texture_rows(t.target, t.area, s.using_source, s.thresh1, s.thresh2, s.contrast, s.use_selection_mask, false);
  if (user_abort_requested) {
    // The rendering has already undone its rows and dropped the step.
    clear_user_abort();
    return;
  }
  finish_focus_run(t, false, record_express_texture);
}

// Parse and print work on a local copy, so neither disturbs the settings the dialog will show
// next. Only play writes to the shared ones.
bool express_texture_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  ExpressTextureSettings s;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "using", &s.using_source, 1, 7) ||
          !script_parse_double_arg(cursor, "thresh1", &s.thresh1, 0.0, 4.0) ||
          !script_parse_double_arg(cursor, "thresh2", &s.thresh2, 0.0, 4.0) ||
          !script_parse_double_arg(cursor, "contrast", &s.contrast, 0.0, 4.0) || !script_expect_end_of_line(cursor))
        return false;
      // Reached only when the whole line has parsed, so a malformed line puts nothing into the
      // session.
      put_values(session, s);
      return true;
    }
    case kScriptPrint: {
      if (!read_values(session, &s)) return false;
      char line[160];
      std::snprintf(line, sizeof line, "express_texture using %d thresh1 %8.5f thresh2 %8.5f contrast %8.5f\n",
                    s.using_source, s.thresh1, s.thresh2, s.contrast);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      // Reads straight into the shared settings because run_express_texture takes its values from
      // there. The result tells whether the record could be read, not whether a rendering took
      // place.
      if (!read_values(session, &express_texture_settings())) return false;
      run_express_texture(1);
      return true;
    case kScriptDescribe: {
      describe_script_menu_param(kExpressTextureScriptMenu, session_tell(session), 0);
      if (!get(session, &s.using_source, sizeof s.using_source, kScriptWords)) return false;
      // The labels must stay in the record's field order. Each description takes the session
      // position before the read, where that value starts; the read then only moves on to the next
      // field.
      for (int16_t label : {kThresh1Label, kThresh2Label, kContrastLabel}) {
        describe_script_extended_param(label, session_tell(session), 0.0, 4.0, kStep, 0);
        double skipped = 0.0;
        if (!get(session, &skipped, sizeof skipped, kScriptExtended)) return false;
      }
      return true;
    }
    default:
      return true;
  }
}
