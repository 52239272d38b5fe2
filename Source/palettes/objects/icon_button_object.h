// The icon buttons of the classic palettes (kinds 2 and 30): a picture that is one member of a
// radio group, as in the toolbox. An icon may stand for a slot of several alternatives (a group
// with flag 0x2000 whose value is the id of the icon the slot shows); only the shown icon draws
// and takes clicks, and holding the button on it opens the slot's flyout.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"
#include "tbx_basics.h"

class PaletteRecordReader;
struct PaletteRadioGroup;


// Bits of icon_flags.
constexpr uint8_t kIconDisabled = 0x01;
constexpr uint8_t kIconHidden = 0x80;

// Two clicks on icon buttons closer than this in ticks and pixels make a double click.
constexpr uint32_t kIconDoubleClickTicks = 16;
constexpr int16_t kIconDoubleClickSlop = 2;
// The colour of the mark of a slot with alternatives.
constexpr uint32_t kIconSlotMarkColour = 0x222222;

class rect_rb_icon_object : public palette_obj {
 public:
  // Reads the tail, loads the picture and joins the palette's radio groups whose id range holds
  // the icon: a slot group (flag 0x2000) or its selection group.
  rect_rb_icon_object(PaletteRecordReader& reader, PaletteRecord* palette);
  // The program's own form: a member of `group` (which takes the icon's id as its base when the
  // id is -1); with `blank` a white picture of the icon's size, else none (alert 11).
  rect_rb_icon_object(int16_t object_id, int16_t kind, PaletteRecord* palette, const ShortRect& rect,
                      PaletteRadioGroup* group, bool blank);
  ~rect_rb_icon_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 140; }
  void Moved(int16_t dh, int16_t dv) override;
  palette_obj* FindAt(ShortPoint point) override;
  bool QueryB() override { return true; }
  int16_t GetShortValue() override { return value; }
  void Bind(bool bind) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetShortValue(int16_t value, bool now) override;

  // Whether the icon is the one its slot shows (always, without a slot group).
  bool ShownInSlot() const;

  TbxHandle picture = nullptr;
  int16_t picture_id = -1;
  uint8_t selected = 0;
  uint8_t icon_flags = 0;
  uint8_t pressed = 0;
  int16_t value = 0;  // object_id - the group's base id
  PaletteRadioGroup* group = nullptr;
  PaletteRadioGroup* slot_group = nullptr;
  int16_t spare_short = 0;
  unsigned char note[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
  int16_t home_top = 0;
  int16_t home_left = 0;

 protected:
  void WriteIconTail(PaletteRecordWriter& writer);

 private:
  void JoinGroups(PaletteRecord* palette);
  void AlignWithNeighbours();
};

// Kind 30: an icon button that also keeps a second picture; it draws nothing itself.
class rect_rb_icon_X_object : public rect_rb_icon_object {
 public:
  rect_rb_icon_X_object(PaletteRecordReader& reader, PaletteRecord* palette);
  rect_rb_icon_X_object(int16_t object_id, PaletteRecord* palette, const ShortRect& rect, PaletteRadioGroup* group,
                        bool blank);
  ~rect_rb_icon_X_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 142; }

  TbxHandle second_picture = nullptr;
  int16_t second_picture_id = -1;
};

// The last click on any icon button, for the double-click rule. Points are local to the
// button's palette, so the button is kept too: a quick click on one and then on another at the
// same spot of another palette is two single clicks. It is only compared, never followed.
struct IconLastClick {
  uint32_t ticks = 0;
  ShortPoint where{};
  bool any = false;
  const palette_obj* button = nullptr;
};
IconLastClick& icon_last_click();
