// The picture button of the classic palettes (kind 19): a 'J3PC' picture that performs its
// command when clicked, the library button of custom palettes, and the picture a property-bar
// page shows of its tool. An active one (flag 0x8000000) has a themed button face and follows
// the pointer; its on state shows as the selected look.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"
#include "tbx_basics.h"

class PaletteRecordReader;


class rect_picture_object : public palette_obj {
 public:
  // Reads the tail and finds the picture; the button is bound under its command name.
  explicit rect_picture_object(PaletteRecordReader& reader);
  // The program's own form (custom palettes' library buttons): the given picture, now the
  // button's, no names.
  rect_picture_object(int16_t object_id, PaletteRecord* palette, const ShortRect& rect, TbxHandle picture);
  ~rect_picture_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 130; }
  void SetEnabled(bool enabled, bool now) override;
  void SetBoolValue(bool on, bool now) override;
  // A new picture from the palette's resource file (the program's when it has none); -1 and a
  // missing picture leave none, each with its message.
  void SetPictureId(int16_t picture, bool now) override;
  int16_t GetCursorId(TbxEventRecord* event) override;

  TbxHandle picture = nullptr;
  int16_t picture_id = -1;
  unsigned char note[kPaletteLongName] = {};
  unsigned char command_name[kPaletteLongName] = {};
  uint8_t disabled = 0;
  uint8_t on = 0;
  uint8_t pressed = 0;  // while the mouse holds it
};
