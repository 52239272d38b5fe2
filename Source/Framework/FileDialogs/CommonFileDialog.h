// The toolkit's file dialog: what the dialog shows (the accepted file types, the preselected
// type, a title, a file name and a folder) and, after a confirmed run, what the user chose. The
// run builds the type filters from the localised string tables, finds the window that owns the
// dialog and shows it on the common item dialog or the classic open and save dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32_comdlg.h"
#include "win32_item_dialog.h"

namespace Vantyr::Brisal::Framework {

class IFrameworkObject;

class CommonFileDialog {
 public:
  CommonFileDialog() = default;
  virtual ~CommonFileDialog() = default;
  CommonFileDialog(const CommonFileDialog&) = delete;
  CommonFileDialog& operator=(const CommonFileDialog&) = delete;

  // The whole run, with the main menus out of use meanwhile. parent: the layout element the
  // dialog is asked for inside, or null. True when the user confirmed; the file name, folder
  // (ending with the path separator) and selected type then hold the choice. False when the user
  // cancelled or the dialog was not shown; nothing changes then.
  virtual bool RunDialog(IFrameworkObject* parent);
  // Completes the filled classic record (flags), shows the classic dialog; true when confirmed.
  virtual bool ShowClassicDialog(OPENFILENAMEW& record) = 0;
  // filters: label and pattern of each entry; type_index counts entries from 1. Stores the
  // choice itself; true when confirmed.
  virtual bool ShowItemDialog(HWND owner, const std::vector<std::wstring>& filters, int32_t type_index,
                              const std::wstring& default_extension) = 0;

  void AddFileType(int32_t type) { fileTypes.push_back(type); }
  void SetSelectedType(int32_t type) { selectedType = type; }
  int32_t GetSelectedType() const { return selectedType; }
  void SetTitle(const std::wstring& text) { title = text; }
  void SetFileName(const std::wstring& text) { fileName = text; }
  void SetFolder(const std::wstring& text) { folder = text; }
  void GetFileName(std::wstring& out) const { out = fileName; }
  void GetFolder(std::wstring& out) const { out = folder; }

 protected:
  // The type of the filter entry at a 1-based position; the selected type stays when the
  // position names no entry.
  void SelectTypeAt(int32_t filter_index);
  // After a confirmed item dialog: the chosen type, name and folder (the path less the name).
  void TakeItemResult(IFileDialog* dialog);

  std::vector<int32_t> fileTypes;  // four-character codes, in the order of their filter entries
  int32_t selectedType = 0;
  std::wstring title;
  std::wstring fileName;
  std::wstring folder;
};

// The pieces of a run, each on its own so that the rules can be seen at work.

// 1 + the position of the first type equal to the selected one; 1 when none is.
int32_t initial_filter_index(const std::vector<int32_t>& types, int32_t selected);
// The string-table key of a type: the signed decimal text of its code ('AVI ' gives 1096173856).
std::wstring file_type_key(int32_t type);
// The default extension of an extension entry ("tif|tiff" gives "tif"; an entry that starts with
// "|", or has none, is the extension whole).
std::wstring default_extension_of(const std::wstring& extensions);
// Label and pattern of each type's filter entry, from "NTS File Type Extension" and "File Type
// Names": "TIFF image (*.tif;*.tiff)" and "*.tif;*.tiff".
std::vector<std::wstring> file_type_filters(const std::vector<int32_t>& types);
// Where the default extension begins in the name when the name ends with it after at least one
// other character; 0 otherwise.
uint16_t default_extension_offset(const std::wstring& file_name, const std::wstring& extension);
// The window that owns a dialog asked for inside parent: the window of the first toolkit dialog
// among parent and its ancestors, else the program's main window.
HWND file_dialog_owner(IFrameworkObject* parent);

}  // namespace Vantyr::Brisal::Framework
