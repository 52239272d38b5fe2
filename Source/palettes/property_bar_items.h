// The property bar's dynamic items. The tool section's entries each name a palette object; an
// item marked as a radio group (group-type code 22) carries the group's record. The brush section
// is rebuilt on the page of each brush-like tool whenever the brush variant or the tool changes:
// size, opacity and grain, then the parameters of the brush's dab type and method, each a label
// and a number field (or a check box) made from the control that edits it on the brush controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class palette_obj;
struct PaletteRadioGroup;

constexpr int16_t kRadioGroupItemType = 22;

struct PropertyBarItem {
  palette_obj* object = nullptr;
  int16_t group_type = 0;
  PaletteRadioGroup* group = nullptr;
};

struct PropertyBarItems {
  std::vector<PropertyBarItem> tool_section;
};
PropertyBarItems& property_bar_items();

// The labels of the brush section, item n of this list.
constexpr int16_t kBrushBarLabelList = 9877;
// The brush section's divider item.
constexpr int16_t kBrushBarDividerItem = 0;
constexpr int16_t kBrushBarItemCount = 24;
constexpr size_t kBrushBarMostItems = 9;

// The control each item edits (-1 for the divider).
int16_t brush_bar_item_control(int16_t item);

// The property bar page of a tool (brush 4, rubber stamp 20, cloner 21, eraser 22, dodge 23,
// burn 24); 0 for a tool whose page has no brush section.
int16_t brush_bar_page_of_tool(int16_t tool_id);

// The items shown for a brush: size, opacity, grain (unless the brush ignores the paper grain)
// and a divider, then those of its dab type and method category; at most nine.
std::vector<int16_t> brush_bar_items(int32_t dab_type, int16_t method_category, int16_t brush_source, bool grain);

// Replaces the brush section of the current tool's page with the items of the current variant
// and redraws the bar. Tools without a brush section leave the bar as it is.
void rebuild_brush_property_bar();
