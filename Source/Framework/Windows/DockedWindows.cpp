/*
 * Keeps a plain list of window pointers and works out the docked places from the live windows on
 * each request, so nothing cached can go stale. Windows are not owned here, so each must be
 * removed before it is destroyed. Changed passes a change on to the document windows, with a flag
 * that stops it from re-entering itself.
 */
#include "Framework/Windows/DockedWindows.h"

#include <algorithm>

#include "Framework/Object.h"
#include "Framework/Windows/CustomWindow.h"
#include "windows/document_lifecycle.h"

namespace Vantyr::Brisal::Framework {

namespace {

bool single_edge(uint16_t dock) {
  return dock == kDockTop || dock == kDockLeft || dock == kDockRight || dock == kDockBottom;
}

}  // namespace

DockedWindows& DockedWindows::Instance() {
  // Never deleted: custom windows may go in the factory's own clean-up at exit, after statics.
  static DockedWindows* record = new DockedWindows;
  return *record;
}

void DockedWindows::Add(CustomWindow* window) {
  if (window && std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void DockedWindows::Remove(CustomWindow* window) { std::erase(windows_, window); }

std::vector<DockedWindowPlace> DockedWindows::Places() const {
  std::vector<DockedWindowPlace> places;
  for (CustomWindow* w : windows_) {
    // A window docked to no edge or to several, not on the screen, or with empty content takes no
    // room.
    const uint16_t dock = w->GetDock();
    if (!single_edge(dock) || !w->IsOnScreen()) continue;
    ObjectRect content;
    w->GetContentRect(content);
    if (content.width <= 0 || content.height <= 0) continue;
    places.push_back(DockedWindowPlace{dock, ObjectRect{w->x + content.x, w->y + content.y, content.width, content.height}});
  }
  return places;
}

uint16_t DockedWindows::DockedEdges() const {
  uint16_t edges = 0;
  for (const DockedWindowPlace& p : Places()) edges = static_cast<uint16_t>(edges | p.dock);
  return edges;
}

void DockedWindows::Changed(CustomWindow* window) {
  // Moving a document window can bring a docked window's layout back here.
  if (passingOn_ || !window || !single_edge(window->GetDock())) return;
  passingOn_ = true;
  keep_document_windows_clear();
  passingOn_ = false;
}

}  // namespace Vantyr::Brisal::Framework
