// The picture menu of the classic palettes (kind 29): a 'J3PC' picture on a button face that pops
// up a menu. The chosen item performs the object's command with that item when the command is a
// menu command, else it is handled as an ordinary menu choice.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "app/dialogs/legacy_popup.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"

class PaletteRecordReader;


class rect_picture_menu_object : public palette_obj {
 public:
  // Reads the tail, finds the picture and the menu; with no picture of its own the set-up
  // procedure registered for the bind name fills the menu. Bound under the bind name.
  explicit rect_picture_menu_object(PaletteRecordReader& reader);
  ~rect_picture_menu_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 132; }
  void Moved(int16_t dh, int16_t dv) override;
  void PaletteResized(int16_t dh, int16_t dv) override;
  bool QueryB() override { return true; }
  bool QueryD() override { return true; }
  int16_t GetShortValue() override { return static_cast<int16_t>(item_value - 1); }
  void GetText(unsigned char* text) override;
  void Bind(bool bind) override;
  void SetShortValue(int16_t value, bool now) override;
  void SetPalette(PaletteRecord* palette) override;

  TbxHandle picture = nullptr;
  int16_t picture_id = -1;
  LegacyPopup popup;
  int16_t item_value = 0;
  uint8_t pressed = 0;
  unsigned char command_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
};
