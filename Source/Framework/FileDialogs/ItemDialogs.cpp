// Both file dialogs on the common item dialog.
#include <memory>
#include <vector>

#include "effects/documents_folder.h"
#include "Framework/FileDialogs/FileOpenDialog.h"
#include "Framework/FileDialogs/FileSaveDialog.h"
#include "Framework/FileDialogs/ItemDialogSupport.h"
#include "win32_item_dialog.h"
#include "win32_module.h"

namespace Vantyr::Brisal::Framework {

namespace {

// Releases a COM interface when it goes.
struct ComRelease {
  // The parameter is IUnknown, so one deleter serves each COM interface type held in a ComPtr.
  void operator()(IUnknown* p) const {
    if (p) p->Release();
  }
};
template <class T>
using ComPtr = std::unique_ptr<T, ComRelease>;

// Class-context mask of the dialogs: in-process server and handler, local and remote server.
constexpr DWORD kDialogContext = 23;
// FOS_FORCEFILESYSTEM limits the choice to items with a file system path, which TakeItemResult
// asks for later. Unlike the save options, these demand an existing file and show the preview
// pane.
constexpr DWORD kOpenOptions = FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST | FOS_NOTESTFILECREATE |
                               FOS_DEFAULTNOMINIMODE | FOS_FORCEPREVIEWPANEON;
constexpr DWORD kSaveOptions =
    FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOTESTFILECREATE | FOS_DEFAULTNOMINIMODE;
// Pins the combined bits, so a change to either set, or to a flag's definition, stops the build
// until the expected values are changed too.
static_assert(kOpenOptions == 0x60011840 && kSaveOptions == 0x20010842);
// The open button's drop-down, to which nothing is added.
constexpr DWORD kOpenDropDownId = 12345;

// Types, index, title and file name, as both dialogs take them.
void hand_over(IFileDialog* dialog, const std::vector<COMDLG_FILTERSPEC>& specs, int32_t type_index,
               const std::wstring& title, const std::wstring& file_name) {
  // The types go in before the index, because the index counts from 1 within the list just handed
  // over.
  dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.empty() ? nullptr : specs.data());
  dialog->SetFileTypeIndex(static_cast<UINT>(type_index));
  dialog->SetTitle(title.c_str());
  dialog->SetFileName(file_name.c_str());
}

// The shell allocates the text and the caller must free it with CoTaskMemFree, so it is copied
// first. The flag given tells a failed call from an empty name, as both return an empty string.
std::wstring display_name(IShellItem* item, SIGDN kind, bool* given) {
  LPWSTR text = nullptr;
  *given = SUCCEEDED(item->GetDisplayName(kind, &text)) && text;
  std::wstring out = *given ? text : L"";
  if (text) CoTaskMemFree(text);
  return out;
}

}  // namespace

std::vector<COMDLG_FILTERSPEC> filter_specs(const std::vector<std::wstring>& filters) {
  std::vector<COMDLG_FILTERSPEC> specs;
  // The pairs borrow the character pointers of the filter texts, so the list must neither change
  // nor go away while they are in use. Three texts give one pair, and an empty list gives none.
  for (size_t k = 0; k + 1 < filters.size(); k += 2) specs.push_back({filters[k].c_str(), filters[k + 1].c_str()});
  return specs;
}

HRESULT create_shell_item_from_path(const std::wstring& path, IShellItem** out) {
  *out = nullptr;
  HMODULE shell = LoadLibraryA("shell32.dll");
  if (!shell) return E_FAIL;
  using Maker = HRESULT (*)(LPCWSTR, void*, REFIID, void**);
  auto make = plat::proc_cast<Maker>(GetProcAddress(shell, "SHCreateItemFromParsingName"));
  const HRESULT hr = make ? make(path.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(out)) : E_FAIL;
  FreeLibrary(shell);
  return hr;
}

// Must run after a successful Show, since the dialog has no result before that. The type is taken
// first and is kept even when no result item can be had; name and folder are each replaced only
// when the shell supplies their text.
void CommonFileDialog::TakeItemResult(IFileDialog* dialog) {
  UINT index = 0;
  if (SUCCEEDED(dialog->GetFileTypeIndex(&index))) SelectTypeAt(static_cast<int32_t>(index));
  IShellItem* raw = nullptr;
  if (FAILED(dialog->GetResult(&raw)) || !raw) return;
  ComPtr<IShellItem> result(raw);
  bool given = false;
  std::wstring name = display_name(result.get(), SIGDN_PARENTRELATIVEPARSING, &given);
  if (given) fileName = name;
  std::wstring path = display_name(result.get(), SIGDN_FILESYSPATH, &given);
  if (given) folder = path;
  // The name is cut off only where it ends the path. In "C:\docs\a.tif" the name "a.tif" is found
  // at 8, and 8 + 5 equals the length of 13, so "C:\docs\" remains with its separator.
  const size_t at = fileName.empty() ? std::wstring::npos : folder.rfind(fileName);
  if (at != std::wstring::npos && at + fileName.size() == folder.size()) folder.erase(at);
}

namespace {

// Makes the dialog and hands it the types, the type index, the title and the file name; null when
// it cannot be made. specs points into filters and must live as long as the dialog uses it.
template <class Dialog>
ComPtr<Dialog> create_item_dialog(REFCLSID clsid, REFIID iid, const std::vector<COMDLG_FILTERSPEC>& specs,
                                  int32_t type_index, const std::wstring& title, const std::wstring& file_name) {
  Dialog* raw = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, kDialogContext, iid, reinterpret_cast<void**>(&raw))) || !raw) return nullptr;
  // Ownership is taken before anything else is done with the dialog, so each later way out
  // releases it.
  ComPtr<Dialog> dialog(raw);
  hand_over(dialog.get(), specs, type_index, title, file_name);
  return dialog;
}

// The folder the dialog opens in, held until the dialog has closed; null when it is not there.
ComPtr<IShellItem> open_in(IFileDialog* dialog, const std::wstring& folder) {
  IShellItem* start = nullptr;
  if (FAILED(create_shell_item_from_path(folder, &start)) || !start) return nullptr;
  // SetFolder makes the dialog open here even if the user last browsed elsewhere, which
  // SetDefaultFolder would not do.
  dialog->SetFolder(start);
  return ComPtr<IShellItem>(start);
}

void add_options(IFileDialog* dialog, const std::wstring& default_extension, DWORD added) {
  dialog->SetDefaultExtension(default_extension.c_str());
  DWORD options = 0;
  // The dialog's present options are read and the new bits added, so its own defaults stay set. If
  // the read fails, options is still 0 and just the added bits are set.
  dialog->GetOptions(&options);
  dialog->SetOptions(options | added);
}

}  // namespace

bool FileOpenDialog::ShowItemDialog(HWND owner, const std::vector<std::wstring>& filters, int32_t type_index,
                                    const std::wstring& default_extension) {
  // Declared before the dialog and so destroyed after it, which keeps the filter pairs alive for
  // the dialog's whole life.
  const std::vector<COMDLG_FILTERSPEC> specs = filter_specs(filters);
  ComPtr<IFileOpenDialog> dialog =
      create_item_dialog<IFileOpenDialog>(CLSID_FileOpenDialog, IID_IFileOpenDialog, specs, type_index, title, fileName);
  if (!dialog) return false;
  ComPtr<IShellItem> start = open_in(dialog.get(), folder);
  if (!start) {
    // The user's documents folder when the folder is not there.
    TQZStringUTF8 documents;
    // The item returned for the documents folder is not kept, so start stays null and the reset
    // after Show has nothing to release.
    if (get_documents_folder(documents) == kTbxNoErr) open_in(dialog.get(), documents.GetWide());
  }
  add_options(dialog.get(), default_extension, kOpenOptions);
  IFileDialogCustomize* custom_raw = nullptr;
  ComPtr<IFileDialogCustomize> custom;
  // The customisation interface is optional: without it the dialog is shown with a plain open
  // button.
  if (SUCCEEDED(dialog->QueryInterface(IID_IFileDialogCustomize, reinterpret_cast<void**>(&custom_raw))) && custom_raw) {
    custom.reset(custom_raw);
    custom->EnableOpenDropDown(kOpenDropDownId);
  }
  // Show returns a failure code when the user cancels, so success here means a confirmed choice.
  const bool confirmed = SUCCEEDED(dialog->Show(owner));
  start.reset();
  if (confirmed) TakeItemResult(dialog.get());
  return confirmed;
}

bool FileSaveDialog::ShowItemDialog(HWND owner, const std::vector<std::wstring>& filters, int32_t type_index,
                                    const std::wstring& default_extension) {
  const std::vector<COMDLG_FILTERSPEC> specs = filter_specs(filters);
  ComPtr<IFileSaveDialog> dialog =
      create_item_dialog<IFileSaveDialog>(CLSID_FileSaveDialog, IID_IFileSaveDialog, specs, type_index, title, fileName);
  if (!dialog) return false;
  // There is no fallback as in the open dialog: when the folder cannot be turned into a shell
  // item, the dialog picks its own starting place.
  ComPtr<IShellItem> start = open_in(dialog.get(), folder);
  add_options(dialog.get(), default_extension, kSaveOptions);
  const bool confirmed = SUCCEEDED(dialog->Show(owner));
  start.reset();
  if (confirmed) TakeItemResult(dialog.get());
  return confirmed;
}

}  // namespace Vantyr::Brisal::Framework
