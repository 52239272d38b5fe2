#include "view/current_grid.h"

#include <cmath>
#include <cstring>

#include "content/contents_manager.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

void grid_name(unsigned char* out) {
  size_t n = std::strlen(kCurrentGridName);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, kCurrentGridName, n);
}

// Makes the preference file current for its lifetime.
class PreferenceFileScope {
 public:
  explicit PreferenceFileScope(int16_t file) : previous_(tbx_selected_resource_file()) {
    tbx_select_resource_file(file);
  }
  ~PreferenceFileScope() { tbx_select_resource_file(previous_); }
  PreferenceFileScope(const PreferenceFileScope&) = delete;
  PreferenceFileScope& operator=(const PreferenceFileScope&) = delete;

 private:
  int16_t previous_;
};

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
  int16_t file = preference_resource_file();
  if (file == -1) return;
  PreferenceFileScope scope(file);
  unsigned char name[256];
  grid_name(name);
  TbxHandle stored = tbx_find_named_resource_in_current_file(kGridResourceType, name);
  if (!stored) return;
  tbx_load_resource_data(stored);
  if (*stored && tbx_resource_data_size(stored) == static_cast<int32_t>(sizeof(GridSettings)))
    std::memcpy(&current_grid(), *stored, sizeof(GridSettings));
  tbx_release_resource_memory(stored);
}

void save_current_grid() {
  int16_t file = preference_resource_file();
  if (file == -1) return;
  PreferenceFileScope scope(file);
  unsigned char name[256];
  grid_name(name);
  constexpr int32_t kSize = static_cast<int32_t>(sizeof(GridSettings));
  TbxHandle stored = tbx_find_named_resource_in_current_file(kGridResourceType, name);
  if (stored) {
    tbx_load_resource_data(stored);
    if (!*stored) return;
    // A record of another size is grown or cut in place; when that fails the old one stays.
    if (tbx_resource_data_size(stored) != kSize || tbx_get_handle_size(stored) != kSize) {
      tbx_set_handle_size(stored, kSize);
      if (tbx_get_handle_size(stored) != kSize) return;
    }
    std::memcpy(*stored, &current_grid(), sizeof(GridSettings));
    tbx_mark_resource_changed(stored);
  } else {
    stored = tbx_alloc_handle(kSize);
    if (!stored) return;
    std::memcpy(*stored, &current_grid(), sizeof(GridSettings));
    tbx_add_resource_to_file(stored, kGridResourceType,
                             tbx_unused_resource_id_in_current_file(kGridResourceType), name);
    if (tbx_last_resource_result() != 0) {
      tbx_free_handle(stored);
      return;
    }
  }
  tbx_save_resource(stored);
  tbx_flush_resource_file(file);
  tbx_release_resource_memory(stored);
}

namespace {

// The grid line nearest to a coordinate (16.16), along one axis.
int32_t snapped(int32_t v, float offset, float spacing) {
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
  const bool across = g.kind == 1 || g.kind == 2 || g.kind == 4;
  const bool down = g.kind == 1 || g.kind == 3 || g.kind == 4;
  if (across && g.spacing_x != 0.0f) point->x = snapped(point->x, g.offset_x, g.spacing_x);
  if (down && g.spacing_y != 0.0f) point->y = snapped(point->y, g.offset_y, g.spacing_y);
}

bool perspective_horizon_shown() {
  const GridSettings& g = current_grid();
  return grid_flags().visible && g.perspective_mode && g.perspective_state[kPerspectiveHorizonShownByte];
}
