/*
 * Selecting and applying are separate steps: a name search moves only the selection, and a failed
 * one leaves it as it was.
 */
#include "palettes/selector_controls.h"


int16_t CDropDownListControl::SelectCellByName(const unsigned char* name) {
  if (!name) return 0;
  const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i] == wanted) {
      selected = static_cast<int16_t>(i);
      return 1;
    }
  return 0;
}

void CDropDownListControl::ApplySelection() { applied = selected; }
