/*
 * Keeps a dialog loop running over one map, writing edits straight into the live map so that the
 * document shows them while the dialog is up. run_lighting_dialog builds the controls, takes a
 * snapshot and then handles items until OK or Cancel; the helpers and the drawing procedure share
 * one static run state. Edits to a light pass through lights_changed, which recomputes the map
 * before anything is redrawn, while the surface sliders go through store_surface_values. On
 * closing, the liquid ink layers are rendered again before anything is recorded, because lost
 * tiles turn an OK into a return to the snapshot.
 */
#include "effects/lighting/surface_lighting_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/pixmaps.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "CEmap.h"
#include "color/colour_picker.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_redo.h"
#include "effects/emap_impasto.h"
#include "effects/liquid_ink_layer.h"
#include "effects/focus/document_dialog_events.h"
#include "effects/impasto_scripts.h"
#include "effects/impasto_surface.h"
#include "effects/light_sphere.h"
#include "PicDB/picture_database.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "tools/delegates/event_delegate.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_toggles.h"

namespace {

// These are the dialog's own item numbers and also the indices into LightingDialogRun::rects.
// Items 3 to 12 must stay consecutive, because the set-up loop installs the drawing procedure from
// kAmountItem through kSwatchItem.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kAmountItem = 3,
  kShineItem = 4,
  kPictureItem = 5,
  kReflItem = 6,
  kSphereItem = 7,
  kBrightnessItem = 8,
  kConcItem = 9,
  kExposureItem = 10,
  kPreviewScaleItem = 11,
  kSwatchItem = 12,
  kMarkersItem = 13,
  kLightingShownItem = 14,
};
constexpr int16_t kLabelList = kSurfaceLightingDialog;
constexpr int16_t kPreviewScaleLabelList = 2, kPreviewScaleLabel = 90;
constexpr int16_t kColourPrompt = 384;  // string list 1
constexpr int16_t kTitleFont = 3, kValueFont = 4, kLabelSize = 9;
constexpr int32_t kNormalCursor = -1;
// A dialog_h of this value means that no place has been stored yet, so the dialog stays centred.
constexpr int16_t kNoRememberedOrigin = 15555;
constexpr float kNewLightBrightness = 1.2f;
constexpr int16_t kNewLightConc = 4;
constexpr uint8_t kEnterKey = 3, kReturnKey = 13, kDeleteKey = 127, kBackspaceKey = 8;

// One slider of the dialog: its item, label (string list 299), range (from 0), value text and step.
struct SliderRow {
  int16_t item;
  int16_t label;
  int32_t maximum;
  SliderTextProc text;
  int32_t step;
};

// Maximum and step are 16.16 fixed point: 0x20000 is 2.0, shown as 200%, and 0x10000 / 100 is 655,
// about one percent. Concentration runs from 0 to 7 in whole steps. A row's position is also its
// index in the run's values and sliders.
const SliderRow kSliderRows[] = {
    {kAmountItem, 2, 0x20000, slider_text_percent, 0x10000 / 100},
    {kShineItem, 3, 0x10000, slider_text_percent, 0x10000 / 100},
    {kPictureItem, 4, 0x10000, slider_text_percent, 0x10000 / 100},
    {kReflItem, 11, 0x10000, slider_text_percent, 0x10000 / 100},
    {kBrightnessItem, 5, 0x20000, slider_text_fixed2, 0x200},
    {kConcItem, 7, 0x70000, slider_text_fixed2, 0x10000},
    {kExposureItem, 6, 0x20000, slider_text_fixed2, 0x200},
    {kPreviewScaleItem, kPreviewScaleLabel, 0x10000, slider_text_fixed2, 0x100},
};
constexpr size_t kSliders = sizeof kSliderRows / sizeof kSliderRows[0];

// The state of the one run in progress. rects is indexed by item number, so slot 0 is unused and a
// new last item needs a larger array; values and sliders follow the order of kSliderRows.
struct LightingDialogRun {
  emap_impasto* map = nullptr;
  TbxDialogPtr dialog = nullptr;
  std::vector<light_marker> markers;
  ShortRect rects[15] = {};
  TbxPixMapHandle sphere = nullptr;
  // Index of the selected light, valid for both map->lights and markers, which are kept in the
  // same order.
  int16_t current = 0;
  int16_t preview_scale = 0;
  bool show_markers = true;
  // Set when the sphere's picture no longer matches the map or the preview scale; draw_sphere
  // renders it again and clears the flag.
  bool sphere_dirty = true;
  // 16.16 values that the sliders work on through their addresses, so they must stay in place as
  // long as the sliders exist.
  int32_t values[kSliders] = {};
  LegacySlider* sliders[kSliders] = {};
};

// One static instance, because the user-item procedure receives only a dialog and an item number.
// Two runs could not be open at once.
LightingDialogRun& run_state() {
  static LightingDialogRun run;
  return run;
}

// Returns kSliders when the item has no slider. slider_of turns that into a null pointer; value_of
// does not test for it.
size_t slider_index(int16_t item) {
  for (size_t i = 0; i < kSliders; ++i)
    if (kSliderRows[i].item == item) return i;
  return kSliders;
}
LegacySlider* slider_of(int16_t item) {
  const size_t i = slider_index(item);
  return i < kSliders ? run_state().sliders[i] : nullptr;
}
// Precondition: the item has a row in kSliderRows.
int32_t& value_of(int16_t item) { return run_state().values[slider_index(item)]; }

// A positive amount enlarges the rectangle on all four sides and a negative one shrinks it, as for
// the inside of the swatch.
ShortRect grown(ShortRect r, int16_t by) {
  tbx_inset_rect(&r, static_cast<int16_t>(-by), static_cast<int16_t>(-by));
  return r;
}

void set_check(int16_t item, bool on) {
  if (void* b = dialog_item_handle(run_state().dialog, item))
    tbx_set_control_value(static_cast<TbxControlHandle>(b), on ? 1 : 0);
}

// The list gives a Pascal string: byte 0 holds the length and the text starts at byte 1.
std::string list_text(int16_t list, int16_t item) {
  unsigned char p[256] = {};
  get_indexed_pstring(p, list, item);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Works out every marker again from its light's direction and colour. The vector has room for the
// map's full capacity, but only the first light_count entries are meaningful.
void place_markers() {
  LightingDialogRun& run = run_state();
  const CEmap* map = run.map;
  run.markers.resize(static_cast<size_t>(map->light_capacity));
  for (int16_t i = 0; i < map->light_count; ++i) {
    const emap_light& l = map->lights[i];
    run.markers[static_cast<size_t>(i)] =
        light_indicator(run.rects[kSphereItem], l.direction_x, l.direction_y, l.direction_z, l.red, l.green, l.blue);
  }
}

// Rendering the sphere is separate from copying it: a plain update copies the kept pixmap, and
// only a dirty one is rendered first. The markers are drawn over the copy, so moving or hiding
// them never touches the pixmap.
void draw_sphere() {
  LightingDialogRun& run = run_state();
  const ShortRect& r = run.rects[kSphereItem];
  erase_sphere_frame(r, 7);
  if (run.sphere_dirty && run.sphere) {
    run.map->render_light_sphere(run.sphere, run.map->table, run.preview_scale);
    run.sphere_dirty = false;
  }
  if (run.sphere) {
    RgbColor16 back;
    tbx_get_back_color(&back);
    const RgbColor16 white{0xFFFF, 0xFFFF, 0xFFFF};
    // The background is white for the copy alone; the port's own colour is put back right after
    // it.
    tbx_set_back_color(&white);
    const ShortRect from = (*run.sphere)->bounds;
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*run.sphere),
                    reinterpret_cast<TbxBitMap*>(*run.dialog->port.portPixMap), &from, &r, kTbxDitherCopy, nullptr);
    tbx_set_back_color(&back);
  }
  if (!run.show_markers) return;
  draw_light_markers(run.markers, run.map->light_count, run.current);
}

// H: the sphere is drawn again by the next update.
void sphere_changed() {
  // Does not set sphere_dirty: a caller that changed the picture itself must do so first. The area
  // is grown by 6 because a marker centred on the rim reaches past the sphere's rectangle.
  LightingDialogRun& run = run_state();
  tbx_set_current_port(&run.dialog->port);
  const ShortRect around = grown(run.rects[kSphereItem], 6);
  tbx_request_redraw_rect(&around);
  erase_sphere_frame(run.rects[kSphereItem], 6);
}

// G: the markers, the light's sliders and swatch follow the current light.
void light_controls_changed() {
  // Does not recompute the map, so a caller that changed a light must have done that already. With
  // no lights the two sliders keep their values.
  LightingDialogRun& run = run_state();
  place_markers();
  if (run.current < run.map->light_count) {
    const emap_light& l = run.map->lights[run.current];
    // Converts to 16.16 with rounding: a brightness of 1.2 becomes 78643.
    if (LegacySlider* b = slider_of(kBrightnessItem)) slider_set_value(b, static_cast<int32_t>(l.brightness * 65536.0f + 0.5f), 1);
    if (LegacySlider* c = slider_of(kConcItem)) slider_set_value(c, l.concentration * 65536, 1);
  }
  tbx_set_current_port(&run.dialog->port);
  tbx_request_redraw_rect(&run.rects[kSwatchItem]);
  redraw_current_document();
  set_cursor_by_id(kNormalCursor, 0);
  sphere_changed();
}

// F: the lights changed, so the table does too.
void lights_changed() {
  LightingDialogRun& run = run_state();
  // The table must be recomputed before light_controls_changed redraws the document, or the redraw
  // would still use the old lighting.
  run.map->compute_map();
  run.sphere_dirty = true;
  light_controls_changed();
}

// The point and the rectangle must be in the same coordinates, here those of the dialog.
void set_direction(emap_light& l, const ShortRect& r, ShortPoint at) {
  float d[3];
  sphere_point_direction(r, at.h, at.v, d);
  l.direction_x = d[0];
  l.direction_y = d[1];
  l.direction_z = d[2];
}

// A press on a visible marker selects that light and may drag it; a press elsewhere adds a light.
// With the markers hidden nothing can be hit, so each press adds one.
void click_sphere(ShortPoint where) {
  LightingDialogRun& run = run_state();
  CEmap* map = run.map;
  const ShortRect& r = run.rects[kSphereItem];
  int16_t found = -1;
  if (run.show_markers) found = light_marker_at(run.markers, map->light_count, where);
  if (found >= 0) {
    run.current = found;
    const light_marker& m = run.markers[static_cast<size_t>(found)];
    // The distance from the pointer to the marker's centre is kept through the drag, so the marker
    // does not jump when it is grabbed off centre.
    const int16_t dv = static_cast<int16_t>(m.v - where.v), dh = static_cast<int16_t>(m.h - where.h);
    ShortPoint at = where;
    int16_t kind = 0;
    wait_for_mouse_change(nullptr, &at, &kind);
    while (kind == 5) {
      // The pointer is held inside the sphere's rectangle, whose bottom and right are exclusive:
      // with left 10 and right 110, h stays within 10 to 109. ShortPoint takes v before h.
      const ShortPoint p{std::clamp<int16_t>(at.v, r.top, static_cast<int16_t>(r.bottom - 1)),
                         std::clamp<int16_t>(at.h, r.left, static_cast<int16_t>(r.right - 1))};
      light_marker& moved = run.markers[static_cast<size_t>(found)];
      moved.h = static_cast<int16_t>(p.h + dh);
      moved.v = static_cast<int16_t>(p.v + dv);
      // An 11 by 11 square around the centre. These positions are provisional: after the drag,
      // place_markers derives them again from the light's direction.
      moved.marker = ShortRect{static_cast<int16_t>(moved.v - 5), static_cast<int16_t>(moved.h - 5),
                               static_cast<int16_t>(moved.v + 6), static_cast<int16_t>(moved.h + 6)};
      set_direction(map->lights[found], r, p);
      // While dragging, only the map and the sphere are refreshed; the document is redrawn once,
      // by light_controls_changed after the loop.
      map->compute_map();
      run.sphere_dirty = true;
      draw_sphere();
      wait_for_mouse_change(nullptr, &at, &kind);
    }
    light_controls_changed();
    return;
  }
  // The light array has a fixed capacity; a press that would overrun it only beeps.
  if (map->light_count >= map->light_capacity) {
    tbx_beep(1);
    return;
  }
  emap_light l;
  l.word = 0;
  l.brightness = kNewLightBrightness;
  l.concentration = kNewLightConc;
  l.red = l.green = l.blue = 1.0f;
  set_direction(l, r, where);
  // The new light goes into the first free slot and becomes the current one: with 3 lights it
  // lands at index 3 and the count becomes 4.
  map->lights[map->light_count] = l;
  run.current = map->light_count;
  ++map->light_count;
  lights_changed();
}

// Keeps at least one light. Deleting index 1 of 3 moves light 2 down to 1, which stays selected;
// deleting index 2 of 3 shifts nothing and selects index 1.
void delete_current_light() {
  LightingDialogRun& run = run_state();
  CEmap* map = run.map;
  if (map->light_count < 2) return;
  for (int16_t i = run.current; i + 1 < map->light_count; ++i) map->lights[i] = map->lights[i + 1];
  --map->light_count;
  if (run.current >= map->light_count) run.current = static_cast<int16_t>(map->light_count - 1);
  lights_changed();
}

void choose_light_colour() {
  LightingDialogRun& run = run_state();
  emap_light& l = run.map->lights[run.current];
  unsigned char prompt[256] = {0};
  get_indexed_pstring(prompt, 1, kColourPrompt);
  // Channels are cut down to whole bytes, so 0.5 becomes 127 and would come back as about 0.498. A
  // cancelled picker returns before the light is written, so its exact colour survives.
  auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v * 255.0f)) & 0xFF; };
  const uint32_t start = byte(l.red) << 16 | byte(l.green) << 8 | byte(l.blue);
  uint32_t chosen = start;
  int16_t saved_script = 0;
  // The keyboard script is put back only if it was really switched, and before the result is
  // looked at, so that cancelling restores it too.
  const bool switched = force_roman_key_script(&saved_script);
  const bool picked = ask_user_for_color(start, &chosen, prompt, nullptr);
  if (switched) restore_key_script(saved_script);
  draw_default_button_ring(run.dialog);
  if (!picked) return;
  l.red = static_cast<float>(chosen >> 16 & 0xFF) / 255.0f;
  l.green = static_cast<float>(chosen >> 8 & 0xFF) / 255.0f;
  l.blue = static_cast<float>(chosen & 0xFF) / 255.0f;
  lights_changed();
}

bool mouse_on_slider(int16_t item, ShortPoint* at) {
  LegacySlider* slider = slider_of(item);
  // The port is set before the mouse is read, so that the position is in the coordinates of the
  // dialog the slider lies in.
  tbx_set_current_port(&run_state().dialog->port);
  tbx_mouse_position(at);
  return slider && slider_hit_test(*at, slider);
}

// Turns the slider values back into the map's units, the reverse of the set-up in
// run_lighting_dialog. The amount is rounded to whole percent: 21626 gives 33, where plain
// truncation would give 32. The other three drop four bits, so 0x10000 becomes 4096.
void store_surface_values() {
  CEmap* map = run_state().map;
  map->amount = static_cast<int16_t>((static_cast<int64_t>(value_of(kAmountItem)) * 100 + 0x8000) >> 16);
  map->shine = static_cast<int16_t>(value_of(kShineItem) >> 4);
  map->picture = static_cast<int16_t>(value_of(kPictureItem) >> 4);
  map->refl = static_cast<int16_t>(value_of(kReflItem) >> 4);
}

// The values other than the preview scale must be set before this is called. On failure the
// sliders already made stay in the run for dispose_run to free.
bool make_sliders() {
  LightingDialogRun& run = run_state();
  // note_label_width gathers its maximum in this global, so it is cleared before each group. The
  // preview scale is measured by itself, so that its label does not narrow the other sliders.
  widest_label_width = 0;
  for (int16_t label : {2, 3, 4, 5, 6, 7, 11}) note_label_width(kLabelList, label, kTitleFont, kLabelSize);
  const int16_t labels = widest_label_width;
  widest_label_width = 0;
  note_label_width(kPreviewScaleLabelList, kPreviewScaleLabel, kTitleFont, kLabelSize);
  const int16_t scale_label = widest_label_width;
  // A Pascal string with its length byte first. The literal is split because the digits after \x05
  // would otherwise be read as part of the hexadecimal escape.
  const unsigned char readout[] = "\x05" "99.00";
  const int16_t readout_width = measure_text_in_font(readout, kValueFont, kLabelSize);
  for (size_t i = 0; i < kSliders; ++i) {
    const SliderRow& row = kSliderRows[i];
    const bool scale = row.item == kPreviewScaleItem;
    ShortRect r = run.rects[row.item];
    r.left = static_cast<int16_t>(r.left + (scale ? scale_label : labels));
    r.right = static_cast<int16_t>(r.right - readout_width);
    r.top = static_cast<int16_t>(r.top + 1);
    r.bottom = static_cast<int16_t>(r.bottom - 1);
    if (scale) {
      // The scale comes from the map, and 16 brings it to 16.16: 4096 becomes 0x10000, the
      // slider's maximum.
      run.preview_scale = run.map->sphere_preview_scale(run.map->table);
      run.values[i] = run.preview_scale * 16;
    }
    const std::string title = list_text(scale ? kPreviewScaleLabelList : kLabelList, row.label);
    run.sliders[i] = slider_create(&r, 0, row.maximum, &run.values[i], &run.dialog->port, nullptr, title.c_str(), row.text,
                                   row.step, 1);
    if (!run.sliders[i]) return false;
  }
  return true;
}

// Also serves a run that was only partly built. The sliders go before the dialog whose port they
// were given. run.map is left for the caller to clear.
void dispose_run() {
  LightingDialogRun& run = run_state();
  for (LegacySlider*& s : run.sliders) {
    if (s) slider_dispose(s);
    s = nullptr;
  }
  if (run.dialog) {
    dispose_dialog_popups(run.dialog);
    tbx_free_dialog(run.dialog);
  }
  run.dialog = nullptr;
  run.markers.clear();
  dispose_pixmap32(run.sphere);
  run.sphere = nullptr;
}

// The map's copy for Cancel shares its table; clearing the pointer keeps the table alive.
void forget_saved(emap_impasto& saved) { saved.table = nullptr; }

void user_item_proc(TbxDialogPtr dialog, int16_t item) { draw_lighting_dialog_item(dialog, item); }

// A press in the document paints one stroke with the current tool while the dialog stays up.
class ImpastoEventDelegate final : public IEventDelegate {
 public:
  // HandleSpaceBar is offered the press first, and the tool tracks it only if that declines. The
  // owner's port is restored either way.
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override {
    if (!HandleSpaceBar(point)) {
      if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->TrackDrag(point);
    }
    RestoreOwnerPort();
    return 0;
  }
};

// Returns true when the key has been used up. Enter and Return are left to the dialog; Delete and
// Backspace need no command key and count as used even when the last light is kept.
bool undo_key(const TbxEventRecord& event) {
  const auto key = static_cast<uint8_t>(event.message & 0xFF);
  if (key == kEnterKey || key == kReturnKey) return false;
  if (key == kDeleteKey || key == kBackspaceKey) {
    delete_current_light();
    return true;
  }
  if (!(event.modifiers & kTbxCmdKey)) return false;
  if (key == 'Z' || key == 'z') {
    undo_last_operation(false);
    return true;
  }
  if (key == 'Y' || key == 'y') {
    redo_last_operation();
    return true;
  }
  return false;
}

}  // namespace

void draw_lighting_dialog_item(TbxDialogPtr, int16_t item) {
  LightingDialogRun& run = run_state();
  // Updates can come while no run is set up or after dispose_run has cleared the dialog; nothing
  // is drawn then.
  if (!run.map || !run.dialog) return;
  if (item == kSphereItem) {
    draw_sphere();
  } else if (item == kSwatchItem) {
    const ShortRect& r = run.rects[kSwatchItem];
    set_fore_color_packed(0);
    tbx_frame_rect(&r);
    const ShortRect inner = grown(r, -1);
    // The size test guards against markers that have been cleared. Without a current light the
    // swatch is filled with the frame's colour.
    if (run.current < run.map->light_count && static_cast<size_t>(run.current) < run.markers.size())
      set_fore_color_packed(run.markers[static_cast<size_t>(run.current)].colour);
    tbx_fill_rect(&inner);
    set_fore_color_packed(0);
  } else if (LegacySlider* s = slider_of(item)) {
    slider_sync_to_value(s);
  }
}

int32_t emap_impasto::run_lighting_dialog() {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return kNoDocumentResult;
  LightingDialogRun& run = run_state();
  // Clears whatever an earlier run left behind, including its slider values and selection.
  run = LightingDialogRun{};
  run.map = this;
  if (const IPictureDatabase* depth = c->plane_database(plane_depth); !depth || !depth->IsValid()) toggle_impasto_display();
  set_cursor_by_id(kNormalCursor, 0);
  ImpastoEventDelegate delegate;
  // From here every way out must call forget_saved before saved goes out of scope, as both fail
  // and the closing path do.
  emap_impasto saved(*this);
  auto fail = [&]() {
    error_alert(kOutOfMemoryAlert);
    dispose_run();
    forget_saved(saved);
    run.map = nullptr;
    return kNoMemoryResult;
  };
  run.dialog = new_dialog_centered(kSurfaceLightingDialog, nullptr, kTbxInFront);
  if (!run.dialog) return fail();
  TbxDialogPtr d = run.dialog;
  if (dialog_h != kNoRememberedOrigin) move_window_on_screen(d, dialog_h, dialog_v);
  run.markers.assign(static_cast<size_t>(light_capacity), light_marker{});
  for (int16_t item = kOkItem; item <= kLightingShownItem; ++item) run.rects[item] = dialog_item_rect(d, item);
  for (int16_t item = kAmountItem; item <= kSwatchItem; ++item)
    tbx_set_dialog_item(d, item, kTbxUserItem, reinterpret_cast<void*>(&user_item_proc), &run.rects[item]);
  value_of(kAmountItem) = tbx_fixed_ratio(amount, 100);
  value_of(kShineItem) = shine * 16;
  value_of(kPictureItem) = picture * 16;
  value_of(kReflItem) = refl * 16;
  value_of(kExposureItem) = exposure_slider_start;
  const ShortRect& sr = run.rects[kSphereItem];
  run.sphere = new_pixmap32(static_cast<int16_t>(sr.bottom - sr.top), static_cast<int16_t>(sr.right - sr.left));
  if (!run.sphere) return fail();
  tbx_set_current_port(&d->port);
  if (!make_sliders()) return fail();
  set_check(kMarkersItem, true);
  // Read after the possible toggle above, so put_back returns to the switch as that call left it.
  const bool visible_at_opening = c->impasto_lit != 0;
  set_check(kLightingShownItem, visible_at_opening);
  run.current = 0;
  run.sphere_dirty = true;
  // Needs the sliders to exist already, since it sets them from light 0.
  light_controls_changed();
  // Taken again once set-up is done and before the first event, so this is the state that Cancel
  // goes back to.
  saved = *this;
  set_cursor_by_id(kNormalCursor, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  delegate.Attach(area, d);

  DocumentDialogHooks hooks;
  hooks.key = undo_key;
  for (;;) {
    const int16_t item = next_document_dialog_item(d, area->GetToolboxWindow(), delegate, kNormalCursor, false, kCancelItem, hooks);
    ShortPoint at{};
    if (item == kOkItem || item == kCancelItem) {
      // The lighting and the switch as they were at the opening; the dialog keeps its place.
      const auto put_back = [&] {
        // The dialog's place is carried around the assignment, which would overwrite it with the
        // snapshot's. The table is shared with the snapshot and has been overwritten by live
        // edits, so it has to be computed again.
        c->impasto_lit = visible_at_opening ? 1 : 0;
        const int16_t h = dialog_h, v = dialog_v;
        CEmap::operator=(saved);
        dialog_h = h;
        dialog_v = v;
        compute_map();
      };
      if (item == kOkItem) {
        // Both calls come before dispose_run, as the window's origin can only be read while the
        // dialog exists.
        store_surface_values();
        window_global_origin(d, &dialog_h, &dialog_v);
      } else {
        put_back();
        place_markers();
        redraw_current_document();
      }
      dispose_run();
      disable_main_menus(false);
      // Liquid ink is shaded by the map when it is rendered, so it takes the lighting now left.
      // Rows the tile engine could not hold would leave a layer lit in bands: the new lighting is
      // then given up, the layers are lit again as they were, and nothing is recorded.
      const TileLossWatch watch(c);
      // The watch is created before this rendering and asked after it, so it covers the tiles
      // written here.
      rerender_liquid_ink_layers();
      const bool kept = item == kOkItem && !watch.tiles_lost();
      if (item == kOkItem && !kept) {
        put_back();
        rerender_liquid_ink_layers();
      }
      if (kept) {
        // The switch gets a record of its own, and only if it differs from its state at the
        // opening; switching it off and on again records nothing.
        record_impasto_lighting(*this);
        if ((c->impasto_lit != 0) != visible_at_opening) record_impasto_toggle(c->impasto_lit != 0);
      }
      // Cancel, or lighting given up, puts the switch back: the button follows it.
      show_impasto_switch(c);
      c->invalidate_window();
      if (kept) set_document_changed(c->document_changed, true);
      update_menu_state();
      forget_saved(saved);
      run.map = nullptr;
      if (item == kOkItem && !kept) error_alert(kOutOfMemoryAlert);
      // 1 means the lighting was kept; 0 covers both Cancel and an OK that was given up.
      return kept ? 1 : 0;
    }
    switch (item) {
      case kAmountItem:
      case kShineItem:
      case kPictureItem:
      case kReflItem:
        // These four values go into the map without compute_map or a new sphere; only the document
        // is redrawn.
        if (mouse_on_slider(item, &at)) {
          slider_track_click(slider_of(item), &at);
          store_surface_values();
          redraw_current_document();
        }
        break;
      case kSphereItem: {
        ShortPoint where{};
        tbx_set_current_port(&d->port);
        tbx_mouse_position(&where);
        click_sphere(where);
        break;
      }
      case kBrightnessItem:
      case kConcItem:
      case kExposureItem:
        // lights[run.current] is used below, so the case needs at least one light, although the
        // exposure belongs to the whole map.
        if (light_count > 0 && mouse_on_slider(item, &at)) {
          slider_track_click(slider_of(item), &at);
          emap_light& l = lights[run.current];
          if (item == kBrightnessItem) l.brightness = static_cast<float>(value_of(item) / 65536.0);
          else if (item == kConcItem) l.concentration = static_cast<int16_t>((value_of(item) + 0x8000) >> 16);
          else exposure = static_cast<float>(value_of(item) / 65536.0);
          lights_changed();
        }
        break;
      case kPreviewScaleItem:
        if (light_count > 0 && mouse_on_slider(item, &at)) {
          slider_track_click(slider_of(item), &at);
          // Affects the sphere's picture alone; neither the map nor the document changes.
          run.preview_scale = static_cast<int16_t>(value_of(item) >> 4);
          run.sphere_dirty = true;
          sphere_changed();
        }
        break;
      case kSwatchItem:
        if (light_count > 0) choose_light_colour();
        break;
      case kMarkersItem:
        // The kept sphere picture is still valid, so sphere_dirty stays as it is.
        run.show_markers = !run.show_markers;
        set_check(kMarkersItem, run.show_markers);
        sphere_changed();
        break;
      case kLightingShownItem:
        // Takes effect on the canvas at once; Cancel or a failed OK undoes it through put_back.
        c->impasto_lit = c->impasto_lit ? 0 : 1;
        set_check(kLightingShownItem, c->impasto_lit != 0);
        show_impasto_switch(c);
        redraw_current_document();
        break;
      default:
        break;
    }
  }
}
