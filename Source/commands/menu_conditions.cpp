#include "commands/menu_conditions.h"

#include <algorithm>

#include "palettes/palette_obj.h"
#include "tbx_menu.h"

namespace {

constexpr int32_t kNoRule = 2;

std::vector<MenuConditionEntry*>& list_of(int16_t condition) {
  static std::vector<MenuConditionEntry*> lists[kMenuConditionCount];
  return lists[condition];
}

bool is_condition(int16_t condition) { return condition >= 0 && condition < kMenuConditionCount; }

}  // namespace

const std::vector<MenuConditionEntry*>& menu_condition_entries(int16_t condition) {
  static const std::vector<MenuConditionEntry*> none;
  return is_condition(condition) ? list_of(condition) : none;
}

void attach_menu_condition_entry(int16_t condition, MenuConditionEntry* entry) {
  if (is_condition(condition) && entry) list_of(condition).push_back(entry);
}

void detach_menu_condition_entry(int16_t condition, MenuConditionEntry* entry) {
  if (!is_condition(condition)) return;
  auto& list = list_of(condition);
  list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

void apply_menu_condition_value(int16_t condition, int16_t value) {
  if (!is_condition(condition)) return;
  auto& list = list_of(condition);
  // By index: an entry's control may attach or detach entries while it is told.
  for (size_t i = 0; i < list.size(); ++i) {
    MenuConditionEntry* e = list[i];
    if (!e || (e->check_rule == 0 && e->disable_rule == 0)) continue;
    const bool disable = (e->disable_rule == 1 && value == 1) || (e->disable_rule == 2 && value == 0);
    if (disable) {
      if (e->menu)
        tbx_disable_menu_item(e->menu, e->item);
      else if (e->item == 0 && e->control)
        e->control->SetEnabled(false, false);
    }
    if (e->menu && e->check_rule == 1) tbx_check_menu_item(e->menu, e->item, value == 1);
    if (e->menu && e->check_rule == 2) tbx_check_menu_item(e->menu, e->item, value == 0);
  }
}

void set_menu_condition(int16_t condition, int32_t value) {
  if (value == kNoRule) return;
  apply_menu_condition_value(condition, value != 0 ? 1 : 0);
}
