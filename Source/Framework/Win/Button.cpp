/*
 * Runs a push button as a native Windows control, drawn by the system, by the visual theme or from
 * the element's own pictures. Bind creates the control inside a host window and subclasses it;
 * mouse and timer messages then arrive in HandleMessage, while clicks and draw requests arrive in
 * HandleHostMessage. Both pass input through DispatchInput, or to the badge when the pointer is on
 * it. Relayout keeps size, window shape and position together, and the shape it stores is used
 * again when drawing. The W2K variant replaces the themed parts with plain window styles and an
 * icon, and the creator at the end picks between the two.
 */
#include "Framework/Win/Button.h"

#include <algorithm>
#include <cmath>

#include "app/graphics/gdiplus_bridge.h"
#include "Framework/Controls/Badge.h"
#include "Framework/Win/WinElement.h"
#include "gdi.h"
#include "gdiplus.h"
#include "QZPlatform.h"
#include "tbx_theme.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constexpr DWORD kWindowStyles = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in a
// caption visible.
constexpr UINT kCaptionFlags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
constexpr int kPushButtonPart = 1;
constexpr double kNormalWidthInHeights = 3.25;

// The process-wide press point and theme size of every push button.
POINT g_press_point{0, 0};
// Stays unset until the first GetThemeButtonSize; from then on all buttons share that one
// measurement.
SIZE g_theme_size{unset, unset};

// A latched button looks the same as a pressed one, and a state not named here is drawn as normal.
int theme_state(int32_t visual_state) {
  switch (visual_state) {
    case Framework::Button::kStateHover:
      return 2;
    case Framework::Button::kStateLatched:
    case Framework::Button::kStatePressed:
      return 3;
    default:
      return 1;
  }
}

// Red is the lowest byte of a COLORREF but not of a Gdiplus::Color, so the channels are taken
// apart.
Gdiplus::Color opaque(COLORREF color) {
  return Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color));
}

// Accepts null, so callers can pass optional pictures unchecked.
bool valid(const NativePicture* picture) { return picture && picture->GetBitmap(); }

// The casts to a signed type matter while the mouse is captured: five pixels left of the window
// the low word is 0xFFFB, which must read as -5 and not 65531.
POINT point_of(LPARAM lparam) {
  return POINT{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
}

}  // namespace

Button::Button(IFrameworkObject* parent)
    : Framework::Button(parent), inDialog_(this), windowRegion_(std::make_unique<Gdiplus::Region>()) {
  // A new GDI+ region is infinite. Emptied, it means "no shape yet", which DrawIconic tests before
  // clipping.
  windowRegion_->MakeEmpty();
}

Button::~Button() {
  StopHoldTimer();
  // The window may already be gone with its parent, hence IsWindow. Unsubclassing comes first, so
  // that the messages of the destruction do not reach an element that is being taken apart.
  if (window_ && IsWindow(window_)) {
    Unsubclass(window_);
    DestroyWindow(window_);
  }
  window_ = nullptr;
}

// In client coordinates of whichever button was pressed last.
POINT Button::PressPoint() { return g_press_point; }

// A caption without an image file is left to the system to draw; with an image file, or with no
// caption, the button is owner-drawn and painted in HandleHostMessage.
DWORD Button::GetWindowStyle() {
  if (!caption.empty() && imageFile.empty()) return kWindowStyles | BS_PUSHBUTTON | (defaultPushed ? BS_DEFPUSHBUTTON : 0);
  return kWindowStyles | BS_OWNERDRAW;
}

void Button::Bind() {
  if (!window_) {
    // The picture and the geometry are settled before the position is read, since the window is
    // created from them. When a window already exists, only the base class's Bind runs.
    ApplyImageFile();
    UpdateGeometry();
    int32_t px = 0;
    int32_t py = 0;
    GetWindowPosition(px, py);
    window_ = create_native_control(this, &host_, this,
                                    NativeControl{L"Button", GetWindowStyle(), 0, kControlId,
                                                  /*defaultFont=*/!caption.empty() || imageFile.empty()},
                                    px, py);
    if (window_) {
      // The element may have been disabled or hidden before it had a window, so both states are
      // carried over to the new one.
      if (isInactive) EnableWindow(window_, FALSE);
      Subclass(window_);
      if (!IsShown()) show_element_window(GetHandle(), false);
    }
  }
  Framework::Button::Bind();
}

void Button::Show() {
  Framework::Button::Show();
  show_element_window(GetHandle(), true);
}

void Button::Hide() {
  Framework::Button::Hide();
  show_element_window(GetHandle(), false);
}

void Button::Disable() {
  // Ends a hold under way, so that no ticks arrive for a button that is disabled.
  StopHoldTimer();
  Framework::Button::Disable();
}

void Button::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::Button::SetBounds(new_x, new_y, new_width, new_height);
  Relayout();
}

void Button::Relayout() {
  Framework::Button::Relayout();
  auto* up = dynamic_cast<Object*>(GetParent());
  if (up && up->GetAutoSizeChildren() && up->GetCellSize() > 0) {
    const double cell = up->GetCellSize();
    const int32_t side = static_cast<int32_t>(cell);
    // Must run before width takes the new side below, because the difference between width and
    // cell is what tells that the circle has to be rebuilt.
    if (up->IsRing() && static_cast<double>(width) != cell && window_) {
      // The old shape is dropped first, so the window is a plain rectangle if no Graphics can be
      // made for it.
      SetWindowRgn(window_, nullptr, FALSE);
      Gdiplus::Graphics graphics(window_);
      if (graphics.GetLastStatus() == Gdiplus::Ok) {
        Gdiplus::GraphicsPath circle;
        circle.AddEllipse(0, 0, side, side);
        windowRegion_->MakeEmpty();
        windowRegion_->Union(&circle);
        // The system owns the region handle after SetWindowRgn, so it is not deleted here;
        // windowRegion_ stays behind as the copy for drawing.
        SetWindowRgn(window_, windowRegion_->GetHRGN(&graphics), FALSE);
      }
    }
    width = height = side;
    SelectImageSize(side, true);
  }
  if (isItem && window_ && width != unset && height != unset) ApplyRegion();
  // The outer window takes the position and the control sits at (0, 0) inside it, both at the same
  // size. An unset size counts as 0.
  if (HWND outer = GetHandle()) {
    int32_t px = 0;
    int32_t py = 0;
    GetWindowPosition(px, py);
    const int32_t w = width == unset ? 0 : width;
    const int32_t h = height == unset ? 0 : height;
    MoveWindow(outer, px, py, w, h, TRUE);
    if (window_) MoveWindow(window_, 0, 0, w, h, TRUE);
  }
}

// Needs a window and a set width and height, which Relayout checks before calling. The path
// belongs to this method and is deleted once the region has taken it in.
void Button::ApplyRegion() {
  SetWindowRgn(window_, nullptr, FALSE);
  Gdiplus::Graphics graphics(window_);
  if (graphics.GetLastStatus() != Gdiplus::Ok) return;
  Gdiplus::GraphicsPath* path =
      make_rounded_rect_path(0, 0, static_cast<float>(width), static_cast<float>(height),
                             static_cast<float>(kListItemCornerRadius), static_cast<float>(kListItemCornerRadius));
  if (!path) return;
  windowRegion_->MakeEmpty();
  windowRegion_->Union(path);
  delete path;
  SetWindowRgn(window_, windowRegion_->GetHRGN(&graphics), FALSE);
}

void Button::Invalidate() {
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

// Only the height is taken from the theme; the width follows from it, so a height of 23 gives 23 *
// 3.25 + 0.5 = 75.25, cut to 75. Without a theme both become 0, and that result is kept too.
SIZE Button::GetThemeButtonSize() {
  if (g_theme_size.cx == unset || g_theme_size.cy == unset) {
    SIZE natural{0, 0};
    if (TbxThemeData theme = VyrOpenThemeData(window_, L"Button")) {
      HDC dc = GetDC(window_);
      if (VyrGetThemePartSize(theme, dc, kPushButtonPart, 1, nullptr, 1, &natural) != S_OK) natural = SIZE{0, 0};
      ReleaseDC(window_, dc);
      VyrCloseThemeData(theme);
    }
    g_theme_size.cy = natural.cy;
    g_theme_size.cx = static_cast<int32_t>(std::trunc(natural.cy * kNormalWidthInHeights + 0.5));
  }
  return g_theme_size;
}

int32_t Button::GetNormalWidth() { return GetThemeButtonSize().cx; }
int32_t Button::GetSmallWidth() { return GetThemeButtonSize().cx / 2; }
int32_t Button::GetNormalHeight() { return GetThemeButtonSize().cy; }

// The room left above and below the text is also given to its sides: a text of 60 by 13 in a
// height of 23 gives 60 + 23 - 13 = 70. With kAlignFit set, that is widened to the normal width,
// say 75.
void Button::GetPreferredSize(ObjectSize& size) {
  const SIZE text = MeasureText(window_, caption);
  const int32_t h = GetNormalHeight();
  int32_t w = text.cx + h - text.cy;
  if ((static_cast<uint32_t>(textAlignment) & kAlignFit) && w < GetNormalWidth()) w = GetNormalWidth();
  size = ObjectSize{w, h};
}

// A timer already running is left alone, so repeated calls do not push back its next tick. A
// positive intervalTime takes precedence over holdTime.
void Button::StartHoldTimer() {
  if (holdTimer_ || !window_) return;
  holdTimer_ = SetTimer(window_, kHoldTimerId, static_cast<UINT>(intervalTime > 0 ? intervalTime : holdTime), nullptr);
}

// Clearing holdTimer_ is what allows StartHoldTimer to set a new timer.
void Button::StopHoldTimer() {
  if (window_) KillTimer(window_, kHoldTimerId);
  holdTimer_ = 0;
}

void Button::DispatchInput(int32_t kind) {
  switch (kind) {
    case kInputClick:
      Click();
      break;
    case kInputPress:
      Press();
      break;
    case kInputRelease:
      Release();
      break;
    case kInputStopHold:
      if (holdTimer_) StopHoldTimer();
      break;
    default:
      break;
  }
}

// RDW_UPDATENOW alone paints just what is already invalid, so a change has to be invalidated
// before this shows it.
void Button::RepaintNow() {
  if (window_) RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW);
}

void Button::DestroyLater() {
  // Out of sight now; the element goes once the message in hand (possibly its own click) is done.
  Hide();
  if (window_) PostMessageW(window_, kDestroyMessage, 0, 0);
}

// Returns true where the message ends here and false where the button control should still see it,
// as it must for its own press and click handling.
bool Button::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT*) {
  switch (message) {
    case WM_SETCURSOR: {
      // Windows reports a leave once per request, so tracking is asked for again on each
      // WM_SETCURSOR. That message comes with ordinary pointer moves, so PointerEnter runs many
      // times during one visit.
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
      TrackMouseEvent(&track);
      PointerEnter();
      return false;
    }
    case WM_MOUSELEAVE:
      PointerLeave();
      return false;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      g_press_point = point_of(lparam);
      if (InBadge(g_press_point))
        badge->DispatchInput(kInputPress);
      else
        DispatchInput(kInputPress);
      return false;
    case WM_MOUSEMOVE: {
      // A press that began on the badge does not turn into a drag of the button.
      if (!pressed_ || InBadge(g_press_point)) return false;
      const POINT now = point_of(lparam);
      // Passing the threshold on one axis is enough to start the drag.
      if (std::abs(now.x - g_press_point.x) <= kDragThreshold && std::abs(now.y - g_press_point.y) <= kDragThreshold)
        return false;
      // Cleared before Drag, so that moves arriving while it runs do not start a second one.
      // Without dragDrop it also ends the watching until the next press.
      pressed_ = false;
      if (!dragDrop) return false;
      Drag();
      return true;
    }
    case WM_LBUTTONUP: {
      pressed_ = false;
      RECT client{};
      ::GetClientRect(window, &client);
      const POINT at = point_of(lparam);
      // A release outside the button is not dispatched. Whether the badge or the button gets it
      // depends on where the pointer is now, not on where the press began.
      if (PtInRect(&client, at)) {
        if (InBadge(at))
          badge->DispatchInput(kInputRelease);
        else
          DispatchInput(kInputRelease);
      }
      return false;
    }
    case WM_LBUTTONDBLCLK:
      DoubleClick();
      return_focus_to_main_frame(retainFocus, inDialog_);
      return false;
    case WM_TIMER:
      if (wparam == kHoldTimerId) HoldTick();
      return false;
    case kDestroyMessage:
      // Out of the parent's children first: the parent must not delete it a second time.
      if (IFrameworkObject* up = GetParent()) up->RemoveChild(this);
      SetParent(nullptr);
      // The destructor also unsubclasses and destroys the window whose message is being handled,
      // so no member may be touched after this.
      delete this;
      return true;
    default:
      return false;
  }
}

bool Button::HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT*) {
  if (message == WM_COMMAND && LOWORD(wparam) == kControlId) {
    // WM_COMMAND carries no position, so the pointer's current place decides between badge and
    // button, for a click made with the keyboard as well.
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window_, &cursor);
    if (InBadge(cursor))
      badge->DispatchInput(kInputClick);
    else
      DispatchInput(kInputClick);
    // Members are still read after the click's handlers have run. This works because DestroyLater
    // only posts the deletion.
    return_focus_to_main_frame(retainFocus, inDialog_);
  } else if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    if (!item || item->itemID == static_cast<UINT>(-1)) return false;
    // A change of focus alone repaints nothing.
    if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_SELECT) return false;
    const int w = item->rcItem.right - item->rcItem.left;
    const int h = item->rcItem.bottom - item->rcItem.top;
    HDC memory = CreateCompatibleDC(item->hDC);
    // Made compatible with the item's DC and not with the memory DC, whose initial bitmap is
    // monochrome. The button is composed here and copied in one step, which avoids flicker.
    HBITMAP bitmap = CreateCompatibleBitmap(item->hDC, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (imageButtonType == 1)
      DrawIconic(memory);
    else
      DrawThemed(memory);
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, w, h, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  return false;
}

// The graphics argument must be a Gdiplus::Graphics. PlaceImage sets the rectangle and the amounts
// by which it grows on each side: px = 10, w = 16 and ix = 2 draw from 8 with a width of 20.
void Button::DrawPicture(void* graphics, const NativePicture* picture, int32_t code, int32_t margin) {
  if (!valid(picture)) return;
  float px = 0;
  float py = 0;
  float w = static_cast<float>(picture->GetWidth());
  float h = static_cast<float>(picture->GetHeight());
  float ix = 0;
  float iy = 0;
  PlaceImage(code, margin, px, py, w, h, ix, iy);
  static_cast<Gdiplus::Graphics*>(graphics)->DrawImage(picture->GetBitmap(), px - ix, py - iy, w + 2 * ix,
                                                       h + 2 * iy);
}

void Button::DrawThemed(HDC dc) {
  const RECT rect{0, 0, width, height};
  TbxThemeData theme = VyrOpenThemeData(window_, L"Button");
  const int state = theme_state(visualState);
  if (theme) {
    // Where the theme's button is see-through, as at rounded corners, the parent is painted first;
    // otherwise the fresh bitmap's content would show there.
    if (VyrIsThemeBackgroundPartiallyTransparent(theme, kPushButtonPart, state))
      VyrDrawThemeParentBackground(window_, dc, &rect);
    VyrDrawThemeBackground(theme, dc, kPushButtonPart, state, &rect, &rect);
  }
  if (image) {
    Gdiplus::Graphics graphics(dc);
    // The disabled picture is optional; without one a disabled button keeps its normal image.
    const NativePicture* picture = !IsEnabled() && GetDisabledImage() ? GetDisabledImage() : image;
    DrawPicture(&graphics, picture, imageAlign, 0);
  }
  if (theme) VyrCloseThemeData(theme);
}

// Paints from back to front: face, state background, image, caption, overlay, badge. Changing the
// order would let one layer cover another.
void Button::DrawIconic(HDC dc) {
  Gdiplus::Graphics graphics(dc);
  // 0xFFFFFFFF stands for no colour of its own, and the system's button face is used.
  const COLORREF face = bgColor == 0xFFFFFFFF ? GetSysColor(COLOR_BTNFACE) : bgColor;
  Gdiplus::SolidBrush brush(opaque(face));
  // The face is painted off-screen, where the window's shape does not reach: cut it the same way.
  if (!windowRegion_->IsEmpty(&graphics)) graphics.SetClip(windowRegion_.get(), Gdiplus::CombineModeReplace);
  graphics.FillRectangle(&brush, 0, 0, width, height);
  if (drawBackground) DrawPicture(&graphics, GetStateImage(visualState), imageAlign == 2 ? 3 : 0, 0);
  if (valid(image)) {
    const NativePicture* picture = image;
    if (!IsEnabled() && GetDisabledImage()) picture = GetDisabledImage();
    // For a list item the rendered picture comes last and so wins over the disabled one; if it
    // could not be built, the earlier choice stands.
    if (isItem)
      if (const NativePicture* rendered = GetRenderedImage(visualState); valid(rendered)) picture = rendered;
    DrawPicture(&graphics, picture, imageAlign, 0);
  }
  if (!caption.empty()) {
    // A new memory DC starts with the system font, so the control's font is selected for the
    // caption and the previous one put back afterwards.
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window_, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    DrawCaption(dc);
    if (previous) SelectObject(dc, previous);
  }
  DrawPicture(&graphics, overlayImage, 0, 0);
  if (badge && ShowsBadge()) DrawPicture(&graphics, badge->GetCurrentPicture(), badge->imageAlign, badge->cornerInset);
}

// A true result guarantees that badge is set, which the message handlers rely on when they call it
// without a check.
bool Button::InBadge(POINT client) {
  if (!badge || !ShowsBadge() || !window_) return false;
  RECT area{};
  ::GetClientRect(window_, &area);
  return badge->Contains(client.x - area.left, client.y - area.top, area.right - area.left);
}

void Button::DrawCaption(HDC dc) {
  // The text starts to the right of the image: a picture 16 pixels wide leaves the caption from x
  // = 16 to the button's right edge.
  RECT rect{valid(image) ? image->GetWidth() : 0, 0, width, height};
  TbxThemeData theme = VyrOpenThemeData(window_, L"Button");
  VyrDrawThemeText(theme, dc, kPushButtonPart, theme_state(visualState), caption.c_str(),
                   static_cast<int>(caption.size()), kCaptionFlags, 0, &rect);
  if (theme) VyrCloseThemeData(theme);
}

// Returns a new picture that the caller must delete, or null when the source, the size or a
// drawing surface is missing.
NativePicture* Button::FitImage(const NativePicture* picture) {
  if (!valid(picture) || width == unset || height == unset || width <= 0 || height <= 0) return nullptr;
  // The picture's middle at the button's size, its corners rounded off to transparency.
  std::unique_ptr<NativePicture> middle(NativePicture::CreateCenterCrop(picture, width, height));
  if (!valid(middle.get())) return nullptr;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  Gdiplus::Bitmap* canvas = nullptr;
  std::unique_ptr<Gdiplus::Graphics> graphics(create_bitmap_with_graphics(w, h, &canvas));
  if (!graphics) {
    delete canvas;
    return nullptr;
  }
  // Alpha is 0, so what the rounded clip keeps the picture out of stays transparent.
  graphics->Clear(Gdiplus::Color(0x00FFFFFF));
  std::unique_ptr<Gdiplus::GraphicsPath> corners(
      make_rounded_rect_path(0, 0, w, h, kListItemCornerRadius, kListItemCornerRadius));
  graphics->SetClip(corners.get(), Gdiplus::CombineModeIntersect);
  graphics->DrawImage(middle->GetBitmap(), 0.0f, 0.0f);
  // The Graphics is ended before its canvas is read into the new picture and deleted.
  graphics.reset();
  auto* rounded = new NativePicture(canvas);
  delete canvas;
  return rounded;
}

void Button::RebuildRenderedImages() {
  delete renderedHoverImage;
  delete renderedPressedImage;
  delete renderedNormalImage;
  // Nulled before the size checks, so that an early return leaves no dangling pointers and
  // DrawIconic falls back to the plain image.
  renderedHoverImage = renderedPressedImage = renderedNormalImage = nullptr;
  if (!valid(image) || width == unset || height == unset || width <= 0 || height <= 0) return;
  NativePicture* fitted = imageFit == 1 ? FitImage(image) : nullptr;
  // If fitting fails, the unfitted picture is used.
  const NativePicture* source = fitted ? fitted : image;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  Gdiplus::Bitmap* canvas = nullptr;
  Gdiplus::Graphics* graphics = create_bitmap_with_graphics(w, h, &canvas);
  if (!graphics) {
    delete fitted;
    return;
  }
  float sx = 0;
  float sy = 0;
  float sw = static_cast<float>(source->GetWidth());
  float sh = static_cast<float>(source->GetHeight());
  // Takes the central square of the picture: from 200 by 120 the side is 120, starting at sx = 40
  // and sy = 0.
  if (imageFit == 2) {
    const float side = std::min(sw, sh);
    sx = (sw - side) / 2;
    sy = (sh - side) / 2;
    sw = sh = side;
  }
  float dw = w;
  float dh = h;
  // The longer side fills the button and the other keeps the proportion: a 50 by 100 picture on a
  // 40 by 40 button becomes 20 by 40, centred 10 pixels from the left. The zero tests guard the
  // division.
  if (sh >= sw)
    dw = sh > 0 ? sw / sh * h : 0;
  else
    dh = sw > 0 ? sh / sw * w : 0;
  graphics->DrawImage(source->GetBitmap(), Gdiplus::RectF((w - dw) / 2, (h - dh) / 2, dw, dh), sx, sy, sw, sh,
                      Gdiplus::UnitPixel);
  delete graphics;
  const float f = FrameLineWidth();
  struct Frame {
    NativePicture** target;
    Gdiplus::ARGB color;
    float width;
  };
  // The three pictures share one scaled canvas and differ in frame colour and thickness, hover
  // being twice and pressed three times the normal line.
  const Frame frames[] = {{&renderedHoverImage, 0xFFEE9A00, 2 * f},
                          {&renderedPressedImage, 0xFF6CA6CD, 3 * f},
                          {&renderedNormalImage, 0xFF8B8989, f}};
  for (const Frame& frame : frames) {
    Gdiplus::Bitmap* clone = static_cast<Gdiplus::Bitmap*>(canvas->Clone());
    // A failed clone leaves its picture null, and the other frames are still made.
    if (!clone) continue;
    {
      // The inner block ends the Graphics before the clone is read into a picture.
      Gdiplus::Graphics on_clone(clone);
      on_clone.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
      Gdiplus::Pen pen(Gdiplus::Color(frame.color), frame.width);
      draw_rounded_rect(&on_clone, f / 2, f / 2, w - 2 * f, h - 2 * f, 5, 5, &pen);
    }
    *frame.target = new NativePicture(clone);
    delete clone;
  }
  delete canvas;
  delete fitted;
}

namespace W2K {

Button::~Button() {
  // BM_SETIMAGE does not hand the icon over to the control, so it is destroyed here.
  if (icon_) DestroyIcon(icon_);
}

DWORD Button::GetWindowStyle() {
  if (!caption.empty() && imageFile.empty()) return kWindowStyles | BS_PUSHBUTTON;
  if (imageButtonType == 1) return kWindowStyles | BS_OWNERDRAW;
  // A sticky toggle uses BS_CHECKBOX, which does not change its own check mark, so its state comes
  // from Invalidate. The other toggles use BS_AUTOCHECKBOX, which flips on each click.
  if (isToggle && isSticky) return kWindowStyles | BS_PUSHLIKE | BS_ICON | BS_CHECKBOX;
  if (isToggle) return kWindowStyles | BS_PUSHLIKE | BS_ICON | BS_AUTOCHECKBOX;
  return kWindowStyles | BS_ICON;
}

void Button::Bind() {
  if (!window_ && imageButtonType != 1 && !imageFile.empty() && !icon_) {
    if (Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromFile(ui_image_path(imageFile).c_str())) {
      // FromFile can return an object for a file it could not load, so the status is tested before
      // an icon is made from it.
      if (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetHICON(&icon_) != Gdiplus::Ok) icon_ = nullptr;
      delete bitmap;
    }
  }
  Win::Button::Bind();
  // Sent after the base Bind, because the control does not exist before it.
  if (icon_ && window_) SendMessageW(window_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon_));
}

void Button::Invalidate() {
  // The check mark is brought in line with isLatched before the repaint, so the control is drawn
  // in the current state.
  if (window_ && isToggle && imageButtonType != 1)
    SendMessageW(window_, BM_SETCHECK, isLatched ? BST_CHECKED : BST_UNCHECKED, 0);
  Win::Button::Invalidate();
}

void Button::DrawCaption(HDC dc) {
  RECT rect{image && image->GetBitmap() ? image->GetWidth() : 0, 0, width, height};
  // Without this the text would be drawn on a solid box over the face. The old mode is restored
  // for whoever uses the DC next.
  const int previous = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rect, kCaptionFlags);
  SetBkMode(dc, previous);
}

}  // namespace W2K

}  // namespace Vantyr::Brisal::Framework::Win

Vantyr::Brisal::Framework::IFrameworkObject* ButtonCreator::Create(Vantyr::Brisal::Framework::IFrameworkObject* parent) {
  using namespace Vantyr::Brisal::Framework;
  // The theme is asked once per button, so existing buttons keep their kind if theming changes
  // later. The nothrow form covers the button's own memory, and the catch covers allocations
  // inside its constructor, such as that of the region.
  try {
    if (VyrIsThemeActive()) return new (std::nothrow) Win::Button(parent);
    return new (std::nothrow) Win::W2K::Button(parent);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace {

ButtonCreator button_creator;

// Runs during static initialization, after button_creator above it has been constructed, so that
// "button" can be created by name.
[[maybe_unused]] const bool registered = [] {
  Vantyr::Brisal::Framework::ItemFactory::Instance()->Register("button", &button_creator);
  return true;
}();

}  // namespace
