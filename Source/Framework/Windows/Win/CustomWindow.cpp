/*
 * Runs a palette as two overlaid top-level popups: a layered frame that is drawn and takes the
 * mouse, and a host that holds the controls. Bind creates both, and later moves of the frame are
 * mirrored to the host. UpdateLayer composes the frame's picture from the type, or from a snapshot
 * that CaptureSnapshot takes on a press and the button release drops. Both windows refuse to move
 * unless moveCount or resizeCount is above zero, so code that moves them must raise a count or
 * suppress the changing message. One shared opacity value is applied to both.
 */
#include "Framework/Windows/Win/CustomWindow.h"

#include "app/graphics/gdiplus_bridge.h"
#include "Framework/ItemFactory.h"
#include "Framework/Windows/DockedWindows.h"
#include "QZPlatform.h"
#include "tbx_event.h"
#include "gdi.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

// Counts bindings across the process: the first Bind registers both window classes, and the
// destructor that brings this back to zero unregisters them.
constinit int32_t g_registered_windows = 0;
constinit ATOM g_frame_atom = 0;
constinit ATOM g_host_atom = 0;

// The signed casts matter because a captured pointer can lie left of or above the window's origin.
// A low word of 0xFFFB becomes -5 here, not 65531.
POINT point_from_lparam(LPARAM lparam) {
  return POINT{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
}

// AC_SRC_ALPHA uses the alpha of each pixel, and the constant alpha scales the whole picture on
// top of that. UpdateLayeredWindow expects premultiplied colours for this, which is why the back
// buffer is PARGB.
BLENDFUNCTION blend_for(BYTE alpha) { return BLENDFUNCTION{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA}; }

void register_classes() {
  WNDCLASSEXW frame{};
  frame.cbSize = sizeof frame;
  frame.lpfnWndProc = DefWindowProcA;
  frame.hInstance = TWIN_QZGlobals::ghInstance;
  frame.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  frame.lpszClassName = CustomWindow::kFrameClass;
  g_frame_atom = RegisterClassExW(&frame);
  // The host class starts as a copy of the frame's, so instance and background carry over; its
  // style makes a change of size repaint the whole window.
  WNDCLASSEXW host = frame;
  host.style = CS_HREDRAW | CS_VREDRAW;
  host.lpfnWndProc = CustomHostWindowProc;
  host.lpszClassName = CustomWindow::kHostClass;
  g_host_atom = RegisterClassExW(&host);
}

}  // namespace

int32_t CustomWindow::RegisteredCount() { return g_registered_windows; }

CustomWindow::~CustomWindow() {
  // No fade step may reach this window once it starts to go.
  StopAnimations();
  if (frameWindow_) {
    // Unsubclassed before it is destroyed, so that the messages of the destruction no longer come
    // through HandleMessage.
    Unsubclass(frameWindow_);
    DestroyWindow(frameWindow_);
  }
  if (hostWindow_) DestroyWindow(hostWindow_);
  frameWindow_ = hostWindow_ = nullptr;
  DropBackBuffer();
  delete snapshot_;
  snapshot_ = nullptr;
  // A window that was never bound holds no registration and must leave the shared count alone. The
  // windows are destroyed further up because a class cannot be unregistered while a window of it
  // exists.
  if (registrationCount_ > 0) {
    --registrationCount_;
    if (--g_registered_windows <= 0) {
      UnregisterClassW(kFrameClass, TWIN_QZGlobals::ghInstance);
      UnregisterClassW(kHostClass, TWIN_QZGlobals::ghInstance);
      g_registered_windows = 0;
      g_frame_atom = g_host_atom = 0;
    }
  }
}

void CustomWindow::Bind() {
  if (g_registered_windows == 0) register_classes();
  ++g_registered_windows;
  ++registrationCount_;
  ObjectSize maximum;
  if (type) type->GetMaximumSize(maximum);
  frameWindow_ = CreateWindowExW(WS_EX_LAYERED, kFrameClass, caption.c_str(), WS_POPUP, x, y, maximum.width,
                                 maximum.height, TWIN_QZGlobals::ghMainFrame, nullptr, TWIN_QZGlobals::ghInstance,
                                 nullptr);
  hostWindow_ = CreateWindowExW(WS_EX_COMPOSITED | WS_EX_LAYERED, kHostClass, L"", WS_POPUP | WS_CLIPCHILDREN, x, y,
                                maximum.width, maximum.height, frameWindow_, nullptr, TWIN_QZGlobals::ghInstance,
                                nullptr);
  // Stored only after creation, so messages sent during CreateWindowExW find no owner and take the
  // default path in CustomHostWindowProc.
  if (hostWindow_) SetWindowLongPtrW(hostWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (frameWindow_) Subclass(frameWindow_);
  // A layered window shows nothing until it has been given content, so the frame gets its first
  // picture here, and the host its opacity.
  UpdateLayer();
  SetHostRegion();
  Object::Bind();
}

// The host is a top-level window of its own, so enabling the frame alone would not reach it.
// Before Bind only the flag changes.
void CustomWindow::Enable() {
  enabled = true;
  if (frameWindow_) EnableWindow(frameWindow_, TRUE);
  if (hostWindow_) EnableWindow(hostWindow_, TRUE);
}

void CustomWindow::Disable() {
  enabled = false;
  if (frameWindow_) EnableWindow(frameWindow_, FALSE);
  if (hostWindow_) EnableWindow(hostWindow_, FALSE);
}

void CustomWindow::SetPosition(int32_t new_x, int32_t new_y) {
  Framework::CustomWindow::SetPosition(new_x, new_y);
  // Raised for the length of the call, because the WM_WINDOWPOSCHANGING handlers of both windows
  // add SWP_NOMOVE while no move or resize is under way. The deferred batch then moves the two
  // together.
  ++moveCount;
  if (frameWindow_ && hostWindow_) {
    HDWP batch = BeginDeferWindowPos(2);
    batch = DeferWindowPos(batch, frameWindow_, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    batch = DeferWindowPos(batch, hostWindow_, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    EndDeferWindowPos(batch);
  }
  if (moveCount > 0) --moveCount;
}

// Opposite sides and opposite corners share one cursor; a zone that does not resize gets the
// arrow. These are shared system cursors, so nothing has to be destroyed.
void CustomWindow::SetSizingCursor(HitZone zone) {
  LPCSTR cursor = IDC_ARROW;
  switch (zone) {
    case kHitLeft:
    case kHitRight:
      cursor = IDC_SIZEWE;
      break;
    case kHitBottom:
    case kHitTop:
      cursor = IDC_SIZENS;
      break;
    case kHitTopLeft:
    case kHitBottomRight:
      cursor = IDC_SIZENWSE;
      break;
    case kHitBottomLeft:
    case kHitTopRight:
      cursor = IDC_SIZENESW;
      break;
    default:
      break;
  }
  SetCursor(LoadCursorA(nullptr, cursor));
}

// Maps the opacity to 0..255, cutting off the fraction: 0.5 gives 127. The negated test also sends
// a NaN to 0, and the two early returns keep the cast within a byte's range.
BYTE CustomWindow::ConstantAlpha() const {
  const float a = alpha.load();
  if (!(a > 0.0f)) return 0;
  if (a >= 1.0f) return 255;
  return static_cast<BYTE>(a * 255.0f);
}

// The graphics object draws into the bitmap, so it goes first. The next UpdateLayer makes both
// anew at the window's size at that time.
void CustomWindow::DropBackBuffer() {
  delete backGraphics_;
  backGraphics_ = nullptr;
  delete backBuffer_;
  backBuffer_ = nullptr;
}

// Works from the frame window's actual rectangle, not from the element's fields. Without a window,
// with an empty rectangle or when the bitmap cannot be made, the picture on screen stays as it
// was.
void CustomWindow::UpdateLayer() {
  if (!frameWindow_) return;
  RECT window_rect{};
  GetWindowRect(frameWindow_, &window_rect);
  const int32_t w = window_rect.right - window_rect.left;
  const int32_t h = window_rect.bottom - window_rect.top;
  if (w <= 0 || h <= 0) return;
  // An existing buffer is reused without comparing its size, so whoever changes the window's size
  // has to call DropBackBuffer first, as DockToMainFrame does.
  if (!backBuffer_) {
    backBuffer_ = new Gdiplus::Bitmap(w, h, Gdiplus::PixelFormat32bppPARGB);
    if (backBuffer_->GetLastStatus() != Gdiplus::Ok) {
      delete backBuffer_;
      backBuffer_ = nullptr;
      return;
    }
  }
  if (!backGraphics_) {
    backGraphics_ = new Gdiplus::Graphics(backBuffer_);
    backGraphics_->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    backGraphics_->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  }
  backGraphics_->Clear(Gdiplus::Color(0x00FFFFFF));
  if (snapshot_) {
    ObjectRect content;
    GetContentRect(content);
    // Stretches the content part of the snapshot from its place at capture to the present content
    // rectangle: content captured 200 wide and now 300 wide is drawn at one and a half times its
    // width.
    backGraphics_->DrawImage(snapshot_,
                             Gdiplus::RectF(static_cast<float>(content.x), static_cast<float>(content.y),
                                            static_cast<float>(content.width), static_cast<float>(content.height)),
                             static_cast<float>(snapshotSource_.x), static_cast<float>(snapshotSource_.y),
                             static_cast<float>(snapshotSource_.width), static_cast<float>(snapshotSource_.height),
                             Gdiplus::UnitPixel);
  } else if (Win::CustomType* drawing = GetCustomType()) {
    drawing->Draw(backGraphics_);
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = nullptr;
  backBuffer_->GetHBITMAP(Gdiplus::Color(0), &bitmap);
  HGDIOBJ previous = bitmap ? SelectObject(memory, bitmap) : nullptr;
  POINT position{window_rect.left, window_rect.top};
  SIZE size{w, h};
  POINT source{0, 0};
  BLENDFUNCTION blend = blend_for(ConstantAlpha());
  UpdateLayeredWindow(frameWindow_, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
  // The system has taken its own copy of the picture by now. The bitmap must be selected out of
  // the DC before it can be deleted.
  if (previous) SelectObject(memory, previous);
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (hostWindow_) SetLayeredWindowAttributes(hostWindow_, 0, ConstantAlpha(), LWA_ALPHA);
}

void CustomWindow::ApplyAlpha() {
  // Called from fade steps on a worker thread: only the opacity, no drawing.
  const BYTE a = ConstantAlpha();
  BLENDFUNCTION blend = blend_for(a);
  // With no DC, position or size given, the frame keeps its picture and place and takes only the
  // new constant alpha.
  if (frameWindow_) UpdateLayeredWindow(frameWindow_, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA);
  if (hostWindow_) SetLayeredWindowAttributes(hostWindow_, 0, a, LWA_ALPHA);
}

void CustomWindow::SetHostRegion() {
  Win::CustomType* drawing = GetCustomType();
  if (!hostWindow_ || !drawing) return;
  Gdiplus::Region* region = drawing->GetRegion();
  if (!region) return;
  Gdiplus::Graphics graphics(hostWindow_);
  HRGN native = region->GetHRGN(&graphics);
  // The system owns the region handle after this call, so it is not deleted here. The GDI+ region
  // is left to the type.
  if (native) SetWindowRgn(hostWindow_, native, TRUE);
}

void CustomWindow::ShowNativeWindows() {
  // Comes before ShowWindow, so that the palette does not flash up at an opacity left from
  // earlier.
  SetAlpha(0.0f, true);
  // A palette never takes the activation from the main window: the program's keyboard
  // handling and its idle work follow the active main window.
  if (frameWindow_) ShowWindow(frameWindow_, SW_SHOWNOACTIVATE);
  if (hostWindow_) {
    ShowWindow(hostWindow_, SW_SHOWNA);
    UpdateWindow(hostWindow_);
  }
  // Focus moves only when the main window is already in front, so a palette that appears while
  // another program is in use takes nothing away from it.
  if (GetForegroundWindow() == TWIN_QZGlobals::ghMainFrame) SetFocus(TWIN_QZGlobals::ghMainFrame);
}

void CustomWindow::HideNativeWindows() {
  if (frameWindow_) ShowWindow(frameWindow_, SW_HIDE);
  if (hostWindow_) ShowWindow(hostWindow_, SW_HIDE);
  // A control inside the host may have had the focus, and a hidden window should not keep the
  // keyboard.
  SetFocus(TWIN_QZGlobals::ghMainFrame);
}

// Places both windows at the type's maximum size against the docked side, then fits the content to
// the client area. The position is worked out in client coordinates and turned into screen
// coordinates before it is stored in x and y. With a client width of 1000 and a maximum width of
// 300, docking to the top gives an offset of 350.
void CustomWindow::DockToMainFrame() {
  const uint16_t dock_value = GetDock();
  if (dock_value == 0 || !type) return;
  const ObjectRect client = main_frame_client_rect();
  ObjectSize maximum;
  type->GetMaximumSize(maximum);
  POINT place{client.x, client.y};
  switch (dock_value) {
    case kDockTop:
      place.x = client.x + (client.width - maximum.width) / 2;
      break;
    case kDockLeft:
      place.y = client.y + (client.height - maximum.height) / 2;
      break;
    case kDockRight:
      place.x = client.x + client.width - maximum.width;
      place.y = client.y + (client.height - maximum.height) / 2;
      break;
    case kDockBottom:
      place.x = client.x + (client.width - maximum.width) / 2;
      place.y = client.y + client.height - maximum.height;
      break;
    default:
      // Fill and combinations: the client area's corner.
      break;
  }
  if (TWIN_QZGlobals::ghMainFrame) ClientToScreen(TWIN_QZGlobals::ghMainFrame, &place);
  // SWP_NOSENDCHANGING keeps WM_WINDOWPOSCHANGING from being sent; its handlers would cancel this
  // move while both counts are zero.
  constexpr UINT kDockFlags = SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING |
                              SWP_DEFERERASE;
  if (frameWindow_) SetWindowPos(frameWindow_, nullptr, place.x, place.y, maximum.width, maximum.height, kDockFlags);
  if (hostWindow_) SetWindowPos(hostWindow_, nullptr, place.x, place.y, maximum.width, maximum.height, kDockFlags);
  x = place.x;
  y = place.y;

  ObjectSize preferred;
  type->GetDefaultSize(preferred);
  ObjectSize minimum;
  type->GetMinimumSize(minimum);
  int32_t w = contentWidth;
  int32_t h = contentHeight;
  // A zero preferred height gives no ratio: the content keeps its size.
  if (preferred.height != 0 && preferred.width != 0) {
    // The side along the dock leads and the other follows from the ratio. A preferred size of 200
    // by 100 gives 2; docked to the top with a client width of 1000, a sizeRatio of 0.5 and a
    // maximum of 400, w is 500, cut to 400, and h becomes 200. The minimum is applied last and so
    // wins over the maximum.
    const float ratio = static_cast<float>(preferred.width) / static_cast<float>(preferred.height);
    if (IsDockedTopOrBottom()) {
      w = static_cast<int32_t>(client.width * sizeRatio);
      if (w > maximum.width) w = maximum.width;
      if (w < minimum.width) w = minimum.width;
      h = static_cast<int32_t>(static_cast<float>(w) / ratio);
    } else {
      h = static_cast<int32_t>(client.height * sizeRatio);
      if (h > maximum.height) h = maximum.height;
      if (h < minimum.height) h = minimum.height;
      w = static_cast<int32_t>(static_cast<float>(h) * ratio);
    }
  }
  SetSize(w, h);
  SetPosition(x, y);
  // The old buffer has the old size, so it goes before the type recomputes its shape and
  // UpdateLayer draws again.
  DropBackBuffer();
  type->UpdateShape(true);
  UpdateLayer();
  SetHostRegion();
  Object::LayoutChildren();
  UpdateTrackedArea();
  DockedWindows::Instance().Changed(this);
}

bool CustomWindow::IsOnScreen() {
  return Framework::CustomWindow::IsOnScreen() && frameWindow_ && IsWindowVisible(frameWindow_);
}

// Builds the picture in two steps: the host's pixels are copied first, then the type draws the
// frame into a second bitmap and the copy is laid over it. The old snapshot is dropped at once, so
// an early return leaves none.
void CustomWindow::CaptureSnapshot() {
  delete snapshot_;
  snapshot_ = nullptr;
  Win::CustomType* drawing = GetCustomType();
  if (!drawing || !hostWindow_) return;
  ObjectRect content;
  GetContentRect(content);
  if (content.width <= 0 || content.height <= 0) return;
  Gdiplus::Bitmap* copy = nullptr;
  Gdiplus::Graphics* copy_graphics =
      create_bitmap_with_graphics(static_cast<float>(content.width), static_cast<float>(content.height), &copy);
  if (copy_graphics) {
    HDC target = copy_graphics->GetHDC();
    HDC host = GetDC(hostWindow_);
    // Reads the live pixels of the host, so it has to happen before the host is hidden at the end.
    // The graphics object cannot be used between GetHDC and ReleaseHDC.
    BitBlt(target, 0, 0, content.width, content.height, host, content.x, content.y, SRCCOPY);
    ReleaseDC(hostWindow_, host);
    copy_graphics->ReleaseHDC(target);
    delete copy_graphics;
  }
  ObjectRect bounds;
  GetBounds(bounds);
  Gdiplus::Graphics* picture =
      create_bitmap_with_graphics(static_cast<float>(bounds.width), static_cast<float>(bounds.height), &snapshot_);
  if (picture) {
    drawing->Draw(picture);
    // Clips the copied content to the same region as the host, so its square corners do not cover
    // the frame's picture.
    if (Gdiplus::Region* region = drawing->GetRegion()) picture->SetClip(region);
    if (copy)
      picture->DrawImage(copy, Gdiplus::RectF(static_cast<float>(content.x), static_cast<float>(content.y),
                                              static_cast<float>(content.width), static_cast<float>(content.height)));
    picture->ResetClip();
    delete picture;
  }
  delete copy;
  // The snapshot keeps the whole frame picture: its source is the content's place in it.
  snapshotSource_ = content;
  UpdateLayer();
  ShowWindow(hostWindow_, SW_HIDE);
}

// Most cases act and then return false, leaving the message unconsumed; only WM_CLOSE returns
// true.
bool CustomWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_MOVE: {
      RECT r{};
      GetWindowRect(window, &r);
      if (hostWindow_) MoveWindow(hostWindow_, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
      break;
    }
    case WM_MOVING: {
      const RECT* r = reinterpret_cast<const RECT*>(lparam);
      // During a system drag lparam holds the proposed screen rectangle, so the host can follow
      // before the frame has arrived there.
      if (r && hostWindow_) MoveWindow(hostWindow_, r->left, r->top, r->right - r->left, r->bottom - r->top, FALSE);
      break;
    }
    case WM_WINDOWPOSCHANGING:
      if (!MovesAllowed())
        if (auto* pos = reinterpret_cast<WINDOWPOS*>(lparam)) pos->flags |= SWP_NOMOVE;
      break;
    case WM_NCLBUTTONDOWN: {
      POINT p = point_from_lparam(lparam);
      // Non-client mouse messages carry screen coordinates, while OnMouseDown is given client
      // coordinates in the other cases too.
      ScreenToClient(window, &p);
      OnMouseDown(p.x, p.y);
      if (MovesAllowed()) CaptureSnapshot();
      break;
    }
    case WM_LBUTTONDOWN: {
      const POINT p = point_from_lparam(lparam);
      OnMouseDown(p.x, p.y);
      // Tested after OnMouseDown, so a move begun by this very press counts. The start is kept in
      // screen coordinates because client coordinates shift along with the moving window.
      if (moveCount > 0) {
        GetCursorPos(&lastCursor_);
        SetCapture(window);
      }
      if (MovesAllowed()) CaptureSnapshot();
      break;
    }
    case WM_MOUSEMOVE: {
      const POINT p = point_from_lparam(lparam);
      if ((wparam & MK_LBUTTON) && GetCapture() == window) {
        if (moveCount > 0) {
          POINT now{};
          GetCursorPos(&now);
          // The step since the last message, on the screen: from 500 to 507 gives 7, even though
          // the point inside the window hardly changes as the window follows.
          const int32_t dx = now.x - lastCursor_.x;
          const int32_t dy = now.y - lastCursor_.y;
          lastCursor_ = now;
          OnMouseMoveBy(p.x, p.y, dx, dy);
        } else {
          OnMouseDrag(p.x, p.y);
        }
        break;
      }
      const HitZone zone = type ? type->HitTest(p.x, p.y) : kHitOutside;
      // Without capture the frame would not hear of the pointer leaving it. This message only
      // takes the capture; hovering is handled from the next one on.
      if (GetCapture() != window) {
        SetCapture(window);
        break;
      }
      // Capture is kept only over the resizing zones; elsewhere it is given back so that other
      // windows get their mouse messages.
      if (zone == kHitOutside || zone == kHitMove || zone == kHitBody) ReleaseCapture();
      if (zone == kHitOutside)
        ResetHitZone();
      else
        OnMouseHover(p.x, p.y);
      break;
    }
    case WM_LBUTTONUP: {
      const POINT p = point_from_lparam(lparam);
      OnMouseUp(p.x, p.y);
      // The snapshot must be gone before UpdateLayer, which would otherwise draw it again instead
      // of the type. If the palette was hidden meanwhile, the host stays hidden.
      if (snapshot_) {
        delete snapshot_;
        snapshot_ = nullptr;
        if (IsShown()) {
          if (type) type->UpdateShape(true);
          UpdateLayer();
          if (hostWindow_) {
            ShowWindow(hostWindow_, SW_SHOW);
            UpdateWindow(hostWindow_);
          }
        }
      }
      // The window region does not scale with the window, so it is set again after a possible
      // resize.
      SetHostRegion();
      break;
    }
    case WM_CLOSE:
      // Closing hides the palette for later showing; its windows live as long as the element.
      CloseWindow();
      *result = 0;
      return true;
    default:
      break;
  }
  return false;
}

LRESULT CALLBACK CustomHostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* owner = reinterpret_cast<CustomWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // No owner is stored yet while the window is being created.
  if (!owner) return DefWindowProcA(window, message, wparam, lparam);
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window, &client);
      HBRUSH brush = CreateSolidBrush(CustomWindow::kHostBackground);
      FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
      DeleteObject(brush);
      // A nonzero result tells the system that the background is done, so the class brush is not
      // painted over it.
      return 1;
    }
    case WM_WINDOWPOSCHANGING:
      if (!owner->MovesAllowed())
        if (auto* pos = reinterpret_cast<WINDOWPOS*>(lparam)) pos->flags |= SWP_NOMOVE;
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
      // Keys typed in the palette also go to the main window's handling, then on to the default
      // procedure below.
      tbx_handle_key_message(TWIN_QZGlobals::ghMainFrame, message, wparam, lparam);
      break;
    case WM_MOUSEMOVE:
      ReleaseCapture();
      break;
    case WM_LBUTTONDOWN:
      // Both windows cover the same rectangle, so the client coordinates in lparam hold for the
      // frame unchanged. A press on bare host background can thus start a move.
      if (owner->FrameWindow()) SendMessageW(owner->FrameWindow(), WM_LBUTTONDOWN, 0, lparam);
      break;
    case WM_CLOSE:
      owner->CloseWindow();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

namespace {

ObjectCreator<CustomWindow> custom_window_creator;

// Runs during static initialisation and makes "custom" known to the factory. The creator is
// defined above it because objects in one source file are initialised in order, and it must
// outlive the registration.
[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("custom", &custom_window_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
