/*
 * Shows a drawer that slides out from the left inside the main window, built from two child
 * windows: the body and, right behind it, a layered shadow. Bind creates them in the closed
 * position, and Open and Close run the slide in a loop that holds the thread until it is done. The
 * body is moved and clipped by the same offset, so its visible left edge stands still. While the
 * drawer is open, a timer checks the focus and switches the bound source off once the focus has
 * left. Painting and layout both depend on isOpen, which changes only after a slide.
 */
#include "Framework/Windows/Win/Drawer.h"

#include <memory>

#include "app/graphics/gdiplus_bridge.h"
#include "Framework/ItemFactory.h"
#include "Framework/SharedNames.h"
#include "gdi.h"
#include "kernel_time.h"
#include "gdiplus.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constinit bool g_class_registered = false;

// The body's left-edge shading: alphas of black over the button face, darkest at the edge.
constexpr int kEdgeAlphas[] = {46, 37, 28, 21, 14, 9};

// An unset coordinate or size counts as 0, so the marker value never enters the window arithmetic.
int32_t given(int32_t value) { return value == unset ? 0 : value; }

void register_drawer_class() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = TWIN_QZGlobals::ghInstance;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = Drawer::kWindowClass;
  RegisterClassExA(&wc);
  g_class_registered = true;
}

// A popup owned by the main frame, then turned into its child.
HWND make_child_window(DWORD extended_style, int32_t x, int32_t y, int32_t w, int32_t h) {
  HWND owner = TWIN_QZGlobals::ghMainFrame;
  HWND window = CreateWindowExA(extended_style, Drawer::kWindowClass, "", WS_POPUP | WS_VISIBLE, x, y, w, h, owner,
                                nullptr, TWIN_QZGlobals::ghInstance, nullptr);
  if (!window) return nullptr;
  // SetParent does not change these style bits itself, so WS_POPUP is exchanged for WS_CHILD
  // before the call.
  SetWindowLongA(window, GWL_STYLE, (GetWindowLongA(window, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
  SetParent(window, owner);
  return window;
}

// A COLORREF stores red in its lowest byte and a GDI+ colour stores blue there, so the channels
// are passed one by one.
Gdiplus::Color button_face() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  return Gdiplus::Color(255, GetRValue(face), GetGValue(face), GetBValue(face));
}

}  // namespace

Drawer::~Drawer() {
  if (drawerWindow_) {
    // The timer and the subclass go before the window does, so no late tick or message reaches
    // this object.
    KillTimer(drawerWindow_, kFocusTimer);
    Unsubclass(drawerWindow_);
    DestroyWindow(drawerWindow_);
  }
  if (shadowWindow_) DestroyWindow(shadowWindow_);
  drawerWindow_ = shadowWindow_ = nullptr;
  delete shadowImage_;
  shadowImage_ = nullptr;
  if (g_class_registered) {
    UnregisterClassA(kWindowClass, TWIN_QZGlobals::ghInstance);
    g_class_registered = false;
  }
}

void Drawer::Bind() {
  if (!g_class_registered) register_drawer_class();
  // Held whatever the load gave: a missing picture leaves every tile cut failing, and the shadow
  // shows only the body's shape.
  if (!shadowImage_) shadowImage_ = new Gdiplus::Bitmap(ui_image_path(L"drawer-shadow.png").c_str());
  // No window exists yet, so this call only settles the geometry that the lines below read.
  Relayout();
  const int32_t w = given(width), h = given(height), travel = Travel();
  // The closed body lies to the left by the travel and is clipped by the same amount. With x at 10
  // and a travel of 280 the window starts at -270, its region at 280, and the visible part at 10.
  drawerWindow_ = make_child_window(0, given(x) - travel, given(y), w, h);
  if (drawerWindow_) ApplyRegion(travel);
  shadowWindow_ = make_child_window(WS_EX_LAYERED, given(x), given(y), closedWidth, h);
  UpdateShadow();
  // Puts the shadow directly behind the body in the stacking order.
  if (shadowWindow_ && drawerWindow_)
    SetWindowPos(shadowWindow_, drawerWindow_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // A drawer marked open before binding still has to slide out, and Open returns at once while the
  // flag is set.
  if (isOpen) {
    isOpen = false;
    Open();
  }
  if (drawerWindow_) Subclass(drawerWindow_);
  Object::Bind();
}

void Drawer::Relayout() {
  Object::Relayout();
  if (auto* above = GetParent()) {
    ObjectRect bounds;
    above->GetBounds(bounds);
    // Only y is shifted by the parent. If either value is unset it stays as it is, since adding to
    // the marker would turn it into a coordinate.
    if (bounds.y != unset && y != unset) y += bounds.y;
  }
  if (!drawerWindow_) return;
  const int32_t w = given(width), h = given(height);
  SetWindowPos(drawerWindow_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
  // A window region does not follow a change of size, so it is rebuilt for the present state, as
  // is the shadow's picture.
  ApplyRegion(isOpen ? 0 : Travel());
  if (shadowWindow_) SetWindowPos(shadowWindow_, nullptr, 0, 0, isOpen ? w : closedWidth, h, SWP_NOMOVE | SWP_NOZORDER);
  UpdateShadow();
}

void Drawer::HandleNotification(const std::string& name, const NotificationData& data) {
  if (name == kMainFrameResize) {
    Close();
  } else if (name == kShowModal || name == kCloseModal) {
    // TRUE only for the closing of a modal dialog; its opening disables both windows.
    const BOOL enable = name == kCloseModal;
    if (drawerWindow_) EnableWindow(drawerWindow_, enable);
    if (shadowWindow_) EnableWindow(shadowWindow_, enable);
  }
  Framework::Drawer::HandleNotification(name, data);
}

// Clips the body to a shape that begins offset pixels from the window's left edge. Callers place
// the window the same distance to the left, which makes the two cancel out.
void Drawer::ApplyRegion(int32_t offset) {
  if (!drawerWindow_) return;
  const float w = static_cast<float>(given(width)), h = static_cast<float>(given(height));
  const float left = static_cast<float>(offset), top = kBodyMargin;
  const float right = w - kBodyMargin, bottom = h - kBodyMargin;
  std::unique_ptr<Gdiplus::GraphicsPath> rounded(
      make_rounded_rect_path(left, top, right - left, bottom - top, kBodyCornerDiameter / 2.0f, kBodyCornerDiameter / 2.0f));
  Gdiplus::Region region(rounded.get());
  // The left-hand corners stay square.
  region.Union(Gdiplus::RectF(left, top, static_cast<float>(kBodyCornerDiameter), bottom - top));
  Gdiplus::Graphics graphics(drawerWindow_);
  // The system owns the region handle from here on, so it is not deleted.
  if (HRGN native = region.GetHRGN(&graphics)) SetWindowRgn(drawerWindow_, native, TRUE);
}

void Drawer::Open() {
  if (isOpen) return;
  if (shadowWindow_) ShowWindow(shadowWindow_, SW_HIDE);
  const DWORD start = GetTickCount();
  // The duration is a divisor in the slide, so zero becomes one millisecond.
  if (animationTime == 0) animationTime = 1;
  const int32_t travel = Travel(), w = given(width), h = given(height);
  if (travel >= 0 && drawerWindow_) {
    // The offset follows the clock, not the number of frames: with a travel of 280 and a duration
    // of 200, 50 ms give 210. If the clock has not advanced, c drops by one. At c = 0 it becomes
    // -1, which ends the loop.
    for (int32_t c = travel; c >= 0;) {
      ApplyRegion(c);
      MoveWindow(drawerWindow_, given(x) - c, given(y), w, h, TRUE);
      const DWORD elapsed = GetTickCount() - start;
      auto next = static_cast<int32_t>((1.0f - static_cast<float>(elapsed) / static_cast<float>(animationTime)) *
                                       static_cast<float>(travel));
      if (next < 0) next = 0;
      // Every frame moves at least one pixel, and the last one lies at 0.
      c = next >= c ? c - 1 : next;
    }
  }
  if (shadowWindow_) {
    // Widened and redrawn while still hidden, so the closed shadow is not seen beside the open
    // body.
    MoveWindow(shadowWindow_, given(x), given(y), w, h, FALSE);
    UpdateShadow();
    ShowWindow(shadowWindow_, SW_SHOWNORMAL);
  }
  if (drawerWindow_) {
    // This paint arrives through the message loop, after isOpen is set below, and so draws the
    // edge shading at the open position.
    InvalidateRect(drawerWindow_, nullptr, TRUE);
    SetTimer(drawerWindow_, kFocusTimer, kFocusTimerPeriod, nullptr);
    SetFocus(drawerWindow_);
  }
  isOpen = true;
  // Makes the first timer tick take the focus again instead of testing it, so the drawer is not
  // closed by a focus change right after opening.
  focusPending_ = true;
}

void Drawer::Close() {
  if (!isOpen) return;
  POINT corner{0, 0};
  if (drawerWindow_) {
    RECT r{};
    GetWindowRect(drawerWindow_, &r);
    corner = POINT{r.left, r.top};
    // A child window is moved in its parent's client coordinates, so the screen corner is
    // converted. The slide starts from where the window really is.
    ScreenToClient(TWIN_QZGlobals::ghMainFrame, &corner);
  }
  if (shadowWindow_) ShowWindow(shadowWindow_, SW_HIDE);
  const DWORD start = GetTickCount();
  if (animationTime == 0) animationTime = 1;
  const int32_t travel = Travel(), w = given(width), h = given(height);
  if (travel > 0 && drawerWindow_) {
    // The reverse of the slide in Open: 50 ms of 200 with a travel of 280 give 70. Each frame
    // advances by at least a pixel, the frame at the full travel is always drawn, and the step
    // after it ends the loop.
    for (int32_t t = 0; t <= travel;) {
      ApplyRegion(t);
      MoveWindow(drawerWindow_, corner.x - t, corner.y, w, h, TRUE);
      const DWORD elapsed = GetTickCount() - start;
      auto next = static_cast<int32_t>(static_cast<float>(elapsed) / static_cast<float>(animationTime) *
                                       static_cast<float>(travel));
      if (next > travel) next = travel;
      t = next <= t ? t + 1 : next;
    }
  }
  if (shadowWindow_) {
    MoveWindow(shadowWindow_, corner.x, corner.y, closedWidth, h, TRUE);
    UpdateShadow();
    ShowWindow(shadowWindow_, SW_SHOWNORMAL);
  }
  if (drawerWindow_) {
    InvalidateRect(drawerWindow_, nullptr, TRUE);
    // A closed drawer has no focus to watch.
    KillTimer(drawerWindow_, kFocusTimer);
  }
  isOpen = false;
}

void Drawer::Show() {
  Framework::Drawer::Show();
  // Without activation: the palettes coming back leave the document in front.
  if (shadowWindow_) ShowWindow(shadowWindow_, SW_SHOWNA);
  if (drawerWindow_) ShowWindow(drawerWindow_, SW_SHOWNA);
}

void Drawer::Hide() {
  // A source that is still true is set to false, so whatever else is bound to it stays in step;
  // without such a source the drawer is closed directly.
  if (isOpen) {
    if (auto* flag = dynamic_cast<DataSource<bool>*>(GetSource()); flag && flag->GetValue()) flag->SetValue(false);
    else Close();
  }
  Framework::Drawer::Hide();
  if (drawerWindow_) ShowWindow(drawerWindow_, SW_HIDE);
  if (shadowWindow_) ShowWindow(shadowWindow_, SW_HIDE);
}

bool Drawer::HandleMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    // BeginPaint marks the area as painted, so the unconsumed message finds nothing left to draw
    // afterwards.
    if (HDC dc = BeginPaint(window, &paint)) PaintBody(dc);
    EndPaint(window, &paint);
    return false;
  }
  if (message != WM_TIMER) return false;
  if (focusPending_) {
    SetFocus(drawerWindow_);
    focusPending_ = false;
    *result = 0;
    return true;
  }
  if (!isOpen) return false;
  // Walks from the focused window up through its parents, so a control inside the drawer keeps it
  // open. Focus in another thread's window gives null and counts as gone.
  for (HWND up = GetFocus(); up; up = ::GetParent(up))
    if (up == drawerWindow_) {
      *result = 0;
      return true;
    }
  // The focus went elsewhere: the drawer closes through its source, as every toggle does.
  if (auto* flag = dynamic_cast<DataSource<bool>*>(GetSource()); flag && flag->GetValue()) flag->SetValue(false);
  return false;
}

void Drawer::PaintBody(HDC dc) {
  // While closed, the visible part begins at the travel offset, so the shading is drawn there and
  // not at the hidden left edge.
  const int32_t base = isOpen ? 0 : Travel();
  Gdiplus::Graphics g(dc);
  Gdiplus::SolidBrush face(button_face());
  g.FillRectangle(&face, 0, 0, given(width), given(height));
  for (int i = 0; i < 6; ++i) {
    // Darkens a light grey by the alpha: 46 gives 196 for the first column, and 9 gives 231 for
    // the last.
    const auto grey = static_cast<BYTE>((1.0 - kEdgeAlphas[i] / 255.0) * 240.0);
    Gdiplus::SolidBrush column(Gdiplus::Color(255, grey, grey, grey));
    g.FillRectangle(&column, base + i, 0, 1, given(height));
  }
}

// Pieces the shadow together from tiles of the picture and paints the body's face on top. The
// caller owns the result; it is null for an empty size or when the bitmap cannot be made.
Gdiplus::Bitmap* Drawer::BuildShadowBitmap(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return nullptr;
  auto* bitmap = new Gdiplus::Bitmap(w, h, Gdiplus::PixelFormat32bppPARGB);
  if (bitmap->GetLastStatus() != Gdiplus::Ok) {
    delete bitmap;
    return nullptr;
  }
  Gdiplus::Graphics g(bitmap);
  g.Clear(Gdiplus::Color(0x00FFFFFF));
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  const int32_t R = kShadowCornerSize;
  const int32_t W = shadowImage_ ? static_cast<int32_t>(shadowImage_->GetWidth()) : 0;
  const int32_t H = shadowImage_ ? static_cast<int32_t>(shadowImage_->GetHeight()) : 0;
  auto cut = [&](int32_t cx, int32_t cy, int32_t cw, int32_t ch) -> std::unique_ptr<Gdiplus::Bitmap> {
    // A missing picture or a rectangle that cannot be cut gives null, and each use below then
    // skips its tile.
    if (!shadowImage_ || shadowImage_->GetLastStatus() != Gdiplus::Ok) return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> tile(shadowImage_->Clone(cx, cy, cw, ch, Gdiplus::PixelFormat32bppPARGB));
    if (!tile || tile->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return tile;
  };
  if (auto tile = cut(W - 2 * R, 1, 2 * R, 2 * R)) g.DrawImage(tile.get(), w - 2 * R, 0, 2 * R, 2 * R);
  if (auto tile = cut(W - 2 * R, H - 2 * R, 2 * R, 2 * R))
    g.DrawImage(tile.get(), w - 2 * R, h - static_cast<int32_t>(tile->GetHeight()), 2 * R, 2 * R);
  if (auto tile = cut(W - kBodyMargin, H / 2, kBodyMargin, 1))
    for (int32_t i = 2 * R; i <= h - 2 * R - 1; ++i) g.DrawImage(tile.get(), w - kBodyMargin, i, kBodyMargin, 1);
  auto top = cut(0, 1, 1, kBodyMargin);
  auto bottom = cut(0, H - kBodyMargin, 1, kBodyMargin);
  if (top && bottom && w - 2 * R > 0)
    for (int32_t j = 0; j <= w - 2 * R - 1; ++j) {
      g.DrawImage(top.get(), j, 0, 1, kBodyMargin);
      g.DrawImage(bottom.get(), j, h - kBodyMargin, 1, kBodyMargin);
    }
  Gdiplus::GraphicsPath body;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h), r = static_cast<float>(R), m = kBodyMargin;
  // Only the right-hand corners are rounded; the left side runs straight along x = 0 and is drawn
  // by closing the figure.
  body.StartFigure();
  body.AddLine(0.0f, m - 1, fw - m - r, m - 1);
  body.AddArc(fw - m - 2 * r, m - 1, 2 * r, 2 * r, 270.0f, 90.0f);
  body.AddLine(fw - m, r + m, fw - m, fh - m - r);
  body.AddArc(fw - m - 2 * r, fh - m - 2 * r, 2 * r, 2 * r, 0.0f, 90.0f);
  body.AddLine(fw - m - r, fh - m, 0.0f, fh - m);
  body.CloseFigure();
  Gdiplus::SolidBrush face(button_face());
  g.FillPath(&face, &body);
  return bitmap;
}

// Takes the size from the window itself, so callers resize the window first. If no picture can be
// built, the previous one stays.
void Drawer::UpdateShadow() {
  if (!shadowWindow_) return;
  RECT r{};
  GetWindowRect(shadowWindow_, &r);
  SIZE size{r.right - r.left, r.bottom - r.top};
  std::unique_ptr<Gdiplus::Bitmap> picture(BuildShadowBitmap(size.cx, size.cy));
  if (!picture) return;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP native = nullptr;
  picture->GetHBITMAP(Gdiplus::Color(0), &native);
  HGDIOBJ previous = native ? SelectObject(memory, native) : nullptr;
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The window keeps the place the layout and the slides gave it.
  UpdateLayeredWindow(shadowWindow_, screen, nullptr, &size, memory, &source, 0, &blend, ULW_ALPHA);
  // A bitmap still selected into a DC cannot be deleted, so the old one is put back first.
  if (previous) SelectObject(memory, previous);
  if (native) DeleteObject(native);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

namespace {

ObjectCreator<Drawer> drawer_creator;

// Static initialisation makes "drawer" known to the factory; the creator above is initialised
// first because it is defined first.
[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("drawer", &drawer_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
