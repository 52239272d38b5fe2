/*
 * Runs the effect's modal dialog, from loading its template to OK or Cancel. Controls write
 * straight into the shared settings and the lighting map, so the preview, drawn through the
 * ordinary pass, shows each change at once. Cancel therefore works by putting back a copy taken
 * before the event loop starts. The dialog's pieces live in one static state beside that of the
 * light sphere, and close_dialog takes down both, including after an opening that failed halfway.
 * The draw routine for the items is called while the dialog runs and finds everything through
 * these states.
 */
#include "effects/surface_texture_dialog.h"

#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/pixmaps.h"
#include "app/text/string_lists.h"
#include "CEmap.h"
#include "color/current_colours.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/document_globals.h"
#include "effects/emap_impasto.h"
#include "effects/light_sphere.h"
#include "selection/channels/channel_menu_items.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kPreviewItem = 3,
  kSourceTitleItem = 4,
  kSourcePopupItem = 5,
  kSoftenItem = 6,
  kInvertItem = 7,
  kAmountItem = 8,
  kShineItem = 9,
  kPictureItem = 10,
  kReflItem = 11,
  kSphereItem = 12,
  kBrightnessItem = 13,
  kConcItem = 14,
  kExposureItem = 15,
  kDisplayItem = 16,
  kSwatchItem = 17,
  kIndicatorsItem = 18,
  // The eight direction items must stay consecutive: the preset is the item number less 19, giving
  // 0 to 7.
  kFirstDirectionItem = 19,
  kLastDirectionItem = 26,
};
constexpr int16_t kMissingTemplateAlert = 217;
constexpr int16_t kSliderTitleList = 2;
constexpr int16_t kTitleFont = 3, kValueFont = 4, kLabelSize = 9;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kNormalCursor = -1;
constexpr int32_t kExposureStart = 92682;  // sqrt(2) in 16.16
constexpr uint8_t kDeleteKey = 127, kBackspaceKey = 8;

// One slider of the dialog: its item, title (string list 2), range (from 0) and value text.
struct SliderRow {
  int16_t item;
  int16_t title;
  int32_t maximum;
  SliderTextProc text;
};

// In the order they are made.
const SliderRow kSliderRows[] = {
    {kSoftenItem, 118, 50 << 16, slider_text_fixed1},  {kAmountItem, 55, 2 << 16, slider_text_percent},
    {kShineItem, 103, 1 << 16, slider_text_percent},   {kPictureItem, 104, 1 << 16, slider_text_percent},
    {kReflItem, 119, 1 << 16, slider_text_percent},    {kBrightnessItem, 41, 2 << 16, slider_text_fixed2},
    {kExposureItem, 46, 2 << 16, slider_text_fixed2},  {kConcItem, 89, 7 << 16, slider_text_fixed2},
    {kDisplayItem, 90, 1 << 16, slider_text_fixed2},
};
// A slider's position in this table is also its index in the state's sliders and values arrays;
// slider_index makes the link from an item number.
constexpr size_t kSliders = sizeof kSliderRows / sizeof kSliderRows[0];

// Steps are in 16.16 like the ranges. The concentration moves by whole units because the light
// stores it as an integer.
int32_t slider_step(int16_t item) {
  switch (item) {
    case kSoftenItem:
      return tbx_fixed_ratio(1, 3);
    case kBrightnessItem:
    case kExposureItem:
      return tbx_fixed_ratio(1, 128);
    case kConcItem:
      return 1 << 16;
    case kDisplayItem:
      return tbx_fixed_ratio(1, 256);
    default:
      return tbx_fixed_ratio(1, 100);
  }
}

// What Cancel puts back.
struct SavedSettings {
  SurfaceTextureSettings settings;
  float exposure = 1.0f;
  int16_t light_count = 0;
  std::vector<SurfaceLight> lights;
};

struct SurfaceTextureDialogState {
  TbxDialogPtr dialog = nullptr;
  // Kept here because the preview is drawn from a callback that has no parameter for it;
  // surface_texture_dialog_merges hands it over.
  bool merge = false;
  // The pop-up writes its choice here through a pointer. The item number is the relief source
  // itself, so it is copied to using_source without conversion.
  int16_t popup_value = 1;
  uint8_t invert = 0;
  LegacyPopup popup;
  TbxMenuHandle menu = nullptr;
  LegacySlider* sliders[kSliders] = {};
  // Each slider holds a pointer to its value in this array, so the array must outlive the sliders;
  // being part of the static state, it does.
  int32_t values[kSliders] = {};
  SavedSettings saved;
};

SurfaceTextureDialogState& dialog_state() {
  static SurfaceTextureDialogState state;
  return state;
}

// Gives kSliders, one past the last index, for an item that is not a slider.
size_t slider_index(int16_t item) {
  for (size_t i = 0; i < kSliders; ++i)
    if (kSliderRows[i].item == item) return i;
  return kSliders;
}

LegacySlider* slider_of(int16_t item) {
  const size_t i = slider_index(item);
  return i < kSliders ? dialog_state().sliders[i] : nullptr;
}

// The item must be one of the table's sliders: unlike slider_of, this does not test the index.
int32_t& value_of(int16_t item) { return dialog_state().values[slider_index(item)]; }

void user_item_proc(TbxDialogPtr dialog, int16_t item) { draw_surface_texture_item(dialog, item); }

void set_check(int16_t item, bool on) {
  if (void* b = dialog_item_handle(dialog_state().dialog, item))
    tbx_set_control_value(static_cast<TbxControlHandle>(b), on ? 1 : 0);
}

std::string list_text(int16_t list, int16_t item) {
  unsigned char p[256] = {};
  get_indexed_pstring(p, list, item);
  // A Pascal string: the first byte is the length and the text follows it.
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

bool has_clone_source() { return clone_source != nullptr; }

// Copies only the lights in use, not the map's whole table. The map must exist, which
// run_surface_texture_dialog checks before anything else.
void save_for_cancel() {
  SurfaceTextureDialogState& st = dialog_state();
  const CEmap* map = surface_texture_map();
  st.saved.settings = surface_texture_settings();
  st.saved.exposure = map->exposure;
  st.saved.light_count = map->light_count;
  st.saved.lights.assign(map->lights, map->lights + map->light_count);
}

// Fields are put back one by one, so those that are not user choices of the effect stay as the
// dialog left them: zscale and relief_scale from the last preview, and the sphere's display
// settings. The map's table is not rebuilt here; prepare_surface_texture_map does that before the
// next run.
void restore_after_cancel() {
  SurfaceTextureDialogState& st = dialog_state();
  CEmap* map = surface_texture_map();
  SurfaceTextureSettings& s = surface_texture_settings();
  const SurfaceTextureSettings& k = st.saved.settings;
  s.amount = k.amount;
  s.direction_preset = k.direction_preset;
  s.using_source = k.using_source;
  s.shine = k.shine;
  s.picture = k.picture;
  s.refl = k.refl;
  s.soften = k.soften;
  s.inv = k.inv;
  map->exposure = st.saved.exposure;
  map->light_count = st.saved.light_count;
  for (size_t i = 0; i < st.saved.lights.size(); ++i) map->lights[i] = st.saved.lights[i];
}

// The sliders' values into the settings, as OK and the tracking store them.
void store_slider(int16_t item) {
  SurfaceTextureSettings& s = surface_texture_settings();
  const int32_t v = value_of(item);
  switch (item) {
    case kSoftenItem:
      s.soften = v;
      break;
    case kAmountItem:
      // Turns 16.16 into whole percent with rounding. A value of 36044, just under 0.55, gives 55;
      // cutting off would give 54 and lose a percent each time the dialog opened and closed.
      s.amount = static_cast<int16_t>((static_cast<int64_t>(v) * 100 + 0x8000) / 65536);
      break;
    case kShineItem:
      // From 16.16 to 4.12: 1.0 goes from 65536 to 4096.
      s.shine = static_cast<int16_t>(v / 16);
      break;
    case kPictureItem:
      s.picture = static_cast<int16_t>(v / 16);
      break;
    case kReflItem:
      s.refl = static_cast<int16_t>(v / 16);
      break;
    default:
      break;
  }
}

// Also called when opening failed partway, so the dialog and the menu are tested before use and
// the pointers are cleared afterwards. Sliders and pop-ups go before the dialog, since they were
// made on it.
void close_dialog() {
  SurfaceTextureDialogState& st = dialog_state();
  LightSphereState& sphere = light_sphere_state();
  sphere.indicators.clear();
  dispose_pixmap32(sphere.sphere_pixmap);
  sphere.sphere_pixmap = nullptr;
  end_effect_preview();
  dispose_surface_texture_sliders();
  // A pop-up drawn by the program releases the menu it shows: the menu is freed here only when
  // it was left to the dialog.
  const bool shown_by_popup = st.menu && st.popup.menu == st.menu;
  if (st.dialog) dispose_dialog_popups(st.dialog);
  // If the pop-up showed this menu and its menu pointer is null after the disposal, the menu is
  // already gone and freeing it here would be a second time.
  if (st.menu && !(shown_by_popup && !st.popup.menu)) {
    tbx_uninstall_menu(kReliefSourcePopupMenu);
    tbx_free_menu(st.menu);
  }
  st.menu = nullptr;
  if (st.dialog) tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  sphere.dialog = nullptr;
  st.saved.lights.clear();
}

// An alert of 0 closes without a message, as is done when the pop-up's menu cannot be loaded.
// Always returns false, so callers can return it directly.
bool fail_opening(int16_t alert) {
  if (alert) error_alert(alert);
  close_dialog();
  return false;
}

// On false the sliders made so far stay in the state, where close_dialog finds and disposes of
// them.
bool make_sliders(TbxDialogPtr d) {
  SurfaceTextureDialogState& st = dialog_state();
  // note_label_width gathers its maximum in this global, so it is reset before each group of
  // titles that shares a label column.
  widest_label_width = 0;
  for (int16_t title : {118, 55, 103, 104, 41, 46, 89}) note_label_width(kSliderTitleList, title, kTitleFont, kLabelSize);
  const int16_t labels = widest_label_width;
  // The literal is split after the length byte because a hex escape takes in every hex digit that
  // follows, and the 99 would become part of it.
  const unsigned char readout[] = "\x05" "99.00";
  const int16_t readout_width = measure_text_in_font(readout, kValueFont, kLabelSize);
  for (size_t i = 0; i < kSliders; ++i) {
    const SliderRow& row = kSliderRows[i];
    ShortRect r = dialog_item_rect(d, row.item);
    int16_t label = labels;
    // The display slider is measured by itself and gets a label column of its own. Its starting
    // value comes from the map's table, not from the stored settings, so the sphere starts at a
    // scale that suits the current lights.
    if (row.item == kDisplayItem) {
      widest_label_width = 0;
      note_label_width(kSliderTitleList, row.title, kTitleFont, kLabelSize);
      label = widest_label_width;
      emap_impasto* map = static_cast<emap_impasto*>(surface_texture_map());
      surface_texture_settings().sphere_display_scale = map->sphere_preview_scale(map->table);
      st.values[i] = surface_texture_settings().sphere_display_scale * 16;
    }
    // The item's rectangle covers label, track and readout; the slider gets what remains between
    // the two texts.
    r.left = static_cast<int16_t>(r.left + label);
    r.right = static_cast<int16_t>(r.right - readout_width);
    r.top = static_cast<int16_t>(r.top + 1);
    r.bottom = static_cast<int16_t>(r.bottom - 1);
    const std::string title = list_text(kSliderTitleList, row.title);
    st.sliders[i] = slider_create(&r, 0, row.maximum, &st.values[i], &d->port, nullptr, title.c_str(), row.text,
                                  slider_step(row.item), 1);
    if (!st.sliders[i]) return false;
  }
  return true;
}

// The reverse of store_slider: an amount of 100 becomes 1.0 and a shine of 4096 becomes 65536.
// Brightness and concentration are left out because set_light_sliders fills them from a light, and
// the display scale is set in make_sliders.
void slider_values_from_settings() {
  const SurfaceTextureSettings& s = surface_texture_settings();
  value_of(kSoftenItem) = s.soften;
  value_of(kAmountItem) = tbx_fixed_ratio(s.amount, 100);
  value_of(kShineItem) = s.shine * 16;
  value_of(kPictureItem) = s.picture * 16;
  value_of(kReflItem) = s.refl * 16;
  value_of(kExposureItem) = kExposureStart;
}

// The dialog's port is made current before the mouse is read, so that the point and the slider's
// rectangle share coordinates. False when the slider does not exist or the click fell beside it,
// such as on its label.
bool mouse_on_slider(int16_t item, ShortPoint* at) {
  SurfaceTextureDialogState& st = dialog_state();
  LegacySlider* slider = slider_of(item);
  tbx_set_current_port(&st.dialog->port);
  tbx_mouse_position(at);
  return slider && slider_hit_test(*at, slider);
}

}  // namespace

bool surface_texture_dialog_merges() { return dialog_state().merge; }

// Brightness is rounded to 16.16, so 1.25 becomes 81920; the concentration is a whole number and
// needs no rounding. Sliders that do not exist are passed over.
void set_light_sliders(const SurfaceLight& light) {
  if (LegacySlider* b = slider_of(kBrightnessItem))
    slider_set_value(b, static_cast<int32_t>(light.brightness * 65536.0f + 0.5f), 1);
  if (LegacySlider* c = slider_of(kConcItem)) slider_set_value(c, light.concentration * 65536, 1);
}

void dispose_surface_texture_sliders() {
  SurfaceTextureDialogState& st = dialog_state();
  for (LegacySlider*& s : st.sliders) {
    if (s) slider_dispose(s);
    // Clearing the pointer makes a second call harmless and lets slider_of report the slider as
    // missing.
    s = nullptr;
  }
}

// The preview item shades its picture anew on each draw, so a settings change needs no more than
// an invalidation to appear. Items that are neither preview, sphere nor swatch are looked up as
// sliders, and unknown ones draw nothing.
void draw_surface_texture_item(TbxDialogPtr, int16_t item) {
  LightSphereState& sphere = light_sphere_state();
  if (item == kPreviewItem) {
    set_cursor_by_id(kBusyCursor, 0);
    render_surface_texture_preview();
    set_cursor_by_id(kNormalCursor, 0);
    draw_effect_preview();
  } else if (item == kSphereItem) {
    draw_light_sphere();
  } else if (item == kSwatchItem) {
    set_fore_color_packed(0);
    tbx_frame_rect(&sphere.swatch_rect);
    const ShortRect inner{static_cast<int16_t>(sphere.swatch_rect.top + 1), static_cast<int16_t>(sphere.swatch_rect.left + 1),
                          static_cast<int16_t>(sphere.swatch_rect.bottom - 1),
                          static_cast<int16_t>(sphere.swatch_rect.right - 1)};
    const CEmap* map = surface_texture_map();
    // The selected light can be missing from the map or from the indicators, for instance when no
    // lights are left. The colour then stays 0 and the swatch is filled with it.
    if (map && sphere.selected_light < map->light_count &&
        static_cast<size_t>(sphere.selected_light) < sphere.indicators.size())
      set_fore_color_packed(sphere.indicators[static_cast<size_t>(sphere.selected_light)].colour);
    tbx_fill_rect(&inner);
    set_fore_color_packed(0);
  } else if (LegacySlider* s = slider_of(item)) {
    slider_sync_to_value(s);
  }
}

// True after OK, with the choices in the settings and the map; false after Cancel or when the
// dialog could not be opened.
bool run_surface_texture_dialog(picture* target, const ShortRect& area, bool merge) {
  SurfaceTextureDialogState& st = dialog_state();
  LightSphereState& sphere = light_sphere_state();
  SurfaceTextureSettings& settings = surface_texture_settings();
  CEmap* map = surface_texture_map();
  if (!map) return false;
  set_cursor_by_id(kNormalCursor, 0);
  st.merge = merge;
  TbxDialogPtr d = new_dialog_centered(kSurfaceTextureDialog, nullptr, kTbxInFront);
  if (!d) {
    error_alert(kMissingTemplateAlert);
    return false;
  }
  // From here on a failure must leave through fail_opening, which clears up whatever has been made
  // so far.
  st.dialog = d;
  sphere.dialog = d;
  // Sized for the map's capacity rather than its present count, so there is a marker for every
  // light it can hold.
  sphere.indicators.assign(static_cast<size_t>(map->light_capacity), light_marker{});
  clear_dialog_popups(d);
  st.menu = tbx_load_menu(kReliefSourcePopupMenu);
  if (!st.menu) return fail_opening(0);
  // The channel entries have to be in the menu before the pop-up is attached, because a stored
  // source of 6 or more selects one of them.
  append_channel_menu_items(st.menu);
  tbx_install_menu(st.menu, -1);
  // These items are drawn by the program. The size and place come from the template, and only the
  // draw routine is installed.
  for (int16_t item : {kPreviewItem, kSoftenItem, kAmountItem, kShineItem, kPictureItem, kReflItem, kSphereItem,
                       kBrightnessItem, kConcItem, kExposureItem, kDisplayItem, kSwatchItem}) {
    const ShortRect r = dialog_item_rect(d, item);
    tbx_set_dialog_item(d, item, kTbxUserItem, reinterpret_cast<void*>(&user_item_proc), &r);
  }
  tbx_set_current_port(&d->port);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  if (!begin_effect_preview(d, target, &area, &preview_at, 0, 0, 0)) return fail_opening(kOutOfMemoryAlert);
  // Done before the pop-up value is taken, so a channel that the current canvas lacks cannot be
  // selected in the menu.
  settings.using_source = validated_relief_source(settings.using_source);
  st.popup_value = settings.using_source;
  slider_values_from_settings();
  sphere.sphere_rect = dialog_item_rect(d, kSphereItem);
  sphere.sphere_pixmap = new_pixmap32(static_cast<int16_t>(sphere.sphere_rect.bottom - sphere.sphere_rect.top),
                                      static_cast<int16_t>(sphere.sphere_rect.right - sphere.sphere_rect.left));
  if (!sphere.sphere_pixmap) return fail_opening(kOutOfMemoryAlert);
  sphere.swatch_rect = dialog_item_rect(d, kSwatchItem);
  tbx_set_current_port(&d->port);
  if (!make_sliders(d)) return fail_opening(kOutOfMemoryAlert);
  settings.show_indicators = 1;
  set_check(kIndicatorsItem, true);
  // Without a clone source a stored clone relief shows as the paper grain, which OK applies: the
  // preview uses it too, or it would show a relief the pop-up does not offer. Cancel keeps the
  // stored source.
  const int16_t stored_source = settings.using_source;
  if (!has_clone_source() && (st.popup_value == kReliefCloneDifference || st.popup_value == kReliefCloneLuminance))
    st.popup_value = settings.using_source = kReliefPaperGrain;
  st.invert = settings.inv;
  set_check(kInvertItem, st.invert != 0);
  popup_attach(&st.popup, tbx_selected_resource_file(), d, kSurfaceTextureDialog, kSourcePopupItem, kSourceTitleItem,
               kReliefSourcePopupMenu, st.menu, &st.popup_value, nullptr, 1, 1);
  if (settings.direction_preset >= 0 && settings.direction_preset <= 7)
    set_check(static_cast<int16_t>(kFirstDirectionItem + settings.direction_preset), true);
  // The two clone reliefs stay visible in the menu but can be chosen only while a clone source is
  // set.
  for (int16_t item : {kReliefCloneDifference, kReliefCloneLuminance}) {
    if (has_clone_source()) tbx_enable_menu_item(st.menu, item);
    else tbx_disable_menu_item(st.menu, item);
  }
  sphere.selected_light = 0;
  // Taken before the first event, so no change made in the dialog gets into the copy. The source
  // is then corrected to the stored one, since the fallback to the grain above has already changed
  // the settings.
  save_for_cancel();
  st.saved.settings.using_source = stored_source;
  place_light_indicators();
  if (map->light_count > 0) set_light_sliders(map->lights[0]);
  settings.sphere_needs_rendering = 1;
  tbx_show_window(d);
  set_cursor_by_id(kNormalCursor, 0);
  draw_default_button_ring(d);
  // OK and Cancel both turn the menus on again before closing; a new way out of the loop must do
  // so too.
  disable_main_menus(true);

  TbxEventRecord event{};
  for (;;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    // System and update events, and those meant for other windows, go to the main dispatcher so
    // the rest of the program keeps working behind the dialog.
    bool to_dispatcher = event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || !tbx_event_is_for_dialog(&event);
    if (!to_dispatcher) {
      bool hit = false;
      if (event.what == kTbxKeyDown) {
        const auto key = static_cast<uint8_t>(event.message & 0xFF);
        // The key is used up only if a light was deleted; otherwise it goes on to the ordinary key
        // filter.
        if ((key == kDeleteKey || key == kBackspaceKey) && delete_selected_light()) continue;
        hit = dialog_key_filter(&event, d, &item);
      }
      if (!hit) {
        if (event.what == kTbxMouseDown) preview_track_click(&event);
        TbxDialogPtr which = nullptr;
        if (tbx_dialog_handle_event(&event, &which, &item) && which == d)
          hit = true;
        else if (event.what == kTbxNullEvent)
          to_dispatcher = true;
        else
          continue;
      }
    }
    if (to_dispatcher) {
      // The main colour can change while the dispatcher handles an event. Comparing it before and
      // after catches that, and the new colour is handed to the lights.
      const PackedRgb main_before = current_colours().current;
      // A false result from the dispatcher ends the dialog the same way as Cancel, with everything
      // put back.
      if (!dispatch_event(&event, d, 1, nullptr)) item = kCancelItem;
      else if (current_colours().current != main_before && map->light_count > 0) take_main_colour(current_colours().current);
      if (item != kCancelItem) continue;
    }
    ShortPoint at{};
    switch (item) {
      case kOkItem:
        // Tracking has stored these already; storing them again makes sure the settings match what
        // the sliders show. The lights and the exposure are in the map by now and need no step
        // here.
        for (int16_t s : {kSoftenItem, kAmountItem, kShineItem, kPictureItem, kReflItem}) store_slider(s);
        settings.using_source = st.popup_value;
        disable_main_menus(false);
        close_dialog();
        return true;
      case kCancelItem:
        restore_after_cancel();
        disable_main_menus(false);
        close_dialog();
        return false;
      case kSourcePopupItem:
        popup_track_click(&st.popup);
        settings.using_source = st.popup_value;
        invalidate_effect_preview();
        break;
      case kSoftenItem:
      case kAmountItem:
      case kShineItem:
      case kPictureItem:
      case kReflItem:
        // A click on the item but beside the slider changes nothing and causes no new preview.
        if (mouse_on_slider(item, &at)) {
          slider_track_click(slider_of(item), &at);
          store_slider(item);
          invalidate_effect_preview();
        }
        break;
      case kInvertItem:
        st.invert = st.invert ? 0 : 1;
        set_check(kInvertItem, st.invert != 0);
        settings.inv = st.invert;
        invalidate_effect_preview();
        break;
      case kSphereItem: {
        // A copy, because the conversion to the dialog's coordinates changes the point in place.
        ShortPoint where = event.where;
        tbx_set_current_port(&d->port);
        tbx_screen_to_port_point(&where);
        click_light_sphere(where);
        break;
      }
      case kBrightnessItem:
      case kConcItem:
      case kExposureItem:
        // With no lights in the map there is nothing to adjust, and lights[selected_light] would
        // not be a light in use.
        if (map->light_count > 0 && mouse_on_slider(item, &at)) {
          slider_track_click(slider_of(item), &at);
          SurfaceLight& l = map->lights[sphere.selected_light];
          if (item == kBrightnessItem) l.brightness = static_cast<float>(value_of(item) / 65536.0);
          else if (item == kConcItem) l.concentration = static_cast<int16_t>((value_of(item) + 0x8000) / 65536);
          else map->exposure = static_cast<float>(value_of(item) / 65536.0);
          // A light adjusted by hand no longer matches the chosen direction button. Unlike the
          // settings sliders above, these change the map itself, so refresh_lights is called
          // instead of only invalidating the preview.
          clear_direction_preset();
          refresh_lights();
        }
        break;
      case kDisplayItem:
        if (map->light_count > 0 && mouse_on_slider(item, &at)) {
          slider_track_click(slider_of(item), &at);
          // Affects the sphere's display alone, so the picture's preview is not invalidated.
          // Dividing by 16 undoes the factor used in make_sliders.
          settings.sphere_display_scale = static_cast<int16_t>(value_of(item) / 16);
          settings.sphere_needs_rendering = 1;
          redraw_sphere_area();
        }
        break;
      case kSwatchItem:
        choose_selected_light_colour();
        break;
      case kIndicatorsItem:
        settings.show_indicators = settings.show_indicators ? 0 : 1;
        set_check(kIndicatorsItem, settings.show_indicators != 0);
        redraw_sphere_area();
        break;
      default:
        // Item 21, for example, chooses preset 2. Any other item number that gets here is ignored
        // and the loop goes on.
        if (item >= kFirstDirectionItem && item <= kLastDirectionItem)
          choose_direction_preset(static_cast<int16_t>(item - kFirstDirectionItem));
        break;
    }
  }
}
