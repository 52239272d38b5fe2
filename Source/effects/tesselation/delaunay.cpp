/*
 * Grows a Delaunay triangulation one point at a time. An edge is one pool record of four directed
 * edges: the edge, its reverse and the two of its dual; navigation rotates within the record or
 * follows next. After delaunay_create, delaunay_insert_site locates the face holding the point,
 * removes an edge the point lies on, joins the point to the corners and flips edges until the
 * in-circle test holds. Once a record is laid out its rings change only through splice, and
 * t->start carries each insertion over to the next search.
 */
#include "effects/tesselation/delaunay.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effects/vlr/vlr_pool.h"

namespace {

constexpr int32_t kMostSteps = 1000000;
constexpr int32_t kMostConnections = 99;
constexpr double kSamePoint = 1e-6;

QuadEdge* edge_of(QuadEdge* e, int r) { return &e->record->edges[(e->rotation + r) & 3]; }

bool same_point(const DelaunayPoint& a, const DelaunayPoint& b) {
  return std::hypot(a.x - b.x, a.y - b.y) < kSamePoint;
}

bool right_of(const DelaunayPoint& p, QuadEdge* e) { return side(p, e) > 0; }

// Two separate origin rings become one, and one shared ring falls into two, so a second call
// undoes the first. alpha and beta must be read before the swaps, as they are found through the
// old pointers.
void splice(QuadEdge* a, QuadEdge* b) {
  QuadEdge* alpha = rot(onext(a));
  QuadEdge* beta = rot(onext(b));
  std::swap(a->next, b->next);
  std::swap(alpha->next, beta->next);
}

void set_ends(QuadEdge* e, const DelaunayPoint& o, const DelaunayPoint& d) {
  e->origin = o;
  sym(e)->origin = d;
}

// A record laid out as a lone edge (its nexts pointing into itself), appended to the list.
QuadEdgeRecord* lay_out(Triangulation* t, void* block) {
  auto* r = new (block) QuadEdgeRecord;
  for (int i = 0; i < 4; ++i) {
    r->edges[i].rotation = static_cast<uint8_t>(i);
    r->edges[i].record = r;
  }
  r->edges[0].next = &r->edges[0];
  r->edges[1].next = &r->edges[3];
  r->edges[2].next = &r->edges[2];
  r->edges[3].next = &r->edges[1];
  list_append(t->records, r->link);
  return r;
}

static_assert(alignof(QuadEdgeRecord) <= kVlrAlignment && alignof(Triangulation) <= kVlrAlignment);

QuadEdge* make_edge(Triangulation* t) {
  void* block = VLRALLOC(t->pool, static_cast<int32_t>(sizeof(QuadEdgeRecord)));
  return block ? &lay_out(t, block)->edges[0] : nullptr;
}

// Splicing each end with its oprev takes the edge out of both rings and merges the faces beside
// it. t->start is not adjusted here.
void delete_edge(Triangulation* t, QuadEdge* e) {
  splice(e, oprev(e));
  splice(sym(e), oprev(sym(e)));
  QuadEdgeRecord* r = e->record;
  list_unlink(r->link);
  VLRFREE(t->pool, r);
}

void grow(double box[4], const DelaunayPoint& p) {
  box[0] = std::min(box[0], p.x);
  box[1] = std::min(box[1], p.y);
  box[2] = std::max(box[2], p.x);
  box[3] = std::max(box[3], p.y);
}

void grow_by_edge(double box[4], QuadEdge* e) {
  grow(box, org(e));
  grow(box, dest(e));
}

double norm2(const DelaunayPoint& p) { return p.x * p.x + p.y * p.y; }

}  // namespace

QuadEdge* rot(QuadEdge* e) { return edge_of(e, 1); }
QuadEdge* inv_rot(QuadEdge* e) { return edge_of(e, 3); }
QuadEdge* sym(QuadEdge* e) { return edge_of(e, 2); }
QuadEdge* onext(QuadEdge* e) { return e->next; }
QuadEdge* oprev(QuadEdge* e) { return rot(onext(rot(e))); }
QuadEdge* lnext(QuadEdge* e) { return rot(onext(inv_rot(e))); }
QuadEdge* lprev(QuadEdge* e) { return sym(onext(e)); }
QuadEdge* dprev(QuadEdge* e) { return inv_rot(onext(inv_rot(e))); }
const DelaunayPoint& org(QuadEdge* e) { return e->origin; }
const DelaunayPoint& dest(QuadEdge* e) { return sym(e)->origin; }

double tri(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double side(const DelaunayPoint& p, QuadEdge* e) {
  const DelaunayPoint& o = org(e);
  const DelaunayPoint& d = dest(e);
  return (o.x - p.x) * (d.y - p.y) - (o.y - p.y) * (d.x - p.x);
}

Triangulation* delaunay_create(VlrPool* pool, const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c) {
  void* block = VLRALLOC(pool, static_cast<int32_t>(sizeof(Triangulation)));
  if (!block) return nullptr;
  auto* t = new (block) Triangulation;
  t->pool = pool;
  list_head_init(t->records);
  QuadEdge* ab = make_edge(t);
  QuadEdge* bc = ab ? make_edge(t) : nullptr;
  QuadEdge* ca = bc ? make_edge(t) : nullptr;
  if (!ca) return t;  // pool exhausted: no triangle, no point can go in
  set_ends(ab, a, b);
  set_ends(bc, b, c);
  splice(sym(ab), bc);
  set_ends(ca, c, a);
  splice(sym(bc), ca);
  splice(sym(ca), ab);
  t->start = ab;
  return t;
}

QuadEdge* delaunay_locate(Triangulation* t, const DelaunayPoint& p) {
  QuadEdge* e = t ? t->start : nullptr;
  if (!e) return nullptr;
  for (int32_t step = 0; step < kMostSteps; ++step) {
    if (same_point(p, org(e)) || same_point(p, dest(e))) return e;
    // Once p is not right of e, the search moves on while p is also not right of the next edge
    // around either end; the edge returned then has p in its left face.
    if (right_of(p, e)) e = sym(e);
    else if (!right_of(p, onext(e))) e = onext(e);
    else if (!right_of(p, dprev(e))) e = dprev(e);
    else return e;
  }
  return nullptr;
}

QuadEdge* delaunay_connect(Triangulation* t, QuadEdge* a, QuadEdge* b) {
  QuadEdge* e = make_edge(t);
  if (!e) return nullptr;
  set_ends(e, dest(a), org(b));
  // a and b must border the same left face, which the new edge cuts in two.
  splice(e, lnext(a));
  splice(sym(e), b);
  return e;
}

// Turns e into the other diagonal of the quadrilateral around it. a and b are read first because
// the first two splices cut e loose from them. The record is reused, so a flip needs no memory.
void delaunay_swap(QuadEdge* e) {
  QuadEdge* a = oprev(e);
  QuadEdge* b = oprev(sym(e));
  splice(e, a);
  splice(sym(e), b);
  splice(e, lnext(a));
  splice(sym(e), lnext(b));
  set_ends(e, dest(a), dest(b));
}

bool delaunay_insert_site(Triangulation* t, const DelaunayPoint& p, double box[4]) {
  QuadEdge* e = delaunay_locate(t, p);
  if (!e || same_point(p, org(e)) || same_point(p, dest(e))) return false;
  // Four records at once show that the connections to come find room; three go back.
  void* taken[4] = {};
  for (void*& block : taken) {
    block = VLRALLOC(t->pool, static_cast<int32_t>(sizeof(QuadEdgeRecord)));
    if (!block) {
      for (void* b : taken)
        if (b) VLRFREE(t->pool, b);
      return false;
    }
  }
  for (int i = 1; i < 4; ++i) VLRFREE(t->pool, taken[i]);
  box[0] = box[1] = 1e9;
  box[2] = box[3] = -1e9;
  const double t1 = std::hypot(p.x - org(e).x, p.y - org(e).y), t2 = std::hypot(p.x - dest(e).x, p.y - dest(e).y);
  const double length = std::hypot(org(e).x - dest(e).x, org(e).y - dest(e).y);
  // side / length is the distance from the line, and t1 and t2 keep p between the ends. A point on
  // an edge would make a flat triangle, so the edge goes and its two faces become one
  // quadrilateral.
  if (t1 <= length && t2 <= length && length > 0 && std::fabs(side(p, e)) / length < kSamePoint) {
    e = oprev(e);
    grow_by_edge(box, onext(e));
    delete_edge(t, onext(e));
  }
  QuadEdge* base = &lay_out(t, taken[0])->edges[0];
  const DelaunayPoint first = org(e);
  set_ends(base, first, p);
  splice(base, e);
  // The edge deleted above may have been the old start. Both loops below also end on reaching this
  // edge.
  t->start = base;
  int32_t connections = 0;
  do {
    grow_by_edge(box, base);
    base = delaunay_connect(t, e, sym(base));
    if (!base || ++connections > kMostConnections) return false;
    e = oprev(base);
  } while (lnext(e) != t->start);
  for (int32_t step = 0; step < kMostSteps; ++step) {
    QuadEdge* tt = oprev(e);
    const DelaunayPoint &A = org(e), &B = dest(tt), &C = dest(e);
    const double D = tri(A, p, B) * norm2(C) + tri(B, p, C) * norm2(A) - tri(A, p, C) * norm2(B) + tri(A, B, C) * norm2(p);
    // dest(tt) is the corner across e. The side test fails on the edges of the bounding triangle,
    // so they stay. D is positive when p is inside the circle through A, B and C and 0 on it, so
    // corners sharing a circle are not flipped to and fro.
    if (right_of(dest(tt), e) && D > 0) {
      grow_by_edge(box, e);
      delaunay_swap(e);
      grow_by_edge(box, e);
      e = oprev(e);
    } else if (onext(e) == t->start) {
      return true;
    } else {
      e = lprev(onext(e));
    }
  }
  return false;
}
