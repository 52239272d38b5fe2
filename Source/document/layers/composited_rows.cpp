#include "document/layers/composited_rows.h"

#include <algorithm>
#include <new>
#include <vector>

#include "brushes/wet_fringe.h"
#include "direzazida.h"
#include "document/layers/layer_combine.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "files/raster_companion.h"
#include "shapes/shape_render_cache.h"
#include "text/text_rendering.h"
#include "windows/view/FixedAffine.h"
#include "document/tree/LayerMask.h"
#include "paint/picture_sampling.h"
#include "CEmap.h"
#include "depth_combine.h"
#include "impasto_lighting.h"
#include "document/compositing/display_buffers.h"
#include "document/compositing/layer_composite.h"
#include "document/compositing/mask_display.h"
#include "document/compositing/selection_blends.h"
#include "document/compositing/tile_rows.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/mask_rows.h"
#include "shapes/shape_rendering.h"
#include "tbx_rect.h"

namespace {

constexpr int16_t kLevels = 16;

// The working rows are the program-wide compositing rows that start-up makes (made here when a
// caller comes first): the layer row, the wet-paint row, the two depth rows of the lighting step
// (the previous one keeping the last span's depth, so they trade places after each lit span) and
// the mask row. A layer's depth and pixels are read into the layer and wet-paint rows, which the
// lighting step has to itself once the colour walk is done. One row holds a canvas side.
constexpr int32_t kRowValues = static_cast<int32_t>((kCompositingAreaOffsets[1] - kCompositingAreaOffsets[0]) / 4);
static_assert(kRowValues >= kMaxCanvasSide + 2, "a depth span needs a canvas side, the value before it and a guard");

struct RowBuffers {
  uint32_t* layer;
  uint32_t* wet;
  uint8_t* mask;
  // Each with one value in front for the left neighbour of the first.
  uint32_t* depth_current;
  uint32_t* depth_previous;
  uint32_t* layer_depth;
  uint32_t* layer_pixels;
};
bool& depth_rows_traded() {
  static bool traded = false;
  return traded;
}
RowBuffers buffers() {
  CompositingBuffers& c = composite_row_buffers();
  if (!c.block && !allocate_composite_row_buffers()) throw std::bad_alloc();
  auto row = [&c](int i) { return reinterpret_cast<uint32_t*>(c.area[i]); };
  const bool traded = depth_rows_traded();
  return RowBuffers{row(0), row(1), c.table, row(traded ? 3 : 2), row(traded ? 2 : 3), row(0), row(1)};
}
// Spans longer than a row (only a layer wider than any canvas has them) are not composited; a
// depth span takes one value more than its count.
bool fits(int32_t count) { return count <= kRowValues; }
bool fits_depth(int32_t count) { return count + 1 <= kRowValues; }

int32_t wet_fringe() { return wet_fringe_value; }

void lay_wet_paint(picture* p, int16_t r, int16_t c, int16_t n, uint32_t* row);

bool has_wet_paint(const picture* p) {
  return p->wet_layer && p->planes[plane_wet_1].in_use() && !p->wet_layer->AllDry();
}

}  // namespace

void get_row_with_wet_paint(picture* p, int16_t r, int16_t c, int16_t n, uint32_t* row) {
  if (IPictureDatabase* plane = p ? p->plane_database(plane_colour) : nullptr) plane->pb_get(r, c, n, row);
  if (p && fits(n)) lay_wet_paint(p, r, c, n, row);
}

void apply_layer_mask_to_row(const cruiser* item, int16_t r, int16_t c, int16_t n, uint32_t* row) {
  LayerMask* mask = item ? item->layer_mask : nullptr;
  if (!mask || !mask->enabled || !mask->mask_plane.database() || !fits(n)) return;
  uint8_t* bytes = buffers().mask;
  // While a tool shows the mask a change would give, the rows show it as the view does.
  get_shown_layer_mask_row(mask, item->origin_v + r, item->origin_h + c, n, bytes);
  for (int16_t i = 0; i < n; ++i) {
    const uint32_t t = row[i] >> 24;
    if (t == 255) continue;
    const uint32_t m = bytes[i];
    const uint32_t shown = 255 - ((m * (255 - t)) >> 8);
    row[i] = (row[i] & 0x00FFFFFF) | (shown << 24);
  }
}

namespace {

void apply_wet_plane(picture* p, int16_t r, int16_t c, int16_t n, uint32_t* row, bool canvas_form) {
  uint32_t* wet = buffers().wet;
  p->plane_database(plane_wet_1)->pb_get(r, c, n, wet);
  if (canvas_form)
    DirezazIda::ApplyWetPaint(row, wet, n, wet_fringe());
  else
    DirezazIda::ApplyWetPaintLayer(row, wet, n, wet_fringe());
}

void lay_wet_paint(picture* p, int16_t r, int16_t c, int16_t n, uint32_t* row) {
  if (has_wet_paint(p)) apply_wet_plane(p, r, c, n, row, p->is_canvas != 0);
}

constexpr uint32_t kOutsideCanvas = kPaddedOutsideCanvas;

bool image_like(int16_t kind) {
  return kind == kind_image_layer || kind == kind_dynamic_layer || kind == kind_watercolour_layer ||
         kind == kind_liquid_ink_layer;
}

// A shape is combined as the layers of its fill and its stroke (its cached renders, made or
// made again as needed); text is drawn by its own subsystem.
template <typename Each>
void for_each_shape_render(cruiser* item, Each each) {
  auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  if (!s || !current_shape_renders(s)) return;
  if (s->cached_fill_render) each(s->cached_fill_render);
  if (s->cached_stroke_render) each(s->cached_stroke_render);
}

// The affine that takes document pixel (h, v) to the first value of a buffer.
FixedAffine buffer_from(int32_t h, int32_t v) {
  FixedAffine a;
  a.Set(0x10000, 0, 0, 0x10000, -(h << 16), -(v << 16), 0, 0);
  return a;
}

struct RowRun {
  int16_t row, col, count;
  uint32_t* out;
  bool accumulate_all;          // every item builds up the transparency
  bool keep_transparency;       // the first combined item does not, later ones do
  bool copy_first_layer;
  bool no_layer_combined = true;
  // Vector export: shapes go out as vectors unless marked for rasterising.
  bool vector_export = false;
  // The composite below an item: the walk ends at the stop item, no layer mask is applied, wet
  // paint is laid on without asking whether it has dried, every combination builds no
  // transparency and takes the position inside the item.
  const cruiser* stop = nullptr;
  bool below = false;
};

// Wet paint laid on a row of the composite below an item: whenever the picture has wet paint in
// use, dried or not.
void lay_wet_paint_below(picture* p, int16_t r, int16_t c, int16_t n, uint32_t* row) {
  if (p->wet_layer && p->planes[plane_wet_1].in_use()) apply_wet_plane(p, r, c, n, row, p->is_canvas != 0);
}

// The item's stand-in while its layer mask is shown through a linked raster copy that is up to
// date.
cruiser* linked_raster_of(cruiser* x) {
  if (!x->layer_mask || !x->layer_mask->enabled) return x;
  layer* copy = current_raster_companion(x);
  return copy ? copy : x;
}

void draw_item(cruiser* item, RowRun& run) {
  if (item->flags & kItemHidden) return;
  // Vector export writes a shape or a text of its own unless it is marked to be rasterised.
  const bool drawn_item = item->kind == kind_shape || item->kind == kind_text;
  if (drawn_item && run.vector_export && !(item->flags & kItemRasterise)) return;
  cruiser* x = run.below ? item : linked_raster_of(item);
  if (x->kind == kind_shape) {
    if (run.row < x->bounds.top || run.row >= x->bounds.bottom) return;
    // The renders take no transparency of their own into a composite that builds none, and
    // leave the first-layer copy to the image layers.
    const bool copy_first = run.copy_first_layer, none_yet = run.no_layer_combined;
    run.copy_first_layer = false;
    for_each_shape_render(x, [&run](layer* part) { draw_item(part, run); });
    run.copy_first_layer = copy_first;
    run.no_layer_combined = none_yet;
    return;
  }
  if (x->kind == kind_text) {
    if (run.row < x->bounds.top || run.row >= x->bounds.bottom) return;
    render_text_to_buffer(x, buffer_from(run.col, run.row), run.out, 1, run.count);
    return;
  }
  cruiser* d = x;
  if (run.row < d->bounds.top || run.row >= d->bounds.bottom) return;
  if (!image_like(d->kind)) return;  // shapes and texts are drawn by their own subsystems
  auto* p = dynamic_cast<picture*>(d);
  IPictureDatabase* plane = p ? p->plane_database(plane_colour) : nullptr;
  if (!plane) return;
  int16_t s = std::max(run.col, d->bounds.left);
  int16_t n = static_cast<int16_t>(std::min<int32_t>(run.col + run.count, d->bounds.right) - s);
  int16_t c = static_cast<int16_t>(s - d->origin_h);
  const int16_t r = static_cast<int16_t>(run.row - d->origin_v);
  if (c < 0) {
    s = static_cast<int16_t>(s - c);
    n = static_cast<int16_t>(n + c);
    c = 0;
  }
  if (n <= 0) return;
  const int16_t o = static_cast<int16_t>(s - run.col);
  uint32_t* source = buffers().layer;
  plane->pb_get(r, c, n, source);
  if (run.below) {
    lay_wet_paint_below(p, r, c, n, source);
    setup_layer_combine_for_document(p, 0);
    IRIP::SetCombineCoordinates(s, run.row);
    if (FloatCombineProc combine = IRIP::GetFloatCombineProc()) combine(run.out + o, source, n);
    run.no_layer_combined = false;
    return;
  }
  lay_wet_paint(p, r, c, n, source);
  if (run.copy_first_layer) {
    plane->pb_get(r, c, n, run.out + o);
    lay_wet_paint(p, r, c, n, run.out + o);
    run.copy_first_layer = false;
  }
  apply_layer_mask_to_row(d, r, c, n, source);
  const bool accumulate = run.accumulate_all || (run.keep_transparency && !run.no_layer_combined);
  setup_layer_combine_for_document(p, accumulate ? 1 : 0);
  // The dissolve pattern is seeded by the document position of the first pixel combined, as the
  // window seeds it, so that a pixel shows the same whatever span the caller asked for.
  IRIP::SetCombineCoordinates(s, run.row);
  if (FloatCombineProc combine = IRIP::GetFloatCombineProc()) combine(run.out + o, source, n);
  run.no_layer_combined = false;
}

bool is_container(const cruiser* item) {
  if (item->kind == kind_group) return true;
  if (item->kind != kind_image_layer) return false;
  const auto* g = dynamic_cast<const cruiser_group*>(item);
  return g && !list_head_empty(g->children);
}

// Bottom to top, 16 levels deep: a group is entered, not drawn; an image layer holding items is
// drawn below them; a group on the last level ends the walk, and so does the stop item.
template <typename Draw>
void walk_items(cruiser_group& list, int16_t level, const cruiser* stop, bool& ended, Draw& draw) {
  for (ListNode* n = list.children.next; n && n != &list.children && !ended; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item == stop) {
      ended = true;
      return;
    }
    if (!is_container(item)) {
      item->tree_level = static_cast<int16_t>(level + 1);
      draw(item);
      continue;
    }
    if (item->kind == kind_group) {
      if (level == kLevels - 1) {
        ended = true;
        return;
      }
      walk_items(*static_cast<cruiser_group*>(item), static_cast<int16_t>(level + 1), stop, ended, draw);
      continue;
    }
    item->tree_level = static_cast<int16_t>(level + 1);
    draw(item);
    if (level < kLevels - 1) walk_items(*static_cast<cruiser_group*>(item), static_cast<int16_t>(level + 1), stop, ended, draw);
  }
}

void walk(cruiser_group& list, int16_t level, RowRun& run, bool& ended) {
  auto draw = [&run](cruiser* item) { draw_item(item, run); };
  walk_items(list, level, run.stop, ended, draw);
}

}  // namespace

bool combine_list_row(cruiser_group& list, int16_t row, int16_t col, int16_t count, uint32_t* out, bool accumulate) {
  if (!out || count <= 0 || !fits(count)) return false;
  RowRun run{row, col, count, out, accumulate, false, false};
  bool ended = false;
  walk(list, 0, run, ended);
  return !run.no_layer_combined;
}

void begin_composited_rows(picture*) { reset_layer_pick_cache(); }

void end_composited_rows(picture*) { reset_layer_pick_cache(); }

void get_composited_row(picture* source, int16_t row, int16_t col, int16_t count, uint32_t* out,
                        uint8_t vector_export, uint8_t keep_transparency, uint8_t opaque_canvas) {
  if (!source || !out || count <= 0 || !fits(count)) return;
  std::fill(out, out + count, 0xFFFFFFFFu);
  RowRun run{row, col, count, out, false, keep_transparency != 0, false};
  run.vector_export = vector_export != 0;
  if (source->flags & kItemHidden) {
    run.copy_first_layer = keep_transparency != 0;
    run.no_layer_combined = keep_transparency == 0;
  } else {
    if (IPictureDatabase* plane = source->plane_database(plane_colour)) plane->pb_get(row, col, count, out);
    if (has_wet_paint(source)) {
      uint32_t* wet = buffers().wet;
      source->plane_database(plane_wet_1)->pb_get(row, col, count, wet);
      DirezazIda::ApplyWetPaint(out, wet, count, wet_fringe());
    }
    if (opaque_canvas)
      for (int16_t i = 0; i < count; ++i) out[i] |= 0xFF000000u;
  }
  if (!list_head_empty(source->children)) {
    bool ended = false;
    walk(*source, 0, run, ended);
  }
  if (run.no_layer_combined)
    for (int16_t i = 0; i < count; ++i) out[i] |= 0xFF000000u;
  light_composited_row(source, nullptr, row, col, count, out);
}

void composite_row_below(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count, uint32_t* out) {
  if (!source || !out || count <= 0 || !fits(count)) return;
  // The canvas counts even when hidden, and positions beyond its plane read the plane's value.
  if (IPictureDatabase* plane = source->plane_database(plane_colour)) plane->pb_get_extended(row, col, count, out);
  if (source->wet_layer && source->planes[plane_wet_1].in_use()) {
    uint32_t* wet = buffers().wet;
    source->plane_database(plane_wet_1)->pb_get_extended(row, col, count, wet);
    DirezazIda::ApplyWetPaint(out, wet, count, wet_fringe());
  }
  RowRun run{row, col, count, out, false, false, false};
  run.stop = stop;
  run.below = true;
  if (!list_head_empty(source->children)) {
    bool ended = false;
    walk(*source, 0, run, ended);
  }
  light_composited_row(source, stop, row, col, count, out);
}

namespace {

constexpr int16_t kSampledPixels = 0;
constexpr int16_t kSampledWet = 3;  // the wet plane's code

// The item's pixels (and its wet paint) over the document pixels of the pairs, combined into
// them.
void combine_sample(picture* p, const ShortRect& bounds, const QuadPixels& pixels, uint32_t top[2], uint32_t bottom[2]) {
  LayerQuad over = fetch_layer_quad(*p, kSampledPixels, bounds, pixels);
  if (!over.covers()) return;
  if (p->wet_layer && p->plane_database(plane_wet_1)) {
    const LayerQuad wet = fetch_layer_quad(*p, kSampledWet, bounds, pixels);
    DirezazIda::ApplyWetPaintLayer(over.upper, wet.upper, 2, wet_fringe());
    DirezazIda::ApplyWetPaintLayer(over.lower, wet.lower, 2, wet_fringe());
  }
  setup_layer_combine_for_document(p, 0);
  FloatCombineProc combine = IRIP::GetFloatCombineProc();
  if (!combine) return;
  combine_layer_quad(over, top, bottom, [&](uint32_t* destination, const uint32_t* source, int16_t count, int row) {
    IRIP::SetCombineCoordinates(pixels.column[over.first_column], pixels.row[row]);
    combine(destination, source, count);
  });
}

}  // namespace

void sample_composite_below(picture* source, const cruiser* stop, int32_t h, int32_t v, uint32_t top[2],
                            uint32_t bottom[2], uint16_t* h_fraction, uint16_t* v_fraction) {
  if (!source || !top || !bottom || !h_fraction || !v_fraction) return;
  // On and past the centre of the last column or row the block is that pixel's composite whole.
  hold_on_pixel_centres(*source, h, v);
  fetch_sample_quad(source, kSampledPixels, h, v, top, bottom, h_fraction, v_fraction);
  if (source->view_as_mask) {
    for (uint32_t* value : {&top[0], &top[1], &bottom[0], &bottom[1]}) *value = (*value >> 24) * 0x010101u;
  } else if (source->wet_layer && source->plane_database(plane_wet_1)) {
    uint32_t wet_top[2] = {}, wet_bottom[2] = {};
    uint16_t wh = 0, wv = 0;
    fetch_sample_quad(source, kSampledWet, h, v, wet_top, wet_bottom, &wh, &wv);
    DirezazIda::ApplyWetPaint(top, wet_top, 2, wet_fringe());
    DirezazIda::ApplyWetPaint(bottom, wet_bottom, 2, wet_fringe());
  }
  if (list_head_empty(source->children)) return;
  const QuadPixels pixels = sample_quad_pixels(*source, h, v);
  auto draw = [&](cruiser* item) {
    if (item->flags & kItemHidden) return;
    const ShortRect& b = item->bounds;
    if (!quad_meets(b, pixels)) return;
    for_each_shape_render(item, [&](layer* part) {
      combine_sample(part, part->bounds, pixels, top, bottom);
    });
    if (!image_like(item->kind)) return;
    if (auto* p = dynamic_cast<picture*>(item))
      combine_sample(p, b, pixels, top, bottom);
  };
  bool ended = false;
  walk_items(*source, 0, stop, ended, draw);
}

namespace {

constexpr uint32_t kFreshDepth = 0xFF080000u;

bool depth_in_use(picture* p) {
  IPictureDatabase* db = p ? p->plane_database(plane_depth) : nullptr;
  return db && db->IsValid();
}

bool lighting_shown(picture* source) {
  auto* c = dynamic_cast<canvas*>(source);
  return c && depth_in_use(c) && c->impasto_lit && c->impasto_map;
}

// Where an item covers, the lighting weight it leaves: one without depth of its own (or that
// ignores it) takes the weight away by its opacity, one with depth adds its opacity.
void take_lighting_weight(const uint32_t* pixels, uint32_t* out, int16_t n, bool hides) {
  for (int16_t i = 0; i < n; ++i) {
    const uint32_t t = pixels[i] >> 24;
    uint32_t& v = out[i];
    const uint32_t w = v >> 24;
    const uint32_t weight = hides ? std::min(w, t) : std::max(w, 255 - t);
    v = (v & 0x00FFFFFF) | (weight << 24);
  }
}

// A span of values along a row (from col on) or down a column (from row on): the plane's reads
// of either direction, plain or past the plane's edges.
void read_span(IPictureDatabase* db, int16_t r, int16_t c, int16_t n, uint32_t* out, bool along_row, bool extended) {
  if (along_row) {
    if (extended) db->pb_get_extended(r, c, n, out);
    else db->pb_get(r, c, n, out);
  } else if (extended) {
    db->pb_get_column_extended(r, c, n, out);
  } else {
    db->pb_get_column(r, c, n, out);
  }
}

// The stretch of a span that an item covers: from value first on, n values, starting at
// (plane_row, plane_col) of its planes; false when it covers none.
struct ItemStretch {
  int16_t first, n, plane_row, plane_col;
};
bool item_stretch(const cruiser& d, int16_t row, int16_t col, int16_t count, bool along_row, ItemStretch& span) {
  const int16_t at = along_row ? row : col;  // the fixed coordinate
  const int16_t from = along_row ? col : row;
  const int16_t low = along_row ? d.bounds.left : d.bounds.top, high = along_row ? d.bounds.right : d.bounds.bottom;
  const int16_t origin = along_row ? d.origin_h : d.origin_v;
  if (at < (along_row ? d.bounds.top : d.bounds.left) || at >= (along_row ? d.bounds.bottom : d.bounds.right)) return false;
  int16_t s = std::max(from, low);
  auto n = static_cast<int16_t>(std::min<int32_t>(from + count, high) - s);
  auto p = static_cast<int16_t>(s - origin);
  if (p < 0) {
    s = static_cast<int16_t>(s - p);
    n = static_cast<int16_t>(n + p);
    p = 0;
  }
  const auto fixed = static_cast<int16_t>(at - (along_row ? d.origin_v : d.origin_h));
  if (n <= 0 || fixed < 0) return false;
  span = along_row ? ItemStretch{static_cast<int16_t>(s - from), n, fixed, p} : ItemStretch{static_cast<int16_t>(s - from), n, p, fixed};
  return true;
}

// The item's layer mask laid over a span of its pixels read at plane position (r, c), along a row
// or down a column, as the composite lays it over the pixels it shows.
void apply_layer_mask_to_span(const cruiser* item, int16_t r, int16_t c, int16_t n, uint32_t* values, bool along_row) {
  if (along_row) {
    apply_layer_mask_to_row(item, r, c, n, values);
    return;
  }
  for (int16_t i = 0; i < n; ++i) apply_layer_mask_to_row(item, static_cast<int16_t>(r + i), c, 1, values + i);
}

// A layer's own depth combined into a depth span by its depth method, read at plane position
// (r, c) (past the planes' edges their constants). Through its mask, the relief goes where the
// layer shows, as it does when the layer is collapsed.
void combine_own_depth(layer* l, int16_t r, int16_t c, int16_t count, uint32_t* out, bool along_row,
                       bool through_mask) {
  RowBuffers b = buffers();
  read_span(l->plane_database(plane_depth), r, c, count, b.layer_depth, along_row, true);
  read_span(l->plane_database(plane_colour), r, c, count, b.layer_pixels, along_row, true);
  if (through_mask) apply_layer_mask_to_span(l, r, c, count, b.layer_pixels, along_row);
  depth_combine_setup(l->depth_composite_method);
  call_depth_combine_proc(out, b.layer_depth, b.layer_pixels, surfacer::kPlaneToRowOffset, count);
}

// The previewed image layer's weight over its whole plane within the span, taken from the
// replacement's matching row. False for every other item.
bool take_replaced_weight(cruiser* d, int16_t row, int16_t col, int16_t count, uint32_t* out, bool own_depth,
                          const DepthReplacement* replaced) {
  if (!replaced || !replaced->item || d != replaced->item || d->kind != kind_image_layer) return false;
  const DepthReplacement& r = *replaced;
  auto* p = static_cast<picture*>(d);
  const int32_t block_row = row - r.top;
  if (row < d->origin_v || row >= d->origin_v + p->height || block_row < 0 || block_row >= r.rows) return true;
  const int32_t from = std::max<int32_t>({col, d->origin_h, r.left});
  const int32_t to = std::min<int32_t>({col + count, d->origin_h + p->width, r.left + r.width});
  if (from >= to) return true;
  uint32_t* pixels = buffers().layer_pixels;
  const uint32_t* source = r.values + block_row * r.width + (from - r.left);
  std::copy(source, source + (to - from), pixels);
  apply_layer_mask_to_row(d, static_cast<int16_t>(row - d->origin_v), static_cast<int16_t>(from - d->origin_h),
                          static_cast<int16_t>(to - from), pixels);
  auto* l = static_cast<layer*>(d);
  take_lighting_weight(pixels, out + (from - col), static_cast<int16_t>(to - from), !(own_depth && l->depth_composite_method != 0));
  return true;
}

// One item's part of a depth span: its own depth by its method over the whole span, then, where
// it covers, the lighting weight it leaves.
void add_item_depth(cruiser* d, int16_t row, int16_t col, int16_t count, uint32_t* out, bool along_row,
                    const DepthReplacement* replaced) {
  if (d->flags & kItemHidden) return;
  auto* p = dynamic_cast<picture*>(d);
  auto* l = dynamic_cast<layer*>(d);
  RowBuffers b = buffers();
  const bool own_depth = l && (d->kind == kind_image_layer || d->kind == kind_dynamic_layer) && depth_in_use(p);
  if (own_depth)
    combine_own_depth(l, static_cast<int16_t>(row - d->origin_v), static_cast<int16_t>(col - d->origin_h), count, out,
                      along_row, true);
  if (along_row && take_replaced_weight(d, row, col, count, out, own_depth, replaced)) return;
  IPictureDatabase* plane = p ? p->plane_database(plane_colour) : nullptr;
  ItemStretch span{};
  if (!image_like(d->kind) || !plane || !item_stretch(*d, row, col, count, along_row, span)) return;
  read_span(plane, span.plane_row, span.plane_col, span.n, b.layer_pixels, along_row, false);
  apply_layer_mask_to_span(d, span.plane_row, span.plane_col, span.n, b.layer_pixels, along_row);
  take_lighting_weight(b.layer_pixels, out + span.first, span.n, !(own_depth && l->depth_composite_method != 0));
}

void composite_depth_span(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count, uint32_t* out,
                          bool along_row, const DepthReplacement* replaced) {
  if (!source || !out || count <= 0 || !fits_depth(count)) return;
  std::fill(out, out + count, kFreshDepth);
  if (depth_in_use(source)) {
    uint32_t* own = buffers().layer_depth;
    read_span(source->plane_database(plane_depth), row, col, count, own, along_row, false);
    depth_composite_add(out, own, nullptr, 0, count);
  }
  if (list_head_empty(source->children)) return;
  auto draw = [&](cruiser* item) { add_item_depth(item, row, col, count, out, along_row, replaced); };
  bool ended = false;
  walk_items(*source, 0, stop, ended, draw);
}

// Lights a column from its depth values: the value before each in the column is its upper
// neighbour and the column to the left gives its left one.
void light_column_values(CEmap& map, uint32_t* colours, int16_t count, const uint32_t* cur, const uint32_t* left) {
  uint32_t* normals = buffers().layer_depth;
  for (int16_t i = 0; i < count; ++i) map.compute_normals(cur + i, cur + i - 1, normals + i, left + i, 1);
  for (int16_t i = 0; i < count; ++i) map.render_shaded(colours + i, normals + i, normals + i, 1);
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t e = cur[i] >> 24;
    if (e == 0) continue;
    const uint32_t lit = e == 255 ? normals[i] : blend_rgb(colours[i], normals[i], e * 257);
    colours[i] = (lit & 0x00FFFFFF) | (colours[i] & 0xFF000000);
  }
}

}  // namespace

void composite_depth_row(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count, uint32_t* out) {
  composite_depth_span(source, stop, row, col, count, out, true, nullptr);
}

void composite_depth_row_with_replacement(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                                          uint32_t* out, const DepthReplacement& replaced) {
  composite_depth_span(source, stop, row, col, count, out, true, &replaced);
}

void composite_depth_column(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                            uint32_t* out) {
  composite_depth_span(source, stop, row, col, count, out, false, nullptr);
}

namespace {

// The lighting of a span along a row or down a column: the depth of the span (with one value
// before it) and of the one before it across (the row above, the column to the left), which the
// previous span may have left behind.
void light_span(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count, uint32_t* colours,
                bool along_row, const DepthReplacement* replaced = nullptr) {
  if (!colours || count <= 0 || !lighting_shown(source)) return;
  auto* c = static_cast<canvas*>(source);
  const int16_t along = along_row ? col : row, across = along_row ? row : col;
  const auto s = static_cast<int16_t>(std::max(along - 1, 0));
  const auto m = static_cast<int16_t>(along > 0 ? count + 1 : count);
  int32_t& cache_along = along_row ? depth_row_cache.h : depth_row_cache.v;
  int32_t& cache_across = along_row ? depth_row_cache.v : depth_row_cache.h;
  if (!fits_depth(m)) return;
  RowBuffers b = buffers();
  auto depth = [&](int16_t at, uint32_t* out) {
    if (!along_row) composite_depth_span(source, stop, s, at, m, out, false, nullptr);
    else if (replaced) composite_depth_row_with_replacement(source, stop, at, s, m, out, *replaced);
    else composite_depth_row(source, stop, at, s, m, out);
  };
  // Index 1 of each depth span holds the value at s; index 0 is the guard before it.
  if (across > 0 && !(across - 1 == cache_across && s == cache_along && count <= depth_row_cache.count))
    depth(static_cast<int16_t>(across - 1), b.depth_previous + 1);
  depth(across, b.depth_current + 1);
  uint32_t* cur = b.depth_current + 1 + (along > 0 ? 1 : 0);
  const uint32_t* other = across > 0 ? b.depth_previous + 1 + (along > 0 ? 1 : 0) : cur;
  // At the first edge the first value is its own neighbour before it.
  if (along == 0) cur[-1] = cur[0];
  if (along_row) apply_impasto(c->impasto_map, colours, cur, other, count);
  else light_column_values(*c->impasto_map, colours, count, cur, other);
  cache_across = across;
  cache_along = s;
  depth_row_cache.count = count;
  depth_rows_traded() = !depth_rows_traded();
}

}  // namespace

void get_layer_row_with_impasto(canvas* document, picture* p, int16_t row, int16_t col, int16_t count, uint32_t* out) {
  get_row_with_wet_paint(p, row, col, count, out);
  if (!p || count <= 0 || !lighting_shown(document) || !depth_in_use(p)) return;
  auto* l = dynamic_cast<layer*>(p);
  if (p != document && !(l && l->depth_composite_method != 0)) return;
  // The picture's depth alone lights it, the row above giving each value's upper neighbour and
  // one value before the span its left one.
  const auto s = static_cast<int16_t>(std::max(col - 1, 0));
  const auto m = static_cast<int16_t>(col > 0 ? count + 1 : count);
  if (!fits_depth(m)) return;
  RowBuffers b = buffers();
  auto depth = [&](int16_t r, uint32_t* values) {
    std::fill(values, values + m, kFreshDepth);
    if (l) {
      combine_own_depth(l, r, s, m, values, true, false);
    } else {
      uint32_t* own = b.layer_depth;
      p->plane_database(plane_depth)->pb_get(r, s, m, own);
      depth_composite_add(values, own, nullptr, 0, m);
    }
  };
  depth(row, b.depth_current + 1);
  if (row > 0) depth(static_cast<int16_t>(row - 1), b.depth_previous + 1);
  uint32_t* cur = b.depth_current + 1 + (col > 0 ? 1 : 0);
  const uint32_t* above = row > 0 ? b.depth_previous + 1 + (col > 0 ? 1 : 0) : cur;
  if (col == 0) cur[-1] = cur[0];
  apply_impasto_alpha(document->impasto_map, out, cur, above, count, p->is_canvas);
  // The depth rows no longer hold what the lighting of composited spans left in them.
  reset_layer_pick_cache();
}

void light_composited_row(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                          uint32_t* colours) {
  light_span(source, stop, row, col, count, colours, true);
}

void light_composited_column(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                             uint32_t* colours) {
  light_span(source, stop, row, col, count, colours, false);
}

namespace {

// A shape's fill and stroke drawn afresh (not from its cached renders) from the document
// rectangle into the destination of a block.
void draw_shape_afresh(cruiser* x, const ShortRect& document, const ShortRect& destination, uint32_t* out,
                       int16_t rows, int16_t width) {
  if (x->flags & kItemFilled) render_shape_to_buffer(x, document, 1, out, rows, width, destination, kFillPass, 0, 0);
  if (x->flags & kItemStroked) render_shape_to_buffer(x, document, 1, out, rows, width, destination, kStrokePass, 0, 0);
}

// How a column walk draws shapes: through their cached renders, or afresh, with vector export
// leaving out those not marked for rasterising.
struct ColumnShapes {
  bool afresh = false;
  bool vector_export = false;
};

// One image-like item's stretch of a column: its pixels with their wet paint, combined one value
// at a time so that each is seeded by its own document position, as a row seeds it.
void draw_item_column(cruiser* d, int16_t row, int16_t col, int16_t count, uint32_t* out, ColumnShapes shapes) {
  if (d->flags & kItemHidden) return;
  if (d->kind == kind_shape && shapes.afresh) {
    if (shapes.vector_export && !(d->flags & kItemRasterise)) return;
    if (col < d->bounds.left || col >= d->bounds.right) return;
    const auto top = std::max(row, d->bounds.top);
    const auto bottom = static_cast<int16_t>(std::min<int32_t>(row + count, d->bounds.bottom));
    if (top >= bottom) return;
    draw_shape_afresh(d, ShortRect{top, col, bottom, static_cast<int16_t>(col + 1)},
                      ShortRect{static_cast<int16_t>(top - row), 0, static_cast<int16_t>(bottom - row), 1}, out, count, 1);
    return;
  }
  if (d->kind == kind_shape) {
    for_each_shape_render(d, [&](layer* part) { draw_item_column(part, row, col, count, out, shapes); });
    return;
  }
  if (d->kind == kind_text) {
    if (col >= d->bounds.left && col < d->bounds.right) render_text_to_buffer(d, buffer_from(col, row), out, count, 1);
    return;
  }
  if (!image_like(d->kind)) return;
  auto* p = dynamic_cast<picture*>(d);
  IPictureDatabase* plane = p ? p->plane_database(plane_colour) : nullptr;
  ItemStretch span{};
  if (!plane || !item_stretch(*d, row, col, count, false, span)) return;
  RowBuffers b = buffers();
  uint32_t* source = b.layer;
  plane->pb_get_column(span.plane_row, span.plane_col, span.n, source);
  if (p->wet_layer && p->planes[plane_wet_1].in_use()) {
    p->plane_database(plane_wet_1)->pb_get_column(span.plane_row, span.plane_col, span.n, b.wet);
    DirezazIda::ApplyWetPaintLayer(source, b.wet, span.n, wet_fringe());
  }
  setup_layer_combine_for_document(p, 0);
  FloatCombineProc combine = IRIP::GetFloatCombineProc();
  if (!combine) return;
  for (int16_t i = 0; i < span.n; ++i) {
    IRIP::SetCombineCoordinates(col, row + span.first + i);
    combine(out + span.first + i, source + i, 1);
  }
}

// The canvas's column (hidden or not) with its wet paint laid on, dried or not; extended reads
// past the plane's edges give the plane's value.
void read_canvas_column(picture* source, int16_t row, int16_t col, int16_t count, uint32_t* out, bool extended) {
  if (IPictureDatabase* plane = source->plane_database(plane_colour)) read_span(plane, row, col, count, out, false, extended);
  if (source->wet_layer && source->planes[plane_wet_1].in_use()) {
    uint32_t* wet = buffers().wet;
    read_span(source->plane_database(plane_wet_1), row, col, count, wet, false, extended);
    DirezazIda::ApplyWetPaint(out, wet, count, wet_fringe());
  }
}

}  // namespace

void composite_column_below(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                            uint32_t* out) {
  if (!source || !out || count <= 0 || !fits(count)) return;
  // As in the row form the canvas counts even when hidden, beyond its plane its plane's value.
  read_canvas_column(source, row, col, count, out, true);
  if (!list_head_empty(source->children)) {
    auto draw = [&](cruiser* item) { draw_item_column(item, row, col, count, out, ColumnShapes{}); };
    bool ended = false;
    walk_items(*source, 0, stop, ended, draw);
  }
  light_composited_column(source, stop, row, col, count, out);
}

void get_composited_row_padded(picture* p, int16_t r, int16_t c, int16_t n, uint32_t* out, uint32_t outside) {
  if (!p || !out || n <= 0) return;
  const int32_t width = p->width;
  if (r < 0 || r >= p->height || c >= width || c + n <= 0) {
    std::fill(out, out + n, outside);
    return;
  }
  if (c < 0) {
    std::fill(out, out - c, outside);
    out -= c;
    n = static_cast<int16_t>(n + c);
    c = 0;
  }
  if (c + n > width) {
    std::fill(out + (width - c), out + n, outside);
    n = static_cast<int16_t>(width - c);
  }
  get_composited_row(p, r, c, n, out, 0, 0, 0);
}

void get_canvas_row_with_wet_paint(picture* p, int16_t r, int16_t c, int16_t n, uint32_t* out) {
  if (!p || !out) return;
  if (IPictureDatabase* plane = p->plane_database(plane_colour)) plane->pb_get(r, c, n, out);
  if (fits(n) && has_wet_paint(p)) apply_wet_plane(p, r, c, n, out, true);
}

void get_composited_column(picture* source, int16_t row, int16_t col, int16_t count, uint32_t* out,
                           uint8_t vector_export) {
  if (!source || !out || count <= 0 || !fits(count)) return;
  read_canvas_column(source, row, col, count, out, false);
  if (!list_head_empty(source->children)) {
    const ColumnShapes shapes{true, vector_export != 0};
    auto draw = [&](cruiser* item) { draw_item_column(item, row, col, count, out, shapes); };
    bool ended = false;
    walk_items(*source, 0, nullptr, ended, draw);
  }
  light_composited_column(source, nullptr, row, col, count, out);
}

namespace {

ShortRect plane_in_canvas(const picture& p) {
  return ShortRect{p.origin_v, p.origin_h, static_cast<int16_t>(p.origin_v + p.height),
                   static_cast<int16_t>(p.origin_h + p.width)};
}

// Walks the rows of a part of an area (canvas coordinates) with each row's first value in the
// block and the part's row and column in the item's plane.
template <typename Each>
void for_each_area_row(const ShortRect& part, const ShortRect& area, int16_t width, const cruiser& item, uint32_t* block,
                       Each each) {
  const auto n = static_cast<int16_t>(part.right - part.left);
  for (int16_t y = part.top; y < part.bottom; ++y) {
    const int32_t at = (y - area.top) * width + (part.left - area.left);
    each(block + at, at, static_cast<int16_t>(y - item.origin_v), static_cast<int16_t>(part.left - item.origin_h), n);
  }
}

// A row of item's values from (plane_row, plane_col) of its planes, combined into out. The
// dissolve pattern is seeded by the document position, as in the window and the rows.
void combine_into(const cruiser& item, int16_t plane_row, int16_t plane_col, uint32_t* out, const uint32_t* source,
                  int16_t n) {
  IRIP::SetCombineCoordinates(item.origin_h + plane_col, item.origin_v + plane_row);
  if (FloatCombineProc combine = IRIP::GetFloatCombineProc()) combine(out, source, n);
}

// Lights the area's columns of each of its rows in a block of rows by width values.
void light_area(picture* source, uint32_t* out, int16_t rows, int16_t width, const ShortRect& area,
                const DepthReplacement* replaced = nullptr) {
  if (!lighting_shown(source)) return;
  // The depth rows may hold what another composite left in them; the area's rows then follow
  // each other and reuse the row above.
  reset_layer_pick_cache();
  const int32_t n = std::min<int32_t>(rows, area.bottom - area.top);
  const auto count = static_cast<int16_t>(std::min<int32_t>(width, area.right - area.left));
  for (int32_t r = 0; r < n; ++r)
    light_span(source, nullptr, static_cast<int16_t>(area.top + r), area.left, count, out + r * width, true, replaced);
}

ShortRect in_block(const ShortRect& part, const ShortRect& area) { return tbx_moved_rect(part, -area.left, -area.top); }

// The area's rectangle in canvas coordinates as far as the block reaches.
ShortRect block_area(const ShortRect& area, int16_t rows, int16_t width) {
  return ShortRect{area.top, area.left, static_cast<int16_t>(std::min<int32_t>(area.bottom, area.top + rows)),
                   static_cast<int16_t>(area.left + width)};
}

}  // namespace

void composite_area(picture* source, uint32_t* out, int16_t rows, int16_t width, const ShortRect& area) {
  if (!source || !out || rows <= 0 || width <= 0 || !fits(width)) return;
  const ShortRect a = block_area(area, rows, width);
  IPictureDatabase* plane = source->plane_database(plane_colour);
  for (int16_t y = a.top; y < a.bottom; ++y) {
    uint32_t* row = out + (y - a.top) * width;
    if (plane) plane->pb_get(y, a.left, width, row);
    if (has_wet_paint(source)) apply_wet_plane(source, y, a.left, width, row, true);
  }
  auto draw = [&](cruiser* x) {
    if (x->flags & kItemHidden) return;
    cruiser* d = linked_raster_of(x);
    const ShortRect part = tbx_sect_rect(d->bounds, a);
    if (tbx_empty_rect(part)) return;
    if (d->kind == kind_shape) {
      draw_shape_afresh(d, part, in_block(part, a), out, rows, width);
      return;
    }
    if (d->kind == kind_text) {
      render_text_to_buffer(d, buffer_from(a.left, a.top), out, rows, width);
      return;
    }
    auto* p = image_like(d->kind) ? dynamic_cast<picture*>(d) : nullptr;
    IPictureDatabase* pixels = p ? p->plane_database(plane_colour) : nullptr;
    const ShortRect inside = p ? tbx_sect_rect(part, plane_in_canvas(*p)) : ShortRect{};
    if (!pixels || tbx_empty_rect(inside)) return;
    uint32_t* layer_row = buffers().layer;
    for_each_area_row(inside, a, width, *d, out, [&](uint32_t* target, int32_t, int16_t r, int16_t c, int16_t n) {
      pixels->pb_get(r, c, n, layer_row);
      lay_wet_paint(p, r, c, n, layer_row);
      apply_layer_mask_to_row(d, r, c, n, layer_row);
      // A layer shown as its mask in the window is still composited as its colours here.
      const uint8_t shown_as_mask = p->view_as_mask;
      p->view_as_mask = 0;
      setup_layer_combine_for_document(p, 0);
      p->view_as_mask = shown_as_mask;
      combine_into(*d, r, c, target, layer_row, n);
    });
  };
  if (!list_head_empty(source->children)) {
    bool ended = false;
    walk_items(*source, 0, nullptr, ended, draw);
  }
  light_area(source, out, rows, width, a);
}

void composite_area_with_replacement(picture* source, uint32_t* out, int16_t rows, int16_t width, const ShortRect& area,
                                     uint32_t* replacement, uint8_t whole_plane, cruiser* item,
                                     uint8_t own_top_bytes) {
  if (!source || !out || !replacement || rows <= 0 || width <= 0 || !fits(width)) return;
  // A small selection previewed in a larger window leaves the block wider and taller than the
  // area; what lies beyond the area is still inside the picture, so it is not marked as outside
  // it and stays as the caller filled it.
  const ShortRect a = tbx_sect_rect(block_area(area, rows, width), area);
  if (tbx_empty_rect(a)) return;
  const ShortRect c = tbx_sect_rect(a, ShortRect{0, 0, source->height, source->width});
  const bool inside = !tbx_empty_rect(c);
  const int32_t n = a.right - a.left;
  for (int32_t y = a.top; y < a.bottom; ++y) {
    uint32_t* row = out + (y - a.top) * width;
    if (!inside || y < c.top || y >= c.bottom) {
      std::fill(row, row + n, kOutsideCanvas);
      continue;
    }
    std::fill(row, row + (c.left - a.left), kOutsideCanvas);
    std::fill(row + (c.right - a.left), row + n, kOutsideCanvas);
  }
  if (!inside) return;
  auto copy_replacement = [&](const ShortRect& part) {
    for_each_area_row(part, a, width, *source, out, [&](uint32_t* target, int32_t at, int16_t, int16_t, int16_t n) {
      std::copy(replacement + at, replacement + at + n, target);
    });
  };
  if (item == source) {
    copy_replacement(c);
  } else if (IPictureDatabase* plane = source->plane_database(plane_colour)) {
    for_each_area_row(c, a, width, *source, out,
                      [&](uint32_t* target, int32_t, int16_t r, int16_t col, int16_t n) { plane->pb_get(r, col, n, target); });
  }
  auto* document = dynamic_cast<canvas*>(source);
  const bool channel_is_layer = document && document->current_channel &&
                                document->current_channel->kind == kChannelEntryLayer;
  auto draw = [&](cruiser* x) {
    if (x->flags & kItemHidden) return;
    auto* p = image_like(x->kind) ? dynamic_cast<picture*>(x) : nullptr;
    if (x == item && p && whole_plane) {
      const ShortRect part = tbx_sect_rect(plane_in_canvas(*p), c);
      if (tbx_empty_rect(part)) return;
      setup_layer_combine_for_document(p, 0);
      for_each_area_row(part, a, width, *x, out, [&](uint32_t* target, int32_t at, int16_t r, int16_t col, int16_t n) {
        combine_into(*x, r, col, target, replacement + at, n);
      });
      return;
    }
    ShortRect part = tbx_sect_rect(x->bounds, c);
    if (p) part = tbx_sect_rect(part, plane_in_canvas(*p));
    if (tbx_empty_rect(part)) return;
    if (x == item) {
      IPictureDatabase* pixels = p ? p->plane_database(plane_colour) : nullptr;
      if (!pixels || p->view_as_mask || channel_is_layer) {
        copy_replacement(part);
        return;
      }
      uint32_t* layer_row = buffers().layer;
      setup_layer_combine_for_document(p, 0);
      for_each_area_row(part, a, width, *x, out, [&](uint32_t* target, int32_t at, int16_t r, int16_t col, int16_t n) {
        uint32_t* values = replacement + at;
        if (!own_top_bytes) {
          pixels->pb_get(r, col, n, layer_row);
          for (int16_t i = 0; i < n; ++i) values[i] = (values[i] & 0x00FFFFFFu) | (layer_row[i] & 0xFF000000u);
        }
        combine_into(*x, r, col, target, values, n);
      });
      return;
    }
    if (x->kind == kind_shape) {
      draw_shape_afresh(x, part, in_block(part, a), out, rows, width);
      return;
    }
    if (x->kind == kind_text) {
      render_text_to_buffer(x, buffer_from(a.left, a.top), out, rows, width);
      return;
    }
    IPictureDatabase* pixels = p ? p->plane_database(plane_colour) : nullptr;
    if (!pixels) return;
    uint32_t* layer_row = buffers().layer;
    setup_layer_combine_for_document(p, 0);
    for_each_area_row(part, a, width, *x, out, [&](uint32_t* target, int32_t, int16_t r, int16_t col, int16_t n) {
      pixels->pb_get(r, col, n, layer_row);
      combine_into(*x, r, col, target, layer_row, n);
    });
  };
  if (!list_head_empty(source->children)) {
    bool ended = false;
    walk_items(*source, 0, nullptr, ended, draw);
  }
  if (whole_plane && item) {
    const DepthReplacement replaced{item, replacement, a.top, a.left, rows, width};
    light_area(source, out, rows, width, a, &replaced);
  } else {
    light_area(source, out, rows, width, a);
  }
}
