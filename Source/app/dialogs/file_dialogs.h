// The interface toolkit's file dialogs and the two runners through which older code asks the
// user for a file with the system's dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QZStringUTF8.h"
#include "win32_types.h"

// Where file dialogs open and what they remember: the document folder unless a caller keeps
// its own.
class IFileDialogLocations {
 public:
  virtual ~IFileDialogLocations() = default;
  virtual void GetFolder(std::wstring& folder) = 0;
  virtual void RememberFolder(const std::wstring& folder) = 0;
};

namespace Vantyr::Brisal::Framework {

class CommonFileDialog {
 public:
  CommonFileDialog() = default;
  virtual ~CommonFileDialog() = default;
  CommonFileDialog(const CommonFileDialog&) = delete;
  CommonFileDialog& operator=(const CommonFileDialog&) = delete;

  // Presents the dialog with the selected type preselected (the first when it is not offered);
  // true when the user confirmed, with the chosen type, name and folder stored back.
  virtual bool Show(HWND owner);

  std::vector<uint32_t> file_types;
  uint32_t selected_type = 0;
  std::wstring title;
  std::wstring file_name;
  std::wstring folder;  // ends with the path separator after a confirmed dialog

 protected:
  // type_index: 1-based position of the type to preselect.
  virtual bool ShowLegacyDialog(HWND owner, int type_index) = 0;
  virtual bool ShowItemDialog(HWND owner, int type_index) = 0;
  // Splits a chosen full path into folder and name.
  void TakeChosenPath(const std::string& path, uint32_t type);
};

class FileOpenDialog : public CommonFileDialog {
 protected:
  bool ShowLegacyDialog(HWND owner, int type_index) override;
  bool ShowItemDialog(HWND owner, int type_index) override;
};

class FileSaveDialog : public CommonFileDialog {
 public:
  std::vector<uint32_t> type_values;
  std::vector<TQZStringUTF8> type_names;
  std::vector<TQZStringUTF8> type_patterns;

 protected:
  bool ShowLegacyDialog(HWND owner, int type_index) override;
  bool ShowItemDialog(HWND owner, int type_index) override;
};

}  // namespace Vantyr::Brisal::Framework

// True when the user confirmed; out_path then holds the chosen folder and name. '????' offers
// no type of the dialog's own.
bool run_file_save_dialog(TQZStringUTF8& out_path, const TQZStringUTF8& title, const TQZStringUTF8& default_name,
                          uint32_t type, IFileDialogLocations& locations);
bool run_file_open_dialog(TQZStringUTF8& out_path, uint32_t* out_type, const TQZStringUTF8& title, int16_t count,
                          const uint32_t* types, IFileDialogLocations& locations);
