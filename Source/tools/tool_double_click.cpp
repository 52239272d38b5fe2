#include "tools/tool_double_click.h"

#include <map>

#include "QZDynamicString.h"
#include "tbx_event.h"

namespace {

// Display names of the tools whose buttons carry a name instead of an index.
const std::map<std::wstring, int16_t>& tool_name_table() {
  static const auto* table = new std::map<std::wstring, int16_t>{
      {L"Rectangular Select Tool", 3},
      {L"Oval Select Tool", 4},
      {L"Lasso Tool", 5},
      {L"Eyedropper Tool", 28},
      {L"Crop Tool", 8},
      {L"Move Tool", 1},
      {L"Zoom Tool", 30},
      {L"Pan Tool", 31},
      {L"Rotate Tool", 32},
      {L"Fill Tool", 29},
  };
  return *table;
}

constexpr int16_t kBeepDuration = 3;

}  // namespace

int16_t tool_index_from_name(const std::wstring& name) {
  auto it = tool_name_table().find(name);
  return it == tool_name_table().end() ? -1 : it->second;
}

void run_tool_double_click(int16_t index) {
  switch (index) {
    case 12:  // rectangle shape
    case 13:  // oval shape
    case 14:  // text
      tbx_beep(kBeepDuration);
      break;
    default:
      // The other shortcuts (the brush selector bar, select all or none, the paint bucket's
      // options, the view's zoom, fit and rotation) come with their tools and views.
      break;
  }
}

void run_tool_double_click_by_name(const unsigned char* name) {
  TQZDynamicString text;
  text.FromPPtr(name);
  const int16_t index = tool_index_from_name(text.Wide());
  if (index >= 0) run_tool_double_click(index);
}
