#include "palettes/bars_list.h"

#include "tools/toolbox/tool_selection.h"

std::vector<PaletteRecord*>& bars_list() {
  // The bars live as long as the process: the list is never destroyed, so they stay its own.
  static auto* list = new std::vector<PaletteRecord*>;
  return *list;
}

PaletteRecord* bar(size_t entry) { return entry < bars_list().size() ? bars_list()[entry] : nullptr; }

void show_palette_page(PaletteRecord* palette, int16_t page, bool update) {
  if (!palette) return;
  TQueue& list = palette->objects;
  for (TQueue* n = list.next; n && n != &list; n = n->next) {
    auto* object = static_cast<palette_obj*>(n);
    if (object->page == 0) continue;  // on every page
    if (object->page == palette->current_page && object->page != page) object->PageShown(false);
    if (object->page == page) object->PageShown(true);
  }
  palette->current_page = page;
  if (update)
    for (TQueue* n = list.next; n && n != &list; n = n->next) static_cast<palette_obj*>(n)->Refresh(true);
}

void palette_setup() {
  std::vector<PaletteRecord*>& bars = bars_list();
  if (bars.empty()) {
    bars.push_back(nullptr);  // entry 0 belongs to no bar
    for (size_t i = kToolboxBar; i < kBarCount; ++i) {
      auto* record = new PaletteRecord();
      record->id = static_cast<int16_t>(i);
      bars.push_back(record);
    }
  }
  select_tool(Vantyr::Brisal::Tools::kBrushTool);
}
