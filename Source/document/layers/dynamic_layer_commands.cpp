/*
 * Copies a dynamic layer with its plug-in state, passes a brush variant's stored bytes to their
 * plug-in, and serves menu commands and plug-in list lookups. The copy lets duplicate_item do the
 * image part, then sets the dynamic layer's own fields and use counts. Both lookups compare titles
 * with one shared name, which the caller sets beforehand.
 */
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "brush_variant_record.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_order.h"
#include "document/layers/opacity_values.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "plugins/plugin_host.h"
#include "tbx_memory.h"

namespace {

constexpr uint32_t kHoldsUseMask = kPluginLayerHoldsUse | kPluginLayerLive;

// The call replaces the handle it is given, so it gets a local variable and the source keeps its
// own. A failed copy gives null.
TbxHandle duplicate(TbxHandle h) {
  if (!h) return nullptr;
  TbxHandle copy = h;
  return tbx_duplicate_handle(&copy) == 0 ? copy : nullptr;
}

}  // namespace

cruiser_plugin* duplicate_dynamic_layer(cruiser_plugin* d) {
  if (!d) return nullptr;
  cruiser_plugin* n = new_dynamic_layer();
  if (!n) return nullptr;
  if (d->source_layer) n->source_layer = create_layer_from_rect(d->source_layer, nullptr);
  // The general copy handles image layers: both pose as one while it runs.
  d->kind = kind_image_layer;
  n->kind = kind_image_layer;
  duplicate_item(n, d, nullptr);
  d->kind = kind_dynamic_layer;
  n->kind = kind_dynamic_layer;
  // Both kinds are put back before this test, so a stopped copy does not leave the source posing
  // as an image layer.
  if (check_user_abort()) {
    release_cruiser(n);
    return nullptr;
  }
  n->kind = d->kind;
  n->tree_level = d->tree_level;
  n->selected = d->selected;
  n->flags = d->flags;
  n->origin_h = d->origin_h;
  n->origin_v = d->origin_v;
  n->bounds = d->bounds;
  n->name = d->name;
  n->plugin_flags = d->plugin_flags;
  n->owner_canvas = d->owner_canvas;
  n->input_area = d->input_area;
  n->dirty_rect = ShortRect{0, 0, d->bounds.bottom, d->bounds.right};
  n->plugin = d->plugin;
  // The copied flags claim a plug-in use, so the copy takes one of its own. A live copy also
  // raises the count that update_canvas_rect tests before it walks the layers.
  if (n->plugin_flags & kHoldsUseMask) take_plugin_use(n->plugin);
  if (d->plugin_flags & kPluginLayerLive) count_live_dynamic_layer(1);
  n->plugin_data = duplicate(d->plugin_data);
  n->plugin_data2 = duplicate(d->plugin_data2);
  if (!d->note.empty()) n->set_note(d->note);
  return n;
}

void unpack_variant_floater_data(const BrushVariantRecord& v) {
  if (!(v.pen_control_flags & kVariantCarriesFloaterData)) return;
  PluginEntry* plugin = find_plugin_by_name(v.pf_identifier);
  // A length byte that claims more than the field holds is never read past the field.
  if (!plugin || v.pf_private_data[0] >= sizeof v.pf_private_data) return;
  PluginFloaterUnpackMessage m;
  // The length byte goes along with the text: a length of 5 copies 6 bytes.
  std::memcpy(m.data, v.pf_private_data, static_cast<size_t>(v.pf_private_data[0]) + 1);
  send_keeping_current_plugin(plugin, "Plugin Floater Unpack", &m);
}

void apply_composite_method_by_menu(int16_t method) {
  // The apply call takes no argument, so the choice has to be stored first.
  set_composite_method_choice(method);
  apply_composite_method_to_current_layer();
}

void apply_opacity_by_menu(int16_t opacity) {
  set_layer_opacity_control(opacity);
  apply_opacity_to_selected_layers();
}

void bring_layer_to_front_by_menu() { bring_current_layer_to_front(); }

std::wstring& dynamic_layer_wide_name() {
  static std::wstring name;
  return name;
}

// Entries with a zero menu_flag are passed over here but not in plugin_index_by_wide_name, so the
// two can settle on different entries with the same title.
bool plugin_flag_by_wide_name() {
  for (PluginEntry* e = plugin_list().first; e; e = e->next) {
    if (e->menu_flag == 0) continue;
    if (e->title == dynamic_layer_wide_name()) return (e->flags & 1) != 0;
  }
  return false;
}

int16_t plugin_index_by_wide_name() {
  int16_t i = 0;
  for (PluginEntry* e = plugin_list().first; e; e = e->next, ++i)
    if (e->title == dynamic_layer_wide_name()) return i;
  return -1;
}
