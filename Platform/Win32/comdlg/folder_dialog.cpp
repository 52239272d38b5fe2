// The folder chooser and the shell's item lists it answers with. An item list here is one item
// holding a kind byte and the folder's UTF-8 path: 'P' for a folder, 'C' for the computer (the
// root above the drives, which names no path); the empty list is the desktop. The chooser shows
// the folder being browsed, its folders in a list, Up, an optional name field and status text,
// and talks to the caller's callback with BFFM_ messages.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "comdlg_internal.h"
#include "kernel_paths.h"
#include "user_answers.h"
#include "win32_kernel.h"
#include "win32_strings.h"

namespace plat::comdlg {

namespace {

namespace fs = std::filesystem;

// The kind bytes are shared by make_list, which writes them, and read_list, which turns a list
// with any other kind byte into Kind::Unknown.
constexpr BYTE kFolderKind = 'P';
constexpr BYTE kComputerKind = 'C';

// The computer as the list of its places: what the drive letters lead to and the home folder.
std::vector<std::string> computer_places() {
  // "/" stands in when drive C has no root. HOME is added only when it differs from that first
  // place, so the same folder is not listed twice.
  std::vector<std::string> out{drive_root('C').empty() ? "/" : drive_root('C')};
  if (const char* home = std::getenv("HOME"); home && *home && out[0] != home) out.push_back(home);
  return out;
}

// The size field counts itself, the kind byte and the path but not the closing zero, so "/a" with
// kind 'P' gives cb = 2 + 1 + 2 = 5 in a block of 7 bytes. The path carries no terminator of its
// own. The caller owns the block and frees it with CoTaskMemFree; null means the allocation
// failed.
LPITEMIDLIST make_list(BYTE kind, const std::string& path) {
  size_t cb = sizeof(USHORT) + 1 + path.size();
  auto* p = static_cast<BYTE*>(CoTaskMemAlloc(cb + sizeof(USHORT)));
  if (!p) return nullptr;
  auto size = static_cast<USHORT>(cb);
  std::memcpy(p, &size, sizeof(size));
  p[sizeof(USHORT)] = kind;
  std::memcpy(p + sizeof(USHORT) + 1, path.data(), path.size());
  USHORT end = 0;
  std::memcpy(p + cb, &end, sizeof(end));
  return reinterpret_cast<LPITEMIDLIST>(p);
}

// Just the closing zero that ends every list, which read_list takes for the desktop. The caller
// owns the block, or gets null when allocation fails.
LPITEMIDLIST empty_list() {
  auto* p = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(USHORT)));
  if (p) std::memset(p, 0, sizeof(USHORT));
  return reinterpret_cast<LPITEMIDLIST>(p);
}

struct Item {
  enum class Kind { Desktop, Computer, Folder, Unknown } kind = Kind::Unknown;
  std::string path;
};

// Reads the first item only. A null list, one too short to hold a kind byte, or an unfamiliar kind
// all come back as Unknown, so callers decide by kind before they use the path.
Item read_list(LPCITEMIDLIST pidl) {
  Item out;
  if (!pidl) return out;
  USHORT cb = 0;
  std::memcpy(&cb, pidl, sizeof(cb));
  if (cb == 0) {
    out.kind = Item::Kind::Desktop;
    return out;
  }
  if (cb < sizeof(USHORT) + 1) return out;
  const auto* bytes = reinterpret_cast<const BYTE*>(pidl);
  BYTE kind = bytes[sizeof(USHORT)];
  // The path's length comes from the size field, since no zero byte follows the path inside the
  // item: a size of 5 leaves 5 - 2 - 1 = 2 bytes.
  std::string path(reinterpret_cast<const char*>(bytes) + sizeof(USHORT) + 1, cb - sizeof(USHORT) - 1);
  if (kind == kFolderKind) out = {Item::Kind::Folder, path};
  else if (kind == kComputerKind) out.kind = Item::Kind::Computer;
  return out;
}

// Falls back from HOME's Desktop folder to HOME itself, and to "/" when HOME is unset or empty, so
// the result is never empty.
std::string desktop_path() {
  const char* home = std::getenv("HOME");
  std::string h = home && *home ? home : "/";
  std::error_code ec;
  if (fs::is_directory(h + "/Desktop", ec)) return h + "/Desktop";
  return h;
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// folder.
bool is_folder(const std::string& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Gives a path one spelling, because folders are compared as plain strings in at_top, go_up and
// select_path. "/a/b/../" becomes "/a/" and then "/a"; "/" keeps its slash, and an empty path
// becomes "/". The work is on the text alone, so links are not followed.
std::string normal(const std::string& p) {
  std::string out = fs::path(p).lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out.empty() ? "/" : out;
}

constexpr int kList = 0x3741;
constexpr int kTitle = 0x3742;
constexpr int kStatus = 0x3743;
constexpr int kFolderName = 0x3744;
constexpr int kEdit = 0x3745;
constexpr int kUp = 0x3746;

// State of one run of the chooser. It lives on the stack of the SHBrowseForFolder call, and the
// dialog window reaches it through DWLP_USER. Just one of w and a is set, which also tells whether
// the caller gets ANSI or wide messages and names.
struct FolderDialog {
  BROWSEINFOW* w = nullptr;
  BROWSEINFOA* a = nullptr;
  HWND dlg = nullptr;
  bool at_computer = false;        // browsing the computer's places
  std::string root;                // a folder root the caller set; empty for none
  bool root_is_computer = false;
  std::string folder;              // the folder being browsed
  std::string selection;           // the chosen folder; empty with the computer chosen
  // Row i here must be row i of the list box, since clicks are looked up by index.
  std::vector<std::string> rows;   // the list's folders, as paths
  bool ok = false;
  bool answered = false;

  UINT flags() const { return a ? a->ulFlags : w->ulFlags; }
  LPARAM data() const { return a ? a->lParam : w->lParam; }
  BFFCALLBACK callback() const { return a ? a->lpfn : w->lpfn; }
};

// Without a callback the answer is 0, which press_ok reads as "do not keep the dialog up".
int call_back(FolderDialog& d, UINT msg, LPARAM lp) {
  if (!d.callback()) return 0;
  return d.callback()(d.dlg, msg, lp, d.data());
}

LPITEMIDLIST selection_list(const FolderDialog& d) {
  return d.selection.empty() ? make_list(kComputerKind, "") : make_list(kFolderKind, d.selection);
}

// Decides whether Up is enabled and whether go_up does anything. A folder root stops the climb at
// that folder; with the computer as root, only the computer's own view is the top.
bool at_top(const FolderDialog& d) {
  if (d.at_computer) return true;
  if (!d.root.empty()) return d.folder == d.root;
  return false;  // the computer lies above every folder
}

// Brings the controls into line with d.selection and then tells the callback; run it after every
// change of selection that the user should see.
void selection_changed(FolderDialog& d) {
  SetDlgItemTextW(d.dlg, kFolderName,
                  d.selection.empty() ? L"Computer" : wide_from_path(d.selection).c_str());
  if (d.flags() & BIF_EDITBOX)
    SetDlgItemTextW(d.dlg, kEdit, d.selection.empty() ? L"" : wide_from_path(fs::path(d.selection).filename().string()).c_str());
  // OK is set before the callback runs, so a BFFM_ENABLEOK sent from within BFFM_SELCHANGED has
  // the last word until the next change.
  EnableWindow(GetDlgItem(d.dlg, IDOK), !d.selection.empty() || !(d.flags() & BIF_RETURNONLYFSDIRS));
  LPITEMIDLIST pidl = selection_list(d);
  call_back(d, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl));
  // The list lives only for the length of the call; a callback that wants to keep it has to copy
  // it.
  CoTaskMemFree(pidl);
}

// Refills the list from the folder or from the computer's places, then makes the browsed place
// itself the selection. The reference passed as folder must not point into d.rows, which is
// cleared before the folder is read.
void browse(FolderDialog& d, const std::string& folder, bool computer) {
  d.at_computer = computer;
  d.folder = computer ? "" : folder;
  HWND list = GetDlgItem(d.dlg, kList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  d.rows.clear();
  if (computer) {
    d.rows = computer_places();
  } else {
    std::error_code ec;
    // A folder that can't be opened gives an empty list, and an error partway ends the loop with
    // the rows found so far. Names starting with a dot are left out, while links to directories
    // count as directories.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::string name = it->path().filename().string();
      std::error_code e2;
      if (!name.empty() && name[0] != '.' && it->is_directory(e2)) d.rows.push_back(it->path().string());
    }
    // Sorting happens here because the list box has no LBS_SORT style; a box that sorted for
    // itself would break the match between its indexes and d.rows. All paths share one parent, so
    // comparing whole paths orders them by name, ignoring case.
    std::sort(d.rows.begin(), d.rows.end(), [](const std::string& x, const std::string& y) {
      return lstrcmpiW(wide_from_path(x).c_str(), wide_from_path(y).c_str()) < 0;
    });
  }
  for (const auto& r : d.rows) {
    std::wstring label = computer ? wide_from_path(r) : wide_from_path(fs::path(r).filename().string());
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
  }
  EnableWindow(GetDlgItem(d.dlg, kUp), !at_top(d));
  d.selection = computer ? "" : folder;
  selection_changed(d);
}

// With the computer as root, Up from any of its places leads back to the computer: if HOME is
// "/home/u", Up from "/home/u/x" shows "/home/u", and the next Up shows the computer rather than
// "/home". "/" is tested by itself because its parent is "/" again and the climb would never end.
void go_up(FolderDialog& d) {
  if (at_top(d)) return;
  std::vector<std::string> places = computer_places();
  if (d.root_is_computer && (d.folder == "/" || std::find(places.begin(), places.end(), d.folder) != places.end())) {
    browse(d, "", true);
    return;
  }
  browse(d, fs::path(d.folder).parent_path().string(), false);
}

// Chooses a folder as BFFM_SETSELECTION does: browses its parent with it selected.
bool select_path(FolderDialog& d, const std::string& path) {
  // The normal form has no trailing slash, so it can equal the parent-plus-name strings that
  // browse puts in d.rows.
  std::string p = normal(resolve_path(path));
  if (!is_folder(p)) return false;
  std::string parent = p == "/" ? "/" : fs::path(p).parent_path().string();
  browse(d, parent, false);
  auto it = std::find(d.rows.begin(), d.rows.end(), p);
  // A folder that browse leaves out, such as one with a dot name, or "/" itself, has no row to
  // highlight but still becomes the selection below.
  if (it != d.rows.end()) SendDlgItemMessageW(d.dlg, kList, LB_SETCURSEL, static_cast<WPARAM>(it - d.rows.begin()), 0);
  // browse has just selected the parent, so the real choice has to be set afterwards. The callback
  // therefore gets BFFM_SELCHANGED twice, first for the parent and then for this folder.
  d.selection = p;
  selection_changed(d);
  return true;
}

// Lays the controls out in dialog units. The name field takes its room from the list: with it the
// list ends at 50 + 108 = 158, above the field at 162; without it at 50 + 124 = 174, above the
// buttons at 180.
DialogTemplate build_template(const FolderDialog& d, const std::wstring& title) {
  DialogTemplate t = dialog_frame(L"Browse For Folder", 220, 200);
  bool edit = (d.flags() & BIF_EDITBOX) != 0;
  bool status = (d.flags() & BIF_STATUSTEXT) != 0;
  t.items = {
      item(L"Static", title.c_str(), kTitle, SS_LEFT | SS_NOPREFIX, 7, 5, 206, 18),
      item(L"Static", L"", kStatus, SS_LEFT | SS_NOPREFIX, 7, 24, 206, status ? 9 : 0),
      item(L"Static", L"", kFolderName, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 7, 36, 160, 9),
      item(L"Button", L"&Up", kUp, WS_TABSTOP | BS_PUSHBUTTON, 173, 34, 40, 12),
      item(L"ListBox", L"", kList,
           WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 7, 50,
           206, edit ? 108 : 124),
  };
  if (edit) {
    // The label must come right before the edit control, as its Alt+O mnemonic moves the focus to
    // the next control that can take it.
    t.items.push_back(item(L"Static", L"F&older:", 0xFFFF, SS_LEFT, 7, 164, 30, 9));
    t.items.push_back(item(L"Edit", L"", kEdit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 40, 162, 173, 12));
  }
  t.items.push_back(item(L"Button", L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 109, 180, 50, 14));
  t.items.push_back(item(L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 163, 180, 50, 14));
  return t;
}

// Settles the final selection and closes the dialog, or returns with it still open when the choice
// can't be accepted.
void press_ok(FolderDialog& d) {
  if (d.flags() & BIF_EDITBOX) {
    wchar_t buf[1024]{};
    GetDlgItemTextW(d.dlg, kEdit, buf, 1024);
    std::wstring typed = buf;
    std::wstring shown = d.selection.empty() ? L"" : wide_from_path(fs::path(d.selection).filename().string());
    // The field is compared with the text selection_changed put there; if it is unchanged or
    // empty, the selection stands. Otherwise a relative name is taken from the selected folder:
    // "new" typed with "/home/u/docs" selected means "/home/u/docs/new".
    if (!typed.empty() && typed != shown) {
      std::string t = path_from_wide(typed.c_str());
      bool absolute = t[0] == '/' || t[0] == '\\' || (t.size() > 1 && t[1] == ':');
      std::string base = d.selection.empty() ? "/" : d.selection;
      std::string p = normal(absolute ? resolve_path(t) : resolve_path(base + "/" + map_path(t)));
      if (!is_folder(p)) {
        // BIF_VALIDATE hands the name to the callback, which keeps the dialog up by answering 1.
        if (d.flags() & BIF_VALIDATE) {
          // The callback gets the name in the caller's character set. The temporary from narrow
          // lives until the whole call is over, so the pointer stays good while the callback runs.
          int keep = d.a ? call_back(d, BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(narrow(typed).c_str()))
                         : call_back(d, BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(typed.c_str()));
          // Any nonzero answer keeps the dialog. Zero, which is also the result without a
          // callback, closes it as cancelled.
          if (keep) return;
          EndDialog(d.dlg, IDCANCEL);
          return;
        }
        // Without BIF_VALIDATE a name that is no folder leaves the dialog open and the selection
        // as it was.
        return;
      }
      d.selection = p;
    }
  }
  // Checked again although OK is normally disabled here, because the callback can enable the
  // button with BFFM_ENABLEOK.
  if (d.selection.empty() && (d.flags() & BIF_RETURNONLYFSDIRS)) return;
  d.ok = true;
  EndDialog(d.dlg, IDOK);
}

// Without an answer the dialog stays open for the user. With one, select_path also rewrites the
// name field, so press_ok finds it unchanged and keeps the folder just selected.
void apply_answer(FolderDialog& d) {
  std::optional<CommonDialogAnswer> taken = take_answer(d.dlg, CommonDialogAnswer::Kind::Folder, "folder chooser", &d.answered);
  if (!taken) return;
  const CommonDialogAnswer& answer = *taken;
  if (!select_path(d, path_from_wide(answer.path.c_str())))
    throw UnexpectedDialog("the folder chooser's answer names no folder: " + narrow(answer.path, CP_UTF8));
  press(d.dlg, IDOK);
}

INT_PTR CALLBACK dialog_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // This is null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the
  // checks of d below.
  auto* d = reinterpret_cast<FolderDialog*>(GetWindowLongPtrW(h, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      d = reinterpret_cast<FolderDialog*>(lp);
      // The pointer and the window handle must be stored before browse, which uses the handle and
      // runs the callback; messages the callback sends back find their state through DWLP_USER.
      SetWindowLongPtrW(h, DWLP_USER, lp);
      d->dlg = h;
      if (!(d->flags() & BIF_STATUSTEXT)) ShowWindow(GetDlgItem(h, kStatus), SW_HIDE);
      if (d->root_is_computer || d->root.empty()) browse(*d, "", true);
      else browse(*d, d->root, false);
      // Comes after the first browse, so a selection the callback sets in answer to
      // BFFM_INITIALIZED is not overwritten by the starting view.
      call_back(*d, BFFM_INITIALIZED, 0);
      SetFocus(GetDlgItem(h, kList));
      // Posted rather than sent, so the answer is applied after this handler has returned and
      // after any selection the callback made.
      PostMessageW(h, kMsgApplyAnswer, 0, 0);
      // FALSE tells the dialog manager that the focus is already set and must be left on the list.
      return FALSE;
    }
    case kMsgApplyAnswer:
      if (d) apply_answer(*d);
      return TRUE;
    case BFFM_SETSELECTIONA:
    case BFFM_SETSELECTIONW:
      if (!d || !lp) return TRUE;
      // A nonzero wp means lp is a path string, in the character set the message names; zero means
      // it is an item list.
      if (wp) {
        select_path(*d, msg == BFFM_SETSELECTIONA ? path_from_ansi(reinterpret_cast<LPCSTR>(lp))
                                                  : path_from_wide(reinterpret_cast<LPCWSTR>(lp)));
      } else {
        Item it = read_list(reinterpret_cast<LPCITEMIDLIST>(lp));
        if (it.kind == Item::Kind::Folder) select_path(*d, it.path);
        else if (it.kind == Item::Kind::Desktop) select_path(*d, desktop_path());
        else if (it.kind == Item::Kind::Computer) browse(*d, "", true);
      }
      return TRUE;
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(h, IDOK), lp != 0);
      return TRUE;
    case BFFM_SETSTATUSTEXTA:
    case BFFM_SETSTATUSTEXTW:
      if (lp) {
        if (msg == BFFM_SETSTATUSTEXTA) SetDlgItemTextA(h, kStatus, reinterpret_cast<LPCSTR>(lp));
        else SetDlgItemTextW(h, kStatus, reinterpret_cast<LPCWSTR>(lp));
      }
      return TRUE;
    case WM_COMMAND:
      if (!d) return FALSE;
      switch (LOWORD(wp)) {
        case IDOK: press_ok(*d); return TRUE;
        case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
        case kUp: go_up(*d); return TRUE;
        case kList: {
          LRESULT i = SendDlgItemMessageW(h, kList, LB_GETCURSEL, 0, 0);
          // LB_GETCURSEL gives LB_ERR, which is -1, when no row is selected.
          if (i < 0 || i >= static_cast<LRESULT>(d->rows.size())) return TRUE;
          // A copy, because browse clears d->rows while it still needs the folder's name.
          std::string row = d->rows[static_cast<size_t>(i)];
          if (HIWORD(wp) == LBN_SELCHANGE) {
            d->selection = row;
            selection_changed(*d);
          } else if (HIWORD(wp) == LBN_DBLCLK) {
            browse(*d, row, false);
          }
          return TRUE;
        }
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

// Shared by both entry points. Returns a list the caller must free, or null when the dialog was
// cancelled or could not be made.
LPITEMIDLIST run(FolderDialog& d, const std::wstring& title) {
  LPCITEMIDLIST root = d.a ? d.a->pidlRoot : d.w->pidlRoot;
  if (root) {
    Item it = read_list(root);
    // A root that is no longer a directory, or a list that can't be read, falls through to the
    // computer, so either d.root or root_is_computer is set before the dialog opens.
    if (it.kind == Item::Kind::Folder && is_folder(it.path)) d.root = normal(it.path);
    else if (it.kind == Item::Kind::Desktop) d.root = desktop_path();
    else d.root_is_computer = true;
  } else {
    d.root_is_computer = true;
  }
  DialogTemplate t = build_template(d, title);
  HWND owner = owner_of(d.a ? d.a->hwndOwner : d.w->hwndOwner);
  CommonDialogRecord rec{L"folder", title, d.root.empty() ? L"" : wide_from_path(d.root), false};
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &t, owner, dialog_proc, reinterpret_cast<LPARAM>(&d));
  // Known only once the dialog has closed. The record is made before the result is checked, so
  // cancelled runs are recorded too.
  rec.answered = d.answered;
  common_dialog_answers().record(rec);
  if (r != IDOK || !d.ok) return nullptr;
  std::string name = d.selection.empty() ? "Computer" : fs::path(d.selection).filename().string();
  // "/" has no last component, so its display name is the path itself.
  if (name.empty()) name = d.selection;
  if (d.a && d.a->pszDisplayName) copy_to_buffer(ansi_from_path(name), d.a->pszDisplayName, MAX_PATH);
  if (d.w && !d.a && d.w->pszDisplayName) copy_to_buffer(wide_from_path(name), d.w->pszDisplayName, MAX_PATH);
  return selection_list(d);
}

class DesktopFolder final : public IShellFolder {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown) {
      *out = static_cast<IShellFolder*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The one instance is static and is never deleted, so the counts are fixed numbers and callers
  // may release it freely.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT ParseDisplayName(HWND, void*, LPWSTR name, ULONG* eaten, LPITEMIDLIST* pidl, ULONG* attributes) override {
    if (!pidl) return E_INVALIDARG;
    *pidl = nullptr;
    if (!name) return E_INVALIDARG;
    std::string p = normal(resolve_path(path_from_wide(name)));
    std::error_code ec;
    // Existing is enough here, so a file's path also gets a 'P' list; the chooser tests with
    // is_folder before it browses such a path.
    if (!fs::exists(p, ec)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    *pidl = make_list(kFolderKind, p);
    if (!*pidl) return E_OUTOFMEMORY;
    if (eaten) *eaten = static_cast<ULONG>(std::wcslen(name));
    if (attributes) *attributes = 0;
    return S_OK;
  }
};

DesktopFolder g_desktop;

}  // namespace

}  // namespace plat::comdlg

using namespace plat::comdlg;

LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* info) {
  if (!info) return nullptr;
  FolderDialog d;
  d.w = info;
  return run(d, info->lpszTitle ? info->lpszTitle : L"");
}

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info) {
  if (!info) return nullptr;
  FolderDialog d;
  d.a = info;
  return run(d, info->lpszTitle ? plat::widen(info->lpszTitle) : L"");
}

// Gives a path for folders and the desktop; the computer, a null list and an unreadable one return
// FALSE. The buffer must hold MAX_PATH characters and is emptied first, so it is a valid empty
// string on failure.
BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path) {
  if (!path) return FALSE;
  path[0] = 0;
  Item it = read_list(pidl);
  std::string p = it.kind == Item::Kind::Folder ? it.path : it.kind == Item::Kind::Desktop ? desktop_path() : "";
  if (p.empty()) return FALSE;
  std::wstring w = plat::wide_from_path(p);
  // MAX_PATH counts the terminator, so the longest path that fits has MAX_PATH - 1 characters. A
  // longer one fails instead of being cut to a different path.
  if (w.size() >= MAX_PATH) return FALSE;
  plat::copy_to_buffer(w, path, MAX_PATH);
  return TRUE;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path) {
  if (!path) return FALSE;
  path[0] = 0;
  wchar_t w[MAX_PATH]{};
  if (!SHGetPathFromIDListW(pidl, w)) return FALSE;
  std::string a = plat::narrow(w);
  // Measured again because a character can take more than one byte once narrowed, so a path that
  // fit as wide text may not fit here.
  if (a.size() >= MAX_PATH) return FALSE;
  plat::copy_to_buffer(a, path, MAX_PATH);
  return TRUE;
}

// Knows the desktop and the computer only; any other folder number gives E_INVALIDARG with *pidl
// null. On success the caller owns the list.
HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* pidl) {
  if (!pidl) return E_INVALIDARG;
  *pidl = nullptr;
  switch (folder) {
    case CSIDL_DESKTOP: *pidl = empty_list(); break;
    case CSIDL_DRIVES: *pidl = make_list(kComputerKind, ""); break;
    default: return E_INVALIDARG;
  }
  return *pidl ? S_OK : E_OUTOFMEMORY;
}

// The COM task allocator is the one make_list and empty_list draw from, so callers can free the
// lists through this interface.
HRESULT SHGetMalloc(IMalloc** out) { return CoGetMalloc(1, out); }

HRESULT SHGetDesktopFolder(IShellFolder** out) {
  if (!out) return E_INVALIDARG;
  *out = &g_desktop;
  return S_OK;
}
