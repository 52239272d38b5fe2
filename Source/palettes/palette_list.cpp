#include "palettes/palette_list.h"

#include "app/frame/main_window_handlers.h"
#include "palettes/palette_tables.h"
#include "tbx_window.h"

std::vector<PaletteRecord*>& palette_list() {
  static std::vector<PaletteRecord*> list;
  return list;
}

void init_palette_list() {
  palette_list().clear();
  palette_window_table().clear();
}

PaletteRecord* find_palette_by_id(int16_t id) {
  for (PaletteRecord* p : palette_list())
    if (p->id == id) return p;
  return nullptr;
}

void set_floating_windows_active(bool active) {
  WindowHandlerRecord* head = background_record();
  if (!head) return;
  for (WindowHandlerRecord* r = head->next; r && r != head; r = r->next)
    if (window_has_flag(r, kWindowKindFloating) && r->window && r->window->visible) tbx_hilite_window(r->window, active);
}
