// The clipboard with its viewer chain, and the file-drop list (HDROP) calls.
#include <algorithm>
#include <cstring>

#include "user_dragdrop.h"
#include "user_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

// Keeps one process-wide clipboard: a recursive lock, the window and thread that hold it open, and
// an ordered list of format and handle pairs. A caller opens it, empties it or sets formats, and
// closes it; the changes only raise a flag, and the close hands the bytes to the backend and then
// messages the first viewer. Contents arriving from the desktop replace the list in one step.
// Missing text and bitmap siblings are converted on request and join the same list. The rest packs
// and unpacks file-drop blocks, which external drags post to windows that accept files.
struct Clipboard {
  // Recursive because EmptyClipboard sends WM_DESTROYCLIPBOARD while holding it, and a handler on
  // the same thread may call back into these functions.
  std::recursive_mutex mutex;
  bool open = false;
  // May be null while the clipboard is open, so test open and not this field.
  HWND open_by = nullptr;
  // Decides who may close, empty, set or get; the window handle plays no part in that check.
  DWORD open_thread = 0;
  HWND owner = nullptr;
  std::vector<std::pair<UINT, HANDLE>> formats;  // in the order they were set
  // Raised by EmptyClipboard and SetClipboardData. CloseClipboard publishes and notifies only when
  // it is set.
  bool changed = false;
  HWND viewer = nullptr;
  // Goes up on each empty, set and external replacement, but not when a sibling format is
  // synthesized, since the contents stay the same.
  DWORD sequence = 1;
  // Keyed by the lower-cased name. Entries are not removed, so an id stays valid for the life of
  // the process.
  std::map<std::wstring, UINT> registered;
  // Win32 gives registered formats the range from 0xC000 up, clear of the predefined ones. The
  // first name gets 0xC000, the second 0xC001.
  UINT next_format = 0xC000;
};

// Allocated on first use and never deleted, so code that runs during static destruction can still
// reach it.
Clipboard& clip() {
  static auto* c = new Clipboard();
  return *c;
}

// A CF_BITMAP entry is a GDI object, not a global block, so it needs DeleteObject. Null entries
// are legal and skipped.
void free_data(UINT format, HANDLE h) {
  if (!h) return;
  if (format == CF_BITMAP) DeleteObject(h);
  else GlobalFree(h);
}

// Copies the whole block, terminator and any slack included, so text readers must find the end
// themselves. An empty or unlockable block gives an empty vector.
std::vector<uint8_t> block_bytes(HANDLE h) {
  std::vector<uint8_t> out;
  SIZE_T n = GlobalSize(h);
  if (!n) return out;
  const void* p = GlobalLock(h);
  if (!p) return out;
  out.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  GlobalUnlock(h);
  return out;
}

HANDLE block_from(const void* data, size_t n) {
  // A zero-size movable block cannot be locked, so empty data still gets one zero byte and a
  // usable handle.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n ? n : 1);
  if (!h) return nullptr;
  if (void* p = GlobalLock(h)) {
    if (n) std::memcpy(p, data, n);
    GlobalUnlock(h);
  }
  return h;
}

HANDLE find_format(Clipboard& c, UINT format) {
  for (auto& [f, h] : c.formats)
    if (f == format) return h;
  return nullptr;
}

// Tells a format stored with a null handle from one that is absent; find_format returns null for
// both.
bool has_format(Clipboard& c, UINT format) {
  for (auto& [f, h] : c.formats)
    if (f == format) return true;
  return false;
}

// A packed 32-bit top-down DIB of a bitmap: header then pixels.
HANDLE dib_from_bitmap(HBITMAP bmp) {
  BITMAP bm{};
  if (!GetObjectW(bmp, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = bm.bmWidth;
  // A negative height asks for top-down rows.
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels are already DWORD aligned, so no padding is added: 3 by 2 pixels take 24
  // bytes.
  size_t pixels = static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 4;
  bi.bmiHeader.biSizeImage = static_cast<DWORD>(pixels);
  std::vector<uint8_t> out(sizeof(BITMAPINFOHEADER) + pixels);
  HDC screen = GetDC(nullptr);
  int lines = GetDIBits(screen, bmp, 0, static_cast<UINT>(bm.bmHeight), out.data() + sizeof(BITMAPINFOHEADER), &bi,
                        DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (lines <= 0) return nullptr;
  // Copied after GetDIBits, so the block carries the header as that call left it.
  std::memcpy(out.data(), &bi.bmiHeader, sizeof(BITMAPINFOHEADER));
  return block_from(out.data(), out.size());
}

// Text and bitmaps are offered in their sibling formats too, converted on first request.
HANDLE synthesize(Clipboard& c, UINT format) {
  if (format == CF_TEXT || format == CF_UNICODETEXT) {
    UINT other = format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
    HANDLE src = find_format(c, other);
    if (!src) return nullptr;
    std::vector<uint8_t> bytes = block_bytes(src);
    if (other == CF_UNICODETEXT) {
      // Stored as UTF-16 units, as the format is exchanged.
      std::u16string units;
      // Joins little-endian byte pairs, so 41 00 becomes 0x0041. An odd last byte is ignored, and
      // the first NUL ends the text even if the block goes on.
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t u = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (!u) break;
        units += u;
      }
      std::string t = narrow(from_utf16(units));
      return block_from(t.c_str(), t.size() + 1);
    }
    // strnlen keeps the scan inside the block when the text has no terminator.
    std::string t(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::u16string u = to_utf16(widen(t));
    u.push_back(0);
    std::vector<uint8_t> le;
    // Written byte by byte, low byte first, so the layout does not depend on the size of wchar_t
    // or the machine's byte order.
    for (char16_t ch : u) {
      le.push_back(static_cast<uint8_t>(ch & 0xFF));
      le.push_back(static_cast<uint8_t>(ch >> 8));
    }
    return block_from(le.data(), le.size());
  }
  if (format == CF_BITMAP) {
    HANDLE src = find_format(c, CF_DIB);
    if (!src) return nullptr;
    std::vector<uint8_t> bytes = block_bytes(src);
    if (bytes.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, bytes.data(), sizeof(bih));
    // A negative height marks top-down rows and is accepted, hence the absolute values from here
    // on.
    if (bih.biWidth <= 0 || bih.biHeight == 0 || bih.biWidth > 32768 || std::abs(bih.biHeight) > 32768) return nullptr;
    // Up to 8 bits per pixel a colour table precedes the pixels, and a zero biClrUsed means a full
    // one: 256 entries, or 1024 bytes, at 8 bits.
    size_t colors = bih.biBitCount <= 8 ? (bih.biClrUsed ? bih.biClrUsed : (1u << bih.biBitCount)) : 0;
    if (bih.biCompression == BI_BITFIELDS) colors = 3;
    size_t offset = bih.biSize + colors * 4;
    // A damaged block from another program must not be read past its end.
    size_t stride = ((static_cast<size_t>(bih.biWidth) * bih.biBitCount + 31) / 32) * 4;
    // The offset is compared with the size before the subtraction below, which would otherwise
    // wrap around.
    if (bih.biSize < sizeof(BITMAPINFOHEADER) || offset > bytes.size() ||
        ((bih.biCompression == BI_RGB || bih.biCompression == BI_BITFIELDS) &&
         stride * static_cast<size_t>(std::abs(bih.biHeight)) > bytes.size() - offset))
      return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, bih.biWidth, std::abs(bih.biHeight));
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    SetDIBitsToDevice(mem, 0, 0, bih.biWidth, std::abs(bih.biHeight), 0, 0, 0, std::abs(bih.biHeight),
                      bytes.data() + offset, reinterpret_cast<const BITMAPINFO*>(bytes.data()), DIB_RGB_COLORS);
    // The bitmap must leave the memory DC before it is handed out, because a bitmap can be
    // selected into only one DC at a time.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bmp;
  }
  if (format == CF_DIB) {
    HANDLE src = find_format(c, CF_BITMAP);
    if (!src) return nullptr;
    return dib_from_bitmap(static_cast<HBITMAP>(src));
  }
  return nullptr;
}

// Only the head of the chain is messaged; by Win32 convention each viewer passes the message on to
// the next.
void notify_viewers() {
  HWND v = clip().viewer;
  if (v && IsWindow(v)) SendMessageW(v, WM_DRAWCLIPBOARD, 0, 0);
}

// Null entries are left out. A bitmap goes out as CF_DIB, converted here unless the list already
// holds a CF_DIB entry.
void publish() {
  Backend* b = backend();
  if (!b) return;
  std::map<UINT, std::vector<uint8_t>> data;
  for (auto& [f, h] : clip().formats) {
    if (!h) continue;
    if (f == CF_BITMAP) {
      // The desktop takes bitmaps as device-independent data.
      if (!has_format(clip(), CF_DIB))
        if (HANDLE dib = dib_from_bitmap(static_cast<HBITMAP>(h))) {
          data[CF_DIB] = block_bytes(dib);
          GlobalFree(dib);
        }
      continue;
    }
    data[f] = block_bytes(h);
  }
  b->publish_clipboard(data);
}

}  // namespace

void clipboard_reset_viewer() { clip().viewer = nullptr; }

void clipboard_window_destroyed(HWND hwnd) {
  Clipboard& c = clip();
  std::lock_guard lock(c.mutex);
  // The clipboard stays open for its thread, which must still close it; only the dead handle is
  // forgotten.
  if (c.open && c.open_by == hwnd) c.open_by = nullptr;
  if (c.owner == hwnd) c.owner = nullptr;
}

// Leaves the changed flag alone, so data that came from the desktop is not published back by this
// call.
void clipboard_external(const std::map<UINT, std::vector<uint8_t>>& data) {
  Clipboard& c = clip();
  {
    std::lock_guard lock(c.mutex);
    for (auto& [f, h] : c.formats) free_data(f, h);
    c.formats.clear();
    for (auto& [f, bytes] : data)
      if (HANDLE h = block_from(bytes.data(), bytes.size())) c.formats.push_back({f, h});
    c.owner = nullptr;
    ++c.sequence;
  }
  // Sent after the lock is released: a viewer on another thread could otherwise wait for the lock
  // while this send waits for the viewer.
  notify_viewers();
}

// Builds a narrow list: each name ends in a NUL and one more NUL closes the list, so "a" and "bc"
// take 6 bytes after the header. The caller owns the returned block.
HDROP make_hdrop(const std::vector<std::wstring>& paths, POINT pt, bool nonclient) {
  std::string names;
  for (auto& p : paths) {
    names += narrow(p);
    names.push_back('\0');
  }
  names.push_back('\0');
  DROPFILES df{sizeof(DROPFILES), pt, nonclient ? TRUE : FALSE, FALSE};
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
  if (!h) return nullptr;
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  std::memcpy(p, &df, sizeof(df));
  std::memcpy(p + sizeof(df), names.data(), names.size());
  GlobalUnlock(h);
  return h;
}

// Reads the names of a drop list, never past the end of its block (a list without its closing
// NULs ends at the block's end).
std::vector<std::wstring> hdrop_paths(HDROP drop) {
  std::vector<std::wstring> out;
  SIZE_T size = GlobalSize(drop);
  if (size < sizeof(DROPFILES)) return out;
  auto* p = static_cast<const uint8_t*>(GlobalLock(drop));
  if (!p) return out;
  DROPFILES df;
  std::memcpy(&df, p, sizeof(df));
  // The offset comes from the block itself. One beyond the end fails the loop conditions below and
  // gives an empty list.
  size_t pos = df.pFiles;
  if (df.fWide) {
    while (pos + 1 < size) {
      std::u16string name;
      while (pos + 1 < size) {
        char16_t u = static_cast<char16_t>(p[pos] | (p[pos + 1] << 8));
        pos += 2;
        if (!u) break;
        name += u;
      }
      // An empty name is the closing NUL of the list.
      if (name.empty()) break;
      out.push_back(from_utf16(name));
    }
  } else {
    while (pos < size) {
      std::string name;
      while (pos < size && p[pos]) name += static_cast<char>(p[pos++]);
      ++pos;
      if (name.empty()) break;
      out.push_back(widen(name));
    }
  }
  GlobalUnlock(drop);
  return out;
}

namespace {
ExternalDragHandler& drag_handler() {
  static ExternalDragHandler h;
  return h;
}

// The window under the point that accepts files, or its nearest ancestor that does.
Window* file_acceptor(POINT screen) {
  Window* target = window_from_point(screen, false);
  while (target && !(target->ex_style & WS_EX_ACCEPTFILES)) target = target->parent ? win(target->parent) : nullptr;
  return target;
}
}  // namespace

// The registered handler goes first, and its effect stands if it returns true. Otherwise the
// nearest accepting window decides. Leave reaches the handler but is not answered.
void handle_external_drag(const ExternalDrag& drag) {
  uint32_t effect = 0;
  bool taken = drag_handler() && drag_handler()(drag, &effect);
  if (!taken && drag.phase != ExternalDrag::Phase::Leave) {
    Window* target = file_acceptor(drag.screen);
    effect = target && (drag.effects & 1) ? 1 : 0;  // files are taken as a copy
    if (target && effect && drag.phase == ExternalDrag::Phase::Drop) {
      HDROP drop = make_hdrop(drag.paths, screen_to_client(target, drag.screen), false);
      // Posted, so the drag need not wait for the window. The receiver then owns the block and
      // frees it with DragFinish.
      if (drop) PostMessageW(target->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
      else effect = 0;
    }
  }
  if (drag.phase != ExternalDrag::Phase::Leave)
    if (Backend* b = current_backend()) b->answer_external_drag(effect);
}

}  // namespace plat::user

namespace plat {
void set_external_drag_handler(ExternalDragHandler handler) { user::drag_handler() = std::move(handler); }
HGLOBAL make_file_drop_block(const std::vector<std::wstring>& paths, POINT pt, bool nonclient) {
  return user::make_hdrop(paths, pt, nonclient);
}
}  // namespace plat

using namespace plat;
using namespace plat::user;

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = clip();
  std::lock_guard lock(c.mutex);
  // Only another thread is refused; the same thread may open again, and its new window replaces
  // the old one.
  if (c.open && c.open_thread != current_thread_id()) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  c.open = true;
  c.open_by = owner;
  c.open_thread = current_thread_id();
  c.changed = false;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = clip();
  bool changed;
  {
    std::lock_guard lock(c.mutex);
    if (!c.open || c.open_thread != current_thread_id()) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), FALSE;
    c.open = false;
    c.open_by = nullptr;
    changed = c.changed;
    c.changed = false;
  }
  // Runs with the lock released and the clipboard already closed, so a viewer can open it from its
  // handler.
  if (changed) {
    publish();
    notify_viewers();
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = clip();
  std::lock_guard lock(c.mutex);
  if (!c.open || c.open_thread != current_thread_id()) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), FALSE;
  // The previous owner hears of the loss before its handles are freed. It is skipped when it is
  // the window emptying the clipboard.
  if (c.owner && c.owner != c.open_by && IsWindow(c.owner)) SendMessageW(c.owner, WM_DESTROYCLIPBOARD, 0, 0);
  for (auto& [f, h] : c.formats) free_data(f, h);
  c.formats.clear();
  c.owner = c.open_by;
  c.changed = true;
  ++c.sequence;
  return TRUE;
}

// When a check fails the caller keeps the handle. Setting a format again replaces it in place, so
// its position in the enumeration stays.
HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = clip();
  std::lock_guard lock(c.mutex);
  if (!c.open || c.open_thread != current_thread_id()) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), nullptr;
  if (!format) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  // From here on the block belongs to the clipboard.
  for (auto& [f, h] : c.formats)
    if (f == format) {
      // Setting the same handle twice must not free it, or the list would keep a dead handle.
      if (h != data) free_data(f, h);
      h = data;
      c.changed = true;
      ++c.sequence;
      return data;
    }
  c.formats.push_back({format, data});
  c.changed = true;
  ++c.sequence;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = clip();
  std::lock_guard lock(c.mutex);
  if (!c.open || c.open_thread != current_thread_id()) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), nullptr;
  if (HANDLE h = find_format(c, format)) return h;
  // A format stored with a null handle counts as present, so no sibling is converted for it.
  if (has_format(c, format)) return nullptr;
  HANDLE made = synthesize(c, format);
  // Kept in the list, so later requests return the same handle and the next empty frees it. A
  // failed conversion is not recorded and is tried again.
  if (made) c.formats.push_back({format, made});
  return made;
}

// Needs no open clipboard and converts nothing: a sibling is reported from the presence of its
// source, though the conversion may still fail.
BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = clip();
  std::lock_guard lock(c.mutex);
  if (has_format(c, format)) return TRUE;
  if (format == CF_TEXT) return has_format(c, CF_UNICODETEXT);
  if (format == CF_UNICODETEXT) return has_format(c, CF_TEXT);
  if (format == CF_BITMAP) return has_format(c, CF_DIB);
  if (format == CF_DIB) return has_format(c, CF_BITMAP);
  return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = clip();
  std::lock_guard lock(c.mutex);
  if (!c.open) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), 0;
  // Zero means both end of list and failure, so the last error is cleared to let callers tell them
  // apart.
  SetLastError(ERROR_SUCCESS);
  if (format == 0) return c.formats.empty() ? 0 : c.formats.front().first;
  // With CF_UNICODETEXT and then CF_DIB stored, passing CF_UNICODETEXT gives CF_DIB and passing
  // CF_DIB gives 0. A format not in the list also gives 0.
  for (size_t i = 0; i < c.formats.size(); ++i)
    if (c.formats[i].first == format) return i + 1 < c.formats.size() ? c.formats[i + 1].first : 0;
  return 0;
}

int CountClipboardFormats() {
  Clipboard& c = clip();
  std::lock_guard lock(c.mutex);
  return static_cast<int>(c.formats.size());
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
  if (!name || !*name) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  Clipboard& c = clip();
  std::lock_guard lock(c.mutex);
  // Names differing only in ASCII case share one id.
  std::wstring key = to_lower_ascii(std::wstring(name));
  auto it = c.registered.find(key);
  if (it != c.registered.end()) return it->second;
  UINT f = c.next_format++;
  c.registered[key] = f;
  return f;
}
UINT RegisterClipboardFormatA(LPCSTR name) {
  if (!name) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  return RegisterClipboardFormatW(widen(name).c_str());
}

HWND GetClipboardOwner() { return clip().owner; }
HWND GetOpenClipboardWindow() { return clip().open ? clip().open_by : nullptr; }
DWORD GetClipboardSequenceNumber() { return clip().sequence; }

HWND SetClipboardViewer(HWND hwnd) {
  if (!IsWindow(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  HWND previous = clip().viewer;
  clip().viewer = hwnd;
  // Lets the new viewer show the current contents at once. It needs the returned handle to pass
  // later messages on.
  SendMessageW(hwnd, WM_DRAWCLIPBOARD, 0, 0);
  return previous;
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
  Clipboard& c = clip();
  // The head can be replaced here; a viewer further down is known only to the one before it, so
  // the request travels along the chain.
  if (c.viewer == remove) {
    c.viewer = next;
    return TRUE;
  }
  if (c.viewer && IsWindow(c.viewer))
    return SendMessageW(c.viewer, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(remove), reinterpret_cast<LPARAM>(next)) != 0;
  return FALSE;
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  Window* w = win(hwnd);
  if (!w) return;
  if (accept) w->ex_style |= WS_EX_ACCEPTFILES;
  else w->ex_style &= ~WS_EX_ACCEPTFILES;
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  auto paths = hdrop_paths(drop);
  // Tested before the range check, which would otherwise turn the count request into 0.
  if (index == kDragQueryCount) return static_cast<UINT>(paths.size());
  if (index >= paths.size()) return 0;
  std::string n = narrow(paths[index]);
  // Without a buffer the length is returned, not counting the terminator; here in narrow
  // characters, in DragQueryFileW in wide ones.
  if (!buffer || size == 0) return static_cast<UINT>(n.size());
  return static_cast<UINT>(copy_to_buffer(n, buffer, size));
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
  auto paths = hdrop_paths(drop);
  if (index == kDragQueryCount) return static_cast<UINT>(paths.size());
  if (index >= paths.size()) return 0;
  const std::wstring& n = paths[index];
  if (!buffer || size == 0) return static_cast<UINT>(n.size());
  return static_cast<UINT>(copy_to_buffer(n, buffer, size));
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
  if (GlobalSize(drop) < sizeof(DROPFILES)) return FALSE;
  auto* p = static_cast<const uint8_t*>(GlobalLock(drop));
  if (!p) return FALSE;
  DROPFILES df;
  std::memcpy(&df, p, sizeof(df));
  GlobalUnlock(drop);
  if (point) *point = df.pt;
  // The point is filled in either way; the result is TRUE only when the drop hit the client area.
  return !df.fNC;
}

void DragFinish(HDROP drop) { GlobalFree(drop); }
