// The drop-down selector controls the commands use: a list of named cells, one of them selected,
// applied to the feature the selector stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDropDownListControl {
 public:
  explicit CDropDownListControl(std::string key) : key_(std::move(key)) {}
  virtual ~CDropDownListControl() = default;
  // The first cell of that name becomes selected; 0 when none has it (or for no name).
  int16_t SelectCellByName(const unsigned char* name);
  // The selected cell takes effect.
  virtual void ApplySelection();
  void RebuildList() { ++rebuilds; }
  const std::string& WorkspaceKey() const { return key_; }

  std::vector<std::string> cells;
  int16_t selected = -1;
  int16_t applied = -1;
  int32_t rebuilds = 0;

 private:
  std::string key_;
};
