/*
 * Draws a round palette with its two buttons and tells which part of it a point hits. All
 * positions are fractions of the content rectangle's height, so the palette scales with it. Draw
 * does most of the work: when a cached picture is missing it renders it and rebuilds the hit
 * regions that belong to it, then composes the face and the buttons. BuildShape keeps only the
 * content disk and its region, and also serves GetClientRect. UpdateShape empties all of this on a
 * change, and HitTest relies on the regions left by the last Draw.
 */
#include "Framework/Windows/Win/TemporalPalette.h"

#include "app/graphics/gdiplus_bridge.h"
#include "Framework/LayoutLength.h"
#include "Framework/Windows/CustomWindow.h"
#include "Framework/Windows/Win/StandardPalette.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

TypeCreator<TemporalPalette> temporal_palette_creator;

[[maybe_unused]] const bool registered = [] {
  Framework::CustomWindow::RegisterType("TemporalPalette", &temporal_palette_creator);
  return true;
}();

Gdiplus::RectF circle(float x, float y, float diameter) { return Gdiplus::RectF(x, y, diameter, diameter); }

// The region is emptied first because a union with an infinite region, as the constructor leaves
// them, would change nothing.
void set_to_ellipse(Gdiplus::Region& region, const Gdiplus::RectF& square) {
  Gdiplus::GraphicsPath path;
  path.AddEllipse(square);
  region.MakeEmpty();
  region.Union(&path);
}

// Keeps what the region already holds, which is how the buttons join the disk in shapeRegion_.
void add_ellipse(Gdiplus::Region& region, const Gdiplus::RectF& square) {
  Gdiplus::GraphicsPath path;
  path.AddEllipse(square);
  region.Union(&path);
}

}  // namespace

// With infinite regions each point falls in the ring, the first one HitTest asks, until the shape
// is cleared or drawn.
TemporalPalette::TemporalPalette(Framework::CustomWindow* owner) : Framework::TemporalPalette(owner) {
  for (Gdiplus::Region* region :
       {&shapeRegion_, &ringRegion_, &closeRegion_, &pinRegion_, &contentRegion_, &shadowRegion_})
    region->MakeInfinite();
}

TemporalPalette::~TemporalPalette() {
  StopAnimations();
  delete background_;
  delete closePicture_;
  delete pinPicture_;
}

// The null pointers make the next Draw render the pictures and, in the same branches, rebuild the
// regions. The three are dropped together because the face's branch restarts shapeRegion_, to
// which the button branches then add.
void TemporalPalette::ClearShape() {
  delete background_;
  delete closePicture_;
  delete pinPicture_;
  background_ = closePicture_ = pinPicture_ = nullptr;
  for (Gdiplus::Region* region :
       {&shapeRegion_, &ringRegion_, &closeRegion_, &pinRegion_, &contentRegion_, &shadowRegion_})
    region->MakeEmpty();
  contentDisk_ = Gdiplus::RectF();
}

bool TemporalPalette::UpdateShape(bool force) {
  const bool changed = Framework::TemporalPalette::UpdateShape(force);
  if (changed) ClearShape();
  return changed;
}

// The order settles overlaps. shapeRegion_ contains the ring and both buttons, so it comes last,
// and a point on the ring goes to HitTestShape even where a button lies over it.
HitZone TemporalPalette::HitTest(int32_t px, int32_t py) {
  if (ringRegion_.IsVisible(px, py)) return HitTestShape(px, py);
  if (closeRegion_.IsVisible(px, py)) return kHitClose;
  if (pinRegion_.IsVisible(px, py)) return kHitPin;
  if (shadowRegion_.IsVisible(px, py)) return kHitShadow;
  if (shapeRegion_.IsVisible(px, py)) return kHitMove;
  return kHitOutside;
}

// The square follows the middle of the ring's stroke in size: for a height of 200 and a border of
// 2 the side is 160 - 2 = 158.
void TemporalPalette::GetShapeRect(ObjectRect& rect) {
  ObjectRect c;
  window->GetContentRect(c);
  const float h = static_cast<float>(c.height);
  const float side = 0.8f * h - borderWidth;
  rect = ObjectRect{truncate_to_int(c.x + 0.1f * h), truncate_to_int(c.y + 0.148f * h), truncate_to_int(side),
                    truncate_to_int(side)};
}

void TemporalPalette::GetClientRect(ObjectRect& rect) { rect = BuildShape(); }

// The disk is 0.8 of the height across and loses two border widths on each side. A height of 200
// and a border of 2, at the origin, give a square at (24, 33.6) with side 152, returned as (24,
// 33, 152, 152). The unrounded values stay in contentDisk_ and shape the region.
ObjectRect TemporalPalette::BuildShape() {
  ObjectRect c;
  window->GetContentRect(c);
  const float h = static_cast<float>(c.height);
  contentDisk_ = circle(c.x + 0.1f * h + 2 * borderWidth, c.y + 0.148f * h + 2 * borderWidth,
                        0.8f * h - 4 * borderWidth);
  set_to_ellipse(contentRegion_, contentDisk_);
  return ObjectRect{truncate_to_int(contentDisk_.X), truncate_to_int(contentDisk_.Y), truncate_to_int(contentDisk_.Width),
                    truncate_to_int(contentDisk_.Height)};
}

// The caller owns the picture. The same proportions serve the large face and the small buttons;
// only the side and the stroke differ.
Gdiplus::Bitmap* TemporalPalette::RenderFace(float side, float stroke) {
  Gdiplus::Bitmap* picture = nullptr;
  Gdiplus::Graphics* graphics = create_bitmap_with_graphics(side, side, &picture);
  if (!graphics) return picture;
  const float d = 0.8f * side;
  const float o = 0.1f * side;
  const float e = 0.02f * d;
  Gdiplus::GraphicsPath shadow_path;
  // The shadow is slightly larger than the disk and shifted down. For a side of 200 the disk spans
  // 20 to 180, while the shadow is 166.4 across and runs from about 21.8 to 188.2, so it shows
  // mainly below.
  shadow_path.AddEllipse(circle(o - e, o - e + 0.03f * (d + 2 * e), d + 2 * e));
  Gdiplus::PathGradientBrush shadow(&shadow_path);
  shadow.SetCenterColor(Gdiplus::Color(kShadowCentre));
  Gdiplus::Color surround(kShadowSurround);
  // GDI+ takes the count by pointer and writes to it, hence the variable; one colour serves the
  // whole boundary.
  INT count = 1;
  shadow.SetSurroundColors(&surround, &count);
  shadow.SetCenterPoint(Gdiplus::PointF(side / 2, side / 2));
  shadow.SetFocusScales(0.85f, 0.85f);
  graphics->FillPath(&shadow, &shadow_path);
  Gdiplus::SolidBrush fill{Gdiplus::Color(kDiskFill)};
  graphics->FillEllipse(&fill, circle(o + stroke, o + stroke, d - 2 * stroke));
  Gdiplus::Pen ring(Gdiplus::Color(kStroke), stroke);
  // A pen straddles its path, so the path lies half a stroke inside the disk. With side 200 and
  // stroke 2 the ring covers 20 to 22 and meets the fill, which starts at 22.
  graphics->DrawEllipse(&ring, circle(o + stroke / 2, o + stroke / 2, d - stroke));
  delete graphics;
  return picture;
}

// The symbol is painted onto a fresh face, which the caller owns; null if there is no face. The
// pin symbol depends on pinned at this moment, so a later change shows only after ClearShape has
// dropped the picture.
Gdiplus::Bitmap* TemporalPalette::RenderButton(float side, bool close_button) {
  Gdiplus::Bitmap* face = RenderFace(side, 0.06f * side);
  if (!face) return nullptr;
  Gdiplus::Graphics graphics(face);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::Pen pen(Gdiplus::Color(kStroke), 0.1f * side);
  pen.SetStartCap(Gdiplus::LineCapRound);
  pen.SetEndCap(Gdiplus::LineCapRound);
  const float s = side;
  if (close_button) {
    graphics.DrawLine(&pen, 0.32f * s, 0.32f * s, 0.6735f * s, 0.6735f * s);
    graphics.DrawLine(&pen, 0.6735f * s, 0.32f * s, 0.32f * s, 0.6735f * s);
  } else if (pinned) {
    graphics.DrawLine(&pen, 0.5f * s, 0.275f * s, 0.5f * s, 0.725f * s);
  } else {
    // The circle is centred: 0.275 plus half of 0.45 is 0.5.
    graphics.DrawEllipse(&pen, circle(0.275f * s, 0.275f * s, 0.45f * s));
  }
  return face;
}

void TemporalPalette::Draw(Gdiplus::Graphics* graphics) {
  UpdateShape(false);
  ObjectRect c;
  window->GetContentRect(c);
  const float x = static_cast<float>(c.x);
  const float y = static_cast<float>(c.y);
  const float w = static_cast<float>(c.width);
  const float h = static_cast<float>(c.height);
  if (h <= 0.0f || !graphics) return;
  if (!background_) {
    background_ = RenderFace(h, borderWidth);
    // The face has its disk at 0.1 of its side and is drawn 0.048 of the height lower, which gives
    // the 0.148 here and in BuildShape. These fractions must change together, or hits and content
    // drift away from the picture.
    const Gdiplus::RectF disk = circle(x + 0.1f * h, y + 0.148f * h, 0.8f * h);
    set_to_ellipse(ringRegion_, disk);
    Gdiplus::GraphicsPath inner;
    inner.AddEllipse(circle(disk.X + borderWidth, disk.Y + borderWidth, disk.Width - 2 * borderWidth));
    // The inner circle lies wholly inside the disk, so the Xor leaves a ring one border wide.
    ringRegion_.Xor(&inner);
    // For a height of 200 this circle is 163.2 across and ends at 198.8, the disk at 189.6. Taking
    // the disk out leaves a crescent at the bottom.
    set_to_ellipse(shadowRegion_, circle(x + 0.1f * h, y + 0.178f * h, 1.02f * 0.8f * h));
    Gdiplus::GraphicsPath disk_path;
    disk_path.AddEllipse(disk);
    shadowRegion_.Exclude(&disk_path);
    shapeRegion_.MakeEmpty();
    shapeRegion_.Union(&disk_path);
  }
  // Runs at each Draw, since the clip below needs a current contentRegion_.
  BuildShape();
  if (background_) {
    graphics->SetClip(&contentRegion_, Gdiplus::CombineModeExclude);
    graphics->DrawImage(background_, Gdiplus::RectF(x, y + 0.048f * h, w, h), 0.0f, 0.0f, h, h, Gdiplus::UnitPixel);
    graphics->ResetClip();
  }
  const float s = 0.12f * h;
  const Gdiplus::RectF close_square(x + 0.7f * s, y + 1.36f * s, s, s);
  if (!closePicture_) {
    closePicture_ = RenderButton(s, true);
    // The hit circle is the disk inside the button's picture, 0.1 of the side in and 0.8 across,
    // so the button's shadow does not react. With s = 24 it starts 2.4 pixels inside close_square.
    const Gdiplus::RectF hit = circle(x + 0.8f * s, y + 1.46f * s, 0.8f * s);
    set_to_ellipse(closeRegion_, hit);
    add_ellipse(shapeRegion_, hit);
  }
  const Gdiplus::RectF pin_square(x + (w - s) / 2, y + 0.05f * s, s, s);
  if (!pinPicture_) {
    pinPicture_ = RenderButton(s, false);
    const Gdiplus::RectF hit = circle(pin_square.X + 0.1f * s, pin_square.Y + 0.1f * s, 0.8f * s);
    set_to_ellipse(pinRegion_, hit);
    add_ellipse(shapeRegion_, hit);
  }
  // The opacity is applied while drawing, so fading a button needs no new picture. The buttons
  // come after the face to lie on top of it.
  if (closePicture_)
    draw_image_with_opacity(graphics, closePicture_, close_square, 0, 0, s, s, Gdiplus::UnitPixel, closeButtonAlpha);
  if (pinPicture_)
    draw_image_with_opacity(graphics, pinPicture_, pin_square, 0, 0, s, s, Gdiplus::UnitPixel, pinButtonAlpha);
}

bool TemporalPalette::GetBackgroundColor(COLORREF& colour, int32_t state) {
  return palette_colour(colour, state, kDiskFill, kStroke);
}

}  // namespace Vantyr::Brisal::Framework::Win
