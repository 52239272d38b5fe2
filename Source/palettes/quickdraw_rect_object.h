// The owner-drawn palette area (palette object kind 20): a rectangle whose click and draw
// procedures are those registered for its control name's identifier. An area read from a palette
// record takes its procedures from its click and draw names and is bound by its bind name.
#pragma once

#include <cstdint>

#include "palettes/palette_obj.h"

struct TbxCGrafPort;
class quickdraw_rect_object;

using AreaClickProc = int32_t (*)(quickdraw_rect_object* area, const TbxEventRecord* event);
using AreaDrawProc = int32_t (*)(quickdraw_rect_object* area);

constexpr int16_t kQuickdrawRectKind = 20;
constexpr int32_t kQuickdrawRectTailBytes = 258;
constexpr int kAreaNameBytes = 64;  // length byte + at most 63 characters

class quickdraw_rect_object : public palette_obj {
 public:
  // The procedures follow the control names; a draw port given here is where it draws when it has
  // no palette window.
  quickdraw_rect_object(int16_t click_control, int16_t draw_control, const ShortRect& frame, const ShortRect& content);
  // From a record: the common header, then procedure id, note, click, bind and draw names.
  explicit quickdraw_rect_object(PaletteRecordReader& reader);
  ~quickdraw_rect_object() override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return kQuickdrawRectTailBytes; }
  void Bind(bool bind) override;
  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  // The port the area draws into: its palette window's, else the one given.
  TbxCGrafPort* Port() const;

  int16_t click_control = -1;
  int16_t draw_control = -1;
  ShortRect frame_rect{};
  ShortRect content_rect{};
  int16_t popup_id = -1;
  void* custom_buddy = nullptr;
  TbxCGrafPort* port = nullptr;
  // What a record gives besides the procedures its names choose.
  int16_t procedure_id = -1;
  unsigned char note[kAreaNameBytes] = {};
  unsigned char click_name[kAreaNameBytes] = {};
  unsigned char bind_name[kAreaNameBytes] = {};
  unsigned char draw_name[kAreaNameBytes] = {};
};

// The procedures of an identifier (nothing registered: null).
void register_area_procedures(int16_t control, AreaClickProc click, AreaDrawProc draw);
AreaClickProc area_click_procedure(int16_t control);
AreaDrawProc area_draw_procedure(int16_t control);

// Fills the rectangle with a triangle pointing in the direction (2: right), one line per column
// (or row), each a pixel shorter at both ends than the one before.
void draw_palette_triangle(const ShortRect& rect, int16_t direction);
