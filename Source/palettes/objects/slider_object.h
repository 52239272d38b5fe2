// The palette slider (kind 8): a horizontal slider for one numeric setting with an optional
// number box in which the value shows and can be typed. The slider proper is the shell's
// LegacySlider, linked to the variable of the setting (by the initialisation procedure of its
// command) or to the object's own value; after every drag the object performs its command so
// that the change is recorded like a menu command.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>
#include <string>

#include "app/dialogs/legacy_slider.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"
#include "tbx_textedit.h"

constexpr int16_t kNoValueFormat = -1;

// A typed number made whole, kept to what a 32-bit value holds: a number past either end stays at
// that end, so that the clamp to a control's range takes it to the control's nearer end.
int32_t saturated_whole(double x);
// The 16.16 value a number typed into a box of the value format stands for; the typed number
// of format 2 follows the inverse of its display (2 x e^value), so that it shows again as typed.
int32_t slider_value_from_typed(int16_t value_format, double typed);
// The number a text holds (the user's decimal separator or a point); false for no number.
bool parse_slider_number(const char* text, double* number);

class slider_object;
// The slider whose thumb the user is dragging (its action procedure runs meanwhile); null
// otherwise.
slider_object* slider_being_tracked();

class slider_object : public palette_obj {
 public:
  explicit slider_object(PaletteRecordReader& reader);
  ~slider_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int16_t KeyDown(TbxEventRecord* event) override;
  int32_t RecordSize() override { return 222; }
  void Moved(int16_t dh, int16_t dv) override;
  bool HasExtraHitRect() override { return true; }
  void PaletteResized(int16_t dh, int16_t dv) override;
  bool QueryA() override { return true; }
  int32_t GetFixedValue() override;
  void Bind(bool bind) override;
  void Refresh(bool now) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetShortValue(int16_t value, bool now) override;
  void SetLongValue(int32_t value, bool now) override;
  void SetPalette(PaletteRecord* palette) override;
  // Replaces the slider's title and redraws the title area.
  void SetTitle(const unsigned char* text);
  // Ends typing in the number box: the typed value is stored, applied and performed. (A box left
  // as it was, as after a drag whose own end performed the command, is never committed.)
  void CommitTypedValue();

  LegacySlider* slider = nullptr;
  int32_t value = 0;
  int16_t spare_id = -1;
  uint8_t spare_flag_a = 0;
  uint8_t spare_flag_b = 0;
  uint8_t disabled = 0;
  uint8_t tracking = 0;
  int32_t min_value = 0;
  int32_t max_value = 0x10000;
  int32_t step = 0x10000 / 100;
  int16_t text_font = -1;
  int16_t text_size = 9;
  int16_t value_format = kNoValueFormat;
  int16_t spare_short = 0;
  unsigned char label_text[kPaletteLongName] = {};
  unsigned char command_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
  TbxTextEditHandle number_box = nullptr;
  // The linked value the box's text stands for: while the box has the keyboard, a change made
  // elsewhere (an undo, a script) is told from the user's own typing by it.
  int32_t box_value = 0;
  // The text the box was given for that value, while it need not be read back: a text the user
  // changed is, and so is the figure a drag ended on.
  std::string box_text;

 private:
  bool BoxActive() const;
  void ShowValueInBox(bool decorated);
  void UseBoxPort();
  void DrawNumberBox();
  void StartTyping();
};
