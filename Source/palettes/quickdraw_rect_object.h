// The owner-drawn palette area (palette object kind 20): a rectangle whose click and draw
// procedures are those its owner registered for the identifiers of its click and draw names.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"

class CPalettedBuddy;
class PaletteRecordReader;
struct TbxCGrafPort;
class quickdraw_rect_object;

using AreaClickProc = int32_t (*)(quickdraw_rect_object* area, const TbxEventRecord* event);
using AreaDrawProc = int32_t (*)(quickdraw_rect_object* area);
// After the area followed a resize of its palette, by the distances it moved.
using AreaMovedProc = void (*)(int16_t dh, int16_t dv);


class quickdraw_rect_object : public palette_obj {
 public:
  // The procedures follow the control names; a draw port given here is where it draws when it has
  // no palette window.
  quickdraw_rect_object(int16_t click_control, int16_t draw_control, const ShortRect& frame, const ShortRect& content);
  // Reads the tail: the procedures follow the identifiers of the click and draw names, the area
  // is bound under its bind name and hosts the custom control made for that name, if any.
  explicit quickdraw_rect_object(PaletteRecordReader& reader);
  ~quickdraw_rect_object() override;
  bool Click(TbxEventRecord* event) override;
  // Draws where its rectangle meets the clip: in the window pass, or in the passes its custom
  // control asks for (into the offscreen when it draws there).
  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  int16_t KeyDown(TbxEventRecord* event) override;
  void PaletteResized(int16_t dh, int16_t dv) override;
  // The frame and content rectangles travel with the area (into a card and as the card moves).
  void Moved(int16_t dh, int16_t dv) override;
  void GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height, int16_t* max_height) override;
  void GetSizeLimits2(int16_t* width, int16_t* height) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 258; }
  void Bind(bool bind) override;
  void SetEnabled(bool enabled, bool now) override;
  // An Option-click on the layer list or the mixer pad is swallowed.
  bool OptionClick(TbxEventRecord* event) override;
  // Over the mixer pad, the cursor of the pad tool (which held keys switch for a while); over the
  // layer list, the cursor of the load a Command-click would make.
  int16_t GetCursorId(TbxEventRecord* event) override;
  // The port the area draws into: its palette window's, else the one given.
  TbxCGrafPort* Port() const;
  // The forwarding of a draw to the custom control.
  bool DrawBuddy(TbxHandle offscreen, const ShortRect* clip, int16_t pass);

  int16_t click_control = -1;
  int16_t draw_control = -1;
  ShortRect frame_rect{};
  ShortRect content_rect{};
  int16_t popup_id = -1;
  CPalettedBuddy* buddy = nullptr;  // released through its ReleaseFromArea
  TbxCGrafPort* port = nullptr;
  int16_t procedure_id = -1;
  uint8_t disabled = 0;
  unsigned char note[kPaletteLongName] = {};
  unsigned char click_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
  unsigned char draw_name[kPaletteLongName] = {};
};

// The procedures of an identifier (nothing registered: null).
void register_area_procedures(int16_t control, AreaClickProc click, AreaDrawProc draw);
void register_area_moved_procedure(int16_t control, AreaMovedProc moved);
// The procedures of an area without a custom control: the click by its first name, the moved and
// draw procedures by its third (null: nothing registered).
AreaClickProc area_click_proc(const quickdraw_rect_object* area);
AreaMovedProc area_moved_proc(const quickdraw_rect_object* area);
AreaDrawProc area_draw_proc(const quickdraw_rect_object* area);

