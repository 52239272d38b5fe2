#include "palettes/PaletteRecord.h"
#include "palettes/RadioGroupRecord.h"

namespace {

palette_obj* member(RadioGroupRecord* group, int16_t id) {
  if (!group->palette) return nullptr;
  TQueue& list = group->palette->objects;
  for (TQueue* n = list.next; n && n != &list; n = n->next) {
    auto* object = static_cast<palette_obj*>(n);
    if (object->object_id == id) return object;
  }
  return nullptr;
}

}  // namespace

void select_radio_group_value(RadioGroupRecord* group, int16_t value, bool redraw) {
  if (!group || value < 0 || value >= group->member_count) return;
  const int16_t id = static_cast<int16_t>(group->base_id + value);
  if (group->selected_value == id) return;
  palette_obj* old_member = member(group, group->selected_value);
  group->selected_value = id;
  palette_obj* new_member = member(group, id);
  if (old_member) old_member->Refresh(redraw);
  if (new_member) new_member->Refresh(redraw);
}
