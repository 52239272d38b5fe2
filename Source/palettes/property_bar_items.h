// The property bar's dynamic items: the entries of its tool section and of its brush section,
// each naming a palette object; an item marked as a radio group (group-type code 22) carries the
// group's record. The brush section is built from the brush variant the brush controls edit.
#pragma once

#include <cstdint>
#include <vector>

#include "brush_variant_record.h"

class palette_obj;
struct RadioGroupRecord;

constexpr int16_t kRadioGroupItemType = 22;

struct PropertyBarItem {
  palette_obj* object = nullptr;
  int16_t group_type = 0;
  RadioGroupRecord* group = nullptr;
};

struct PropertyBarItems {
  std::vector<PropertyBarItem> tool_section;
  std::vector<PropertyBarItem> brush_section;
  // The variant the brush section was last built from, and how often it was built.
  BrushVariantRecord built_from{};
  int32_t brush_builds = 0;
};
PropertyBarItems& property_bar_items();

// Removes and re-creates the brush section's items from the variant the brush controls edit (a
// tool's own while one is substituted, else the current brush).
void rebuild_brush_property_bar();
