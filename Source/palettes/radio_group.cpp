#include "palettes/PaletteRecord.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/score_card_object.h"

namespace {

palette_obj* member_in(TQueue& list, int16_t id) {
  for (TQueue* n = list.next; n && n != &list; n = n->next) {
    auto* object = static_cast<palette_obj*>(n);
    if (object->object_id == id) return object;
  }
  return nullptr;
}

TQueue* list_holding(palette_obj* member) {
  if (!member) return nullptr;
  if (member->page_record) return &static_cast<PalettePageRecord*>(member->page_record)->objects;
  if (auto* card = dynamic_cast<score_card_object*>(member->container)) return &card->members;
  return member->palette ? &member->palette->objects : nullptr;
}

rect_rb_icon_object* as_icon(palette_obj* object) {
  if (!object || (object->kind != kIconButtonKind && object->kind != kIconButtonXKind)) return nullptr;
  return static_cast<rect_rb_icon_object*>(object);
}

// The selected mark of a member of a selection group (a slot group's members keep theirs: the
// mark belongs to the tool group they also are members of).
void mark_selected(PaletteRadioGroup* group, palette_obj* member, uint8_t selected) {
  if (!member) return;
  if (member->kind == kRadioButtonKind) static_cast<radio_btn_object*>(member)->selected = selected;
  else if (rect_rb_icon_object* icon = as_icon(member); icon && !(group->flags & kRadioGroupInCards))
    icon->selected = selected;
}

}  // namespace

palette_obj* radio_group_member(PaletteRadioGroup* group, int16_t id) {
  if (!group) return nullptr;
  // The members stay together wherever they go: a page's objects that a card window takes in
  // leave their page for the card, while the group still names the page it was read from.
  if (TQueue* list = list_holding(group->current_member))
    if (palette_obj* found = member_in(*list, id)) return found;
  if (!group->palette) return nullptr;
  for (PalettePageRecord* page : group->palette->pages)
    if (group->page != 0 && page->id == group->page) return member_in(page->objects, id);
  if (palette_obj* found = member_in(group->palette->objects, id)) return found;
  for (PalettePageRecord* page : group->palette->pages)
    if (palette_obj* found = member_in(page->objects, id)) return found;
  return nullptr;
}

void select_radio_group_value(PaletteRadioGroup* group, int16_t value, bool redraw) {
  if (!group || value < 0 || value >= group->member_count) return;
  const int16_t id = static_cast<int16_t>(group->base_id + value);
  if (group->selected_value == id) return;
  palette_obj* old_member = radio_group_member(group, group->selected_value);
  group->selected_value = id;
  palette_obj* new_member = radio_group_member(group, id);
  group->current_member = new_member;
  mark_selected(group, old_member, 0);
  mark_selected(group, new_member, 1);
  // The slot an icon stands in comes to show it (before the redraw, which draws the shown one).
  rect_rb_icon_object* icon = as_icon(new_member);
  PaletteRadioGroup* slot = icon ? icon->slot_group : nullptr;
  if (slot && slot != group && slot->current_member != icon) {
    slot->current_member = icon;
    slot->selected_value = icon->object_id;
  }
  if (old_member) old_member->Refresh(redraw);
  if (new_member) new_member->Refresh(redraw);
}

void set_radio_group_enabled(bool enabled, PaletteRadioGroup* group, bool now) {
  if (!group) return;
  for (int16_t i = 0; i < group->member_count; ++i) {
    palette_obj* object = radio_group_member(group, static_cast<int16_t>(group->base_id + i));
    if (!object) continue;
    if (rect_rb_icon_object* icon = as_icon(object)) {
      // An icon hands its own SetEnabled to the group as well.
      const uint8_t wanted = enabled ? 0 : kIconDisabled;
      if (icon->icon_flags == wanted) continue;
      icon->icon_flags = wanted;
      icon->Refresh(now);
    } else if (object->kind == kRadioButtonKind) {
      // A radio button hands its own SetEnabled to the group: set it here.
      auto* button = static_cast<radio_btn_object*>(object);
      const uint8_t wanted = enabled ? 0 : 1;
      if (button->disabled == wanted) continue;
      button->disabled = wanted;
      button->Refresh(now);
    } else {
      object->SetEnabled(enabled, now);
    }
  }
}
