/*
 * Drives a slider shown in the shared selector pop-up and passes its value changes on to a palette
 * field. Open takes the pop-up, points the slider at its port, places and shows the window, and
 * then either leaves it up for later clicks or tracks the held button straight away. Clicks, arrow
 * keys and MoveTo end in the slider's action procedure, which runs while g_moving names the field;
 * a finished click or drag also commits the field.
 */
#include "palettes/CDropDownSliderControl.h"

#include <algorithm>

#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/screen_geometry.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/palette_keys.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

edit_text_object* g_moving = nullptr;

// Restores the previous field rather than null, so a scope opened inside another leaves the outer
// field named when it ends.
struct MovingField {
  explicit MovingField(edit_text_object* field) : saved(g_moving) { g_moving = field; }
  ~MovingField() { g_moving = saved; }
  MovingField(const MovingField&) = delete;
  MovingField& operator=(const MovingField&) = delete;
  edit_text_object* saved;
};

}  // namespace

edit_text_object* drop_down_field_being_moved() { return g_moving; }

void CDropDownSliderControl::Track(ShortPoint point) {
  MovingField moving(edit_text);
  slider_track_click(slider, &point);
}

// The action procedure runs in both branches. With the pop-up up and a range of 0 to 100, a value
// of 130 is stored as 100 before the slider is synced.
void CDropDownSliderControl::MoveTo(int32_t value) {
  if (!slider || !slider->value_ptr) return;
  // Until the pop-up shows the slider its port is the field's palette, where drawing it would
  // leave a copy of the slider over the bar's top left corner.
  if (Shown()) {
    *slider->value_ptr = std::clamp(value, slider->min_value, slider->max_value);
    slider_sync_to_value(slider);
  } else {
    slider_set_value_silently(slider, value);
  }
  Act();
}

// Expects a non-null slider; MoveTo and KeyDown check it first.
void CDropDownSliderControl::Act() {
  MovingField moving(edit_text);
  if (slider->action_proc) slider->action_proc();
}

// Visibility alone is not enough, since the pop-up is shared: this object must own it and the
// slider must already draw into its port.
bool CDropDownSliderControl::Shown() const {
  const TbxWindowRecord* popup = selector_popup_window();
  return popup && popup->visible && selector_popup_owner() == this && slider->port == &popup->port;
}

CDropDownSliderControl::CDropDownSliderControl(LegacySlider* s, edit_text_object* field) : slider(s), edit_text(field) {}

void CDropDownSliderControl::Draw() {
  if (slider) slider_sync_to_value(slider);
}

void CDropDownSliderControl::PerformCommand() {
  if (edit_text) edit_text->Commit();
}

void CDropDownSliderControl::MouseDown(const TbxEventRecord* event) {
  if (!slider || !event) return;
  Track(event->where);
  PerformCommand();
}

int16_t CDropDownSliderControl::KeyDown(const TbxEventRecord* event) {
  if (!slider || !slider->value_ptr || !event) return 0;
  // A reference to the linked integer, so the steps below write the field's value directly and the
  // sync afterwards only brings the slider into line.
  int32_t& value = *slider->value_ptr;
  if ((event->message & 0xFF) == kEscapeCharacter) {
    Close();
    return 1;
  }
  // Steps stop at the ends of the range: at 95 with step 10 and maximum 100, the right arrow gives
  // 100. Keys step and apply the value without committing the field.
  switch (event->message & 0xFFFF) {
    case kLeftArrow:
    case kDownArrow:
      value = std::max(slider->min_value, value - slider->step);
      break;
    case kRightArrow:
    case kUpArrow:
      value = std::min(slider->max_value, value + slider->step);
      break;
    default:
      return 0;
  }
  slider_sync_to_value(slider);
  Act();
  return 1;
}

void CDropDownSliderControl::Open(ShortPoint p) {
  TbxWindowRecord* popup = selector_popup_window();
  if (!popup || !selector_popup_handlers() || !slider) return;
  take_selector_popup(this);
  slider_set_port(slider, &popup->port);
  tbx_size_window(popup, kDropDownSliderWidth, kDropDownSliderHeight, false);
  // Members run top, left, bottom, right: v 10, h 20 gives 10, 20, 22, 120 before the rectangle is
  // shifted onto a monitor.
  ShortRect place{p.v, p.h, static_cast<int16_t>(p.v + kDropDownSliderHeight), static_cast<int16_t>(p.h + kDropDownSliderWidth)};
  move_rect_onto_monitor(get_screen_geometry(), place);
  tbx_move_window(popup, place.left, place.top, true);
  tbx_show_window(popup);
  tbx_select_window(popup);
  tbx_set_current_port(&popup->port);
  slider_sync_to_value(slider);
  // Tested after the sync, because the tracking below starts one pixel inside the thumb's corner
  // and so needs the thumb already in place.
  if (!tbx_mouse_button_held()) {
    // The pop-up stays up for later clicks in it; a press anywhere else puts it away.
    close_selector_popup_on_press_outside();
    return;
  }
  // Pressed on the field's arrow and still held: the thumb follows the pointer from here.
  Track(ShortPoint{static_cast<int16_t>(slider->thumb_rect.top + 1), static_cast<int16_t>(slider->thumb_rect.left + 1)});
  PerformCommand();
  Close();
}

// The mouse hook is removed whoever owns the pop-up, but the window is hidden only if this object
// still owns it, so another owner's pop-up stays up.
void CDropDownSliderControl::Close() {
  stop_closing_selector_popup_on_press_outside();
  if (TbxWindowRecord* popup = selector_popup_window(); popup && selector_popup_owner() == this) tbx_hide_window(popup);
}
