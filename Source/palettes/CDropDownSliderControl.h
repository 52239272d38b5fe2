// The drop-down slider of a palette number field: a small horizontal slider shown in the shared
// selector pop-up under the field. Dragging it changes the field's value; letting go performs
// the field's command. The field owns it; it owns neither the slider nor the field.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "palettes/CSelectorWindow.h"

struct LegacySlider;
class edit_text_object;

constexpr int16_t kDropDownSliderWidth = 100;
constexpr int16_t kDropDownSliderHeight = 12;

// The number field whose drop-down slider is moving (dragged or stepped by a key) while its
// action procedure runs; null otherwise. The procedure learns from it which setting it changes.
edit_text_object* drop_down_field_being_moved();

class CDropDownSliderControl : public CSelectorWindow {
 public:
  CDropDownSliderControl(LegacySlider* slider, edit_text_object* edit_text);

  void Draw() override;
  void MouseDown(const TbxEventRecord* event) override;
  // The four arrows step the value (left and down back, right and up on) and Escape puts the
  // pop-up away; 1 when taken.
  int16_t KeyDown(const TbxEventRecord* event) override;
  // Shows the slider in the pop-up at the screen point; with the button still held the thumb
  // follows the pointer until the release, the command is performed and the pop-up hidden.
  void Open(ShortPoint screen_point);
  // The linked value was set from outside the slider (a number typed into the field): the
  // slider follows and its action procedure applies the value.
  void MoveTo(int32_t value);
  // Puts the pop-up away when it still shows this slider.
  void Close();
  // The pop-up is up and shows this slider.
  bool Shown() const;

  LegacySlider* slider = nullptr;
  edit_text_object* edit_text = nullptr;

 private:
  void PerformCommand();
  // Runs the slider's tracking or action with the field named as the one moving.
  void Track(ShortPoint point);
  void Act();
};
