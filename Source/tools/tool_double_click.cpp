#include "tools/tool_double_click.h"

#include <map>

#include "QZDynamicString.h"
#include "app/frame/main_window_handlers.h"
#include "document/tree/canvas.h"
#include "palettes/bars_list.h"
#include "selection/commands/select_all.h"
#include "selection/paint_bucket.h"
#include "selection/select_none.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "tbx_event.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/view/view_tools.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_navigation.h"
#include "windows/view_rotation.h"
#include "windows/view_zoom.h"

namespace {


// The tool name table: display names of the tools whose buttons carry a name instead of
// an index.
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
constexpr int32_t kZoomOne = 0x10000;

// Index 0: the Brush Selector Bar shown or hidden through its window's handler record.
void toggle_brush_selector_bar() {
  BrslEditArea* area = current_edit_area();
  if (!area) return;
  // The brush creator's own brush record does not exist yet, so the brush creator's view never
  // has it set: the bar toggles there too.
  PaletteRecord* selector = bar(kBrushSelectorBar);
  if (!selector || !selector->window) return;
  WindowHandlerRecord* record = get_window_handlers(selector->window);
  if (record && record->showOrHide) record->showOrHide(record, record->shown == 0);
}

// Indexes 3 and 4: select none when there is a selection, otherwise the whole canvas.
void toggle_whole_selection() {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  uint8_t rectangle = 0;
  if (canvas_has_selection(c, &rectangle))
    select_none(c);
  else
    select_all(0);
}

void magnifier_double_click() {
  BrslEditArea* area = current_edit_area();
  if (!area) return;
  if (area->Zoom() != kZoomOne) set_view_zoom(kZoomOne, area, true, nullptr);
  center_view_on_image(area);
}

void grabber_double_click() {
  BrslEditArea* area = current_edit_area();
  if (!area) return;
  zoom_to_fit(true);
  center_view_on_image(area);
}

void rotate_page_double_click() {
  BrslEditArea* area = current_edit_area();
  if (!area || area->RotationAngle() == 0) return;
  area->SetRotationAngle(0);
  area->RefreshView();
  area->Invalidate();
  update_rotation_readout(false);
}

}  // namespace

int16_t tool_index_from_name(const std::wstring& name) {
  auto it = tool_name_table().find(name);
  return it == tool_name_table().end() ? -1 : it->second;
}

void run_tool_double_click(int16_t index) {
  BrslEditArea* front = current_edit_area();
  if (front && front->IsBrushCreator()) {
    if (index < 0 || index > 6) return;
    index = static_cast<int16_t>(kBrushCreatorTools[index] - 1);
  }
  switch (index) {
    case 0: toggle_brush_selector_bar(); break;
    case 3:
    case 4: toggle_whole_selection(); break;
    case 12:  // rectangle shape
    case 13:  // oval shape
    case 14:  // text
      tbx_beep(kBeepDuration);
      break;
    case 29: run_bucket_options_dialog(); break;
    case 30: magnifier_double_click(); break;
    case 31: grabber_double_click(); break;
    case 32: rotate_page_double_click(); break;
    default: break;
  }
}

void run_tool_double_click_by_name(const unsigned char* name) {
  TQZDynamicString text;
  text.FromPPtr(name);
  const int16_t index = tool_index_from_name(text.Wide());
  if (index >= 0) run_tool_double_click(index);
}
