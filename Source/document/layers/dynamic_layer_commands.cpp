#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "brush_variant_record.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "tbx_memory.h"

DynamicLayerCommandServices& dynamic_layer_command_services() {
  static DynamicLayerCommandServices services;
  return services;
}

namespace {

constexpr uint32_t kHoldsUseMask = kPluginLayerHoldsUse | kPluginLayerLive;

TbxHandle duplicate(TbxHandle h) {
  if (!h) return nullptr;
  TbxHandle copy = h;
  return tbx_duplicate_handle(&copy) == 0 ? copy : nullptr;
}

int32_t send_to(PluginEntry* plugin, const char* selector, void* message, int32_t bytes) {
  DynamicLayerServices& s = dynamic_layer_services();
  if (!plugin || !s.send_plugin_selector) return 0;
  PluginEntry* saved = s.current_plugin ? *s.current_plugin : nullptr;
  const int32_t result = s.send_plugin_selector(plugin, selector, message, bytes);
  if (s.current_plugin) *s.current_plugin = saved;
  return result;
}

}  // namespace

cruiser_plugin* duplicate_dynamic_layer(cruiser_plugin* d) {
  if (!d) return nullptr;
  DynamicLayerCommandServices& s = dynamic_layer_command_services();
  cruiser_plugin* n = new_dynamic_layer();
  if (!n) return nullptr;
  if (d->source_layer && s.create_layer_from_rect)
    n->source_layer = s.create_layer_from_rect(d->source_layer, nullptr);
  // The general copy handles image layers: both pose as one while it runs.
  if (s.copy_layer_into) {
    d->kind = kind_image_layer;
    n->kind = kind_image_layer;
    s.copy_layer_into(n, d, nullptr);
    d->kind = kind_dynamic_layer;
    n->kind = kind_dynamic_layer;
  }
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
  if ((n->plugin_flags & kHoldsUseMask) && dynamic_layer_services().take_plugin_use)
    dynamic_layer_services().take_plugin_use(n->plugin);
  if (d->plugin_flags & kPluginLayerLive) count_live_dynamic_layer(1);
  n->plugin_data = duplicate(d->plugin_data);
  n->plugin_data2 = duplicate(d->plugin_data2);
  if (!d->note.empty()) n->set_note(d->note);
  return n;
}

void unpack_variant_floater_data(const BrushVariantRecord& v) {
  if (!(v.pen_control_flags & kVariantCarriesFloaterData)) return;
  DynamicLayerServices& s = dynamic_layer_services();
  PluginEntry* plugin = s.find_plugin_by_name ? s.find_plugin_by_name(v.pf_identifier) : nullptr;
  // A length byte that claims more than the field holds is never read past the field.
  if (!plugin || v.pf_private_data[0] >= sizeof v.pf_private_data) return;
  PluginFloaterUnpackMessage m;
  std::memcpy(m.data, v.pf_private_data, static_cast<size_t>(v.pf_private_data[0]) + 1);
  send_to(plugin, "Plugin Floater Unpack", &m, static_cast<int32_t>(sizeof m));
}

void apply_composite_method_by_menu(int16_t method) {
  DynamicLayerCommandServices& s = dynamic_layer_command_services();
  if (s.set_composite_method_choice) s.set_composite_method_choice(method);
  if (s.apply_composite_method_to_current_layer) s.apply_composite_method_to_current_layer();
}

void apply_opacity_by_menu(int16_t opacity) {
  DynamicLayerCommandServices& s = dynamic_layer_command_services();
  if (s.set_layer_opacity_control) s.set_layer_opacity_control(opacity);
  if (s.apply_opacity_to_selected_layers) s.apply_opacity_to_selected_layers();
}

void bring_layer_to_front_by_menu() {
  if (auto front = dynamic_layer_command_services().bring_current_layer_to_front) front();
}

std::u16string& dynamic_layer_wide_name() {
  static std::u16string name;
  return name;
}

bool plugin_flag_by_wide_name() {
  DynamicLayerCommandServices& s = dynamic_layer_command_services();
  if (!s.plugin_count || !s.plugin_at || !s.plugin_wide_name) return false;
  const int16_t n = s.plugin_count();
  for (int16_t i = 0; i < n; ++i) {
    PluginEntry* e = s.plugin_at(i);
    if (!e || (s.plugin_registration && s.plugin_registration(e) == 0)) continue;
    if (s.plugin_wide_name(e) == dynamic_layer_wide_name())
      return s.plugin_entry_flags && (s.plugin_entry_flags(e) & 1) != 0;
  }
  return false;
}

int16_t plugin_index_by_wide_name() {
  DynamicLayerCommandServices& s = dynamic_layer_command_services();
  if (!s.plugin_count || !s.plugin_at || !s.plugin_wide_name) return -1;
  const int16_t n = s.plugin_count();
  for (int16_t i = 0; i < n; ++i) {
    PluginEntry* e = s.plugin_at(i);
    if (e && s.plugin_wide_name(e) == dynamic_layer_wide_name()) return i;
  }
  return -1;
}
