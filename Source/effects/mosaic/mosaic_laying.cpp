/*
 * Lays mosaic tiles along a path, cutting a new tile back wherever it would run into one already
 * laid. Points come from the pen, the marquee or the friskets and pass through begin_tile_stroke,
 * add_tile_stroke_point and end_tile_stroke, in that order; the three share one static state, so
 * two strokes can't run at once. Distance along the path alternates between gap and tile, and at a
 * tile's end lay_tile builds, trims, links and paints it. Undo entries are made when the stroke
 * ends. Four strips outside the border lie in the same tile list and are told apart by address.
 */
#include "effects/mosaic/mosaic_laying.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/values/fixed_math.h"
#include "app/values/random_numbers.h"
#include "color/current_colours.h"
#include "color/packed_hls.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MosaicTile.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_mosaic.h"
#include "effects/mosaic/mosaic_dialog.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/mosaic/mosaic_scripts.h"
#include "effects/mosaic_pool.h"
#include "effects/pen/pen_samples.h"
#include "effects/tile_outlines/outline_difference.h"
#include "effects/tile_outlines/outline_offsetting.h"
#include "effects/tile_outlines/tile_outline.h"
#include "effects/tile_outlines/tile_rasteriser.h"
#include "effects/vlr/vlr_pool.h"
#include "paint/brush_host.h"
#include "paint/composited_sampling.h"
#include "paint/picture_sampling.h"
#include "selection/frisket.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kStepPast = 256;  // 1/256 pixel: an event never falls exactly on a vertex
// Compared with outline_double_area, which gives twice the area, so 8.0 here stands for 4 square
// pixels.
constexpr int32_t kLeastDoubleArea = 8 * kOne;  // tiles under 4 square pixels are not laid
constexpr int32_t kEdgeWidth = 4 * kOne;
constexpr int32_t kTilesPerRedraw = 8;
constexpr uint32_t kTicksPerRedraw = 5;
constexpr int32_t kStrokesPerMemoryPrep = 50;
constexpr int32_t kTilesPerMemoryPrep = 1000;
constexpr int16_t kTileStrokeOpcode = 157;

// Outlives the single stroke: begin_tile_stroke resets the path, redraw and new-tile fields, but
// leaves held_records and the two memory-prep counters, which run on across strokes.
struct TileStrokeState {
  LongPoint last{};
  int32_t travelled = 0;
  // Distance along the path, on the same scale as travelled, at which the present gap or tile
  // ends.
  int32_t next_event = 0;
  int16_t phase = 0;  // 0 in a gap, 1 inside a tile
  LongPoint start{};
  LongPoint start_cut{};
  int32_t start_width = 0;
  bool first_tile = false;
  // Union of the painted rectangles not yet shown in the window; it has no meaning while
  // pending_empty is true.
  ShortRect pending{};
  bool pending_empty = true;
  uint32_t last_redraw = 0;
  int32_t tiles_since_redraw = 0;
  // Holds small nodes that point at tiles; the tiles themselves belong to the canvas's list, so
  // clearing this one leaves them laid.
  ListHead new_tiles{};
  int32_t tiles_since_memory_prep = 0;
  int32_t pen_strokes = 0;
  // Tiles are painted as they are laid, long before the stroke's step exists: rows the tile
  // engine could not paint over the whole stroke take it back at its end.
  TileLossWatch watch;
  // While a fill of many strokes runs, each stroke's tiles wait here to be recorded until the
  // fill is known to stand.
  std::vector<std::vector<MosaicTile*>>* held_records = nullptr;
};

TileStrokeState& stroke() {
  static TileStrokeState s;
  if (!s.new_tiles.next) list_head_init(s.new_tiles);
  return s;
}

// The four hidden strips outside the border: top, bottom, left, right, and the canvas whose tile
// list holds them.
MosaicTile* edge_tiles[4] = {nullptr, nullptr, nullptr, nullptr};
canvas* edge_canvas = nullptr;

// A fresh draw in [-0.5, 0.5), 16.16.
int32_t u() { return static_cast<int32_t>(random16()) - 0x8000; }

int32_t mul(int32_t a, int32_t b) { return tbx_fixed_mul(a, b); }

// Scales value by 1 plus a draw times randomness. With value 10 and randomness 0.5 the factor runs
// from 0.75 to just under 1.25, giving 7.5 to 12.5; randomness 0 returns the value unchanged.
int32_t varied(int32_t value, int32_t randomness) { return mul(value, kOne + mul(u(), randomness)); }

// The perpendicular of the direction turned by a random tilt.
LongPoint cut_vector(int32_t dx, int32_t dy, int32_t random_cut) {
  const int32_t t = mul(u(), random_cut);
  // The shift by 14 brings the sine and cosine down to 16.16. With no tilt the result is (-dy,
  // dx), so a path running right, (1, 0), has the cut (0, 1).
  const int32_t c = tbx_fixed_cos(t) >> 14, s = tbx_fixed_sin(t) >> 14;
  return LongPoint{mul(c, -dy) - mul(s, dx), mul(s, -dy) + mul(c, dx)};
}

int32_t pressured_width(const TileParameters& p, int32_t pressure) {
  // Full pressure gives p.width and zero pressure gives p.width times p.pressure. For width 10,
  // p.pressure 0.5 and a pen pressure of 0.5 the factor is 1 + 0.5 * -0.5 = 0.75, so the width is
  // 7.5 before the random part.
  const int32_t w = mul(p.width, kOne + mul(kOne - pressure, p.pressure - kOne));
  return mul(w, kOne + mul(u(), p.width_random));
}

int64_t cross(LongPoint o, LongPoint a, LongPoint b) {
  // Products of two 16.16 differences don't fit in 32 bits, so they are formed in 64. The sign
  // tells on which side of the line from o to a the point b lies; zero means on it.
  return (int64_t{a.h} - o.h) * (int64_t{b.v} - o.v) - (int64_t{a.v} - o.v) * (int64_t{b.h} - o.h);
}

int sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool same(LongPoint a, LongPoint b) { return a.h == b.h && a.v == b.v; }

LongPoint along(LongPoint p, LongPoint cut, int32_t half_width, int direction) {
  return LongPoint{p.h + direction * mul(cut.h, half_width), p.v + direction * mul(cut.v, half_width)};
}

// Half of a 16.16 product, truncated toward zero.
int32_t half_of(int32_t width) { return width / 2; }

bool clone_colouring() { return current_brush_variant.clone_sample != 0; }

uint32_t tile_colour_at(LongPoint centre) {
  if (!clone_colouring()) return jitter_tile_color(painting_colour() & 0x00FFFFFFu);
  // Adding 0x8000 rounds to the nearest whole pixel. The source is read without a null test here;
  // lay_tile has turned away a missing clone source before calling.
  const auto h = static_cast<int16_t>((centre.h + 0x8000) >> 16), v = static_cast<int16_t>((centre.v + 0x8000) >> 16);
  // A canvas with layers is sampled as it is seen; a plain picture by its own pixel.
  const uint32_t c = clone_source->is_canvas ? sample_composited_pixel(clone_source, h, v)
                                              : get_picture_pixel(clone_source, h, v);
  return jitter_tile_color(c & 0x00FFFFFFu);
}

void unite(ShortRect* into, const ShortRect& r) {
  into->top = std::min(into->top, r.top);
  into->left = std::min(into->left, r.left);
  into->bottom = std::max(into->bottom, r.bottom);
  into->right = std::max(into->right, r.right);
}

void redraw_pending(canvas* c) {
  TileStrokeState& s = stroke();
  if (!s.pending_empty) update_canvas_area(c, s.pending);
  s.pending_empty = true;
  s.tiles_since_redraw = 0;
  s.last_redraw = tbx_ticks_since_start();
}

// Cuts the outline back by every tile whose grout outline's box meets it; false when nothing
// of at least 4 square pixels is left (the outline is then freed).
bool cut_by_laid_tiles(canvas* c, TileOutline** outline) {
  // The new tile must not be in the canvas's list yet, or it would be cut by its own outline. On
  // false the caller's pointer is null and there is nothing left for it to free.
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next) {
    MosaicTile* other = mosaic_tile_from_link(n);
    TileOutline* o = *outline;
    if (!other->grout_outline || !long_rects_meet(other->grout_outline->bounds, o->bounds)) continue;
    // Both outlines are given the same orientation before the subtraction, whichever way round
    // their points were laid.
    set_outline_orientation(o, 1);
    set_outline_orientation(other->grout_outline, 1);
    ListHead pieces;
    list_head_init(pieces);
    uint8_t crossed = 0;
    if (subtract_outline(o, other->grout_outline, &pieces, &crossed)) {
      // A cut can split the tile, and one tile can keep just one piece: the one with the largest
      // bounding box, which need not be the one with the largest area. The other pieces are freed,
      // and with no pieces at all the outline becomes null.
      TileOutline* best = nullptr;
      int64_t best_area = -1;
      for (ListNode* p = pieces.next; p != &pieces; p = p->next) {
        const TileOutline* piece = outline_of_link(p);
        const int64_t area = (int64_t{piece->bounds.right} - piece->bounds.left) *
                             (int64_t{piece->bounds.bottom} - piece->bounds.top);
        if (area > best_area) {
          best_area = area;
          best = outline_of_link(p);
        }
      }
      while (!list_head_empty(pieces)) {
        ListNode* p = pieces.next;
        list_unlink(*p);
        if (outline_of_link(p) != best) vlr_free(p);
      }
      vlr_free(o);
      *outline = best;
    }
    if (!*outline) return false;
    if (outline_double_area(*outline) < kLeastDoubleArea) {
      vlr_free(*outline);
      *outline = nullptr;
      return false;
    }
    // The next tile in the list is tested against these bounds, so they have to follow the cut.
    compute_outline_bounds(*outline);
  }
  return true;
}

void discard(canvas*, MosaicTile* tile, bool linked) {
  if (linked) list_unlink(tile->link);
  free_mosaic_tile(tile);
}

bool feed_outline(canvas* c, const Frisket& f, int32_t offset);

template <typename Fn>
void each_active_frisket(ListHead& list, Fn fn) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    // An inactive group is passed over with everything in it. An active group is not handed to fn
    // itself, only its active members are.
    if (!(f->flags & kFrisketActive)) continue;
    if (f->is_group) each_active_frisket(f->children, fn);
    else fn(*f);
  }
}

// The frisket's polygon as a closed tile outline; null without memory or points.
TileOutline* outline_of_frisket(const Frisket& f) {
  const auto n = static_cast<int16_t>(f.last_point + 1);
  if (n < 2 || static_cast<size_t>(n) > f.points.size()) return nullptr;
  TileOutline* o = new_tile_outline(n);
  if (!o) return nullptr;
  for (int16_t k = 0; k < n; ++k) o->points[k] = LongPoint{f.points[k].h, f.points[k].v};
  // The first point is repeated after the last, so the points array holds one more than the count
  // n.
  o->points[n] = o->points[0];
  compute_outline_bounds(o);
  return o;
}

// Strokes the closed polygon from the point at distance s along it; the stroke runs on past its
// start by a tile and a gap so that the ring closes. False when the stroke was taken back.
bool stroke_polygon(canvas* c, const LongPoint* points, int16_t n, int32_t s) {
  if (n < 2) return true;
  const TileParameters& p = tile_parameters();
  // Indices wrap, so vertex(n) is the first point again. Half a pixel is taken off both
  // coordinates.
  auto vertex = [&](int32_t k) {
    const LongPoint v = points[k % n];
    return LongPoint{v.h - 0x8000, v.v - 0x8000};
  };
  int32_t run = 0;
  int32_t k = 0;
  LongPoint start{};
  bool begun = false;
  for (; k < n; ++k) {
    const LongPoint a = vertex(k), b = vertex(k + 1);
    const int32_t d = fixed_hypot(b.h - a.h, b.v - a.v);
    // Finds the edge holding distance s. With s = 5 and edges of 3 and 10, the first is passed
    // with run = 3, and the second gives f = (5 - 3) / 10 = 0.2. When s is not less than the whole
    // length nothing is laid, and that counts as success.
    if (run + d > s) {
      const int32_t f = d > 0 ? tbx_fixed_div(s - run, d) : 0;
      start = LongPoint{a.h + mul(b.h - a.h, f), a.v + mul(b.v - a.v, f)};
      begun = true;
      break;
    }
    run += d;
  }
  if (!begun) return true;
  begin_tile_stroke(start, false);
  for (int32_t j = k + 1; j <= n; ++j) add_tile_stroke_point(c, vertex(j), kOne);
  // Past the closing vertex until a tile and a gap beyond the end are covered.
  const int32_t beyond = p.length + p.grout;
  int32_t covered = 0;
  LongPoint at = vertex(n);
  // Whole edges are fed, so the stroke may run further than needed; tiles that reach the first
  // ones are trimmed or dropped by lay_tile. At most one more round is made, which ends the loop
  // on a very short polygon.
  for (int32_t j = 1; j <= n && covered < beyond; ++j) {
    const LongPoint next = vertex(j);
    covered += fixed_hypot(next.h - at.h, next.v - at.v);
    add_tile_stroke_point(c, next, kOne);
    at = next;
  }
  return end_tile_stroke(c);
}

// False when a stroke was taken back; the outlines after it are not stroked.
bool feed_outline(canvas* c, const Frisket& f, int32_t offset) {
  TileOutline* o = outline_of_frisket(f);
  if (!o) return true;
  auto& frisket = const_cast<Frisket&>(f);
  const uint32_t flags = frisket.flags;
  // The frisket is marked busy just while its outline is stroked, and then gets its former flags
  // back whether or not the stroke was kept.
  frisket.flags |= kFrisketBusy;
  const bool kept = stroke_polygon(c, o->points, o->count, offset);
  frisket.flags = flags;
  vlr_free(o);
  if (!kept) return false;
  // Friskets nested inside this one are stroked too, without a look at their active flag, unlike
  // the members of a group.
  for (ListNode* m = f.children.next; m && m != &f.children; m = m->next)
    if (!feed_outline(c, *Frisket::from_link(m), offset)) return false;
  return true;
}

// Removes the tiles of a stroke whose step could not be had, and paints their place again.
void take_away_stroke_tiles(canvas* c, ListHead& tiles) {
  LongRect area{};
  bool any = false;
  for (ListNode* n = tiles.next; n != &tiles; n = n->next) {
    // The cast from list node to NewTileNode needs link to be its first member. The bounds are
    // read before discard frees the tile; afterwards the nodes still hold the old pointers, so the
    // list may only be cleared.
    MosaicTile* t = reinterpret_cast<NewTileNode*>(n)->tile;
    if (any) unite_long_rect(t->outline->bounds, &area);
    else area = t->outline->bounds;
    any = true;
    discard(c, t, true);
  }
  if (any) render_mosaic_rect(c, area, false);
}

// A fill of many strokes is one operation: a stroke taken back takes the ones before it with it,
// and none is recorded until the fill stands.
class StrokeFill {
 public:
  // From here until finish or the destructor, end_tile_stroke puts its tiles in held_ instead of
  // recording them. As the stroke state points into this object, it can't be copied, and the
  // pointer must be cleared before the object goes.
  explicit StrokeFill(canvas* c) : watch_(c) { stroke().held_records = &held_; }
  ~StrokeFill() { stroke().held_records = nullptr; }
  StrokeFill(const StrokeFill&) = delete;
  StrokeFill& operator=(const StrokeFill&) = delete;
  void finish(bool kept) {
    stroke().held_records = nullptr;
    if (!kept) {
      watch_.take_back();
      return;
    }
    // One recording is made per stroke, in the order the strokes were laid, from a temporary node
    // list that is freed straight after.
    for (const std::vector<MosaicTile*>& tiles : held_) {
      ListHead list;
      list_head_init(list);
      for (MosaicTile* t : tiles) append_new_tile(&list, t);
      record_lay_tiles(list);
      clear_new_tile_list(&list);
    }
  }

 private:
  TileLossWatch watch_;
  std::vector<std::vector<MosaicTile*>> held_;
};

}  // namespace

TileParameters& tile_parameters() {
  // One shared set, read afresh as tiles are laid; a change therefore takes effect on the next
  // tile, even in the middle of a stroke.
  static TileParameters p;
  return p;
}

TileStyleValues style_values_of(const TileParameters& p) {
  // The values go in by position, so this order has to agree with the layout of TileStyleValues.
  return TileStyleValues{{p.width, p.length, p.pressure, p.grout, p.random_cut, p.length_random, p.width_random,
                          p.grout_random}};
}

void set_tile_parameters_from_style(const TileStyle& style) {
  TileParameters& p = tile_parameters();
  p.width = style.width;
  p.length = style.length;
  p.pressure = style.pressure;
  p.grout = style.grout;
  p.random_cut = style.random_cut;
  p.length_random = style.length_random;
  p.width_random = style.width_random;
  p.grout_random = style.grout_random;
}

MosaicOptions& mosaic_options() {
  static MosaicOptions o;
  return o;
}

void clear_new_tile_list(ListHead* list) {
  // A head that was never initialised has a null next and is made an empty list first. Only the
  // nodes are freed here, never the tiles they name.
  if (!list->next) list_head_init(*list);
  while (!list_head_empty(*list)) {
    ListNode* n = list->next;
    list_unlink(*n);
    tbx_free_block(n);
  }
  list_head_init(*list);
}

bool append_new_tile(ListHead* list, MosaicTile* tile) {
  void* block = tbx_alloc_block_clear(static_cast<int32_t>(sizeof(NewTileNode)));
  if (!block) return false;
  auto* node = new (block) NewTileNode;
  node->tile = tile;
  if (!list->next) list_head_init(*list);
  list_append(*list, node->link);
  return true;
}

ListHead& stroke_new_tiles() { return stroke().new_tiles; }

uint32_t jitter_tile_color(uint32_t colour) {
  // When message 2 answers zero the colour is returned as it came, without the mask put on the
  // varied ones; the callers here mask it beforehand.
  if (!jitter_hsvcolor(2, nullptr, nullptr)) return colour;
  // The engine says (message 1) whether it varies packed HLS or packed RGB colours; handing it
  // the other form would give the tile an unrelated colour.
  if (!jitter_hsvcolor(1, nullptr, nullptr)) {
    uint32_t rgb = colour;
    jitter_hsvcolor(3, nullptr, &rgb);
    return rgb & 0x00FFFFFFu;
  }
  uint32_t hls = rgb_to_hls(colour);
  jitter_hsvcolor(3, nullptr, &hls);
  return hls_to_rgb(hls) & 0x00FFFFFFu;
}

void begin_tile_stroke(LongPoint at, bool first_tile) {
  TileStrokeState& s = stroke();
  const TileParameters& p = tile_parameters();
  s.last = at;
  s.travelled = 0;
  // A stroke opens with a gap, so the first tile starts one varied grout width past the starting
  // point.
  s.next_event = varied(p.grout, p.grout_random) + kStepPast;
  s.phase = 0;
  s.first_tile = first_tile;
  s.pending_empty = true;
  s.last_redraw = tbx_ticks_since_start();
  s.tiles_since_redraw = 0;
  clear_new_tile_list(&s.new_tiles);
  s.watch = TileLossWatch();
}

void add_tile_stroke_point(canvas* c, LongPoint at, int32_t pressure) {
  TileStrokeState& s = stroke();
  const TileParameters& p = tile_parameters();
  const int32_t d = fixed_hypot(at.h - s.last.h, at.v - s.last.v);
  if (d <= 0) return;
  const int32_t dx = tbx_fixed_div(at.h - s.last.h, d), dy = tbx_fixed_div(at.v - s.last.v, d);
  const int32_t distance_at = s.travelled + d;
  // With grout 2, length 10 and no randomness, the events fall at 2 + 1/256, 12, 14 + 1/256 and
  // 24. A point 15 pixels from the start thus lays one tile, from about 2 to 12, and opens a
  // second, which waits for later points.
  while (distance_at >= s.next_event) {
    const int32_t event_distance = s.next_event;
    const int32_t f = tbx_fixed_div(s.next_event - s.travelled, distance_at - s.travelled);
    const LongPoint e{s.last.h + mul(at.h - s.last.h, f), s.last.v + mul(at.v - s.last.v, f)};
    if (s.phase == 0) {
      s.start = e;
      // The start cut follows the path's direction here and the end cut its direction at the
      // tile's end, so a tile laid round a bend gets two differently turned ends.
      s.start_cut = cut_vector(dx, dy, p.random_cut);
      s.start_width = pressured_width(p, pressure);
      s.next_event += varied(p.length, p.length_random) - kStepPast;
      s.phase = 1;
    } else {
      const LongPoint end_cut = cut_vector(dx, dy, p.random_cut);
      const int32_t end_width = pressured_width(p, pressure);
      // A start width of zero makes lay_tile build a triangle. The flag below is cleared even if
      // that tile is refused, so a later tile doesn't become the pointed one.
      if (s.first_tile && mosaic_options().pointed_start) s.start_width = 0;
      lay_tile(c, s.start, s.start_cut, s.start_width, e, end_cut, end_width, true);
      s.first_tile = false;
      s.next_event += varied(p.grout, p.grout_random) + kStepPast;
      s.phase = 0;
    }
    // Moving last and travelled up to the event together keeps the next fraction right, since it
    // is measured over the part of the segment still left.
    s.last = e;
    s.travelled = event_distance;
  }
  s.travelled = distance_at;
  s.last = at;
}

bool lay_tile(canvas* c, LongPoint start, LongPoint start_cut, int32_t start_width, LongPoint end, LongPoint end_cut,
              int32_t end_width, bool record) {
  if (!c) return false;
  if (clone_colouring() && !clone_source) return false;
  // For a path from (0, 0) to (10, 0) with cut (0, 1) and both widths 4, the corners are a (0, 2),
  // b (10, 2), cc (10, -2) and d (0, -2).
  const LongPoint a = along(start, start_cut, half_of(start_width), 1);
  const LongPoint d = along(start, start_cut, half_of(start_width), -1);
  const LongPoint b = along(end, end_cut, half_of(end_width), 1);
  const LongPoint cc = along(end, end_cut, half_of(end_width), -1);
  const bool triangle = start_width == 0;
  if (triangle) {
    if (same(a, b) || same(b, cc) || same(a, cc)) return false;
  } else {
    // Points cc and d must lie on the same side of edge ab, and b and cc on the same side of edge
    // ad. This refuses flat tiles and those whose ends cross on a tight bend.
    if (sign(cross(a, b, cc)) == 0 || sign(cross(a, b, cc)) != sign(cross(a, b, d))) return false;
    if (sign(cross(a, d, b)) == 0 || sign(cross(a, d, b)) != sign(cross(a, d, cc))) return false;
  }
  // In a triangle a and d coincide, so that corner counts twice and the point sampled for colour
  // lies nearer the tip. The sum is taken in 64 bits so that it can't overflow.
  const LongPoint centroid{static_cast<int32_t>((int64_t{a.h} + b.h + cc.h + d.h) / 4),
                           static_cast<int32_t>((int64_t{a.v} + b.v + cc.v + d.v) / 4)};
  const uint32_t colour = tile_colour_at(centroid);
  MosaicTile* tile = new_mosaic_tile();
  if (!tile) return false;
  tile->colour = colour;
  tile->style_id = find_or_add_tile_style(c, style_values_of(tile_parameters()));
  const int16_t n = triangle ? 3 : 4;
  TileOutline* o = new_tile_outline(n);
  if (!o) {
    free_mosaic_tile(tile);
    return false;
  }
  o->points[0] = a;
  o->points[1] = b;
  o->points[2] = cc;
  if (!triangle) o->points[3] = d;
  o->points[n] = a;
  compute_outline_bounds(o);
  if (!c->mosaic_tiles.next) list_head_init(c->mosaic_tiles);
  // The cut comes before the tile is linked and owns its outline. When it fails the outline has
  // already been freed, so just the tile is left to release.
  if (!cut_by_laid_tiles(c, &o)) {
    free_mosaic_tile(tile);
    return false;
  }
  tile->outline = o;
  list_append(c->mosaic_tiles, tile->link);
  // Later tiles are cut by this outline rather than the tile's own, which is what leaves the grout
  // between them. It is made with the plain grout width, not the varied one.
  tile->grout_outline = make_grout_outline(tile->outline, tile_parameters().grout);
  if (!tile->grout_outline) {
    discard(c, tile, true);
    return false;
  }
  ShortRect rect{};
  // A tile with nothing to paint on the canvas still counts as laid and stays in the list.
  if (c->planes[4].database() && render_tile_outline(c, tile->outline, &rect) &&
      rect.bottom > rect.top && rect.right > rect.left) {
    if (!blend_rasterised_tile(c, *tile, rect, ShortRect{0, 0, c->height, c->width})) {
      discard(c, tile, true);
      return false;
    }
    TileStrokeState& s = stroke();
    if (s.pending_empty) s.pending = rect;
    else unite(&s.pending, rect);
    s.pending_empty = false;
    if (++s.tiles_since_redraw >= kTilesPerRedraw || tbx_ticks_since_start() - s.last_redraw > kTicksPerRedraw)
      redraw_pending(c);
  }
  ++stroke().tiles_since_memory_prep;
  // The border strips pass false, so they don't enter a stroke's undo step.
  if (record) append_new_tile(&stroke().new_tiles, tile);
  set_document_changed(c->document_changed, true);
  show_tile_count();
  return true;
}

bool end_tile_stroke(canvas* c) {
  TileStrokeState& s = stroke();
  if (!s.pending_empty) redraw_pending(c);
  if (list_head_empty(s.new_tiles)) return true;
  // The record is begun after the tiles are in place, so it is filled from the stroke's own list.
  const bool begun = begin_undo_record(c, undo_mosaic_lay_tiles, kTileStrokeOpcode, false);
  if (begun) {
    UndoRecord* r = newest_undo_record(c);
    // Laid tiles go in at the front, so the record lists them newest first.
    for (ListNode* n = s.new_tiles.next; n != &s.new_tiles; n = n->next)
      note_mosaic_tile_at_front(r, reinterpret_cast<NewTileNode*>(n)->tile);
  }
  bool kept = true;
  if (s.watch.tiles_lost()) {
    // Without a record there is no step listing these tiles, so they are unlinked, freed and
    // painted over by hand.
    if (!begun) take_away_stroke_tiles(c, s.new_tiles);
    s.watch.take_back_if_lost();
    show_tile_count();
    kept = false;
  } else if (s.held_records) {
    // The pointers are copied out because the node list is cleared below, before the fill knows
    // whether it stands.
    std::vector<MosaicTile*>& held = s.held_records->emplace_back();
    for (ListNode* n = s.new_tiles.next; n != &s.new_tiles; n = n->next) held.push_back(reinterpret_cast<NewTileNode*>(n)->tile);
  } else {
    record_lay_tiles(s.new_tiles);
  }
  clear_new_tile_list(&s.new_tiles);
  return kept;
}

UndoRecord* move_all_tiles_to_undo(canvas* c) {
  if (!c || list_head_empty(c->mosaic_tiles)) return nullptr;
  bool any_laid = false;
  // Strips alone don't count: with no other tile laid, no undo step is begun and the result is
  // null.
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles && !any_laid; n = n->next)
    any_laid = !is_edge_tile(mosaic_tile_from_link(n));
  if (!any_laid || !begin_undo_record(c, undo_mosaic_erase_tiles, 158, false)) return nullptr;
  UndoRecord* r = newest_undo_record(c);
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles;) {
    MosaicTile* t = mosaic_tile_from_link(n);
    // The walk moves on before the tile is unlinked, since unlinking ends its place in this list.
    n = n->next;
    if (is_edge_tile(t)) continue;
    // A tile whose entry could not be had stays laid rather than be lost.
    if (!note_mosaic_tile(r, t)) break;
    list_unlink(t->link);
  }
  return r;
}

// Steps hold the node each of their tiles goes back after, and that may be a strip, whichever step
// it is (the first tile laid after the strips, erased or undone): once the strips are freed, the
// tile goes back after what lay before them, so that no undo or redo ever reads a freed strip.
static void repoint_entries_past_edge_tiles(ListHead& records, const ListHead& tiles) {
  if (list_head_empty(records)) return;
  for (ListNode* n = records.next; n != &records; n = n->next) {
    UndoRecord* r = undo_record_from_link(n);
    if (!r || list_head_empty(r->mosaic_tiles)) continue;
    for (ListNode* m = r->mosaic_tiles.next; m != &r->mosaic_tiles; m = m->next) {
      // The list head is tested for before a link is read as a tile, because the head isn't one.
      // With the strips first in the list and a tile to go back after the fourth, the walk passes
      // all four and stops at the head.
      auto* e = reinterpret_cast<UndoMosaicTileEntry*>(m);
      while (e->after && e->after != &tiles && is_edge_tile(mosaic_tile_from_link(e->after))) e->after = e->after->prev;
    }
  }
}

void forget_edge_tiles() {
  // Drops the pointers without unlinking or freeing the strips; remove_edge_tiles is the one that
  // does that.
  std::fill(std::begin(edge_tiles), std::end(edge_tiles), nullptr);
  edge_canvas = nullptr;
}

bool is_edge_tile(const MosaicTile* tile) {
  // The null test matters: empty slots are null, so a null tile would otherwise match one.
  return tile && std::find(std::begin(edge_tiles), std::end(edge_tiles), tile) != std::end(edge_tiles);
}

bool edge_tiles_laid() {
  return std::any_of(std::begin(edge_tiles), std::end(edge_tiles), [](MosaicTile* t) { return t != nullptr; });
}

bool edge_tiles_lie_in(const ListHead& tiles) {
  if (!edge_tiles_laid() || list_head_empty(tiles)) return false;
  for (const ListNode* n = tiles.next; n != &tiles; n = n->next)
    if (is_edge_tile(mosaic_tile_from_link(const_cast<ListNode*>(n)))) return true;
  return false;
}

MosaicTile* find_laid_tile_at_point(canvas* c, LongPoint point) {
  if (!c || list_head_empty(c->mosaic_tiles)) return nullptr;
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next) {
    MosaicTile* t = mosaic_tile_from_link(n);
    if (is_edge_tile(t) || !t->outline) continue;
    const LongRect& b = t->outline->bounds;
    // The box test, edges included, spares most tiles the full outline test. Where several tiles
    // match, the first in list order is returned.
    if (point.h < b.left || point.h > b.right || point.v < b.top || point.v > b.bottom) continue;
    if (outline_contains_point(point, t->outline)) return t;
  }
  return nullptr;
}

void add_edge_tiles() {
  canvas* c = current_canvas;
  if (!c || edge_tiles_laid()) return;
  // The strips have to come first in the list, so a canvas that already has tiles is refused with
  // a beep.
  if (!list_head_empty(c->mosaic_tiles)) {
    tbx_beep(1);
    return;
  }
  if (!c->mosaic_tiles.next) list_head_init(c->mosaic_tiles);
  const int32_t w = c->width * kOne, h = c->height * kOne;
  struct Strip {
    LongPoint from, to, cut;
  };
  // The centre lines run 2 pixels outside the border and the strips are 4 wide, so the top one
  // covers v from -4 to 0. Tiles laid later are cut back by them as by other laid tiles.
  const Strip strips[4] = {{{0, -2 * kOne}, {w, -2 * kOne}, {0, kOne}},
                           {{0, h + 2 * kOne}, {w, h + 2 * kOne}, {0, kOne}},
                           {{-2 * kOne, 0}, {-2 * kOne, h}, {-kOne, 0}},
                           {{w + 2 * kOne, 0}, {w + 2 * kOne, h}, {-kOne, 0}}};
  for (int k = 0; k < 4; ++k) {
    const Strip& s = strips[k];
    if (lay_tile(c, s.from, s.cut, kEdgeWidth, s.to, s.cut, kEdgeWidth, false)) {
      // lay_tile appends at the end, so prev of the head is the strip just laid. A refused strip
      // leaves its slot null.
      edge_tiles[k] = mosaic_tile_from_link(c->mosaic_tiles.prev);
      edge_canvas = c;
    }
  }
}

void remove_edge_tiles() {
  // Every step is repointed before any strip leaves the list: the walk back past the strips
  // needs them all still linked.
  if (edge_canvas) {
    repoint_entries_past_edge_tiles(edge_canvas->undo_records, edge_canvas->mosaic_tiles);
    repoint_entries_past_edge_tiles(edge_canvas->redo_records, edge_canvas->mosaic_tiles);
    // And the redo list a new step holds until it is kept.
    for (ListNode* n = edge_canvas->undo_records.next; n && n != &edge_canvas->undo_records; n = n->next)
      if (UndoRecord* r = undo_record_from_link(n))
        repoint_entries_past_edge_tiles(r->set_aside_redo, edge_canvas->mosaic_tiles);
  }
  edge_canvas = nullptr;
  for (MosaicTile*& t : edge_tiles) {
    if (!t) continue;
    list_unlink(t->link);
    free_mosaic_tile(t);
    // The slot is cleared so that a later tile given the same address isn't taken for a strip.
    t = nullptr;
  }
}

void fill_selection_with_tiles(canvas* c) {
  if (!c) return;
  const ShortRect& m = c->selection_state.marquee;
  const bool rectangle = c->selection_state.marquee_shown && m.bottom > m.top && m.right > m.left;
  // The marquee is used when there are no friskets. Its path runs through the last pixel inside,
  // so edges 10 and 20 give 10 and 19. Being one stroke, it is recorded by end_tile_stroke without
  // a StrokeFill.
  if (rectangle && list_head_empty(c->frisket_list)) {
    const auto at = [](int32_t x, int32_t y) { return LongPoint{x * kOne, y * kOne}; };
    begin_tile_stroke(at(m.left, m.top), false);
    for (LongPoint p : {at(m.right - 1, m.top), at(m.right - 1, m.bottom - 1), at(m.left, m.bottom - 1), at(m.left, m.top)})
      add_tile_stroke_point(c, p, kOne);
    end_tile_stroke(c);
    return;
  }
  StrokeFill fill(c);
  bool kept = true;
  // Once a stroke has been taken back, the && keeps the remaining friskets from being stroked.
  each_active_frisket(c->frisket_list, [c, &kept](Frisket& f) { kept = kept && feed_outline(c, f, 0); });
  fill.finish(kept);
}

void fill_selection_concentric(canvas* c) {
  if (!c) return;
  const TileParameters& p = tile_parameters();
  // The width is a divisor below, so zero can't be let through.
  if (p.width <= 0) return;
  StrokeFill fill(c);
  bool kept = true;
  each_active_frisket(c->frisket_list, [c, &p, &kept](Frisket& f) {
    if (!kept) return;
    const LongRect& b = f.bounds;
    const int32_t size = std::max(b.bottom - b.top, b.right - b.left);
    // For a frisket 100 across and tiles 10 wide, (100 - 10) / 10 = 9, halved to 4; k runs from 0
    // to 4, so at most five rings are laid.
    const auto rings = static_cast<int16_t>(((tbx_fixed_div(size - p.width, p.width) + 0x8000) >> 16) / 2);
    if (rings & 0x4000) return;
    TileOutline* ring = outline_of_frisket(f);
    if (!ring) return;
    set_outline_orientation(ring, 0);
    // The first ring is set in by half a tile, so that the tiles' outer edges, not their centre
    // line, follow the frisket. Later rings step in by a tile and a grout.
    TileOutline* inset = offset_outline_trimmed(ring, p.width / 2);
    vlr_free(ring);
    ring = inset;
    for (int16_t k = 0; ring && k <= rings; ++k) {
      // Odd rings start half a tile along, which staggers their joints against the neighbouring
      // rings.
      const int32_t offset = (k & 1) ? p.length / 2 : 0;
      if (!stroke_polygon(c, ring->points, ring->count, offset)) {
        kept = false;
        break;
      }
      // This is a copy, not a reference, because the ring is freed before its bounds are compared
      // with the next one's.
      const LongRect old = ring->bounds;
      set_outline_orientation(ring, 0);
      TileOutline* next = offset_outline_trimmed(ring, p.grout + p.width);
      vlr_free(ring);
      ring = next;
      if (!ring) break;
      compute_outline_bounds(ring);
      const LongRect& nb = ring->bounds;
      // The next ring must be strictly smaller on all four sides; one that stood still or grew
      // would otherwise be stroked again and again up to the ring count.
      if (!(nb.left > old.left && nb.top > old.top && nb.right < old.right && nb.bottom < old.bottom)) break;
    }
    if (ring) vlr_free(ring);
  });
  fill.finish(kept);
}

void track_tile_stroke(BrslEditArea* view, TbxWindowRecord* window, int32_t window_h, int32_t window_v, uint32_t ticks) {
  canvas* c = current_canvas;
  if (!c) return;
  TileStrokeState& s = stroke();
  PenSample ring[4];
  int32_t count = 0;
  const int32_t taken = follow_pen(view, window, window_h, window_v, ticks, [&](const PenSample& sample) {
    // Holds the latest four samples; the smoothing reads three. The stroke begins at the first
    // sample once a second arrives, and from the third on a smoothed point is fed for each.
    ring[count % 4] = sample;
    ++count;
    if (count == 2) {
      begin_tile_stroke(LongPoint{ring[0].x, ring[0].y}, true);
    } else if (count >= 3) {
      const PenSample fed = smoothed_pen_point(ring[(count - 3) % 4], ring[(count - 2) % 4], ring[(count - 1) % 4]);
      add_tile_stroke_point(c, LongPoint{fed.x, fed.y}, fed.pressure);
    }
  });
  // The newest sample is fed as it is, so that the stroke reaches where the pen was lifted. With
  // fewer than two samples no stroke was begun, and none may be ended.
  if (taken >= 2) {
    const PenSample& newest = ring[(count - 1) % 4];
    add_tile_stroke_point(c, LongPoint{newest.x, newest.y}, newest.pressure);
    end_tile_stroke(c);
  }
  // Done between strokes, after 50 pen strokes or more than 1000 tiles; tiles laid by fills count
  // towards the second figure.
  if (++s.pen_strokes >= kStrokesPerMemoryPrep || s.tiles_since_memory_prep > kTilesPerMemoryPrep) {
    prep_desired_memory();
    s.pen_strokes = 0;
    s.tiles_since_memory_prep = 0;
  }
}
