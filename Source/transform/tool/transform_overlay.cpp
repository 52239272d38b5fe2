// The transform tool's handles over the document view: the outline of the transformed area as
// two-tone dashes, a square at each edge's middle, a ring at each corner, and the centre as a
// ring with a cross. Drawn straight onto the window after the image was composited; the
// preview's redraw of the handle area repaints what lies under them.
#include <cmath>

#include "gdiplus_flat.h"
#include "transform/tool/transform_tool.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"

using namespace Gdiplus;

namespace {

constexpr ARGB kHandleFill = 0x40000000;
constexpr ARGB kDarkOutline = 0xE6191919;
constexpr ARGB kLightOutline = 0xE6E6E6E6;
constexpr ARGB kCrossColour = 0xFF000000;
constexpr REAL kPenWidth = 1.3333334f;
constexpr REAL kHandle = 8.0f;
constexpr REAL kRing = 10.0f;
constexpr REAL kDashes[2] = {4.0f, 4.0f};

struct FloatPoint {
  REAL x = 0, y = 0;
};

void round_handle(GpGraphics* g, FloatPoint c) {
  GpSolidFill* brush = nullptr;
  GpPen* pen = nullptr;
  GdipCreateSolidFill(kHandleFill, &brush);
  GdipFillEllipse(g, brush, c.x - kHandle / 2, c.y - kHandle / 2, kHandle, kHandle);
  GdipCreatePen1(kDarkOutline, kPenWidth, UnitWorld, &pen);
  GdipDrawEllipse(g, pen, c.x - kHandle / 2, c.y - kHandle / 2, kHandle, kHandle);
  GdipSetPenColor(pen, kLightOutline);
  GdipDrawEllipse(g, pen, c.x - kRing / 2, c.y - kRing / 2, kRing, kRing);
  GdipDeletePen(pen);
  GdipDeleteBrush(brush);
}

FloatPoint window_point(const BrslEditArea* area, const HandlePoint& p) {
  const ShortPoint in{static_cast<int16_t>(static_cast<int32_t>(p.y)), static_cast<int16_t>(static_cast<int32_t>(p.x))};
  const ShortPoint out = area->DocPointToWindow(in);
  return FloatPoint{static_cast<REAL>(out.h), static_cast<REAL>(out.v)};
}

}  // namespace

void draw_transform_edge(GpGraphics* g, FloatPoint p, FloatPoint q) {
  const REAL length = std::hypot(q.x - p.x, q.y - p.y);
  const REAL gap = length > 0 ? 4.0f / length : 0.0f;
  const auto at = [&](REAL t) { return FloatPoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}; };
  const FloatPoint a = at(gap), m1 = at(0.5f - gap), m2 = at(0.5f + gap), b = at(1.0f - gap);
  GpPen* pen = nullptr;
  GdipCreatePen1(kDarkOutline, kPenWidth, UnitWorld, &pen);
  GdipSetPenDashArray(pen, kDashes, 2);
  GdipDrawLine(g, pen, a.x, a.y, m1.x, m1.y);
  GdipDrawLine(g, pen, m2.x, m2.y, b.x, b.y);
  // The light dashes fill the gaps of the dark ones.
  GdipSetPenDashOffset(pen, 4.0f);
  GdipSetPenColor(pen, kLightOutline);
  GdipDrawLine(g, pen, a.x, a.y, m1.x, m1.y);
  GdipDrawLine(g, pen, m2.x, m2.y, b.x, b.y);
  const FloatPoint m{(p.x + q.x) / 2, (p.y + q.y) / 2};
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(kHandleFill, &brush);
  GdipFillRectangle(g, brush, m.x - kHandle / 2, m.y - kHandle / 2, kHandle, kHandle);
  GdipSetPenDashStyle(pen, DashStyleSolid);
  GdipSetPenColor(pen, kDarkOutline);
  GdipSetPenWidth(pen, 1.0f);
  GdipDrawRectangle(g, pen, m.x - kHandle / 2, m.y - kHandle / 2, kHandle, kHandle);
  GdipSetPenColor(pen, kLightOutline);
  GdipDrawRectangle(g, pen, m.x - kRing / 2, m.y - kRing / 2, kRing, kRing);
  GdipDeleteBrush(brush);
  GdipDeletePen(pen);
}

void draw_transform_centre(GpGraphics* g, FloatPoint c) {
  round_handle(g, c);
  GpPen* pen = nullptr;
  GdipCreatePen1(kCrossColour, kPenWidth, UnitWorld, &pen);
  GdipDrawLine(g, pen, c.x - 8, c.y, c.x - 2, c.y);
  GdipDrawLine(g, pen, c.x + 2, c.y, c.x + 8, c.y);
  GdipDrawLine(g, pen, c.x, c.y - 8, c.x, c.y - 2);
  GdipDrawLine(g, pen, c.x, c.y + 2, c.x, c.y + 8);
  GdipDeletePen(pen);
}

namespace Vantyr::Brisal::Tools {

void CTransformTool::DrawOverlay(BrslEditArea* area) {
  if (!CanTransform() || !handles.initialised || !view || area != view) return;
  FloatPoint corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = window_point(area, handles.corners[i]);
  const FloatPoint centre = window_point(area, handles.centre);
  HWND window = area->NativeWindow();
  HDC dc = window ? GetDC(window) : nullptr;
  if (!dc) return;
  GpGraphics* g = nullptr;
  if (GdipCreateFromHDC(dc, &g) == Ok && g) {
    GdipSetSmoothingMode(g, SmoothingModeHighQuality);
    // Handles dragged beyond the view stay off the scroll bars and the window's frame, which the
    // view's redraw never repaints.
    const ShortRect& shown = area->ViewRect();
    GdipSetClipRectI(g, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, CombineModeReplace);
    for (int i = 0; i < 4; ++i) draw_transform_edge(g, corners[i], corners[(i + 1) % 4]);
    for (const FloatPoint& c : corners) round_handle(g, c);
    draw_transform_centre(g, centre);
    GdipDeleteGraphics(g);
  }
  ReleaseDC(window, dc);
}

}  // namespace Vantyr::Brisal::Tools
