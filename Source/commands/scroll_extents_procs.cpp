#include "commands/scroll_extents_procs.h"

#include <map>
#include <utility>

#include "brushes/palette_scroll_extents.h"
#include "commands/control_names.h"

namespace {

std::map<int16_t, std::pair<ScrollExtentsProc, ScrollClickProc>>& registered() {
  static std::map<int16_t, std::pair<ScrollExtentsProc, ScrollClickProc>> table;
  return table;
}

int16_t control_of(const unsigned char* name) {
  if (!name) return -1;
  char text[256];
  widget_name_to_cstr(name, text);
  return control_id_from_name(text);
}

}  // namespace

void register_scroll_procedures(int16_t control_id, ScrollExtentsProc values, ScrollClickProc click) {
  registered()[control_id] = {values, click};
}

ScrollExtentsProc scroll_extents_proc_for_control(int16_t control_id) {
  const auto found = registered().find(control_id);
  if (found != registered().end() && found->second.first) return found->second.first;
  return control_id == kPaletteScrollControl ? palette_scroll_extents_proc : nullptr;
}

ScrollClickProc scroll_click_proc_for_control(int16_t control_id) {
  const auto found = registered().find(control_id);
  return found == registered().end() ? nullptr : found->second.second;
}

ScrollExtentsProc scroll_values_proc(const unsigned char* name) { return scroll_extents_proc_for_control(control_of(name)); }

ScrollClickProc scroll_click_proc(const unsigned char* name) { return scroll_click_proc_for_control(control_of(name)); }
