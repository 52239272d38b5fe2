/*
 * Clears the selected share of a rectangle of a picture row by row, so that partly selected pixels
 * are only partly cleared. clear_selected_part chooses between a whole fill and
 * erase_selected_area, which reads a row of colour values with its mask, works out the new colours
 * and then applies the same mask to the planes that planes_to_erase lists. The value functions
 * hold the arithmetic under one convention: mask byte 0 clears completely, and higher bytes keep
 * more. Watercolour and liquid-ink layers are rendered again after the last row.
 */
#include "selection/pixels/erase_selected_area.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/canvas.h"
#include "document/tree/picture_rects.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "color/absorption_tables.h"
#include "effects/liquid_ink_layer.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"

namespace {

// The progress of row y of [top, bottom), at most 0xFFFF.
uint16_t row_progress(int32_t y, int32_t top, int32_t bottom) {
  const int64_t v = int64_t{y - top} * 65536 / std::max(1, bottom - top);
  return static_cast<uint16_t>(std::min<int64_t>(v, 0xFFFF));
}

// The canvas mask byte at (row, column) of the canvas; outside it nothing is selected.
void read_canvas_mask(canvas* c, int32_t row, int32_t column, int32_t count, std::vector<uint32_t>& out) {
  // The row starts as wholly unselected, so an early return or a column beyond the canvas leaves a
  // mask byte of 255. out must already hold count values.
  std::fill(out.begin(), out.end(), 0xFF000000u);
  IPictureDatabase* db = c ? c->plane_database(plane_colour) : nullptr;
  if (!db || row < 0 || row >= c->height) return;
  // Only the columns on the canvas are read, and they land at their own place in the row: column
  // -3 with count 10 reads columns 0 to 6 into out[3] to out[9].
  const int32_t from = std::max(column, 0), to = std::min(column + count, static_cast<int32_t>(c->width));
  if (to <= from) return;
  db->pb_get(static_cast<int16_t>(row), static_cast<int16_t>(from), static_cast<int16_t>(to - from),
             out.data() + (from - column));
}

// How a plane other than the colour pixels keeps a pixel's value under the mask byte c.
enum class PlaneRule { kDepth, kWetPaint, kPigment, kWater, kInkAmount };
struct PlaneErase {
  int16_t plane;
  PlaneRule rule;
};

// The planes besides the colour pixels that a clear takes away by the mask, by the picture's
// kind: a watercolour layer's pigment and water and a liquid-ink layer's ink are what its
// pixels are drawn from, so leaving them would bring the cleared paint back at the next render.
int planes_to_erase(const picture* p, PlaneErase* out) {
  // At most three entries are written, the size of the caller's array; a kind with more planes
  // needs a larger array there.
  int n = 0;
  if (p->kind == kind_watercolour_layer) {
    out[n++] = {plane_depth, PlaneRule::kPigment};
    out[n++] = {plane_wet_1, PlaneRule::kPigment};
    out[n++] = {plane_extra, PlaneRule::kWater};
  } else if (p->kind == kind_liquid_ink_layer) {
    out[n++] = {plane_depth, PlaneRule::kInkAmount};
  } else {
    if (p->planes[plane_depth].in_use()) out[n++] = {plane_depth, PlaneRule::kDepth};
    if (p->planes[plane_wet_1].in_use()) out[n++] = {plane_wet_1, PlaneRule::kWetPaint};
  }
  return n;
}

uint32_t erase_plane_value(PlaneRule rule, uint32_t value, uint32_t empty_depth, uint32_t c) {
  switch (rule) {
    case PlaneRule::kDepth:
      return erase_depth_value(value, empty_depth, c);
    case PlaneRule::kWetPaint:
      return erase_wet_paint_value(value, c);
    case PlaneRule::kPigment:
      return erase_pigment_value(value, c);
    case PlaneRule::kWater:
      return erase_water_value(value, c);
    case PlaneRule::kInkAmount:
      return erase_ink_amount_value(value, c);
  }
  return value;
}

}  // namespace

// The blend weight falls as the mask byte rises: 257 * t stretches the byte to 16 bits, so t = 128
// gives 65535 - 32896 = 32639, just under half. At t = 0 the fill replaces the top byte too, so
// the pixel's mask afterwards is the one the fill carries.
uint32_t erase_canvas_value(uint32_t value, uint32_t fill) {
  const uint32_t t = value >> 24;
  if (t == 0) return fill;
  if (t == 255) return value;
  return blend_argb(value, fill, 65535 - 257 * t);
}

// A partly selected pixel keeps its colour and only its transparency moves towards the fill's. An
// opaque pixel (t = 0) under c = 128 with a transparent fill (f = 255) gives ((128 * -255 + 128)
// >> 8) + 255 = 128, about half transparent. The differences are signed, hence the int32_t values.
uint32_t erase_layer_value(uint32_t value, uint32_t fill, uint32_t c) {
  if (c == 0 || value > 0xFEFFFFFFu) return fill;
  if (c == 255) return value;
  const int32_t t = static_cast<int32_t>(value >> 24), f = static_cast<int32_t>(fill >> 24);
  const int32_t top = ((static_cast<int32_t>(c) * (t - f) + 128) >> 8) + f;
  return (value & 0x00FFFFFF) | (static_cast<uint32_t>(top) << 24);
}

// The weight is cut to 14 bits so that its product with a 16-bit depth difference stays within
// int32_t. With base 0, depth 1000 and c = 128 the weight is 32896 >> 2 = 8224, and 8224000 >> 14
// gives 501. A partial clear keeps the high 16 bits; a full one takes the empty value whole.
uint32_t erase_depth_value(uint32_t value, uint32_t empty, uint32_t c) {
  if (c == 0) return empty;
  if (c == 255) return value;
  const int32_t base = static_cast<int32_t>(empty & 0xFFFF), d = static_cast<int32_t>(value & 0xFFFF);
  const int32_t moved = base + (((d - base) * static_cast<int32_t>((257 * c) >> 2)) >> 14);
  return (value & 0xFFFF0000u) | (static_cast<uint32_t>(moved) & 0xFFFF);
}

uint32_t erase_pigment_value(uint32_t value, uint32_t c) { return scale_pigment(value, c); }

uint32_t erase_water_value(uint32_t value, uint32_t c) {
  if (c == 0) return 0;
  if (c == 255) return value;
  return water_bits(water_value(value) * static_cast<float>(c) / 255.0f);
}

// The ends return before any float arithmetic, so a fully cleared pixel holds exactly kNoInk and
// an unselected one keeps its exact bits.
uint32_t erase_ink_amount_value(uint32_t value, uint32_t c) {
  if (c == 0) return kNoInk;
  if (c == 255) return value;
  const float v = water_value(value);
  return water_bits(v + (water_value(kNoInk) - v) * (1.0f - static_cast<float>(c) / 255.0f));
}

// The scaling is done on densities, not on colour bytes: each channel goes through the absorption
// table, is multiplied by c / 256 and comes back through the density table. An absorption of 1000
// under c = 128 becomes 500. The top byte is kept, and without the tables the value stays as it
// was.
uint32_t erase_wet_paint_value(uint32_t value, uint32_t c) {
  if (c == 0) return 0;
  if (c == 255 || value == 0) return value;
  const AbsorptionDensityTables& dyes = absorption_density_tables();
  if (!dyes.absorption || !dyes.density) return value;
  uint32_t out = value & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int32_t density = std::max<int32_t>(0, (static_cast<int32_t>(c) * dyes.absorption[(value >> shift) & 0xFF]) >> 8);
    out |= static_cast<uint32_t>(dyes.density[density]) << shift;
  }
  return out;
}

// Each early return comes before begin_progress, so the progress display is opened and closed in
// pairs. When the row buffers cannot be had, the picture is left untouched and no alert is shown.
void erase_selected_area(picture* p, ShortRect rect, uint32_t fill, bool own_mask, bool show_progress) {
  if (!p) return;
  rect.top = std::max<int16_t>(rect.top, 0);
  rect.left = std::max<int16_t>(rect.left, 0);
  rect.bottom = std::min(rect.bottom, p->height);
  rect.right = std::min(rect.right, p->width);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  IPictureDatabase* db = p->plane_database(plane_colour);
  if (!db) return;
  const int32_t w = rect.right - rect.left;
  std::vector<uint32_t> row, stored, mask;
  try {
    row.resize(static_cast<size_t>(w));
    stored.resize(static_cast<size_t>(w));
    mask.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return;
  }
  set_cursor_by_id(kBusyCursor, 0);
  if (show_progress) {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kErrorMessageList, kEraseProgressTitle);
    begin_progress(title);
  }
  canvas* c = current_canvas;
  const bool is_canvas = p == c;
  PlaneErase others[3];
  const int n_others = planes_to_erase(p, others);
  const int16_t left = rect.left, count = static_cast<int16_t>(w);
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const auto r = static_cast<int16_t>(y);
    db->pb_get(r, left, count, stored.data());
    if (is_canvas) {
      // The canvas carries its mask in its own colour values. It is copied because stored is
      // reused for the other planes, which must still be weighed by the mask as it was before this
      // row was cleared.
      for (int32_t x = 0; x < w; ++x) mask[static_cast<size_t>(x)] = stored[static_cast<size_t>(x)];
    } else {
      // A layer's row and column become canvas coordinates by adding its origin, since the mask
      // belongs to the canvas.
      read_canvas_mask(c, y + p->origin_v, left + p->origin_h, w, mask);
    }
    if (own_mask) {
      for (int32_t x = 0; x < w; ++x) {
        const auto i = static_cast<size_t>(x);
        row[i] = is_canvas ? erase_canvas_value(stored[i], fill) : erase_layer_value(stored[i], fill, mask[i] >> 24);
      }
    } else {
      std::fill(row.begin(), row.end(), fill);
      merge_row_by_mask(p, r, left, count, row.data(), stored.data(), false);
    }
    db->pb_put(r, left, count, row.data());
    for (int i = 0; i < n_others; ++i) {
      IPictureDatabase* plane = p->plane_database(others[i].plane);
      if (!plane) continue;
      plane->pb_get(r, left, count, stored.data());
      // Only the depth rule reads the empty value; the other rules have their own empty state.
      const uint32_t empty = others[i].rule == PlaneRule::kDepth ? plane->GetConstValue() : 0;
      for (int32_t x = 0; x < w; ++x) {
        const auto k = static_cast<size_t>(x);
        stored[k] = erase_plane_value(others[i].rule, stored[k], empty, mask[k] >> 24);
      }
      plane->pb_put(r, left, count, stored.data());
    }
    if (show_progress) set_progress(row_progress(y, rect.top, rect.bottom), false);
  }
  // Rendering waits until every row of every plane is erased, because these layers' pixels are
  // drawn from those planes.
  if (water_color_layer* wc = as_water_color_layer(p)) wc->composite_rect(&rect, false);
  if (liquid_ink_layer* ink = as_liquid_ink_layer(p)) render_liquid_ink_layer(ink, &rect);
  if (show_progress) end_progress();
}

// whole_values matters only to the rectangular fill and own_mask only to the shaped clear.
void clear_selected_part(picture* p, ShortRect rect, uint32_t fill, bool whole_values, bool own_mask,
                         bool rectangular, bool show_progress) {
  if (rectangular)
    fill_picture_rect(p, &rect, fill, whole_values, show_progress);
  else
    erase_selected_area(p, rect, fill, own_mask, show_progress);
}
