/*
 * Bends an image layer so that its bounds fill a quadrilateral given by four corners.
 * run_quad_distort makes a new layer around the corners, turns the corners into its coordinates,
 * has warp_layer_pixels compute the coefficients and fill the planes, and then swaps the new layer
 * for the old one. Pixels are pulled through the inverse mapping, so no destination pixel is
 * missed, while friskets and annotations are pushed through the forward one. The coefficients
 * depend on the corners and the source size and must be computed again when either changes.
 */
#include "effects/quad_distort/quad_distort.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/Annotation.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "effects/impasto_surface.h"
#include "paint/picture_bicubic.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/selection_commands.h"
#include "shapes/shape_transforms.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"

namespace {

constexpr int16_t kNoLayerAlert = 249;
constexpr int16_t kWarpingTitle = 155;  // string list 1

// The frame of the shapes being distorted: read by warp_shape_point during the distortion.
struct ShapeDistortFrame {
  int32_t origin_x = 0, origin_y = 0;  // 16.16
  int16_t width = 0, height = 0;
  const QuadDistortRecord* record = nullptr;
};
ShapeDistortFrame& shape_distort_frame() {
  static ShapeDistortFrame frame;
  return frame;
}

int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536 + 0.5); }

// Where a picture's bounds lie in its databases.
void bounds_offset(const picture* p, int32_t* x, int32_t* y) {
  *x = p->bounds.left - p->origin_h;
  *y = p->bounds.top - p->origin_v;
}

// A group counts when all its children do, at any depth; an empty group counts too. The child list
// is a ring that ends at its own head.
bool is_shape_stack(const cruiser* item) {
  if (item->kind == kind_shape) return true;
  if (item->kind != kind_group) return false;
  const auto* g = dynamic_cast<const cruiser_group*>(item);
  if (!g) return false;
  for (const ListNode* n = g->children.next; n && n != &g->children; n = n->next)
    if (!is_shape_stack(cruiser::from_link(n))) return false;
  return true;
}

// One sample of the source at the homogeneous position, its fill value outside it.
struct Sampler {
  const picture* src;
  int32_t width, height;    // the source bounds, pixels
  int32_t offset_x, offset_y;  // the source bounds in its databases
  uint32_t fill;
  bool depth;

  // Divides out the homogeneous W and gives 16.16 source pixels counted from the bounds' corner;
  // the outputs are set only on true. The far edges are excluded: with width 100, 99.99 is inside
  // and 100 is not. The range test comes before the casts, since a far-off position would not fit
  // an integer.
  bool inside(double U, double V, double W, int32_t* x16, int32_t* y16) const {
    const double x = 0.5 + 65536.0 * U / W, y = 0.5 + 65536.0 * V / W;
    // A degenerate quad gives no position: the fill value then.
    if (!(std::isfinite(x) && std::isfinite(y))) return false;
    if (x < 0 || y < 0 || x >= width * 65536.0 || y >= height * 65536.0) return false;
    *x16 = static_cast<int32_t>(x);
    *y16 = static_cast<int32_t>(y);
    return true;
  }
  uint32_t single(double U, double V, double W) const {
    int32_t x = 0, y = 0;
    if (!inside(U, V, W, &x, &y)) return fill;
    const int32_t h = x + offset_x * 65536, v = y + offset_y * 65536;
    return depth ? sample_depth_bicubic(src, h, v) : sample_picture_bicubic(src, h, v);
  }
  // dU, dV and dW are the steps for one destination pixel across, eU, eV and eW for one down. Each
  // of the nine positions is tested alone, so a pixel on the source's edge mixes the fill value
  // with what it has sampled.
  uint32_t nine(double U, double V, double W, double dU, double dV, double dW, double eU, double eV, double eW) const {
    // A 3 by 3 grid a third of a destination pixel apart, starting one step before.
    uint32_t sums[4] = {0, 0, 0, 0};
    double total = 0;
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        const double u = U + i * dU / 3 + j * eU / 3, v = V + i * dV / 3 + j * eV / 3, w = W + i * dW / 3 + j * eW / 3;
        int32_t x = 0, y = 0;
        uint32_t s = fill;
        if (inside(u, v, w, &x, &y)) {
          const int32_t h = x + offset_x * 65536, vv = y + offset_y * 65536;
          s = depth ? sample_depth_bicubic(src, h, vv) : sample_picture_bilinear(src, h, vv);
        }
        // Depth is one 32-bit number per pixel, and nine of them could overflow 32 bits, so they
        // are added up as a double. Colours are summed byte by byte, since adding whole words
        // would carry from one byte into the next.
        if (depth) {
          total += static_cast<double>(s);
        } else {
          for (int b = 0; b < 4; ++b) sums[b] += s >> (8 * b) & 0xFF;
        }
      }
    if (depth) return static_cast<uint32_t>((total + 4) / 9);
    uint32_t out = 0;
    // Adding 4 rounds the ninth to the nearest: nine times 255 is 2295, and 2299 / 9 is 255 again.
    for (int b = 0; b < 4; ++b) out |= ((sums[b] + 4) / 9) << (8 * b);
    return out;
  }
};

// Rows of one plane of the new layer, each pixel the source's at its inverse image.
void warp_plane(QuadDistortRecord& r, layer* dest, int16_t plane, const Sampler& sampler, bool oversampled,
                std::vector<uint32_t>& row) {
  IPictureDatabase* db = dest->plane_database(plane);
  if (!db) return;
  int32_t dx = 0, dy = 0;
  bounds_offset(dest, &dx, &dy);
  const int32_t width = dest->bounds.right - dest->bounds.left, height = dest->bounds.bottom - dest->bounds.top;
  const double* k = r.inverse;
  for (int32_t y = 0; y < height; ++y) {
    db->pb_get(static_cast<int16_t>(y + dy), static_cast<int16_t>(dx), static_cast<int16_t>(width), row.data());
    // The start of a row is worked out afresh from y, so rounding from the additions along x does
    // not build up from row to row.
    double U = k[3] * y + k[6], V = k[4] * y + k[7], W = k[5] * y + k[8];
    for (int32_t x = 0; x < width; ++x, U += k[0], V += k[1], W += k[2])
      row[static_cast<size_t>(x)] =
          oversampled ? sampler.nine(U, V, W, k[0], k[1], k[2], k[3], k[4], k[5]) : sampler.single(U, V, W);
    db->pb_put(static_cast<int16_t>(y + dy), static_cast<int16_t>(dx), static_cast<int16_t>(width), row.data());
    // The warp cannot be cancelled: the progress only shows how far it is.
    set_progress(static_cast<uint16_t>(std::min<int64_t>(int64_t{y} * 65536 / std::max(height, 1), 0xFFFF)), false);
  }
}

// Expects points in 16.16 pixels relative to the source bounds; dividing by the source size gives
// the unit square that quad_forward takes. Children are mapped with the same size, so they must be
// in the same coordinates as their parent.
void map_frisket_points(Frisket* f, const QuadDistortRecord& r, int32_t width, int32_t height) {
  auto map = [&](int32_t* px, int32_t* py) {
    double x = 0, y = 0;
    quad_forward(r, *px / 65536.0 / width, *py / 65536.0 / height, &x, &y);
    *px = to_fixed(x);
    *py = to_fixed(y);
  };
  const uint32_t kept = f->flags;
  f->flags |= kFrisketBusy;
  for (FrisketPoint& p : f->points) map(&p.h, &p.v);
  f->flags = kept;
  // The control-point flag is cleared below only if this call set it, for a caller may already
  // hold it.
  const bool rewriting = (f->flags & kFrisketRewritingControls) != 0;
  if (!rewriting) f->flags |= kFrisketRewritingControls;
  for (FrisketControlPoint& c : f->control_points) {
    map(&c.x, &c.y);
    map(&c.c1x, &c.c1y);
    map(&c.c2x, &c.c2y);
  }
  if (!rewriting) f->flags &= ~kFrisketRewritingControls;
  for (ListNode* n = f->children.next; n && n != &f->children; n = n->next)
    map_frisket_points(Frisket::from_link(n), r, width, height);
}

// The old layer's annotations go with its pixels: each sampled point lands where the quad takes
// its pixel, and its label keeps its place beside it.
void carry_annotations(const QuadDistortRecord& r, const layer* from, layer* to) {
  const double width = from->bounds.right - from->bounds.left, height = from->bounds.bottom - from->bounds.top;
  if (width <= 0 || height <= 0) return;
  for (Annotation a : from->annotations) {
    // The stored position is in database coordinates; it becomes the centre of its pixel as a
    // fraction of the bounds. Pixel 9 of 100 gives 9.5 / 100 = 0.095.
    const double u = (a.source_h + from->origin_h - from->bounds.left + 0.5) / width;
    const double v = (a.source_v + from->origin_v - from->bounds.top + 0.5) / height;
    double x = 0, y = 0;
    quad_forward(r, u, v, &x, &y);
    if (!(std::isfinite(x) && std::isfinite(y))) continue;
    const auto h = static_cast<int16_t>(std::floor(x) + to->bounds.left - to->origin_h);
    const auto vv = static_cast<int16_t>(std::floor(y) + to->bounds.top - to->origin_v);
    // The label moves by the same amount as the point: a point going from 20 to 50 takes a label
    // at 30 to 60. This has to happen before source_h and source_v are overwritten.
    a.label_h = static_cast<int16_t>(a.label_h + h - a.source_h);
    a.label_v = static_cast<int16_t>(a.label_v + vv - a.source_v);
    a.source_h = h;
    a.source_v = vv;
    to->annotations.push_back(a);
  }
}

}  // namespace

// Corners 0 to 3 are the images of (0, 0), (1, 0), (1, 1) and (0, 1) of the unit square. The
// forward set takes that square to the corners; the inverse set takes a destination pixel to a
// source pixel times W. The inverse is the adjugate matrix, not divided by the determinant, since
// the division by W cancels that factor.
void compute_quad_coefficients(QuadDistortRecord& r, int32_t width, int32_t height) {
  const double* p = r.corners;
  const double p0x = p[0], p0y = p[1], p1x = p[2], p1y = p[3], p2x = p[4], p2y = p[5], p3x = p[6], p3y = p[7];
  const double sx = p0x - p1x + p2x - p3x, sy = p0y - p1y + p2y - p3y;
  double a, b, c, d, e, f, g, h;
  // Both sums are zero only when the corners form a parallelogram, where the mapping needs no
  // perspective and g and h are 0.
  if (sx == 0.0 && sy == 0.0) {
    a = p1x - p0x, b = p2x - p1x, c = p0x;
    d = p1y - p0y, e = p2y - p1y, f = p0y;
    g = h = 0.0;
  } else {
    const double dx1 = p1x - p2x, dx2 = p3x - p2x, dy1 = p1y - p2y, dy2 = p3y - p2y;
    const double den = dx1 * dy2 - dx2 * dy1;
    g = (sx * dy2 - dx2 * sy) / den;
    h = (dx1 * sy - sx * dy1) / den;
    a = p1x - p0x + g * p1x, b = p3x - p0x + h * p3x, c = p0x;
    d = p1y - p0y + g * p1y, e = p3y - p0y + h * p3y, f = p0y;
  }
  const double forward[8] = {a, d, g, b, e, h, c, f};
  std::copy(forward, forward + 8, r.forward);
  const double Wd = width, Hd = height;
  // For corners making an upright 200 by 100 rectangle at (0, 0) and a 100 by 100 source, x = 50
  // in the top row gives U = 500000 and W = 20000, so source column 25.
  const double inverse[9] = {(e - f * h) * Wd, (f * g - d) * Hd, d * h - e * g, (c * h - b) * Wd, (a - c * g) * Hd,
                             b * g - a * h,    (b * f - c * e) * Wd, (c * d - a * f) * Hd, a * e - b * d};
  std::copy(inverse, inverse + 9, r.inverse);
  // The edge midpoints go through the mapping too, so under perspective they may lie off the plain
  // average of the two corners.
  const double uv[4][2] = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
  for (int i = 0; i < 4; ++i) quad_forward(r, uv[i][0], uv[i][1], &r.midpoints[2 * i], &r.midpoints[2 * i + 1]);
}

void quad_forward(const QuadDistortRecord& r, double u, double v, double* x, double* y) {
  const double a = r.forward[0], d = r.forward[1], g = r.forward[2], b = r.forward[3], e = r.forward[4],
               h = r.forward[5], c = r.forward[6], f = r.forward[7];
  const double w = g * u + h * v + 1;
  *x = (a * u + b * v + c) / w;
  *y = (d * u + e * v + f) / w;
}

void warp_frisket(Frisket* f, const QuadDistortRecord& r, int32_t width, int32_t height) {
  if (!f || width <= 0 || height <= 0) return;
  map_frisket_points(f, r, width, height);
  compute_frisket_bounds(f);
}

void warp_shape_point(LongPoint& point) {
  const ShapeDistortFrame& frame = shape_distort_frame();
  if (!frame.record || frame.width <= 0 || frame.height <= 0) return;
  double x = 0, y = 0;
  quad_forward(*frame.record, (point.h - frame.origin_x) / 65536.0 / frame.width,
               (point.v - frame.origin_y) / 65536.0 / frame.height, &x, &y);
  point.h = to_fixed(x);
  point.v = to_fixed(y);
}

// Rounds the 16.16 point to the nearest pixel and inverts the 5 by 5 square around it: 10.6 gives
// 11, so columns 9 to 13. Inverting again at the same point takes the mark away.
void invert_handle_mark(const LongPoint& point) {
  const auto h = static_cast<int16_t>((point.h + 0x8000) >> 16), v = static_cast<int16_t>((point.v + 0x8000) >> 16);
  const ShortRect r{static_cast<int16_t>(v - 2), static_cast<int16_t>(h - 2), static_cast<int16_t>(v + 3),
                    static_cast<int16_t>(h + 3)};
  tbx_invert_rect(&r);
}

// The angle goes in as 16.16. Shifting by 14 and dividing by 65536 divides by 2 to the 30th in all
// and drops the lowest bits, so the result is a multiple of 1/65536.
double fixed_cos_of(double angle) { return (tbx_fixed_cos(static_cast<Fixed>(angle * 65536 + 0.5)) >> 14) / 65536.0; }

double fixed_sin_of(double angle) { return (tbx_fixed_sin(static_cast<Fixed>(angle * 65536 + 0.5)) >> 14) / 65536.0; }

// r.source must be set and r.corners be relative to the new layer's bounds, as the rows and
// columns are counted from there.
void warp_layer_pixels(QuadDistortRecord& r, layer* new_layer, bool oversampled) {
  layer* src = r.source;
  if (!src || !new_layer) return;
  const int32_t Wd = src->bounds.right - src->bounds.left, Hd = src->bounds.bottom - src->bounds.top;
  compute_quad_coefficients(r, Wd, Hd);
  int32_t sx = 0, sy = 0, nx = 0, ny = 0;
  bounds_offset(src, &sx, &sy);
  bounds_offset(new_layer, &nx, &ny);
  if (!list_head_empty(src->frisket_list)) {
    free_frisket_list(new_layer->frisket_list);
    copy_frisket_list(new_layer->frisket_list, src->frisket_list);
    for (ListNode* n = new_layer->frisket_list.next; n && n != &new_layer->frisket_list; n = n->next) {
      Frisket* f = Frisket::from_link(n);
      // Friskets are kept in database coordinates, so the copy is moved to the source bounds'
      // corner, warped, and moved out to the new layer's own databases.
      offset_frisket(f, FixedPoint{-sx * 65536, -sy * 65536});
      warp_frisket(f, r, Wd, Hd);
      offset_frisket(f, FixedPoint{nx * 65536, ny * 65536});
    }
    new_layer->frisket_state = src->frisket_state;
    new_layer->frisket_value = src->frisket_value;
  }
  // The selection is off and the mask bounds cover the whole new layer, in database coordinates,
  // while the planes are filled; run_quad_distort sets selection_active from the old layer
  // afterwards.
  new_layer->selection_active = 0;
  new_layer->mask_bounds = ShortRect{static_cast<int16_t>(new_layer->bounds.top - new_layer->origin_v),
                                     static_cast<int16_t>(new_layer->bounds.left - new_layer->origin_h),
                                     static_cast<int16_t>(new_layer->bounds.bottom - new_layer->origin_v),
                                     static_cast<int16_t>(new_layer->bounds.right - new_layer->origin_h)};
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(std::max(new_layer->bounds.right - new_layer->bounds.left, 1)));
  } catch (const std::bad_alloc&) {
    return;
  }
  unsigned char title[256] = {0};
  get_indexed_pstring(title, 1, kWarpingTitle);
  begin_progress(title);
  IPictureDatabase* colour = src->plane_database(plane_colour);
  if (colour) {
    const Sampler s{src, Wd, Hd, sx, sy, colour->GetConstValue(), false};
    warp_plane(r, new_layer, plane_colour, s, oversampled, row);
  }
  if (IPictureDatabase* depth = src->plane_database(plane_depth)) {
    const Sampler s{src, Wd, Hd, sx, sy, depth->GetConstValue(), true};
    warp_plane(r, new_layer, plane_depth, s, oversampled, row);
  }
  end_progress();
}

void run_quad_distort(QuadDistortRecord& r, bool oversampled) {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  cruiser* current = c->current_layer;
  if (is_shape_stack(current)) {
    const int32_t Wd = r.source ? r.source->bounds.right - r.source->bounds.left : 0;
    const int32_t Hd = r.source ? r.source->bounds.bottom - r.source->bounds.top : 0;
    compute_quad_coefficients(r, Wd, Hd);
    map_selected_shapes(kQuadDistortOpcode, warp_shape_point, [](const LongRect& b) {
      ShapeDistortFrame& frame = shape_distort_frame();
      frame.origin_x = b.left;
      frame.origin_y = b.top;
      frame.width = static_cast<int16_t>((b.right - b.left) >> 16);
      frame.height = static_cast<int16_t>((b.bottom - b.top) >> 16);
    });
    shape_distort_frame().record = nullptr;
    set_document_changed(c->document_changed, true);
    update_menu_state();
    return;
  }
  auto* old_layer = dynamic_cast<layer*>(current);
  if (current->kind != kind_image_layer || !old_layer) return;
  make_layer_current(c, old_layer);
  // The new bounds: the corners' box with one pixel round it.
  double lo_x = r.corners[0], hi_x = lo_x, lo_y = r.corners[1], hi_y = lo_y;
  for (int i = 0; i < 4; ++i) {
    lo_x = std::min(lo_x, r.corners[2 * i]);
    hi_x = std::max(hi_x, r.corners[2 * i]);
    lo_y = std::min(lo_y, r.corners[2 * i + 1]);
    hi_y = std::max(hi_y, r.corners[2 * i + 1]);
  }
  // The corners are real numbers: 10.25 gives 10 as a lower bound and 11 as an upper one, then 9
  // and 12 with the margin. The 64-bit sum keeps adding 0xFFFF from overflowing.
  auto floor_of = [](double v) { return static_cast<int16_t>(to_fixed(v) >> 16); };
  auto ceil_of = [](double v) { return static_cast<int16_t>((int64_t{to_fixed(v)} + 0xFFFF) >> 16); };
  const ShortRect rect{static_cast<int16_t>(floor_of(lo_y) - 1), static_cast<int16_t>(floor_of(lo_x) - 1),
                       static_cast<int16_t>(ceil_of(hi_y) + 1), static_cast<int16_t>(ceil_of(hi_x) + 1)};
  IPictureDatabase* colour = old_layer->plane_database(plane_colour);
  layer* made = create_layer_for_rect(c, rect, colour ? colour->GetConstValue() : 0xFF000000u);
  if (!made) {
    error_alert(kNoLayerAlert);
    return;
  }
  // The depth plane must exist before the warp, which skips a plane the new layer lacks. The old
  // layer is still in its place here, so on failure only the new one has to be given back.
  if (old_layer->plane_database(plane_depth) && !ensure_depth_database(made)) {
    release_cruiser(made);
    error_alert(kNoLayerAlert);
    return;
  }
  made->bounds = rect;
  // Changes the caller's record: a corner at 10.25 with a left edge of 9 becomes 1.25.
  for (int i = 0; i < 4; ++i) {
    r.corners[2 * i] -= rect.left;
    r.corners[2 * i + 1] -= rect.top;
  }
  r.source = old_layer;
  warp_layer_pixels(r, made, oversampled);
  carry_annotations(r, old_layer, made);
  // The new layer takes the old one's place in the stack; undo keeps the old one.
  const bool undoable = begin_undo_record(c, undo_distort, kQuadDistortOpcode, false);
  // The record names both layers, so the old one is kept after it leaves the list; without a
  // record it is released once the new layer is in place.
  if (undoable) {
    UndoRecord* u = newest_undo_record(c);
    u->first_object = old_layer;
    u->second_object = made;
  }
  // Taken while the old layer is still linked, since it marks the place where the new one goes in.
  ListNode* before = old_layer->link.prev;
  list_unlink(old_layer->link);
  list_prepend(*before, made->link);
  made->draw_inside = old_layer->draw_inside;
  made->draw_restricted = old_layer->draw_restricted;
  made->frisket_state = old_layer->frisket_state;
  made->frisket_value = old_layer->frisket_value;
  made->selection_active = old_layer->selection_active;
  made->name = old_layer->name;
  // The bent layer shows as the old one did: by its transparency, at its opacity, in its
  // composite methods, with its visibility, note and address.
  made->flags = old_layer->flags;
  made->attribute_word = old_layer->attribute_word;
  made->attributes = old_layer->attributes;
  made->composite_method = old_layer->composite_method;
  made->depth_composite_method = old_layer->depth_composite_method;
  made->note = old_layer->note;
  made->link_text = old_layer->link_text;
  c->set_current_layer(made);
  make_layer_current(c, made);
  update_layer_bounds(made, false);
  if (!undoable) release_cruiser(old_layer);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}
