/*
 * Fills an area with two colours, mixed pixel by pixel from the brightness of a source and a
 * repeated texture. A run chooses its target, shows the dialog unless a script started it,
 * prepares the texture as a pattern, saves an undo step and then renders row by row. Settings,
 * pattern and merge flag are kept in static objects that the steps share, so the pattern has to be
 * prepared after the settings are final and before rendering. Script playback sets the same
 * settings and takes the same path, and a finished run hands over a function that records them.
 */
#include "effects/pop_art/pop_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/texture_scaling.h"
#include "app/text/string_lists.h"
#include "rip.h"
#include "Tiles/tile_manager.h"
#include "dabworks.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "effects/gradients/gradient_ramp.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/masks/mask_rows.h"
#include "selection/seed_fill.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kPopArtTitle = 114;  // string list 1
constexpr int16_t kMessageList = 1;
constexpr int16_t kMissingTextureMessage = 15;
constexpr int16_t kEmptyTextureMessage = 91;
constexpr int32_t kLoadRoom = 0x20000;
constexpr int32_t kLargeTexture = 100000;
constexpr int16_t kStrideMargin = 240, kLeastStride = 300;
// When the tone and the scaled texel add up to this, the level is 128, the even mix, at any
// contrast.
constexpr int32_t kMiddleSum = 245;
enum : int16_t { kSourceMenuForRows = 525, kScaleLabel = 231, kFirstColourLabel = 410, kSecondColourLabel = 411,
                 kInvertedLabel = 319, kContrastLabel = 182 };
constexpr int32_t kBusyCursor = 4;

// The dialog's preview prepares the pattern again at every redraw, which a slider's drag asks
// for many times a second, and renders it again: within one run of the command a texture or
// memory that cannot be had is told once, where it first fails, and not again at each redraw or
// at the apply after OK.
struct PatternAlerts {
  bool in_run = false;
  bool told = false;
};

PatternAlerts& pattern_alerts() {
  static PatternAlerts alerts;
  return alerts;
}

// Outside a run the alert is shown every time; within one, the first alert silences the later
// ones, even those with another message.
void tell_once_in_run(int16_t message) {
  PatternAlerts& a = pattern_alerts();
  if (a.in_run && a.told) return;
  a.told = true;
  error_alert(message);
}

// The span of one run of the command, for the alerts above.
class PatternAlertsOfARun {
 public:
  // The former state is kept and put back by the destructor, so every return from the run ends the
  // span, and a run inside another would not disturb the outer one.
  PatternAlertsOfARun() : kept_(pattern_alerts()) { pattern_alerts() = PatternAlerts{true, false}; }
  ~PatternAlertsOfARun() { pattern_alerts() = kept_; }
  // A copy would put the kept state back a second time, so copying is ruled out.
  PatternAlertsOfARun(const PatternAlertsOfARun&) = delete;
  PatternAlertsOfARun& operator=(const PatternAlertsOfARun&) = delete;

 private:
  PatternAlerts kept_;
};

// Copied by memcpy because nothing here promises that the field is aligned within the record.
int16_t texture_field(const uint8_t* record, int32_t offset) {
  int16_t v = 0;
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}

int32_t texture_offset(const uint8_t* record) {
  int32_t v = 0;
  std::memcpy(&v, record + kTextureRowsOffset, sizeof v);
  return v;
}

// The texture as loaded from the program's resources, taken over as a plain handle; null after
// alert 15.
TbxHandle load_texture() {
  const bool loading = tbx_resource_loading();
  // With loading turned off, the lookup can give a handle whose data is not in memory yet, which
  // leaves time to make room before the data is read.
  tbx_set_resource_loading(0);
  TbxHandle h = tbx_find_resource(kPopArtTextureType, kPopArtTextureId);
  // Put back before the null test, so a failed lookup does not leave resource loading off for the
  // rest of the program.
  tbx_set_resource_loading(loading ? 1 : 0);
  if (!h) {
    tell_once_in_run(kMissingTextureMessage);
    return nullptr;
  }
  const bool in_memory = *h != nullptr;
  RIP_instance().GetTileManager().memory_prep(in_memory ? kLoadRoom : tbx_resource_data_size(h) + kLoadRoom);
  tbx_load_resource_data(h);
  // The handle can be valid while its data is not there; a null master pointer after the load
  // means that the load failed.
  if (!*h) {
    tell_once_in_run(kMissingTextureMessage);
    return nullptr;
  }
  // From here the handle belongs to the caller, which releases it with tbx_free_handle.
  tbx_take_over_resource(h);
  return h;
}

// The target's pixels' colour database.
IPictureDatabase* pixels_of(picture* p) { return p ? p->plane_database(plane_colour) : nullptr; }

// The % operator keeps the sign of v, so -1 % 8 is -1; adding n turns that into 7, a usable index.
// n must be above 0.
int32_t wrap(int32_t v, int32_t n) {
  const int32_t r = v % n;
  return r < 0 ? r + n : r;
}

}  // namespace

PopArtParams& pop_art_params() {
  static PopArtParams params;
  return params;
}

PopArtPattern& pop_art_pattern() {
  static PopArtPattern pattern;
  return pattern;
}

bool& pop_art_merge() {
  static bool merge = false;
  return merge;
}

// The contrast is squared, so the setting acts more strongly as it rises: 0.5 gives 16384 (a
// quarter), 1.0 gives 65536 (unchanged) and 4.0 gives 1048576 (sixteenfold).
int32_t pop_art_contrast_factor(double contrast) {
  return static_cast<int32_t>(std::trunc(contrast * contrast * 65536.0 + 0.5));
}

// The texel is scaled by about 1.04, and k then spreads the sum of texel and tone about the
// middle. Texel 128 becomes 133; with tone 200 and k 65536 the level is 133 + 200 - 245 + 128 =
// 216, mostly the second colour. Tone 112 gives 128 whatever k is.
uint32_t pop_art_colour(int32_t tone, uint8_t texel, int32_t k, uint32_t first, uint32_t second) {
  const int32_t g = (texel * 68157) >> 16;
  const auto level = static_cast<int32_t>((static_cast<int64_t>(k) * (g + tone - kMiddleSum)) >> 16) + 128;
  // Levels past either end give a pure colour, so a higher contrast leaves fewer mixed pixels. The
  // top byte is cleared on each return, for the caller to supply.
  if (level >= 255) return second & 0x00FFFFFFu;
  if (level <= 0) return first & 0x00FFFFFFu;
  // Multiplying by 257 stretches the level from 0 to 255 over 0 to 65535: 216 becomes 55512.
  return blend_rgb(first, second, static_cast<uint32_t>(level * 257)) & 0x00FFFFFFu;
}

// Loads, scales, checks, tiles and perhaps inverts the texture. It returns nothing: callers tell
// failure by an empty block. A texture that is missing or fails the check leaves an earlier
// pattern in place.
void prepare_pop_art_pattern() {
  const PopArtParams& s = pop_art_params();
  TbxHandle record = load_texture();
  if (!record) return;
  if (s.scale != 0x10000) {
    // The unscaled record is freed only once the scaled one exists. When scaling gives null, the
    // pattern is made at the texture's own size.
    if (TbxHandle scaled = scale_paper_texture(record, s.scale)) {
      tbx_free_handle(record);
      record = scaled;
    }
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(*record);
  const int32_t size = tbx_get_handle_size(record);
  // A record too short for its header reads as zero width and height, which the check below
  // refuses.
  const int16_t width = size >= kScaledTextureHeaderBytes ? texture_field(bytes, kTextureWidthOffset) : 0;
  const int16_t height = size >= kScaledTextureHeaderBytes ? texture_field(bytes, kTextureHeightOffset) : 0;
  const int32_t offset = size >= kScaledTextureHeaderBytes ? texture_offset(bytes) : 0;
  // A record shorter than its rows says is as unusable as an empty one.
  if (width <= 0 || height <= 0 || offset < 0 || offset + static_cast<int64_t>(width) * height > size) {
    tbx_free_handle(record);
    tell_once_in_run(kEmptyTextureMessage);
    return;
  }
  PopArtPattern& p = pop_art_pattern();
  // The earlier pattern is given up here, before the new block is allocated, so running out of
  // memory leaves an empty block.
  p = PopArtPattern{};
  // Rows are stored wider than the texture, with its texels repeated from the start: a width of 50
  // gives a stride of 300, a width of 200 gives 440.
  const auto stride = static_cast<int16_t>(std::max<int32_t>(width + kStrideMargin, kLeastStride));
  try {
    p.block.resize(static_cast<size_t>(height) * static_cast<size_t>(stride));
  } catch (const std::bad_alloc&) {
    tbx_free_handle(record);
    tell_once_in_run(kOutOfMemoryAlert);
    return;
  }
  const uint8_t* texels = bytes + offset;
  for (int32_t r = 0; r < height; ++r)
    for (int32_t j = 0; j < stride; ++j)
      p.block[static_cast<size_t>(r) * stride + j] = texels[r * width + j % width];
  p.width = width;
  p.height = height;
  p.stride = stride;
  // The texels have been copied, and bytes and texels point into this record, so neither may be
  // used after this line.
  tbx_free_handle(record);
  if (s.scale != 0x10000 || int32_t{width} * height > kLargeTexture) prep_desired_memory();
  // Inverting mirrors each texel within the range the texture really uses: with 20 as the lowest
  // and 200 as the highest, 50 becomes 170. The range is measured over one texture width, but the
  // whole block is changed, so the repeated part stays in step.
  if (s.inverted) {
    int32_t low = 257, high = -1;
    for (int32_t r = 0; r < height; ++r)
      for (int32_t j = 0; j < width; ++j) {
        low = std::min<int32_t>(low, p.block[static_cast<size_t>(r) * stride + j]);
        high = std::max<int32_t>(high, p.block[static_cast<size_t>(r) * stride + j]);
      }
    for (uint8_t& b : p.block) b = static_cast<uint8_t>((low + high - b) & 0xFF);
  }
}

// Serves both the dialog's preview and the real fill. False can mean no pixels, no pattern, no
// memory, an unsuitable channel or a stop by the user; user_abort_requested marks the last of
// these.
bool render_pop_art(picture* target, const ShortRect& rect, int16_t using_source, bool merge, bool preview) {
  const PopArtPattern& pattern = pop_art_pattern();
  IPictureDatabase* pixels = pixels_of(target);
  const int32_t n = rect.right - rect.left;
  if (!pixels || pattern.block.empty()) {
    // Nothing to render (the alert has said why): the preview shows the picture unchanged
    // rather than what its pixel maps held before.
    if (preview) show_preview_unchanged();
    return false;
  }
  if (n <= 0 || rect.bottom <= rect.top) return true;
  std::vector<uint32_t> values, saved, row;
  std::vector<uint8_t> texture;
  // All row buffers are obtained before the progress display begins, so a failure here has nothing
  // to close.
  try {
    values.resize(static_cast<size_t>(n));
    if (merge) saved.resize(values.size());
    row.resize(values.size());
    texture.resize(values.size());
  } catch (const std::bad_alloc&) {
    tell_once_in_run(kOutOfMemoryAlert);
    return false;
  }
  const ChannelEntry* entry = nullptr;
  bool mask_source = false;
  if (using_source > kPopArtChannelSource) {
    // Values above kPopArtChannelSource stand for a channel entry, numbered by the value less 4.
    entry = nth_channel_entry(using_source - 4, false);
    mask_source = entry && entry->mask && entry->kind >= kChannelEntryCanvasMask && entry->kind <= kChannelEntryLayerMask;
    // A mask's own values go through unmixed.
    if (mask_source) merge = false;
    // After this, using_source equals kPopArtChannelSource only when entry is not null, which the
    // uses of entry below rely on. An entry that no longer exists falls back to the target's own
    // pixels.
    using_source = entry ? kPopArtChannelSource : kPopArtOwnPixels;
  } else if (using_source == kPopArtChannelSource) {
    using_source = kPopArtOwnPixels;
  }
  // A channel source must be a mask or a layer entry; other kinds end here, before any pixel or
  // progress display is touched.
  if (using_source == kPopArtChannelSource && !mask_source && entry->kind != kChannelEntryLayer) return false;
  const PopArtParams& s = pop_art_params();
  const int32_t k = pop_art_contrast_factor(s.contrast);
  uint32_t* out = nullptr;
  if (preview) {
    out = fill_preview_source_pixmap();
    if (!out) return true;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kMessageList, kPopArtTitle);
    begin_progress(title);
  }
  if (using_source == kPopArtGradient) build_gradient_ramp();
  const auto count = static_cast<int16_t>(n);
  const int32_t span = rect.bottom - rect.top;
  int16_t rows = 0;
  for (int16_t y = rect.top; y < rect.bottom; ++y, ++rows) {
    // The target's row is read whatever the source is, since its top byte is kept in the result
    // and a merge needs the old pixels.
    pixels->pb_get(y, rect.left, count, row.data());
    // The clone source and the masks are addressed in canvas coordinates, the gradient and the
    // texture in the target's own.
    const auto canvas_v = static_cast<int16_t>(y + target->origin_v);
    const auto canvas_h = static_cast<int16_t>(rect.left + target->origin_h);
    switch (using_source) {
      case kPopArtGradient:
        gradient_fill_span(values.data(), rect.left, y, count);
        break;
      case kPopArtCloneSource:
        clone_get(canvas_v, canvas_h, count, values.data());
        break;
      case kPopArtChannelSource:
        if (mask_source) {
          // A layer mask's rectangle covers the canvas too, so it seldom starts at its layer.
          mask_channel_get_mask(entry->mask, canvas_v, canvas_h, count, values.data(), 3);
          break;
        }
        // A layer entry uses the target's own row; what differs is that its tone comes from the
        // top byte further down.
        [[fallthrough]];
      default:
        values = row;
        break;
    }
    // The texture is anchored at the target's own origin, also left of or above it.
    const uint8_t* texture_row = &pattern.block[static_cast<size_t>(wrap(y, pattern.height)) * pattern.stride];
    // The position is wrapped once for the row and then stepped: with a left edge of -3 and a
    // width of 8 it runs 5, 6, 7, 0.
    for (int32_t i = 0, x = wrap(rect.left, pattern.width); i < n; ++i, x = x + 1 == pattern.width ? 0 : x + 1)
      texture[static_cast<size_t>(i)] = texture_row[x];
    // Kept before the loop overwrites values, because the merge needs the row as it was.
    if (merge) saved = row;
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t v = values[static_cast<size_t>(i)];
      // A channel's tone is the top byte. Otherwise it is a weighted brightness in which 50 rounds
      // the division by 100: pure green gives (59 * 255 + 50) / 100 = 150, and white gives 255.
      const int32_t tone = using_source == kPopArtChannelSource
                               ? static_cast<int32_t>(v >> 24)
                               : static_cast<int32_t>((30 * (v >> 16 & 0xFF) + 59 * (v >> 8 & 0xFF) + 11 * (v & 0xFF) + 50) / 100);
      values[static_cast<size_t>(i)] =
          (row[static_cast<size_t>(i)] & 0xFF000000u) |
          pop_art_colour(tone, texture[static_cast<size_t>(i)], k, s.first_colour, s.second_colour);
    }
    if (merge) merge_row_by_mask(target, y, rect.left, count, values.data(), saved.data(), false);
    if (preview) {
      std::copy(values.begin(), values.end(), out);
      // The returned step carries out past this row, tail included, to the start of the next.
      out += fill_row_tail_white(out, count);
      continue;
    }
    pixels->pb_put(y, rect.left, count, values.data());
    // The share of rows done, in 65536ths: row 50 of 100 gives 32768.
    const auto done = static_cast<uint16_t>(std::min<int64_t>((static_cast<int64_t>(y - rect.top) << 16) / span, 0xFFFF));
    if (set_progress(done, true)) {
      end_progress();
      set_cursor_by_id(kDefaultCursorId, 0);
      // Rows above this one are already written, so the undo step saved before rendering is used
      // to bring them back. The flag is raised last, to tell the caller why the result is false.
      undo_last_operation(true);
      user_abort_requested = 1;
      return false;
    }
  }
  if (preview) {
    copy_preview_source_rows(out, rows);
  } else {
    end_progress();
    set_cursor_by_id(kDefaultCursorId, 0);
  }
  return true;
}

namespace {

// The order and widths must match read_fields, which takes the record apart again. The switch is
// widened to a short first because the record holds it as a 2-byte word.
void record_pop_art() {
  const PopArtParams& s = pop_art_params();
  const ScriptRecordHeader h{kPopArtOpcode, 0, kPopArtRecordLength};
  const int16_t inverted = s.inverted ? 1 : 0;
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&s.using_source, 2, kScriptWords);
  record_to_all_sessions(&s.scale, 4, kScriptLongs);
  record_to_all_sessions(&s.first_colour, 4, kScriptColours);
  record_to_all_sessions(&s.second_colour, 4, kScriptColours);
  record_to_all_sessions(&inverted, 2, kScriptWords);
  record_to_all_sessions(&s.contrast, sizeof s.contrast, kScriptExtended);
}

struct PopArtFields {
  int16_t using_source = 1;
  int32_t scale = 0x10000;
  uint32_t first_colour = 0, second_colour = 0;
  int16_t inverted = 0;
  double contrast = 0;
};

// The chain stops at the first value not delivered and leaves the later fields at their defaults.
bool read_fields(ScriptSession* session, PopArtFields* f) {
  return session_get_bytes(session, &f->using_source, 2, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, &f->scale, 4, kScriptLongs) == kSessionDelivered &&
         session_get_bytes(session, &f->first_colour, 4, kScriptColours) == kSessionDelivered &&
         session_get_bytes(session, &f->second_colour, 4, kScriptColours) == kSessionDelivered &&
         session_get_bytes(session, &f->inverted, 2, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, &f->contrast, sizeof f->contrast, kScriptExtended) == kSessionDelivered;
}

int channel(uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

}  // namespace

void run_pop_art_fill(bool from_script) {
  canvas* c = current_canvas;
  if (!c) return;
  // Stands ahead of the dialog so that the preview's alerts and those of the fill count as one
  // run.
  const PatternAlertsOfARun alerts;
  FocusTarget t;
  if (!choose_focus_target(from_script, &t)) return;
  FillState& fill = fill_state();
  fill.fill_canvas = c;
  fill.fill_target = t.target;
  fill.fill_bounds = t.area;
  fill.centre_v = static_cast<int16_t>((t.area.top + t.area.bottom) / 2);
  fill.centre_h = static_cast<int16_t>((t.area.left + t.area.right) / 2);
  // The gradient source spans the area, or the selected pixels of it.
  if (t.plain)
    setup_gradient_geometry();
  else
    measure_gradient_extent_in_selection();
  // An area that is not plain is limited by a selection, so the new pixels have to be merged
  // through its mask.
  pop_art_merge() = !t.plain;
  // Cancelling returns before the undo step is saved, so nothing has to be taken back.
  if (!from_script && !pop_art_dialog(t.target, t.area)) return;
  // A stop request left from earlier would make another failure of the render look like a stop by
  // the user.
  clear_user_abort();
  // Prepared here with the final settings; a run from a script had no dialog to do it.
  prepare_pop_art_pattern();
  // No texture could be had and none is left from an earlier run (the alert has said so): nothing
  // would change, so the run leaves no undo step, no record and the document as it was.
  if (pop_art_pattern().block.empty()) return;
  // Must come before rendering, which goes back to this step when the user stops it.
  checkpoint_focus_target(t, kPopArtOpcode);
  if (!render_pop_art(t.target, t.area, pop_art_params().using_source, pop_art_merge(), false) &&
      user_abort_requested) {
    // The request has been dealt with, so it is cleared. Returning here skips finish_focus_run, so
    // a stopped run does not reach record_pop_art.
    user_abort_requested = 0;
    return;
  }
  // Rows or a pattern that could not be had leave the pixels as they were; the run still counts.
  finish_focus_run(t, false, record_pop_art);
}

// A flag other than 0 runs with the present settings and no dialog.
void pop_art_menu_action(uint8_t flag) { run_pop_art_fill(flag != 0); }

bool pop_art_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  PopArtFields f;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // All arguments are read before the header is put, so a line that fails to parse writes
      // nothing.
      if (!script_parse_short_arg(cursor, "using", &f.using_source, 1, 7) ||
          !script_parse_fixed_arg(cursor, "scale", &f.scale, 0.25, 2.0) ||
          !script_parse_rgb_args(cursor, &f.first_colour, "red1", "green1", "blue1") ||
          !script_parse_rgb_args(cursor, &f.second_colour, "red2", "green2", "blue2") ||
          !script_parse_short_arg(cursor, "inverted", &f.inverted, 0, 1) ||
          !script_parse_double_arg(cursor, "contrast", &f.contrast, 0.0, 4.0) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader h{kPopArtOpcode, 0, kPopArtRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
             session_put_bytes(session, &f.using_source, 2, kScriptWords) &&
             session_put_bytes(session, &f.scale, 4, kScriptLongs) &&
             session_put_bytes(session, &f.first_colour, 4, kScriptColours) &&
             session_put_bytes(session, &f.second_colour, 4, kScriptColours) &&
             session_put_bytes(session, &f.inverted, 2, kScriptWords) &&
             session_put_bytes(session, &f.contrast, sizeof f.contrast, kScriptExtended);
    }
    case kScriptPrint: {
      if (!read_fields(session, &f)) return false;
      char line[256];
      std::snprintf(line, sizeof line,
                    "pop_art using %d scale %4.1f red1 %d green1 %d blue1 %d red2 %d green2 %d blue2 %d inverted %d "
                    "contrast %8.5f\n",
                    f.using_source, f.scale / 65536.0, channel(f.first_colour, 16), channel(f.first_colour, 8),
                    channel(f.first_colour, 0), channel(f.second_colour, 16), channel(f.second_colour, 8),
                    channel(f.second_colour, 0), f.inverted, f.contrast);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      // The whole record is read into f first, so one that breaks off leaves the present settings
      // alone.
      if (!read_fields(session, &f)) return false;
      PopArtParams& s = pop_art_params();
      s.using_source = f.using_source;
      s.scale = f.scale;
      s.first_colour = f.first_colour;
      s.second_colour = f.second_colour;
      s.inverted = f.inverted != 0;
      s.contrast = f.contrast;
      // The run gives no result back, so playing counts as done once the fields were read, even if
      // the fill did nothing.
      run_pop_art_fill(true);
      return true;
    }
    case kScriptDescribe:
      // Each parameter is described before it is read, while session_tell still stands at its
      // value; the read moves on to the next. The order has to stay that of the record.
      describe_script_menu_param(kSourceMenuForRows, session_tell(session), 0);
      if (session_get_bytes(session, &f.using_source, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_fixed_param(kScaleLabel, session_tell(session), 0, 0x20000, tbx_fixed_ratio(5, 100), 0);
      if (session_get_bytes(session, &f.scale, 4, kScriptLongs) != kSessionDelivered) return false;
      describe_script_color_param(kFirstColourLabel, session_tell(session));
      if (session_get_bytes(session, &f.first_colour, 4, kScriptColours) != kSessionDelivered) return false;
      describe_script_color_param(kSecondColourLabel, session_tell(session));
      if (session_get_bytes(session, &f.second_colour, 4, kScriptColours) != kSessionDelivered) return false;
      describe_script_short_param(kInvertedLabel, session_tell(session), 0, 1);
      if (session_get_bytes(session, &f.inverted, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_extended_param(kContrastLabel, session_tell(session), 0.0, 4.0, 0.00390625, 0);
      return session_get_bytes(session, &f.contrast, sizeof f.contrast, kScriptExtended) == kSessionDelivered;
    default:
      return true;
  }
}
