// The incremental Delaunay triangulation behind Make Tesselation, on the quad-edge structure:
// points go in one at a time inside a large bounding triangle (locate, insert, connect, flip by
// the in-circle test). Every record comes from one VLR pool, so the whole structure goes when
// the pool does. Interface thread only.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

struct VlrPool;
struct QuadEdgeRecord;

struct DelaunayPoint {
  double x = 0, y = 0;  // canvas pixels
};

struct QuadEdge {
  uint8_t mark = 0;       // visited flag of the walks; each walk clears it first
  uint8_t rotation = 0;   // 0 to 3: the edge's place in its record
  QuadEdge* next = nullptr;  // Onext: counter-clockwise around the same origin
  DelaunayPoint origin;      // set for edges 0 and 2 (the primal edge and its reverse)
  QuadEdgeRecord* record = nullptr;
};

struct QuadEdgeRecord {
  ListNode link;  // in the triangulation's record list
  QuadEdge edges[4];
};

struct Triangulation {
  QuadEdge* start = nullptr;  // where locating starts: the last base edge inserted
  ListHead records;
  VlrPool* pool = nullptr;
};

// Navigation.
QuadEdge* rot(QuadEdge* e);
QuadEdge* inv_rot(QuadEdge* e);
QuadEdge* sym(QuadEdge* e);
QuadEdge* onext(QuadEdge* e);
QuadEdge* oprev(QuadEdge* e);
QuadEdge* lnext(QuadEdge* e);
QuadEdge* lprev(QuadEdge* e);
QuadEdge* dprev(QuadEdge* e);
const DelaunayPoint& org(QuadEdge* e);
const DelaunayPoint& dest(QuadEdge* e);
// (b - a) x (c - a) in canvas coordinates (v down).
double tri(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c);
// Positive when p lies right of e.
double side(const DelaunayPoint& p, QuadEdge* e);

// The triangle a, b, c with its starting edge a-b; null when the pool cannot supply it.
Triangulation* delaunay_create(VlrPool* pool, const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c);
// An edge of the triangle holding the point, or one that starts or ends at it; null after a
// million steps.
QuadEdge* delaunay_locate(Triangulation* t, const DelaunayPoint& p);
// True when the point went in; box (x min, y min, x max, y max) grows by every vertex whose
// edges changed.
bool delaunay_insert_site(Triangulation* t, const DelaunayPoint& p, double box[4]);
// A new edge from Dest(a) to Org(b); null when the pool is exhausted.
QuadEdge* delaunay_connect(Triangulation* t, QuadEdge* a, QuadEdge* b);
void delaunay_swap(QuadEdge* e);
