#include "color/sets/color_sets_from_pictures.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "color/color_commands.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/color_set_files.h"
#include "commands/control_binding.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/fill_command.h"
#include "files/formats/color_quantize.h"
#include "PicDB/picture_database.h"
#include "paint/paint_target.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "selection/operation_rect.h"
#include "selection/seed_fill.h"

namespace {

constexpr int32_t kPaletteEntries = 256;
constexpr int32_t kHistogramBits = 5;
constexpr int32_t kWatchCursor = 4;
constexpr int32_t kArrowCursor = -1;

// A layer's clear pixels hold no colour of the picture, only the black of an empty pixel (a
// mask byte of 255): the layer's colours are those of the pixels that show. They are moved to the
// front of the row, and their count is returned.
int32_t painted_pixels(uint32_t* row, int32_t width) {
  return static_cast<int32_t>(std::remove_if(row, row + width, [](uint32_t p) { return p >> 24 == 0xFF; }) - row);
}

}  // namespace

bool compute_picture_palette(int16_t source, uint32_t* palette) {
  canvas* c = current_canvas;
  if (!c || !palette) return false;
  std::fill_n(palette, kPaletteEntries, 0u);
  ShortRect rect{0, 0, c->height, c->width};
  picture* target = c;
  bool composited = true;
  if (source == kSelectionPalette) {
    uint8_t plain = 0, on_layer = 0, on_channel = 0, whole = 0;
    compute_operation_rect(c, &plain, &on_layer, &on_channel, &whole, false);
    rect = c->operation_rect;
  } else if (source == kCurrentLayerPalette) {
    PreserveTransparencyKept preserve;
    if (!choose_fill_target(c)) return false;
    target = fill_state().fill_target;
    rect = fill_state().fill_bounds;
    composited = target == c;
  }
  if (!color_histogram_begin(kHistogramBits)) return true;  // no palette: it stays black
  const int32_t width = rect.right - rect.left;
  if (width > 0) {
    std::vector<uint32_t> row;
    try {
      row.resize(static_cast<size_t>(width));
    } catch (const std::bad_alloc&) {
      color_histogram_free();
      return true;  // an empty histogram: the palette stays black
    }
    if (source == kWholeImagePalette) set_cursor_by_id(kWatchCursor, 0);
    for (int16_t y = rect.top; y < rect.bottom; ++y) {
      if (composited) {
        get_composited_row(c, y, rect.left, static_cast<int16_t>(width), row.data(), 0, 0, 1);
        color_histogram_add(row.data(), width, kHistogramBits);
      } else {
        target->plane_database(plane_colour)->pb_get(y, rect.left, static_cast<int16_t>(width), row.data());
        color_histogram_add(row.data(), painted_pixels(row.data(), width), kHistogramBits);
      }
    }
    if (source == kWholeImagePalette) set_cursor_by_id(kArrowCursor, 0);
  }
  const std::vector<uint32_t> colours = median_cut_colours(kPaletteEntries, kHistogramBits);
  color_histogram_free();
  std::copy_n(colours.begin(), std::min<size_t>(colours.size(), kPaletteEntries), palette);
  return true;
}

void color_set_from_palette(const uint32_t* palette) {
  if (!palette) return;
  CurrentColorSet& set = current_color_set_state();
  const bool keep_old = !playback_running() && set.modified && !save_color_set_file(true);
  if (!keep_old) {
    replace_with_empty_color_set();
    if (!set.block) return;
  }
  ColorCommandsState& display = color_commands_state();
  display.swatch_width = display.swatch_height = 8;
  int32_t added = 0;
  std::vector<uint32_t> recorded;
  for (int32_t k = 0; k < kPaletteEntries; ++k) {
    const uint32_t c = palette[k] & 0x00FFFFFFu;
    // The cut lays its boxes out low end first, so a picture's black, or the colour nearest it,
    // is the first entry; a black entry further on is one of the entries a picture of fewer
    // colours than the palette's leaves empty, not a colour of the picture.
    if (c == 0 && k > 0) continue;
    bool present = false;
    for (int32_t i = 0; i < set.count && !present; ++i) {
      ColorSetSwatch s;
      present = read_color_set_swatch(i, &s) && s.colour == c;
    }
    if (present) continue;
    ColorSetSwatch swatch;
    swatch.colour = c;
    swatch.alternate = 0xFFFFFFFFu;
    if (append_color_set_swatch(swatch, std::string())) recorded.push_back(c);
    ++added;
  }
  // A replay has no picture palette of its own to read: it adds the same colours one by one.
  record_added_colours(recorded.data(), static_cast<int32_t>(recorded.size()));
  if (added > 32) {
    set.columns = 32;
    set.rows = static_cast<int16_t>((added + 31) / 32);
  } else {
    set.rows = 1;
    set.columns = static_cast<int16_t>(std::max(added, 1));
  }
  set_bound_controls_short(120, set.rows, false);
  set_bound_controls_short(115, set.columns, false);
  set_bound_controls_short(122, display.swatch_height, false);
  set_bound_controls_short(123, display.swatch_width, false);
  set.modified = true;
  set.selected = -1;
  refresh_color_set_views();
}
