// The mixer's row of 42 colour swatches below the pad, with black, white and greys always shown:
// a click makes a swatch's colour the active colour, a command-click stores the active colour in
// it. The row is drawn once into a cached ARGB bitmap and blended into the palette from there.
// Interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "palettes/CPalettedBuddy.h"

class quickdraw_rect_object;
namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

constexpr int32_t kMixerSwatchCount = 42;

struct MixerSwatchSet {
  std::array<uint32_t, kMixerSwatchCount> colours{};  // 0x00RRGGBB in the low 24 bits
  int32_t selected = -1;
  bool images_stale = true;
};
MixerSwatchSet& mixer_swatch_set();
const std::array<uint32_t, kMixerSwatchCount>& default_mixer_swatches();

uint32_t mixer_swatch_color(uint16_t n);
void store_mixer_swatch(uint16_t n, uint32_t colour);
void store_mixer_swatch_and_refresh(class palette_obj* object, uint8_t n, uint32_t colour);
void select_mixer_swatch(int32_t n);
void reset_mixer_swatches();

// The row for an area width: the swatch index and left edge of each place, in drawing order.
struct SwatchPlace {
  int32_t index;
  float x;
};
std::vector<SwatchPlace> mixer_swatch_layout(float width);
int32_t swatch_index_at(float width, float x);

class CColorSwatchBuddy : public CPalettedBuddy {
 public:
  explicit CColorSwatchBuddy(quickdraw_rect_object* owner);
  ~CColorSwatchBuddy() override;

  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort*, const ShortRect&) override {}
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;
  void AreaResized(int16_t, int16_t) override { ReleaseCaches(); }
  bool DrawsInPass(int16_t pass) override { return pass == 2; }
  bool UsesOffscreen() override { return true; }
  void DrawOffscreen(TbxHandle pixmap, const ShortRect* part, const ShortRect& area) override;
  bool ClearsOffscreen() override { return true; }

  void ReleaseCaches();

  quickdraw_rect_object* owner = nullptr;
  int16_t width = 0, height = 0;

 private:
  void DrawSwatch(int32_t index, float x, float y);
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
  std::unique_ptr<Gdiplus::Graphics> graphics_;
};
