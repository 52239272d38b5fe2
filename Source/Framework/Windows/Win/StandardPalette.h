// The Win32 half of "StandardPalette": a light grey panel with a dark outline, squared on the
// docked side and rounded on the far side, a soft shadow around it and resize grips at both of
// its ends along the docked edge. It draws the frame window's picture, gives the host window's
// region and answers the hit test; the shadow, fill and outline are rendered once into a cached
// picture until the shape changes.
#pragma once

#include "Framework/IDrawingTraits.h"
#include "Framework/Windows/StandardPalette.h"

namespace Vantyr::Brisal::Framework::Win {

class StandardPalette : public Framework::StandardPalette, public IDrawingTraits {
 public:
  static constexpr Gdiplus::ARGB kPanelFill = 0xFFD9D9D9;
  static constexpr Gdiplus::ARGB kOutline = 0xFF404040;
  static constexpr Gdiplus::ARGB kShadowEdge = 0x00000000;
  static constexpr Gdiplus::ARGB kShadowCentre = 0xFF000000;

  explicit StandardPalette(CustomWindow* owner);
  ~StandardPalette() override;

  // A change of shape drops the cached picture and empties the regions.
  bool UpdateShape(bool force) override;
  HitZone HitTest(int32_t px, int32_t py) override;
  void GetShapeRect(ObjectRect& rect) override;
  void GetClientRect(ObjectRect& rect) override;
  void Draw(Gdiplus::Graphics* graphics) override;
  Gdiplus::Region* GetRegion() override { return &contentRegion_; }
  bool GetBackgroundColor(COLORREF& colour, int32_t state) override;

  // Rebuilds the outline, regions and inset rectangle from the window's content rectangle; the
  // inset rectangle, truncated.
  ObjectRect BuildShape();
  const Gdiplus::RectF& InsetRect() const { return inset_; }
  const Gdiplus::Region& ShapeRegion() const { return shapeRegion_; }
  const Gdiplus::Region& GripRegion() const { return gripRegion_; }

 private:
  void BuildOutline(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r, uint16_t dock, float radius);
  void RenderBackground(const ObjectRect& content);
  void ClearShape();

  Gdiplus::Region shapeRegion_;
  Gdiplus::Region gripRegion_;
  Gdiplus::Region contentRegion_;
  Gdiplus::Bitmap* background_ = nullptr;
  Gdiplus::RectF inset_;
  Gdiplus::GraphicsPath outerPath_{Gdiplus::FillModeAlternate};
  Gdiplus::GraphicsPath innerPath_{Gdiplus::FillModeAlternate};
  bool built_ = false;
};

// ARGB to a Windows colour: red to the low byte, blue to the third, alpha dropped.
COLORREF colorref_from_argb(Gdiplus::ARGB argb);
// A palette's drawing traits: state 0 its fill, state 1 its border; false for other states.
bool palette_colour(COLORREF& colour, int32_t state, Gdiplus::ARGB fill, Gdiplus::ARGB border);

}  // namespace Vantyr::Brisal::Framework::Win
