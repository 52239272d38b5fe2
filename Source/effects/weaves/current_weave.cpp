/*
 * Keeps the current weave, its name and its sizes, and carries changes to the draft, the palette
 * controls and the script records. Scale and thickness are 16.16 fixed point: scale is the size of
 * one cell in pixels, thickness the share of it that the thread takes, and the gap is the rest.
 * The set functions for sizes only store and show a value; the matching apply function turns it
 * into pixels and records it. Palette sliders apply at once without a record. Loading a weave goes
 * the other way and derives the sliders from the draft's pixels.
 */
#include "effects/weaves/current_weave.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/legacy_slider.h"
#include "color/color_commands.h"
#include "color/sets/color_set.h"
#include "color/sets/color_set_editing.h"
#include "app/files/resource_files.h"
#include "color/sets/color_set_files.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "commands/slider_procedures.h"
#include "effects/fill_settings.h"
#include "effects/weaves/pattern_language.h"
#include "effects/weaves/weave_draft.h"
#include "content/weaves/weave_library.h"
#include "effects/weaves/weave_render.h"
#include "effects/weaves/weave_scripts.h"
#include "content/weaves/weave_selector.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/hidden_palettes.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "selection/paint_bucket.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

// 1.0 in 16.16 fixed point.
constexpr int32_t kOne = 0x10000;

// Copies the length byte and the characters it counts, so the target needs up to 256 bytes. The
// two may overlap.
void copy_name(const unsigned char* from, unsigned char* to) {
  std::memmove(to, from, static_cast<size_t>(from[0]) + 1);
}

// The repeat of the cloth in pixels, on the rows and columns controls.
void show_repeat(bool now) {
  const CurrentWeaveState& s = current_weave_state();
  const WeaveDraft* w = s.weave;
  // One repeat is the cell size times the number of threads: cells of 4 pixels and a threading of
  // 60 give 240 columns. Without a weave both are 0.
  const int32_t rows = w ? s.v_cell * w->treadling_length : 0, columns = w ? s.h_cell * w->threading_length : 0;
  // The controls take 16-bit values, so a larger repeat shows as 32767 instead of wrapping round
  // to a wrong number.
  set_bound_controls_short(kWeaveRowsControl, static_cast<int16_t>(std::clamp(rows, 0, 32767)), now);
  set_bound_controls_short(kWeaveColumnsControl, static_cast<int16_t>(std::clamp(columns, 0, 32767)), now);
}

void show_sliders(bool now) {
  const CurrentWeaveState& s = current_weave_state();
  set_bound_controls_long(kWeaveHScaleControl, s.h_scale, now);
  set_bound_controls_long(kWeaveVScaleControl, s.v_scale, now);
  set_bound_controls_long(kWeaveHThicknessControl, s.h_thickness, now);
  set_bound_controls_long(kWeaveVThicknessControl, s.v_thickness, now);
}

void show_name(bool now) {
  const CurrentWeaveState& s = current_weave_state();
  PStr255 shown = {};
  CStringSubstitution* strings = CStringSubstitution::Instance();
  // The plain name is shown when there is no substitution or it comes back empty.
  if (!strings || !strings->Substitute(s.name, shown) || shown[0] == 0) copy_name(s.name, shown);
  set_bound_controls_text(kWeaveNameControl, shown, now);
}

// The cell and thread of one direction from the slider state.
struct Direction {
  // Pointers to members let apply_sizes and slide serve warp and weft with the same code.
  int32_t CurrentWeaveState::*scale;
  int32_t CurrentWeaveState::*thickness;
  int16_t CurrentWeaveState::*cell;
  int16_t WeaveDraft::*thread;
  int16_t WeaveDraft::*gap;
  int16_t scale_control, thickness_control;
  int16_t scale_setting, thickness_setting;
};
constexpr Direction kWarp{&CurrentWeaveState::h_scale,     &CurrentWeaveState::h_thickness, &CurrentWeaveState::h_cell,
                          &WeaveDraft::warp_width,         &WeaveDraft::warp_gap,           kWeaveHScaleControl,
                          kWeaveHThicknessControl,         kWeaveHScaleSetting,             kWeaveHThicknessSetting};
constexpr Direction kWeft{&CurrentWeaveState::v_scale,     &CurrentWeaveState::v_thickness, &CurrentWeaveState::v_cell,
                          &WeaveDraft::weft_height,        &WeaveDraft::weft_gap,           kWeaveVScaleControl,
                          kWeaveVThicknessControl,         kWeaveVScaleSetting,             kWeaveVThicknessSetting};

// new_cell means the scale moved, so the cell is rounded to whole pixels again. A change of
// thickness keeps the cell and only divides it differently between thread and gap.
void apply_sizes(const Direction& d, bool new_cell, bool now) {
  CurrentWeaveState& s = current_weave_state();
  // Adding 0x8000 rounds to the nearest pixel: a scale of 4.5 (0x48000) becomes 0x50000, a cell of
  // 5.
  if (new_cell) s.*d.cell = static_cast<int16_t>(static_cast<uint32_t>(s.*d.scale + 0x8000) >> 16);
  if (WeaveDraft* w = s.weave) {
    // Thickness 0.5 of scale 5.0 is 2.5, which rounds to a thread of 3 and leaves a gap of 2. The
    // gap is taken from the rounded cell, so thread and gap add up to exactly that cell.
    w->*d.thread = weave_thread_pixels(tbx_fixed_mul(s.*d.thickness, s.*d.scale));
    w->*d.gap = static_cast<int16_t>(s.*d.cell - w->*d.thread);
  }
  show_weave_changed(now);
}

void apply_and_record(const Direction& d, bool new_cell, int16_t setting) {
  apply_sizes(d, new_cell, false);
  const CurrentWeaveState& s = current_weave_state();
  // Records the fixed-point setting that was changed, not the pixels derived from it.
  record_long_setting(setting, new_cell ? s.*d.scale : s.*d.thickness);
}

// The palette sliders edit the state in place and apply at once, without records.
void link_h_scale(LegacySlider* slider) {
  // The slider writes through this pointer, so the state already holds the new value when the slid
  // procedure runs. The state lives for the whole run, which keeps the pointer valid.
  if (slider) slider->value_ptr = &current_weave_state().h_scale;
}
void link_h_thickness(LegacySlider* slider) {
  if (slider) slider->value_ptr = &current_weave_state().h_thickness;
}
void link_v_scale(LegacySlider* slider) {
  if (slider) slider->value_ptr = &current_weave_state().v_scale;
}
void link_v_thickness(LegacySlider* slider) {
  if (slider) slider->value_ptr = &current_weave_state().v_thickness;
}
int slide(const Direction& d, bool new_cell) {
  apply_sizes(d, new_cell, true);
  const CurrentWeaveState& s = current_weave_state();
  // Other controls bound to the same setting follow the slider that moved.
  set_bound_controls_long(new_cell ? d.scale_control : d.thickness_control, new_cell ? s.*d.scale : s.*d.thickness,
                          true);
  return 1;
}
int h_scale_slid() { return slide(kWarp, true); }
int h_thickness_slid() { return slide(kWarp, false); }
int v_scale_slid() { return slide(kWeft, true); }
int v_thickness_slid() { return slide(kWeft, false); }

void fill_weave_preview(uint32_t* pixels, int32_t rows, int32_t columns) {
  draw_weave_preview(pixels, rows, columns, 2);
}
int32_t weave_preview_draw(quickdraw_rect_object* area) { return draw_pixels_in_area(area, fill_weave_preview); }

}  // namespace

CurrentWeaveState& current_weave_state() {
  static CurrentWeaveState state;
  return state;
}

// May be null, so callers check it before use.
WeaveDraft* current_weave() { return current_weave_state().weave; }

// Takes ownership of weave and frees the old draft, so pointers kept to that one are dead
// afterwards. Passing the current draft again frees nothing. The library entry is cleared here,
// and a caller that has a new one must set it after this call.
void replace_current_weave(WeaveDraft* weave) {
  CurrentWeaveState& s = current_weave_state();
  if (s.weave != weave) free_weave(s.weave);
  s.weave = weave;
  s.library_entry = 0;
  ++s.changes;
}

int16_t weave_thread_pixels(int32_t value) {
  // Values under half a pixel, negative ones included, give the minimum of 1, and so do values too
  // large to round. 0x7FFF7FFF is the last that fits, giving 32767; one more would overflow when
  // 0x8000 is added.
  if (value < 0x8000 || value > 0x7FFF7FFF) return 1;
  return static_cast<int16_t>((value + 0x8000) >> 16);
}

void show_weave_changed(bool now) {
  // Each call counts as a change, even when the pixel sizes come out the same.
  ++current_weave_state().changes;
  redraw_bound_controls(kWeavePreviewControl, now);
  show_repeat(now);
  redraw_bound_controls(kFillPreviewControl, now);
}

void show_weave_name() { show_name(false); }

// The reverse of apply_sizes: the draft's whole pixels set the cells, and the slider values follow
// from them. Without a weave the sliders keep their values.
void show_weave_sizes() {
  CurrentWeaveState& s = current_weave_state();
  const WeaveDraft* w = s.weave;
  if (!w) return;
  s.h_cell = static_cast<int16_t>(w->warp_width + w->warp_gap);
  s.v_cell = static_cast<int16_t>(w->weft_height + w->weft_gap);
  s.h_scale = s.h_cell * kOne;
  s.v_scale = s.v_cell * kOne;
  // A thread of 3 in a cell of 4 gives 0.75 (0xC000). A cell of 0 has no ratio and takes 1.0.
  s.h_thickness = s.h_cell > 0 ? tbx_fixed_ratio(w->warp_width, s.h_cell) : kOne;
  s.v_thickness = s.v_cell > 0 ? tbx_fixed_ratio(w->weft_height, s.v_cell) : kOne;
  show_sliders(false);
}

void make_weave_current(const unsigned char* name) {
  if (!name) return;
  CurrentWeaveState& s = current_weave_state();
  PStr255 wanted = {}, stored = {};
  // Both copies are made before anything is replaced, so name may even point at the current
  // weave's own name.
  copy_name(name, wanted);
  copy_name(name, stored);
  // The weave is loaded under the name its resource is stored under.
  if (const int16_t library = weaving_library_file(); library != kNoResourceFile) {
    ResFileScope scope(library);
    const bool loading = tbx_resource_loading();
    // With loading off, the lookup finds the resource without reading its data, as only its stored
    // name is wanted here. The previous setting is put back afterwards.
    tbx_set_resource_loading(0);
    // If nothing is found, stored keeps the name as it was asked for.
    if (TbxHandle found = tbx_find_named_resource_in_current_file(kWeaveResourceType, wanted)) {
      int16_t id = 0;
      tbx_read_resource_info(found, &id, nullptr, stored);
      tbx_release_resource_memory(found);
    }
    tbx_set_resource_loading(loading ? 1 : 0);
  }
  const bool was_current = s.weave != nullptr;
  // The old draft is freed before the new one is loaded, so the two do not take up memory
  // together. Until the new one is stored below, current_weave() gives null.
  replace_current_weave(nullptr);
  WeaveDraft* weave = load_weave(stored);
  // Set only now because replace_current_weave clears it. It stays 0 for the default cloth, which
  // did not come from the library.
  s.library_entry = weave ? weave_entry_stamp(stored) : 0;
  // A weave that cannot be read gives the default cloth rather than no weave at all.
  if (!weave) weave = new_default_weave();
  s.weave = weave;
  // The state keeps the name that was asked for, even if the resource is stored under another
  // spelling.
  copy_name(wanted, s.name);
  s.weave_defined = weave ? 1 : 0;
  show_weave_sizes();
  // Choosing a weave also makes weaves the bucket's fill, except when no weave was current before,
  // as on the first call.
  if (was_current) {
    set_bucket_fill_source(kFillWithWeave);
  }
  if (weave) {
    set_bound_controls_short(kWeaveFiberTypeControl, static_cast<int16_t>(weave->fiber_type - 1), false);
    show_sliders(false);
    redraw_bound_controls(kWeavePreviewControl, false);
    show_name(false);
    show_repeat(false);
  }
  set_menu_condition(kWeaveMenuCondition, 0);
  record_weaving_selection(weaving_library_name(), s.name);
}

void set_weave_by_index(int16_t index) {
  CWeaveSelector* selector = weave_selector();
  const unsigned char* name = selector->GetCellName(index);
  // An index with no name or an empty one leaves the current weave alone.
  if (name && name[0] > 0) make_weave_current(name);
}

// The draft keeps its old thread and gap until apply_weave_h_scale is called; the other three
// setters work the same way with their own apply functions.
void set_weave_h_scale(int32_t value) {
  current_weave_state().h_scale = value;
  set_bound_controls_long(kWeaveHScaleControl, value, false);
}
void set_weave_h_thickness(int32_t value) {
  current_weave_state().h_thickness = value;
  set_bound_controls_long(kWeaveHThicknessControl, value, false);
}
void set_weave_v_scale(int32_t value) {
  current_weave_state().v_scale = value;
  set_bound_controls_long(kWeaveVScaleControl, value, false);
}
void set_weave_v_thickness(int32_t value) {
  current_weave_state().v_thickness = value;
  set_bound_controls_long(kWeaveVThicknessControl, value, false);
}

void apply_weave_h_scale() { apply_and_record(kWarp, true, kWeaveHScaleSetting); }
void apply_weave_h_thickness() { apply_and_record(kWarp, false, kWeaveHThicknessSetting); }
void apply_weave_v_scale() { apply_and_record(kWeft, true, kWeaveVScaleSetting); }
void apply_weave_v_thickness() { apply_and_record(kWeft, false, kWeaveVThicknessSetting); }

void set_weave_fiber_type(bool shaded) {
  WeaveDraft* w = current_weave();
  if (!w) return;
  const int16_t type = shaded ? kShadedFiber : kFlatFiber;
  // Choosing the type the weave already has causes no redraw and no script record.
  if (w->fiber_type == type) return;
  w->fiber_type = type;
  // The control is a check box: its value is the type less one, as a weave made current sets it.
  set_bound_controls_short(kWeaveFiberTypeControl, static_cast<int16_t>(type - 1), false);
  set_bound_controls_bool(kWeaveFiberTypeControl, shaded, false);
  show_weave_changed(false);
  record_short_setting(kWeaveFiberSetting, shaded ? 1 : 0);
}

// Makes a new colour set from the symbols used in the weave's two colour patterns, in the order
// they first appear, warp before weft.
void get_weave_color_set() {
  WeaveDraft* w = current_weave();
  if (!w) return;
  std::vector<uint8_t> symbols;
  for (const char* text : {w->warp_colour_text, w->weft_colour_text}) {
    begin_pattern_evaluation();
    set_pattern_alphabet(w->colour_alphabet);
    uint8_t* sequence = text ? evaluate_pattern(text) : nullptr;
    // A pattern that is missing or gives no sequence is passed over, and the other one still
    // counts.
    if (!sequence) continue;
    for (const uint8_t* p = sequence; *p && symbols.size() < 256; ++p) {
      uint8_t c = *p;
      // Letter case is ignored: the sequence aBAb adds just A and B.
      if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
      if (std::find(symbols.begin(), symbols.end(), c) == symbols.end()) symbols.push_back(c);
    }
    tbx_free_block(sequence);
  }
  // Translated in place, so it has to be a copy: the symbols themselves are still needed as swatch
  // names.
  std::vector<uint8_t> values(symbols);
  set_pattern_alphabet(w->colour_alphabet);
  pattern_symbols_to_values(values.data(), static_cast<int32_t>(values.size()));
  // A changed set the user keeps (it cannot be saved first) stops the command, as short memory does.
  CurrentColorSet& set = current_color_set_state();
  if (!playback_running() && set.modified && !save_color_set_file(true)) return;
  replace_with_empty_color_set();
  if (!set.block) return;
  for (size_t i = 0; i < symbols.size(); ++i) {
    // A Pascal string of one character, the length byte and then the symbol.
    // put_color_set_in_weave finds the table entry again by this first character.
    const unsigned char name[2] = {1, symbols[i]};
    add_named_color_to_color_set(w->colour_table[values[i]], name);
  }
  record_short_setting(kGetColorSetSetting, 0);
}

// The way back from get_weave_color_set: the first character of a swatch's name picks the colour
// table entry that it fills. Entries no swatch names keep their colour.
void put_color_set_in_weave() {
  WeaveDraft* w = current_weave();
  const CurrentColorSet& set = current_color_set_state();
  if (!w || !set.block) return;
  set_pattern_alphabet(w->colour_alphabet);
  for (int32_t i = 0; i < set.count; ++i) {
    ColorSetSwatch swatch;
    // A swatch that cannot be read is skipped, and the rest are still put in.
    if (!read_color_set_swatch(i, &swatch)) continue;
    const std::string name = color_set_swatch_name(i);
    uint8_t entry = name.empty() ? 0 : static_cast<uint8_t>(name[0]);
    pattern_symbols_to_values(&entry, 1);
    // Keeps the 24 colour bits and clears the top byte.
    w->colour_table[entry] = swatch.colour & 0x00FFFFFF;
  }
  // The thread colours are copies of table entries, so they must be looked up again after the
  // table changes: a thread with value 2 takes the new colour_table[2].
  for (int16_t i = 0; i < w->warp_colour_count; ++i) w->warp_colours[i] = w->colour_table[w->warp_colour_values[i]];
  for (int16_t i = 0; i < w->weft_colour_count; ++i) w->weft_colours[i] = w->colour_table[w->weft_colour_values[i]];
  ++current_weave_state().changes;
  redraw_bound_controls(kWeavePreviewControl, false);
  redraw_bound_controls(kFillPreviewControl, false);
  record_short_setting(kPutColorSetSetting, 0);
}

// make_weave_current sets this to 1 for the default cloth as well, so it does not tell whether the
// named weave was found.
uint8_t weave_defined() { return current_weave_state().weave_defined; }

void init_weave_palette_objects() {
  register_area_procedures(kCurrentWeaveControl, popup_weave_list, draw_weave_selector_control);
  register_area_procedures(kWeavePreviewControl, nullptr, weave_preview_draw);
  // The first procedure of each pair points the slider at its field in the state, and the second
  // applies the value after it has moved.
  register_slider_procedures("Set Weave H Scale", link_h_scale, h_scale_slid);
  register_slider_procedures("Set Weave H Thickness", link_h_thickness, h_thickness_slid);
  register_slider_procedures("Set Weave V Scale", link_v_scale, v_scale_slid);
  register_slider_procedures("Set Weave V Thickness", link_v_thickness, v_thickness_slid);
}

bool open_weaves_palette() { return open_hidden_palette(kWeavesPalette, kWeavesPaletteResource); }

void close_weaves_palette() { close_numbered_palette(kWeavesPalette); }
