// Messages that cross between the two character sets: the texts a message carries are converted
// when the caller and the procedure disagree, and a procedure handed to a caller of the other
// set (GetWindowLong, GetClassLong, GetClassInfo) is handed out as a thunk that converts, so
// that CallWindowProcA on a Unicode control never passes bytes to a wide procedure.
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "user_internal.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

// Which text messages a window's class gives a meaning to.
enum class TextKind { None, ListBox, ComboBox, Edit };

TextKind text_kind(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w || !w->cls) return TextKind::None;
  const std::wstring& n = w->cls->name;
  if (iequals(n, L"ListBox") || iequals(n, L"ComboLBox")) {
    // Owner-drawn lists without strings keep their item values untouched.
    bool owner = (w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    return (!owner || (w->style & LBS_HASSTRINGS)) ? TextKind::ListBox : TextKind::None;
  }
  if (iequals(n, L"ComboBox")) {
    bool owner = (w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    return (!owner || (w->style & CBS_HASSTRINGS)) ? TextKind::ComboBox : TextKind::None;
  }
  if (iequals(n, L"Edit")) return TextKind::Edit;
  return TextKind::None;
}

bool string_in_lparam(TextKind kind, UINT msg) {
  switch (kind) {
    case TextKind::ListBox:
      return msg == LB_ADDSTRING || msg == LB_INSERTSTRING || msg == LB_FINDSTRING || msg == LB_FINDSTRINGEXACT ||
             msg == LB_SELECTSTRING || msg == LB_DIR;
    case TextKind::ComboBox:
      return msg == CB_ADDSTRING || msg == CB_INSERTSTRING || msg == CB_FINDSTRING || msg == CB_FINDSTRINGEXACT ||
             msg == CB_SELECTSTRING || msg == CB_DIR;
    case TextKind::Edit:
      return msg == EM_REPLACESEL;
    default:
      return false;
  }
}

// The creation record with its two texts in the other character set.
template <typename From, typename To, typename ToCh>
To convert_create(const From& in, std::basic_string<ToCh>& name, std::basic_string<ToCh>& cls) {
  To out{};
  std::memcpy(static_cast<void*>(&out), &in, sizeof(To));
  auto conv = [](auto* s, std::basic_string<ToCh>& keep) -> const ToCh* {
    if (!s) return nullptr;
    if (IS_INTRESOURCE(s)) return reinterpret_cast<const ToCh*>(s);
    if constexpr (sizeof(ToCh) == 1) keep = narrow(reinterpret_cast<const wchar_t*>(s));
    else keep = widen(reinterpret_cast<const char*>(s));
    return keep.c_str();
  };
  out.lpszName = conv(in.lpszName, name);
  out.lpszClass = conv(in.lpszClass, cls);
  return out;
}

LRESULT call(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) { return proc(h, msg, wp, lp); }

}  // namespace

LRESULT call_proc_converting(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp, bool ansi_caller,
                             bool ansi_proc) {
  if (!proc) return 0;
  if (ansi_caller == ansi_proc) return call(proc, h, msg, wp, lp);
  TextKind kind = text_kind(h);
  switch (msg) {
    case WM_SETTEXT:
      break;
    case WM_GETTEXT: {
      if (!lp || wp == 0) return call(proc, h, msg, wp, lp);
      if (ansi_caller) {
        std::vector<wchar_t> buf(wp + 1, 0);
        call(proc, h, msg, wp, reinterpret_cast<LPARAM>(buf.data()));
        return static_cast<LRESULT>(copy_to_buffer(narrow(buf.data()), reinterpret_cast<char*>(lp), wp));
      }
      std::vector<char> buf(wp * 2 + 1, 0);
      call(proc, h, msg, wp * 2, reinterpret_cast<LPARAM>(buf.data()));
      return static_cast<LRESULT>(copy_to_buffer(widen(buf.data()), reinterpret_cast<wchar_t*>(lp), wp));
    }
    case WM_GETTEXTLENGTH: {
      // The length in the caller's units: measured on the text itself.
      LRESULT n = call(proc, h, msg, wp, lp);
      if (n <= 0) return n;
      if (ansi_caller) {
        std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
        call(proc, h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
        return static_cast<LRESULT>(narrow(buf.data()).size());
      }
      std::vector<char> buf(static_cast<size_t>(n) + 1, 0);
      call(proc, h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
      return static_cast<LRESULT>(widen(buf.data()).size());
    }
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR: {
      if (ansi_caller) {
        char c = static_cast<char>(wp & 0xFF);
        std::wstring t = widen(std::string_view(&c, 1));
        return call(proc, h, msg, t.empty() ? 0 : static_cast<WPARAM>(t[0]), lp);
      }
      wchar_t c = static_cast<wchar_t>(wp);
      std::string t = narrow(std::wstring_view(&c, 1));
      return call(proc, h, msg, t.empty() ? '?' : static_cast<WPARAM>(static_cast<unsigned char>(t[0])), lp);
    }
    case WM_NCCREATE:
    case WM_CREATE: {
      if (!lp) return call(proc, h, msg, wp, lp);
      if (ansi_caller) {
        std::wstring name, cls;
        CREATESTRUCTW cs = convert_create<CREATESTRUCTA, CREATESTRUCTW>(*reinterpret_cast<CREATESTRUCTA*>(lp), name, cls);
        return call(proc, h, msg, wp, reinterpret_cast<LPARAM>(&cs));
      }
      std::string name, cls;
      CREATESTRUCTA cs = convert_create<CREATESTRUCTW, CREATESTRUCTA>(*reinterpret_cast<CREATESTRUCTW*>(lp), name, cls);
      return call(proc, h, msg, wp, reinterpret_cast<LPARAM>(&cs));
    }
    case LB_GETTEXT:
    case CB_GETLBTEXT: {
      if (!lp || (msg == LB_GETTEXT ? kind != TextKind::ListBox : kind != TextKind::ComboBox))
        return call(proc, h, msg, wp, lp);
      UINT len_msg = msg == LB_GETTEXT ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
      LRESULT n = call(proc, h, len_msg, wp, 0);
      if (n < 0) return n;
      // The caller's buffer is as long as the length it was told (the length message converts
      // the same way), plus the terminator.
      if (ansi_caller) {
        std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
        LRESULT r = call(proc, h, msg, wp, reinterpret_cast<LPARAM>(buf.data()));
        if (r < 0) return r;
        std::string t = narrow(buf.data());
        std::memcpy(reinterpret_cast<char*>(lp), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
      }
      std::vector<char> buf(static_cast<size_t>(n) + 1, 0);
      LRESULT r = call(proc, h, msg, wp, reinterpret_cast<LPARAM>(buf.data()));
      if (r < 0) return r;
      std::wstring t = widen(buf.data());
      std::memcpy(reinterpret_cast<wchar_t*>(lp), t.c_str(), (t.size() + 1) * sizeof(wchar_t));
      return static_cast<LRESULT>(t.size());
    }
    case LB_GETTEXTLEN:
    case CB_GETLBTEXTLEN: {
      LRESULT n = call(proc, h, msg, wp, lp);
      if (n <= 0 || (msg == LB_GETTEXTLEN ? kind != TextKind::ListBox : kind != TextKind::ComboBox)) return n;
      UINT get = msg == LB_GETTEXTLEN ? LB_GETTEXT : CB_GETLBTEXT;
      if (ansi_caller) {
        std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
        call(proc, h, get, wp, reinterpret_cast<LPARAM>(buf.data()));
        return static_cast<LRESULT>(narrow(buf.data()).size());
      }
      std::vector<char> buf(static_cast<size_t>(n) + 1, 0);
      call(proc, h, get, wp, reinterpret_cast<LPARAM>(buf.data()));
      return static_cast<LRESULT>(widen(buf.data()).size());
    }
    case EM_GETLINE: {
      if (!lp || kind != TextKind::Edit) return call(proc, h, msg, wp, lp);
      // The first unit of the buffer holds its size in units.
      WORD size = ansi_caller ? static_cast<WORD>(static_cast<unsigned char>(reinterpret_cast<char*>(lp)[0]) |
                                                  (static_cast<unsigned char>(reinterpret_cast<char*>(lp)[1]) << 8))
                              : static_cast<WORD>(reinterpret_cast<wchar_t*>(lp)[0]);
      if (size == 0) return 0;
      if (ansi_caller) {
        std::vector<wchar_t> buf(size + 1u, 0);
        buf[0] = size;
        LRESULT n = call(proc, h, msg, wp, reinterpret_cast<LPARAM>(buf.data()));
        std::string t = narrow(std::wstring_view(buf.data(), static_cast<size_t>(std::max<LRESULT>(0, n))));
        size_t copy = std::min<size_t>(t.size(), size);
        std::memcpy(reinterpret_cast<char*>(lp), t.data(), copy);
        return static_cast<LRESULT>(copy);
      }
      std::vector<char> buf(size * 2u + 2, 0);
      buf[0] = static_cast<char>((size * 2) & 0xFF);
      buf[1] = static_cast<char>((size * 2) >> 8);
      LRESULT n = call(proc, h, msg, wp, reinterpret_cast<LPARAM>(buf.data()));
      std::wstring t = widen(std::string_view(buf.data(), static_cast<size_t>(std::max<LRESULT>(0, n))));
      size_t copy = std::min<size_t>(t.size(), size);
      std::memcpy(reinterpret_cast<wchar_t*>(lp), t.data(), copy * sizeof(wchar_t));
      return static_cast<LRESULT>(copy);
    }
    default:
      if (!string_in_lparam(kind, msg)) return call(proc, h, msg, wp, lp);
      break;
  }
  // A text handed in through lParam.
  if (!lp) return call(proc, h, msg, wp, lp);
  if (ansi_caller) {
    std::wstring t = widen(reinterpret_cast<const char*>(lp));
    return call(proc, h, msg, wp, reinterpret_cast<LPARAM>(t.c_str()));
  }
  std::string t = narrow(reinterpret_cast<const wchar_t*>(lp));
  return call(proc, h, msg, wp, reinterpret_cast<LPARAM>(t.c_str()));
}

// --- Thunks ---

namespace {

constexpr size_t kThunkCount = 512;

struct ThunkSlot {
  WNDPROC target = nullptr;
  bool target_unicode = false;
};

struct ThunkTable {
  std::mutex mutex;
  std::array<ThunkSlot, kThunkCount> slots{};
  size_t used = 0;
};

ThunkTable& thunks() {
  static auto* t = new ThunkTable();
  return *t;
}

template <size_t I>
LRESULT thunk(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const ThunkSlot& s = thunks().slots[I];
  // The caller speaks the other character set than the target.
  return call_proc_converting(s.target, h, msg, wp, lp, s.target_unicode, !s.target_unicode);
}

template <size_t... I>
constexpr std::array<WNDPROC, sizeof...(I)> make_entries(std::index_sequence<I...>) {
  return {&thunk<I>...};
}

const std::array<WNDPROC, kThunkCount>& entries() {
  static const auto e = make_entries(std::make_index_sequence<kThunkCount>{});
  return e;
}

}  // namespace

WNDPROC proc_for_caller(WNDPROC proc, bool proc_unicode, bool caller_unicode) {
  if (!proc || proc_unicode == caller_unicode) return proc;
  ThunkTable& t = thunks();
  std::lock_guard lock(t.mutex);
  for (size_t i = 0; i < t.used; ++i)
    if (t.slots[i].target == proc && t.slots[i].target_unicode == proc_unicode) return entries()[i];
  if (t.used == kThunkCount) return proc;  // never in practice: one slot per distinct procedure
  t.slots[t.used] = ThunkSlot{proc, proc_unicode};
  return entries()[t.used++];
}

bool resolve_thunk(WNDPROC proc, WNDPROC* target, bool* target_unicode) {
  if (!proc) return false;
  const auto& e = entries();
  ThunkTable& t = thunks();
  std::lock_guard lock(t.mutex);
  for (size_t i = 0; i < t.used; ++i)
    if (e[i] == proc) {
      *target = t.slots[i].target;
      *target_unicode = t.slots[i].target_unicode;
      return true;
    }
  return false;
}

}  // namespace plat::user
