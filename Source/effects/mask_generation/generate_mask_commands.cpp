// Auto Select (a new selection from the image) and New Mask From (a mask channel or the current
// layer's own mask from the image): the shared dialog, both commands and their script lines.
#include <algorithm>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "effects/effect_target.h"
#include "effects/mask_generation/mask_generation.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/ChannelEntry.h"
#include "selection/draw_mode.h"
#include "selection/masks/edited_mask.h"
#include "selection/operation_rect.h"
#include "selection/select_none.h"
#include "selection/selection_clearing.h"
#include "selection/selection_commands.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

// These numbers are positions in the kGenerateMaskDialog resource and have to change together with
// it.
enum : int16_t { kOkItem = 1, kCancelItem = 2, kSourceTitleItem = 3, kSourceItem = 4, kInvertedItem = 5 };
// String list 400: the dialog's titles.
constexpr int16_t kGenerateMaskTitle = 62;
constexpr int16_t kGenerateSelectionTitle = 63;
constexpr int16_t kNoUndoAlert = 249;
constexpr int16_t kNewChannelOperation = 269;
constexpr int16_t kSourceNames = 127;   // the menu naming the recorded sources
constexpr int16_t kInvertedLabel = 103;  // string list 24

// Consumes the request: a second call returns false, so the caller has to stop at the first true.
bool stop_on_abort() {
  if (!user_abort_requested) return false;
  clear_user_abort();
  return true;
}

bool empty(const ShortRect& r) { return r.right <= r.left || r.bottom <= r.top; }

ShortRect intersection(const ShortRect& a, const ShortRect& b) {
  ShortRect out{};
  // Rectangles that do not meet give a zero-sized one at a's top left corner, which empty()
  // recognises and which can still be moved between coordinate systems.
  if (!tbx_intersect_rect(&a, &b, &out)) return ShortRect{a.top, a.left, a.top, a.left};
  return out;
}

ShortRect canvas_bounds(const canvas* c) { return ShortRect{0, 0, c->height, c->width}; }

// True on OK with the settings the dialog shows; Cancel puts back those it opened with.
bool generate_mask_dialog(bool selection) {
  // The reference is to the settings shared with the generator and the script commands, so changes
  // made in the dialog take effect there at once.
  GenerateMaskSettings& s = generate_mask_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxMenuHandle menu = tbx_load_menu(kGenerateSourceMenu);
  if (!menu) return false;
  tbx_install_menu(menu, -1);
  TbxDialogPtr d = new_dialog_centered(kGenerateMaskDialog, nullptr, kTbxInFront);
  if (!d) {
    // The menu was installed before the dialog existed, so this way out has to release it too.
    release_dialog_popup_menu(kGenerateSourceMenu, menu, false);
    return false;
  }
  tbx_set_current_port(&d->port);
  clear_dialog_popups(d);
  unsigned char title[256] = {0};
  get_indexed_pstring(title, 400, selection ? kGenerateSelectionTitle : kGenerateMaskTitle);
  if (title[0]) tbx_set_window_title(d, title);
  LegacyPopup popup{};
  // The popup writes its choice through this variable's address, so it has to live until the popup
  // is disposed of below. The choice reaches the settings on a click or on OK.
  int16_t chosen = s.source;
  popup_attach(&popup, tbx_selected_resource_file(), d, kGenerateMaskDialog, kSourceItem, kSourceTitleItem,
               kGenerateSourceMenu, menu, &chosen, nullptr, 1, 1);
  if (!selection) tbx_hide_dialog_item(d, kSourceTitleItem);
  // The three clone sources are enabled only while a clone source is set, and the clone mask also
  // requires that source to have a selection.
  for (int16_t item : {kGenerateCloneDifference, kGenerateCloneMask, kGenerateCloneLuminance}) {
    const bool available = clone_source && (item != kGenerateCloneMask || clone_source_has_selection());
    if (available) tbx_enable_menu_item(menu, item);
    else tbx_disable_menu_item(menu, item);
  }
  tbx_set_dialog_item_value(d, kInvertedItem, s.inverted ? 1 : 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  // Copies the whole struct, including the mask_limited value the caller set before opening the
  // dialog, so Cancel restores the sources without losing it.
  const GenerateMaskSettings kept = s;
  bool result = false;
  TbxEventRecord event{};
  for (bool done = false; !done;) {
    switch (next_dialog_item(d, &event, kCancelItem)) {
      case kOkItem:
        s.source = chosen;
        s.inverted = tbx_get_dialog_item_value(d, kInvertedItem) ? 1 : 0;
        done = result = true;
        break;
      case kCancelItem:
        s = kept;
        done = true;
        break;
      case kSourceItem:
        popup_track_click(&popup);
        s.source = chosen;
        break;
      case kInvertedItem:
        // The setting flips first and the check box is then drawn from it, which keeps the two in
        // step.
        s.inverted = s.inverted ? 0 : 1;
        tbx_set_dialog_item_value(d, kInvertedItem, s.inverted);
        break;
      default:
        break;
    }
  }
  // The popup refers to both the menu and the dialog, so it goes before either of them.
  dispose_dialog_popups(d);
  release_dialog_popup_menu(kGenerateSourceMenu, menu, true);
  tbx_free_dialog(d);
  disable_main_menus(false);
  return result;
}

// Writes the header, then source, then inverted, the order in which generate_mask_script reads
// them back. Sub-code 0 stands for a selection and 1 for a mask.
void record_generate(int16_t sub_code) {
  const GenerateMaskSettings& s = generate_mask_settings();
  const ScriptRecordHeader h{kGenerateMaskOpcode, sub_code, kGenerateMaskRecordLength};
  // A two-byte local holding exactly 0 or 1, so the recorded word does not depend on the setting's
  // own type or value.
  const int16_t inverted = s.inverted ? 1 : 0;
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&s.source, 2, kScriptWords);
  record_to_all_sessions(&inverted, 2, kScriptWords);
}

// The layer that Auto Select reads: the current layer made plain pixels first (a group ends
// the command), or the canvas.
picture* generate_selection_target(canvas* c, bool play) {
  if (!canvas_has_current_layer(c)) return c;
  cruiser* l = c->current_layer;
  if (l->kind == kind_group) return nullptr;
  const auto* image = dynamic_cast<const layer*>(l);
  if (l->kind != kind_image_layer || (image && image->framed && image->transform_state > 0)) {
    // Playback asks nothing, as every played-back command.
    if (!(play ? commit_layer(l) : confirm_commit_layer(l))) return nullptr;
    // Committing may put another object in the current layer's place, so the pointer is read again
    // and the old one is not used further.
    l = c->current_layer;
  }
  return dynamic_cast<picture*>(l);
}

}  // namespace

// Generates into the canvas's selection mask, replacing the selection there. With play set neither
// the dialog nor the commit question appears, and the settings are taken as the script left them.
void run_generate_selection(int16_t play) {
  GenerateMaskSettings& s = generate_mask_settings();
  // The old selection is about to be cleared, so it must not limit the new rows.
  s.mask_limited = 0;
  canvas* c = current_canvas;
  if (!c) return;
  picture* target = generate_selection_target(c, play != 0);
  if (!target) return;
  make_generate_source_available();
  if (!play && !generate_mask_dialog(true)) return;
  const ShortRect area = intersection(canvas_bounds(c), target == c ? canvas_bounds(c) : target->bounds);
  const TileLossWatch watch;
  // New From shares the step's number: the Edit menu names this one after the selection it makes.
  const UndoGroupScope named(c, L"Canvas", L"Generate Selection");
  // The selection before goes wherever it lay, not only over the generated area.
  const ShortRect changed = selection_replacing_area(c, area);
  begin_mask_undo(c, &changed, kGenerateMaskOpcode);
  // Nothing has been cleared yet, so an abort while saving keeps the previous selection.
  if (stop_on_abort()) return;
  clear_canvas_selection(c);
  // The generator wants rows in the target's own coordinates: for a layer with origin_v 40, an
  // area starting at canvas row 60 starts at layer row 20.
  const ShortRect rows = target == c ? area
                                     : tbx_moved_rect(area, -target->origin_h, -target->origin_v);
  generate_mask_rows(target, rows, true);
  // Rows the tile engine could not hold would leave the mask made in bands: taken back whole.
  if (watch.take_back_if_lost()) return;
  end_undo_checkpoint();
  // An abort during the rows has already undone the step, so it is enough to leave before the
  // selection flags below are set.
  if (stop_on_abort()) return;
  // The mask now holds the selection: it is a pixel selection over the generated area.
  c->mask_bounds = area;
  c->selection_state.mask_selection = 1;
  c->selection_state.pixel_mask = 1;
  c->selection_active = 1;
  apply_selection_draw_mode(2);
  rebuild_marquee_outline(&area);
  set_document_changed(c->document_changed, true);
  record_generate(0);
  update_menu_state();
}

// Generates into one of three places: the current layer's own mask when the layer's row is
// selected, the selected mask channel, or a canvas channel newly added for the result. The three
// differ in what they save for undo and in how an abort is cleaned up.
void run_generate_mask(int16_t play) {
  canvas* c = current_canvas;
  if (!c) return;
  GenerateMaskSettings& s = generate_mask_settings();
  EffectTarget chosen;
  if (!choose_effect_target(c, play != 0, &chosen)) return;
  // Over an area that is not plain, the selection limits the generated rows.
  s.mask_limited = chosen.plain ? 0 : 1;
  ChannelEntry* entry = c->current_channel;
  const bool channel_target = entry && (entry->kind == kChannelEntryCanvasMask ||
                                        entry->kind == kChannelEntryLayerMaskChannel ||
                                        entry->kind == kChannelEntryLayerMask);
  const bool layer_entry = entry && entry->kind == kChannelEntryLayer;
  picture* target = chosen.target;
  ShortRect area = chosen.area;
  make_generate_source_available();
  if (!play && !generate_mask_dialog(false)) return;
  const ShortRect bounds = intersection(canvas_bounds(c), target == c ? canvas_bounds(c) : target->bounds);
  const TileLossWatch watch;
  if (chosen.on_layer && layer_entry) {
    clear_user_abort();
    // The area is moved to the canvas, clipped there and moved back. With origin_h at -30, a left
    // edge of 0 lands at -30, is clipped to 0 and returns as layer column 30, so parts off the
    // canvas are not generated.
    const ShortRect placed = intersection(tbx_moved_rect(area, target->origin_h, target->origin_v), canvas_bounds(c));
    if (empty(placed)) return;
    area = tbx_moved_rect(placed, -target->origin_h, -target->origin_v);
    checkpoint_layer_rect(c, &area, false, kGenerateMaskOpcode);
    UndoRecord* r = newest_undo_record(c);
    // The newest record has to be this command's own; otherwise the selection saved next would be
    // attached to an earlier operation.
    if (!r || r->operation != kGenerateMaskOpcode) {
      error_alert(kNoUndoAlert);
      return;
    }
    r->selection = 1;
    save_selection_to_undo(c);
    mark_selection_edited(target);
    generate_mask_rows(target, area, false);
    if (watch.take_back_if_lost()) return;
    end_undo_checkpoint();
    if (stop_on_abort()) return;
    make_layer_current(c, c->current_layer);
    target->selection_active = 1;
    target->mask_bounds = bounds;
  } else {
    ChannelEntry* made = nullptr;
    EditedMask m;
    if (channel_target && edited_mask_of(entry, &m)) {
      // The mask's own tiles are what the rows change.
      const ShortRect in_canvas = tbx_moved_rect(area, target->origin_h, target->origin_v);
      // The area is in the target's coordinates while edited_mask_area expects the canvas's, hence
      // the move before it.
      checkpoint_edited_mask(c, m, edited_mask_area(c, m, in_canvas), kGenerateMaskOpcode);
    } else if (channel_target) {
      checkpoint_canvas_rect(c, area, true, kGenerateMaskOpcode);
    } else {
      const ShortRect placed = intersection(tbx_moved_rect(area, target->origin_h, target->origin_v), canvas_bounds(c));
      if (empty(placed)) return;
      area = tbx_moved_rect(placed, -target->origin_h, -target->origin_v);
      made = add_canvas_channel(c, nullptr);
      if (!made) return;
      // generate_mask_rows is not handed a channel, so the new one has to be the selected one
      // before the rows are made.
      select_channel(c, made);
      set_channel_visible(c, made, true);
    }
    // The selection that limited the rows goes, and comes back when the step is taken back.
    const HeldSelection held = hold_selection_off(c);
    record_held_selection_dropped(held);
    // An existing channel already has its step from the checkpoint above, and the held selection
    // goes into it at once. A new channel gets its step further down and receives the selection
    // there.
    if (!made) {
      UndoRecord* step = newest_undo_record(c);
      if (step && step->operation == kGenerateMaskOpcode) keep_held_selection_in_step(step, held);
    }
    if (stop_on_abort()) {
      // No undo step covers the new channel at this point, so it is removed directly.
      if (made) discard_canvas_channel(c, made);
      return;
    }
    if (made) {
      // The new channel has no pixel step of its own: its adding is the undo step, so that an
      // abort during the rows (which undoes the newest step) takes the channel away and leaves
      // earlier operations alone.
      if (!begin_undo_record(c, undo_mask_added, kNewChannelOperation, false)) {
        error_alert(kNoUndoAlert);
        discard_canvas_channel(c, made);
        return;
      }
      // The record was begun just above, so it is used without a null check. It gets the link of
      // the added channel's mask and the target the rows are made from.
      newest_undo_record(c)->channel_link = &made->mask->link;
      newest_undo_record(c)->target = target;
      keep_held_selection_in_step(newest_undo_record(c), held);
    }
    generate_mask_rows(target, area, false);
    if (watch.take_back_if_lost()) return;
    // A new channel opened an undo record but no checkpoint, so there is none to close.
    if (!made) end_undo_checkpoint();
    if (stop_on_abort()) return;
    if (target == c) c->invalidate_window();
    else make_layer_current(c, c->current_layer);
  }
  set_document_changed(c->document_changed, true);
  record_generate(1);
  update_menu_state();
}

bool generate_mask_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  auto get = [session](void* out, int32_t n, int16_t type) {
    return session_get_bytes(session, out, n, type) == kSessionDelivered;
  };
  // The low bit of the sub-code tells the two commands apart when printing and playing; without a
  // header it counts as a selection.
  const bool mask = header && (header->sub_code & 1);
  int16_t source = 0, inverted = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The source number is required and limited to 1 through 6. The word "inverted" may follow,
      // and anything after that fails the line.
      if (!script_parse_short_arg(cursor, nullptr, &source, 1, 6)) return false;
      inverted = script_match_keyword(cursor, "inverted") ? 1 : 0;
      if (!script_expect_end_of_line(cursor)) return false;
      // Both keywords share this parser, and the keyword's extra value picks the sub-code, 0 or 1,
      // as record_generate writes it.
      const ScriptRecordHeader h{kGenerateMaskOpcode, static_cast<int16_t>(script_keyword_extra() ? 1 : 0),
                                 kGenerateMaskRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) && session_put_bytes(session, &source, 2, kScriptWords) &&
             session_put_bytes(session, &inverted, 2, kScriptWords);
    }
    case kScriptPrint: {
      if (!get(&source, 2, kScriptWords) || !get(&inverted, 2, kScriptWords)) return false;
      // The longest line, the selection keyword with a six-character number and the flag, takes 35
      // characters and fits. Source 3 inverted for a mask prints as "generate_mask 3 inverted".
      char line[64];
      std::snprintf(line, sizeof line, "%s %d%s\n", mask ? "generate_mask" : "generate_selection", source,
                    inverted ? " inverted" : "");
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      GenerateMaskSettings& s = generate_mask_settings();
      // The values go into the shared settings, where the run functions look for them, since
      // playback opens no dialog.
      if (!get(&s.source, 2, kScriptWords) || !get(&inverted, 2, kScriptWords)) return false;
      s.inverted = inverted ? 1 : 0;
      if (mask) run_generate_mask(1);
      else run_generate_selection(1);
      return true;
    }
    case kScriptDescribe:
      // Each parameter is described before its value is read, in recorded order: source first,
      // then inverted.
      describe_script_menu_param(kSourceNames, session_tell(session), 0);
      if (!get(&source, 2, kScriptWords)) return false;
      describe_script_flag_param(kInvertedLabel, session_tell(session));
      return get(&inverted, 2, kScriptWords);
    default:
      return true;
  }
}
