/*
 * Turns a property of the image into mask values, one row at a time, and stores them in the
 * canvas's top bytes, the selected mask channel or the target's own top bytes. generate_mask_rows
 * drives the work: it reads a target row, fetches the matching clone row or paper grain where the
 * source needs one, gets the values and inverts them if asked, then writes them out. The source
 * and both flags come from the shared generate_mask_settings, which make_generate_source_available
 * may change, so a run after it uses the replaced source.
 */
#include "effects/mask_generation/mask_generation.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "content/current_paper.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/undo_redo.h"
#include "files/formats/foreign_formats.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/edited_mask.h"
#include "selection/selection_state.h"

namespace {

constexpr int16_t kGeneratingTitle = 228;  // string list 1
constexpr int32_t kWaitCursor = 4;

int32_t channel(uint32_t v, int shift) { return static_cast<int32_t>(v >> shift & 0xFF); }

// The weights add up to 100, so white gives 255 and the result fits a byte without a clamp.
int32_t luminance(uint32_t v) { return (30 * channel(v, 16) + 59 * channel(v, 8) + 11 * channel(v, 0)) / 100; }

// Sum of the three channel differences, 0 to 765; the top byte plays no part. From 0x102030 to
// 0x112233 it is 1 + 2 + 3 = 6.
int32_t distance(uint32_t a, uint32_t b) {
  return std::abs(channel(a, 16) - channel(b, 16)) + std::abs(channel(a, 8) - channel(b, 8)) +
         std::abs(channel(a, 0) - channel(b, 0));
}

}  // namespace

GenerateMaskSettings& generate_mask_settings() {
  static GenerateMaskSettings settings;
  return settings;
}

uint8_t generate_mask_value(int16_t source, uint32_t pixel, uint32_t other, uint32_t colour) {
  switch (source) {
    case kGenerateCloneDifference:
      // The largest distance, 765, divided by 3 is 255, so the cast loses nothing.
      return static_cast<uint8_t>(distance(pixel, other) / 3);
    case kGenerateCloneMask:
      return static_cast<uint8_t>(other >> 24);
    case kGenerateLuminance:
      return static_cast<uint8_t>(luminance(pixel));
    case kGenerateCloneLuminance:
      return static_cast<uint8_t>(luminance(other));
    case kGenerateColourDistance:
      // A distance of 25 gives 250; from 26 on the clamp holds 255, where the bare cast would wrap
      // 260 to 4.
      return static_cast<uint8_t>(std::min(255, 10 * distance(pixel, colour)));
    default:
      return 0;  // the paper grain is read a row at a time; no other source exists
  }
}

bool clone_source_has_selection() {
  if (!clone_source) return false;
  // A clone source that is not a canvas has no selection_state to look at, so only the frisket
  // test counts for it.
  const auto* source_canvas = dynamic_cast<const canvas*>(clone_source);
  return canvas_has_active_frisket(clone_source) || (source_canvas && source_canvas->selection_state.mask_selection);
}

void make_generate_source_available() {
  // A reference into the shared settings, so the fallback outlasts this call. Luminance is the
  // fallback because it needs only the target's own pixels.
  int16_t& source = generate_mask_settings().source;
  const bool clone_needed =
      source == kGenerateCloneDifference || source == kGenerateCloneMask || source == kGenerateCloneLuminance;
  if (!clone_source) {
    if (clone_needed) source = kGenerateLuminance;
  } else if (source == kGenerateCloneMask && !clone_source_has_selection()) {
    source = kGenerateLuminance;
  }
}

// Nothing here opens an undo step, yet an abort undoes the last operation, so the caller must have
// opened one first.
void generate_mask_rows(picture* target, const ShortRect& rect, bool selection) {
  canvas* c = current_canvas;
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t n = rect.right - rect.left;
  if (!c || !db || n <= 0 || rect.bottom <= rect.top) return;
  // pixels holds the target's row and later the row to write. second holds the clone row, then is
  // reused for old destination contents, so values must be complete before the write branches
  // begin.
  std::vector<uint32_t> pixels, second;
  std::vector<uint8_t> values;
  try {
    pixels.resize(static_cast<size_t>(n));
    second.resize(static_cast<size_t>(n));
    values.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const ChannelEntry* entry = c->current_channel;
  EditedMask mask;
  const bool channel_target = !selection && entry && edited_mask_of(entry, &mask) && mask.object.channel;
  IPictureDatabase* channel_db = channel_target ? mask.object.channel->mask_plane.database() : nullptr;
  const bool layer_entry = entry && entry->kind == kChannelEntryLayer;
  const GenerateMaskSettings& s = generate_mask_settings();
  set_cursor_by_id(kWaitCursor, 0);
  unsigned char title[256] = {0};
  get_indexed_pstring(title, 1, kGeneratingTitle);
  begin_progress(title);
  const uint32_t colour = current_colours().current;
  const int16_t dv = target->origin_v, dh = target->origin_h;
  const auto count = static_cast<int16_t>(n);
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    db->pb_get(y, rect.left, count, pixels.data());
    // The target's origin turns its coordinates into the canvas's: row 5 of a target with origin_v
    // 20 is canvas row 25. With a mask offset_v of 15 that becomes mask row 10 further down.
    const auto canvas_row = static_cast<int16_t>(y + dv), canvas_column = static_cast<int16_t>(rect.left + dh);
    switch (s.source) {
      case kGeneratePaperGrain:
        read_paper_grain_row(canvas_row, canvas_column, count, values.data());
        break;
      case kGenerateCloneDifference:
      case kGenerateCloneMask:
        clone_get(y, rect.left, count, second.data());
        break;
      case kGenerateCloneLuminance:
        clone_get_lum(canvas_row, canvas_column, count, second.data());
        break;
      default:
        break;
    }
    // The grain reader has already filled values; generate_mask_value would overwrite them with 0.
    if (s.source != kGeneratePaperGrain)
      for (int32_t i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] =
            generate_mask_value(s.source, pixels[static_cast<size_t>(i)], second[static_cast<size_t>(i)], colour);
    if (s.inverted)
      for (uint8_t& v : values) v = static_cast<uint8_t>(255 - v);
    if (selection) {
      // On the canvas itself the value replaces the top byte. For another target, pixels still has
      // the top bytes as read: a value of 40 over a layer mask of 100 stores 100 in the canvas.
      if (target == c) {
        for (int32_t i = 0; i < n; ++i)
          pixels[static_cast<size_t>(i)] = (pixels[static_cast<size_t>(i)] & 0x00FFFFFFu) |
                                           static_cast<uint32_t>(values[static_cast<size_t>(i)]) << 24;
        db->pb_put(y, rect.left, count, pixels.data());
      } else {
        // The selection is never less than what the layer's own mask already holds there.
        IPictureDatabase* canvas_db = c->plane_database(plane_colour);
        canvas_db->pb_get(canvas_row, canvas_column, count, second.data());
        for (int32_t i = 0; i < n; ++i) {
          const uint32_t v = std::max<uint32_t>(values[static_cast<size_t>(i)], pixels[static_cast<size_t>(i)] >> 24);
          second[static_cast<size_t>(i)] = (second[static_cast<size_t>(i)] & 0x00FFFFFFu) | v << 24;
        }
        canvas_db->pb_put(canvas_row, canvas_column, count, second.data());
      }
    } else if (channel_target && channel_db) {
      const auto mask_row = static_cast<int16_t>(canvas_row - mask.offset_v);
      const auto mask_column = static_cast<int16_t>(canvas_column - mask.offset_h);
      // Channel values travel in the lowest byte, unlike the top byte used by the other two
      // destinations.
      for (int32_t i = 0; i < n; ++i)
        pixels[static_cast<size_t>(i)] = (pixels[static_cast<size_t>(i)] & 0xFFFFFF00u) | values[static_cast<size_t>(i)];
      if (s.mask_limited) {
        // The canvas row has to be read first, since reading it after the channel would overwrite
        // the channel's old values in second.
        c->plane_database(plane_colour)->pb_get(canvas_row, canvas_column, count, second.data());
        channel_db->pb_get_mask(mask_row, mask_column, count, second.data(), 0, false);
        merge_row_by_mask(target, y, rect.left, count, pixels.data(), second.data(), layer_entry);
      }
      channel_db->pb_put_mask(mask_row, mask_column, count, pixels.data(), 0, false);
    } else {
      for (int32_t i = 0; i < n; ++i)
        pixels[static_cast<size_t>(i)] = (pixels[static_cast<size_t>(i)] & 0x00FFFFFFu) |
                                         static_cast<uint32_t>(values[static_cast<size_t>(i)]) << 24;
      if (s.mask_limited) {
        // This row is not written yet, so reading it again gives its old state for the merge with
        // the new values.
        db->pb_get(y, rect.left, count, second.data());
        merge_row_by_mask(target, y, rect.left, count, pixels.data(), second.data(), layer_entry);
      }
      db->pb_put(y, rect.left, count, pixels.data());
    }
    // Row 50 of 200 reports 50 * 65536 / 200 = 16384, a quarter; 64 bits keep the product from
    // overflowing on tall areas.
    const int64_t share = int64_t{y - rect.top} * 65536 / (rect.bottom - rect.top);
    if (set_progress(static_cast<uint16_t>(std::min<int64_t>(share, 0xFFFF)), true)) {
      // The rows written so far go with the command's own undo step.
      undo_last_operation(true);
      break;
    }
  }
  end_progress();
  set_cursor_by_id(kDefaultCursorId, 0);
}
