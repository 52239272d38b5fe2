#include "scripts/layer_paths.h"

#include <climits>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/values/circular_lists.h"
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

// A member of a level by its number: the first member is 0, the last 1, the one before the
// last 2, and so on; null when the level has none of that number.
cruiser* member_numbered(cruiser_group* level, int32_t number) {
  const int32_t n = list_count(&level->children);
  if (n <= 0 || number < 0 || number >= n) return nullptr;
  const int32_t position = (n - number) % n;
  int32_t p = 0;
  for (ListNode* node = level->children.next; node && node != &level->children; node = node->next, ++p)
    if (p == position) return cruiser::from_link(node);
  return nullptr;
}

// The first member selected becomes current, whichever form of path names it; a layer with a mask
// then brings its mask switches to the document's copies, which the interface shows for the
// current layer.
void select_member(canvas* c, cruiser* member) {
  if (!c->current_layer) {
    if (member->attributes.mask_present) {
      c->current_mask_enabled = member->attributes.mask_enabled;
      c->current_mask_inverted = member->attributes.mask_inverted;
    }
    c->set_current_layer(member);
  }
  member->selected = 1;
}

}  // namespace

bool select_group_members_by_path(cruiser_group* group, const char* position) {
  canvas* c = current_canvas;
  if (!c || !group || !position) return false;
  const char* at = position;
  for (;;) {
    if (*at < '0' || *at > '9') return false;
    const char* end = at;
    while (*end >= '0' && *end <= '9') ++end;
    // Longer numbers than any level can have name nothing.
    const int32_t number = end - at > 6 ? INT32_MAX : std::stoi(std::string(at, end));
    cruiser* member = member_numbered(group, number);
    if (!member) {
      error_alert(kPathPastTheEndAlert);
      return false;
    }
    if (*end == '/') {
      if (member->kind != kind_group) {
        error_alert(kPathNotAGroupAlert);
        return false;
      }
      member->open = 1;
      return select_group_members_by_path(static_cast<cruiser_group*>(member), end + 1);
    }
    select_member(c, member);
    if (*end == '\0') return true;
    if (*end != ',') {
      error_alert(kPathBadSeparatorAlert);
      return false;
    }
    at = end + 1;
  }
}

bool select_layers_by_path(const std::string& text) {
  canvas* c = current_canvas;
  if (!c) return false;
  if (c->current_layer) update_canvas_rect(c, c->current_layer, nullptr, true, true);
  c->set_current_layer(nullptr);
  clear_layer_selection(c);
  bool ok = true;
  const std::string path = text.substr(0, text.find('\0'));
  if (path.empty() || path[0] == '/') {
    ok = path.empty() || select_group_members_by_path(c, path.c_str() + 1);
    rebuild_channels_list();
    refresh_layer_controls(true);
    return ok;
  }
  size_t at = 0;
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
    select_member(c, item);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  rebuild_channels_list();
  refresh_layer_controls(true);
  return ok;
}
