// A difference of the crossing-list kind: every crossing of the two boundaries becomes a pair
// of nodes, one in each outline's list sorted along it, typed by whether the boundary leaving
// the point belongs to the result; the pieces are traced along one outline, switching to the
// other at the crossings. Crossings are computed in floating point on pixel coordinates.
#include "effects/tile_outlines/outline_difference.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/values/circular_lists.h"
#include "effects/mosaic_pool.h"
#include "effects/tile_outlines/tile_outline.h"
#include "rip.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr uint64_t kRoomBeforeNodes = 60000;
// The first two values double as plain numbers: the collinear case in add_edge_crossings works out
// 0 or 1 from a side test and stores it as a type, so their values must stay as they are.
enum : int16_t { kLeavesInResult = 0, kLeavesOutside = 1, kAlongSameWay = 2, kAlongOpposite = 3 };

// One end of a crossing pair. The link must stay the first member, because node_of casts a list
// link straight back to its node. Edge k runs from points[k] to points[k + 1], and position is how
// far along it the crossing lies, so edge 2 at 0x8000 is the middle of the third edge.
struct OutlineCrossing {
  ListNode link;
  int32_t x = 0, y = 0;
  int32_t position = 0;  // 16.16 along its edge
  int16_t edge = 0;
  const TileOutline* outline = nullptr;
  int16_t type = 0;
  uint8_t visited = 0;
  OutlineCrossing* twin = nullptr;
};

struct Vec {
  double x = 0, y = 0;
};

// Gives pixel coordinates. k may equal count, since points[count] repeats the first point, and the
// last edge relies on that.
Vec point(const TileOutline* o, int32_t k) { return Vec{o->points[k].h / 65536.0, o->points[k].v / 65536.0}; }
Vec operator-(Vec a, Vec b) { return Vec{a.x - b.x, a.y - b.y}; }
double cross(Vec u, Vec v) { return u.x * v.y - u.y * v.x; }
double side(Vec f0, Vec f1, Vec p) { return cross(f1 - f0, p - f0); }
int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }
// Where p lies along the line from e0 to e1, on x (on y for an upright line).
double along(Vec e0, Vec e1, Vec p) { return e1.x != e0.x ? (p.x - e0.x) / (e1.x - e0.x) : (p.y - e0.y) / (e1.y - e0.y); }
int32_t before(const TileOutline* o, int32_t k) { return k == 0 ? o->count - 1 : k - 1; }

OutlineCrossing* node_of(ListNode* n) { return reinterpret_cast<OutlineCrossing*>(n); }

// Both rings start out empty, each head pointing at itself. A linked node belongs to its ring and
// is freed here exactly once; twin pointers are not followed.
struct Lists {
  ListHead a{&a, &a}, b{&b, &b};
  ~Lists() {
    for (ListHead* head : {&a, &b})
      while (!list_is_empty(head)) {
        ListNode* n = head->next;
        list_unlink(n);
        tbx_free_block(node_of(n));
      }
  }
};

// After the last node with an edge before it, or the same edge and a position not beyond it.
void insert_sorted(ListHead* head, OutlineCrossing* c) {
  ListNode* at = head;
  for (ListNode* n = head->next; n != head; n = n->next) {
    const OutlineCrossing* o = node_of(n);
    // Equal keys do not stop the walk, so nodes at the same place keep the order in which they
    // were added.
    if (o->edge > c->edge || (o->edge == c->edge && o->position > c->position)) break;
    at = n;
  }
  list_insert_front(at, &c->link);
}

OutlineCrossing* new_node(Vec x, double position, int16_t edge, const TileOutline* outline, int16_t type) {
  // No constructor runs on this block. The cleared bytes stand in for it, leaving visited at 0 and
  // twin null until add_pair joins the two nodes.
  auto* c = reinterpret_cast<OutlineCrossing*>(tbx_alloc_block_clear(static_cast<int32_t>(sizeof(OutlineCrossing))));
  if (!c) return nullptr;
  c->x = to_fixed(x.x);
  c->y = to_fixed(x.y);
  c->position = to_fixed(position);
  c->edge = edge;
  c->outline = outline;
  c->type = type;
  return c;
}

struct Difference {
  const TileOutline* a;
  const TileOutline* b;
  Lists lists;
  bool crossed = false;

  // Both nodes are made before either is linked, so a failure leaves the rings as they were and
  // frees a lone first node directly. Tracing depends on every linked node having a twin.
  bool add_pair(Vec at_a, double pa, int16_t ea, int16_t ta, Vec at_b, double pb, int16_t eb, int16_t tb) {
    OutlineCrossing* na = new_node(at_a, pa, ea, a, ta);
    OutlineCrossing* nb = na ? new_node(at_b, pb, eb, b, tb) : nullptr;
    if (!nb) {
      if (na) tbx_free_block(na);
      error_alert(kOutOfMemoryAlert);
      return false;
    }
    na->twin = nb;
    nb->twin = na;
    insert_sorted(&lists.a, na);
    insert_sorted(&lists.b, nb);
    crossed = true;
    return true;
  }
};

// Tells where edge e goes on to after meeting edge f; q is the point before f0, te and tf the
// places along e and f. The result lies on the negative side of both outlines, so with both places
// inside their edges, se0 = 4 and se1 = -4 mean that e enters the result. An exact 0 in te or tf
// means the crossing sits on a vertex, where the corner decides.
int16_t classify_crossing(Vec e0, Vec e1, Vec f0, Vec f1, double te, double tf, double se0, double se1, Vec q) {
  if (te != 0.0 && tf != 0.0) return se0 > 0 ? kLeavesInResult : kLeavesOutside;
  if (te == 0.0 && tf != 0.0) return se1 < 0 ? kLeavesInResult : kLeavesOutside;
  const Vec o = f0, a = q - o, b = f1 - o;
  // Both edges start at the same vertex. At a convex corner e must lie inside the wedge between
  // the other outline's two arms; at a reflex one it is enough to be on the inner side of either
  // arm.
  if (te == 0.0) {
    const Vec e = e1 - o;
    if (cross(a, b) > 0) return cross(a, e) > 0 && cross(e, b) > 0 ? kLeavesInResult : kLeavesOutside;
    if (cross(a, e) > 0 || cross(e, b) > 0) return kLeavesInResult;
    return cross(a, e) == 0 ? kAlongOpposite : kLeavesOutside;
  }
  // Here e passes through the vertex f0 part-way along. If q is on e's line and ahead, e runs back
  // over the edge that led to f0: with e from 0 to 10, f0 at 4 and q at 7, te is 0.4 and tq 0.7,
  // which gives kAlongOpposite.
  const double k = cross(a, e0 - o), tq = along(e0, e1, q);
  if (se0 <= 0) {
    if (k > 0) return kLeavesOutside;
    if (k == 0) return te <= tq ? kAlongOpposite : kLeavesOutside;
    return cross(b, a) > 0 ? kLeavesInResult : kLeavesOutside;
  }
  if (k < 0) return kLeavesInResult;
  if (k == 0) return te < tq ? kAlongOpposite : kLeavesInResult;
  return cross(b, a) > 0 ? kLeavesInResult : kLeavesOutside;
}

bool add_edge_crossings(Difference& d, int16_t i, int16_t j) {
  const Vec p0 = point(d.a, i), p1 = point(d.a, i + 1), q0 = point(d.b, j), q1 = point(d.b, j + 1);
  const Vec before_p = point(d.a, before(d.a, i)), before_q = point(d.b, before(d.b, j));
  const double z = side(q0, q1, p0), u = side(q0, q1, p1);
  // An edge that merely ends on the other line is passed over, because the next edge starts at
  // that point and records it. Each crossing therefore belongs to the half-open range from 0 up to
  // but not including 1.
  if ((z < 0 && u <= 0) || (z > 0 && u >= 0)) return true;
  const double v0 = side(p0, p1, q0), v1 = side(p0, p1, q1);
  if ((v0 < 0 && v1 <= 0) || (v0 > 0 && v1 >= 0)) return true;
  if (!IRIP::GetTileManager().memory_prep(kRoomBeforeNodes)) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  if (z != 0 || u != 0) {
    // The signed sides shrink linearly along the edge, so z = 3 and u = -1 put the crossing at 3 /
    // 4 = 0.75. The test above rules out equal sides, so neither divisor is zero.
    const double tp = z / (z - u), tq = v0 / (v0 - v1);
    const Vec x{p0.x + tp * (p1.x - p0.x), p0.y + tp * (p1.y - p0.y)};
    return d.add_pair(x, tp, i, classify_crossing(p0, p1, q0, q1, tp, tq, z, u, before_q), x, tq, j,
                      classify_crossing(q0, q1, p0, p1, tq, tp, v0, v1, before_p));
  }
  // Collinear: where Q's ends lie along P.
  const double n = along(p0, p1, q0), f = along(p0, p1, q1);
  const int16_t side_a = side(p0, p1, before_p) <= 0 ? 1 : 0, side_b = side(q0, q1, before_q) <= 0 ? 1 : 0;
  const auto at_p0 = [&](int16_t type_a, int16_t type_b, double pb) { return d.add_pair(p0, 0, i, type_a, p0, pb, j, type_b); };
  const auto at_q0 = [&](int16_t type_a, int16_t type_b) { return d.add_pair(q0, n, i, type_a, q0, 0, j, type_b); };
  // n and f are places along P, with 0 at p0 and 1 at p1. For n = 1.5 and f = -0.5, Q runs
  // backwards over all of P, and p0 lies 1.5 / 2 = 0.75 along Q.
  if (n >= 1) return f >= 0 || at_p0(kAlongOpposite, side_a, n / (n - f));
  if (n >= 0) {
    if (f > n) return at_q0(kAlongSameWay, kAlongSameWay);
    if (f >= 0) return at_q0(side_b, kAlongOpposite);
    return at_p0(kAlongOpposite, side_a, n / (n - f)) && at_q0(side_b, kAlongOpposite);
  }
  return f <= 0 || at_p0(kAlongSameWay, kAlongSameWay, n / (n - f));
}

bool boxes_meet(const LongRect& r, const LongRect& s) {
  // Boxes that only touch count as meeting, so upright and level edges, whose boxes have no width
  // or height, are still tested.
  return !(r.left > s.right || s.left > r.right || r.top > s.bottom || r.bottom < s.top);
}

LongRect edge_box(const TileOutline* o, int16_t k) {
  const LongPoint& p = o->points[k];
  const LongPoint& q = o->points[k + 1];
  return LongRect{std::min(p.h, q.h), std::min(p.v, q.v), std::max(p.h, q.h), std::max(p.v, q.v)};
}

bool find_outline_crossings(Difference& d) {
  if (!boxes_meet(d.a->bounds, d.b->bounds)) return true;
  for (int16_t i = 0; i < d.a->count; ++i) {
    const LongRect ei = edge_box(d.a, i);
    if (!boxes_meet(ei, d.b->bounds)) continue;
    for (int16_t j = 0; j < d.b->count; ++j)
      if (boxes_meet(edge_box(d.b, j), ei) && !add_edge_crossings(d, i, j)) return false;
  }
  return true;
}

ListNode* ring_next(ListHead* head, ListNode* n) { return n->next == head ? head->next : n->next; }

// The outline's own points from the used node u up to the next node v of its ring.
void append_outline_vertices(std::vector<LongPoint>& piece, const OutlineCrossing* u, const OutlineCrossing* v) {
  const TileOutline* o = u->outline;
  const int16_t b = u->edge, c = v->edge, m = o->count;
  if (b == c && u->position < v->position) return;
  // With v at position 0 its own point is points[c], and adding the vertex too would double it.
  const bool with_c = v->position > 0;
  // The walk passes the outline's end. With four points, u on edge 3 and v on edge 1 at 0.25, it
  // adds points 0 and 1.
  if (c < b || (c == b && v->position < u->position)) {
    for (int16_t k = static_cast<int16_t>(b + 1); k < m; ++k) piece.push_back(o->points[k]);
    for (int16_t k = 0; k < c; ++k) piece.push_back(o->points[k]);
    if (with_c) piece.push_back(o->points[c]);
    return;
  }
  if (c == b && !with_c) {
    // u and v at the same start of one edge: the point just taken for u goes again.
    if (!piece.empty()) piece.pop_back();
    return;
  }
  for (int16_t k = static_cast<int16_t>(b + 1); k < c; ++k) piece.push_back(o->points[k]);
  if (with_c) piece.push_back(o->points[c]);
}

// A piece of three points or more goes to the result at orientation 0 with its bounds.
bool append_piece(ListHead* result, const std::vector<LongPoint>& points) {
  if (points.size() <= 2) return true;
  TileOutline* o = new_tile_outline(static_cast<int16_t>(points.size()));
  if (!o) return false;
  std::copy(points.begin(), points.end(), o->points);
  o->points[o->count] = o->points[0];
  set_outline_orientation(o, 0);
  compute_outline_bounds(o);
  list_insert_front(result->prev, &o->link);
  return true;
}

bool append_copy(ListHead* result, const TileOutline* source) {
  TileOutline* o = copy_outline(source);
  if (!o) return false;
  set_outline_orientation(o, 0);
  compute_outline_bounds(o);
  list_insert_front(result->prev, &o->link);
  return true;
}

// Without crossings one point of each outline settles the matter. A inside b leaves nothing, b
// inside a gives a and then b as a second outline, and separate outlines give a alone.
bool subtract_disjoint_outlines(const TileOutline* a, const TileOutline* b, ListHead* result) {
  bool made = true;
  if (!outline_contains_point(a->points[0], b)) made = append_copy(result, a);
  if (outline_contains_point(b->points[0], a)) made = append_copy(result, b) && made;
  return made;
}

// Nodes whose boundary leaves the result count as visited from the start. Each step then marks at
// least one more node, so every piece closes and the search for a new start runs out.
bool trace_pieces(Difference& d, ListHead* result) {
  for (ListHead* head : {&d.lists.a, &d.lists.b})
    for (ListNode* n = head->next; n != head; n = n->next)
      node_of(n)->visited = node_of(n)->type == kLeavesOutside || node_of(n)->type == kAlongOpposite;
  const auto ring_of = [&d](const OutlineCrossing* c) { return c->outline == d.a ? &d.lists.a : &d.lists.b; };
  for (;;) {
    OutlineCrossing* start = nullptr;
    for (ListHead* head : {&d.lists.a, &d.lists.b}) {
      for (ListNode* n = head->next; n != head && !start; n = n->next)
        if (!node_of(n)->visited) start = node_of(n);
      if (start) break;
    }
    if (!start) return true;
    IRIP::GetTileManager().memory_prep(kRoomBeforeNodes);
    std::vector<LongPoint> piece;
    for (OutlineCrossing* node = start;;) {
      OutlineCrossing* used = nullptr;
      // The twin comes first: that is the switch to the other outline. The node itself serves only
      // when its twin is spent, and when both are spent the piece is closed.
      if (!node->twin->visited) used = node->twin;
      else if (node->visited) break;
      else used = node;
      piece.push_back(LongPoint{used->x, used->y});
      used->visited = 1;
      // Both boundaries share this stretch, so using one must spend the other or it would be
      // traced twice.
      if (used->type == kAlongSameWay) used->twin->visited = 1;
      ListHead* ring = ring_of(used);
      OutlineCrossing* next = node_of(ring_next(ring, &used->link));
      append_outline_vertices(piece, used, next);
      node = next;
    }
    if (!append_piece(result, piece)) {
      error_alert(kOutOfMemoryAlert);
      return false;
    }
  }
}

// The closing copy takes part in the swap, so the outline stays closed: with four points, 0 swaps
// with 4 and 1 with 3. A second call restores the order.
void reverse_points(TileOutline* o) {
  for (int16_t k = 0; k < (o->count + 1) / 2; ++k) std::swap(o->points[k], o->points[o->count - k]);
}

}  // namespace

bool subtract_outline(const TileOutline* a, TileOutline* b, ListHead* result, uint8_t* crossed) {
  if (!a || !b || !result) return false;
  // Reversing b puts the area outside it on the side where a has its inside, which is what lets
  // one rule in classify_crossing serve both outlines. Edge numbers in the nodes refer to this
  // order, so tracing must finish before b is turned back.
  reverse_points(b);
  list_init(result);
  bool done = true;
  bool any = false;
  {
    Difference d{a, b, {}};
    done = find_outline_crossings(d);
    any = d.crossed;
    if (done) done = any ? trace_pieces(d, result) : subtract_disjoint_outlines(a, b, result);
  }
  reverse_points(b);
  if (crossed) *crossed = done && any ? 1 : 0;
  return done;
}
