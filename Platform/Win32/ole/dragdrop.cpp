// Drag and drop: one drop target per window (kept as a window property, as the system keeps it),
// the modal loop of DoDragDrop and drags from other programs handed on by the window core.
//
// DoDragDrop captures the pointer with a hidden tracking window. Each pointer message and each
// key message is a change of state: the source is asked whether to go on (QueryContinueDrag, with
// Escape remembered), the target under the pointer is entered, dragged over or left, and the
// source shows the effect (GiveFeedback, or the default drag cursors). Other messages, timers
// among them, are dispatched as usual; key messages are not.
#include <cstring>
#include <cwchar>
#include <optional>

#include "ole_internal.h"
#include "kernel_memory.h"
#include "user_answers.h"
#include "user_dragdrop.h"
#include "win32_strings.h"

namespace plat::ole {

namespace {

// Runs drags in both directions over the drop targets that RegisterDragDrop stores as window
// properties. For a drag begun here, DoDragDrop keeps a Tracker on its stack and pumps messages;
// pointer messages reach it through tracker_proc and key messages directly, and both call
// Tracker::step until Tracker::finish records the result. For a drag from another program,
// on_external_drag keeps similar state in one shared ExternalState between calls. Both paths hold
// a reference on the current target and mask its effect with the allowed ones. OleInitialize must
// come first, as it installs the external handler and RegisterDragDrop checks for it.
constexpr wchar_t kTargetProperty[] = L"OleDropTargetInterface";
constexpr wchar_t kTrackerClass[] = L"BrisalDragTracker";

thread_local int t_ole_count = 0;

// The pointer is borrowed from the window property; a caller that keeps it must add its own
// reference, since RevokeDragDrop drops the property's.
IDropTarget* target_of(HWND hwnd) { return static_cast<IDropTarget*>(GetPropW(hwnd, kTargetProperty)); }

// The window under the point that has a drop target, or its nearest ancestor that has one.
HWND target_window_at(POINT screen) {
  for (HWND h = WindowFromPoint(screen); h; h = GetAncestor(h, GA_PARENT)) {
    if (target_of(h)) return h;
    if (h == GetDesktopWindow()) break;
  }
  return nullptr;
}

DWORD key_state_now() {
  DWORD k = 0;
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  if (GetKeyState(VK_MENU) < 0) k |= MK_ALT;
  return k;
}

// The default drag cursors: the no-drop sign, and the arrow with a box (move), a box with a
// plus (copy) or a box with a bent arrow (link).
HCURSOR default_cursor(DWORD effect) {
  static HCURSOR cursors[3] = {};
  // Move wins over copy and copy over link, so an effect with both copy and move shows the move
  // cursor. An effect with none of the three gives -1 and the no-drop sign.
  int which = (effect & DROPEFFECT_MOVE) ? 0 : (effect & DROPEFFECT_COPY) ? 1 : (effect & DROPEFFECT_LINK) ? 2 : -1;
  if (which < 0) return LoadCursorA(nullptr, IDC_NO);
  if (cursors[which]) return cursors[which];
  constexpr int kSize = 32;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = kSize;
  // A negative height makes row 0 the top one, which the y * kSize + x indexing of put relies on.
  bi.bmiHeader.biHeight = -kSize;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!color || !bits) return LoadCursorA(nullptr, IDC_ARROW);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, color);
  DrawIconEx(dc, 0, 0, LoadCursorA(nullptr, IDC_ARROW), 0, 0, 0, nullptr, DI_NORMAL);
  SelectObject(dc, old);
  DeleteDC(dc);
  auto* px = static_cast<uint32_t*>(bits);
  auto put = [&](int x, int y, uint32_t c) { px[y * kSize + x] = c; };
  constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
  // The box: 11 × 9, at the arrow's lower right.
  const int bx = 11, by = 20, bw = 11, bh = 9;
  for (int y = by; y < by + bh; ++y)
    for (int x = bx; x < bx + bw; ++x) put(x, y, (y == by || y == by + bh - 1 || x == bx || x == bx + bw - 1) ? kBlack : kWhite);
  if (which == 1) {
    for (int i = -2; i <= 2; ++i) {
      put(bx + 5 + i, by + 4, kBlack);
      put(bx + 5, by + 4 + i, kBlack);
    }
  } else if (which == 2) {
    for (int i = 0; i < 5; ++i) put(bx + 3 + i, by + 6 - i, kBlack);
    for (int i = 0; i < 3; ++i) put(bx + 5 + i, by + 2, kBlack), put(bx + 7, by + 2 + i, kBlack);
  }
  std::vector<uint8_t> mask_bits(kSize * kSize / 8, 0);  // all opaque where the colour has alpha
  HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, mask_bits.data());
  ICONINFO info{FALSE, 0, 0, mask, color};
  cursors[which] = CreateIconIndirect(&info);
  // CreateIconIndirect makes its own copies of both bitmaps, so they are deleted whether or not it
  // worked.
  DeleteObject(mask);
  DeleteObject(color);
  return cursors[which] ? cursors[which] : LoadCursorA(nullptr, IDC_ARROW);
}

// What the data offers other programs: files (CF_HDROP) and text.
std::optional<OutgoingDrag> outgoing_form(IDataObject* data, DWORD allowed) {
  OutgoingDrag out;
  out.effects = allowed;
  FORMATETC f{static_cast<CLIPFORMAT>(CF_HDROP), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m{};
  if (data->QueryGetData(&f) == S_OK && data->GetData(&f, &m) == S_OK) {
    if (m.tymed == TYMED_HGLOBAL) {
      auto drop = static_cast<HDROP>(m.hGlobal);
      UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        std::vector<wchar_t> buf(DragQueryFileW(drop, i, nullptr, 0) + 1);
        DragQueryFileW(drop, i, buf.data(), static_cast<UINT>(buf.size()));
        out.paths.emplace_back(buf.data());
      }
    }
    ReleaseStgMedium(&m);
  }
  for (UINT format : {CF_UNICODETEXT, CF_TEXT}) {
    if (!out.text.empty()) break;
    FORMATETC t{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM tm{};
    if (data->QueryGetData(&t) != S_OK || data->GetData(&t, &tm) != S_OK) continue;
    if (tm.tymed == TYMED_HGLOBAL && tm.hGlobal) {
      // The block's size bounds the search for a terminator, so text that fills the block without
      // one is not read past its end.
      SIZE_T size = GlobalSize(tm.hGlobal);
      if (const void* p = GlobalLock(tm.hGlobal)) {
        if (format == CF_UNICODETEXT)
          out.text.assign(static_cast<const wchar_t*>(p), wcsnlen(static_cast<const wchar_t*>(p), size / sizeof(wchar_t)));
        else
          out.text = widen(std::string_view(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), size)));
        GlobalUnlock(tm.hGlobal);
      }
    }
    ReleaseStgMedium(&tm);
  }
  if (out.paths.empty() && out.text.empty()) return std::nullopt;
  return out;
}

struct Tracker {
  IDataObject* data = nullptr;
  IDropSource* source = nullptr;
  DWORD allowed = 0;
  POINT pt{};
  DWORD keys = 0;
  bool escape = false;
  HWND target_hwnd = nullptr;
  IDropTarget* target = nullptr;
  DWORD effect = DROPEFFECT_NONE;
  bool done = false;
  HRESULT result = DRAGDROP_S_CANCEL;
  Backend* backend = nullptr;  // set when other programs were offered the drag
  bool outside = false;        // over another program's window rather than one of ours

  // Leaves and releases the old target before taking up the new one, but does not call DragEnter;
  // step does that. The added reference keeps the target alive if its window is revoked during the
  // drag.
  void set_target(HWND hwnd) {
    if (target) {
      target->DragLeave();
      target->Release();
    }
    target_hwnd = hwnd;
    target = hwnd ? target_of(hwnd) : nullptr;
    if (target) target->AddRef();
  }

  void finish(HRESULT hr) {
    done = true;
    POINTL p{pt.x, pt.y};
    if (outside) {
      // Another program gets the drop only if it last accepted an effect; otherwise, and also when
      // the drop yields nothing, it is told the drag has left.
      effect = hr == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE ? backend->outgoing_drop() & allowed : DROPEFFECT_NONE;
      if (hr != DRAGDROP_S_DROP || effect == DROPEFFECT_NONE) backend->outgoing_drag_leave();
      outside = false;
    } else if (hr == DRAGDROP_S_DROP && target && effect != DROPEFFECT_NONE) {
      DWORD e = allowed;
      // Drop takes the place of DragLeave, so the target is released directly here and not through
      // set_target, which would call DragLeave as well.
      if (FAILED(target->Drop(data, keys, p, &e))) e = DROPEFFECT_NONE;
      effect = e & allowed;
      target->Release();
      target = nullptr;
      target_hwnd = nullptr;
    } else {
      set_target(nullptr);
      effect = DROPEFFECT_NONE;
    }
    result = hr;
  }

  // One change of state: pointer moved, a button or a key went down or up.
  void step() {
    if (done) return;
    HRESULT hr = source->QueryContinueDrag(escape ? TRUE : FALSE, keys);
    escape = false;
    if (hr != S_OK) {
      // A drop, a cancel or a failure is passed on as it is; any other success code, such as
      // S_FALSE, counts as a cancel.
      finish(hr == DRAGDROP_S_DROP || hr == DRAGDROP_S_CANCEL ? hr : (FAILED(hr) ? hr : DRAGDROP_S_CANCEL));
      return;
    }
    POINTL p{pt.x, pt.y};
    if (backend && !WindowFromPoint(pt)) {
      // Over no window of ours: another program's window may take it.
      set_target(nullptr);
      outside = true;
      effect = backend->outgoing_drag_over(pt, keys) & allowed;
      if (source->GiveFeedback(effect) == DRAGDROP_S_USEDEFAULTCURSORS) SetCursor(default_cursor(effect));
      return;
    }
    if (outside) {
      backend->outgoing_drag_leave();
      outside = false;
    }
    HWND under = target_window_at(pt);
    if (under != target_hwnd) {
      set_target(under);
      // e goes in as the allowed effects and comes back as the target's choice; a failed call
      // counts as no effect, and the mask drops a choice the source did not allow.
      DWORD e = allowed;
      if (target && FAILED(target->DragEnter(data, keys, p, &e))) e = DROPEFFECT_NONE;
      effect = target ? e & allowed : DROPEFFECT_NONE;
    } else if (target) {
      DWORD e = allowed;
      if (FAILED(target->DragOver(keys, p, &e))) e = DROPEFFECT_NONE;
      effect = e & allowed;
    } else {
      effect = DROPEFFECT_NONE;
    }
    if (source->GiveFeedback(effect) == DRAGDROP_S_USEDEFAULTCURSORS) SetCursor(default_cursor(effect));
  }
};

LRESULT CALLBACK tracker_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Null while the window is being created and after DoDragDrop clears it, so messages at those
  // times take the default path and do not touch a Tracker.
  auto* t = reinterpret_cast<Tracker*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (t && ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_CAPTURECHANGED)) {
    if (msg == WM_CAPTURECHANGED) {
      // Another window took the pointer: the drag cannot go on.
      if (!t->done) t->finish(DRAGDROP_S_CANCEL);
      return 0;
    }
    t->keys = (static_cast<DWORD>(wp) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) |
              (GetKeyState(VK_MENU) < 0 ? MK_ALT : 0);
    t->step();
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

HWND make_tracker(Tracker* t) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = tracker_proc;
    wc.lpszClassName = kTrackerClass;
    registered = RegisterClassW(&wc) != 0;
  }
  HWND h = CreateWindowExW(WS_EX_TOOLWINDOW, kTrackerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (h) SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(t));
  return h;
}

// --- Drags from other programs ---

struct ExternalState {
  IDataObject* data = nullptr;
  HWND target_hwnd = nullptr;
  IDropTarget* target = nullptr;
  DWORD effect = DROPEFFECT_NONE;

  void leave_target() {
    if (!target) return;
    target->DragLeave();
    target->Release();
    target = nullptr;
    target_hwnd = nullptr;
  }
  void end() {
    leave_target();
    if (data) data->Release();
    data = nullptr;
    effect = DROPEFFECT_NONE;
  }
};

ExternalState& external() {
  static ExternalState s;
  return s;
}

// Returns whether one of our targets took part, and writes *effect only when a target is under the
// pointer. On a leave it tells whether there was a target to leave.
bool on_external_drag(const ExternalDrag& d, uint32_t* effect) {
  ExternalState& s = external();
  if (!ole_initialized()) return false;
  if (d.phase == ExternalDrag::Phase::Leave) {
    bool had = s.target != nullptr;
    s.end();
    return had;
  }
  // A drag with no data yet is treated as entered, whatever its phase, and a new Enter first ends
  // whatever was left of an earlier drag.
  if (d.phase == ExternalDrag::Phase::Enter || !s.data) {
    s.end();
    s.data = make_file_drop_data(d.paths);
  }
  POINTL p{d.screen.x, d.screen.y};
  HWND under = target_window_at(d.screen);
  // A drop on a window not yet entered gets DragEnter here first, and its answer decides below
  // whether Drop follows.
  if (under != s.target_hwnd) {
    s.leave_target();
    s.target_hwnd = under;
    s.target = under ? target_of(under) : nullptr;
    if (s.target) {
      s.target->AddRef();
      DWORD e = d.effects;
      if (FAILED(s.target->DragEnter(s.data, d.key_state, p, &e))) e = DROPEFFECT_NONE;
      s.effect = e & d.effects;
    }
  } else if (s.target && d.phase == ExternalDrag::Phase::Over) {
    DWORD e = d.effects;
    if (FAILED(s.target->DragOver(d.key_state, p, &e))) e = DROPEFFECT_NONE;
    s.effect = e & d.effects;
  }
  if (!s.target) {
    if (d.phase == ExternalDrag::Phase::Drop) s.end();
    return false;
  }
  if (d.phase == ExternalDrag::Phase::Drop) {
    // With no effect accepted Drop is skipped, and s.end() below gives the target DragLeave
    // instead. After a Drop the target is cleared first, so that end() does not send one.
    if (s.effect != DROPEFFECT_NONE) {
      DWORD e = d.effects;
      if (FAILED(s.target->Drop(s.data, d.key_state, p, &e))) e = DROPEFFECT_NONE;
      s.effect = e & d.effects;
      s.target->Release();
      s.target = nullptr;
      s.target_hwnd = nullptr;
    }
    *effect = s.effect;
    s.end();
    return true;
  }
  *effect = s.effect;
  return true;
}

}  // namespace

bool ole_initialized() { return t_ole_count > 0; }

}  // namespace plat::ole

int plat::ole_initialize_count() { return plat::ole::t_ole_count; }

using namespace plat::ole;

HRESULT OleInitialize(LPVOID reserved) {
  HRESULT hr = CoInitialize(reserved);
  if (FAILED(hr)) return hr;
  // The first call on a thread returns S_OK and installs the handler; later ones return S_FALSE
  // but still count, and each needs its own OleUninitialize.
  if (t_ole_count++ == 0) {
    plat::set_external_drag_handler(on_external_drag);
    return S_OK;
  }
  return S_FALSE;
}

void OleUninitialize() {
  if (t_ole_count > 0 && --t_ole_count == 0) {
    external().end();
    plat::set_external_drag_handler(nullptr);
  }
  CoUninitialize();
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
  if (!ole_initialized()) return E_OUTOFMEMORY;  // what the system answers before OleInitialize
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  if (!target) return E_INVALIDARG;
  if (target_of(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  // The window property owns this reference until RevokeDragDrop; it is given back at once if the
  // property cannot be set.
  target->AddRef();
  if (!SetPropW(hwnd, kTargetProperty, target)) {
    target->Release();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  auto* target = static_cast<IDropTarget*>(RemovePropW(hwnd, kTargetProperty));
  if (!target) return DRAGDROP_E_NOTREGISTERED;
  ExternalState& s = external();
  // An external drag over this window must leave the target while the property's reference still
  // stands.
  if (s.target_hwnd == hwnd) s.leave_target();
  target->Release();
  return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  Tracker t;
  t.data = data;
  t.source = source;
  t.allowed = allowed;
  // Held for the whole loop, as the handlers that run in it could drop the last other reference.
  data->AddRef();
  source->AddRef();
  HWND tracker = make_tracker(&t);
  if (!tracker) {
    data->Release();
    source->Release();
    return E_OUTOFMEMORY;
  }
  if (plat::Backend* b = plat::current_backend()) {
    // If the data has neither files nor text, or the backend declines, t.backend stays null and
    // step never treats the pointer as outside.
    if (std::optional<plat::OutgoingDrag> form = outgoing_form(data, allowed); form && b->begin_outgoing_drag(*form))
      t.backend = b;
  }
  SetCapture(tracker);
  DWORD pos = GetMessagePos();
  // The halves are signed: left of the main screen the low word can be 0xFFF6, meaning -10.
  t.pt = POINT{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  t.keys = key_state_now();
  // Runs before the loop takes any message, so a target already under the pointer is entered at
  // once.
  t.step();
  bool stalled = false;
  while (!t.done) {
    if (plat::headless_loop_stalled()) {
      stalled = true;
      t.finish(DRAGDROP_S_CANCEL);
      break;
    }
    // The session is ending: the drag ends as cancelled, nothing dropped.
    if (GetSystemMetrics(SM_SHUTTINGDOWN)) {
      t.finish(DRAGDROP_S_CANCEL);
      break;
    }
    MSG m{};
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      // This loop has used up the quit message, so it is posted again with its code for the loop
      // outside to end too.
      PostQuitMessage(static_cast<int>(m.wParam));
      t.finish(DRAGDROP_S_CANCEL);
      break;
    }
    // tracker_proc does not read the position itself, so it must be set before the message is
    // dispatched.
    t.pt = m.pt;
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
      if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) t.escape = true;
      t.keys = key_state_now();
      t.step();
    } else {
      DispatchMessageW(&m);
    }
  }
  if (t.backend) t.backend->end_outgoing_drag();
  // Cleared before the capture is released, since that sends WM_CAPTURECHANGED to the tracker, and
  // t is about to go out of scope.
  SetWindowLongPtrW(tracker, GWLP_USERDATA, 0);
  if (GetCapture() == tracker) ReleaseCapture();
  DestroyWindow(tracker);
  data->Release();
  source->Release();
  *effect = t.effect;
  // Thrown last, so the references, the capture and the window have been given up by then.
  if (stalled) throw plat::UnexpectedDialog("a drag that nothing ends: the input script ended during DoDragDrop");
  return t.result;
}
