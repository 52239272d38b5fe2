#include "Framework/Win/ColorWheel.h"

#include <algorithm>
#include <cmath>

#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "gdiplus.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

int32_t given(int32_t value) { return value == unset ? 0 : value; }

// One image laid over the picture with its alpha.
void blend(std::vector<uint32_t>& picture, const std::vector<uint32_t>& image) {
  for (size_t i = 0; i < picture.size() && i < image.size(); ++i) {
    const uint32_t s = image[i];
    const uint32_t a = s >> 24;
    if (a == 0) continue;
    const uint32_t d = picture[i];
    auto mix = [a](uint32_t sc, uint32_t dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
    picture[i] = 0xFF000000u | mix((s >> 16) & 0xFF, (d >> 16) & 0xFF) << 16 | mix((s >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 |
                 mix(s & 0xFF, d & 0xFF);
  }
}

}  // namespace

ColorWheel::~ColorWheel() {
  if (window_ && IsWindow(window_)) {
    Unsubclass(window_);
    DestroyWindow(window_);
  }
  window_ = nullptr;
}

void ColorWheel::Bind() {
  if (!window_)
    if (HWND parent = parent_window_of(this)) {
      window_ = CreateWindowExW(WS_EX_TRANSPARENT, L"Button", nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0,
                                given(width), given(height), parent, nullptr, TWIN_QZGlobals::ghInstance, nullptr);
      if (window_) Subclass(window_);
    }
  Relayout();
  Framework::ColorWheel::Bind();
}

void ColorWheel::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::ColorWheel::SetBounds(new_x, new_y, new_width, new_height);
  Relayout();
}

void ColorWheel::Relayout() {
  Framework::ColorWheel::Relayout();
  SetWheelSize(std::min(given(width), given(height)), thickness);
  if (window_) {
    int32_t px = 0;
    int32_t py = 0;
    GetWindowPosition(px, py);
    MoveWindow(window_, px, py, given(width), given(height), TRUE);
  }
}

void ColorWheel::Invalidate() {
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void ColorWheel::Put(Image& image, int32_t px, int32_t py, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  const auto side = static_cast<size_t>(wheelSize);
  if (image.size() != side * side) image.assign(side * side, 0);
  if (px < 0 || py < 0 || px >= wheelSize || py >= wheelSize) return;
  image[static_cast<size_t>(py) * side + static_cast<size_t>(px)] =
      static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

void ColorWheel::SetRingPixel(int32_t px, int32_t py, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue,
                              bool enabled) {
  Put(enabled ? ringColour_ : ringGrey_, px, py, alpha, red, green, blue);
}

void ColorWheel::SetTrianglePixel(int32_t px, int32_t py, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue,
                                  bool enabled) {
  Put(enabled ? triangleColour_ : triangleGrey_, px, py, alpha, red, green, blue);
}

LRESULT ColorWheel::Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  const int32_t side = std::min(client.right - client.left, client.bottom - client.top);
  if (side != wheelSize) {
    wheelSize = side;
    ringColour_.clear();
    ringGrey_.clear();
    triangleColour_.clear();
    triangleGrey_.clear();
  }
  const auto hue = static_cast<int32_t>(color >> 24);
  if (hue != renderedHue) {
    triangleColour_.clear();
    renderedHue = hue;
  }
  if (side <= 0) {
    EndPaint(window, &paint);
    return -1;
  }
  if (ringColour_.empty()) RenderRing(side, thickness, alphaWidth, true);
  if (ringGrey_.empty()) RenderRing(side, thickness, alphaWidth, false);
  if (triangleColour_.empty()) RenderTriangle(side, thickness, alphaWidth, true);
  if (triangleGrey_.empty()) RenderTriangle(side, thickness, alphaWidth, false);
  const COLORREF face = backgroundColor ? backgroundColor : GetSysColor(COLOR_BTNFACE);
  std::vector<uint32_t> picture(static_cast<size_t>(side) * static_cast<size_t>(side),
                                0xFF000000u | GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face));
  const bool colourful = mouseOver || enabledState || IsEnabled();
  blend(picture, colourful ? ringColour_ : ringGrey_);
  blend(picture, colourful ? triangleColour_ : triangleGrey_);
  Gdiplus::Bitmap canvas(side, side, side * 4, Gdiplus::PixelFormat32bppARGB, reinterpret_cast<BYTE*>(picture.data()));
  if (canvas.GetLastStatus() != Gdiplus::Ok) {
    EndPaint(window, &paint);
    return -1;
  }
  {
    Gdiplus::Graphics graphics(&canvas);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::Pen pen(Gdiplus::Color(255, static_cast<BYTE>(penRed), static_cast<BYTE>(penGreen), static_cast<BYTE>(penBlue)),
                     static_cast<float>(penWidth));
    // The hue marker: two radial lines and the arcs between them.
    const double phi = HueAngle(color);
    const double m = innerRadius + outerRadius;
    const double cos_theta = m != 0 ? (angleWidth * angleWidth - 2 * m * m) / (-2 * m * m) : 1;
    const double theta = std::acos(std::clamp(cos_theta, -1.0, 1.0));
    const double r_in = innerRadius + 1;
    const double r_out = outerRadius - 1;
    for (double a : {phi - theta / 2, phi + theta / 2})
      graphics.DrawLine(&pen, static_cast<float>(centreX + r_in * std::cos(a)), static_cast<float>(centreY + r_in * std::sin(a)),
                        static_cast<float>(centreX + r_out * std::cos(a)), static_cast<float>(centreY + r_out * std::sin(a)));
    const auto start = static_cast<float>((phi - theta / 2) * 180 / M_PI);
    const auto sweep = static_cast<float>(theta * 180 / M_PI);
    for (double r : {r_in, r_out})
      graphics.DrawArc(&pen, static_cast<float>(centreX - r), static_cast<float>(centreY - r), static_cast<float>(2 * r),
                       static_cast<float>(2 * r), start, sweep);
    // The triangle marker: a square and four arms.
    const WheelPoint at = TrianglePointOf(color);
    const auto r = static_cast<float>(crosshairRadius);
    graphics.DrawRectangle(&pen, at.x - r, at.y - r, 2 * r, 2 * r);
    graphics.DrawLine(&pen, at.x - 3 * r, at.y, at.x - r, at.y);
    graphics.DrawLine(&pen, at.x + r, at.y, at.x + 3 * r, at.y);
    graphics.DrawLine(&pen, at.x, at.y - 3 * r, at.x, at.y - r);
    graphics.DrawLine(&pen, at.x, at.y + r, at.x, at.y + 3 * r);
  }
  {
    Gdiplus::Graphics screen(dc);
    screen.DrawImage(&canvas, 0, 0);
  }
  EndPaint(window, &paint);
  return 0;
}

bool ColorWheel::HandleMessage(HWND window, UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  const auto at = [this](int32_t px, int32_t py) {
    return POINT{static_cast<int32_t>(px - crosshairRadius), static_cast<int32_t>(py - crosshairRadius)};
  };
  switch (message) {
    case WM_PAINT:
      *result = Paint(window);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      const POINT p = at(LOWORD(lparam), HIWORD(lparam));
      if (Press(p.x, p.y)) {
        if (GetCapture() != window) SetCapture(window);
        *result = 0;
      } else {
        *result = -1;
      }
      return true;
    }
    case WM_MOUSEMOVE: {
      if (!tracking) return false;
      POINT cursor{};
      GetCursorPos(&cursor);
      ScreenToClient(window, &cursor);
      const POINT p = at(cursor.x, cursor.y);
      *result = Drag(p.x, p.y) ? 0 : -1;
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (!tracking) return false;
      EndTracking();
      ReleaseCapture();
      *result = 0;
      return true;
    default:
      return false;
  }
}

namespace {

ObjectCreator<ColorWheel> color_wheel_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("colorwheel", &color_wheel_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
