// The click-and-perform widgets of the classic palettes: the push button (kind 12), which is also
// the menu-command button of custom palettes, the check box (23), the radio button (24), the
// two-state picture button (6) and the small picture button (17). Each highlights while pressed and, released inside,
// performs the command its record names with itself as the source; the command reads the new
// state back through GetBoolValue.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/palette_obj.h"
#include "tbx_basics.h"

class PaletteRecordReader;
struct PaletteRadioGroup;

constexpr int kPaletteLongName = 64;  // length byte + at most 63 characters

// Presses the object: pressed and redrawn while the pointer is inside bounds, until the button
// goes up; whether it went up inside.
bool track_palette_press(palette_obj* object, uint8_t& pressed);

class push_btn_object : public palette_obj {
 public:
  explicit push_btn_object(PaletteRecordReader& reader);
  // The program's own form (custom palettes): label in control_name, no command yet.
  push_btn_object(int16_t object_id, PaletteRecord* palette, const ShortRect& rect, const unsigned char* label);
  ~push_btn_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 206; }
  void FitToContent() override;
  void SetEnabled(bool enabled, bool now) override;
  int16_t GetCursorId(TbxEventRecord* event) override;

  uint8_t disabled = 0;
  uint8_t pressed = 0;
  int16_t spare_id = -1;
  int16_t text_font = -1;
  int16_t text_size = 9;
  unsigned char note[kPaletteLongName] = {};
  unsigned char command_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};

 private:
  void SetShadow();
};

class check_box_object : public palette_obj {
 public:
  explicit check_box_object(PaletteRecordReader& reader);
  // A copy bound to the same control, for another palette (the property bar's brush section).
  check_box_object(const check_box_object& other);
  check_box_object& operator=(const check_box_object&) = delete;
  ~check_box_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 202; }
  void FitToContent() override;
  bool QueryC() override { return true; }
  bool GetBoolValue() override { return value != 0; }
  void Bind(bool bind) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetBoolValue(bool value, bool now) override;
  void SetShortValue(int16_t value, bool now) override { SetBoolValue(value != 0, now); }

  uint8_t value = 0;
  uint8_t disabled = 0;
  uint8_t pressed = 0;
  uint8_t kept_byte = 0;
  int16_t kept[3] = {};
  unsigned char label[kPaletteLongName] = {};
  unsigned char command_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
};

// One member of a radio group: released inside, it becomes the group's selected member and the
// group's command is performed (not when it already was the selected one). A button outside every
// group is not bound and selects nothing.
class radio_btn_object : public palette_obj {
 public:
  // Reads the tail and finds the button's group among the palette's radio groups.
  radio_btn_object(PaletteRecordReader& reader, PaletteRecord* palette);
  // The program's own form: a new member of `group` (which takes its first member's id as base).
  radio_btn_object(int16_t object_id, PaletteRecord* palette, const ShortRect& rect, const unsigned char* label,
                   PaletteRadioGroup* group);
  ~radio_btn_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 138; }
  void FitToContent() override;
  bool QueryB() override { return true; }
  int16_t GetShortValue() override { return value; }
  void Bind(bool bind) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetShortValue(int16_t value, bool now) override;

  uint8_t spare_flag = 0;
  uint8_t selected = 0;
  uint8_t disabled = 0;
  uint8_t pressed = 0;
  int16_t value = 0;  // object_id - the group's base id
  PaletteRadioGroup* group = nullptr;
  int16_t text_font = -1;
  int16_t text_size = 9;
  unsigned char note[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
};

class button_2_state_object : public palette_obj {
 public:
  explicit button_2_state_object(PaletteRecordReader& reader);
  ~button_2_state_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 214; }
  bool QueryC() override { return true; }
  bool GetBoolValue() override { return value != 0; }
  void Bind(bool bind) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetBoolValue(bool value, bool now) override;

  int16_t picture_ids[6] = {-1, -1, -1, -1, -1, -1};
  TbxHandle pictures[6] = {};
  uint8_t value = 0;
  uint8_t state[2] = {};
  uint8_t disabled = 0;
  uint8_t pressed = 0;
  uint8_t kept_byte = 0;
  int16_t kept[2] = {};
  unsigned char label[kPaletteLongName] = {};
  unsigned char command_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
};

class mini_btn_object : public palette_obj {
 public:
  explicit mini_btn_object(PaletteRecordReader& reader);
  ~mini_btn_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 198; }
  void Bind(bool bind) override;
  void SetEnabled(bool enabled, bool now) override;

  int16_t picture_id = -1;
  TbxHandle picture = nullptr;
  uint8_t disabled = 0;
  uint8_t pressed = 0;
  int16_t binding_switch = 0;  // -1: bound from the start
  unsigned char label[kPaletteLongName] = {};
  unsigned char command_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
};
