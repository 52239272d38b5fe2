/*
 * Saves, lists, applies and deletes the presets of three grids by packing each grid's record into
 * a fixed byte layout and back. The golden and layout grids share one set of templates, driven by
 * a GridPresetKind that names their resource type, pop-up and functions. The perspective grid has
 * its own functions, because its spacing also lives in a fixed-point slider storage that must be
 * kept in step with the grid. Each pack and unpack pair must use the same offsets, or presets
 * already saved would be misread.
 */
#include "view/grid_presets.h"

#include <cstring>

#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "prefs/named_presets.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "view/current_grid.h"
#include "view/golden_grid.h"
#include "view/grid_commands.h"
#include "view/grid_slider_units.h"
#include "view/layout_grid.h"
#include "windows/edit_area_registry.h"

namespace {

template <typename V>
void put(uint8_t* out, int32_t at, V value) {
  // Copying bytes avoids a misaligned access, since the layouts put doubles at offsets such as 2.
  // Callers name V outright, so the stored width does not depend on the type of the record's
  // field.
  std::memcpy(out + at, &value, sizeof value);
}
template <typename V>
V get(const uint8_t* in, int32_t at) {
  V value{};
  std::memcpy(&value, in + at, sizeof value);
  return value;
}

// What the preset flow needs of one grid.
template <typename T>
struct GridPresetKind {
  // size is both the length of a new resource and the least length accepted when one is applied,
  // so it must cover everything that pack writes and unpack reads.
  uint32_t type;
  int32_t size;
  int16_t popup;
  T& (*record)();
  void (*pack)(const T&, uint8_t*);
  void (*unpack)(const uint8_t*, T&);
  void (*update_palette)(bool reset_popup);
  bool (*visible)();
};

constexpr GridPresetKind<GoldenGridParam> kGolden{kGoldenPresetType, kGoldenPresetBytes, kGoldenPresetsPopup,
                                                  current_golden_grid_param, pack_golden_preset, unpack_golden_preset,
                                                  update_golden_grid_palette, golden_section_visible};
constexpr GridPresetKind<LayoutGridParam> kLayout{kLayoutPresetType, kLayoutPresetBytes, kLayoutPresetsPopup,
                                                  current_layout_grid_param, pack_layout_preset, unpack_layout_preset,
                                                  update_layout_grid_palette, layout_grid_visible};

template <typename T, const GridPresetKind<T>& K>
void fill_from_current(TbxHandle record) {
  // The callback receives only the handle, so K as a template argument is what tells it which grid
  // to pack. The block must hold K.size bytes, the size add_preset asks for.
  K.pack(K.record(), reinterpret_cast<uint8_t*>(*record));
}

template <typename T, const GridPresetKind<T>& K>
void apply_to_current(TbxHandle record) {
  // A resource that is too short is ignored and the current record stays as it was; a longer one
  // is accepted and its extra bytes are not read.
  if (tbx_get_handle_size(record) < K.size) return;
  K.unpack(reinterpret_cast<const uint8_t*>(*record), K.record());
}

template <typename T, const GridPresetKind<T>& K>
void add_preset() {
  save_preset_as(K.popup, K.type, K.size, fill_from_current<T, K>, [] { return tbx_unique_resource_id(K.type); },
                 nullptr);
}

template <typename T, const GridPresetKind<T>& K>
void delete_preset() {
  delete_selected_preset(K.popup, K.type);
  set_bound_controls_short(K.popup, -1, false);
}

template <typename T, const GridPresetKind<T>& K>
void select_preset(int16_t index, const unsigned char* name) {
  // Applying a preset is no manual edit: the pop-up keeps the preset it names.
  CSetDocumentDirty<T> guard(K.record);
  // The guard has to exist before this load, so that it spans the change to the record. The
  // palette is then refreshed without resetting its pop-up, and the chosen index is set last.
  load_named_preset(K.type, name, preset_resource_file(), apply_to_current<T, K>, true);
  K.update_palette(false);
  if (current_edit_area() && K.visible()) invalidate_front_grid_view();
  set_bound_controls_short(K.popup, index, false);
}

template <typename T, const GridPresetKind<T>& K>
void refill_presets() {
  fill_preset_menu(K.popup, K.type, nullptr);
  set_bound_controls_short(K.popup, -1, false);
}

}  // namespace

void pack_golden_preset(const GoldenGridParam& g, uint8_t* out) {
  // Clearing first gives the unused bytes after the one-byte fields (1, 19, 25 and 31) a fixed
  // value, so equal records pack to equal bytes.
  std::memset(out, 0, kGoldenPresetBytes);
  put<uint8_t>(out, 0, g.orientation);
  put<double>(out, 2, g.size);
  put<double>(out, 10, g.angle);
  for (int i = 0; i < 3; ++i) {
    // Each line takes 6 bytes: the flag, a gap and the colour. The third has its flag at 18 + 12 =
    // 30 and its colour at 32 to 35, just before x at 36.
    put<uint8_t>(out, 18 + 6 * i, g.lines[i].shown);
    put<uint32_t>(out, 20 + 6 * i, g.lines[i].colour);
  }
  put<double>(out, 36, g.x);
  put<double>(out, 44, g.y);
  put<int16_t>(out, 52, g.opacity);
  put<uint16_t>(out, 54, g.levels);
}

void unpack_golden_preset(const uint8_t* in, GoldenGridParam& g) {
  g.orientation = get<uint8_t>(in, 0);
  g.size = get<double>(in, 2);
  g.angle = get<double>(in, 10);
  for (int i = 0; i < 3; ++i) {
    g.lines[i].shown = get<uint8_t>(in, 18 + 6 * i);
    g.lines[i].colour = get<uint32_t>(in, 20 + 6 * i);
  }
  g.x = get<double>(in, 36);
  g.y = get<double>(in, 44);
  g.opacity = get<int16_t>(in, 52);
  g.levels = get<uint16_t>(in, 54);
}

void pack_layout_preset(const LayoutGridParam& g, uint8_t* out) {
  // Bytes 1, 7, 49 and 55 are gaps and stay zero. Height is stored before width, and the two lines
  // fill 48 to 59, right up to the opacity.
  std::memset(out, 0, kLayoutPresetBytes);
  put<uint8_t>(out, 0, g.first_switch);
  put<int16_t>(out, 2, g.divisions_h);
  put<int16_t>(out, 4, g.divisions_v);
  put<uint8_t>(out, 6, g.square_cells);
  put<double>(out, 8, g.height);
  put<double>(out, 16, g.width);
  put<double>(out, 24, g.x);
  put<double>(out, 32, g.y);
  put<double>(out, 40, g.angle);
  for (int i = 0; i < 2; ++i) {
    put<uint8_t>(out, 48 + 6 * i, g.lines[i].shown);
    put<uint32_t>(out, 50 + 6 * i, g.lines[i].colour);
  }
  put<int16_t>(out, 60, g.opacity);
}

void unpack_layout_preset(const uint8_t* in, LayoutGridParam& g) {
  g.first_switch = get<uint8_t>(in, 0);
  g.divisions_h = get<int16_t>(in, 2);
  g.divisions_v = get<int16_t>(in, 4);
  g.square_cells = get<uint8_t>(in, 6);
  g.height = get<double>(in, 8);
  g.width = get<double>(in, 16);
  g.x = get<double>(in, 24);
  g.y = get<double>(in, 32);
  g.angle = get<double>(in, 40);
  for (int i = 0; i < 2; ++i) {
    g.lines[i].shown = get<uint8_t>(in, 48 + 6 * i);
    g.lines[i].colour = get<uint32_t>(in, 50 + 6 * i);
  }
  g.opacity = get<int16_t>(in, 60);
}

void pack_perspective_preset(const GridSettings& g, uint8_t* out) {
  std::memset(out, 0, kPerspectivePresetBytes);
  // The geometry goes out with each pair swapped, as elements 1, 0, 3, 2; unpacking undoes the
  // same swap. The 16-bit values are widened because each field of this layout has 32 bits.
  put<int32_t>(out, 0, g.perspective_geometry[1]);
  put<int32_t>(out, 4, g.perspective_geometry[0]);
  put<int32_t>(out, 8, g.perspective_geometry[3]);
  put<int32_t>(out, 12, g.perspective_geometry[2]);
  put<int32_t>(out, 16, g.show_horizontal_lines);
  put<int32_t>(out, 20, g.show_vertical_lines);
  put<int32_t>(out, 24, g.perspective_spacing);
  put<uint32_t>(out, 28, g.horizontal_line_colour);
  put<uint32_t>(out, 32, g.vertical_line_colour);
}

void unpack_perspective_preset(const uint8_t* in, GridSettings& g) {
  // A field outside the 16-bit range is wrapped, not clamped: 70000 becomes 4464.
  g.perspective_geometry[1] = static_cast<int16_t>(get<int32_t>(in, 0));
  g.perspective_geometry[0] = static_cast<int16_t>(get<int32_t>(in, 4));
  g.perspective_geometry[3] = static_cast<int16_t>(get<int32_t>(in, 8));
  g.perspective_geometry[2] = static_cast<int16_t>(get<int32_t>(in, 12));
  g.show_horizontal_lines = get<int32_t>(in, 16) != 0 ? 1 : 0;
  g.show_vertical_lines = get<int32_t>(in, 20) != 0 ? 1 : 0;
  g.perspective_spacing = static_cast<int16_t>(get<int32_t>(in, 24));
  g.horizontal_line_colour = get<uint32_t>(in, 28);
  g.vertical_line_colour = get<uint32_t>(in, 32);
}

void add_golden_preset() { add_preset<GoldenGridParam, kGolden>(); }
void add_layout_preset() { add_preset<LayoutGridParam, kLayout>(); }
void delete_golden_preset() { delete_preset<GoldenGridParam, kGolden>(); }
void delete_layout_preset() { delete_preset<LayoutGridParam, kLayout>(); }
void apply_golden_preset(int16_t index, const unsigned char* name) {
  select_preset<GoldenGridParam, kGolden>(index, name);
}
void apply_layout_preset(int16_t index, const unsigned char* name) {
  select_preset<LayoutGridParam, kLayout>(index, name);
}
void refill_golden_presets() { refill_presets<GoldenGridParam, kGolden>(); }
void refill_layout_presets() { refill_presets<LayoutGridParam, kLayout>(); }

namespace {

void fill_perspective_preset(TbxHandle record) {
  pack_perspective_preset(current_grid(), reinterpret_cast<uint8_t*>(*record));
}

void apply_perspective_record(TbxHandle record) {
  // Checked before unpacking, which reads all 36 bytes; a shorter record leaves the grid
  // unchanged.
  if (tbx_get_handle_size(record) < kPerspectivePresetBytes) return;
  unpack_perspective_preset(reinterpret_cast<const uint8_t*>(*record), current_grid());
}

void link_spacing(LegacySlider* slider) {
  // The slider works directly on the static storage, whose address stays valid for the whole run.
  if (slider) slider->value_ptr = &perspective_spacing_storage();
}

int spacing_changed() {
  const int32_t storage = perspective_spacing_storage();
  // Adding half of 65536 before the shift rounds to the nearest whole percent, halves up: 50.5 is
  // stored as 3309568 and becomes 51. The bound controls get the unrounded storage, so the slider
  // does not jump while it is moved.
  current_grid().perspective_spacing = static_cast<int16_t>((storage + 32768) >> 16);
  set_bound_controls_long(kGridSpacingControl, storage, true);
  redraw_grid_in_every_view();
  return 1;
}

}  // namespace

void add_perspective_preset() {
  save_preset_as(kPerspectivePresetsPopup, kPerspectivePresetType, kPerspectivePresetBytes, fill_perspective_preset,
                 [] { return tbx_unique_resource_id(kPerspectivePresetType); }, nullptr);
}

void delete_perspective_preset() { delete_selected_preset(kPerspectivePresetsPopup, kPerspectivePresetType); }

void apply_perspective_preset(const unsigned char* name) {
  load_named_preset(kPerspectivePresetType, name, preset_resource_file(), apply_perspective_record, true);
  // Read after the load, so the controls show what the grid holds now, even if the record was too
  // short to be applied.
  const GridSettings& g = current_grid();
  set_bound_controls_bool(kShowHorizontalControl, g.show_horizontal_lines != 0, false);
  set_bound_controls_bool(kShowVerticalControl, g.show_vertical_lines != 0, false);
  // The storage is a second copy of the spacing and must follow the grid, or the slider would keep
  // the old value: 25 becomes 1638400. Multiplying instead of shifting also suits a negative
  // spacing.
  perspective_spacing_storage() = int32_t{g.perspective_spacing} * 65536;
  set_bound_controls_long(kGridSpacingControl, perspective_spacing_storage(), false);
  redraw_bound_controls(kPerspectiveVerticalColourControl, false);
  redraw_bound_controls(kPerspectiveHorizontalColourControl, false);
  if (current_edit_area() && grid_flags().visible) redraw_grid_in_every_view();
}

void refill_perspective_presets() { fill_preset_menu(kPerspectivePresetsPopup, kPerspectivePresetType, nullptr); }

int32_t& perspective_spacing_storage() {
  // Starts from the default settings' spacing, not the current grid's, and is set up once, at the
  // first call.
  static int32_t storage = int32_t{GridSettings{}.perspective_spacing} * 65536;
  return storage;
}

void init_perspective_grid_palette_objects() {
  // link_spacing gives the slider its storage, and spacing_changed carries a new value from there
  // to the grid and the views.
  register_slider_procedures("Perspective Grid Spacing", link_spacing, spacing_changed);
}
