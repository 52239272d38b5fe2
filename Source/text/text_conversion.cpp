#include "text/text_conversion.h"

#include <algorithm>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_conversion.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_groups.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/keyword_commands.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/layer_masks.h"
#include "selection/selection_commands.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/text_rendering.h"
#include "text/text_script_records.h"
#include "win32_strings.h"

namespace {

// Blur methods: 2 is the plain soft blur, which shapes can stand without.
constexpr int32_t kSoftBlurMethod = 2;
constexpr int32_t kInnerShadow = 2;
constexpr size_t kGroupNameBytes = 31;

int16_t level_inside(const cruiser* container) {
  return static_cast<int16_t>((container && !container->is_canvas ? container->tree_level : 0) + 1);
}

// The levels of the group's members follow the group's own.
void set_member_levels(cruiser_group* group) {
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    item->tree_level = level_inside(group);
    if (auto* inner = dynamic_cast<cruiser_group*>(item); inner && item->kind == kind_group) set_member_levels(inner);
  }
}

// Puts the item right above (after) the given one in its list.
void put_above(cruiser* item, cruiser* below) {
  item->link.prev = &below->link;
  item->link.next = below->link.next;
  below->link.next->prev = &item->link;
  below->link.next = &item->link;
  item->tree_level = below->tree_level;
}

cruiser_group* named_group(const std::string& name) {
  cruiser_group* g = create_layer_group();
  if (g) g->name = name;
  return g;
}

std::string shadow_name() {
  std::wstring name;
  return get_indexed_wstring(name, kShadowLayerNameList, kShadowLayerNameItem) ? plat::to_utf8(name) : std::string();
}

// The group takes in its members' rectangles, and its place is their top-left corner.
void fit_group(cruiser_group* group) {
  recompute_group_bounds(group);
  group->origin_h = group->bounds.left;
  group->origin_v = group->bounds.top;
}

void finish_conversion_tail() { text_refresh_tail(); }

}  // namespace

bool text_can_become_shapes(const TextRecord& r) {
  if (r.blur_method != kSoftBlurMethod && r.blur > 0) return false;
  if (r.shadow_method != 0 && r.shadow_blur_method != kSoftBlurMethod && r.shadow_blur > 0) return false;
  return true;
}

std::string text_group_name(const TextRecord& r) {
  char text[kTextBytes];
  r.copy_laid_out_text(text, sizeof text);
  std::string bytes(text);
  std::replace(bytes.begin(), bytes.end(), '\r', ' ');
  if (bytes.size() > kGroupNameBytes) bytes.resize(kGroupNameBytes);
  return plat::to_utf8(plat::widen(bytes));
}

void text_to_shapes(TextRecord& r, canvas* c, cruiser_group* group) {
  if (!r.placement || !group) return;
  CTextPlacement& p = *r.placement;
  const bool has_shadow = r.shadow_method != 0 && !p.IsEmpty() && r.shadow_opacity != 0;
  if (p.IsEmpty() || r.opacity == 0) {
    if (has_shadow) p.AddShadowShapes(c, group);
    set_member_levels(group);
    return;
  }
  if (!has_shadow) {
    p.AddShapes(c, group);
    set_member_levels(group);
    return;
  }
  cruiser_group* text_group = named_group(group->name);
  if (!text_group) return;
  cruiser_group* shadow_group = named_group(shadow_name());
  if (!shadow_group) {
    release_cruiser(text_group);
    return;
  }
  // Each goes in front, so the one put in last ends up first in the group, lowest in the
  // stack: a drop shadow behind the text, an inner shadow in front of it.
  cruiser_group* first_in = r.shadow_method != kInnerShadow ? text_group : shadow_group;
  cruiser_group* second_in = first_in == shadow_group ? text_group : shadow_group;
  list_prepend(group->children, first_in->link);
  note_layer_inserted_undo(first_in, group, c);
  list_prepend(group->children, second_in->link);
  note_layer_inserted_undo(second_in, group, c);
  p.AddShapes(c, text_group);
  p.AddShadowShapes(c, shadow_group);
  set_member_levels(group);
  fit_group(text_group);
  fit_group(shadow_group);
}

void convert_text_layer_to_shapes() {
  canvas* c = nullptr;
  text_cruiser* layer = nullptr;
  if (!current_text_layer(&c, &layer) || !text_can_become_shapes(*layer->text_record)) return;
  TextRecord& r = *layer->text_record;
  const std::string name = text_group_name(r);
  record_opcode(kTextToShapesOpcode);
  make_layer_current(c, layer);
  begin_layer_list_undo(kTextToShapesOpcode, c);
  const bool was_selected = layer->selected != 0;
  cruiser_group* group = named_group(name);
  if (!group) {
    end_undo_checkpoint();
    return;
  }
  put_above(group, layer);
  note_layer_inserted_undo(group, nullptr, c);
  text_to_shapes(r, c, group);
  remove_layer_with_undo(layer, nullptr);
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  fit_group(group);
  if (was_selected) {
    group->selected = 1;
    c->set_current_layer(group);
  } else if (c->current_layer == layer) {
    c->set_current_layer(nullptr);
  }
  c->invalidate_window();
  finish_conversion_tail();
}

void convert_text_layer_to_layers(cruiser* item, bool with_undo) {
  auto* text = dynamic_cast<text_cruiser*>(item);
  TextRecord* r = text ? text->text_record : nullptr;
  if (!r || !r->placement || r->placement->IsEmpty()) return;
  if (r->opacity == 0 && (r->shadow_method == 0 || r->shadow_opacity == 0)) return;
  canvas* c = current_canvas;
  if (!c) return;
  const std::string name = text_group_name(*r);
  make_layer_current(c, text);
  layer* main = nullptr;
  layer* shadow = nullptr;
  bool shadow_below = true;
  if (!rasterize_text_to_layers(text, &main, &shadow, &shadow_below)) {
    // The text stays as it was; a layer made before the one that failed is not kept, and the
    // user is told, as for every other kind of item that cannot become pixels.
    if (main) release_cruiser(main);
    error_alert(kAlertConversionFailed);
    return;
  }
  if (main) main->name = name;
  // The text's layer mask goes to what replaces it; its editing wrapper ends here.
  text->drop_linked_item();
  LayerMask* kept_mask = text->layer_mask;
  text->layer_mask = nullptr;
  // Inside a layer command's own step the command's record stands for the conversion.
  if (with_undo) {
    record_opcode(kTextToLayersOpcode);
    begin_layer_list_undo(kTextToLayersOpcode, c);
  }
  const bool was_selected = text->selected != 0;
  cruiser_group* group = nullptr;
  const auto make_current = [&](cruiser* made) {
    make_layer_current(c, made);
    if (was_selected) {
      made->selected = 1;
      refresh_target_picture();
    }
  };
  if (main) {
    if (shadow) group = named_group(name);
    if (group) {
      put_above(group, text);
      note_layer_inserted_undo(group, nullptr, c);
      group->append_child(main);
      main->tree_level = level_inside(group);
    } else {
      put_above(main, text);
      note_layer_inserted_undo(main, nullptr, c);
    }
    make_current(main);
  }
  if (shadow) {
    shadow->name = shadow_name();
    if (group) {
      if (shadow_below) list_prepend(group->children, shadow->link);
      else group->append_child(shadow);
      shadow->tree_level = level_inside(group);
    } else {
      put_above(shadow, text);
      note_layer_inserted_undo(shadow, nullptr, c);
    }
    make_current(shadow);
  }
  text->selected = 0;
  remove_layer_with_undo(text, nullptr);
  // What took the text's place: the group, the one layer, or the layer the group collapsed into.
  cruiser* unit = group ? static_cast<cruiser*>(group) : main ? main : shadow;
  if (group) {
    fit_group(group);
    if (was_selected) {
      group->selected = 1;
      c->set_current_layer(group);
    }
    if (!with_undo) {
      ListNode* before = group->link.prev;
      collapse_group(group);
      unit = before && before->next ? cruiser::from_link(before->next) : nullptr;
      if (c->current_layer) c->current_layer->name = name;
    }
  }
  if (with_undo) end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  // The text's mask goes with what replaced it; a group shows nothing of its own, so the text and
  // its shadow each hide where the text did.
  cruiser* holder = nullptr;
  if (kept_mask && unit && unit->kind == kind_group) {
    holder = give_layer_mask_to_parts(static_cast<cruiser_group*>(unit), kept_mask, c->bounds);
  } else if (kept_mask && unit && !unit->layer_mask) {
    unit->layer_mask = kept_mask;
    holder = unit;
  }
  if (holder) note_layer_mask_moved(c, text, holder);
  else text->layer_mask = kept_mask;
  if (cruiser* now = c->current_layer) now->mark_changed(1);
  c->invalidate_window();
  finish_conversion_tail();
}

void convert_text_layer_to_layers_entry(cruiser* item, uint8_t with_undo) {
  convert_text_layer_to_layers(item, with_undo != 0);
}

bool text_to_shapes_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode != kScriptPlay)
    return run_keyword_command_mode(
        mode, session, argument,
        KeywordCommand{"text_to_shapes", kTextToShapesOpcode, kOpcodeNeedsDocument, text_to_shapes_command, true});
  convert_text_layer_to_shapes();
  return true;
}

bool text_to_layers_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode != kScriptPlay)
    return run_keyword_command_mode(
        mode, session, argument,
        KeywordCommand{"text_to_layers", kTextToLayersOpcode, kOpcodeNeedsDocument, text_to_layers_command, true});
  // Recorded by Convert to Default Layer, and played as that command converts: a shadowed text
  // becomes one image layer, not a group of its text and its shadow.
  text_cruiser* layer = nullptr;
  if (current_text_layer(nullptr, &layer)) convert_to_default_layer();
  return true;
}
