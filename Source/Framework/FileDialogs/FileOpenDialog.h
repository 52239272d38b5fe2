// The toolkit's dialog for choosing a file to open.
#pragma once

#include "Framework/FileDialogs/CommonFileDialog.h"

namespace Vantyr::Brisal::Framework {

class FileOpenDialog : public CommonFileDialog {
 public:
  // The classic open dialog: read-only box hidden, the folder and the file must exist.
  static constexpr DWORD kClassicFlags = 0x00881804;
  bool ShowClassicDialog(OPENFILENAMEW& record) override;
  bool ShowItemDialog(HWND owner, const std::vector<std::wstring>& filters, int32_t type_index,
                      const std::wstring& default_extension) override;
};

}  // namespace Vantyr::Brisal::Framework
