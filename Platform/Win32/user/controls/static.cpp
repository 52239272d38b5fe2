// The "Static" class: text, icons and bitmaps, frames and rectangles, etched lines and the
// owner-drawn form. A static takes no input unless it has SS_NOTIFY; without it, it is
// transparent to the mouse.
#include <cwchar>

#include "controls.h"
#include "win32_strings.h"

namespace plat::user::controls {

namespace {

// Runs a static control from creation to destruction through one window procedure. Messages that
// carry an image or a resource name end in the per-window state, and painting reads that state
// together with the type bits of the style, so the type decides both what is drawn and which image
// messages are honoured. Bitmaps the control loaded itself are tracked by a flag and deleted on
// replacement or destruction, while images handed in stay with the caller. The state is made in
// WM_NCCREATE and dropped in WM_NCDESTROY, so the helpers that fetch it test for null.
struct StaticState : ControlState {
  HANDLE image = nullptr;  // icon (SS_ICON) or bitmap (SS_BITMAP)
  bool loaded = false;     // image loaded from the resource named by the text: the static owns it
};

DWORD kind_of(HWND h) { return style_of(h) & SS_TYPEMASK; }

// A resource named by the creation text: "#n" or a number stands for the ordinal.
template <typename Ch>
HANDLE load_image(HINSTANCE instance, const Ch* name, DWORD kind) {
  if (!name) return nullptr;
  std::wstring n;
  // An ordinal travels inside the pointer value, so it must be recognised before anything reads
  // the pointer as text. Ordinal 101 becomes "#101" here and is parsed back to 101 below, which
  // lets one path serve both forms.
  if (IS_INTRESOURCE(name)) n = L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
  else if constexpr (sizeof(Ch) == 1) n = widen(reinterpret_cast<const char*>(name));
  else n = reinterpret_cast<const wchar_t*>(name);
  if (n.empty()) return nullptr;
  // res may point into n, so n has to stay alive until the load call has returned.
  LPCWSTR res = n.c_str();
  if (n[0] == L'#') res = MAKEINTRESOURCEW(std::wcstoul(n.c_str() + 1, nullptr, 10));
  if (kind == SS_ICON) return LoadIconW(instance, res);
  return LoadBitmapW(instance, res);
}

// A static showing an image takes the image's size unless told to keep its own.
void fit_to_image(HWND h) {
  StaticState* s = state<StaticState>(h);
  DWORD style = style_of(h);
  DWORD kind = style & SS_TYPEMASK;
  // SS_CENTERIMAGE keeps the window's size because paint then places the image inside the existing
  // area.
  if (!s || !s->image || (style & (SS_REALSIZECONTROL | SS_CENTERIMAGE))) return;
  SIZE sz = image_size(s->image, kind == SS_ICON);
  if (sz.cx > 0 && sz.cy > 0) SetWindowPos(h, nullptr, 0, 0, sz.cx, sz.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns the image that is now the caller's to dispose of: the former one if it was handed in,
// but null when a loaded image gives way to a different one.
HANDLE set_image(HWND h, HANDLE image) {
  StaticState* s = state<StaticState>(h);
  if (!s) return nullptr;
  HANDLE old = s->image;
  // Setting the same handle again must not delete it, since it stays in use. The flag is still
  // cleared below, so from then on that handle counts as the caller's.
  if (s->loaded && old && old != image) {
    // Images the static loaded itself are its own; images handed in belong to the caller.
    if (kind_of(h) == SS_BITMAP) DeleteObject(old);
    old = nullptr;
  }
  s->image = image;
  s->loaded = false;
  fit_to_image(h);
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

// Builds the DrawText flags in passes, and later passes may take word breaking away again.
// SS_CENTER with SS_CENTERIMAGE starts as DT_CENTER, DT_WORDBREAK and DT_EXPANDTABS and ends as
// DT_CENTER, DT_EXPANDTABS, DT_SINGLELINE and DT_VCENTER.
UINT text_format(DWORD style) {
  UINT f = 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: f = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS; break;
    case SS_RIGHT: f = DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS; break;
    case SS_LEFTNOWORDWRAP: f = DT_LEFT | DT_EXPANDTABS; break;
    case SS_SIMPLE: f = DT_LEFT | DT_SINGLELINE; break;
    default: f = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
  }
  if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
  // DrawText honours DT_VCENTER only for a single line.
  if (style & SS_CENTERIMAGE) f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  // The ellipsis styles are values of one field, not separate bits: SS_WORDELLIPSIS has the bits
  // of both others set, so testing single bits would mistake it for them.
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: f = (f & ~DT_WORDBREAK) | DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: f = (f & ~DT_WORDBREAK) | DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: f = (f & ~DT_WORDBREAK) | DT_WORD_ELLIPSIS; break;
    default: break;
  }
  return f;
}

void fill_sys(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

void frame_sys(HDC dc, const RECT& r, int color) { FrameRect(dc, &r, GetSysColorBrush(color)); }

void paint(HWND h, HDC given) {
  ControlDc cdc(h, true, given);
  HDC dc = cdc.dc();
  if (!dc) return;
  DWORD style = style_of(h);
  DWORD kind = style & SS_TYPEMASK;
  RECT rc = client_rect(h);
  StaticState* s = state<StaticState>(h);
  switch (kind) {
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_STATIC;
      dis.CtlID = static_cast<UINT>(control_id(h));
      dis.itemID = 0;
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = IsWindowEnabled(h) ? 0 : ODS_DISABLED;
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = rc;
      // The parent does all the drawing; a static without a parent shows nothing in this form.
      if (HWND parent = GetParent(h))
        send_message(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis), false);
      return;
    }
    case SS_BLACKRECT: fill_sys(dc, rc, COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: fill_sys(dc, rc, COLOR_BTNSHADOW); return;
    case SS_WHITERECT: fill_sys(dc, rc, COLOR_BTNHIGHLIGHT); return;
    case SS_BLACKFRAME: frame_sys(dc, rc, COLOR_WINDOWFRAME); return;
    case SS_GRAYFRAME: frame_sys(dc, rc, COLOR_BTNSHADOW); return;
    case SS_WHITEFRAME: frame_sys(dc, rc, COLOR_BTNHIGHLIGHT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT); return;
    case SS_ICON:
    case SS_BITMAP: {
      HBRUSH bg = control_brush(h, dc, WM_CTLCOLORSTATIC);
      if (bg) FillRect(dc, &rc, bg);
      if (!s || !s->image) return;
      SIZE sz = image_size(s->image, kind == SS_ICON);
      int x = 0, y = 0;
      if (style & SS_CENTERIMAGE) {
        // An image larger than the control gets a negative origin and overhangs evenly: 32 pixels
        // in a width of 20 start at x = -6.
        x = (rc.right - sz.cx) / 2;
        y = (rc.bottom - sz.cy) / 2;
      }
      draw_image(dc, s->image, kind == SS_ICON, x, y);
      return;
    }
    default: {
      HBRUSH bg = control_brush(h, dc, WM_CTLCOLORSTATIC);
      // WM_ERASEBKGND draws nothing, so this fill is what removes the old text. A simple static is
      // filled only when a brush came back; the other text kinds fall back to the button face.
      if (kind != SS_SIMPLE || bg) FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_BTNFACE));
      std::wstring text = text_of(h);
      if (text.empty()) return;
      SetBkMode(dc, TRANSPARENT);
      // Set after the brush was asked for, so that grey wins over a text colour chosen for the
      // device context at that point.
      if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      UINT f = text_format(style);
      if (accel_cues_hidden(h)) f |= DT_HIDEPREFIX;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, f);
      return;
    }
  }
}

}  // namespace

LRESULT static_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: {
      StaticState* s = make_state<StaticState>(h);
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      DWORD kind = cs ? static_cast<DWORD>(cs->style) & SS_TYPEMASK : 0;
      if (cs && s && (kind == SS_ICON || kind == SS_BITMAP)) {
        // The creation record arrives in wide characters whichever set the window was made in.
        s->image = load_image(cs->hInstance, cs->lpszName, kind);
        s->loaded = s->image != nullptr;
      }
      LRESULT r = DefWindowProcW(h, msg, wp, lp);
      // The creation text of an image static names a resource, not a caption.
      if (kind == SS_ICON || kind == SS_BITMAP)
        if (Window* w = win(h)) w->text.clear();
      return r;
    }
    case WM_CREATE:
      // By now create_window has computed the client area and marked the window as created, so the
      // image loaded in WM_NCCREATE can resize it.
      fit_to_image(h);
      return 0;
    case WM_NCDESTROY: {
      // The handle and the ownership flag live in the state, so the bitmap has to go before
      // drop_state.
      if (StaticState* s = state<StaticState>(h); s && s->loaded && s->image && kind_of(h) == SS_BITMAP)
        DeleteObject(s->image);
      drop_state(h);
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_NCHITTEST:
      // Only a static that notifies takes the mouse.
      return (style_of(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      if (style_of(h) & SS_NOTIFY) notify_parent(h, STN_CLICKED);
      return 0;
    // WM_LBUTTONDBLCLK is generated only for classes with CS_DBLCLKS, which
    // register_system_classes gives this one.
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
      if (style_of(h) & SS_NOTIFY) notify_parent(h, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (style_of(h) & SS_NOTIFY) notify_parent(h, wp ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_ERASEBKGND:
      // The background is part of the paint, so a static that paints nothing stays see-through.
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      paint(h, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_SETTEXT: {
      DWORD kind = kind_of(h);
      if (kind == SS_ICON || kind == SS_BITMAP) {
        Window* w = win(h);
        // A name that cannot be loaded leaves the current image in place.
        HANDLE image = w ? load_image(w->instance, reinterpret_cast<LPCWSTR>(lp), kind) : nullptr;
        if (image) {
          set_image(h, image);
          // set_image clears the flag, so it can only be set after that call; set earlier, it
          // would be lost and the new bitmap would never be deleted here.
          if (StaticState* s = state<StaticState>(h)) s->loaded = true;
        }
        return TRUE;
      }
      DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case WM_SETFONT:
      if (Window* w = win(h)) w->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case STM_SETICON:
      if (kind_of(h) != SS_ICON) return 0;
      return reinterpret_cast<LRESULT>(set_image(h, reinterpret_cast<HANDLE>(wp)));
    case STM_GETICON:
      if (kind_of(h) != SS_ICON) return 0;
      if (StaticState* s = state<StaticState>(h)) return reinterpret_cast<LRESULT>(s->image);
      return 0;
    case STM_SETIMAGE: {
      DWORD kind = kind_of(h);
      // The type in wParam must match the kind, or a bitmap handle would be stored in a static
      // that measures and draws it as an icon.
      bool fits = (wp == IMAGE_ICON && kind == SS_ICON) || (wp == IMAGE_BITMAP && kind == SS_BITMAP) ||
                  (wp == IMAGE_CURSOR && kind == SS_ICON);
      if (!fits) return 0;
      return reinterpret_cast<LRESULT>(set_image(h, reinterpret_cast<HANDLE>(lp)));
    }
    case STM_GETIMAGE: {
      DWORD kind = kind_of(h);
      bool fits = (wp == IMAGE_ICON && kind == SS_ICON) || (wp == IMAGE_BITMAP && kind == SS_BITMAP);
      StaticState* s = state<StaticState>(h);
      return fits && s ? reinterpret_cast<LRESULT>(s->image) : 0;
    }
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace plat::user::controls
