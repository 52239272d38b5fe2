// The common item dialogs on the layer's open and save dialogs: the settings a caller makes are
// kept until Show, which runs the open or save dialog with them and keeps the chosen path and
// type for GetResult and GetFileTypeIndex. Shell items here are file-system paths.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "builtin_module.h"
#include "kernel_paths.h"
#include "win32_item_dialog.h"

// Registers COM classes for an open and a save dialog, and the call that makes a shell item from a
// path. ItemDialog keeps each setting in a member; Show builds an OPENFILENAMEW from them, runs
// GetOpenFileNameW or GetSaveFileNameW as kSave says, and stores the confirmed path, which
// GetResult wraps in a ShellItem. GetResult therefore fails until a Show has been confirmed.
// Objects count references from one, so whoever makes one either hands that reference on or
// releases it after QueryInterface.
const CLSID CLSID_FileOpenDialog = {0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
const CLSID CLSID_FileSaveDialog = {0xC0B4E2F3, 0xBA21, 0x4773, {0x8D, 0xBA, 0x33, 0x5E, 0xC9, 0x46, 0xEB, 0x8B}};
const IID IID_IFileDialog = {0x42F85136, 0xDB7E, 0x439C, {0x85, 0xF1, 0xE4, 0x07, 0x5D, 0x13, 0x5F, 0xC8}};
const IID IID_IFileOpenDialog = {0xD57C7288, 0xD4AD, 0x4768, {0xBE, 0x02, 0x9D, 0x96, 0x95, 0x32, 0xD9, 0x60}};
const IID IID_IFileSaveDialog = {0x84BCCD23, 0x5FDE, 0x4CDB, {0xAE, 0xA4, 0xAF, 0x64, 0xB8, 0x3D, 0x78, 0xAB}};
const IID IID_IFileDialogCustomize = {0xE6FDD21A, 0x163F, 0x4975, {0x9C, 0x8C, 0xA6, 0x9F, 0x1B, 0xA3, 0x70, 0x34}};
const IID IID_IShellItem = {0x43826D1E, 0xE718, 0x42EE, {0xBC, 0x55, 0xA1, 0xE2, 0x61, 0xC3, 0x7B, 0xFE}};

namespace plat::comdlg {

namespace {

namespace fs = std::filesystem;

// Room for the chosen path, in UTF-16 units.
constexpr DWORD kPathUnits = 1024;

// The block comes from the task allocator, so whoever receives it frees it with CoTaskMemFree. A
// five-unit text takes six units, the last for the terminator; out is written only on success.
HRESULT task_text(const std::wstring& text, LPWSTR* out) {
  auto* block = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!block) return E_OUTOFMEMORY;
  std::copy(text.begin(), text.end(), block);
  block[text.size()] = 0;
  *out = block;
  return S_OK;
}

// The private destructor keeps these objects on the heap and leaves Release as the one way to
// destroy them.
class ShellItem final : public IShellItem {
 public:
  explicit ShellItem(std::wstring path) : path_(std::move(path)) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown) && !(iid == IID_IShellItem)) return E_NOINTERFACE;
    *out = static_cast<IShellItem*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The new count is kept in a local because refs_ is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetDisplayName(SIGDN kind, LPWSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    switch (kind) {
      case SIGDN_FILESYSPATH: return task_text(path_, name);
      case SIGDN_NORMALDISPLAY:
      case SIGDN_PARENTRELATIVEPARSING: {
        // The display name is what follows the last slash: "/pics/a.png" gives "a.png". The root
        // "/" is returned whole, since cutting after its slash would leave nothing.
        const size_t slash = path_.find_last_of(L'/');
        return task_text(slash == std::wstring::npos || path_.size() == 1 ? path_ : path_.substr(slash + 1), name);
      }
      default: return E_INVALIDARG;
    }
  }

 private:
  ~ShellItem() = default;
  std::atomic<ULONG> refs_{1};
  std::wstring path_;
};

// Gives an empty string for a null item or one without a file-system path. The text is copied
// before its task block is freed, so the caller owes nothing.
std::wstring path_of(IShellItem* item) {
  LPWSTR text = nullptr;
  if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &text)) || !text) return {};
  std::wstring path = text;
  CoTaskMemFree(text);
  return path;
}

// The open dialog's flags for the item options a caller may set.
DWORD classic_flags(DWORD options) {
  // These four are set whatever the caller asked, which is why FOS_NOCHANGEDIR needs no test
  // below.
  DWORD flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (options & FOS_OVERWRITEPROMPT) flags |= OFN_OVERWRITEPROMPT;
  if (options & FOS_PATHMUSTEXIST) flags |= OFN_PATHMUSTEXIST;
  if (options & FOS_FILEMUSTEXIST) flags |= OFN_FILEMUSTEXIST;
  if (options & FOS_NOTESTFILECREATE) flags |= OFN_NOTESTFILECREATE;
  return flags;
}

// kSave picks the interface id, the default options and the dialog that Show runs, so both dialogs
// share the rest of the code.
template <class Interface, bool kSave>
class ItemDialog final : public Interface, public IFileDialogCustomize {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const IID& own = kSave ? IID_IFileSaveDialog : IID_IFileOpenDialog;
    // The two bases sit at different addresses in the object, so each id needs the cast to its own
    // base. IUnknown goes through Interface each time, which keeps one identity pointer for the
    // object.
    if (iid == IID_IUnknown || iid == IID_IFileDialog || iid == own) *out = static_cast<Interface*>(this);
    else if (iid == IID_IFileDialogCustomize) *out = static_cast<IFileDialogCustomize*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* specs) override {
    // A null array is fine with a count of zero, which clears the types set before.
    if (count && !specs) return E_INVALIDARG;
    filters_.clear();
    // Two types become "Text\0*.txt\0Pictures\0*.png\0", the pair layout lpstrFilter takes. A
    // missing pattern turns into one that matches all files.
    for (UINT i = 0; i < count; ++i) {
      filters_ += specs[i].pszName ? specs[i].pszName : L"";
      filters_ += L'\0';
      filters_ += specs[i].pszSpec ? specs[i].pszSpec : L"*.*";
      filters_ += L'\0';
    }
    type_count_ = count;
    return S_OK;
  }
  HRESULT SetFileTypeIndex(UINT index) override {
    type_index_ = index;
    return S_OK;
  }
  HRESULT GetFileTypeIndex(UINT* index) override {
    if (!index) return E_POINTER;
    *index = type_index_;
    return S_OK;
  }
  HRESULT SetOptions(DWORD options) override {
    options_ = options;
    return S_OK;
  }
  HRESULT GetOptions(DWORD* options) override {
    if (!options) return E_POINTER;
    *options = options_;
    return S_OK;
  }
  HRESULT SetFolder(IShellItem* folder) override {
    if (!folder) return E_INVALIDARG;
    folder_ = path_of(folder);
    return S_OK;
  }
  HRESULT SetFileName(LPCWSTR name) override {
    name_ = name ? name : L"";
    return S_OK;
  }
  HRESULT SetTitle(LPCWSTR title) override {
    title_ = title ? title : L"";
    return S_OK;
  }
  HRESULT SetDefaultExtension(LPCWSTR extension) override {
    extension_ = extension ? extension : L"";
    // lpstrDefExt takes an extension without its dot, so ".png" is kept as "png".
    if (!extension_.empty() && extension_.front() == L'.') extension_.erase(extension_.begin());
    return S_OK;
  }
  // The new item's first reference passes to the caller, who must release it. Each call makes a
  // separate item.
  HRESULT GetResult(IShellItem** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (result_.empty()) return E_UNEXPECTED;
    *item = new ShellItem(result_);
    return S_OK;
  }
  HRESULT EnableOpenDropDown(DWORD id) override {
    drop_down_ = id;
    return S_OK;
  }

  HRESULT Show(HWND owner) override {
    // The buffer starts as zeros and takes at most 1023 units of the name, so the text handed over
    // is terminated even when the name was cut.
    std::vector<wchar_t> file(kPathUnits, 0);
    std::copy_n(name_.begin(), std::min<size_t>(name_.size(), kPathUnits - 1), file.begin());
    // The added zero closes the list after its last pair. The string has to be a named local,
    // because ofn holds a bare pointer into it until the dialog returns.
    const std::wstring filters = filters_ + L'\0';
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = type_count_ ? filters.c_str() : nullptr;
    ofn.nFilterIndex = type_index_;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kPathUnits;
    ofn.lpstrInitialDir = folder_.empty() ? nullptr : folder_.c_str();
    ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
    ofn.lpstrDefExt = extension_.empty() ? nullptr : extension_.c_str();
    ofn.Flags = classic_flags(options_);
    const BOOL chosen = kSave ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // Both a cancel and a failure return FALSE; an extended error of zero is what marks the
    // cancel.
    if (!chosen) return CommDlgExtendedError() ? E_FAIL : HRESULT_CANCELLED;
    // The person may have switched the type, so the index is taken back for GetFileTypeIndex and
    // for the next Show.
    type_index_ = ofn.nFilterIndex;
    result_ = file.data();
    return S_OK;
  }

 private:
  ~ItemDialog() = default;
  std::atomic<ULONG> refs_{1};
  std::wstring filters_;  // name and pattern of each type, each ended by a zero
  UINT type_count_ = 0;
  // Counts from one, as nFilterIndex does, so the first type is preselected.
  UINT type_index_ = 1;
  // The defaults of the system's dialogs: paths that must exist, an overwrite prompt for a save.
  DWORD options_ = kSave ? FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR
                         : FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST | FOS_NOCHANGEDIR;
  std::wstring folder_;
  std::wstring name_;
  std::wstring title_;
  std::wstring extension_;
  std::wstring result_;
  DWORD drop_down_ = 0;
};

template <class Interface, bool kSave>
HRESULT make_dialog(REFIID iid, void** out) {
  // The count goes from 1 to 2 in a successful QueryInterface and back to 1 in Release, leaving
  // the caller's reference. If the interface is refused, Release takes it to 0 and frees the
  // dialog.
  auto* dialog = new ItemDialog<Interface, kSave>();
  const HRESULT hr = dialog->QueryInterface(iid, out);
  dialog->Release();
  return hr;
}

// Registration happens while this constant is initialised, before main in a plain program. The
// save class is registered only if the open class was accepted.
const bool g_classes = plat::register_com_class(CLSID_FileOpenDialog, &make_dialog<IFileOpenDialog, false>) &&
                       plat::register_com_class(CLSID_FileSaveDialog, &make_dialog<IFileSaveDialog, true>);

// The shell's item call lives in its library under its own name, where callers look it up.
const bool g_shell_items = plat::register_builtin_module(plat::BuiltinModule{
    "shell32.dll", {{"SHCreateItemFromParsingName", 0, plat::to_farproc(&SHCreateItemFromParsingName)}}, nullptr});

}  // namespace

}  // namespace plat::comdlg

HRESULT SHCreateItemFromParsingName(LPCWSTR path, void*, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!path || !*path) return E_INVALIDARG;
  // The item keeps the resolved path, the same one whose existence is tested, not the caller's
  // spelling.
  const std::string resolved = plat::resolve_path(plat::path_from_wide(path));
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as not found.
  if (!std::filesystem::exists(resolved, ec)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  auto* item = new plat::comdlg::ShellItem(plat::wide_from_path(resolved));
  const HRESULT hr = item->QueryInterface(iid, out);
  item->Release();
  return hr;
}
