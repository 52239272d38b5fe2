/*
 * Runs the modal frame that the effect dialogs share, from loading the template to releasing what
 * was taken. A caller goes through open or open_plain, add_sliders and show, then calls next_item
 * in a loop and ends with close. Sliders are kept as pairs of item number and pointer, so the item
 * number that next_item returns also finds the slider for track_slider. Drawing comes in from the
 * toolbox through one plain function, which forwards to a procedure kept in a static slot; that
 * single slot is why two of these dialogs cannot be open together.
 */
#include "effects/focus/slider_effect_dialog.h"

#include <string>

#include "app/dialogs/colour_swatch_item.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/text/key_script.h"
#include "brushes/commands/small_routines.h"
#include "color/colour_picker.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "selection/channels/channel_menu_items.h"
#include "tbx_control.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kTitleFont = 3, kValueFont = 4, kLabelSize = 9;

// The dialog's user items are drawn by the effect through the one open dialog's procedure.
EffectItemProc& open_item_proc() {
  // One slot for the whole program, since the toolbox callback brings only a dialog and an item
  // and cannot reach a SliderEffectDialog.
  static EffectItemProc proc = nullptr;
  return proc;
}

void draw_open_dialog_item(TbxDialogPtr dialog, int16_t item) {
  if (EffectItemProc proc = open_item_proc()) proc(dialog, item);
}

// The first byte is the length: the bytes 5, A, n, g, l, e become "Angle".
std::string slider_title(int16_t list, int16_t item) {
  unsigned char p[256] = {};
  get_indexed_pstring(p, list, item);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

}  // namespace

void slider_text_degrees(int32_t value, unsigned char* out, uint8_t with_unit) {
  format_slider_angle_value(value, out, with_unit != 0);
}

bool SliderEffectDialog::open(int16_t template_id, picture* target, const ShortRect& area, int16_t preview_item,
                              uint8_t changes_top_byte, EffectItemProc draw) {
  set_cursor_by_id(kDefaultCursorId, 0);
  dialog_ = new_dialog_centered(template_id, nullptr, kTbxInFront);
  if (!dialog_) return false;
  // Filled before an item procedure is installed, so a redraw during the set-up already finds the
  // effect's drawing.
  open_item_proc() = draw;
  tbx_set_current_port(&dialog_->port);
  install_item_proc(preview_item);
  const ShortRect preview_at = item_rect(preview_item);
  if (!begin_effect_preview(dialog_, target, &area, &preview_at, changes_top_byte, 0, 0)) {
    // Undone by hand and not through close, so title_list and the handlers the caller has set keep
    // their values.
    tbx_free_dialog(dialog_);
    dialog_ = nullptr;
    open_item_proc() = nullptr;
    return false;
  }
  return true;
}

bool SliderEffectDialog::open_plain(int16_t template_id, EffectItemProc draw) {
  set_cursor_by_id(kDefaultCursorId, 0);
  dialog_ = new_dialog_centered(template_id, nullptr, kTbxInFront);
  if (!dialog_) return false;
  open_item_proc() = draw;
  // No preview is started here, so next_item must not offer it clicks; close sets this back to
  // true.
  pan_preview = false;
  tbx_set_current_port(&dialog_->port);
  return true;
}

bool SliderEffectDialog::add_sliders(const std::vector<EffectSliderRow>& rows, const std::vector<int16_t>& title_items,
                                     const char* value_sample) {
  // Shared with note_label_width, which raises it title by title. It has to start from 0, or a
  // wider title of an earlier dialog would push these sliders to the right.
  widest_label_width = 0;
  for (int16_t t : title_items) note_label_width(title_list, t, kTitleFont, kLabelSize);
  unsigned char sample[256] = {};
  const std::string text(value_sample);
  // The length goes into one byte ahead of the text, so value_sample may have at most 255
  // characters.
  sample[0] = static_cast<unsigned char>(text.size());
  text.copy(reinterpret_cast<char*>(sample + 1), text.size());
  const int16_t value_width = measure_text_in_font(sample, kValueFont, kLabelSize);
  for (const EffectSliderRow& s : rows) {
    // The slider gets what titles and values leave: an item from 20 to 220, with 60 for the titles
    // and 30 for the values, gives a slider from 80 to 190.
    ShortRect r = item_rect(s.item);
    r.top = static_cast<int16_t>(r.top + 1);
    r.bottom = static_cast<int16_t>(r.bottom - 1);
    r.left = static_cast<int16_t>(r.left + widest_label_width);
    r.right = static_cast<int16_t>(r.right - value_width);
    const std::string title = slider_title(title_list, s.title_item);
    LegacySlider* slider =
        slider_create(&r, s.minimum, s.maximum, s.value, &dialog_->port, s.action, title.c_str(), s.text, s.step, 1);
    if (!slider) {
      // close also disposes the sliders made in earlier turns of the loop.
      close();
      return false;
    }
    sliders_.emplace_back(s.item, slider);
    install_item_proc(s.item);
  }
  return true;
}

void SliderEffectDialog::show() {
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(dialog_);
  draw_default_button_ring(dialog_);
  disable_main_menus(true);
}

// An event for the dialog passes the activation and key handlers, the key filter, the mouse
// handler, the preview and the toolbox, in that order; a handler that answers true ends it there.
// What is left goes to other_event_handler and then to the dispatcher.
int16_t SliderEffectDialog::next_item() {
  TbxEventRecord event{};
  for (;;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    bool to_dispatcher =
        event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || !tbx_event_is_for_dialog(&event);
    // The handler is only told; the event still goes on to the toolbox.
    if (event.what == kTbxActivateEvent && activate_handler && !to_dispatcher)
      activate_handler((event.modifiers & kTbxActiveFlag) != 0);
    if (!to_dispatcher && event.what == kTbxKeyDown && key_handler &&
        key_handler(static_cast<char>(event.message & 0xFF)))
      continue;
    if (!to_dispatcher && !dialog_key_filter(&event, dialog_, &item)) {
      if (event.what == kTbxMouseDown && mouse_handler && mouse_handler(&event)) continue;
      if (event.what == kTbxMouseDown && pan_preview && preview_track_click(&event)) continue;
      TbxDialogPtr which = nullptr;
      if (tbx_dialog_handle_event(&event, &which, &item) && which == dialog_) return item;
      // Only a null event goes on to the dispatcher; any other event the toolbox took without a
      // hit is finished.
      if (event.what != kTbxNullEvent) continue;
      to_dispatcher = true;
    }
    // Reached with to_dispatcher false only when the key filter took the event and set the item.
    if (!to_dispatcher) return item;
    if (other_event_handler && other_event_handler(event)) continue;
    if (!dispatch_event(&event, dialog_, 1, nullptr)) return kCancel;
    if (after_dispatch) after_dispatch();
  }
}

bool SliderEffectDialog::track_slider(int16_t item) {
  LegacySlider* slider = slider_of(item);
  ShortPoint at{};
  // The mouse position is read in the current port's coordinates, so the dialog's port has to be
  // set first.
  tbx_set_current_port(&dialog_->port);
  tbx_mouse_position(&at);
  if (!slider || !slider_hit_test(at, slider)) return false;
  slider_track_click(slider, &at);
  return true;
}

void SliderEffectDialog::sync_slider(int16_t item) { slider_sync_to_value(slider_of(item)); }

void SliderEffectDialog::set_slider_range(int16_t item, int32_t minimum, int32_t maximum) {
  LegacySlider* slider = slider_of(item);
  if (!slider) return;
  slider->min_value = minimum;
  slider->max_value = maximum;
  // range repeats the distance between the two ends and has to change with them.
  slider->range = maximum - minimum;
}

TbxControlHandle SliderEffectDialog::control(int16_t item) const {
  return static_cast<TbxControlHandle>(dialog_item_handle(dialog_, item));
}

ShortRect SliderEffectDialog::item_rect(int16_t item) const {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect r{};
  tbx_get_dialog_item(dialog_, item, &kind, &handle, &r);
  return r;
}

void SliderEffectDialog::dispose_sliders() {
  for (auto& s : sliders_) slider_dispose(s.second);
  sliders_.clear();
}

void SliderEffectDialog::remove_slider(int16_t item) {
  for (auto it = sliders_.begin(); it != sliders_.end(); ++it)
    if (it->first == item) {
      slider_dispose(it->second);
      sliders_.erase(it);
      // Erasing invalidates the iterator, so the loop must end here.
      return;
    }
}

void SliderEffectDialog::attach_popup(int16_t item, int16_t title_item, int16_t menu_id, TbxMenuHandle menu,
                                      int16_t* value) {
  if (!dialog_) return;
  clear_dialog_popups(dialog_);
  popup_menu_ = menu;
  popup_menu_id_ = menu_id;
  popup_attach(&popup_, tbx_selected_resource_file(), dialog_, 0, item, title_item, menu_id, menu, value, nullptr, 1, 0);
  popup_attached_ = true;
}

bool SliderEffectDialog::track_popup() { return popup_attached_ && popup_track_click(&popup_); }

void SliderEffectDialog::release_popup() {
  if (dialog_) dispose_dialog_popups(dialog_);
  // popup_attached_ is passed on before it is cleared. An id of 0 stands for no menu, so a second
  // call skips this.
  if (popup_menu_id_ != 0) release_dialog_popup_menu(popup_menu_id_, popup_menu_, popup_attached_);
  popup_attached_ = false;
  popup_menu_id_ = 0;
}

TbxMenuHandle load_channel_source_menu(int16_t menu_id) {
  TbxMenuHandle menu = tbx_load_menu(menu_id);
  if (!menu) return nullptr;
  append_channel_menu_items(menu);
  tbx_install_menu(menu, -1);
  return menu;
}

bool pick_effect_colour(TbxDialogPtr dialog, int16_t item, int16_t prompt_list, int16_t prompt_item, uint32_t* colour) {
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, prompt_list, prompt_item);
  int16_t script = 0;
  force_roman_key_script(&script);
  uint32_t chosen = 0;
  // Only the low 24 bits go in and come back: 0xFF336699 is offered as 0x00336699.
  const bool picked = ask_user_for_color(*colour & 0x00FFFFFFu, &chosen, prompt);
  // Done before the test of picked, so the keyboard script returns after a cancel too.
  restore_key_script(script);
  if (!picked) return false;
  *colour = chosen & 0x00FFFFFFu;
  tbx_set_current_port(&dialog->port);
  draw_colour_swatch(dialog, item, *colour);
  invalidate_effect_preview();
  return true;
}

void release_channel_source_menu(int16_t menu_id, TbxMenuHandle& menu) { release_dialog_popup_menu(menu_id, menu, false); }

// The pop-up and the sliders go while the dialog that holds them still exists. The handlers,
// title_list and pan_preview return to their defaults, so a caller that reuses the object sets
// them again for each dialog.
void SliderEffectDialog::close() {
  release_popup();
  dispose_sliders();
  end_effect_preview();
  if (dialog_) tbx_free_dialog(dialog_);
  dialog_ = nullptr;
  open_item_proc() = nullptr;
  pan_preview = true;
  title_list = 2;
  key_handler = nullptr;
  mouse_handler = nullptr;
  after_dispatch = nullptr;
  other_event_handler = nullptr;
  activate_handler = nullptr;
  disable_main_menus(false);
}

LegacySlider* SliderEffectDialog::slider_of(int16_t item) const {
  for (const auto& s : sliders_)
    if (s.first == item) return s.second;
  return nullptr;
}

void SliderEffectDialog::install_item_proc(int16_t item) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect r{};
  // Kind and rectangle are read first and written back as they were; only the handle is replaced,
  // by the drawing function.
  tbx_get_dialog_item(dialog_, item, &kind, &handle, &r);
  tbx_set_dialog_item(dialog_, item, kind, reinterpret_cast<void*>(&draw_open_dialog_item), &r);
}

void refill_preset_popup(SliderEffectDialog& frame, int16_t menu_id, void (*fill)(bool create)) {
  // Emptied from the last item down, since deleting one renumbers those after it: three items go
  // as 3, 2, 1.
  if (TbxMenuHandle menu = tbx_find_menu(menu_id))
    for (int16_t i = tbx_count_menu_items(menu); i >= 1; --i) tbx_delete_menu_item(menu, i);
  fill(false);
  if (LegacyPopup* popup = frame.popup()) {
    TbxMenuHandle menu = tbx_find_menu(menu_id);
    if (menu && tbx_count_menu_items(menu) > 0) popup_enable(popup);
    popup_draw(popup);
  }
}
