// Grid paper: a grid painted into the image, lines in one or both directions or dots at the
// crossings, in a line colour over a background colour (unless transparent), into the current
// layer or the canvas, inside the selection. It keeps its own settings, apart from the document
// grid's, for the whole run; the session scripts record and replay it as "grid_paper".
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "view/GridSettings.h"

constexpr int16_t kGridPaperOpcode = 74;
// The session record: its header, the five reals, the two colours and the five 16-bit values.
constexpr int32_t kGridPaperRecordLength = 46;
constexpr int16_t kGridPaperProgressTitle = 47;

// The settings the effect paints with; only the record's first 37 bytes mean anything here.
GridSettings& grid_paper_settings();
// Interactive: the grid options dialog first (Cancel stops). False when nothing was painted.
bool apply_grid_paper(bool interactive);
// The pattern over a rectangle in canvas coordinates, one 32-bit pixel per column, row after row;
// a transparent pattern leaves the buffer's background as it was.
void render_grid_paper_rows(const GridSettings& settings, uint32_t* buffer, const ShortRect& rect);
// The session record's fields past its header, in their order.
struct GridPaperFields {
  float reals[5] = {};       // offset x, offset y, spacing x, spacing y, thickness
  uint32_t colours[2] = {};  // line, background (0x00RRGGBB)
  int16_t words[5] = {};     // kind, units x, units y, thickness units, transparent
};
GridPaperFields grid_paper_fields(const GridSettings& settings);
// The transparent flag from the low byte of its word.
void store_grid_paper_fields(const GridPaperFields& fields, GridSettings& settings);
// The settings as the session record, to every recording session.
void record_grid_paper();
