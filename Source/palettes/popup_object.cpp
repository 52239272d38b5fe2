#include "palettes/popup_object.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, PopupPreparation>>& preparations() {
  static std::vector<std::pair<std::string, PopupPreparation>> table;
  return table;
}

}  // namespace

void register_popup_preparation(const char* control_name, PopupPreparation procedure) {
  for (auto& [name, held] : preparations()) {
    if (name != control_name) continue;
    held = procedure;
    return;
  }
  preparations().emplace_back(control_name, procedure);
}

PopupPreparation popup_preparation(const char* control_name) {
  for (const auto& [name, procedure] : preparations())
    if (name == control_name) return procedure;
  return nullptr;
}

void popup_object::SetShortValue(int16_t value, bool now) {
  item_value = static_cast<int16_t>(value + 1);
  popup_sync_marks(&popup, now ? 1 : 0);
}

void popup_object::SetEnabled(bool on, bool) { enabled = on; }

void popup_object::SetUp() {
  const std::string name(reinterpret_cast<const char*>(control_name + 1), control_name[0]);
  if (PopupPreparation prepare = popup_preparation(name.c_str())) prepare(&popup);
}
