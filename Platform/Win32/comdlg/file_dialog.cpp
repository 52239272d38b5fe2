// The open and save dialogs: a folder's files (filtered by the chosen type) and its folders in a
// list, the folder and its parents in a combo box, the file name and the type, OK and Cancel.
// Explorer-style callers get their hook and template as a child dialog that hears CDN_
// notifications and may ask with CDM_ messages; old-style hooks see the dialog's own messages
// first. The chosen name is checked as the flags ask (must exist, overwrite prompt, ...).
#include <limits.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <optional>

#include "comdlg_internal.h"
#include "kernel_paths.h"
#include "module_resources.h"
#include "user_answers.h"
#include "user_folders.h"
#include "win32_kernel.h"
#include "win32_strings.h"

namespace plat::comdlg {

namespace {

namespace fs = std::filesystem;

// One entry of the type box. The pair "Text" and "*.txt;*.log" becomes the label "Text" with two
// patterns.
struct Filter {
  std::wstring label;
  std::vector<std::wstring> patterns;
};

// The name is kept without the "/" that fill_list shows after a folder, so it can be joined to a
// path as it is.
struct Entry {
  std::wstring name;
  bool folder = false;
};

// The state of one run of the dialog. It lives on the stack of the function that opened it, and
// the window keeps a pointer to it in DWLP_USER, so it must outlast the modal loop. For an ANSI
// caller both records are set: w is a widened copy and a is the caller's own.
struct FileDialog {
  OPENFILENAMEW* w = nullptr;   // the record the dialog works on
  OPENFILENAMEA* a = nullptr;   // the caller's record when the caller is ANSI
  bool save = false;
  std::vector<Filter> filters;
  int filter = 0;                        // 0-based
  int opened_filter = -1;                // the entry shown as the dialog opened
  // While set it takes the place of the chosen type's patterns; changing the folder or the type
  // drops it.
  std::optional<std::wstring> typed_pattern;  // a wildcard typed into the name field
  std::string folder;                    // POSIX, UTF-8, no trailing separator except "/"
  // Row i of the list box is entries[i], so the two must be refilled together and in the same
  // order.
  std::vector<Entry> entries;            // the list's rows
  HWND dlg = nullptr;
  HWND child = nullptr;
  std::optional<DialogTemplate> child_template;
  bool ok = false;
  DWORD error = 0;
  bool answered = false;
  bool read_only_box = false;

  // Read afresh from the caller's own record on each call, so a change that a hook makes to Flags
  // there is seen from then on.
  DWORD flags() const { return a ? a->Flags : w->Flags; }
  bool explorer() const { return (flags() & OFN_EXPLORER) != 0; }
  bool multi() const { return (flags() & OFN_ALLOWMULTISELECT) != 0; }
  LPOFNHOOKPROC hook() const { return (flags() & OFN_ENABLEHOOK) ? w->lpfnHook : nullptr; }
  // A hook has to get the record in the form its caller passed, not the widened copy made for an
  // ANSI caller.
  LPARAM caller_record() const { return a ? reinterpret_cast<LPARAM>(a) : reinterpret_cast<LPARAM>(w); }
};

// Width and height are in dialog units, not pixels.
constexpr int kWidth = 300;
constexpr int kHeight = 180;

// Reads label and pattern texts in turn, each ended by a zero, until an empty label:
// "Text\0*.txt\0All\0*.*\0\0" gives two filters. A null list gives none.
std::vector<Filter> parse_filters(LPCWSTR list) {
  std::vector<Filter> out;
  if (!list) return out;
  const wchar_t* p = list;
  while (*p) {
    Filter f;
    f.label = p;
    p += f.label.size() + 1;
    std::wstring patterns = p;
    p += patterns.size() + 1;
    size_t start = 0;
    // Cuts the pattern text at semicolons and trims blanks: "*.txt; *.log" gives "*.txt" and
    // "*.log". Empty pieces are dropped, so "*.txt;;*.log" gives the same two.
    while (start <= patterns.size()) {
      size_t end = patterns.find(L';', start);
      std::wstring one = patterns.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
      while (!one.empty() && one.front() == L' ') one.erase(one.begin());
      while (!one.empty() && one.back() == L' ') one.pop_back();
      if (!one.empty()) f.patterns.push_back(one);
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
    out.push_back(f);
    if (patterns.empty() && !*p) break;
  }
  return out;
}

// Matches the whole name without regard to case: "?" stands for one character, "*" for a run of
// them, even an empty one. For "*.txt" and "a.txt", the rest ".txt" is tried at "a.txt" and fails,
// then at ".txt" and matches.
bool wild_match(const wchar_t* pattern, const wchar_t* name) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == L'*') {
      while (pattern[1] == L'*') ++pattern;
      // A star at the end takes whatever is left, so the recursion is not needed.
      if (!pattern[1]) return true;
      for (const wchar_t* n = name; *n; ++n)
        if (wild_match(pattern + 1, n)) return true;
      return wild_match(pattern + 1, name + std::wcslen(name));
    }
    if (!*name) return false;
    if (*pattern != L'?' && std::towlower(*pattern) != std::towlower(*name)) return false;
  }
  // Both must end together: "a.tx" does not match "a.txt".
  return !*name;
}

// An index without a filter, or a filter without patterns, lets every name through. "*.*" is
// accepted before wild_match is asked, because it would demand a dot there and turn down a name
// such as "README".
bool matches_type(const FileDialog& d, int filter, const std::wstring& name) {
  std::vector<std::wstring> patterns;
  if (filter >= 0 && filter < static_cast<int>(d.filters.size())) patterns = d.filters[static_cast<size_t>(filter)].patterns;
  if (patterns.empty()) return true;
  for (const auto& p : patterns)
    if (p == L"*.*" || wild_match(p.c_str(), name.c_str())) return true;
  return false;
}

// The filter for the list's files: a wildcard typed by the user wins over the chosen type.
bool matches(const FileDialog& d, const std::wstring& name) {
  if (d.typed_pattern) return *d.typed_pattern == L"*.*" || wild_match(d.typed_pattern->c_str(), name.c_str());
  return matches_type(d, d.filter, name);
}

// The root already ends in its separator, so it is handled apart: "/" and "a" give "/a", not
// "//a".
std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == "/") return "/" + name;
  return folder + "/" + name;
}

std::wstring wide(const std::string& path) { return wide_from_path(path); }

// The error_code form reports an unreadable or missing path as false instead of throwing through
// the dialog procedure.
bool is_folder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}
bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// True for "/x", "\x" and "C:\x". A colon in second place is enough, so "C:x" counts as absolute
// too.
bool absolute_typed(const std::wstring& typed) {
  return !typed.empty() && (typed[0] == L'/' || typed[0] == L'\\' || (typed.size() > 1 && typed[1] == L':'));
}

// A name or path as typed, as a POSIX path: absolute names stand for themselves.
std::string resolve_typed(const FileDialog& d, const std::wstring& typed) {
  std::string t = path_from_wide(typed.c_str());
  // A relative name belongs to the folder the dialog shows, which may differ from the process's
  // current folder.
  std::string p = absolute_typed(typed) ? resolve_path(t) : resolve_path(join(d.folder, map_path(t)));
  // "." and ".." resolved, as the name field takes them.
  std::error_code ec;
  // Works on the text alone, without looking at the disk: "/home/u/.." becomes "/home/", and the
  // next step takes off the last separator. The folder field relies on that form, and the root
  // keeps its single "/".
  fs::path n = fs::path(p).lexically_normal();
  std::string out = n.string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  (void)ec;
  return out.empty() ? "/" : out;
}

// Rebuilds the file list and the folder box from d.folder and the filter in force. It sends no
// notice to the hook; callers do that afterwards, when the controls already show the new state.
void fill_list(FileDialog& d) {
  HWND list = GetDlgItem(d.dlg, lst1);
  // Drawing is off while the rows are replaced, so the list is painted once at the end rather than
  // for each row.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  d.entries.clear();
  std::vector<Entry> folders, files;
  std::error_code ec;
  bool hidden = (d.flags() & OFN_FORCESHOWHIDDEN) != 0;
  // A folder that cannot be read sets ec, which ends the loop without an exception; the list then
  // holds what was found until then.
  for (fs::directory_iterator it(d.folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::wstring name = wide(it->path().filename().string());
    // Names that start with a dot are left out, folders included, unless the caller set
    // OFN_FORCESHOWHIDDEN.
    if (name.empty() || (!hidden && name[0] == L'.')) continue;
    std::error_code e2;
    // Folders skip the filter; otherwise choosing "*.txt" would hide the way to other folders.
    if (it->is_directory(e2)) folders.push_back({name, true});
    else if (matches(d, name)) files.push_back({name, false});
  }
  auto by_name = [](const Entry& x, const Entry& y) { return lstrcmpiW(x.name.c_str(), y.name.c_str()) < 0; };
  std::sort(folders.begin(), folders.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  d.entries = folders;
  d.entries.insert(d.entries.end(), files.begin(), files.end());
  // The list box has no sort style, so rows stay in the order they are added and keep the same
  // index as their entry.
  for (const Entry& e : d.entries) {
    std::wstring row = e.folder ? e.name + L"/" : e.name;
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // The folder and the folders it lies in.
  HWND look = GetDlgItem(d.dlg, cmb2);
  SendMessageW(look, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> chain;
  // Walks up from the folder and is then reversed: "/home/u" gives "/", "/home", "/home/u".
  for (fs::path p(d.folder); !p.empty(); p = p.parent_path()) {
    chain.push_back(p.string());
    // The parent of "/" is "/" itself, so without this test the walk would not end.
    if (p == p.parent_path()) break;
  }
  std::reverse(chain.begin(), chain.end());
  for (const auto& c : chain) SendMessageW(look, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(c).c_str()));
  // The last row is the folder shown. CB_SETCURSEL raises no CBN_SELCHANGE, so this does not come
  // back as a choice by the user.
  SendMessageW(look, CB_SETCURSEL, chain.empty() ? static_cast<WPARAM>(-1) : chain.size() - 1, 0);
}

// Tells the child dialog of an event and waits for its answer. Without a child the result is 0,
// which press_ok takes as consent.
LRESULT notify_hook(FileDialog& d, UINT code, LPWSTR file = nullptr) {
  if (!d.child || !IsWindow(d.child)) return 0;
  OFNOTIFYW n{{d.dlg, 0, code}, reinterpret_cast<OPENFILENAMEW*>(d.caller_record()), file};
  return SendMessageW(d.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// The folder is stored and the list filled before the notice, so a hook that asks for the folder
// path while handling CDN_FOLDERCHANGE gets the new one. The folder must come without a trailing
// separator unless it is "/".
void go_to(FileDialog& d, const std::string& folder) {
  d.folder = folder;
  d.typed_pattern.reset();
  fill_list(d);
  notify_hook(d, CDN_FOLDERCHANGE);
}

// Blanks around the name are cut, so a field holding only blanks counts as empty and OK does
// nothing.
std::wstring edit_text(HWND dlg) {
  wchar_t buf[1024]{};
  GetDlgItemTextW(dlg, edt1, buf, 1024);
  std::wstring s(buf);
  while (!s.empty() && s.front() == L' ') s.erase(s.begin());
  while (!s.empty() && s.back() == L' ') s.pop_back();
  return s;
}

// The names of a multiple choice, as the name field shows them: "a" "b" "c".
std::vector<std::wstring> split_names(const std::wstring& text) {
  std::vector<std::wstring> out;
  // Text without quotes is one name, blanks and all: my file.txt is not split at the blank.
  if (text.find(L'"') == std::wstring::npos) {
    if (!text.empty()) out.push_back(text);
    return out;
  }
  size_t i = 0;
  // For "a" "b" the quotes are at 0 and 2, giving a, then at 4 and 6, giving b. A quote without a
  // partner ends the search, and an empty pair adds nothing.
  while ((i = text.find(L'"', i)) != std::wstring::npos) {
    size_t j = text.find(L'"', i + 1);
    if (j == std::wstring::npos) break;
    if (j > i + 1) out.push_back(text.substr(i + 1, j - i - 1));
    i = j + 1;
  }
  return out;
}

std::wstring file_part(const std::string& path) { return wide(fs::path(path).filename().string()); }

// The message box takes the dialog's caption, so a title set by the caller appears there too.
int ask(FileDialog& d, const std::wstring& text, UINT type) {
  wchar_t title[256]{};
  GetWindowTextW(d.dlg, title, 256);
  return MessageBoxW(d.dlg, text.c_str(), title, type);
}

// What OK does with the name field: a folder opens, a wildcard filters, a file is checked and,
// when it passes and the hook agrees, chosen.
void press_ok(FileDialog& d) {
  // The record is written only after every name has passed its checks. A return before that leaves
  // the dialog open and the caller's buffer as it was.
  std::wstring text = edit_text(d.dlg);
  // Quotes separate names only in an Explorer-style multiple choice; elsewhere the text is taken
  // whole as one name.
  std::vector<std::wstring> names = d.multi() && d.explorer() ? split_names(text) : std::vector<std::wstring>{text};
  if (names.empty() || names[0].empty()) return;
  // The pattern only refills the list; the dialog stays open and the text stays in the name field.
  if (names.size() == 1 && (names[0].find(L'*') != std::wstring::npos || names[0].find(L'?') != std::wstring::npos)) {
    d.typed_pattern = names[0];
    fill_list(d);
    return;
  }
  DWORD flags = d.flags();
  std::vector<std::string> paths;
  for (const auto& name : names) {
    std::string path = resolve_typed(d, name);
    // A folder is opened only when it is the sole name. The name field is emptied first, so a
    // second OK does not apply the old text inside the new folder.
    if (names.size() == 1 && is_folder(path)) {
      SetDlgItemTextW(d.dlg, edt1, L"");
      go_to(d, path);
      return;
    }
    // What is typed into a save dialog names a file of the folder it shows: a separator in it
    // would save somewhere the user never looked, so it is refused, and no folder is ever made.
    if (d.save && !absolute_typed(name) && name.find_first_of(L"/\\") != std::wstring::npos) {
      ask(d, name + L"\nA file name cannot contain / or \\.\nChoose the folder in the dialog and type the name alone.",
          MB_OK | MB_ICONWARNING);
      return;
    }
    // The default extension goes on a name without one (for an open dialog only when that finds
    // the file).
    std::wstring def = d.w->lpstrDefExt ? d.w->lpstrDefExt : L"";
    // With the default "txt", "notes" becomes "notes.txt" and "notes.md" stays. An open dialog
    // prefers an existing "notes" and tries "notes.txt" only when there is none.
    if (!def.empty() && fs::path(path).extension().empty()) {
      std::string with = path + "." + path_from_wide(def.c_str());
      if (d.save || (!exists(path) && exists(with))) path = with;
    }
    // The file system takes no longer name: told only when the file is made, the user would not
    // learn which of the name's parts was at fault, nor that the name alone must be shorter.
    if (d.save && (fs::path(path).filename().string().size() > NAME_MAX || path.size() >= PATH_MAX)) {
      ask(d, file_part(path) + L"\nThe file name is too long.\nType a name of at most " + std::to_wstring(NAME_MAX) +
                 L" letters (fewer with accents), in a folder that is not nested too deep.",
          MB_OK | MB_ICONWARNING);
      return;
    }
    std::string parent = fs::path(path).parent_path().string();
    if ((flags & OFN_PATHMUSTEXIST) && !parent.empty() && !is_folder(parent)) {
      ask(d, wide(path) + L"\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONWARNING);
      return;
    }
    // Looked up with the final path, extension included, so the questions below concern the file
    // that the caller will really be given.
    bool there = exists(path);
    if (!d.save && (flags & OFN_FILEMUSTEXIST) && !there) {
      ask(d, file_part(path) + L"\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING);
      return;
    }
    if (d.save && there && (flags & OFN_NOREADONLYRETURN) && (GetFileAttributesW(wide(path).c_str()) & FILE_ATTRIBUTE_READONLY)) {
      ask(d, file_part(path) + L"\nThis file is set to read-only.\nTry again with a different file name.",
          MB_OK | MB_ICONWARNING);
      return;
    }
    // No is the default: a Return pressed out of habit must not replace a file.
    if (d.save && there && (flags & OFN_OVERWRITEPROMPT) &&
        ask(d, file_part(path) + L" already exists.\nDo you want to replace it?",
            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return;
    if (!there && (flags & OFN_CREATEPROMPT) &&
        ask(d, file_part(path) + L"\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    paths.push_back(path);
  }
  // The result: one path, or the folder and the names, each ended by a zero, the list by two.
  std::wstring result;
  if (paths.size() == 1) {
    result = wide(paths[0]);
  } else {
    result = wide(d.folder);
    for (const auto& p : paths) result += L'\0' + file_part(p);
  }
  result += L'\0';
  // For the folder "/d" and the names a and b, result holds "/d", a, b and a zero after each, 7
  // units; the zero that ends the list makes 8. A single path needs no such extra zero.
  if (result.size() + (paths.size() > 1 ? 1 : 0) > d.w->nMaxFile || !d.w->lpstrFile) {
    // The buffer cannot take it: its first unit says how many it needs.
    size_t needed = result.size() + (paths.size() > 1 ? 1 : 0);
    if (d.w->lpstrFile && d.w->nMaxFile > 0) d.w->lpstrFile[0] = static_cast<wchar_t>(std::min<size_t>(needed, 0xFFFF));
    // Kept in the dialog's state because EndDialog only carries a button; run turns it into the
    // extended error after the modal loop.
    d.error = FNERR_BUFFERTOOSMALL;
    EndDialog(d.dlg, IDCANCEL);
    return;
  }
  std::copy(result.begin(), result.end(), d.w->lpstrFile);
  if (paths.size() > 1) d.w->lpstrFile[result.size()] = 0;
  std::wstring first = wide(paths[0]);
  size_t slash = first.rfind(L'/');
  // Index of the file name in the buffer. For "/d/a.txt" the slash is at 2, so the offset is 3. In
  // a multiple choice the first name follows the folder and its zero: "/d" is 2 long, which gives
  // 3 as well.
  d.w->nFileOffset = static_cast<WORD>(paths.size() > 1 ? wide(d.folder).size() + 1 : (slash == std::wstring::npos ? 0 : slash + 1));
  size_t dot = first.rfind(L'.');
  // Index just after the last dot: 5 for "/d/a.txt". The dot must lie behind the last slash, so
  // "/my.dir/file" gives 0, as a multiple choice does.
  d.w->nFileExtension = static_cast<WORD>(paths.size() == 1 && dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)
                                              ? dot + 1
                                              : 0);
  if (d.w->lpstrFileTitle && d.w->nMaxFileTitle > 0 && paths.size() == 1)
    copy_to_buffer(file_part(paths[0]), d.w->lpstrFileTitle, d.w->nMaxFileTitle);
  d.w->nFilterIndex = static_cast<DWORD>(d.filter + 1);
  // These two bits report the outcome, so the values the caller passed in are cleared before they
  // are set anew.
  DWORD out = flags & ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
  if (IsDlgButtonChecked(d.dlg, chx1) == BST_CHECKED) out |= OFN_READONLY;
  std::wstring def = d.w->lpstrDefExt ? d.w->lpstrDefExt : L"";
  std::wstring ext = d.w->nFileExtension ? first.substr(d.w->nFileExtension) : L"";
  // Compared without case: with the default "txt", "a.TXT" leaves the bit clear, while "a.md" and
  // a name without an extension set it.
  if (!def.empty() && lstrcmpiW(ext.c_str(), def.c_str()) != 0) out |= OFN_EXTENSIONDIFFERENT;
  d.w->Flags = out;
  // An ANSI caller's own record gets the two result bits here, ahead of CDN_FILEOK; its texts and
  // offsets are converted by run_ansi after the dialog has closed.
  if (d.a) d.a->Flags = (d.a->Flags & ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT)) | (out & (OFN_READONLY | OFN_EXTENSIONDIFFERENT));
  // The hook has the last word.
  if (notify_hook(d, CDN_FILEOK)) return;
  // Comes after the hook's consent, so a refused choice leaves the process's current folder alone.
  if (!(flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(ansi_from_path(d.folder).c_str());
  // run judges success by this flag, not by the button that EndDialog passes on.
  d.ok = true;
  EndDialog(d.dlg, IDOK);
}

// Copies the selected files into the name field. Folder rows are skipped, and when no file is
// selected the field keeps its text, so a name already typed survives a click on a folder.
void selection_changed(FileDialog& d) {
  HWND list = GetDlgItem(d.dlg, lst1);
  std::vector<std::wstring> chosen;
  if (d.multi()) {
    int items[256];
    LRESULT n = SendMessageW(list, LB_GETSELITEMS, 256, reinterpret_cast<LPARAM>(items));
    for (LRESULT i = 0; i < n; ++i)
      if (items[i] >= 0 && items[i] < static_cast<int>(d.entries.size()) && !d.entries[static_cast<size_t>(items[i])].folder)
        chosen.push_back(d.entries[static_cast<size_t>(items[i])].name);
  } else {
    LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (i >= 0 && i < static_cast<LRESULT>(d.entries.size()) && !d.entries[static_cast<size_t>(i)].folder)
      chosen.push_back(d.entries[static_cast<size_t>(i)].name);
  }
  if (chosen.size() == 1) {
    SetDlgItemTextW(d.dlg, edt1, chosen[0].c_str());
  } else if (chosen.size() > 1) {
    // Several names are quoted, the form split_names takes apart again: a and b become "a" "b".
    std::wstring t;
    for (const auto& c : chosen) t += (t.empty() ? L"\"" : L" \"") + c + L"\"";
    SetDlgItemTextW(d.dlg, edt1, t.c_str());
  }
  // Sent after the field is set, so a hook that answers with CDM_GETSPEC reads the new choice.
  notify_hook(d, CDN_SELCHANGE);
}

// CDM_ answers: the text into the caller's buffer in the caller's character set when it fits
// (a buffer too small is left alone); the size that the whole text needs, terminator included.
LRESULT answer_text(FileDialog& d, const std::wstring& text, WPARAM size, LPARAM buffer) {
  // Sizes are bytes for an ANSI caller and wide characters otherwise. "a.txt" returns 6 and is
  // copied only into a buffer of 6 or more.
  if (d.a) {
    std::string n = narrow(text);
    if (buffer && size > n.size()) copy_to_buffer(n, reinterpret_cast<char*>(buffer), size);
    return static_cast<LRESULT>(n.size() + 1);
  }
  if (buffer && size > text.size()) copy_to_buffer(text, reinterpret_cast<wchar_t*>(buffer), size);
  return static_cast<LRESULT>(text.size() + 1);
}

// Returns true when the message was one of these; the value for the sender goes into *result, and
// dialog_proc hands it on.
bool handle_cdm(FileDialog& d, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  switch (msg) {
    case CDM_GETSPEC: *result = answer_text(d, edit_text(d.dlg), wp, lp); return true;
    // With an empty name field the answer is the folder; otherwise the typed name is resolved as
    // OK would do it, but without adding the default extension.
    case CDM_GETFILEPATH: {
      std::wstring t = edit_text(d.dlg);
      *result = answer_text(d, t.empty() ? wide(d.folder) : wide(resolve_typed(d, t)), wp, lp);
      return true;
    }
    case CDM_GETFOLDERPATH: *result = answer_text(d, wide(d.folder), wp, lp); return true;
    // wp is the control's id and lp the text, which is in the caller's character set and so is
    // widened for an ANSI caller.
    case CDM_SETCONTROLTEXT: {
      std::wstring t = d.a ? widen(reinterpret_cast<const char*>(lp)) : std::wstring(reinterpret_cast<const wchar_t*>(lp));
      SetDlgItemTextW(d.dlg, static_cast<int>(wp), t.c_str());
      *result = 0;
      return true;
    }
    case CDM_HIDECONTROL:
      if (HWND c = GetDlgItem(d.dlg, static_cast<int>(wp))) ShowWindow(c, SW_HIDE);
      *result = 0;
      return true;
    case CDM_SETDEFEXT:
      *result = 0;
      return true;
    default:
      return false;
  }
}

// Serves as the dialog procedure when the caller gives a template but no hook; FALSE leaves the
// other messages to the default handling.
INT_PTR CALLBACK quiet_child(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

// Puts the caller's child dialog in: where its stc32 control says the standard controls go, or
// below them.
void add_child(FileDialog& d) {
  // A hook without a template still needs a child window, because notify_hook sends the CDN_
  // notices to it.
  if (!d.explorer() || (!d.hook() && !d.child_template)) return;
  DialogTemplate t;
  if (d.child_template) t = *d.child_template;
  // Frame and popup styles are taken off so that the template can live inside the dialog.
  // DS_CONTROL lets the Tab key move between its controls and the dialog's own.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL | WS_VISIBLE;
  if (!d.child_template) t.style |= DS_SETFONT, t.font = DialogTemplate::Font{8, 0, false, 0, L"MS Shell Dlg"};
  t.x = t.y = 0;
  // With OFN_ENABLETEMPLATEHANDLE, hInstance holds the template itself and must not be passed on
  // as a module.
  HINSTANCE inst = (d.flags() & OFN_ENABLETEMPLATEHANDLE) ? nullptr : d.w->hInstance;
  auto proc = d.hook() ? reinterpret_cast<DLGPROC>(d.hook()) : quiet_child;
  // Created with the caller's character set, and with its record as the lParam of WM_INITDIALOG,
  // so the hook sees both in the form it expects.
  d.child = d.a ? CreateDialogIndirectParamA(inst, &t, d.dlg, proc, d.caller_record())
                : CreateDialogIndirectParamW(inst, &t, d.dlg, proc, d.caller_record());
  if (!d.child) return;
  RECT dr{}, cr{};
  GetClientRect(d.dlg, &dr);
  GetClientRect(d.child, &cr);
  HWND place = GetDlgItem(d.child, stc32);
  POINT offset{0, 0};
  if (place) {
    RECT pr{};
    GetWindowRect(place, &pr);
    POINT o{pr.left, pr.top};
    // The child sits at 0,0 of the dialog, so a point in its client area is the same point in the
    // dialog's.
    ScreenToClient(d.child, &o);
    offset = o;
    // The standard controls move to the place the template keeps for them.
    for (HWND c = GetWindow(d.dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (c == d.child) continue;
      RECT r{};
      GetWindowRect(c, &r);
      POINT p{r.left, r.top};
      ScreenToClient(d.dlg, &p);
      // The z-order is left alone because the loop walks the siblings by it.
      SetWindowPos(c, nullptr, p.x + offset.x, p.y + offset.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Lies behind the standard controls and is large enough for them: with the place at 0,40 and a
    // dialog area of 450 by 300, the child is at least 450 by 340.
    SetWindowPos(d.child, HWND_BOTTOM, 0, 0, std::max(cr.right, dr.right + offset.x), std::max(cr.bottom, dr.bottom + offset.y),
                 SWP_NOACTIVATE);
  } else {
    // Without a place the standard controls stay where they are and the child starts at the old
    // bottom edge of the dialog.
    SetWindowPos(d.child, HWND_BOTTOM, 0, dr.bottom, std::max(cr.right, dr.right), cr.bottom, SWP_NOACTIVATE);
  }
  RECT child_rect{};
  GetWindowRect(d.child, &child_rect);
  POINT br{child_rect.right, child_rect.bottom};
  ScreenToClient(d.dlg, &br);
  // The dialog grows to show the whole child but does not shrink. The size is that of the client
  // area, so the frame is added before it is applied.
  RECT want{0, 0, std::max<LONG>(dr.right, br.x), std::max<LONG>(dr.bottom, br.y)};
  AdjustWindowRectEx(&want, static_cast<DWORD>(GetWindowLongPtrW(d.dlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(d.dlg, GWL_EXSTYLE)));
  SetWindowPos(d.dlg, nullptr, 0, 0, want.right - want.left, want.bottom - want.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Having grown, the dialog may reach over the edge of the screen; this asks it to move back into
  // view.
  SendMessageW(d.dlg, DM_REPOSITION, 0, 0);
}

// Fills the controls, then adds the child, then sends the opening notices. In that order a hook
// finds the list, the type and the name in place from its first message on.
void init(FileDialog& d) {
  HWND types = GetDlgItem(d.dlg, cmb1);
  for (const auto& f : d.filters) SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.label.c_str()));
  // The caller counts types from 1, and 0 means none given, which picks the first. The result is
  // kept in range: 9 with three filters becomes index 2, and no filters give 0.
  int index = d.w->nFilterIndex ? static_cast<int>(d.w->nFilterIndex) - 1 : 0;
  d.filter = std::clamp(index, 0, std::max(0, static_cast<int>(d.filters.size()) - 1));
  SendMessageW(types, CB_SETCURSEL, d.filters.empty() ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(d.filter), 0);
  if (!d.filters.empty()) d.opened_filter = d.filter;
  if (d.flags() & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(d.dlg, chx1), SW_HIDE);
  else CheckDlgButton(d.dlg, chx1, (d.flags() & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  if (!(d.flags() & OFN_SHOWHELP)) ShowWindow(GetDlgItem(d.dlg, pshHelp), SW_HIDE);
  // Reads the style bit because IsWindowVisible also depends on the parent, and the dialog itself
  // may not be shown yet.
  d.read_only_box = (GetWindowLongPtrW(GetDlgItem(d.dlg, chx1), GWL_STYLE) & WS_VISIBLE) != 0;
  // The name the caller offers, without its folder.
  std::wstring initial = d.w->lpstrFile ? d.w->lpstrFile : L"";
  size_t slash = initial.find_last_of(L"/\\");
  SetDlgItemTextW(d.dlg, edt1, slash == std::wstring::npos ? initial.c_str() : initial.c_str() + slash + 1);
  fill_list(d);
  add_child(d);
  SetFocus(GetDlgItem(d.dlg, edt1));
  // The offered name is selected, so typing replaces it.
  SendDlgItemMessageW(d.dlg, edt1, EM_SETSEL, 0, -1);
  notify_hook(d, CDN_INITDONE);
  notify_hook(d, CDN_FOLDERCHANGE);
  notify_hook(d, CDN_SELCHANGE);
  // Posted, so that the answer is applied from the message loop after WM_INITDIALOG has been dealt
  // with.
  PostMessageW(d.dlg, kMsgApplyAnswer, 0, 0);
}

// Works the controls as a user would, so a queued answer passes the same checks as a typed name
// and may bring up the same questions.
void apply_answer(FileDialog& d) {
  std::optional<CommonDialogAnswer> taken = take_answer(d.dlg, CommonDialogAnswer::Kind::File, "file dialog", &d.answered);
  if (!taken) return;
  const CommonDialogAnswer& answer = *taken;
  // Counted from 1; 0 or a number beyond the list leaves the type as it is.
  if (answer.filter_index > 0 && answer.filter_index <= static_cast<int>(d.filters.size())) {
    SendDlgItemMessageW(d.dlg, cmb1, CB_SETCURSEL, static_cast<WPARAM>(answer.filter_index - 1), 0);
    // CB_SETCURSEL does not notify the dialog, so the notice is sent by hand; without it the
    // filter and the list would stay on the old type.
    SendMessageW(d.dlg, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d.dlg, cmb1)));
  }
  // As a person does it: the name typed into the field, then OK.
  SetDlgItemTextW(d.dlg, edt1, answer.path.c_str());
  press(d.dlg, IDOK);
}

INT_PTR CALLBACK dialog_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtrW(h, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    d = reinterpret_cast<FileDialog*>(lp);
    SetWindowLongPtrW(h, DWLP_USER, lp);
    d->dlg = h;
  }
  // Windows sends some messages before WM_INITDIALOG, when there is no state yet.
  if (!d) return FALSE;
  // An old-style hook sees the dialog's own messages first; WM_INITDIALOG once the dialog is set
  // up, with the caller's record.
  if (!d->explorer() && d->hook()) {
    if (msg == WM_INITDIALOG) {
      // The dialog is set up before the hook hears of it, so the hook can change finished
      // controls. It gets the caller's record in place of lp, which here points to the internal
      // state.
      init(*d);
      return static_cast<INT_PTR>(d->hook()(h, msg, wp, d->caller_record()));
    }
    // A nonzero answer means that the hook has dealt with the message, and the dialog does nothing
    // more with it.
    if (UINT_PTR r = d->hook()(h, msg, wp, lp)) return static_cast<INT_PTR>(r);
  }
  LRESULT result = 0;
  if (handle_cdm(*d, msg, wp, lp, &result)) {
    // A dialog procedure's return value only says whether the message was handled; the sender of a
    // CDM_ message gets its result through DWLP_MSGRESULT.
    SetWindowLongPtrW(h, DWLP_MSGRESULT, result);
    return TRUE;
  }
  switch (msg) {
    case WM_INITDIALOG:
      init(*d);
      // FALSE keeps the focus that init gave to the name field.
      return FALSE;
    case kMsgApplyAnswer:
      apply_answer(*d);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
          press_ok(*d);
          return TRUE;
        case IDCANCEL:
          EndDialog(h, IDCANCEL);
          return TRUE;
        case psh16:
          // At "/" the parent is "/" again, so the button just refills the list there.
          go_to(*d, fs::path(d->folder).parent_path().string());
          return TRUE;
        case lst1:
          if (HIWORD(wp) == LBN_SELCHANGE) {
            selection_changed(*d);
          } else if (HIWORD(wp) == LBN_DBLCLK) {
            // The caret row is the one double-clicked in lists of both kinds, while LB_GETCURSEL
            // is meant for single selection.
            LRESULT i = SendDlgItemMessageW(h, lst1, LB_GETCARETINDEX, 0, 0);
            if (i >= 0 && i < static_cast<LRESULT>(d->entries.size())) {
              const Entry& e = d->entries[static_cast<size_t>(i)];
              // go_to rebuilds entries, so e is dead after the call; join makes its own string
              // beforehand. For a file, the name field was already set by the selection change of
              // the first click.
              if (e.folder) go_to(*d, join(d->folder, path_from_wide(e.name.c_str())));
              else press_ok(*d);
            }
          }
          return TRUE;
        case cmb1:
          if (HIWORD(wp) == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessageW(h, cmb1, CB_GETCURSEL, 0, 0);
            if (i >= 0) d->filter = static_cast<int>(i);
            d->typed_pattern.reset();
            fill_list(*d);
            // Stored before the notice, so a wide caller's hook reads the new type from its
            // record.
            d->w->nFilterIndex = static_cast<DWORD>(d->filter + 1);
            notify_hook(*d, CDN_TYPECHANGE);
          }
          return TRUE;
        case cmb2:
          if (HIWORD(wp) == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessageW(h, cmb2, CB_GETCURSEL, 0, 0);
            wchar_t buf[1024]{};
            // CB_GETLBTEXT takes no buffer size, so the length is tested first; 1023 characters
            // and the zero just fit.
            if (i >= 0 && SendDlgItemMessageW(h, cmb2, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 1024) {
              SendDlgItemMessageW(h, cmb2, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
              std::string target = path_from_wide(buf);
              // Choosing the folder already shown does not refill the list or notify the hook.
              if (target != d->folder) go_to(*d, target);
            }
          }
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

DialogTemplate build_template(const FileDialog& d) {
  std::wstring title = d.w->lpstrTitle ? d.w->lpstrTitle : (d.save ? L"Save As" : L"Open");
  DialogTemplate t = dialog_frame(title, kWidth, kHeight);
  // Centring would override the position set at the end of this function.
  t.style &= ~DS_CENTER;
  // LBS_NOTIFY is what makes the list report selections and double-clicks. LBS_SORT must stay out,
  // since fill_list relies on rows keeping their order.
  DWORD list_style = WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                     (d.multi() ? LBS_EXTENDEDSEL : 0);
  // The order is also the Tab order, and each label stands directly before its control so that the
  // label's access key moves the focus there.
  t.items = {
      item(L"Static", L"Look &in:", stc4, SS_LEFT, 7, 8, 40, 10),
      item(L"ComboBox", L"", cmb2, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 50, 6, 200, 150),
      item(L"Button", L"Up", psh16, WS_TABSTOP | BS_PUSHBUTTON, 255, 6, 38, 12),
      item(L"ListBox", L"", lst1, list_style, 7, 22, 286, 100),
      item(L"Static", L"File &name:", stc3, SS_LEFT, 7, 130, 50, 10),
      item(L"Edit", L"", edt1, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 60, 128, 170, 12),
      item(L"Static", L"Files of &type:", stc2, SS_LEFT, 7, 148, 50, 10),
      item(L"ComboBox", L"", cmb1, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 60, 146, 170, 100),
      item(L"Button", L"Open as &read-only", chx1, WS_TABSTOP | BS_AUTOCHECKBOX, 60, 164, 120, 10),
      item(L"Button", d.save ? L"&Save" : L"&Open", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 240, 127, 53, 14),
      item(L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 240, 145, 53, 14),
      item(L"Button", L"&Help", pshHelp, WS_TABSTOP | BS_PUSHBUTTON, 240, 163, 53, 14),
  };
  t.x = 10;
  t.y = 10;
  return t;
}

bool holds_a_file_of_the_chosen_type(const FileDialog& d, const std::string& folder) {
  // Taken from the record because d.filter is not set until init runs, and this is needed before
  // the dialog exists.
  const int chosen = d.w->nFilterIndex ? static_cast<int>(d.w->nFilterIndex) - 1 : 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code e2;
    if (!it->is_directory(e2) && matches_type(d, chosen, wide(it->path().filename().string()))) return true;
  }
  return false;
}

// Gathers folders in order of preference and returns the first that exists: the caller's initial
// folder, then that of the offered file, then the fallbacks below. The filters must have been
// parsed before.
std::string start_folder(const FileDialog& d) {
  std::vector<std::string> candidates;
  if (d.w->lpstrInitialDir && *d.w->lpstrInitialDir) candidates.push_back(resolve_path(path_from_wide(d.w->lpstrInitialDir)));
  if (d.w->lpstrFile && *d.w->lpstrFile) {
    std::string f = resolve_path(path_from_wide(d.w->lpstrFile));
    std::string parent = fs::path(f).parent_path().string();
    if (!parent.empty()) candidates.push_back(parent);
  }
  // Without a folder from the caller the dialog starts where the current folder holds a file of
  // the chosen type, else in the user's documents folder: the current folder of a program is
  // rarely one its user chose (here it is the program's scratch folder).
  char cwd[4096]{};
  std::string current;
  if (GetCurrentDirectoryA(sizeof(cwd), cwd) > 0) current = resolve_path(path_from_ansi(cwd));
  if (!current.empty() && holds_a_file_of_the_chosen_type(d, current)) candidates.push_back(current);
  candidates.push_back(xdg_user_folder("DOCUMENTS", "Documents"));
  candidates.push_back(home_folder());
  // Added again without the test for files, as a last resort when neither the documents nor the
  // home folder exists.
  if (!current.empty()) candidates.push_back(current);
  for (const auto& c : candidates)
    if (!c.empty() && is_folder(c)) return c;
  return "/";
}

// Checks the record, runs the modal dialog and sets the extended error.
BOOL run(FileDialog& d) {
  // Clears the error of an earlier dialog, so that FALSE with an error of 0 means the user
  // cancelled.
  set_error(0);
  // Must come before the first use of flags(), which reads the record.
  if (!d.w) return set_error(CDERR_INITIALIZATION), FALSE;
  if ((d.flags() & OFN_ENABLEHOOK) && !d.w->lpfnHook) return set_error(CDERR_NOHOOK), FALSE;
  if (d.flags() & OFN_ENABLETEMPLATEHANDLE) {
    if (!d.w->hInstance) return set_error(CDERR_NOHINSTANCE), FALSE;
    // The handle is used as a pointer to a DialogTemplate and copied, so add_child can change
    // styles without touching the caller's template.
    d.child_template = *reinterpret_cast<const DialogTemplate*>(d.w->hInstance);
  } else if (d.flags() & OFN_ENABLETEMPLATE) {
    if (!d.w->lpTemplateName) return set_error(CDERR_NOTEMPLATE), FALSE;
    d.child_template = find_dialog_template(d.w->hInstance, d.w->lpTemplateName);
    if (!d.child_template) return set_error(CDERR_FINDRESFAILURE), FALSE;
  }
  d.filters = parse_filters(d.w->lpstrFilter);
  // Needs the filters parsed above, because the current folder is searched for a file of the
  // chosen type.
  d.folder = start_folder(d);
  DialogTemplate t = build_template(d);
  CommonDialogRecord rec{d.save ? L"save" : L"open", t.title, wide(d.folder), false};
  for (const Filter& f : d.filters) rec.types.push_back(f.label);
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &t, owner_of(d.w->hwndOwner), dialog_proc, reinterpret_cast<LPARAM>(&d));
  rec.answered = d.answered;
  rec.read_only_box = d.read_only_box;
  // Names the type that was shown at the start, even if the user changed it later.
  if (d.opened_filter >= 0) rec.opened_type = d.filters[static_cast<size_t>(d.opened_filter)].label;
  // Recorded before the result is judged, so cancelled and failed dialogs are listed too.
  common_dialog_answers().record(rec);
  if (r == -1) return set_error(CDERR_DIALOGFAILURE), FALSE;
  if (d.error) return set_error(d.error), FALSE;
  return d.ok ? TRUE : FALSE;
}

// An ANSI caller's double-zero-ended list of texts, widened.
std::wstring widen_list(LPCSTR list) {
  std::wstring out;
  if (!list) return out;
  const char* p = list;
  while (*p) {
    std::string one = p;
    out += widen(one);
    // The zeros are kept inside the string, which knows its length, so c_str() gives parse_filters
    // a whole list and not just its first label.
    out += L'\0';
    p += one.size() + 1;
    if (!*p) break;
    std::string two = p;
    out += widen(two);
    out += L'\0';
    p += two.size() + 1;
  }
  out += L'\0';
  return out;
}

// Runs the dialog on a widened copy of the record, then converts the results back into the
// caller's buffers. The local strings and vectors must outlive run, since w points into them.
BOOL run_ansi(OPENFILENAMEA* a, bool save) {
  if (!a) return set_error(CDERR_INITIALIZATION), FALSE;
  std::wstring filter = widen_list(a->lpstrFilter);
  std::wstring initial = a->lpstrInitialDir ? widen(a->lpstrInitialDir) : L"";
  std::wstring title = a->lpstrTitle ? widen(a->lpstrTitle) : L"";
  std::wstring def = a->lpstrDefExt ? widen(a->lpstrDefExt) : L"";
  // A template name may be a number packed into the pointer; widening it would read that number as
  // an address, so it is passed through unchanged below.
  std::wstring tmpl = a->lpTemplateName && !IS_INTRESOURCE(a->lpTemplateName) ? widen(a->lpTemplateName) : L"";
  // At least one element, so that file[0] can be read even when the caller gives a size of 0.
  std::vector<wchar_t> file(std::max<DWORD>(a->nMaxFile, 1), 0);
  if (a->lpstrFile) {
    std::wstring f = widen(a->lpstrFile);
    copy_to_buffer(f, file.data(), file.size());
  }
  std::vector<wchar_t> file_title(std::max<DWORD>(a->nMaxFileTitle, 1), 0);
  OPENFILENAMEW w{};
  w.lStructSize = sizeof(w);
  w.hwndOwner = a->hwndOwner;
  w.hInstance = a->hInstance;
  // Null stays null instead of becoming an empty text, because the dialog tells the two apart: a
  // null title, for example, brings the default "Open" or "Save As".
  w.lpstrFilter = a->lpstrFilter ? filter.c_str() : nullptr;
  w.nFilterIndex = a->nFilterIndex;
  w.lpstrFile = a->lpstrFile ? file.data() : nullptr;
  w.nMaxFile = a->nMaxFile;
  w.lpstrFileTitle = a->lpstrFileTitle ? file_title.data() : nullptr;
  w.nMaxFileTitle = a->nMaxFileTitle;
  w.lpstrInitialDir = a->lpstrInitialDir ? initial.c_str() : nullptr;
  w.lpstrTitle = a->lpstrTitle ? title.c_str() : nullptr;
  w.Flags = a->Flags;
  w.lpstrDefExt = a->lpstrDefExt ? def.c_str() : nullptr;
  w.lCustData = a->lCustData;
  w.lpfnHook = a->lpfnHook;
  w.lpTemplateName = !a->lpTemplateName ? nullptr
                     : IS_INTRESOURCE(a->lpTemplateName) ? reinterpret_cast<LPCWSTR>(a->lpTemplateName)
                                                          : tmpl.c_str();
  FileDialog d;
  d.w = &w;
  d.a = a;
  d.save = save;
  BOOL ok = run(d);
  if (d.error == FNERR_BUFFERTOOSMALL && a->lpstrFile && a->nMaxFile > 0) a->lpstrFile[0] = static_cast<char>(file[0] & 0xFF);
  if (!ok) return FALSE;
  // The results in the caller's character set, offsets counted in its bytes.
  std::wstring path(file.data());
  std::string narrow_path = narrow(path);
  // Checked again in bytes: a path that fitted as wide characters can be longer in the caller's
  // character set.
  if (narrow_path.size() + 1 > a->nMaxFile) return set_error(FNERR_BUFFERTOOSMALL), FALSE;
  // A multiple choice keeps its zero-separated names.
  size_t wide_len = path.size();
  std::string all = narrow_path;
  if (wide_len + 1 < file.size() && file[wide_len + 1]) {
    size_t i = wide_len + 1;
    // With "/d", a and b in the buffer, i starts at 3 for a, moves to 5 for b and stops at the
    // zero at 7.
    while (i < file.size() && file[i]) {
      std::wstring name(file.data() + i);
      all += '\0' + narrow(name);
      i += name.size() + 1;
    }
    all += '\0';
  }
  if (all.size() + 1 > a->nMaxFile) return set_error(FNERR_BUFFERTOOSMALL), FALSE;
  std::copy(all.begin(), all.end(), a->lpstrFile);
  // The closing zero. After several names it follows the one added above, which gives the double
  // zero that ends the list.
  a->lpstrFile[all.size()] = 0;
  a->nFileOffset = static_cast<WORD>(narrow(path.substr(0, w.nFileOffset)).size());
  // Measured by converting the text before the extension and counting its bytes: in "/é/a.txt" the
  // wide offset is 5, and it becomes 6 if é takes two bytes.
  a->nFileExtension = w.nFileExtension ? static_cast<WORD>(narrow(path.substr(0, w.nFileExtension)).size()) : 0;
  if (a->lpstrFileTitle && a->nMaxFileTitle > 0) copy_to_buffer(narrow(file_title.data()), a->lpstrFileTitle, a->nMaxFileTitle);
  a->nFilterIndex = w.nFilterIndex;
  return TRUE;
}

}  // namespace

}  // namespace plat::comdlg

using namespace plat::comdlg;

// The ANSI record stays null, which is how the dialog knows a wide caller; results then go
// straight into the caller's record. A null record is turned down in run.
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
  FileDialog d;
  d.w = ofn;
  return run(d);
}
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) {
  FileDialog d;
  d.w = ofn;
  d.save = true;
  return run(d);
}
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return run_ansi(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return run_ansi(ofn, true); }
