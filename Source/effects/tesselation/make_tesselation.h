// Canvas > Make Tesselation: points scattered over the canvas (in bulk or along drags) are
// triangulated while a dialog stays open, and on Done the Delaunay triangles, the Voronoi cells
// or the centroid cells of the points become mosaic tiles, each with its grout outline, as three
// undo steps and the mosaic's records. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "effects/tesselation/delaunay.h"

class BrslEditArea;
class canvas;
struct VlrPool;

enum TesselationMode : int16_t { kDelaunayTriangles = 1, kVoronoiCells = 2, kCentroidCells = 3 };
enum TesselationAction : int16_t { kResetPoints = 1, kRandomPoints, kSpacedPoints, kBrightPoints, kInvertedBrightPoints };

// The points and their triangulation while the dialog is open.
struct TesselationState {
  VlrPool* pool = nullptr;
  Triangulation* triangulation = nullptr;
  int16_t mode = kCentroidCells;
  int32_t points = 0;
  int16_t width = 0, height = 0;  // of the canvas
};
TesselationState& tesselation_state();

// A new pool and triangulation for a canvas of that size, the point count 0; false without memory.
bool begin_tesselation(int16_t width, int16_t height);
void end_tesselation();
// Inserts the 16.16 canvas point when it lies on the canvas; true when it went in (and counted).
bool add_tesselation_point(int32_t x, int32_t y);
// The actions of the dialog's pop-up: reset, or points in bulk (random, spaced, or spaced by the
// clone source's brightness, dark or bright areas denser).
void perform_tesselation_action(int16_t action);

// The cells or triangles as mosaic tiles on the current canvas, with a lay_tiles record and an
// undo step of the new tiles. False when memory ran out (alert 11; the tiles made stay).
// With laid, the new tiles are handed to it instead of being recorded: the caller records them
// once it knows they were painted.
bool tesselation_to_tiles(Triangulation* t, int16_t mode, ListHead* laid = nullptr);
// What Done does: the old tiles removed and the canvas filled with the grout colour, then the
// tiles made and painted. False (alert 20, nothing changed) when the mosaic cannot be started;
// false (alert 11) and taken back whole, without a record, when the tile engine could not hold
// its rows.
bool convert_tesselation(canvas* c);

// A corner of a cell: the triangle's circumcentre (Voronoi cells) or its centroid.
DelaunayPoint cell_corner(int16_t mode, const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c);
// Walks the ring of edges around Org(e), marking each, with the corner of every face it passes;
// false when a face is not a proper triangle (the walk stops there) or the ring does not close.
bool walk_cell(QuadEdge* e, int16_t mode, const std::function<void(const DelaunayPoint&)>& corner);
void clear_tesselation_marks(Triangulation* t);

void draw_tesselation(BrslEditArea* view, Triangulation* t, int16_t mode);
// The document window's drawing calls it while the dialog is open.
void draw_tesselation_overlay(BrslEditArea* view, canvas* c);
bool tesselation_dialog_is_open();
void make_tesselation_dialog();
