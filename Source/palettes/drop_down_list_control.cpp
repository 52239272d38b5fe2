/*
 * Finds a cell by a length-prefixed name; a null name gives 0 and leaves the selection alone.
 */
#include "palettes/drop_down_list_control.h"

int16_t CDropDownListControl::SelectCellByName(const unsigned char* name) {
  if (!name) return 0;
  const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
  for (size_t i = 0; i < cells_.size(); ++i)
    if (cells_[i].name == wanted) {
      selected_ = static_cast<int32_t>(i);
      return 1;
    }
  return 0;
}
