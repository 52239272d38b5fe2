// The owner-drawn palette area (palette object kind 20): a rectangle whose click and draw
// procedures are those registered for its control name's identifier.
#pragma once

#include <cstdint>

#include "palettes/palette_obj.h"

struct TbxCGrafPort;
class quickdraw_rect_object;

using AreaClickProc = int32_t (*)(quickdraw_rect_object* area, const TbxEventRecord* event);
using AreaDrawProc = int32_t (*)(quickdraw_rect_object* area);

constexpr int16_t kQuickdrawRectKind = 20;

class quickdraw_rect_object : public palette_obj {
 public:
  // The procedures follow the control names; a draw port given here is where it draws when it has
  // no palette window.
  quickdraw_rect_object(int16_t click_control, int16_t draw_control, const ShortRect& frame, const ShortRect& content);
  bool Click(TbxEventRecord* event) override;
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
};

// The procedures of an identifier (nothing registered: null).
void register_area_procedures(int16_t control, AreaClickProc click, AreaDrawProc draw);
AreaClickProc area_click_procedure(int16_t control);
AreaDrawProc area_draw_procedure(int16_t control);

// Fills the rectangle with a triangle pointing in the direction (2: right), one line per column
// (or row), each a pixel shorter at both ends than the one before.
void draw_palette_triangle(const ShortRect& rect, int16_t direction);
