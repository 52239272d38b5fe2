/*
 * Finds document views by Toolbox window, by canvas or as the single current one, from which the
 * front document window is derived. The map and the current pointer hold plain pointers and own
 * nothing.
 */
#include "windows/edit_area_registry.h"

#include "document/tree/canvas.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"

namespace {

BrslEditArea*& current_area() {
  static BrslEditArea* area = nullptr;
  return area;
}

}  // namespace

std::map<TbxWindowRecord*, BrslEditArea*>& edit_area_registry() {
  static std::map<TbxWindowRecord*, BrslEditArea*> registry;
  return registry;
}

// Uses find, since indexing the map would insert a null entry for an unknown window.
BrslEditArea* edit_area_for_window(TbxWindowRecord* window) {
  auto& registry = edit_area_registry();
  auto found = registry.find(window);
  return found == registry.end() ? nullptr : found->second;
}

BrslEditArea* current_edit_area() { return current_area(); }

void set_current_edit_area(BrslEditArea* area) { current_area() = area; }

BrslEditArea* edit_area_of(const canvas* c) {
  return c && c->window ? c->window->GetEditArea() : nullptr;
}

BrslDocWindow* front_document_window() {
  BrslEditArea* area = current_edit_area();
  return area ? area->GetDocWindow() : nullptr;
}
