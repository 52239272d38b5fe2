/*
 * Translates a control's English name into its identifier by comparing it with each row of a fixed
 * table in turn.
 */
#include "commands/control_names.h"

#include <cstring>

namespace {

struct ControlName {
  int16_t id;
  const char* name;
};

// Rows stand in order of identifier, but the search does not depend on it.
constexpr ControlName kControlNames[] = {
    {0, "4-Point Tiling"},           {23, "Brush Dab Preview"},    {35, "Direction Grain"},
    {42, "Brush Draw Style"},        {49, "Brush Grain"},          {50, "Brush Grain Random"},
    {55, "Brush Method"},            {86, "Brush Submethod"},      {102, "Clone Type"},
    {114, "Copy Source Selection"},  {134, "Current Brush"},       {135, "Current Brush Look"},
    {155, "Dab Type"},               {168, "Expression Grain"},    {169, "Expression Grain Invert"},
    {242, "Obey Source Selection"},  {270, "Pattern Preview"},     {353, "Current Variant"},
    {354, "Current Variant Label"},  {366, "Brushes Palette Menu"}, {471, "CS Palette Update"},
};

}  // namespace

// The null test must precede strcmp, which needs a real string. "Clone Type" gives 102, while
// "clone type" matches no row and gives -1.
int16_t control_id_from_name(const char* name) {
  if (!name) return -1;
  for (const ControlName& row : kControlNames)
    if (std::strcmp(row.name, name) == 0) return row.id;
  return -1;
}
