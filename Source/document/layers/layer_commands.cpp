#include "document/layers/layer_commands.h"
#include "app/files/preferences.h"
#include "dabworks.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/opacity_values.h"
#include "paint/brush_plugins.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "document/layers/layer_indicators.h"
#include "document/layers/selected_layers.h"
#include "effects/canvas_size.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "selection/selection_readouts.h"

#include "Framework/StringTable.h"
#include "shapes/shape_layer_conversion.h"
#include "algorithm"
#include <cctype>
#include "app/dialogs/feature_availability.h"
#include "commands/menu_conditions.h"
#include "document/layers/get_info_dialog.h"
#include "document/layers/layer_attributes_dialog.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "scripts/session_script.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_conversion.h"
#include "document/layers/layer_select_command.h"
#include "shapes/item_paths.h"
#include "document/tree/cruiser_kind.h"
#include "document/layers/layer_groups.h"
#include "document/layers/layer_order.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layers_palette.h"
#include "text/text_conversion.h"
#include "commands/menu_state.h"
#include "document/tree/document_globals.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_stack.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/keyword_commands.h"
#include "scripts/script_text.h"
#include "paint/paint_target.h"
#include "commands/control_binding.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/floating_selections.h"
#include "selection/mask_commands.h"
#include "windows/document_commands.h"

LayerCommandsState& layer_commands_state() {
  static LayerCommandsState state;
  return state;
}

namespace {

const cruiser_group* holder_of(const cruiser* item) { return dynamic_cast<const cruiser_group*>(item); }

template <typename Visit>
void for_children(const cruiser_group& holder, Visit visit) {
  for (const ListNode* n = holder.children.next; n && n != &holder.children; n = n->next) visit(cruiser::from_link(n));
}

// The kinds a selected item stands for: a group through its members, at every depth.
struct KindFlags {
  bool shapes = false, images = false, plugins = false;
  bool only_shapes = true, only_images = true, only_plugins = true;
  bool locked = false;
};

void kinds_of(const cruiser* item, KindFlags& f) {
  if (item->flags & kItemLocked) f.locked = true;
  if (item->kind == kind_group) {
    if (const cruiser_group* g = holder_of(item)) for_children(*g, [&](const cruiser* c) { kinds_of(c, f); });
    return;
  }
  const bool shape = item->kind == kind_shape, image = is_pixel_layer_kind(item->kind), plugin = item->kind == kind_dynamic_layer;
  f.shapes |= shape;
  f.images |= image;
  f.plugins |= plugin;
  f.only_shapes &= shape;
  f.only_images &= image;
  f.only_plugins &= plugin;
}

void summarize_items(const cruiser_group& holder, LayerSelectionSummary& s, bool) {
  KindFlags flags;
  bool any = false;
  for_children(holder, [&](const cruiser* item) {
    if (!item->selected) {
      if (item->kind == kind_group && item->open)
        if (const cruiser_group* g = holder_of(item)) summarize_items(*g, s, false);
      return;
    }
    any = true;
    ++s.selected_total;
    switch (item->kind) {
      case kind_group:
        ++s.selected_groups;
        if (item->open) s.open_group_selected = true;
        break;
      case kind_shape: ++s.selected_shapes; break;
      case kind_text: ++s.selected_text_layers; break;
      default:
        if (is_pixel_layer_kind(item->kind)) ++s.selected_image_layers;
        break;
    }
    kinds_of(item, flags);
  });
  if (!any) return;
  s.contains_shapes |= flags.shapes;
  s.contains_image_layers |= flags.images;
  s.contains_plugin_layers |= flags.plugins;
  s.all_shapes = flags.only_shapes;
  s.all_image_layers = flags.only_images;
  s.all_plugin_layers = flags.only_plugins;
  if (flags.locked) s.none_locked = false;
}

int16_t count_in(const cruiser_group& holder) {
  int16_t count = 0;
  for_children(holder, [&](const cruiser* item) {
    if (item->selected) ++count;
    const bool open_group = item->kind == kind_group && item->open;
    const bool holding_image = item->kind == kind_image_layer && holder_of(item) && !list_head_empty(holder_of(item)->children);
    if (open_group || holding_image) count = static_cast<int16_t>(count + count_in(*holder_of(item)));
  });
  return count;
}

cruiser* parent_in(cruiser_group* holder, const cruiser* layer) {
  for (ListNode* n = holder->children.next; n && n != &holder->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item == layer) return holder;
    if (auto* g = dynamic_cast<cruiser_group*>(item))
      if (cruiser* found = parent_in(g, layer)) return found;
  }
  return nullptr;
}

bool holds_kind(const cruiser_group& holder, int16_t kind) {
  bool found = false;
  for_children(holder, [&](const cruiser* item) {
    if (item->kind == kind) found = true;
    if (const cruiser_group* g = holder_of(item); g && !found) found = holds_kind(*g, kind);
  });
  return found;
}

}  // namespace

bool summarize_layer_selection(const canvas* document, LayerSelectionSummary* summary) {
  *summary = LayerSelectionSummary{};
  if (!document) return false;
  summarize_items(*document, *summary, false);
  return summary->selected_total > 0;
}

int16_t count_selected_layers(const canvas* document) {
  if (!document) return 0;
  return count_in(*document);
}

bool group_has_no_watercolour_layer(const cruiser* group) {
  if (!group || group->kind != kind_group) return false;
  return !holds_kind(*static_cast<const cruiser_group*>(group), kind_watercolour_layer);
}

void for_each_layer_in_group(cruiser* group, const std::function<void(cruiser*)>& call) {
  if (auto* holder = dynamic_cast<cruiser_group*>(group)) for_each_layer_below(*holder, call, true);
}

uint8_t& layer_deselect_in_progress() { return layer_commands_state().layer_deselection; }

uint8_t layer_marquee_shown() { return show_layer_indicators(); }

uint8_t drop_with_mask() { return layer_commands_state().drop_with_mask; }

void toggle_layer_indicators() { set_show_layer_indicators(!show_layer_indicators()); }

void set_drop_with_mask(int16_t value) {
  layer_commands_state().drop_with_mask = value != 0 ? 1 : 0;
  record_short_setting(kDropWithMaskSetting, value != 0 ? 1 : 0);
  set_menu_condition(kDropWithMaskCondition, value != 0 ? 1 : 0);
}

void toggle_drop_with_mask() { set_drop_with_mask(drop_with_mask() ? 0 : 1); }

void get_layer_indicators_menu_text(std::wstring& text) { text = StringTable::Instance()->Lookup(L"General", show_layer_indicators() ? L"Hide Layer Indicators" : L"Show Layer Indicators"); }


void set_layer_opacity_value(int32_t value) { set_layer_opacity_control(value); }

void move_layer_to_top() { bring_current_layer_to_front(); }

void collapse_layers() { collapse_selected_layers(); }

void convert_shapes_to_layer() { convert_selected_shapes_to_layers(); }

namespace {

// A watercolour or liquid-ink layer made into pixels is recorded as the conversion of the
// selected items, whose replay converts it the same way. That record converts what is selected,
// so when the selection is not this layer alone the script selects it alone first and gives the
// selection back after.
void record_default_layer_conversion(canvas* c, cruiser* made) {
  if (!any_session_recording()) return;
  const std::vector<cruiser*> units = selected_layer_units(*c);
  const bool alone = units.size() == 1 && units.front() == made;
  if (!alone) record_pstring(kOpFloatingSelect, build_item_path(made));
  record_opcode(kOpConvertShape);
  if (!alone) record_selected_layer_paths();
}

}  // namespace

// The current layer's kind decides: shapes convert every selected item, plug-in layers commit
// them all, and a watercolour, liquid-ink or text layer converts the current layer itself, which
// need not be selected; its image layer stays current.
void convert_to_default_layer() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  cruiser* current = c->current_layer;
  switch (current->kind) {
    case kind_shape:
      convert_selected_to_layers();
      return;
    case kind_dynamic_layer:
      commit_layer(nullptr);
      return;
    case kind_watercolour_layer:
    case kind_liquid_ink_layer:
    case kind_text: {
      ListNode* const before = current->link.prev;
      const bool text = current->kind == kind_text;
      convert_undo_begun = 0;
      convert_item_to_layer(current);
      const bool converted = before && before->next != &current->link;
      // The command has no record of its own: a text that became pixels is recorded as
      // text_to_layers, whose replay comes back through here and so makes the same layer.
      if (text && converted) record_opcode(kTextToLayersOpcode);
      // The image layer takes the converted layer's place in the stack.
      if (!c->current_layer && before && before->next) {
        cruiser* made = cruiser::from_link(before->next);
        if (made->kind == kind_image_layer) c->set_current_layer(made);
      }
      // A watercolour or liquid-ink layer's conversion leaves its image layer current.
      if (!text && converted && c->current_layer && c->current_layer != current)
        record_default_layer_conversion(c, c->current_layer);
      set_document_changed(c->document_changed, true);
      refresh_layers_palette();
      return;
    }
    default:
      return;
  }
}

// Drop All records even when a locked layer kept everything in place.
void drop_all_and_refresh() {
  canvas* c = current_canvas;
  if (!c || !no_layer_locked()) return;
  drop_selected_layers(c, true);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}

void drop_all_layers() {
  if (!current_canvas) return;
  drop_all_and_refresh();
  record_opcode(kDropAllOpcode);
}

void drop_and_select_layers() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  drop_all_selected_layers(c, true);
  record_drop_command();
}

void expand_current_layer() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  change_canvas_size(false, 0, 0, 0, 0);
  set_document_changed(c->document_changed, true);
  update_selected_layers_bounds(false);
}

void move_layer_down_one() { move_current_layer_one(false); }

void move_layer_to_bottom() { move_current_layer_to_end(false); }

void move_layer_up_one() { move_current_layer_one(true); }

void run_document_info_dialog() { get_info_dialog(); }

void ungroup_layers() { ungroup_layers_command(); }

void show_memory_info() { show_tile_memory_report(); }

void record_drop_command() { record_opcode(kDropCommandOpcode); }

// Unless forced, a layer whose layer mask is the channel being edited loses only that mask.
void delete_current_layer(int16_t force) {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  if (!item || (item->flags & kItemLocked)) return;
  const ChannelEntry* channel = c->current_channel;
  if (!force && item->layer_mask && channel && channel->kind == kChannelEntryLayerMask && channel->mask == static_cast<MaskChannel*>(item->layer_mask)) {
    delete_layer_mask();
    return;
  }
  begin_layer_list_undo(kDeleteOpcode, c);
  const std::vector<cruiser*> items = selected_layer_units(*c);
  for (cruiser* selected : items) {
    if (selected->flags & kItemLocked) continue;
    update_canvas_rect(c, selected, nullptr, true, true);
    unlink_layer_from_stack(c, selected);
  }
  set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  refresh_layers_palette();
  update_menu_state();
  record_opcode_sub(kDeleteOpcode, 1);
}

void group_layers(int16_t quiet) { group_selected_layers_command(quiet != 0); }

// A layer over the selection (or the whole canvas), filled with the value, above the current layer; it becomes the
// current layer as one undo step and is recorded.
void new_image_layer(int16_t, int16_t above_current, int32_t fill) {
  canvas* document = current_canvas;
  if (!document) return;
  layer* made = create_layer_at_selection(false, above_current != 0, static_cast<uint32_t>(fill));
  if (!made) return;
  update_canvas_area(document, made->bounds);
  refresh_layers_palette();
  update_menu_state();
}

void run_layer_attributes_dialog(cruiser* item) { run_layer_attributes(item); }

// The layer's own plug-in shows its options (a plug-in without them answers and does nothing).

void set_layer_composite_depth(int16_t value) { layer_commands_state().layer_composite_depth = value; }

namespace {

constexpr int16_t kMaskViewControl = 193;

// The masking flags (enabled, inverted) of each mask view choice 1 to 3; other values keep the
// pair the controls last showed.
void masking_pair(int16_t choice, const cruiser* l, uint8_t pair[2]) {
  pair[0] = l->attributes.mask_enabled;
  pair[1] = l->attributes.mask_inverted;
  if (choice == 1) pair[0] = pair[1] = 0;
  else if (choice == 2) pair[0] = pair[1] = 1;
  else if (choice == 3) pair[0] = 1, pair[1] = 0;
}

bool takes_masking(const cruiser* l) {
  return l && l->kind != kind_group && l->kind != kind_shape && l->kind != kind_text;
}

// A layer shown without its transparency, or through it inverted, covers all its bounds: bounds
// still waiting for an idle moment are fitted to the paint first, so what the layer shows does
// not hang on how long the artist paused before (a played script never pauses).
void fit_stale_bounds(cruiser* item) {
  auto* l = dynamic_cast<layer*>(item);
  if (l && is_pixel_layer_kind(l->kind) && l->bounds_pending && !l->being_painted) update_layer_bounds(l, false);
}

void record_masking(int16_t sub_code, int16_t choice) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kOpMaskViewMode, sub_code, 10};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&choice, 2, kScriptWords);
}

}  // namespace

void set_layer_mask_view_mode(int16_t mode) {
  layer_commands_state().layer_mask_view_mode = mode;
  mask_view_choice = static_cast<int16_t>(mode + 1);
  canvas* c = current_canvas;
  cruiser* l = c ? c->current_layer : nullptr;
  if (!takes_masking(l)) return;
  fit_stale_bounds(l);
  uint8_t pair[2];
  masking_pair(static_cast<int16_t>(mode + 1), l, pair);
  if (begin_undo_record(c, undo_layer_masking, kOpMaskViewMode, false))
    if (UndoRecord* r = newest_undo_record(c)) {
      r->second_object = l;
      r->short_values[0] = l->attributes.mask_enabled;
      r->short_values[1] = l->attributes.mask_inverted;
    }
  l->attributes.mask_enabled = pair[0];
  l->attributes.mask_inverted = pair[1];
  update_canvas_rect(c, l, nullptr, true, true);
  set_document_changed(c->document_changed, true);
  record_masking(1, static_cast<int16_t>(mode + 1));
}

bool floating_masking_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  int16_t choice = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, nullptr, &choice, 1, 3) || !script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{kOpMaskViewMode, static_cast<int16_t>(script_keyword_extra() ? 1 : 0), 10};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, &choice, 2, kScriptWords);
      return true;
    }
    case kScriptPrint:
      if (!header || session_get_bytes(session, &choice, 2, kScriptWords) != kSessionDelivered) return false;
      script_print_line(std::string((header->sub_code & 1) ? "floating_item_masking " : "floating_background_masking ") +
                        std::to_string(choice) + "\n");
      return true;
    case kScriptPlay: {
      if (!header || session_get_bytes(session, &choice, 2, kScriptWords) != kSessionDelivered) return false;
      canvas* c = current_canvas;
      cruiser* l = c ? c->current_layer : nullptr;
      // Background masking changes nothing; both record again. Replays begin no undo record.
      if ((header->sub_code & 1) && l) {
        mask_view_choice = choice;
        uint8_t pair[2];
        masking_pair(choice, l, pair);
        if (takes_masking(l)) {
          fit_stale_bounds(l);
          l->attributes.mask_enabled = pair[0];
          l->attributes.mask_inverted = pair[1];
        }
        set_bound_controls_short(kMaskViewControl, mask_view_choice_from_current_layer(), false);
        update_canvas_rect(c, l, nullptr, true, true);
        set_document_changed(c->document_changed, true);
      }
      record_masking(static_cast<int16_t>(header->sub_code & 1), choice);
      return true;
    }
    case kScriptDescribe:
      return session_get_bytes(session, &choice, 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}

void set_shape_stroke_width(int32_t value) { layer_commands_state().shape_stroke_width = value; }

namespace {

constexpr int16_t kAutoSelectLayerControl = 3;
constexpr int16_t kPickUpUnderlyingControl = 274;
constexpr int16_t kPreserveTransparencyControl = 279;
constexpr int16_t kLayerIndicatorsCondition = 44;

void choose_paint_target_again() {
  canvas* c = current_canvas;
  if (c && c->current_layer && c->current_layer->kind == kind_image_layer) set_paint_target();
}

void store_pick_up(uint8_t value) {
  layer_pick_up_underlying = value;
  preference_record().pick_up_underlying_color = value;
  canvas* c = current_canvas;
  if (c && c->current_layer && c->current_layer->kind == kind_image_layer) {
    set_paint_target();
    // Picking up changes how dabs meet the layer: the engine chooses its stroke method again.
    set_pen_type();
  }
  set_bound_controls_bool(kPickUpUnderlyingControl, value != 0, false);
  record_short_setting(kPickUpUnderlyingSetting, value);
}

void store_preserve(uint8_t value) {
  layer_preserve_transparency = value;
  preference_record().preserve_transparency = value;
  choose_paint_target_again();
  set_bound_controls_bool(kPreserveTransparencyControl, value != 0, false);
  record_short_setting(kPreserveTransparencySetting, value);
  if (layer_pick_up_underlying) record_short_setting(kPickUpUnderlyingSetting, layer_pick_up_underlying);
}

// A 16-bit on/off setting printed as "keyword checked" or "keyword unchecked"; replay hands the
// value as read to play.
bool flag_setting(int16_t mode, ScriptSession* session, void* argument, int16_t setting, const char* keyword,
                  void (*play)(int16_t value)) {
  int16_t value = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Scripts printed by earlier versions wrote the value as a number: those still read.
      ScriptTextCursor number = *cursor;
      script_skip_blanks(&number);
      if (number.position < number.end && (std::isdigit(static_cast<unsigned char>(*number.position)) || *number.position == '-')) {
        if (!script_parse_short_arg(cursor, nullptr, &value, 1, 0) || !script_expect_end_of_line(cursor)) return false;
        session_put_short_setting(session, setting, value);
        return true;
      }
      return script_parse_checkbox_setting(cursor, session, setting);
    }
    case kScriptPrint:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      script_print_checked(keyword, value);
      return true;
    case kScriptPlay:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      play(value);
      return true;
    case kScriptDescribe:
      describe_script_flag_param(setting, session_tell(session));
      return session_get_bytes(session, &value, 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}

}  // namespace

void set_auto_select_layer(int16_t, bool on) {
  layer_commands_state().auto_select_layer = on ? 1 : 0;
  preference_record().auto_select_layer = on ? 1 : 0;
  set_bound_controls_bool(kAutoSelectLayerControl, on, false);
  record_short_setting(kAutoSelectLayerSetting, on ? 1 : 0);
}

void set_pick_up_underlying_color(int16_t, bool on) { store_pick_up(on ? 1 : 0); }

void set_preserve_transparency(int16_t, bool on) { store_preserve(on ? 1 : 0); }

void apply_stored_layer_options() {
  set_preserve_transparency(0, preserve_transparency_on());
  set_pick_up_underlying_color(0, pick_up_underlying_color_on());
  set_auto_select_layer(0, auto_select_layer_on());
}

void set_show_layer_indicators(bool on) {
  canvas* c = current_canvas;
  show_layer_indicators() = on ? 1 : 0;
  if (c && c->current_layer)
    for (cruiser* item : selected_layer_units(*c)) update_canvas_rect(c, item, nullptr, true, true);
  record_short_setting(kLayerIndicatorsSetting, on ? 1 : 0);
  set_bound_controls_bool(kLayerIndicatorsControl, on, false);
  set_menu_condition(kLayerIndicatorsCondition, on ? 1 : 0);
}

bool auto_select_layer_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return flag_setting(mode, session, argument, kAutoSelectLayerSetting, "auto_select_layer", [](int16_t value) {
    set_auto_select_layer(0, value != 0);
    record_short_setting(kAutoSelectLayerSetting, value);
  });
}

bool pick_up_underlying_color_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return flag_setting(mode, session, argument, kPickUpUnderlyingSetting, "pick_up_underlying_color", [](int16_t value) {
    store_pick_up(value != 0 ? 1 : 0);
    record_short_setting(kPickUpUnderlyingSetting, value);
  });
}

bool preserve_transparency_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return flag_setting(mode, session, argument, kPreserveTransparencySetting, "preserve_transparency", [](int16_t value) {
    store_pick_up(0);
    store_preserve(value != 0 ? 1 : 0);
    record_short_setting(kPreserveTransparencySetting, value);
  });
}

bool drop_with_mask_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t value = 0;
  switch (mode) {
    case kScriptParse:
      return script_parse_checkbox_setting(static_cast<ScriptTextCursor*>(argument), session, kDropWithMaskSetting);
    case kScriptPrint:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      script_print_checked("drop_with_mask", value);
      return true;
    case kScriptPlay:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      set_drop_with_mask(value);
      set_bound_controls_bool(kDropWithMaskControl, value != 0, true);
      return true;
    case kScriptDescribe:
      describe_script_flag_param(kDropWithMaskLabel, session_tell(session));
      return session_get_bytes(session, &value, 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}

bool show_selection_marquee_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return flag_setting(mode, session, argument, kLayerIndicatorsSetting, "show_selection_marquee",
                      [](int16_t value) { set_show_layer_indicators(value != 0); });
}


namespace {

cruiser* current_plugin_layer() {
  cruiser* item = current_canvas ? current_canvas->current_layer : nullptr;
  return item && item->kind == kind_dynamic_layer ? item : nullptr;
}

}  // namespace

// A plug-in layer's controls set the current plug-in layer alone, through the same undoable
// steps as any layer's; with another kind of layer current they change nothing.
void set_plugin_layer_composite_method(int16_t method) {
  if (!current_plugin_layer()) return;
  set_composite_method_choice(method);
  apply_composite_method_to_current_layer();
}

void set_plugin_layer_opacity(int32_t value) {
  apply_opacity_to_one_layer(current_plugin_layer(), value);
}

bool newest_undo_record_fadeable(const canvas* document) {
  if (!document || list_head_empty(document->undo_records)) return false;
  const UndoRecord& r = *undo_record_from_link(document->undo_records.next);
  if (r.kind != undo_pixels || r.selection || r.pixel_copy.database()) return false;
  if (document->current_layer && document->current_layer->kind == kind_dynamic_layer) return false;
  if (!r.layer_record || r.stroke) return true;
  return r.target && r.saved_height == r.target->height && r.saved_width == r.target->width;
}



void commit_layer_composite_depth() { layer_commands_state().committed_layer_composite_depth = layer_commands_state().layer_composite_depth; }

void show_plugin_brush_options() { show_brush_plugin_options(); }

namespace {

// Replays perform the command and record it again.
bool drop_keyword_command(int16_t mode, ScriptSession* session, void* argument, const KeywordCommand& command,
                          void (*perform)()) {
  if (mode != kScriptPlay) return run_keyword_command_mode(mode, session, argument, command);
  perform();
  return true;
}

}  // namespace

bool drop_command_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return drop_keyword_command(mode, session, argument,
                              KeywordCommand{"drop_command", kDropCommandOpcode, kOpcodeNeedsDocument | kOpcodeNeedsLayer,
                                             drop_command_handler, true},
                              drop_and_select_layers);
}

bool has_active_frisket(const ListHead& list) {
  if (!list.next) return false;
  for (const ListNode* n = list.next; n != &list; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    if ((f->flags & kFrisketMarked) && !(f->flags & kFrisketAutoOutline)) return true;
    if (f->is_group && has_active_frisket(f->children)) return true;
  }
  return false;
}

namespace {

// Traced outlines leave the list, and so do the groups they leave empty; marked friskets become
// active ones, at every depth.
void restore_friskets(ListHead& list) {
  for (ListNode* n = list.next; n && n != &list;) {
    ListNode* next = n->next;
    Frisket* f = Frisket::from_link(n);
    if (f->flags & kFrisketAutoOutline) {
      free_frisket(f);
    } else if (f->is_group) {
      restore_friskets(f->children);
      if (list_head_empty(f->children)) free_frisket(f);
    } else if (f->flags & kFrisketMarked) {
      f->flags = (f->flags | kFrisketActive) & ~kFrisketMarked;
    }
    n = next;
  }
}

}  // namespace

void restore_current_layer_frisket() {
  canvas* c = current_canvas;
  auto* l = c ? dynamic_cast<picture*>(c->current_layer) : nullptr;
  if (!l || !has_active_frisket(l->frisket_list)) {
    error_alert(kNoFrisketToRestoreAlert);
    record_opcode(kRestoreFrisketOpcode);
    return;
  }
  clear_user_abort();
  checkpoint_layer_rect(c, &l->bounds, false, kRestoreFrisketOpcode);
  save_selection_to_undo(c);
  restore_friskets(l->frisket_list);
  c->selection_state.mask_selection = 0;
  rasterize_selection(l);
  set_cursor_by_id(-1, 0);
  c->selection_state.friskets_rasterised = 1;
  c->selection_state.mask_selection = 0;
  update_canvas_rect(c, l, nullptr, true, true);
  end_undo_checkpoint();
  record_opcode(kRestoreFrisketOpcode);
}

bool floating_restore_frisket_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return drop_keyword_command(mode, session, argument,
                              KeywordCommand{"floating_restore_frisket", kRestoreFrisketOpcode,
                                             kOpcodeNeedsDocument | kOpcodeNeedsLayer, floating_restore_frisket_handler,
                                             true},
                              restore_current_layer_frisket);
}

bool drop_all_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return drop_keyword_command(mode, session, argument,
                              KeywordCommand{"drop_all", kDropAllOpcode, kOpcodeNeedsDocument | kOpcodeNeedsLayer,
                                             drop_all_handler, true},
                              drop_all_layers);
}
