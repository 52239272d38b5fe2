/*
 * Turns layers that are not plain pixels into image layers, either one by one by kind or by
 * collapsing a group into its rendered picture. Both commands work on the selection of the current
 * canvas; the collapse command first groups a selection that is not a single group. A collapse
 * renders into a fresh layer, which then takes the group's list place, name and selection. The
 * one-by-one conversions share convert_undo_begun: the command clears it, the first conversion
 * opens the undo record and sets it, and the rest add to that record.
 */
#include "document/layers/layer_conversion.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/files/preferences.h"
#include "commands/menu_table.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_rendering.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_controls.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_groups.h"
#include "document/layers/layers_palette.h"
#include "document/tree/document_changes.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_pool.h"
#include "effects/impasto_surface.h"
#include "effects/liquid_ink_layer.h"
#include "scripts/keyword_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "paint/water_color_layer.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "PicDB/picture_database.h"
#include "selection/channel_list.h"
#include "shapes/shape_layer_conversion.h"
#include "text/text_conversion.h"

namespace {

constexpr int16_t kCollapseProgressTitle = 479;  // of string list 1

// The child list is a ring closed by g.children itself, so the walk stops on coming back to it.
// Image layers are searched as well as groups because they can hold children; the cast decides
// whether this one does. A watercolour layer at any depth below gives true.
bool holds_watercolour(cruiser_group& g) {
  for (ListNode* n = g.children.next; n && n != &g.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_watercolour_layer) return true;
    if (item->kind == kind_group || item->kind == kind_image_layer)
      if (auto* inner = dynamic_cast<cruiser_group*>(item); inner && holds_watercolour(*inner)) return true;
  }
  return false;
}

// With a shape and then a text selected, the shape opens the record under its own label and the
// text's call returns at once, so the whole command has one record.
void begin_conversion_undo(int16_t operation) {
  if (convert_undo_begun) return;
  begin_layer_list_undo(operation, current_canvas);
  convert_undo_begun = 1;
}

}  // namespace

bool can_collapse_group(cruiser* group) {
  canvas* c = current_canvas;
  // A current layer is required even when the caller passes a group; a null group then means that
  // layer.
  if (!c || !c->current_layer) return false;
  if (!group) group = c->current_layer;
  if (group->kind != kind_group) return false;
  return !holds_watercolour(*static_cast<cruiser_group*>(group));
}

namespace {

// A clear image layer over the item's bounds to take its render, with a depth plane when the
// canvas has one.
layer* new_layer_for_render(canvas* c, const ShortRect& b) {
  layer* l = create_layer_for_rect(c, b, kEmptyLayerPixel);
  if (!l) return nullptr;
  l->bounds = b;
  // The bounds stay at the item's edge while the origin moves out by the frame: with b.left at 100
  // and a frame_h of 4 it becomes 96.
  l->origin_h = static_cast<int16_t>(b.left - (l->framed ? l->frame_h : 0));
  l->origin_v = static_cast<int16_t>(b.top - (l->framed ? l->frame_v : 0));
  // The render's transparency is what shows the canvas around the item, so the masking flags
  // act on it (and undo and the layer palette treat them so).
  l->attributes.mask_present = 1;
  l->attributes.mask_enabled = 1;
  // The depth method is set only once the layer really has a depth database; otherwise it keeps
  // the one it was created with.
  if (c->planes[plane_depth].in_use() && ensure_depth_database(l)) l->depth_composite_method = 1;
  return l;
}

// What the render takes over from the item it stands for.
void take_item_attributes(layer* l, const cruiser* item) {
  l->selected = item->selected;
  l->name = item->name;
  l->tree_level = item->tree_level;
  l->open = item->open;
  // A hidden item stays hidden as pixels: its render shows only once the artist shows it.
  l->flags = (l->flags & ~kItemHidden) | (item->flags & kItemHidden);
  l->attributes.mask_inverted = 0;
  // The item's own opacity is not carried over; the layer starts fully opaque.
  l->attributes.opacity = 0xFFFF;
  l->mask_bounds = l->bounds;
}

// The item's place in its list goes to one new image layer that holds the item rendered over
// clear pixels (building up the transparency), with the item's name, selection and depth; the
// progress bar moves a step per part when asked (steps: the parts counted). False when the
// layer cannot be had.
bool replace_item_by_its_render(canvas* c, cruiser* item, bool progress, int16_t steps) {
  layer* l = new_layer_for_render(c, item->bounds);
  // Nothing in the document has been touched yet, so running out of memory leaves the item in
  // place.
  if (!l) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  render_progress() = RenderProgress{0, progress ? steps : static_cast<int16_t>(-1)};
  if (progress) {
    unsigned char title[256] = {0};
    get_indexed_pstring(title, 1, kCollapseProgressTitle);
    begin_progress(title);
  }
  render_item_into_layer(item, l, true, progress);
  if (progress) end_progress();
  note_layer_inserted_undo(l, nullptr, c);
  // The neighbour, the current state and the attributes are all read before the item is removed,
  // since the item cannot be relied on afterwards.
  ListNode* before = item->link.prev;
  const bool was_current = item->selected && c->current_layer == item;
  take_item_attributes(l, item);
  remove_layer_with_undo(item, nullptr);
  // list_prepend links the layer directly after that neighbour, which is the slot the item had.
  if (before) list_prepend(*before, l->link);
  if (l->name.empty()) name_new_layer(l, c);
  if (was_current) c->set_current_layer(l);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
  update_canvas_rect(c, l, nullptr, true, true);
  return true;
}

}  // namespace

bool confirm_commit_before_collapse(cruiser* item) {
  enum : int16_t { kGoOn = 1, kCancel = 2, kDoNotWarn = 4 };
  PreferenceRecord& prefs = preference_record();
  if (!item || prefs.dont_warn_commit) return true;
  TbxDialogPtr dialog = new_dialog_centered(kCommitWarningDialog, nullptr, kTbxInFront);
  if (!dialog) return false;
  OwnedDialog owner(dialog);
  tbx_set_dialog_item_value(dialog, kDoNotWarn, 0);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  for (;;) {
    int16_t hit = 0;
    tbx_run_modal_dialog_step(nullptr, &hit);
    if (hit == kDoNotWarn) {
      // The preference changes at the click, so it stays changed whichever button then closes the
      // dialog.
      prefs.dont_warn_commit = prefs.dont_warn_commit ? 0 : 1;
      tbx_set_dialog_item_value(dialog, kDoNotWarn, prefs.dont_warn_commit);
    } else if (hit == kGoOn) {
      return true;
    } else if (hit == kCancel) {
      return false;
    }
  }
}

void collapse_group(cruiser* item) {
  canvas* c = current_canvas;
  if (!c || !item || item->kind != kind_group || !can_collapse_group(item)) return;
  // Has to run before the render, which takes the size of its layer from the group's bounds.
  const int16_t steps = update_group_bounds_and_steps(item);
  replace_item_by_its_render(c, item, true, steps);
}

layer* render_group_to_new_layer(cruiser* group) {
  canvas* c = current_canvas;
  if (!c || !group || group->kind != kind_group) return nullptr;
  update_group_bounds_and_steps(group);
  layer* l = new_layer_for_render(c, group->bounds);
  if (!l) return nullptr;
  render_progress() = RenderProgress{0, -1};
  render_item_into_layer(group, l, true, true);
  take_item_attributes(l, group);
  // The current layer is then one that lies in no list, so the caller has to place it before
  // anything looks for it in the tree.
  if (group->selected && c->current_layer == group) c->set_current_layer(l);
  return l;
}

// Each converting branch opens the undo record before its conversion changes anything; an item
// that is already an image layer, or of an unlisted kind, is left alone without one.
void convert_item_to_layer(cruiser* item) {
  if (!item) return;
  switch (item->kind) {
    case kind_image_layer:
      return;
    case kind_group:
      begin_conversion_undo(kOpCollapseGroup);
      collapse_group(item);
      return;
    case kind_dynamic_layer:
      begin_conversion_undo(kOpConvertDynamic);
      if (!replace_dynamic_layer(static_cast<layer*>(item), true)) error_alert(kAlertConversionFailed);
      return;
    case kind_shape:
      // Tested before begin_conversion_undo, so a shape that cannot become pixels opens no undo
      // record.
      if (!shape_can_be_converted(static_cast<const shape*>(item))) return;
      begin_conversion_undo(kOpConvertShape);
      if (!convert_shape_to_layers(static_cast<shape*>(item))) error_alert(kAlertConversionFailed);
      return;
    case kind_watercolour_layer:
      begin_conversion_undo(kOpConvertDynamic);
      if (!convert_water_color_layer_to_image_layer(static_cast<water_color_layer*>(item)))
        error_alert(kAlertConversionFailed);
      return;
    case kind_liquid_ink_layer:
      begin_conversion_undo(kOpConvertDynamic);
      if (!convert_liquid_ink_to_image_layer(static_cast<liquid_ink_layer*>(item))) error_alert(kAlertConversionFailed);
      return;
    case kind_text:
      begin_conversion_undo(kOpConvertText);
      // The conversion tells when the text cannot be rasterised; an empty one stays as it is.
      convert_text_layer_to_layers_entry(item, 0);
      return;
    default:
      return;
  }
}

void collapse_selected_layers() {
  canvas* c = current_canvas;
  if (!c) return;
  cruiser* current = c->current_layer;
  // The count has to be one: with more items selected, the current group is only a part of what is
  // to be merged, and the other branch groups them all.
  if (count_selected_layers(c) == 1 && current && current->kind == kind_group) {
    if (!can_collapse_group(current)) return;
    if (contains_non_pixel_content(current) && !confirm_commit_before_collapse(current)) return;
    begin_layer_list_undo(kOpCollapseGroup, c);
    collapse_group(current);
  } else {
    const std::vector<cruiser*> units = selected_layer_units(*c);
    if (units.empty()) return;
    // The question is asked about the selected top-level items that hold more than pixels.
    cruiser* committing = nullptr;
    for (ListNode* n = c->children.next; n && n != &c->children && !committing; n = n->next) {
      cruiser* item = cruiser::from_link(n);
      if (item->selected && contains_non_pixel_content(item)) committing = item;
    }
    if (committing && !confirm_commit_before_collapse(committing)) return;
    // Copied now, because the item may be gone once the group has been replaced by its render.
    const std::string kept_name = units.back()->name;  // the topmost selected item's
    // Lives to the end of this branch, so the grouping and the collapse are undone together.
    UndoGroupScope one_step(c, kOpCollapseGroup);
    if (!group_selected_layers(false)) return;
    cruiser* group = c->current_layer;
    if (!group || group->kind != kind_group || !can_collapse_group(group)) return;
    begin_layer_list_undo(kOpCollapseGroup, c);
    collapse_group(group);
    // A current layer other than the group shows that the collapse went through; the old pointer
    // is only compared here. Collapsing "Sky" with "Tree" above it leaves one layer named "Tree".
    if (c->current_layer && c->current_layer != group) c->current_layer->name = kept_name;
  }
  set_document_changed(c->document_changed, true);
  refresh_layers_palette();
  record_opcode(kOpCollapseGroup);
}

bool collapse_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode != kScriptPlay)
    return run_keyword_command_mode(mode, session, argument,
                                    KeywordCommand{"collapse", kOpCollapseGroup, kOpcodeNeedsDocument | kOpcodeNeedsLayer,
                                                   collapse_handler, true});
  collapse_selected_layers();
  return true;
}

void convert_selected_to_layers() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  // Cleared here so that the first item converted opens a new record; left set by an earlier
  // command, it would suppress begin_layer_list_undo.
  convert_undo_begun = 0;
  for (cruiser* item : selected_layer_units(*c)) convert_item_to_layer(item);
  set_document_changed(c->document_changed, true);
  // One opcode stands for the whole command, whatever kinds were converted.
  record_opcode(kOpConvertShape);
  // The conversions may have replaced the current item, so a current layer is chosen again from
  // the selection before the palette is refreshed.
  make_first_selected_layer_current();
  refresh_layers_palette();
}

bool convert_to_floater_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode != kScriptPlay)
    return run_keyword_command_mode(mode, session, argument,
                                    KeywordCommand{"convert_to_floater", kOpConvertShape, kOpcodeNeedsDocument,
                                                   convert_to_floater_command, false});
  convert_selected_to_layers();
  return true;
}
