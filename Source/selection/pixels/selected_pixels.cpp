#include "selection/pixels/selected_pixels.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "depth_combine.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/layer.h"
#include "effects/liquid_ink_layer.h"
#include "paint/digital_wet_paint.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/clipboard/clipboard_commands.h"
#include "selection/frisket.h"
#include "selection/pixels/erase_selected_area.h"
#include "selection/selection_faults.h"

namespace {

constexpr uint32_t kTransparent = 0xFF000000;

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// Appends copies of the active friskets of the list (looking inside groups that are not active
// as a whole) to the target, unmarked, moved by (dh, dv) pixels.
void copy_active_friskets(const ListHead& source, ListHead& target, int32_t dh, int32_t dv) {
  for (const ListNode* n = source.next; n != &source; n = n->next) {
    const Frisket& f = *Frisket::from_link(n);
    if (!(f.flags & kFrisketActive)) {
      if (f.is_group) copy_active_friskets(f.children, target, dh, dv);
      continue;
    }
    Frisket* copy = duplicate_frisket(f);
    if (!copy) continue;
    copy->flags &= ~kFrisketMarked;
    std::vector<Frisket*> walk{copy};
    while (!walk.empty()) {
      Frisket* g = walk.back();
      walk.pop_back();
      for (FrisketPoint& p : g->points) {
        p.h += dh * 0x10000;
        p.v += dv * 0x10000;
      }
      for (ListNode* m = g->children.next; m != &g->children; m = m->next) walk.push_back(Frisket::from_link(m));
    }
    list_append(target, copy->link);
  }
}

// Row y (canvas coordinates) of the source plane over the columns of r: where the source has no
// pixels the row keeps the value it was given.
void read_source_row(IPictureDatabase* from, const picture* source, const ShortRect& r, int16_t y,
                     std::vector<uint32_t>& row, uint32_t outside) {
  std::fill(row.begin(), row.end(), outside);
  int32_t sx = r.left - source->origin_h, sy = y - source->origin_v, w = width_of(r), h = 1, dx = 0, dy = 0;
  clip_copy_spans(sx, sy, w, h, dx, dy, source->width, source->height, width_of(r), 1);
  if (w > 0 && h > 0)
    from->pb_get(static_cast<int16_t>(sy), static_cast<int16_t>(sx), static_cast<int16_t>(w), row.data() + dx);
}

// The planes beyond colour that a copy carries: each made like the source's, rows copied, and
// with a mask selection the unselected values given the plane's empty value. False when a plane
// could not be made: a copy without the source's depth or wet paint would lose them on paste.
bool copy_extra_planes(canvas* c, picture* source, layer* k, const ShortRect& r, bool rectangular,
                       std::vector<uint32_t>& row, std::vector<uint32_t>& mask) {
  for (int16_t plane = plane_extra; plane < kPicturePlanes; ++plane) {
    if (!source->planes[plane].in_use()) continue;
    IPictureDatabase* from = source->plane_database(plane);
    if (!k->planes[plane].in_use()) {
      IPictureDatabase* made = selection_faults().make_plane_like(k->width, k->height, from);
      if (!made || !k->planes[plane].adopt(made, k)) return false;
    }
    IPictureDatabase* to = k->plane_database(plane);
    const uint32_t empty = from->GetConstValue();
    const bool depth = plane == plane_depth && from->GetType() == tdt_int32;
    const bool keep = plane == plane_extra && source->kind == kind_liquid_ink_layer;
    // A watercolour layer's pixels are drawn from its pigment and water: a partly selected pixel
    // gives the copy the selected share of them, as it gives its colour, so that the copy's edge
    // fades when it is drawn again rather than coming back whole.
    const bool watercolour = source->kind == kind_watercolour_layer;
    const bool pigment = watercolour && (plane == plane_depth || plane == plane_wet_1);
    const bool water = watercolour && plane == plane_extra;
    for (int16_t y = r.top; y < r.bottom; ++y) {
      read_source_row(from, source, r, y, row, empty);
      if (!rectangular && !keep) {
        c->plane_database(plane_colour)->pb_get(y, r.left, width_of(r), mask.data());
        for (size_t x = 0; x < row.size(); ++x) {
          const uint32_t m = mask[x] >> 24;
          if (pigment && m < 255) {
            row[x] = erase_pigment_value(row[x], 255 - m);
          } else if (water && m < 255) {
            row[x] = erase_water_value(row[x], 255 - m);
          } else if (depth && m > 0 && m < 255) {
            const uint32_t weight = 257 * m, v = row[x] & 0xFFFF, e = empty & 0xFFFF;
            row[x] = (row[x] & 0xFFFF0000u) | (((weight * e + (65535 - weight) * v + 32768) >> 16) & 0xFFFF);
          } else if (m == 255) {
            row[x] = empty;
          }
        }
      }
      to->pb_put(static_cast<int16_t>(y - k->origin_v), static_cast<int16_t>(r.left - k->origin_h), width_of(r),
                 row.data());
    }
  }
  return true;
}

// A copy of selected pixels once its area is known: the clipboard layer, or null after its alert.
}  // namespace

layer* copy_selected_pixels(canvas* c, picture* source, bool rectangular) {
  const ShortRect r = c->operation_rect;
  const int16_t w = width_of(r), h = height_of(r);
  if (w <= 0 || h <= 0) return nullptr;
  std::vector<uint32_t> row, mask;
  try {
    row.resize(static_cast<size_t>(w));
    mask.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  // A wet-media source is copied into a layer of its own kind, which carries the planes and
  // the state that kind paints with and places itself over the rectangle; any other copy is a
  // plain layer of the rectangle's size at its corner.
  const bool wet_kind = source->kind == kind_liquid_ink_layer || source->kind == kind_watercolour_layer;
  layer* k = source->kind == kind_liquid_ink_layer    ? create_liquid_ink_layer_for_rect(c, r)
             : source->kind == kind_watercolour_layer ? create_water_color_layer_for_rect(c, r)
                                                      : create_layer(h, w, kTransparent);
  if (!k) {
    error_alert(kAlertNoLayerMemory);
    return nullptr;
  }
  const bool from_canvas = source == c;
  k->kind = source->kind;
  k->bounds = r;
  if (!wet_kind) {
    k->origin_h = r.left;
    k->origin_v = r.top;
  }
  if (from_canvas) {
    k->attributes.mask_enabled = 1;
    k->attributes.mask_inverted = 0;
  } else {
    k->attributes.mask_enabled = source->attributes.mask_enabled;
    k->attributes.mask_inverted = source->attributes.mask_inverted;
  }
  IPictureDatabase* from = source->plane_database(plane_colour);
  IPictureDatabase* to = k->plane_database(plane_colour);
  IPictureDatabase* selection = c->plane_database(plane_colour);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    read_source_row(from, source, r, y, row, kTransparent);
    if (!rectangular && !from_canvas) {
      selection->pb_get(y, r.left, w, mask.data());
      for (size_t x = 0; x < row.size(); ++x)
        row[x] = (row[x] & 0x00FFFFFF) | (std::max(row[x] >> 24, mask[x] >> 24) << 24);
    } else if (rectangular && from_canvas) {
      // The canvas's top bytes are its mask; a rectangle takes every pixel it covers whole.
      for (uint32_t& v : row) v &= 0x00FFFFFF;
    }
    to->pb_put(static_cast<int16_t>(y - k->origin_v), static_cast<int16_t>(r.left - k->origin_h), w, row.data());
  }
  if (!copy_extra_planes(c, source, k, r, rectangular, row, mask)) {
    release_cruiser(k);
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  // The copy shows its relief as its source did: the canvas's relief is always shown, a layer's
  // by the layer's depth method. Left at ignoring its depth, a floated or pasted piece of impasto
  // would lose its relief on the screen.
  if (k->planes[plane_depth].in_use()) {
    const auto* from_layer = dynamic_cast<const layer*>(source);
    k->depth_composite_method = from_canvas ? static_cast<int16_t>(surfacer::depth_add)
                                : from_layer ? from_layer->depth_composite_method
                                             : static_cast<int16_t>(surfacer::depth_ignore);
  }
  // The copied wet paint stays wet in a state of the copy's own, which takes in the wet area the
  // copy holds: without one it would neither spread nor dry once pasted.
  if (source->wet_layer) renew_wet_paint(k, *source->wet_layer);
  // So does the water a watercolour copy took: its wet area is where that water lies.
  if (water_color_layer* water = as_water_color_layer(k)) water->find_wet_area();
  if (!rectangular) {
    copy_active_friskets(source->frisket_list, k->frisket_list, -k->origin_h, -k->origin_v);
    k->frisket_state = source->frisket_state;
    k->frisket_value = source->frisket_value;
  }
  k->resolution = c->resolution;
  std::copy(std::begin(c->resolution_units), std::end(c->resolution_units), std::begin(k->size_units));
  k->attributes.opacity = from_canvas ? 0xFFFF : source->attributes.opacity;
  return k;
}
