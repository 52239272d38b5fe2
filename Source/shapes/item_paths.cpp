#include "shapes/item_paths.h"

#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"

namespace {

// The indices from the outermost list in; false when item is not below holder.
bool path_in(const cruiser_group& holder, const cruiser* item, std::vector<int>& indices) {
  int index = 1;
  for (const ListNode* n = holder.children.prev; n && n != &holder.children; n = n->prev, ++index) {
    const cruiser* child = cruiser::from_link(n);
    indices.push_back(index);
    if (child == item) return true;
    if (const auto* g = dynamic_cast<const cruiser_group*>(child); g && path_in(*g, item, indices)) return true;
    indices.pop_back();
  }
  return false;
}

}  // namespace

std::string build_item_path(const cruiser* item) {
  canvas* c = current_canvas;
  if (!c || !item) return {};
  if (item == c) return kCanvasItemPath;
  std::vector<int> indices;
  if (!path_in(*c, item, indices)) return {};
  std::string path;
  for (int i : indices) {
    if (!path.empty()) path += '/';
    path += std::to_string(i);
  }
  return path;
}

cruiser* find_item_by_path(const std::string& path) {
  canvas* c = current_canvas;
  if (!c || path.empty()) return nullptr;
  if (path == kCanvasItemPath) return c;
  cruiser_group* holder = c;
  cruiser* found = nullptr;
  size_t at = path[0] == '/' ? 1 : 0;
  while (at <= path.size()) {
    if (!holder) return nullptr;
    const size_t slash = path.find('/', at);
    const std::string piece = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (piece.empty() || piece.find_first_not_of("0123456789") != std::string::npos || piece.size() > 6)
      return nullptr;
    int index = std::stoi(piece);
    found = nullptr;
    for (ListNode* n = holder->children.prev; n && n != &holder->children; n = n->prev)
      if (--index == 0) {
        found = cruiser::from_link(n);
        break;
      }
    if (!found) return nullptr;
    if (slash == std::string::npos) return found;
    holder = dynamic_cast<cruiser_group*>(found);
    at = slash + 1;
  }
  return found;
}
