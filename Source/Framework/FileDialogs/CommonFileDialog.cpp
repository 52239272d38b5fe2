/*
 * Prepares one run of a file dialog and takes the classic dialog's answer back into the object.
 * RunDialog first works out everything both kinds of dialog need: the starting filter entry, the
 * owner window, the default extension and the label and pattern texts. It then either hands these
 * to ShowItemDialog, which stores the choice itself, or packs them into a classic record for
 * ShowClassicDialog and reads that record's buffers afterwards. Filter entries stand in the order
 * of fileTypes, so a position in one names the same type in the other.
 */
#include "Framework/FileDialogs/CommonFileDialog.h"

#include <algorithm>
#include <memory>
#include <new>

#include "commands/menu_state.h"
#include "Framework/Dialog.h"
#include "Framework/IFrameworkObject.h"
#include "Framework/StringTable.h"
#include "Framework/Win/IWinObject.h"
#include "QZPlatform.h"
#include "tbx_stdfile.h"

namespace Vantyr::Brisal::Framework {

namespace {

const wchar_t* const kExtensionCategory = L"NTS File Type Extension";
const wchar_t* const kNameCategory = L"File Type Names";
const wchar_t* const kLabelTemplate = L"{T_E_X_T} ({E_X_T_})";
// The classic dialog's path and name buffers, in UTF-16 units.
constexpr DWORD kClassicUnits = 520;
// The record size callers written for 32-bit pointers give: the full record with its reserved
// fields.
constexpr DWORD kClassicRecordSize = 88;

void replace_all(std::wstring& text, const std::wstring& what, const std::wstring& with) {
  // The search goes on behind the inserted text, so a replacement that contained the searched text
  // would not be replaced again without end.
  for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

void replace_first(std::wstring& text, const std::wstring& what, const std::wstring& with) {
  const size_t at = text.find(what);
  if (at != std::wstring::npos) text.replace(at, what.size(), with);
}

}  // namespace

int32_t initial_filter_index(const std::vector<int32_t>& types, int32_t selected) {
  auto found = std::find(types.begin(), types.end(), selected);
  return found == types.end() ? 1 : static_cast<int32_t>(found - types.begin()) + 1;
}

std::wstring file_type_key(int32_t type) { return std::to_wstring(type); }

std::wstring default_extension_of(const std::wstring& extensions) {
  const size_t bar = extensions.find(L'|');
  return bar != std::wstring::npos && bar > 0 ? extensions.substr(0, bar) : extensions;
}

std::vector<std::wstring> file_type_filters(const std::vector<int32_t>& types) {
  StringTable* strings = StringTable::Instance();
  std::vector<std::wstring> filters;
  for (int32_t type : types) {
    // An entry "tif|tiff" first gives "*.tif|tiff"; replacing each bar with ";*." then gives
    // "*.tif;*.tiff".
    std::wstring pattern = L"*." + strings->Lookup(kExtensionCategory, file_type_key(type));
    replace_all(pattern, L"|", L";*.");
    const std::wstring name = strings->Lookup(kNameCategory, file_type_key(type));
    std::wstring label = kLabelTemplate;
    // The pattern goes in before the name, so a localised name that happened to contain the
    // extension placeholder would keep it as plain text.
    replace_first(label, L"{E_X_T_}", pattern);
    replace_first(label, L"{T_E_X_T}", name);
    filters.push_back(label);
    filters.push_back(pattern);
  }
  return filters;
}

uint16_t default_extension_offset(const std::wstring& file_name, const std::wstring& extension) {
  if (extension.empty()) return 0;
  // For "scan.tif" and "tif" the last match is at 5, and 5 + 3 is the whole length of 8, so the
  // result is 5. "tif.bak" fails the length test and gives 0.
  const size_t at = file_name.rfind(extension);
  if (at == std::wstring::npos || at == 0 || at + extension.size() != file_name.size()) return 0;
  return static_cast<uint16_t>(std::min<size_t>(at, 0xFFFF));
}

HWND file_dialog_owner(IFrameworkObject* parent) {
  for (IFrameworkObject* element = parent; element; element = element->GetParent()) {
    // Only the nearest dialog counts. If it has no window handle the walk still ends there, and
    // the main window becomes the owner instead of an outer dialog.
    if (!dynamic_cast<Dialog*>(element)) continue;
    if (auto* win = dynamic_cast<Win::IWinObject*>(element))
      if (HWND handle = win->GetHandle()) return handle;
    break;
  }
  return TWIN_QZGlobals::ghMainFrame;
}

void CommonFileDialog::SelectTypeAt(int32_t filter_index) {
  if (filter_index >= 1 && filter_index <= static_cast<int32_t>(fileTypes.size()))
    selectedType = fileTypes[static_cast<size_t>(filter_index - 1)];
}

bool CommonFileDialog::RunDialog(IFrameworkObject* parent) {
  // The main menus stay out of use while the dialog runs, also when it is asked for from a
  // toolkit dialog that keeps them so.
  ModalMenusScope menus;
  const int32_t index = initial_filter_index(fileTypes, selectedType);
  HWND owner = file_dialog_owner(parent);
  StringTable* strings = StringTable::Instance();
  const std::wstring extension = default_extension_of(strings->Lookup(kExtensionCategory, file_type_key(selectedType)));
  const std::vector<std::wstring> filters = file_type_filters(fileTypes);
  if (tbx_use_item_file_dialog()) return ShowItemDialog(owner, filters, index, extension);

  // The record holds bare pointers into the title and folder copies, so these must live until the
  // classic dialog has returned.
  const std::wstring name_copy = fileName;
  const std::wstring title_copy = title;
  const std::wstring folder_copy = folder;
  std::vector<wchar_t> path_buffer(kClassicUnits, 0);
  std::vector<wchar_t> name_buffer(kClassicUnits, 0);
  // At most 519 units are copied, so the last unit stays zero and a longer name is cut rather than
  // left unterminated.
  std::copy_n(name_copy.begin(), std::min<size_t>(name_copy.size(), kClassicUnits - 1), path_buffer.begin());
  // Every text with its zero, then the zero that ends the list (two for a list without texts).
  size_t filter_units = 2;
  for (const std::wstring& text : filters) filter_units += text.size() + 1;
  // The array starts out all zeros, so the copy loop only has to step over one unit after each
  // text. "A (*.a)" and "*.a" need 2 + 8 + 4 = 14 units: 12 for the texts with their zeros and 2
  // at the end.
  std::unique_ptr<wchar_t[]> filter_buffer(new (std::nothrow) wchar_t[filter_units]());
  if (!filter_buffer) return false;
  wchar_t* at = filter_buffer.get();
  for (const std::wstring& text : filters) at = std::copy(text.begin(), text.end(), at) + 1;

  OPENFILENAMEW record{};
  record.lStructSize = kClassicRecordSize;
  record.hwndOwner = owner;
  record.lpstrFilter = filter_buffer.get();
  record.nFilterIndex = static_cast<DWORD>(index);
  record.lpstrFile = path_buffer.data();
  record.nMaxFile = kClassicUnits;
  record.lpstrFileTitle = name_buffer.data();
  record.nMaxFileTitle = kClassicUnits;
  record.lpstrInitialDir = folder_copy.c_str();
  record.lpstrTitle = title_copy.c_str();
  record.nFileExtension = default_extension_offset(name_copy, extension);
  record.lpstrDefExt = extension.c_str();
  // No field has been written up to here, so a cancelled run leaves the earlier name, folder and
  // type in place.
  if (!ShowClassicDialog(record)) return false;
  const std::wstring chosen_name = name_buffer.data();
  const std::wstring chosen_path = path_buffer.data();
  fileName = chosen_name;
  // The last match is taken because a folder may carry the same text as the file. "C:\docs\a.tif"
  // with "a.tif" is cut at 8, which leaves "C:\docs\"; without a usable match the folder receives
  // the whole path.
  const size_t cut = chosen_name.empty() ? std::wstring::npos : chosen_path.rfind(chosen_name);
  folder = cut != std::wstring::npos && cut > 0 ? chosen_path.substr(0, cut) : chosen_path;
  SelectTypeAt(static_cast<int32_t>(record.nFilterIndex));
  return true;
}

}  // namespace Vantyr::Brisal::Framework
