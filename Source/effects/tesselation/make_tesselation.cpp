/*
 * Scatters points over the canvas, keeps them triangulated, and turns the triangles or the cells
 * around the points into mosaic tiles. One shared state holds the pool, the triangulation, the
 * mode and the point count: begin_tesselation fills it, points enter through insert, and
 * end_tesselation drops it all with the pool. tesselation_to_tiles walks the edge records, using
 * the marks to make each shape once, and make_tile shrinks, links and lists each tile.
 * convert_tesselation wraps that in one undo group, with recording suspended until the painted
 * result is known to stand.
 */
#include "effects/tesselation/make_tesselation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "app/values/random_numbers.h"
#include "color/current_colours.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MosaicTile.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_mosaic.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/mosaic/mosaic_laying.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/mosaic/mosaic_scripts.h"
#include "effects/mosaic_pool.h"
#include "effects/tesselation/delaunay.h"
#include "effects/tile_outlines/outline_offsetting.h"
#include "effects/tile_outlines/tile_outline.h"
#include "effects/tile_outlines/tile_rasteriser.h"
#include "effects/vlr/vlr_pool.h"
#include "paint/brush_host.h"
#include "paint/picture_sampling.h"
#include "scripts/session_script.h"

namespace {

constexpr int32_t kPoolCapacity = 60000;
constexpr int32_t kPoolSlots = 300;
constexpr int32_t kRandomCandidates = 500;
constexpr int32_t kSpacedCandidates = 10000;
constexpr int32_t kMostSpacedPoints = 500;
constexpr int32_t kTilesPerMemoryPrep = 1000;
constexpr int16_t kProgressTitle = 480;
constexpr int32_t kGrout = 0x20000;
// The style every tesselation tile carries, in the style record's order.
constexpr TileStyleValues kTesselationStyle{{0xA0000, 0x80000, 0x8000, 0x20000, 0x4000, 0x1000, 0x1000, 0x5000}};

struct Corners {
  DelaunayPoint a, b, c;
};

// Reaches well past the canvas: for 100 x 100 the corners are (170, -20), (-70, -20) and (50,
// 250). Their order runs counter-clockwise on screen, and the side tests, the inside test and the
// cell walks all rely on that winding.
Corners bounding_triangle(double w, double h) {
  return Corners{{1.7 * w, -0.2 * h}, {-0.7 * w, -0.2 * h}, {0.5 * w, 2.5 * h}};
}

bool inside_bounding_triangle(const DelaunayPoint& p) {
  const TesselationState& s = tesselation_state();
  const Corners k = bounding_triangle(s.width, s.height);
  // Candidates need this test because the margin can stick out near the lower corners: on a 100 x
  // 100 canvas (115, 115) is outside, since the triangle's right edge is at x = 110 there.
  return tri(k.a, p, k.b) > 0 && tri(k.b, p, k.c) > 0 && tri(k.c, p, k.a) > 0;
}

// A point from -20 to the size + 20 on each axis.
DelaunayPoint candidate() {
  const TesselationState& s = tesselation_state();
  // With a width of 100, a random16 of 32768 gives 32768 * 140 / 65536 - 20 = 50. The cast to
  // double keeps the product from overflowing.
  const double x = (static_cast<double>(random16()) * (s.width + 40) - 20 * 65536.0) / 65536.0;
  const double y = (static_cast<double>(random16()) * (s.height + 40) - 20 * 65536.0) / 65536.0;
  return DelaunayPoint{x, y};
}

bool insert(const DelaunayPoint& p) {
  TesselationState& s = tesselation_state();
  double box[4];
  if (!s.triangulation || !delaunay_insert_site(s.triangulation, p, box)) return false;
  ++s.points;
  return true;
}

double squared(const DelaunayPoint& a, const DelaunayPoint& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// brightness: 0 plain spacing, 1 dark areas denser, 2 bright areas denser.
void add_spaced_points(int brightness) {
  TesselationState& s = tesselation_state();
  if (!s.triangulation) return;
  if (brightness && !clone_source) return;
  // Shared out among the points so far, this is the least squared distance a new point must keep,
  // so the spacing tightens as points go in. On a 100 x 100 canvas it is 11760: with 10 points the
  // limit is 1176, about 34 pixels, and with 100 points 117.6, about 11 pixels.
  const double area = 0.6 * (s.width + 40.0) * (s.height + 40.0);
  int32_t added = 0;
  for (int32_t k = 0; k < kSpacedCandidates && added < kMostSpacedPoints; ++k) {
    const DelaunayPoint p = candidate();
    if (!inside_bounding_triangle(p)) continue;
    QuadEdge* e = delaunay_locate(s.triangulation, p);
    if (!e) continue;
    // The located edge has p in its left face, so two lnext steps reach all three corners. Corners
    // of the bounding triangle count as neighbours too.
    const double d = std::min({squared(p, org(e)), squared(p, org(lnext(e))), squared(p, org(lnext(lnext(e))))});
    double q = 1.0;
    if (brightness) {
      const uint32_t c = sample_database_bilinear(clone_source, static_cast<int32_t>(p.x * 65536.0),
                                                  static_cast<int32_t>(p.y * 65536.0));
      double l = (0.30 * (c >> 16 & 0xFF) + 0.59 * (c >> 8 & 0xFF) + 0.11 * (c & 0xFF)) / 255.0;
      if (brightness == 2) l = 1.0 - l;
      // q runs from 0.1 at l = 0 to 1 at l = 1. It scales a squared distance, so points in the
      // densest areas may stand about a third as far apart as in the sparsest.
      q = 1.0 - (1.0 - l) * 0.9;
    }
    if (s.points > 0 && d < q * area / s.points) continue;
    if (insert(p)) ++added;
  }
}

template <typename Fn>
void each_record(Triangulation* t, Fn fn) {
  int32_t index = 0;
  // The cast needs link to be the first member of QuadEdgeRecord. The step to n->next comes after
  // fn, so fn must not unlink or free its record.
  for (ListNode* n = t->records.next; n && n != &t->records; n = n->next)
    fn(reinterpret_cast<QuadEdgeRecord*>(n), index++);
}

// The corners of the closed cell around Org(e) in ring order; empty when the ring meets a face
// that is not a proper triangle (the cell touches the outer face).
std::vector<DelaunayPoint> cell_around(QuadEdge* e, int16_t mode) {
  std::vector<DelaunayPoint> corners;
  if (!walk_cell(e, mode, [&corners](const DelaunayPoint& p) { corners.push_back(p); })) return {};
  return corners;
}

int32_t to_fixed(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

uint32_t colour_at(const DelaunayPoint& p) {
  uint32_t c = painting_colour();
  if (current_brush_variant.clone_sample && clone_source)
    c = get_picture_pixel(clone_source, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
  return jitter_tile_color(c & 0x00FFFFFFu);
}

enum class Made { kTile, kDropped, kNoMemory };

Made make_tile(canvas* c, const std::vector<DelaunayPoint>& corners, const DelaunayPoint& colour_point,
               ListHead* new_tiles) {
  const auto n = static_cast<int16_t>(corners.size());
  MosaicTile* tile = new_mosaic_tile();
  if (!tile) return Made::kNoMemory;
  tile->colour = colour_at(colour_point);
  tile->style_id = find_or_add_tile_style(c, kTesselationStyle);
  TileOutline* o = new_tile_outline(n);
  if (!o) {
    free_mosaic_tile(tile);
    return Made::kNoMemory;
  }
  for (int16_t k = 0; k < n; ++k) o->points[k] = LongPoint{to_fixed(corners[static_cast<size_t>(k)].x), to_fixed(corners[static_cast<size_t>(k)].y)};
  // The outline is closed by repeating its first corner, so it holds n + 1 points.
  o->points[n] = o->points[0];
  compute_outline_bounds(o);
  tile->outline = o;
  const LongRect& b = o->bounds;
  // Rounds a 16.16 value up to whole pixels, in 64 bits so that the addition cannot overflow. A
  // bottom edge at 0x0001 gives 1 and the tile is kept; one at 0 or -0x8000 gives 0 and it is
  // dropped as off the canvas.
  const auto whole_up = [](int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(v) + 0xFFFF) >> 16); };
  if (b.top >= c->height * 65536 || b.left >= c->width * 65536 || whole_up(b.bottom) < 1 || whole_up(b.right) < 1) {
    free_mosaic_tile(tile);
    return Made::kDropped;
  }
  set_outline_orientation(o, 0);
  // Each tile takes half the grout, one pixel, so two neighbours leave the full two pixels between
  // them. A cell with no outline left is dropped without counting as a memory failure.
  TileOutline* inner = offset_outline_trimmed(o, kGrout / 2);
  if (!inner) {
    free_mosaic_tile(tile);
    return Made::kDropped;
  }
  // b refers into o and must not be read after this.
  vlr_free(o);
  compute_outline_bounds(inner);
  tile->outline = inner;
  list_append(c->mosaic_tiles, tile->link);
  tile->grout_outline = make_grout_outline(inner, kGrout);
  if (!tile->grout_outline || !append_new_tile(new_tiles, tile)) {
    // The tile is already in the canvas list, so it has to be unlinked before it is freed.
    list_unlink(tile->link);
    free_mosaic_tile(tile);
    return Made::kNoMemory;
  }
  set_document_changed(c->document_changed, true);
  return Made::kTile;
}

}  // namespace

// d is four times the signed area, so it is 0 for corners in a line, which have no circumcentre
// and fall back to the centroid. For (0, 0), (4, 0) and (0, 4) d is 32 and the Voronoi corner is
// (2, 2), while the centroid is (1.33, 1.33).
DelaunayPoint cell_corner(int16_t mode, const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c) {
  if (mode == kVoronoiCells) {
    const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (d != 0.0) {
      const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
      return DelaunayPoint{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                           (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
    }
  }
  return DelaunayPoint{(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0};
}

bool walk_cell(QuadEdge* e, int16_t mode, const std::function<void(const DelaunayPoint&)>& corner) {
  const DelaunayPoint s = org(e);
  QuadEdge* ring = e;
  for (int32_t guard = 0; guard < 1000; ++guard) {
    const DelaunayPoint w = dest(onext(ring));
    // Proper faces wind counter-clockwise on screen, which makes tri negative. The outer face
    // winds the other way, so the cells around the bounding triangle's own corners end here.
    if (!(-tri(s, dest(ring), w) > 0)) return false;
    corner(cell_corner(mode, s, dest(ring), w));
    // Edges passed before a failed walk stay marked. A later walk from another edge of the same
    // ring meets the same bad face and fails too.
    ring->mark = 1;
    ring = onext(ring);
    if (ring == e) return true;
  }
  return false;
}

void clear_tesselation_marks(Triangulation* t) {
  for (ListNode* n = t->records.next; n && n != &t->records; n = n->next)
    for (QuadEdge& e : reinterpret_cast<QuadEdgeRecord*>(n)->edges) e.mark = 0;
}

TesselationState& tesselation_state() {
  static TesselationState s;
  return s;
}

bool begin_tesselation(int16_t width, int16_t height) {
  // A reset comes through here as well, so the old pool must go before its pointer is overwritten.
  end_tesselation();
  TesselationState& s = tesselation_state();
  s.width = width;
  s.height = height;
  s.points = 0;
  s.pool = vlr_create_pool(kPoolCapacity, kPoolSlots);
  if (!s.pool) return false;
  const Corners k = bounding_triangle(width, height);
  // Without room for the first triangle no point can go in; the dialog still works.
  s.triangulation = delaunay_create(s.pool, k.a, k.b, k.c);
  return true;
}

void end_tesselation() {
  TesselationState& s = tesselation_state();
  // The triangulation and its records live in the pool, so the pointer to them is cleared along
  // with it. A second call finds no pool and does nothing harmful.
  if (s.pool) vlr_destroy_pool(s.pool);
  s.pool = nullptr;
  s.triangulation = nullptr;
  s.points = 0;
}

bool add_tesselation_point(int32_t x, int32_t y) {
  const TesselationState& s = tesselation_state();
  if (x < 0 || y < 0 || x >= s.width * 65536 || y >= s.height * 65536) return false;
  return insert(DelaunayPoint{x / 65536.0, y / 65536.0});
}

void perform_tesselation_action(int16_t action) {
  TesselationState& s = tesselation_state();
  switch (action) {
    case kResetPoints: begin_tesselation(s.width, s.height); break;
    case kRandomPoints:
      for (int32_t k = 0; k < kRandomCandidates; ++k) {
        const DelaunayPoint p = candidate();
        if (inside_bounding_triangle(p)) insert(p);
      }
      break;
    case kSpacedPoints: add_spaced_points(0); break;
    case kBrightPoints: add_spaced_points(1); break;
    case kInvertedBrightPoints: add_spaced_points(2); break;
    default: break;
  }
}

bool tesselation_to_tiles(Triangulation* t, int16_t mode, ListHead* laid) {
  canvas* c = current_canvas;
  if (!c || !t) return false;
  if (!c->mosaic_tiles.next) list_head_init(c->mosaic_tiles);
  ListHead new_tiles;
  list_head_init(new_tiles);
  clear_tesselation_marks(t);
  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, kProgressTitle);
  begin_progress(title);
  int32_t total = 0;
  each_record(t, [&total](QuadEdgeRecord*, int32_t) { ++total; });
  bool out_of_memory = false;
  int32_t made = 0;
  each_record(t, [&](QuadEdgeRecord* r, int32_t index) {
    // Only edges 0 and 2 have an origin; 1 and 3 belong to the dual.
    for (int k : {0, 2}) {
      QuadEdge* e = &r->edges[k];
      if (out_of_memory || e->mark) continue;
      std::vector<DelaunayPoint> corners;
      DelaunayPoint colour_point;
      if (mode == kDelaunayTriangles) {
        QuadEdge* e1 = lnext(e);
        QuadEdge* e2 = lnext(e1);
        // Skips the outer face, which winds the wrong way round. The three edges of a good face
        // are marked together, so the triangle is not made again from its other two.
        if (!(-tri(org(e), org(e1), org(e2)) > 0)) continue;
        e->mark = e1->mark = e2->mark = 1;
        corners = {org(e), org(e1), org(e2)};
        colour_point = cell_corner(kCentroidCells, org(e), org(e1), org(e2));
      } else {
        colour_point = org(e);
        corners = cell_around(e, mode);
        if (corners.size() < 3) continue;
      }
      const Made m = make_tile(c, corners, colour_point, &new_tiles);
      if (m == Made::kNoMemory) {
        error_alert(kOutOfMemoryAlert);
        // The remaining records are passed over without a second alert, and the tiles made so far
        // are still listed and undoable.
        out_of_memory = true;
      } else if (m == Made::kTile && ++made % kTilesPerMemoryPrep == 0) {
        prep_desired_memory();
      }
    }
    // The share done on a scale of 65536: record 2 of 4 gives 32768. The product is taken in 64
    // bits, as it would overflow 32 bits from record 32768 on.
    set_progress(static_cast<uint16_t>(std::min<int64_t>(int64_t{index} * 65536 / std::max(total, 1), 0xFFFF)), true);
  });
  end_progress();
  if (!list_head_empty(new_tiles)) {
    if (laid) {
      // Each tile gets a node of its own in laid, because new_tiles is cleared before returning.
      for (ListNode* n = new_tiles.next; n != &new_tiles; n = n->next)
        if (!append_new_tile(laid, reinterpret_cast<NewTileNode*>(n)->tile)) out_of_memory = true;
    } else {
      record_lay_tiles(new_tiles);
    }
    if (begin_undo_record(c, undo_mosaic_lay_tiles, kLayTilesOpcode, false)) {
      UndoRecord* u = newest_undo_record(c);
      for (ListNode* n = new_tiles.next; n != &new_tiles; n = n->next) note_mosaic_tile_at_front(u, reinterpret_cast<NewTileNode*>(n)->tile);
    }
  }
  clear_new_tile_list(&new_tiles);
  return !out_of_memory;
}

bool convert_tesselation(canvas* c) {
  TesselationState& s = tesselation_state();
  if (!c) return false;
  user_abort_requested = 0;
  const TileLossWatch watch;
  // Saved before anything is altered, so that taking the conversion back also restores the
  // document's changed state.
  const DocumentChangedRecord changed_before = c->document_changed;
  // The records wait for the render: a conversion taken back must leave none.
  const uint8_t recording_was = suspend_recording();
  // The three steps (the pixels, the old tiles, the new ones) undo as one.
  UndoGroupScope group(c, kInitMosaicOpcode);
  const bool began = begin_undo_record(c, undo_mosaic_init, kInitMosaicOpcode, false);
  if (began) checkpoint_more_rect(c, ShortRect{0, 0, c->height, c->width}, false);
  if (!start_mosaic_fill()) {
    set_recording_suspended(recording_was);
    // A fill that lost rows has painted the canvas in part: it goes back with the memory message.
    const bool lost = watch.take_back_if_lost();
    if (lost) c->document_changed = changed_before;
    else if (began) drop_newest_undo_record(c);
    end_tesselation();
    // Message 20 is what Make Tesselation has always shown for a mosaic that cannot be started.
    if (!lost) error_alert(kWriteFailedMessage);
    return false;
  }
  // Buffers that already fit are left to their owner; only those allocated here are freed after
  // the render.
  const bool rasteriser_made = !tile_render_buffers_fit(c) && alloc_tile_render_buffers(c);
  // The edge strips stay until the conversion stands: one taken back must find them as they were.
  move_all_tiles_to_undo(c);
  fill_canvas_with_grout(c, true);
  set_document_changed(c->document_changed, true);
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  ListHead laid;
  list_head_init(laid);
  tesselation_to_tiles(s.triangulation, s.mode, &laid);
  render_whole_mosaic(c, true);
  if (rasteriser_made) free_tile_render_buffers();
  end_tesselation();
  // Recording has to be back in its former state before the three records at the end are written.
  set_recording_suspended(recording_was);
  // Rows the tile engine could not hold would leave the mosaic in bands: the pixels, the old
  // tiles and the new ones are taken back together.
  if (watch.take_back_if_lost()) {
    clear_new_tile_list(&laid);
    c->document_changed = changed_before;
    update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
    return false;
  }
  // The old mosaic is reset, as the records below replay it: strips laid by a respect-edge step
  // go with its tiles, and respect edge with them, so that it is never on without its strips.
  if (edge_tiles_laid()) {
    remove_edge_tiles();
    mosaic_options().respect_edge = false;
  }
  end_undo_checkpoint();
  record_init_mosaic();
  record_reset_mosaic();
  record_lay_tiles(laid);
  clear_new_tile_list(&laid);
  return true;
}
