// The window subclass chain: each window keeps its subclass procedures in order, newest on top,
// behind one procedure of ours that replaces the window's own. DefSubclassProc calls the next
// one down, and the last calls the procedure the window had before.
#include <algorithm>
#include <map>
#include <vector>

#include "comctl_internal.h"
#include "win32_kernel.h"

namespace {

struct Entry {
  SUBCLASSPROC proc;
  UINT_PTR id;
  DWORD_PTR ref;
};

struct Chain {
  WNDPROC original = nullptr;  // as a Unicode caller may call it
  std::vector<Entry> entries;  // oldest first
};

std::map<HWND, Chain>& chains() {
  static auto* m = new std::map<HWND, Chain>();
  return *m;
}

// Where each running call stands in its window's chain, innermost last.
struct Frame {
  HWND hwnd;
  size_t index;
};
thread_local std::vector<Frame> t_frames;

LRESULT call_original(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = chains().find(h);
  WNDPROC original = it == chains().end() ? nullptr : it->second.original;
  return original ? CallWindowProcW(original, h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT call_entry(HWND h, size_t index, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = chains().find(h);
  if (it == chains().end() || index >= it->second.entries.size()) return call_original(h, msg, wp, lp);
  Entry e = it->second.entries[index];
  t_frames.push_back({h, index});
  struct Pop {
    ~Pop() { t_frames.pop_back(); }
  } pop;
  return e.proc(h, msg, wp, lp, e.id, e.ref);
}

LRESULT master_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = chains().find(h);
  if (it == chains().end()) return DefWindowProcW(h, msg, wp, lp);
  LRESULT r = it->second.entries.empty() ? call_original(h, msg, wp, lp)
                                         : call_entry(h, it->second.entries.size() - 1, msg, wp, lp);
  if (msg == WM_NCDESTROY) chains().erase(h);
  return r;
}

}  // namespace

BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR ref_data) {
  if (!IsWindow(hwnd) || !proc) return FALSE;
  if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return FALSE;
  auto& m = chains();
  auto it = m.find(hwnd);
  if (it == m.end()) {
    Chain c;
    c.original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    it = m.emplace(hwnd, c).first;
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(master_proc));
  }
  for (auto& e : it->second.entries)
    if (e.proc == proc && e.id == id) {
      e.ref = ref_data;
      return TRUE;
    }
  it->second.entries.push_back({proc, id, ref_data});
  return TRUE;
}

BOOL GetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* ref_data) {
  auto it = chains().find(hwnd);
  if (it == chains().end()) return FALSE;
  for (auto& e : it->second.entries)
    if (e.proc == proc && e.id == id) {
      if (ref_data) *ref_data = e.ref;
      return TRUE;
    }
  return FALSE;
}

BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id) {
  auto it = chains().find(hwnd);
  if (it == chains().end()) return FALSE;
  auto& v = it->second.entries;
  auto e = std::find_if(v.begin(), v.end(), [&](const Entry& x) { return x.proc == proc && x.id == id; });
  if (e == v.end()) return FALSE;
  size_t removed = static_cast<size_t>(e - v.begin());
  v.erase(e);
  // Calls running through the chain keep their place.
  for (auto& f : t_frames)
    if (f.hwnd == hwnd && f.index >= removed && f.index > 0) --f.index;
  bool running = std::any_of(t_frames.begin(), t_frames.end(), [&](const Frame& f) { return f.hwnd == hwnd; });
  if (v.empty() && !running) {
    // The window's own procedure comes back, unless someone replaced ours meanwhile.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == master_proc)
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
    chains().erase(it);
  }
  return TRUE;
}

LRESULT DefSubclassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  for (auto f = t_frames.rbegin(); f != t_frames.rend(); ++f) {
    if (f->hwnd != hwnd) continue;
    if (f->index == 0) return call_original(hwnd, msg, wparam, lparam);
    return call_entry(hwnd, f->index - 1, msg, wparam, lparam);
  }
  return call_original(hwnd, msg, wparam, lparam);
}
