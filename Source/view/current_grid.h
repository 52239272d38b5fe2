// The document grid: its settings record and flags, and the record's persistence in the
// preference resource file. Interface thread only.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "tbx_basics.h"
#include "view/GridSettings.h"

constexpr uint32_t kGridResourceType = fourcc("GRST");
constexpr const char* kCurrentGridName = "CurrentGrid";

GridSettings& current_grid();
// Not part of the record: the grid starts hidden in every run, snapping on.
struct GridFlags {
  uint8_t visible = 0;
  uint8_t snap = 1;
};
GridFlags& grid_flags();

// Copies a stored "CurrentGrid" of the record's size over the record; anything else leaves the
// record as it is.
void load_current_grid();
// Stores the record as "CurrentGrid", replacing a stored one; when it cannot be stored the
// previous resource stays. Nothing without the preference file.
void save_current_grid();

// Moves a 16.16 document point (horizontal first) onto the nearest grid line or crossing of the
// shown grid, when snapping is on; a point halfway between two lines stays with the lower one.
void snap_point_to_grid(FixedPoint* point);
// The perspective grid is on view with its horizon, which reaches past the canvas across the
// whole window.
bool perspective_horizon_shown();
