#include "scripts/layer_paths.h"

#include <vector>

#include "app/dialogs/alerts.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "selection/channel_list.h"

namespace {

// The item of one entry, or the alert that says why there is none.
cruiser* resolve(canvas* c, const std::string& entry, int16_t* alert) {
  cruiser_group* holder = c;
  cruiser* found = nullptr;
  size_t at = 0;
  while (at < entry.size()) {
    if (!holder) {
      *alert = kPathNotAGroupAlert;
      return nullptr;
    }
    size_t end = at;
    while (end < entry.size() && entry[end] >= '0' && entry[end] <= '9') ++end;
    if (end == at || end - at > 6 || (end < entry.size() && entry[end] != '/')) {
      *alert = kPathBadSeparatorAlert;
      return nullptr;
    }
    int position = std::stoi(entry.substr(at, end - at));
    found = nullptr;
    for (ListNode* n = holder->children.prev; n && n != &holder->children; n = n->prev)
      if (--position == 0) {
        found = cruiser::from_link(n);
        break;
      }
    if (!found) {
      *alert = kPathPastTheEndAlert;
      return nullptr;
    }
    if (end == entry.size()) return found;
    // Entering a group opens it, so that its member shows in the list.
    holder = found->kind == kind_group ? static_cast<cruiser_group*>(found) : nullptr;
    if (holder) found->open = 1;
    at = end + 1;
  }
  *alert = kPathBadSeparatorAlert;
  return nullptr;
}

}  // namespace

bool select_layers_by_path(const std::string& text) {
  canvas* c = current_canvas;
  if (!c) return false;
  if (c->current_layer) update_canvas_rect(c, c->current_layer, nullptr, true, true);
  c->set_current_layer(nullptr);
  deselect_all_layers(c);
  bool ok = true;
  std::string path = text.substr(0, text.find('\0'));
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  size_t at = 0;
  bool first = true;
  while (ok) {
    const size_t comma = path.find(',', at);
    const std::string entry = path.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    int16_t alert = 0;
    cruiser* item = resolve(c, entry, &alert);
    if (!item) {
      error_alert(alert);
      ok = false;
      break;
    }
    item->selected = 1;
    if (first) c->set_current_layer(item);
    first = false;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  rebuild_channels_list();
  refresh_layer_controls(true);
  return ok;
}
