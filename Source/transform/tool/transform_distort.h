// The resampling engine of the free transformation: it maps the lifted pixels forward into the
// quadrilateral of the handles, one cell per source pixel (or per block of step by step pixels
// in the preview), perspective foreshortened by the ratio of opposite edges. No filtering:
// every destination pixel inside a cell takes that cell's source pixel, later rows and columns
// winning shared borders.
#pragma once

#include <cstdint>

class CHandles;
class CPreview;
class canvas;
class picture;

struct DistortGeometry {
  double left_edge[2] = {0, 0};
  double right_edge[2] = {0, 0};
  double top_edge[2] = {0, 0};
  double bottom_edge[2] = {0, 0};
  double corners[8] = {};
  int16_t row_end = 0;
  int16_t column_start = 0;
  int16_t row_start = 0;
  int16_t column_end = 0;
  int32_t W = 0;
  int32_t H = 0;
  double top_length = 0;
  double bottom_length = 0;
  double left_length = 0;
  double right_length = 0;
  double anchor[2] = {0, 0};
  int32_t first_row = 0;
};

void BuildDistortGeometry(DistortGeometry* geometry, const CPreview* preview, const CHandles* handles);
// Preview mode: canvas and dest null, the rendering drawn into the preview's source over its
// erased copy. Commit: into dest, composited over the preview's backup, the selection moved
// with the pixels.
void ApplyDistort(CPreview* preview, const CHandles* handles, canvas* doc, picture* dest, int16_t dx, int16_t dy,
                  int32_t step, bool selection, bool opaque);
void DistortRow(CPreview* preview, canvas* doc, picture* dest, int16_t dx, int16_t dy, const DistortGeometry& g,
                int32_t W, int32_t step, int32_t row, bool redo, bool selection, bool opaque);
// top over bottom, the result in top; transparency in the top byte (255 clear).
void CompositeOver(uint32_t* top, uint32_t bottom);
void CompositeOverPrecise(uint32_t* top, uint32_t bottom);
