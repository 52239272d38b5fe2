/*
 * Reads an area of the document row by row into a new layer and stores that layer as a pattern.
 * capture_pattern_dialog drives this by hand or from a script; either way the choice arrives
 * through pattern_capture_settings, which the dialog or the handler's play mode fills before the
 * pixels are read. While the dialog is open, its callbacks share dialog_state and preview a
 * reduced tile, whereas the stored pattern is read again at full size. The tiling type counts from
 * 1 in memory and from 0 in the session record.
 */
#include "content/pattern_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "content/item_library_file.h"
#include "content/library_folders.h"
#include "content/library_item_naming.h"
#include "content/pattern_controls.h"
#include "content/pattern_modes.h"
#include "content/pattern_selector.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "effects/effect_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/resample_rows.h"
#include "PicDB/picture_database.h"
#include "scripts/pstring_records.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_control.h"
#include "tbx_dialog.h"

namespace {

constexpr int16_t kPreviewItem = 3;
constexpr int16_t kFirstTypeItem = 4;  // 4, 5, 6: the three tilings
constexpr int16_t kSliderItem = 7;
constexpr int16_t kNameItem = 8;
constexpr int16_t kOffsetTitle = 184;  // of the slider titles
constexpr int16_t kMessages = 1;
constexpr int16_t kDefaultName = 6;
constexpr int16_t kAlertNameTooLong = 335;
constexpr int16_t kAlertLibraryLocked = 563;
constexpr int16_t kAlertReplacePattern = 134;
constexpr int16_t kTilingLabel = 440, kOffsetLabel = 443, kNameLabel = 444;
constexpr size_t kLongestName = 31;
constexpr int16_t kTileSide = 48;
constexpr uint32_t kFreshPatternPixel = 0xFF000000;

// Rounds a non-negative fraction to 16.16 fixed point: 0.25 becomes 16384 and 1.0 becomes 65536.
int32_t fraction_of(double offset) { return static_cast<int32_t>(std::trunc(offset * 65536.0 + 0.5)); }

// What the dialog works on while it is open.
struct CaptureDialogState {
  // Set while run_capture_dialog has its frame open. The frame is a local of that function, so the
  // pointer has to be cleared before it returns.
  SliderEffectDialog* frame = nullptr;
  PatternPreviewTile tile;
  int16_t type = 1;
  int32_t offset = 0;  // 16.16, linked to the slider
  // Counted in pixels of the small preview tile, not of the captured area. It is out of date after
  // a change of type or offset until update_tile_offset runs.
  int16_t tile_offset = 0;
};
// One shared instance, because the item procedure and the slider callback are given no pointer to
// the dialog's data.
CaptureDialogState& dialog_state() {
  static CaptureDialogState state;
  return state;
}

void update_tile_offset() {
  CaptureDialogState& s = dialog_state();
  s.tile_offset = pattern_offset_pixels(s.offset, s.type, s.tile.height, s.tile.width);
}

// Composes the tiling over the preview's source rectangle and then has the preview drawn. The rows
// are computed from picture coordinates, so the seams between tiles stay in place whichever part
// is shown.
void draw_tiling_preview() {
  CaptureDialogState& s = dialog_state();
  set_cursor_by_id(kBusyCursor, 0);
  picture* shown = nullptr;
  ShortRect rect{};
  preview_source_rect(&shown, &rect, false);
  uint32_t* out = fill_preview_source_pixmap();
  if (shown && out && !s.tile.pixels.empty()) {
    const int32_t length = rect.right - rect.left;
    int16_t written = 0;
    for (int32_t y = rect.top; y < rect.bottom; ++y, ++written) {
      compose_tiling_row(s.tile, s.type, s.tile_offset, y, rect.left, length, out);
      // The result is the step to the next row. After the loop, out therefore stands behind the
      // last row written, and that is the position handed to copy_preview_source_rows.
      out += fill_row_tail_white(out, static_cast<int16_t>(length));
    }
    copy_preview_source_rows(out, written);
  }
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
}

void capture_item_proc(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem) draw_tiling_preview();
  else if (item == kSliderItem && dialog_state().frame) dialog_state().frame->sync_slider(item);
}

// The slider has already written dialog_state().offset through its linked pointer. The settings
// change here too, while the dialog is still open, which is why cancelling has to restore them.
int offset_slider_moved() {
  update_tile_offset();
  pattern_capture_settings().offset = dialog_state().offset / 65536.0;
  draw_tiling_preview();
  return 0;
}

void set_type_buttons(SliderEffectDialog& frame, int16_t type) {
  for (int16_t t = 1; t <= 3; ++t)
    if (TbxControlHandle button = frame.control(static_cast<int16_t>(kFirstTypeItem + t - 1)))
      tbx_set_control_value(button, t == type ? 1 : 0);
}

// Context of both resampler callbacks. Rows read and rows written are counted apart, since a
// 200-row area may feed a 48-row tile.
struct TileRows {
  picture* source = nullptr;
  ShortRect area;
  bool composite = false;
  int16_t next_row = 0;
  PatternPreviewTile* tile = nullptr;
  int16_t put_row = 0;
};

void read_area_row(picture* source, bool composite, int16_t row, int16_t left, int16_t count, uint32_t* out) {
  if (composite) get_composited_row(source, row, left, count, out, 0, 0, 0);
  else source->plane_database(plane_colour)->pb_get(row, left, count, out);
}

// Supplies the next source row and moves on, so the rows have to be asked for once each and from
// the top down.
void tile_get_row(void* context, uint32_t* row) {
  auto* t = static_cast<TileRows*>(context);
  read_area_row(t->source, t->composite, static_cast<int16_t>(t->area.top + t->next_row++), t->area.left,
                static_cast<int16_t>(t->area.right - t->area.left), row);
}

int16_t tile_put_row(void* context, const uint32_t* row) {
  auto* t = static_cast<TileRows*>(context);
  // The non-zero result refuses a row beyond the tile's height, which would otherwise be written
  // past the end of the pixel vector.
  if (t->put_row >= t->tile->height) return 1;
  std::copy_n(row, t->tile->width, t->tile->pixels.begin() + static_cast<ptrdiff_t>(t->put_row) * t->tile->width);
  ++t->put_row;
  return 0;
}

// The captured area scaled into the 48-pixel tile the preview repeats; false without memory.
bool build_preview_tile(picture* source, const ShortRect& area, bool composite, PatternPreviewTile* tile) {
  const int16_t h = static_cast<int16_t>(area.bottom - area.top), w = static_cast<int16_t>(area.right - area.left);
  preview_tile_size(h, w, &tile->height, &tile->width);
  try {
    tile->pixels.assign(static_cast<size_t>(tile->height) * tile->width, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  TileRows rows{source, area, composite, 0, tile, 0};
  if (composite) reset_layer_pick_cache();
  return resample_image_rows(false, h, w, tile->height, tile->width, tile_get_row, &rows, tile_put_row, &rows, false,
                             kResampleColour, 0.0, 0.0) == kResampleDone;
}

// The dialog; false when it is cancelled or cannot be shown. The settings hold the choice.
bool run_capture_dialog(picture* source, const ShortRect& area, bool composite) {
  PatternCaptureSettings& settings = pattern_capture_settings();
  CaptureDialogState& s = dialog_state();
  // Starts from the defaults, so that no tile or frame pointer is left over from an earlier run.
  s = CaptureDialogState{};
  if (!build_preview_tile(source, area, composite, &s.tile)) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  const PatternCaptureSettings kept = settings;
  s.type = settings.type;
  s.offset = fraction_of(settings.offset);
  update_tile_offset();
  SliderEffectDialog frame;
  frame.pan_preview = false;
  if (!frame.open(kCapturePatternDialog, source, area, kPreviewItem, 0, capture_item_proc)) return false;
  s.frame = &frame;
  const std::vector<EffectSliderRow> sliders = {
      {kSliderItem, kOffsetTitle, 0, 0x10000, 0x100, slider_text_percent, offset_slider_moved, &s.offset},
  };
  if (!frame.add_sliders(sliders, {kOffsetTitle}, "99.00")) {
    s.frame = nullptr;
    return false;
  }
  set_type_buttons(frame, s.type);
  unsigned char untitled[256] = {};
  get_indexed_pstring(untitled, kMessages, kDefaultName);
  void* field = dialog_item_handle(frame.dialog(), kNameItem);
  // The default name is a Pascal string: its first byte is the length and the text follows.
  set_item_text_bytes(field, std::string(reinterpret_cast<const char*>(untitled + 1), untitled[0]));
  tbx_select_item_text(frame.dialog(), kNameItem, 0, 32767);
  frame.show();
  bool accepted = false;
  for (;;) {
    const int16_t item = frame.next_item();
    if (item == SliderEffectDialog::kCancel) break;
    if (item >= kFirstTypeItem && item < kFirstTypeItem + 3) {
      // Items 4, 5 and 6 become types 1, 2 and 3. The pixel offset is worked out again because the
      // type decides whether it is a share of the tile's width or of its height.
      s.type = static_cast<int16_t>(item - kFirstTypeItem + 1);
      set_type_buttons(frame, s.type);
      update_tile_offset();
      invalidate_effect_preview();
    } else if (item == kSliderItem && frame.track_slider(item)) {
      update_tile_offset();
      invalidate_effect_preview();
    } else if (item == SliderEffectDialog::kOk) {
      const std::string typed = item_text_bytes(field);
      // A name of 32 bytes or more leaves the dialog open for another try. The limit also keeps
      // the length within the single byte that stores it and the copy within settings.name.
      if (typed.size() > kLongestName) {
        error_alert(kAlertNameTooLong);
        continue;
      }
      settings.type = s.type;
      settings.offset = s.offset / 65536.0;
      settings.name[0] = static_cast<unsigned char>(typed.size());
      std::memcpy(settings.name + 1, typed.data(), typed.size());
      accepted = true;
      break;
    }
  }
  frame.close();
  s.frame = nullptr;
  // Frees the tile's pixels, which the static state would otherwise hold until the next capture.
  s.tile = PatternPreviewTile{};
  // Takes back the offset that offset_slider_moved wrote while the slider was dragged.
  if (!accepted) settings = kept;
  return accepted;
}

// Length byte plus text, rounded up to an even number: names of 4 and of 5 bytes both take 6, an
// empty one takes 2.
int32_t padded_name_length(const unsigned char* name) { return (name[0] + 2) & ~1; }

// The record is the header, a 2-byte tiling index, a 4-byte offset and the padded name, and the
// header's length counts all of it, itself included. read_capture_record and the describe mode
// rely on this order and these sizes.
void put_capture_record(ScriptSession* session, int16_t type, float offset, const unsigned char* name) {
  const int32_t padded = padded_name_length(name);
  const ScriptRecordHeader header{kCapturePatternOpcode, 0, kRecordHeaderBytes + 6 + padded};
  const int16_t wrap_around = static_cast<int16_t>(type - 1);
  // Zeroed so that the padding byte has a defined value. The longest possible name, 255 bytes,
  // pads to exactly 256.
  unsigned char bytes[256] = {};
  std::memcpy(bytes, name, static_cast<size_t>(name[0]) + 1);
  put_or_record(session, &header, kRecordHeaderBytes, kScriptHeader);
  put_or_record(session, &wrap_around, 2, kScriptWords);
  put_or_record(session, &offset, 4, kScriptFloats);
  put_or_record(session, bytes, padded, kScriptRaw);
}

struct CaptureRecord {
  bool long_form = false;
  int16_t wrap_around = 0;
  float offset = 0.0f;
  unsigned char name[256] = {};
};

bool read_capture_record(ScriptSession* session, const ScriptRecordHeader& header, CaptureRecord* out) {
  // A record of the header alone is the short form. It reads successfully with long_form left
  // false, and the play mode then supplies the values.
  if (header.length <= kRecordHeaderBytes) return true;
  out->long_form = true;
  // The 6 bytes are the tiling index and the offset; what remains has to be more than nothing, as
  // even an empty name has its length byte.
  const int32_t name_bytes = header.length - kRecordHeaderBytes - 6;
  return name_bytes > 0 && session_get_bytes(session, &out->wrap_around, 2, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, &out->offset, 4, kScriptFloats) == kSessionDelivered &&
         session_get_padded_pstring(session, name_bytes, out->name, true);
}

}  // namespace

PatternCaptureSettings& pattern_capture_settings() {
  static PatternCaptureSettings settings;
  return settings;
}

void preview_tile_size(int16_t area_height, int16_t area_width, int16_t* height, int16_t* width) {
  // Raised to at least 1, so that neither division below can be by zero.
  const int32_t h = std::max<int16_t>(area_height, 1), w = std::max<int16_t>(area_width, 1);
  // Adding half the divisor rounds to the nearest pixel: an area 100 high and 200 wide gives (48 *
  // 100 + 100) / 200 = 24 rows by 48 columns. For 1000 high and 1 wide the division gives 0, which
  // is raised to 1 column.
  if (h >= w) {
    *height = kTileSide;
    *width = static_cast<int16_t>(std::max<int32_t>((kTileSide * w + h / 2) / h, 1));
  } else {
    *width = kTileSide;
    *height = static_cast<int16_t>(std::max<int32_t>((kTileSide * h + w / 2) / w, 1));
  }
}

void compose_tiling_row(const PatternPreviewTile& tile, int16_t type, int16_t offset, int32_t y, int32_t x,
                        int32_t count, uint32_t* out) {
  const int32_t H = tile.height, W = tile.width;
  if (H <= 0 || W <= 0 || count <= 0) return;
  // Brings negative positions into range as well: -1 % 48 is -1 in C++, while wrap gives 47.
  const auto wrap = [](int32_t v, int32_t n) { return ((v % n) + n) % n; };
  const uint32_t* pixels = tile.pixels.data();
  if (type == 3) {
    // Each column of tiles is shifted down by the offset, which the preview takes back off.
    int32_t q = x / W, c = x - q * W;
    // Division truncates towards zero, so left of the origin the quotient is corrected down to the
    // floor: x = -1 with W = 48 becomes tile -1, column 47.
    if (c < 0) c += W, --q;
    int32_t row = wrap(y - q * offset, H);
    // Copies up to the tile's right edge and then enters the next column of tiles, whose source
    // row lies one offset back. With H = 48, an offset of 24 and y = 0, tile column 0 reads row 0
    // and tile column 1 reads row 24.
    for (int32_t i = 0; i < count;) {
      const int32_t run = std::min(W - c, count - i);
      std::copy_n(pixels + static_cast<ptrdiff_t>(row) * W + c, run, out + i);
      i += run;
      c = 0;
      row = wrap(row - offset, H);
    }
    return;
  }
  int32_t row = wrap(y, H), column = wrap(x, W);
  // A picture row lies within a single row of tiles, so one shift of the starting column serves
  // the whole line. In tile row 1, with W = 48 and an offset of 24, x = 0 starts at column 24.
  if (type == 2) {
    int32_t q = y / H, r = y - q * H;
    if (r < 0) r += H, --q;
    row = r;
    column = wrap(x - q * offset, W);
  }
  const uint32_t* line = pixels + static_cast<ptrdiff_t>(row) * W;
  for (int32_t i = 0; i < count;) {
    const int32_t run = std::min(W - column, count - i);
    std::copy_n(line + column, run, out + i);
    i += run;
    column = 0;
  }
}

void capture_pattern_dialog(bool from_script) {
  canvas* c = current_canvas;
  ItemLibraryFile* library = pattern_library_second_file();
  if (!c || !library) return;
  // Tested before the target is chosen and the dialog opens, so that no choices are asked for that
  // could not be stored.
  if (library->read_only) {
    error_alert(kAlertLibraryLocked);
    return;
  }
  EffectTarget target;
  if (!choose_effect_target(c, from_script, &target)) return;
  picture* source = target.target;
  const ShortRect area = target.area;
  // When the target is not a layer, the rows come from the composited document instead of the
  // picture's own colour plane.
  const bool composite = !target.on_layer;
  const int16_t h = static_cast<int16_t>(area.bottom - area.top), w = static_cast<int16_t>(area.right - area.left);
  if (h <= 0 || w <= 0) return;
  // From a script there is no dialog, as the handler has already filled the settings.
  if (!from_script && !run_capture_dialog(source, area, composite)) return;
  PatternCaptureSettings& settings = pattern_capture_settings();
  std::vector<uint32_t> row;
  try {
    // Allocated before the layer is made, so that a failure here leaves nothing to release.
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  layer* pattern = create_layer(h, w, kFreshPatternPixel);
  if (!pattern) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  if (composite) reset_layer_pick_cache();
  for (int16_t y = 0; y < h; ++y) {
    read_area_row(source, composite, static_cast<int16_t>(area.top + y), area.left, w, row.data());
    // The document's top byte is its selection mask; the pattern's is its transparency, which
    // the masked pattern pens paint through. The document as shown is opaque throughout.
    if (composite)
      for (uint32_t& pixel : row) pixel &= 0x00FFFFFFu;
    pattern->plane_database(plane_colour)->pb_put(y, 0, w, row.data());
  }
  pattern->name.assign(reinterpret_cast<const char*>(settings.name + 1), settings.name[0]);
  // Marks the layer as a tiling. wrap_values[0] is the type and wrap_values[1] the shift in
  // pixels, taken here from the full height and width and not from the preview tile.
  pattern->wrap_around = 1;
  pattern->wrap_values[0] = settings.type;
  const int32_t fraction = fraction_of(settings.offset);
  pattern->wrap_values[1] = pattern_offset_pixels(fraction, settings.type, h, w);
  dialog_state().offset = fraction;
  // The question about replacing an item comes when the layer already exists, so a refusal has to
  // release it.
  if (!from_script && !may_store_library_item(library, settings.name, kAlertReplacePattern)) {
    release_cruiser(pattern);
    return;
  }
  ItemRef stored;
  add_library_item(library, pattern, settings.name, true, 0, 0, &stored);
  release_cruiser(pattern);
  // A negative block is taken to mean that nothing was stored; there is then no pattern to select
  // or record.
  if (stored.block < 0) return;
  // The capture's own record stands for choosing the new pattern: a change record before it
  // would name an item that a playing machine does not have yet.
  const uint8_t was_suspended = suspend_recording();
  refresh_pattern_selector();
  select_pattern_cell_by_name(settings.name);
  set_recording_suspended(was_suspended);
  // Written once the earlier recording state is back, so that the suspension around the selection
  // does not cover this record.
  put_capture_record(nullptr, settings.type, static_cast<float>(settings.offset), settings.name);
  update_menu_state();
}

// Parse turns script text into a record, print turns a record into text, play runs the capture and
// describe reports the record's parameters. Other modes succeed without doing anything.
bool capture_pattern_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor) return false;
      ScriptSession* target = cursor->session ? cursor->session : session;
      // The bare command is valid and becomes the short form, a record of the header alone.
      if (script_at_end_of_line(cursor)) {
        const ScriptRecordHeader old_form{kCapturePatternOpcode, 0, kRecordHeaderBytes};
        put_or_record(target, &old_form, kRecordHeaderBytes, kScriptHeader);
        return true;
      }
      int16_t wrap_around = 0;
      double offset = 0.0;
      unsigned char name[256] = {};
      // The arguments have to come in this order, and nothing is written until the whole line has
      // been accepted.
      if (!script_parse_short_arg(cursor, "wrap_around", &wrap_around, 0, 2) ||
          !script_parse_double_arg(cursor, "half_drop_offset", &offset, 0.0, 1.0) ||
          !script_match_keyword(cursor, "name") || !script_parse_quoted_pstring(cursor, name) ||
          !script_expect_end_of_line(cursor))
        return false;
      // put_capture_record expects a type counted from 1 and subtracts the 1 again.
      put_capture_record(target, static_cast<int16_t>(wrap_around + 1), static_cast<float>(offset), name);
      return true;
    }
    case kScriptPrint: {
      CaptureRecord r;
      if (!header || !read_capture_record(session, *header, &r)) return false;
      if (!r.long_form) {
        script_print_line("capture_pattern\n");
        return true;
      }
      char line[800];
      // The name is quoted as the scanner reads it back, so that a quote inside it survives.
      const std::string name = quoted_script_pstring(r.name);
      std::snprintf(line, sizeof line, "capture_pattern wrap_around %d half_drop_offset %8.4f name %s\n",
                    r.wrap_around, static_cast<double>(r.offset), name.c_str());
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      CaptureRecord r;
      if (!header || !read_capture_record(session, *header, &r)) return false;
      PatternCaptureSettings& settings = pattern_capture_settings();
      if (r.long_form) {
        // The parser limits both values, but a record may hold others, so they are clamped here:
        // an index of 7 is played as type 3.
        settings.type = static_cast<int16_t>(std::clamp<int16_t>(r.wrap_around, 0, 2) + 1);
        settings.offset = std::clamp(static_cast<double>(r.offset), 0.0, 1.0);
        std::memcpy(settings.name, r.name, sizeof settings.name);
      } else {
        // Set explicitly, because the settings still hold the values of the previous capture.
        settings.type = 1;
        settings.offset = 0.0;
        get_indexed_pstring(settings.name, kMessages, kDefaultName);
      }
      capture_pattern_dialog(true);
      return true;
    }
    case kScriptDescribe: {
      if (!header || header->length <= kRecordHeaderBytes) return true;
      // Taken as the start of the data behind the header; the distances 0, 2 and 6 below follow
      // the layout put_capture_record writes.
      const int32_t at = session_tell(session);
      describe_script_choice_param(kTilingLabel, at, 3);
      describe_script_float_param(kOffsetLabel, at + 2, 0.0f, 1.0f);
      describe_script_data_block(kNameLabel, at + 6, header->length - kRecordHeaderBytes - 6);
      return true;
    }
    default:
      return true;
  }
}
