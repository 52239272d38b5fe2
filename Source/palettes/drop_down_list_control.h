// The model of a drop-down selector: a list of named cells, one of them selected, and the step
// that applies the selection (each selector does its own: the brush-category selector makes the
// selected category current). Interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDropDownListControl {
 public:
  // One cell: its name as a length-prefixed string of the system code page (kept as bytes).
  struct CellInfo {
    std::string name;
  };

  virtual ~CDropDownListControl() = default;

  void AddCell(const std::string& name) { cells_.push_back(CellInfo{name}); }
  void ClearCells() {
    cells_.clear();
    selected_ = -1;
  }
  const std::vector<CellInfo>& Cells() const { return cells_; }
  int32_t SelectedIndex() const { return selected_; }
  // Selects the first cell with the name (a length-prefixed string, compared byte for byte);
  // 1 when one was found, else 0 and the selection stays.
  int16_t SelectCellByName(const unsigned char* name);
  // Applies the selected cell; nothing without one.
  virtual void ApplySelection() {}

 protected:
  std::vector<CellInfo> cells_;
  int32_t selected_ = -1;
};
