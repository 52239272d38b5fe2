/*
 * Runs a modal dialog on a private copy of the auto-painting values. The sliders write straight
 * into the copy through field pointers, the check boxes flip its bytes, and the pop-up keeps its
 * cell beside it. OK assigns the whole block to the shared settings, selects the stroke template
 * and, where the values no longer match the chosen style, stores them in the custom style. Cancel
 * drops the copy. The dialog's state is one static object, which is why the copy can still be read
 * after the window has been closed.
 */
#include "brushes/custom_strokes_dialog.h"

#include <cstring>
#include <string>

#include "app/dialogs/classic_modal_step.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/auto_painting_style.h"
#include "brushes/auto_painting_style_choice.h"
#include "brushes/commands/small_routines.h"
#include "brushes/strokes/stroke_library.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "commands/menu_table.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

// These numbers address items of dialog 800, so they have to agree with its item list.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kShapeTitleItem = 3,
  kShapeItem = 4,
  kRandomnessItem = 6,
  kRandomPressureItem = 7,
  kPressureItem = 8,
  kRandomLengthItem = 9,
  kLengthItem = 10,
  kRandomRotationItem = 11,
  kRotationItem = 12,
  kBrushSizeItem = 14,
  kStrokesItem = 16,
};

constexpr int32_t kFixedOne = 0x10000;
constexpr int32_t kFixedTwoPi = 411776;
// A degree in radians as 16.16, cut to a whole number: pi / 180 x 65536 is 1143.8.
constexpr int32_t kOneDegree = 1143;
constexpr int32_t kLeastShare = 655;  // 0.01: a run always paints something
constexpr int16_t kNormalCursor = -1;

void slider_text_whole_degrees(int32_t value, unsigned char* out, uint8_t with_unit) {
  format_slider_angle_value(value, out, with_unit != 0);
}

// One slider of the dialog: its item, the field of the private copy it moves, its range, step,
// value text and title.
struct SliderRow {
  int16_t item;
  // A pointer to member names the field without an object, so the table can be constant and
  // create_sliders binds it to the copy later.
  int32_t AutoPaintingBlock::*field;
  int32_t min;
  int32_t max;
  int32_t step;
  SliderTextProc text;
  int16_t title;  // item of the titles' string list
};

constexpr int32_t kPercentStep = 655;
// A row's position is also its index in the state's sliders array. The last number of each row
// picks its title from the string list.
const SliderRow kSliderRows[] = {
    {kRandomnessItem, &AutoPaintingBlock::randomness, 0, kFixedOne, kPercentStep, slider_text_percent, 1},
    {kPressureItem, &AutoPaintingBlock::pressure, 0, kFixedOne, kPercentStep, slider_text_percent, 2},
    {kLengthItem, &AutoPaintingBlock::length, 0, kFixedOne, kPercentStep, slider_text_percent, 3},
    {kRotationItem, &AutoPaintingBlock::rotation, 0, kFixedTwoPi, kOneDegree, slider_text_whole_degrees, 4},
    {kBrushSizeItem, &AutoPaintingBlock::brush_size, kLeastShare, kFixedOne, kPercentStep, slider_text_percent, 5},
    {kStrokesItem, &AutoPaintingBlock::number_of_strokes, kLeastShare, kFixedOne, kPercentStep, slider_text_percent, 6},
};
constexpr size_t kSliderCount = sizeof kSliderRows / sizeof kSliderRows[0];

// The random switches: item and field of the private copy.
struct SwitchRow {
  int16_t item;
  uint8_t AutoPaintingBlock::*field;
};
const SwitchRow kSwitchRows[] = {
    {kRandomPressureItem, &AutoPaintingBlock::random_pressure},
    {kRandomLengthItem, &AutoPaintingBlock::random_length},
    {kRandomRotationItem, &AutoPaintingBlock::random_rotation},
};

// Sliders and pop-up hold addresses inside this object (fields of copy, and shape), so it must
// stay in place while the dialog is open.
struct CustomStrokesDialogState {
  TbxDialogPtr dialog = nullptr;
  AutoPaintingBlock copy{};
  LegacySlider* sliders[kSliderCount] = {};
  LegacyPopup shape_popup;
  int16_t shape = 1;  // the pop-up's cell
};

CustomStrokesDialogState& dialog_state() {
  static CustomStrokesDialogState state;
  return state;
}

TbxMenuHandle stroke_menu() { return menu_item_ref_by_name(kStrokesMenuName).menu; }

// Called with an item number alone, so it has to search the table for the slider that belongs to
// it.
void custom_strokes_slider_proc(TbxDialogPtr, int16_t item) {
  CustomStrokesDialogState& st = dialog_state();
  for (size_t i = 0; i < kSliderCount; ++i)
    if (kSliderRows[i].item == item) slider_sync_to_value(st.sliders[i]);
}

void set_check_box(int16_t item, bool on) {
  if (void* box = dialog_item_handle(dialog_state().dialog, item))
    tbx_set_control_value(static_cast<TbxControlHandle>(box), on ? 1 : 0);
}

bool create_sliders() {
  CustomStrokesDialogState& st = dialog_state();
  TbxDialogPtr d = st.dialog;
  // A length byte and four characters. The literal is split because the digits of 100 would
  // otherwise be read as part of the hexadecimal escape.
  const unsigned char room[] = "\x04" "100%";
  for (size_t i = 0; i < kSliderCount; ++i) {
    const SliderRow& row = kSliderRows[i];
    const ShortRect well = slider_well_rect(d, row.item, kCustomStrokesSliderTitles, {1, 2, 3, 4, 5, 6}, room);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kCustomStrokesSliderTitles, row.title);
    // The title arrives with its length in byte 0 and its characters from byte 1, while
    // slider_create takes a C string.
    const std::string text(reinterpret_cast<const char*>(title + 1), title[0]);
    // The slider gets the address of the field in the copy; no other step carries its value back.
    st.sliders[i] = slider_create(&well, row.min, row.max, &(st.copy.*row.field), &d->port, nullptr, text.c_str(),
                                  row.text, row.step, 1);
    // Sliders made before the failure stay in the state, where close_dialog finds and disposes
    // them.
    if (!st.sliders[i]) return false;
    const ShortRect at = dialog_item_rect(d, row.item);
    // Installed only once the slider exists, because the procedure uses the array entry without a
    // test.
    tbx_set_dialog_item(d, row.item, kTbxUserItem, reinterpret_cast<void*>(&custom_strokes_slider_proc), &at);
  }
  return true;
}

// Also serves a dialog that is only partly built: null sliders are skipped. The pop-ups are
// cleared while the dialog still exists, and the null pointer at the end lets the dialog be opened
// again.
void close_dialog() {
  CustomStrokesDialogState& st = dialog_state();
  for (LegacySlider*& s : st.sliders) {
    if (s) slider_dispose(s);
    s = nullptr;
  }
  // The stroke menu is the brush palette's: the pop-up only borrowed it.
  if (st.dialog) clear_dialog_popups(st.dialog);
  if (st.dialog) tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  disable_main_menus(false);
  // Left disabled, the switch could never turn random strokes on again.
  enable_bound_controls(true, kControlAPRandomStrokesUpdate, true);
}

// The chosen style's random-stroke values become the settings' (what the dialog opens on).
// The template of the shape becomes the one a run loads, checked in the stroke menu and shown by
// the palette's pop-up.
void make_shape_current(AutoPaintingSettings& s) {
  // Shapes count from 1 and strokes from 0, so shape 3 selects stroke 2. A shape below 1 names no
  // stroke and is only noted.
  if (s.shape >= 1) select_auto_paint_stroke(static_cast<int16_t>(s.shape - 1));
  else s.current_stroke_item = s.shape;
}

// Changes the shared settings, not the copy, so it has to run before the copy is taken.
void start_from_chosen_style(AutoPaintingSettings& s) {
  take_random_strokes_of_style(s, chosen_auto_painting_style());
  make_shape_current(s);
}

void confirm(CustomStrokesDialogState& st) {
  AutoPaintingSettings& s = auto_painting_settings();
  // The pop-up writes its choice to st.shape, so the copy still holds the old shape until this
  // line.
  st.copy.shape = st.shape;
  // Assigns the base block only; whatever the settings hold beyond it is left alone.
  static_cast<AutoPaintingBlock&>(s) = st.copy;
  make_shape_current(s);
  // The comparison reads the settings, so it must follow the assignment. Values equal to the
  // chosen style leave the custom style untouched.
  if (!random_strokes_differ_from_style()) return;
  // Off, the custom style starts as a copy of the chosen one and then takes the changes.
  if (!custom_style_active) {
    if (!auto_painting_style_popup) return;
    make_custom_style_active(true);
  }
  store_random_strokes_in_custom_style();
}

// The modal step reports only an item number, so the pointer is read here with the dialog's port
// current. A press within the item but off the slider changes nothing.
void track_slider(size_t i) {
  CustomStrokesDialogState& st = dialog_state();
  LegacySlider* slider = st.sliders[i];
  if (!slider || slider->inactive) return;
  ShortPoint at{};
  tbx_set_current_port(&st.dialog->port);
  tbx_mouse_position(&at);
  if (!slider_hit_test(at, slider)) return;
  slider_track_click(slider, &at);
  invalidate_effect_preview();
}

}  // namespace

bool random_strokes_differ_from_style() {
  const AutoPaintingSettings& s = auto_painting_settings();
  const AutoPaintingStyle style = chosen_auto_painting_style();
  return s.shape != style.shape || s.randomness != style.randomness || s.random_pressure != style.random_pressure ||
         s.random_length != style.random_length || s.random_rotation != style.random_rotation ||
         s.pressure != style.pressure || s.length != style.length || s.rotation != style.rotation ||
         s.brush_size != style.brush_size || s.number_of_strokes != style.number_of_strokes;
}

// Copies the same ten fields that random_strokes_differ_from_style compares. A field added to one
// belongs in the other too, or a stored style would still count as different, or a change would go
// unnoticed.
void store_random_strokes_in_custom_style() {
  const AutoPaintingSettings& s = auto_painting_settings();
  AutoPaintingStyle& c = custom_auto_painting_style;
  c.shape = s.shape;
  c.randomness = s.randomness;
  c.random_pressure = s.random_pressure;
  c.random_length = s.random_length;
  c.random_rotation = s.random_rotation;
  c.pressure = s.pressure;
  c.length = s.length;
  c.rotation = s.rotation;
  c.brush_size = s.brush_size;
  c.number_of_strokes = s.number_of_strokes;
}

void run_custom_strokes_dialog() {
  CustomStrokesDialogState& st = dialog_state();
  // The state exists once, so a second call while the dialog is open does nothing.
  if (st.dialog) return;
  enable_bound_controls(false, kControlAPRandomStrokesUpdate, true);
  AutoPaintingSettings::init(st.copy);
  set_cursor_by_id(kNormalCursor, 0);
  build_smart_stroke_style_menu();

  TbxDialogPtr d = new_dialog_centered(kCustomStrokesDialog, nullptr, kTbxInFront);
  if (!d) return;
  st.dialog = d;
  AutoPaintingSettings& s = auto_painting_settings();
  // A canvas cloning its own layer keeps the values it has.
  if (!canvas_clones_own_layer()) start_from_chosen_style(s);

  // Taken after the style's values have reached the settings, so that the dialog opens on them.
  st.copy = static_cast<const AutoPaintingBlock&>(s);
  st.shape = st.copy.shape;
  st.shape_popup = LegacyPopup{};
  popup_attach(&st.shape_popup, tbx_selected_resource_file(), d, kCustomStrokesDialog, kShapeItem, kShapeTitleItem, -1,
               stroke_menu(), &st.shape, nullptr, 1, 0);
  tbx_set_current_port(&d->port);
  if (!create_sliders()) {
    close_dialog();
    return;
  }
  for (const SwitchRow& row : kSwitchRows) set_check_box(row.item, st.copy.*row.field != 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);

  for (;;) {
    int16_t item = 0;
    // A modal step that fails ends the dialog in the same way as Cancel.
    if (!classic_modal_step(d, &item)) {
      close_dialog();
      return;
    }
    switch (item) {
      case kOkItem:
        // Closing leaves copy and shape intact, and confirm works on those after the window is
        // gone.
        close_dialog();
        confirm(st);
        // The palette shows the values the dialog set.
        refresh_auto_painting_palette(true);
        update_menu_state();
        return;
      case kCancelItem:
        close_dialog();
        return;
      case kShapeItem:
        popup_track_click(&st.shape_popup);
        break;
      default:
        // An item number found in neither table passes through both loops without effect.
        for (size_t i = 0; i < kSliderCount; ++i)
          if (kSliderRows[i].item == item) track_slider(i);
        for (const SwitchRow& row : kSwitchRows) {
          if (row.item != item) continue;
          uint8_t& on = st.copy.*row.field;
          // Any value other than zero counts as on and becomes 0; zero becomes 1.
          on = on ? 0 : 1;
          set_check_box(row.item, on != 0);
        }
        break;
    }
  }
}
