// The Win32 half of "TemporalPalette": a free-floating disk with a dark ring, a soft shadow below
// it, a close button (a cross) at its upper left and a pin button at its top centre. It draws the
// frame window's picture, gives the host window a circular region and answers the hit test; the
// disk and both buttons are rendered once into cached pictures, and hovering only changes the
// opacity they are drawn with.
#pragma once

#include "Framework/IDrawingTraits.h"
#include "Framework/Windows/TemporalPalette.h"

namespace Vantyr::Brisal::Framework::Win {

class TemporalPalette : public Framework::TemporalPalette, public IDrawingTraits {
 public:
  static constexpr Gdiplus::ARGB kDiskFill = 0xFFD9D9D9;
  static constexpr Gdiplus::ARGB kStroke = 0xFF404040;
  static constexpr Gdiplus::ARGB kShadowCentre = 0xFF000000;
  static constexpr Gdiplus::ARGB kShadowSurround = 0x00000000;

  explicit TemporalPalette(Framework::CustomWindow* owner);
  ~TemporalPalette() override;

  bool UpdateShape(bool force) override;
  HitZone HitTest(int32_t px, int32_t py) override;
  void GetShapeRect(ObjectRect& rect) override;
  void GetClientRect(ObjectRect& rect) override;
  void Draw(Gdiplus::Graphics* graphics) override;
  Gdiplus::Region* GetRegion() override { return &contentRegion_; }
  bool GetBackgroundColor(COLORREF& colour, int32_t state) override;

  // The content disk and its region from the window's content rectangle; the disk's square,
  // truncated.
  ObjectRect BuildShape();
  const Gdiplus::RectF& ContentDisk() const { return contentDisk_; }

 private:
  // The disk with its ring and shadow, for a square of side `side` and a ring of width `stroke`.
  static Gdiplus::Bitmap* RenderFace(float side, float stroke);
  Gdiplus::Bitmap* RenderButton(float side, bool close_button);
  void ClearShape();

  Gdiplus::Region shapeRegion_;
  Gdiplus::Region ringRegion_;
  Gdiplus::Region closeRegion_;
  Gdiplus::Region pinRegion_;
  Gdiplus::Region contentRegion_;
  Gdiplus::Region shadowRegion_;
  Gdiplus::Bitmap* background_ = nullptr;
  Gdiplus::Bitmap* closePicture_ = nullptr;
  Gdiplus::Bitmap* pinPicture_ = nullptr;
  Gdiplus::RectF contentDisk_;
};

}  // namespace Vantyr::Brisal::Framework::Win
