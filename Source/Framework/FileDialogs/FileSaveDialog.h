// The toolkit's dialog for choosing the name a file is saved under.
#pragma once

#include <vector>

#include "Framework/FileDialogs/CommonFileDialog.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

class FileSaveDialog : public CommonFileDialog {
 public:
  // The classic save dialog: replacing a file is confirmed, a read-only one is refused, no
  // test file is made.
  static constexpr DWORD kClassicFlags = 0x00898806;
  bool ShowClassicDialog(OPENFILENAMEW& record) override;
  bool ShowItemDialog(HWND owner, const std::vector<std::wstring>& filters, int32_t type_index,
                      const std::wstring& default_extension) override;

  // The save form's own lists: type values with their names and patterns.
  std::vector<uint32_t> type_values;
  std::vector<TQZStringUTF8> type_names;
  std::vector<TQZStringUTF8> type_patterns;
};

}  // namespace Vantyr::Brisal::Framework
