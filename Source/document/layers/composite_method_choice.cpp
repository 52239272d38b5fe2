/*
 * Keeps the program-wide composite and depth method choices and writes them into the current layer
 * or the selected shapes. Storing and applying are separate steps: a store or set function changes
 * the choice, and the apply functions then read it from the shared variables, so the choice has to
 * be set first. Applying to a layer notes the old methods for undo, changes the layer, redraws it,
 * marks the document changed and records a script setting. Script playback runs the same two
 * steps, while the pop-up functions show a method as a checked item of a menu loaded on first use.
 */
#include "document/layers/composite_method_choice.h"
#include "transform/group_contents.h"

#include "app/dialogs/legacy_popup.h"
#include "commands/control_binding.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_shapes.h"
#include "paint/paint_target.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "shapes/shape_fields.h"
#include "tbx_menu.h"

namespace {

// Constant-initialised: the merge-mode source sets the choice during static initialisation,
// when no document exists.
constinit int16_t g_composite_method_choice = 0;
constinit int16_t g_depth_method_choice = 0;
// Carries the method into the recursive walk over the selected shapes, so it must be set before
// that walk starts.
constinit int16_t g_shape_method_memo = 0;

// The kind-20 record that restores both methods of the layer in one step.
void note_methods(canvas* c, layer* l) {
  // The record has to be open before its fields can be filled; if none opens, the caller still
  // changes the layer, without this undo step.
  if (!begin_undo_record(c, undo_composite_method, kOpCompositeMethod, false)) return;
  if (UndoRecord* r = newest_undo_record(c)) {
    r->second_object = l;
    // Both methods are read here, so callers must note them before assigning. Saving both lets one
    // record kind serve either change: after a depth change, undo writes back the composite method
    // with the value it already had.
    r->short_values[0] = l->composite_method;
    r->short_values[1] = l->depth_composite_method;
  }
}

// Gives the remembered method to a shape, or to the shapes at any depth inside a group. The group
// itself takes nothing, and items of other types are passed over.
void apply_shape_composite_method(canvas* c, cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    auto* g = static_cast<cruiser_group*>(item);
    // The list is circular with the group's own node as its head, so the walk ends on coming back
    // to the head; an empty group ends it at once.
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next)
      apply_shape_composite_method(c, cruiser::from_link(n));
    return;
  }
  auto* s = dynamic_cast<shape*>(item);
  if (!s) return;
  // The snapshot must come before the flags change, or it would hold the new method instead of the
  // old one.
  snapshot_shape_attributes(s);
  set_fill_composite(*s, g_shape_method_memo);
  update_canvas_rect(c, s, nullptr, true, true);
}

}  // namespace

int16_t composite_method_choice() { return g_composite_method_choice; }
int16_t depth_method_choice() { return g_depth_method_choice; }
int16_t shape_method_memo() { return g_shape_method_memo; }

// Touches neither controls nor document, so it also works before either exists.
bool store_composite_method_choice(int16_t value) {
  if (!composite_method_in_range(value)) return false;
  g_composite_method_choice = value;
  return true;
}

bool store_depth_method_choice(int16_t value) {
  if (value < 0 || value >= kDepthMethodCount) return false;
  g_depth_method_choice = value;
  return true;
}

void store_shape_method_memo(int16_t value) { g_shape_method_memo = value; }

void set_composite_method_choice(int16_t method) {
  if (!current_canvas || !store_composite_method_choice(method)) return;
  // Only a shape that is itself current updates the memo here; for a group of shapes the memo
  // follows when the choice is applied.
  if (cruiser* l = current_canvas->current_layer; l && l->kind == kind_shape) g_shape_method_memo = method;
  set_bound_controls_short(kFloaterCompositeMethodControl, method, false);
}

void apply_composite_method_to_current_layer() {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  if (!item) return;
  if (is_pixel_layer_kind(item->kind) || item->kind == kind_dynamic_layer) {
    auto* l = static_cast<layer*>(item);
    note_methods(c, l);
    l->composite_method = g_composite_method_choice;
    update_canvas_rect(c, l, nullptr, true, true);
    set_document_changed(c->document_changed, true);
    record_short_setting(kCompositeMethodSetting, g_composite_method_choice);
    if (item->kind != kind_dynamic_layer) update_paint_layer_mismatch();
    return;
  }
  if (item->kind == kind_shape || group_has_only_shapes(item)) {
    // The recursive walk reads the memo, not the choice, so this assignment has to precede it.
    g_shape_method_memo = g_composite_method_choice;
    begin_undo_record(c, undo_shape_attributes, kOpShapeComposite, false);
    c->collect_selected();
    // A copy is walked, so a change to the canvas's own selection list during the updates cannot
    // upset the loop.
    const std::vector<cruiser*> items = c->selected_items;
    for (cruiser* selected : items) apply_shape_composite_method(c, selected);
    set_document_changed(c->document_changed, true);
    record_short_setting(kCompositeMethodSetting, g_shape_method_memo);
    return;
  }
  // A group of other layers takes no method: the pop-up goes back to what it shows for one
  // instead of naming a method that nothing uses.
  refresh_layer_controls(false);
}

// The result alone does not tell success from refusal: method 4 is refused and gives 0, and
// storing method 0 gives 0 as well.
int16_t set_depth_method_choice(int16_t method) {
  if (!current_canvas) return method;
  if (!store_depth_method_choice(method)) return 0;
  set_bound_controls_short(kFloaterCompositeDepthControl, method, false);
  return method;
}

void apply_depth_method_to_current_layer() {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  if (!item) return;
  if (item->kind != kind_image_layer && item->kind != kind_dynamic_layer) {
    // As for the composite method: the pop-up shows again what this layer has.
    refresh_layer_controls(false);
    return;
  }
  auto* l = static_cast<layer*>(item);
  note_methods(c, l);
  l->depth_composite_method = g_depth_method_choice;
  update_canvas_rect(c, l, nullptr, true, true);
  set_document_changed(c->document_changed, true);
  record_short_setting(kDepthMethodSetting, g_depth_method_choice);
}

namespace {

// A 16-bit setting printed as "keyword value".
bool method_setting(int16_t mode, ScriptSession* session, void* argument, int16_t setting, const char* keyword,
                    int16_t maximum, int16_t menu, int16_t base, int16_t* value) {
  // The type behind the argument depends on the mode: parsing takes a text cursor from it, while
  // printing, describing and playing fetch the value from the session.
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, nullptr, value, 0, maximum) || !script_expect_end_of_line(cursor))
        return false;
      session_put_short_setting(session, setting, *value);
      return true;
    }
    case kScriptPrint:
      if (session_get_bytes(session, value, 2, kScriptWords) != kSessionDelivered) return false;
      script_print_line(std::string(keyword) + " " + std::to_string(*value) + "\n");
      return true;
    case kScriptDescribe:
      describe_script_menu_param(menu, session_tell(session), base);
      return session_get_bytes(session, value, 2, kScriptWords) == kSessionDelivered;
    case kScriptPlay:
      return session_get_bytes(session, value, 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}

}  // namespace

bool compositing_method_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t v = 0;
  // The upper bound is the count, not the count less one, because scripts that number from 1 write
  // the last method, 25, as 26.
  if (!method_setting(mode, session, argument, kCompositeMethodSetting, "compositing_method", kCompositeMethodCount,
                      kCompositeMethodMenu, 1, &v))
    return false;
  if (mode != kScriptPlay) return true;
  // The argument is a playback node in play mode only, so the mode check above must stay ahead of
  // this cast.
  const auto* node = static_cast<const PlaybackNode*>(argument);
  // A version held by the node itself wins over the program-wide one.
  const int16_t version = node && node->has_script_version ? node->script_version : script_version_major();
  // A value of 12 from a version 4 script becomes method 11; from version 5 on it stays 12.
  if (version < kFirstScriptVersionCountingMethodsFromZero) --v;
  set_composite_method_choice(v);
  apply_composite_method_to_current_layer();
  return true;
}

bool depth_compositing_method_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t v = 0;
  if (!method_setting(mode, session, argument, kDepthMethodSetting, "depth_compositing_method", kDepthMethodCount,
                      kDepthMethodMenu, 0, &v))
    return false;
  // Playing without a document counts as handled and changes nothing.
  if (mode != kScriptPlay || !current_canvas) return true;
  if (store_depth_method_choice(v)) set_bound_controls_short(kFloaterCompositeDepthControl, v, false);
  apply_depth_method_to_current_layer();
  return true;
}

namespace {

// The two methods' menus as loaded for the pop-ups that show them; they go at the end of the run.
struct LoadedMethodMenu {
  int16_t id;
  TbxMenuHandle menu;
};
// Returns a reference so that a handle stored by one pop-up is found by the next; an id other than
// the depth menu's gives the composite entry.
LoadedMethodMenu& loaded_method_menu(int16_t id) {
  static LoadedMethodMenu menus[2] = {{kCompositeMethodMenu, nullptr}, {kDepthMethodMenu, nullptr}};
  return id == kDepthMethodMenu ? menus[1] : menus[0];
}

// The pop-up shows the menu's item of the method (item = method + 1) with its check mark.
void prepare_method_popup(LegacyPopup* popup, int16_t menu_id, int16_t method) {
  if (!popup) return;
  constexpr int16_t kPopupMenus = -1;
  // The menu bars number their menus as they build them: the methods' menu is loaded from its
  // resource rather than found by its number.
  LoadedMethodMenu& loaded = loaded_method_menu(menu_id);
  // Loaded and installed once, then shared. A failed load leaves the handle null, so the next
  // pop-up tries again.
  if (!loaded.menu && (loaded.menu = tbx_load_menu(menu_id))) tbx_install_menu(loaded.menu, kPopupMenus);
  // A pop-up that already has a menu keeps it.
  if (!popup->menu) popup->menu = loaded.menu;
  popup->menu_id = menu_id;
  if (popup->value_ptr) *popup->value_ptr = static_cast<int16_t>(method + 1);
  popup_sync_marks(popup, 0);
}

}  // namespace

void composite_method_popup_item(LegacyPopup* popup) {
  prepare_method_popup(popup, kCompositeMethodMenu, composite_method_choice());
}

// Shows the caller's method and leaves the program-wide choice alone.
void show_composite_method_menu(LegacyPopup* popup, int16_t method) {
  prepare_method_popup(popup, kCompositeMethodMenu, method);
}

void depth_method_popup_item(LegacyPopup* popup) { prepare_method_popup(popup, kDepthMethodMenu, depth_method_choice()); }

void release_method_menus() {
  for (int16_t id : {kCompositeMethodMenu, kDepthMethodMenu}) {
    LoadedMethodMenu& loaded = loaded_method_menu(id);
    if (!loaded.menu) continue;
    tbx_uninstall_menu(id);
    tbx_free_menu(loaded.menu);
    // Clearing the handle makes a second release harmless and lets a later pop-up load the menu
    // again. Pop-ups hold copies of the handle, which is why none may still be showing the menu.
    loaded.menu = nullptr;
  }
}
