// The mixer pad as a palette control: the owner-drawn area "Mixer Palette Update" hands it its
// drawing (through the palette's offscreen) and its clicks.
#pragma once

#include "palettes/CPalettedBuddy.h"

class quickdraw_rect_object;

class CColorMixerBuddy : public CPalettedBuddy {
 public:
  explicit CColorMixerBuddy(quickdraw_rect_object* owner) : owner(owner) {}

  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort*, const ShortRect&) override {}
  bool GetTooltip(const ShortRect&, const ShortPoint*, unsigned char*) override { return false; }
  void GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height, int16_t* max_height) override;
  bool DrawsInPass(int16_t pass) override { return pass == 2; }
  bool UsesOffscreen() override { return true; }
  void DrawOffscreen(TbxHandle pixmap, const ShortRect* part, const ShortRect& area) override;
  bool ClearsOffscreen() override { return false; }

  quickdraw_rect_object* owner = nullptr;
};
