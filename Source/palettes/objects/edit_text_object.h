// A one-line text field on a palette (kind 27): it shows a number or a text, takes typing while it
// is the palette's active text field, and when the entry ends performs the command its record
// names, which reads the field back. A slider record with the variant bit makes the number form:
// a field with an arrow strip at its right whose up and down keys step the value, shown and read
// through the slider's value format.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>
#include <memory>

#include "app/dialogs/legacy_slider.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"
#include "tbx_textedit.h"

constexpr int16_t kArrowStripWidth = 10;
constexpr int16_t kDropDownGap = 4;
constexpr int16_t kDropDownMoveSlop = 3;

// The 16.16 value a typed number stands for in the field's value format (-1: the number itself).
int32_t edit_field_value_from_typed(int16_t value_format, double typed);

class CDropDownSliderControl;
class slider_object;

// Set while the property bar makes the number fields of a tool that paints with a substituted
// variant (every brush page but the brush's and the cloner's): the fields made then apply their
// values to that variant, not to the brush.
uint8_t& substitute_binding_flag();

class edit_text_object : public palette_obj {
 public:
  // Kind 27 reads its own tail; a kind-8 record with the variant bit reads the slider's tail.
  explicit edit_text_object(PaletteRecordReader& reader);
  // The number form made from a slider of another palette (the property bar's brush section):
  // the slider's range, step, format and names, a copy of its header for the new place, and the
  // current value shown at once.
  edit_text_object(const slider_object& source, PaletteRecord* palette, int16_t page, uint32_t flags);
  edit_text_object& operator=(const edit_text_object&) = delete;
  ~edit_text_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  int16_t KeyDown(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 200; }
  void Moved(int16_t dh, int16_t dv) override;
  bool HasExtraHitRect() override { return (flags & kPaletteObjVariant) != 0; }
  void FitToContent() override;
  void PaletteResized(int16_t dh, int16_t dv) override;
  bool QueryA() override { return true; }
  bool QueryB() override { return minimum != 0 || maximum != 0; }
  bool QueryD() override { return minimum == 0 && maximum == 0; }
  int32_t GetFixedValue() override;
  int16_t GetShortValue() override;
  void GetText(unsigned char* text) override;
  void Bind(bool bind) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetBoolValue(bool value, bool now) override { SetShortValue(value ? 1 : 0, now); }
  void SetShortValue(int16_t value, bool now) override;
  void SetLongValue(int32_t value, bool now) override;
  void SetText(const unsigned char* text, bool now) override;
  void SetPalette(PaletteRecord* palette) override;
  // The end of typing: performs the record's command with the field as its source.
  void Commit();
  // The end of typing: the number form's slider takes the typed value first.
  void CommitTyping();
  // A press on the arrow strip: the drop-down slider opens 4 pixels below the field.
  void OpenDropDown(const TbxEventRecord& event);

  LegacySlider* slider = nullptr;  // the number form's slider record
  std::unique_ptr<CDropDownSliderControl> drop_down;  // the number form's drop-down slider
  int16_t slider_option = 0;
  int16_t value_format = -1;
  int16_t text_font = -1;
  int16_t text_size = 9;
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t step = 0;
  TbxTextEditHandle text_record = nullptr;
  unsigned char label[kPaletteLongName] = {};
  unsigned char command_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
  int16_t modifiers = 0;
  uint8_t disabled = 0;
  // Made while substitute_binding_flag was set: the commands it performs change the substituted
  // variant.
  uint8_t substitute = 0;

 private:
  void MakeTextRecord();
  // The drop-down form's slider record, its initialisation and its drop-down slider.
  void MakeDropDown();
  void FormatValue(int32_t value, unsigned char* text);
  void ShowText(const unsigned char* text, bool now);
  void RedrawText(bool now);
};
