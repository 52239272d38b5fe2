#include "Framework/Win/CurvedSlider.h"

#include <algorithm>
#include <cmath>

#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "QZPlatform.h"
#include "QZStringUTF8.h"
#include "palettes/NativePicture.h"
#include "gdi.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansToDegrees = 180.0 / kPi;
constexpr uint32_t kBaseColor = 0xFFD9D9D9;
constexpr uint32_t kShadowRgb = 0x3F3F3F;
constexpr uint32_t kKnobEdgeRgb = 0x7F7F7F;
constexpr uint32_t kKnobCentreRgb = 0xFFFFFF;
constexpr uint32_t kGrooveRgb = 0x7F7F7F;
constexpr uint32_t kGrooveLineRgb = 0xBFBFBF;
constexpr uint32_t kCentreText = 0x1;  // SS_CENTER

int16_t low_word(LPARAM value) { return static_cast<int16_t>(value & 0xFFFF); }
int16_t high_word(LPARAM value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }
int32_t given(int32_t value) { return value == unset ? 0 : value; }

// A point turned clockwise on screen by the angle (degrees) about the centre.
void turn(double& px, double& py, double cx, double cy, double degrees) {
  const double a = degrees * CurvedSlider::kDegreesToRadians;
  const double dx = px - cx;
  const double dy = py - cy;
  px = cx + dx * std::cos(a) - dy * std::sin(a);
  py = cy + dx * std::sin(a) + dy * std::cos(a);
}

std::unique_ptr<Gdiplus::Pen> round_pen(uint32_t argb, double width) {
  auto pen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(argb), static_cast<Gdiplus::REAL>(width));
  pen->SetStartCap(Gdiplus::LineCapRound);
  pen->SetEndCap(Gdiplus::LineCapRound);
  return pen;
}

std::unique_ptr<Gdiplus::PathGradientBrush> disc_brush(double size, uint32_t centre, uint32_t edge) {
  Gdiplus::GraphicsPath path;
  path.AddEllipse(0.0f, 0.0f, static_cast<Gdiplus::REAL>(size), static_cast<Gdiplus::REAL>(size));
  auto brush = std::make_unique<Gdiplus::PathGradientBrush>(&path);
  brush->SetCenterColor(Gdiplus::Color(centre));
  Gdiplus::Color surround(edge);
  INT count = 1;
  brush->SetSurroundColors(&surround, &count);
  return brush;
}

}  // namespace

CurvedSlider::~CurvedSlider() {
  if (window_ && IsWindow(window_)) {
    Unsubclass(window_);
    DestroyWindow(window_);
  }
  window_ = nullptr;
}

// ---- Element steps ----

void CurvedSlider::Bind() {
  if (!window_)
    if (HWND parent_window = parent_window_of(this)) {
      ObjectRect r{};
      GetWindowRect(r);
      window_ = CreateWindowExW(0, L"Button", nullptr, kWindowStyle, r.x, r.y, r.width, r.height, parent_window,
                                nullptr, TWIN_QZGlobals::ghInstance, nullptr);
    }
  UpdateMetrics();
  PlaceParts();
  Object::Bind();
  CreateParts();
  if (window_) SetWindowRgn(window_, BuildRegion(), TRUE);
  if (IDataSource* source = GetSource()) DataChanged(source);
  if (window_) Subclass(window_);
  // Placed now that they exist (the first placement found none).
  PlaceParts();
}

void CurvedSlider::Show() {
  if (window_) ShowWindow(window_, SW_SHOW);
}

void CurvedSlider::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

void CurvedSlider::Enable() {
  Object::Enable();
  BuildPaintTools();
  if (window_) EnableWindow(window_, TRUE);
  if (imageButton) imageButton->Enable();
  if (valueLabel) valueLabel->Enable();
  InvalidateRegion();
}

void CurvedSlider::Disable() {
  Object::Disable();
  BuildPaintTools();
  if (window_) EnableWindow(window_, FALSE);
  if (imageButton) imageButton->Disable();
  if (valueLabel) valueLabel->Disable();
  InvalidateRegion();
}

void CurvedSlider::Relayout() {
  Object::Relayout();
  UpdateMetrics();
  PlaceParts();
  if (window_) SetWindowRgn(window_, BuildRegion(), TRUE);
  Move(x, y);
}

void CurvedSlider::Move(int32_t new_x, int32_t new_y) {
  SetBounds(new_x, new_y, unset, unset);
  if (window_) {
    int32_t px = 0;
    int32_t py = 0;
    GetWindowPosition(px, py);
    SetWindowPos(window_, nullptr, px, py, given(width), given(height), SWP_NOZORDER);
  }
  InvalidateRegion();
}

// ---- Rectangles ----

void CurvedSlider::GetWindowRect(ObjectRect& rect) { rect = ObjectRect{given(x), given(y), given(width), given(height)}; }

void CurvedSlider::GetImageRect(ObjectRect& rect) {
  const auto side = static_cast<int32_t>(imageSize);
  rect = ObjectRect{given(x), given(y), side, side};
}

void CurvedSlider::GetLabelRect(ObjectRect& rect) {
  rect = ObjectRect{given(x), given(y), static_cast<int32_t>(labelWidth), static_cast<int32_t>(labelHeight)};
}

// ---- Geometry ----

void CurvedSlider::UpdateMetrics() {
  Framework::CurvedSlider::UpdateMetrics();
  const double w = given(width);
  u = trackWidth;
  // Equal ends would divide by zero; such a slider shows its knob at the left end.
  k = maxValue != minValue ? (startAngle - endAngle) / (maxValue - minValue) : 0.0;
  pad = (shadowRadius - u) * 0.4;
  highlightX = u;
  highlightY = 0.6 * u;
  radius = w * 0.5 - shadowRadius;
  chordWidth = 2 * radius * std::cos(startAngle);
  arcHeight = radius - radius * std::sin(startAngle);
  centreX = given(width) / 2;
  centreY = given(height) / 2;
  chordLeft = centreX - radius * std::cos(startAngle);
  arcTop = centreY - radius;
  BuildPaintTools();
}

void CurvedSlider::BuildPaintTools() {
  const float opacity = IsEnabled() ? enabledOpacity : disabledOpacity;
  const uint32_t alpha = (static_cast<uint32_t>(static_cast<int32_t>(255.0f * opacity)) & 0xFF) << 24;
  shadowEdgeColor = kShadowRgb;
  shadowCentreColor = alpha | kShadowRgb;
  knobEdgeColor = alpha | kKnobEdgeRgb;
  knobCentreColor = alpha | kKnobCentreRgb;
  baseColor = kBaseColor;
  grooveColor = alpha | kGrooveRgb;
  grooveLineColor = alpha | kGrooveLineRgb;
  baseBrush_ = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(baseColor));
  shadowBrush_ = disc_brush(shadowDiameter, shadowCentreColor, shadowEdgeColor);
  knobBrush_ = disc_brush(knobDiameter, knobCentreColor, knobEdgeColor);
  rimPen_ = round_pen(baseColor, 2 * pad + shadowDiameter);
  groovePen_ = round_pen(grooveColor, u);
  grooveBasePen_ = round_pen(baseColor, thinTrackWidth);
  grooveLinePen_ = round_pen(grooveLineColor, thinTrackWidth);
}

void CurvedSlider::ApplyWorldTransform(Gdiplus::Graphics& graphics) const {
  const auto cx = static_cast<Gdiplus::REAL>(centreX);
  const auto cy = static_cast<Gdiplus::REAL>(centreY);
  graphics.TranslateTransform(cx, cy);
  graphics.RotateTransform(static_cast<Gdiplus::REAL>(angularPos));
  graphics.TranslateTransform(-cx, -cy);
}

double CurvedSlider::KnobAngle() const {
  return endAngle + (static_cast<double>(thumbPosition) / kThumbUnitsPerValue - minValue) * k;
}

// ---- Painting ----

void CurvedSlider::PaintTrack(HDC dc) {
  Gdiplus::Graphics graphics(dc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  ApplyWorldTransform(graphics);
  graphics.Clear(Gdiplus::Color(baseColor));
  const auto box = static_cast<Gdiplus::REAL>(2 * radius);
  const auto left = static_cast<Gdiplus::REAL>(centreX - radius);
  const auto top = static_cast<Gdiplus::REAL>(centreY - radius);
  const auto start = static_cast<Gdiplus::REAL>(-endAngle * kRadiansToDegrees);
  const auto sweep = static_cast<Gdiplus::REAL>(angularWidth);
  for (Gdiplus::Pen* pen : {rimPen_.get(), groovePen_.get(), grooveBasePen_.get(), grooveLinePen_.get()})
    if (pen) graphics.DrawArc(pen, left, top, box, box, start, sweep);
}

void CurvedSlider::PaintThumb(HDC dc) {
  Gdiplus::Graphics graphics(dc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  const double phi = KnobAngle();
  knobX = centreX + radius * std::cos(phi) - u;
  knobY = centreY - radius * std::sin(phi) - u;
  const double psi = angularPos * kDegreesToRadians;
  const double overhang = shadowRadius - u;
  shadowX = knobX - overhang + pad * std::sin(psi);
  shadowY = knobY - overhang + pad * std::cos(psi);
  ApplyWorldTransform(graphics);
  using R = Gdiplus::REAL;
  if (shadowBrush_) {
    shadowBrush_->ResetTransform();
    shadowBrush_->TranslateTransform(static_cast<R>(shadowX), static_cast<R>(shadowY));
    shadowBrush_->SetCenterPoint(Gdiplus::PointF(static_cast<R>(shadowRadius), static_cast<R>(shadowRadius)));
    graphics.FillEllipse(shadowBrush_.get(), static_cast<R>(shadowX), static_cast<R>(shadowY),
                         static_cast<R>(shadowDiameter), static_cast<R>(shadowDiameter));
  }
  if (baseBrush_)
    graphics.FillEllipse(baseBrush_.get(), static_cast<R>(knobX + 0.5), static_cast<R>(knobY + 0.5),
                         static_cast<R>(knobDiameter - 1), static_cast<R>(knobDiameter - 1));
  if (knobBrush_) {
    knobBrush_->ResetTransform();
    knobBrush_->TranslateTransform(static_cast<R>(knobX), static_cast<R>(knobY));
    // The highlight turned back against the world turn, so that it stays at the knob's top.
    double hx = highlightX;
    double hy = highlightY;
    turn(hx, hy, knobRadius, knobRadius, -angularPos);
    knobBrush_->SetCenterPoint(Gdiplus::PointF(static_cast<R>(hx), static_cast<R>(hy)));
    graphics.FillEllipse(knobBrush_.get(), static_cast<R>(knobX), static_cast<R>(knobY), static_cast<R>(knobDiameter),
                         static_cast<R>(knobDiameter));
  }
}

HRGN CurvedSlider::BuildRegion() {
  if (!window_) return nullptr;
  Gdiplus::Graphics graphics(window_);
  ApplyWorldTransform(graphics);
  using R = Gdiplus::REAL;
  const double band = shadowDiameter + pad;
  const double outer = radius + band / 2;
  const double inner = radius - band / 2;
  const auto start = static_cast<R>(-endAngle * kRadiansToDegrees);
  const auto sweep = static_cast<R>(angularWidth);
  auto pie = [&](Gdiplus::GraphicsPath& path, double r, R from, R span) {
    path.AddPie(static_cast<R>(centreX - r), static_cast<R>(centreY - r), static_cast<R>(2 * r), static_cast<R>(2 * r),
                from, span);
  };
  Gdiplus::GraphicsPath outer_arc, outer_rest, inner_arc, inner_rest, left_end, right_end;
  pie(outer_arc, outer, start, sweep);
  pie(outer_rest, outer, static_cast<R>(angularWidth) + start, static_cast<R>(360.0 - angularWidth));
  pie(inner_arc, inner, start, sweep);
  pie(inner_rest, inner, static_cast<R>(angularWidth) + start, static_cast<R>(360.0 - angularWidth));
  auto end_disc = [&](Gdiplus::GraphicsPath& path, double angle) {
    const double ex = centreX + radius * std::cos(angle);
    const double ey = centreY - radius * std::sin(angle);
    path.AddEllipse(static_cast<R>(ex - band / 2), static_cast<R>(ey - band / 2), static_cast<R>(band),
                    static_cast<R>(band));
  };
  end_disc(left_end, endAngle);
  end_disc(right_end, startAngle);
  Gdiplus::Region shape;
  shape.MakeEmpty();
  shape.Union(&outer_arc);
  shape.Xor(&inner_arc);
  shape.Exclude(&outer_rest);
  shape.Exclude(&inner_rest);
  shape.Union(&left_end);
  shape.Union(&right_end);
  return shape.GetHRGN(&graphics);
}

void CurvedSlider::InvalidateRegion() {
  if (!window_) return;
  HRGN shape = BuildRegion();
  InvalidateRgn(window_, shape, FALSE);
  if (shape) DeleteObject(shape);
}

// ---- The picture and the label ----

void CurvedSlider::PlaceParts() {
  double px = std::trunc(centreX);
  double py = std::trunc(centreY - radius + shadowDiameter + imageSize / 2);
  turn(px, py, centreX, centreY, angularPos);
  const auto ax = static_cast<int32_t>(std::lround(px));
  const auto ay = static_cast<int32_t>(std::lround(py));
  const bool horizontal = (angularPos >= -45 && angularPos <= 45) || angularPos <= -135 || angularPos >= 135;
  const auto side = static_cast<int32_t>(imageSize);
  if (imageButton) {
    if (!imagePath.empty()) {
      NativePicture* picture = NativePicture::CreateFromPath(TQZStringUTF8(imagePath).StrGet(), 0, 1);
      if (picture) picture->SelectSize(side, true);
      imageButton->SetDisabledOpacity(disabledOpacity);
      imageButton->SetImage(picture);
      delete picture;
    }
    imageButton->SetInLayout(false);
    if (horizontal)
      imageButton->SetBounds(static_cast<int32_t>(ax - 1 - imageSize), static_cast<int32_t>(ay - imageSize / 2), side,
                             side);
    else
      imageButton->SetBounds(static_cast<int32_t>(ax - imageSize / 2), static_cast<int32_t>(ay - 1 - imageSize), side,
                             side);
  }
  if (valueLabel) {
    const auto label_width = static_cast<int32_t>(labelWidth);
    const auto label_height = static_cast<int32_t>(labelHeight);
    valueLabel->SetFontHeightAndStyle(static_cast<int32_t>(kLabelFontFraction * labelHeight), kCentreText);
    valueLabel->SetDisabledOpacity(disabledOpacity);
    valueLabel->SetInLayout(false);
    if (horizontal)
      valueLabel->SetBounds(ax + 1, static_cast<int32_t>(ay - labelHeight / 2), label_width, label_height);
    else
      valueLabel->SetBounds(static_cast<int32_t>(ax - labelWidth / 2), ay + 1, label_width, label_height);
  }
}

// ---- Input and values ----

void CurvedSlider::UnturnPoint(int32_t wx, int32_t wy, int32_t& px, int32_t& py) const {
  double tx = wx;
  double ty = wy;
  turn(tx, ty, centreX, centreY, -angularPos);
  px = static_cast<int32_t>(std::lround(tx));
  py = static_cast<int32_t>(std::lround(ty));
}

bool CurvedSlider::HitTest(int32_t px, int32_t py) const {
  const double dx = px - centreX;
  const double dy = centreY - py;
  const double d2 = dx * dx + dy * dy;
  const double g = std::atan2(u, radius);
  const double h = std::atan2(dy, dx);
  return (radius - u) * (radius - u) < d2 && d2 < (radius + u) * (radius + u) && startAngle - g <= h &&
         h <= endAngle + g;
}

double CurvedSlider::LowThumb() const { return std::min(minValue, maxValue) * kThumbUnitsPerValue; }
double CurvedSlider::HighThumb() const { return std::max(minValue, maxValue) * kThumbUnitsPerValue; }

void CurvedSlider::ShowFixedValue(double value) {
  DataSource<long> shown(static_cast<long>(std::trunc(value * kFixedOne + 0.5)));
  ShowValue(&shown);
}

void CurvedSlider::Track(int32_t px, int32_t /*py*/, bool final) {
  // The chord's left end is the minimum and its right end the maximum.
  const double fraction = chordWidth != 0 ? (px - chordLeft) / chordWidth : 0.0;
  const double raw = (minValue + (maxValue - minValue) * fraction) * kThumbUnitsPerValue;
  thumbPosition = static_cast<int32_t>(std::trunc(std::clamp(raw, LowThumb(), HighThumb())));
  auto v = static_cast<float>(thumbPosition) / kThumbUnitsPerValue;
  if (angularPos > 0) v = static_cast<float>(minValue + maxValue - static_cast<double>(v));
  if (final || liveUpdate)
    if (auto* bound = dynamic_cast<DataSource<long>*>(GetSource())) {
      const auto n = static_cast<long>(std::trunc(static_cast<double>(v) * kFixedOne + 0.5));
      bound->SetValue(n);
    }
  ShowFixedValue(v);
  InvalidateRegion();
}

void CurvedSlider::DataChanged(IDataSource* source) {
  if (auto* bound = dynamic_cast<DataSource<long>*>(source)) {
    const auto v = static_cast<float>(static_cast<double>(bound->GetValue()) / kFixedOne);
    const double p = angularPos > 0 ? std::trunc(kThumbUnitsPerValue * (minValue + maxValue - static_cast<double>(v)))
                                    : std::trunc(v * static_cast<float>(kThumbUnitsPerValue));
    thumbPosition = static_cast<int32_t>(std::clamp(p, LowThumb(), HighThumb()));
    ShowFixedValue(v);
  }
  InvalidateRegion();
}

bool CurvedSlider::HandleMessage(HWND window, UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  int32_t px = 0;
  int32_t py = 0;
  UnturnPoint(low_word(lparam), high_word(lparam), px, py);
  switch (message) {
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      ::GetClientRect(window, &client);
      HDC memory = CreateCompatibleDC(dc);
      HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
      HGDIOBJ old = SelectObject(memory, bitmap);
      PaintTrack(memory);
      PaintThumb(memory);
      HRGN shape = BuildRegion();
      SelectClipRgn(dc, shape);
      BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      if (shape) DeleteObject(shape);
      SelectObject(memory, old);
      DeleteObject(bitmap);
      DeleteDC(memory);
      EndPaint(window, &paint);
      *result = 0;
      return true;
    }
    case WM_LBUTTONDOWN:
      if (IsEnabled() && HitTest(px, py)) {
        SetCapture(window);
        Track(px, py, false);
        dragging = true;
      }
      return false;
    case WM_MOUSEMOVE:
      if (dragging) Track(px, py, false);
      return false;
    case WM_LBUTTONUP: {
      if (dragging) {
        ReleaseCapture();
        Track(px, py, true);
        dragging = false;
      }
      std::wstring tip;
      GetToolTip(tip);
      if (!tip.empty()) GetTooltipControl()->Attach(this);
      return false;
    }
    default:
      return false;
  }
}

namespace {

ObjectCreator<CurvedSlider> curved_slider_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("curved-slider", &curved_slider_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
