/*
 * Keeps one grid record and its flags as function-local statics, moves the record to and from a
 * named preset in the preference file, and snaps points to the grid's lines. Loading and saving
 * hand a copy callback to the preset functions, and both callbacks work on the record behind
 * current_grid(), so a loaded grid is at once what its callers see. The flags take no part in
 * either copy.
 */
#include "view/current_grid.h"

#include <cmath>
#include <cstring>

#include "content/contents_manager.h"
#include "prefs/named_presets.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

// Builds a length-prefixed name without a terminator: for "CurrentGrid" out[0] is 11 and the
// letters follow.
void grid_name(unsigned char* out) {
  size_t n = std::strlen(kCurrentGridName);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, kCurrentGridName, n);
}

constexpr int32_t kGridBytes = static_cast<int32_t>(sizeof(GridSettings));

void copy_into_record(TbxHandle stored) {
  // The sizes must match exactly, since a shorter resource would be read past its end.
  if (tbx_get_handle_size(stored) == kGridBytes) std::memcpy(&current_grid(), *stored, sizeof(GridSettings));
}

void fill_from_record(TbxHandle record) { std::memcpy(*record, &current_grid(), sizeof(GridSettings)); }

}  // namespace

GridSettings& current_grid() {
  static GridSettings grid;
  return grid;
}

GridFlags& grid_flags() {
  static GridFlags flags;
  return flags;
}

void load_current_grid() {
  unsigned char name[256];
  grid_name(name);
  load_named_preset(kGridResourceType, name, preference_resource_file(), copy_into_record, false);
}

void save_current_grid() {
  unsigned char name[256];
  grid_name(name);
  save_named_preset(kGridResourceType, name, preference_resource_file(), kGridBytes, fill_from_record, nullptr, 0);
}

namespace {

// The grid line nearest to a coordinate (16.16), along one axis.
int32_t snapped(int32_t v, float offset, float spacing) {
  // The coordinate in grid steps. With offset 0 and spacing 10, 27 gives 2.7, which truncates to 2
  // and moves up to 3, so the result is 30. A tie fails both strict tests and keeps the truncated
  // step: 25 goes to 20, and -25 to -20.
  const float e = (static_cast<float>(v) / 65536.0f - offset) / spacing;
  float n = std::trunc(e);
  if (n < e - 0.5f)
    n += 1.0f;
  else if (n > e + 0.5f)
    n -= 1.0f;
  return static_cast<int32_t>(std::trunc(0.5f + (offset + n * spacing) * 65536.0f));
}

}  // namespace

void snap_point_to_grid(FixedPoint* point) {
  const GridSettings& g = current_grid();
  if (!point || !grid_flags().visible || !grid_flags().snap) return;
  // Kinds 1 and 4 snap both axes, 2 only x and 3 only y; another kind leaves the point alone.
  const bool across = g.kind == 1 || g.kind == 2 || g.kind == 4;
  const bool down = g.kind == 1 || g.kind == 3 || g.kind == 4;
  // A zero spacing skips its axis, because snapped divides by it.
  if (across && g.spacing_x != 0.0f) point->x = snapped(point->x, g.offset_x, g.spacing_x);
  if (down && g.spacing_y != 0.0f) point->y = snapped(point->y, g.offset_y, g.spacing_y);
}

bool perspective_horizon_shown() {
  const GridSettings& g = current_grid();
  return grid_flags().visible && g.perspective_mode && g.perspective_state[kPerspectiveHorizonShownByte];
}
