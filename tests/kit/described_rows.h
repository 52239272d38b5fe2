// The rows that script command handlers describe, collected as the Script List's walk would
// receive them while the collector lives: the walk's depth 1 is opened and each reported row is
// kept with its number.
#pragma once

#include <string>
#include <vector>

#include "scripts/rows/script_row_walk.h"

class DescribedRows {
 public:
  DescribedRows() : saved_(script_row_walk()) {
    ScriptRowWalk& walk = script_row_walk();
    walk = ScriptRowWalk{};
    walk.depth = 1;
    walk.expanded[1] = 1;
    walk.row_callback = &DescribedRows::take;
    current() = this;
  }
  ~DescribedRows() {
    script_row_walk() = saved_;
    current() = nullptr;
  }
  DescribedRows(const DescribedRows&) = delete;
  DescribedRows& operator=(const DescribedRows&) = delete;

  static std::string label(const ScriptParamDescription& row) {
    return std::string(reinterpret_cast<const char*>(row.label + 1), row.label[0]);
  }

  std::vector<ScriptParamDescription> rows;
  std::vector<int16_t> numbers;

 private:
  static DescribedRows*& current() {
    static DescribedRows* collector = nullptr;
    return collector;
  }
  static void take(ScriptParamDescription* row, int16_t number) {
    current()->rows.push_back(*row);
    current()->numbers.push_back(number);
  }
  ScriptRowWalk saved_;
};
