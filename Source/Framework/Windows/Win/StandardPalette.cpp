/*
 * Draws a docked palette's panel with its shadow and decides which part of it a point hits.
 * Everything starts from the window's content rectangle: BuildShape turns it into two outlines, an
 * inset rectangle and three regions, and RenderBackground paints the outlines into the picture
 * kept in background_. Draw runs them in that order, after UpdateShape has dropped what a changed
 * shape makes stale; GetClientRect goes through BuildShape too. HitTest only reads the regions, so
 * its answers are as fresh as the last BuildShape. Outlines and regions are in window coordinates,
 * the picture in its own.
 */
#include "Framework/Windows/Win/StandardPalette.h"

#include "app/graphics/gdiplus_bridge.h"
#include "Framework/LayoutLength.h"
#include "Framework/Windows/CustomWindow.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

TypeCreator<StandardPalette> standard_palette_creator;

// The initialiser makes the registration run during static initialisation. The creator is defined
// above it because its address is handed over here.
[[maybe_unused]] const bool registered = [] {
  Framework::CustomWindow::RegisterType("StandardPalette", &standard_palette_creator);
  return true;
}();

void translate_path(Gdiplus::GraphicsPath& path, float dx, float dy) {
  Gdiplus::Matrix shift;
  shift.Translate(dx, dy);
  path.Transform(&shift);
}

}  // namespace

// Each channel is masked out and repacked in the opposite order: 0xFF112233 gives 0x00332211.
COLORREF colorref_from_argb(Gdiplus::ARGB argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// An infinite region holds every point, so until BuildShape or ClearShape has run, HitTest answers
// with the grip zone everywhere.
StandardPalette::StandardPalette(Framework::CustomWindow* owner) : Framework::StandardPalette(owner) {
  shapeRegion_.MakeInfinite();
  gripRegion_.MakeInfinite();
  contentRegion_.MakeInfinite();
}

StandardPalette::~StandardPalette() {
  StopAnimations();
  delete background_;
  background_ = nullptr;
}

// A null background_ is what makes Draw render again. The regions become empty, not infinite, so
// HitTest answers kHitOutside until BuildShape fills them. The two paths can stay, as BuildShape
// resets them itself.
void StandardPalette::ClearShape() {
  delete background_;
  background_ = nullptr;
  shapeRegion_.MakeEmpty();
  gripRegion_.MakeEmpty();
  contentRegion_.MakeEmpty();
  inset_ = Gdiplus::RectF();
  built_ = false;
}

bool StandardPalette::UpdateShape(bool force) {
  const bool changed = Framework::StandardPalette::UpdateShape(force);
  if (changed) ClearShape();
  return changed;
}

// The grips lie inside the outline that shapeRegion_ covers as well, so they are tested first; in
// the other order they would be reported as the body. Both ends share one zone, chosen by the
// docking direction.
HitZone StandardPalette::HitTest(int32_t px, int32_t py) {
  if (gripRegion_.IsVisible(px, py)) return window->IsDockedTopOrBottom() ? kHitLeft : kHitTop;
  if (shapeRegion_.IsVisible(px, py)) return kHitBody;
  return kHitOutside;
}

// With a border of 5, k / 2 is 2: the rectangle starts 2 pixels in and is 5 smaller, so 3 pixels
// come off the far side.
void StandardPalette::GetShapeRect(ObjectRect& rect) {
  ObjectRect content;
  window->GetContentRect(content);
  const int32_t k = truncate_to_int(borderWidth);
  rect = ObjectRect{content.x + k / 2, content.y + k / 2, content.width - k, content.height - k};
}

void StandardPalette::GetClientRect(ObjectRect& rect) { rect = BuildShape(); }

// GDI+ joins the end of one segment to the start of the next with a straight line, so the sides
// between the arcs need no calls. Angles run clockwise from the positive x axis: 0 to 90 is the
// bottom right corner, 270 to 360 the top right. The segments of a figure must stay in this
// clockwise order, or the joining lines would cross it.
void StandardPalette::BuildOutline(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r, uint16_t dock,
                                   float radius) {
  const float d = 2.0f * radius;
  const float right = r.X + r.Width;
  const float bottom = r.Y + r.Height;
  switch (dock) {
    case kDockTop:
      path.StartFigure();
      path.AddLine(r.X, r.Y, right, r.Y);
      path.AddArc(right - d, bottom - d, d, d, 0.0f, 90.0f);
      path.AddArc(r.X, bottom - d, d, d, 90.0f, 90.0f);
      path.CloseFigure();
      break;
    case kDockLeft:
      path.StartFigure();
      path.AddArc(right - d, r.Y, d, d, 270.0f, 90.0f);
      path.AddArc(right - d, bottom - d, d, d, 0.0f, 90.0f);
      path.AddLine(r.X, bottom, r.X, r.Y);
      path.CloseFigure();
      break;
    case kDockRight:
      path.StartFigure();
      path.AddLine(right, r.Y, right, bottom);
      path.AddArc(r.X, bottom - d, d, d, 90.0f, 90.0f);
      path.AddArc(r.X, r.Y, d, d, 180.0f, 90.0f);
      path.CloseFigure();
      break;
    default:
      break;
  }
}

ObjectRect StandardPalette::BuildShape() {
  ObjectRect c;
  window->GetContentRect(c);
  const float x = static_cast<float>(c.x);
  const float y = static_cast<float>(c.y);
  const float w = static_cast<float>(c.width);
  const float h = static_cast<float>(c.height);
  const float m = static_cast<float>(monitor_height_percent());
  const float r = m;
  const float b = borderWidth;
  const uint16_t dock = window->GetDock();
  const Gdiplus::RectF outer(x, y, w, h);
  Gdiplus::RectF panel = outer;
  switch (dock) {
    case kDockTop:
      // With m = 8, b = 4 and a 400 by 100 rectangle at the origin, the panel is (2, 0, 396, 92)
      // and the inset (6, 2, 388, 86). The docked edge takes only b / 2, the half of the outline's
      // stroke that falls inside the panel.
      panel = Gdiplus::RectF(x + m / 4, y, w - m / 2, h - m);
      inset_ = Gdiplus::RectF(panel.X + b, panel.Y + b / 2, panel.Width - 2 * b, panel.Height - 1.5f * b);
      break;
    case kDockLeft:
      panel = Gdiplus::RectF(x, y, w - 1 - m / 4, h - m);
      inset_ = Gdiplus::RectF(panel.X + b / 2, panel.Y + b, panel.Width - 1.5f * b, panel.Height - 2 * b);
      break;
    case kDockRight:
      panel = Gdiplus::RectF(x + m / 4, y, w, h - m);
      inset_ = Gdiplus::RectF(panel.X + b, panel.Y + b, panel.Width - 2.5f * b, panel.Height - 2 * b);
      break;
    default:
      break;
  }
  Gdiplus::GraphicsPath inset_outline;
  BuildOutline(inset_outline, inset_, dock, r);
  // The region starts out infinite, and a union with that would stay infinite, so it is emptied
  // first.
  contentRegion_.MakeEmpty();
  contentRegion_.Union(&inset_outline);
  // The paths are members and this runs at each Draw. Without the reset the figures would pile up,
  // and in the alternate fill mode two equal figures cancel each other.
  outerPath_.Reset();
  BuildOutline(outerPath_, outer, dock, r);
  innerPath_.Reset();
  BuildOutline(innerPath_, panel, dock, r);

  // The rectangle has the outline's full depth but only the inset's length, centred. In the
  // example above it runs from x = 6 to 394, and the Xor below leaves a strip 6 pixels wide at
  // each end as the grips.
  Gdiplus::RectF grip = outer;
  if (window->IsDockedTopOrBottom()) {
    grip.X += (outer.Width - inset_.Width) / 2;
    grip.Width = inset_.Width;
  } else {
    grip.Y += (outer.Height - inset_.Height) / 2;
    grip.Height = inset_.Height;
  }
  gripRegion_.MakeEmpty();
  gripRegion_.Union(&outerPath_);
  gripRegion_.Xor(grip);
  shapeRegion_.MakeEmpty();
  shapeRegion_.Union(&outerPath_);
  built_ = true;
  return ObjectRect{truncate_to_int(inset_.X), truncate_to_int(inset_.Y), truncate_to_int(inset_.Width),
                    truncate_to_int(inset_.Height)};
}

void StandardPalette::RenderBackground(const ObjectRect& content) {
  const float x = static_cast<float>(content.x);
  const float y = static_cast<float>(content.y);
  const float w = static_cast<float>(content.width);
  const float h = static_cast<float>(content.height);
  // The focus scales below divide by both sizes.
  if (w <= 0.0f || h <= 0.0f) return;
  Gdiplus::Bitmap* picture = nullptr;
  Gdiplus::Graphics* graphics = create_bitmap_with_graphics(w, h, &picture);
  if (!graphics) return;
  // The paths move to the picture's coordinates, whose origin is its top left corner, and back
  // after painting. A return between the two moves would leave them displaced until the next
  // BuildShape.
  translate_path(outerPath_, -x, -y);
  translate_path(innerPath_, -x, -y);
  Gdiplus::PathGradientBrush shadow(&outerPath_);
  const Gdiplus::Color colours[] = {Gdiplus::Color(kShadowEdge), Gdiplus::Color(kShadowCentre)};
  // Position 0 is the path's boundary and 1 its centre, so the shadow goes from transparent at the
  // edge to opaque inside.
  const Gdiplus::REAL positions[] = {0.0f, 1.0f};
  shadow.SetInterpolationColors(colours, positions, 2);
  shadow.SetCenterPoint(Gdiplus::PointF(w / 2, h / 2));
  const float margin = static_cast<float>(truncate_to_int(4.0f * static_cast<float>(monitor_height_percent())));
  // The centre colour fills this share of the shape. With a margin of 32 and a width of 400 it is
  // 0.92, which leaves 16 pixels of fading at either side.
  shadow.SetFocusScales((w - margin) / w, (h - margin) / h);
  graphics->FillPath(&shadow, &outerPath_);
  // The panel covers the dark middle of the shadow, so the fill and the outline have to come after
  // it.
  Gdiplus::SolidBrush fill{Gdiplus::Color(kPanelFill)};
  graphics->FillPath(&fill, &innerPath_);
  Gdiplus::Pen outline(Gdiplus::Color(kOutline), borderWidth);
  graphics->DrawPath(&outline, &innerPath_);
  translate_path(outerPath_, x, y);
  translate_path(innerPath_, x, y);
  delete graphics;
  // background_ takes ownership. The old pointer is overwritten without a delete, so this may run
  // only while it is null, as Draw ensures.
  background_ = picture;
}

void StandardPalette::Draw(Gdiplus::Graphics* graphics) {
  UpdateShape(false);
  ObjectRect content;
  window->GetContentRect(content);
  // RenderBackground paints the paths made here, so this comes first. It also refills the regions
  // that UpdateShape may have emptied.
  BuildShape();
  if (!background_) RenderBackground(content);
  if (!background_ || !graphics) return;
  // The same region is handed out by GetRegion, so the picture stays off the area given to the
  // host window.
  graphics->SetClip(&contentRegion_, Gdiplus::CombineModeExclude);
  graphics->DrawImage(background_,
                      Gdiplus::RectF(static_cast<float>(content.x), static_cast<float>(content.y),
                                     static_cast<float>(content.width), static_cast<float>(content.height)),
                      0.0f, 0.0f, static_cast<float>(content.width), static_cast<float>(content.height),
                      Gdiplus::UnitPixel);
  graphics->ResetClip();
}

// For any other state colour is left untouched. TemporalPalette answers through this function too.
bool palette_colour(COLORREF& colour, int32_t state, Gdiplus::ARGB fill, Gdiplus::ARGB border) {
  if (state != 0 && state != 1) return false;
  colour = colorref_from_argb(state == 0 ? fill : border);
  return true;
}

bool StandardPalette::GetBackgroundColor(COLORREF& colour, int32_t state) {
  return palette_colour(colour, state, kPanelFill, kOutline);
}

}  // namespace Vantyr::Brisal::Framework::Win
