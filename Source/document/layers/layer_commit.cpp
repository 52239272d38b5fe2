/*
 * Turns layers of other kinds into plain image layers, and puts a dynamic layer's source back in
 * its place. commit_layer takes one item, or with null the selected items of the current canvas
 * through commit_items, and picks a path by kind: pending transform, empty text, dynamic layer or
 * general conversion. The confirm functions put a question in front of commit_layer, while the
 * script handlers run commit_layer and revert_layer_to_original directly. Committing and reverting
 * a dynamic layer both go through replace_dynamic_layer, which expects an undo step already begun.
 */
#include "document/layers/layer_commit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_table.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_conversion.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/keyword_commands.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/layer_moves.h"
#include "selection/operation_rect.h"
#include "shapes/shape_geometry.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "text/text_record.h"
#include "transform/reference_layers.h"

// Set once a dynamic layer has begun the undo step, so that a run of them in one commit shares a
// checkpoint. commit_layer clears it first; a leftover 1 would make the next commit skip
// begin_layer_list_undo.
uint8_t convert_undo_begun = 0;
// Shared by confirm_commit_layer and confirm_commit_named_layer: while it is set, both commit
// without asking.
uint8_t commit_dont_ask = 0;

// The kind test comes before the cast, since framed and transform_state are read through layer.
// Null, the canvas itself and other kinds give false.
bool has_pending_transform(const cruiser* item) {
  if (!item || item->kind != kind_image_layer || item->is_canvas) return false;
  const auto* l = static_cast<const layer*>(item);
  return l->framed && l->transform_state > 0;
}

namespace {

constexpr int16_t kCommitMessages = 400;
constexpr int16_t kCommitMessageAnyLayer = 58;
// These three kinds go to the main dispatcher even while the commit dialog is up.
constexpr int16_t kEventKindNull = 0;
constexpr int16_t kEventKindActivate = 6;
constexpr int16_t kEventKindOs = 15;

void alert(int16_t number) { error_alert(number); }

bool empty_text(const cruiser* item) {
  return item->kind == kind_text && text_is_empty(item);
}

void convert(cruiser* item) {
  if (item->kind == kind_dynamic_layer) {
    convert_dynamic_layer_to_image(static_cast<layer*>(item));
    return;
  }
  convert_item_to_layer(item);
}

// The cast holds because both callers test has_pending_transform first, which lets only image
// layers through.
void commit_transform(cruiser* item) { commit_layer_transform(static_cast<layer*>(item)); }

// An empty text layer gives way to an empty image layer in its place.
bool replace_empty_text(cruiser* t) {
  canvas* c = current_canvas;
  if (!c) return false;
  begin_layer_list_undo(kReplaceEmptyTextOpcode, nullptr);
  layer* l = create_layer_for_rect(c, ShortRect{}, kEmptyLayerPixel);
  if (!l) return false;
  l->kind = kind_image_layer;
  l->framed = 1;
  name_new_layer(l, c);
  // Inserted while t is still linked, because t's link marks the place; t is removed only
  // afterwards.
  list_prepend(t->link, l->link);
  note_layer_inserted_undo(l, nullptr, nullptr);
  update_layer_area(c, l);
  // Only a selected text hands on its role: the replacement then becomes the current layer and is
  // selected in its turn. Otherwise the current layer stays as it was.
  if (t->selected) {
    c->set_current_layer(l);
    refresh_target_picture();
    l->selected = 1;
  }
  remove_layer_with_undo(t, nullptr);
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
  return true;
}

// Outcome of committing the items of one list.
enum class WalkEnd { go_on, stop };

// Walks one circular list whose head is the end mark. Unselected open groups are searched inside,
// closed ones are passed over, and a selected group is converted as a whole. converted is only
// ever raised, so it adds up over the nested calls.
WalkEnd commit_items(ListHead& items, bool top_level, bool& converted) {
  for (ListNode* n = items.next; n && n != &items;) {
    ListNode* next = n->next;  // the item may leave the list
    cruiser* item = cruiser::from_link(n);
    if (!item->selected) {
      if (item->kind == kind_group && item->open &&
          commit_items(static_cast<cruiser_group*>(item)->children, false, converted) ==
              WalkEnd::stop)
        return WalkEnd::stop;
    } else if (item->kind == kind_image_layer) {
      if (has_pending_transform(item)) {
        commit_transform(item);
        // Makes a dynamic layer met later begin its own undo step. With dynamic, transformed and
        // dynamic layers selected in that order, begin_layer_list_undo runs for the first and
        // again for the third.
        convert_undo_begun = 0;
        converted = true;
      }
    } else if (item->kind == kind_shape && !shape_can_be_converted(static_cast<shape*>(item))) {
      alert(kAlertCannotConvertShape);
    } else if (top_level && empty_text(item)) {
      // The walk ends here, so selected items after the empty text are left alone. The "or" keeps
      // a true earned by earlier items if the replacement fails. Inside a group top_level is
      // false, and an empty text takes the general conversion below.
      converted = replace_empty_text(item) || converted;
      return WalkEnd::stop;
    } else {
      convert(item);
      converted = true;
    }
    n = next;
  }
  return WalkEnd::go_on;
}

// Copies the length byte and the text, so a length of 5 moves 6 bytes. The target needs room for
// 256, the most a length byte can call for.
void copy_pstring(unsigned char* to, const unsigned char* from) {
  std::memcpy(to, from, static_cast<size_t>(from[0]) + 1);
}

}  // namespace

// The point test comes first, so a shape of one point fails even when stroked. A stroke is then
// enough by itself; a shape with only a fill also needs its paint value 2 to be at least 1.
bool shape_can_be_converted(const shape* s) {
  if (s->point_count == 1) return false;
  if (s->flags & kItemStroked) return true;
  if (!(s->flags & kItemFilled)) return false;
  return shape_paint_value(s, 2) >= 1;
}

void convert_dynamic_layer_to_image(layer* item) {
  if (!convert_undo_begun) {
    begin_layer_list_undo(kCommitToFloaterOpcode, nullptr);
    convert_undo_begun = 1;
  }
  if (!replace_dynamic_layer(item, true)) alert(kAlertCannotConvertDynamic);
}

// An image layer without a pending transform, a refused shape and an empty text return before the
// opcode is recorded. With null, the opcode is recorded even if no selected item needed
// converting, but not when the walk stopped at an empty text.
bool commit_layer(cruiser* item) {
  convert_undo_begun = 0;
  bool converted = false;
  if (item) {
    if (item->kind == kind_image_layer) {
      if (!has_pending_transform(item)) return false;
      commit_transform(item);
      converted = true;
    } else if (item->kind == kind_shape && !shape_can_be_converted(static_cast<shape*>(item))) {
      alert(kAlertCannotConvertShape);
      return false;
    } else if (empty_text(item)) {
      return replace_empty_text(item);
    } else {
      convert(item);
      converted = true;
    }
  } else if (canvas* c = current_canvas) {
    if (commit_items(c->children, true, converted) == WalkEnd::stop) return converted;
  }
  record_opcode(kCommitToFloaterOpcode);
  uint8_t rectangular = 0, has_layer = 0;
  compute_operation_rect(current_canvas, &rectangular, &has_layer, nullptr, nullptr, false);
  return converted;
}

// With from_itself, d supplies the pixels and the field copies below change nothing; otherwise its
// source layer does, after taking over d's place, flags and name. Both ways d leaves the list and
// a fresh image layer stands in for it.
bool replace_dynamic_layer(layer* d, bool from_itself) {
  if (!d || d->kind != kind_dynamic_layer) return false;
  layer* t = from_itself ? d : static_cast<cruiser_plugin*>(d)->source_layer;
  if (!t) return false;
  t->selected = d->selected;
  t->flags = d->flags;
  t->origin_h = d->origin_h;
  t->origin_v = d->origin_v;
  t->bounds = d->bounds;
  t->note = d->note;
  t->attribute_word = d->attribute_word;
  t->attributes = d->attributes;
  t->name = d->name;
  // The source poses as an image layer only while it is copied. Its kind is put back before the
  // failure test, so it is restored either way.
  const int16_t kind = t->kind;
  t->kind = kind_image_layer;
  t->tree_level = 1;
  layer* fresh = create_layer_from_rect(t, &t->bounds);
  t->kind = kind;
  t->selected = 0;
  if (!fresh) return false;
  // The copy carries the pixels and their attributes only: the layer that takes the dynamic
  // layer's place stays hidden or locked as it was, and keeps its image-map area.
  fresh->flags = t->flags;
  fresh->attribute_word = t->attribute_word;
  fresh->link_text = d->link_text;
  // Read before the removal, while d still has its neighbour; the fresh layer is later linked in
  // at that node.
  ListNode* before = d->link.prev;
  remove_layer_with_undo(d, nullptr);
  note_layer_inserted_undo(fresh, nullptr, nullptr);
  if (before) list_prepend(*before, fresh->link);
  canvas* c = current_canvas;
  if (c) update_layer_area(c, t);
  if (c && c->current_layer == d) c->set_current_layer(fresh);
  rebuild_channels_list();
  refresh_layers_palette();
  update_menu_state();
  return true;
}

namespace {

// The line of string list 400 that asks to commit a layer of this kind.
int16_t commit_question_entry(const cruiser* target) {
  if (target) {
    if (target->kind == kind_dynamic_layer) return 59;
    if (target->kind == kind_shape) return 60;
    if (target->kind == kind_group) return 61;
    // Only an image layer can pass this test; one without a pending transform falls through to the
    // general line.
    if (has_pending_transform(target)) return 104;
  }
  // Watercolour, liquid-ink and text layers have no line of their own; a question without
  // words would leave the user guessing what Commit does.
  return kCommitMessageAnyLayer;
}

}  // namespace

bool confirm_commit_layer(cruiser* item) {
  unsigned char message[256] = {0};
  return confirm_commit_layer_message(item, &commit_dont_ask, message);
}

bool confirm_commit_named_layer(cruiser* item) {
  if (!item) return false;
  // The layer's name alone would leave the user guessing what Commit does: the question of its
  // kind follows the name.
  unsigned char question[256] = {0};
  get_indexed_pstring(question, kCommitMessages, commit_question_entry(item));
  const std::string text = "\"" + item->name + "\": " +
                           std::string(reinterpret_cast<const char*>(question + 1), question[0]);
  unsigned char message[256] = {0};
  // A length byte holds at most 255, so the end of the question is cut. The quotes, colon and
  // space take 4: a name of 240 characters leaves 11 for the question.
  const size_t n = std::min<size_t>(text.size(), 255);
  message[0] = static_cast<unsigned char>(n);
  std::copy(text.begin(), text.begin() + static_cast<ptrdiff_t>(n), message + 1);
  return confirm_commit_layer_message(item, &commit_dont_ask, message);
}

// Asks, then returns what commit_layer returns; false also stands for Cancel. A null item means
// the selected items, with the question chosen by the current layer. An empty message is filled
// with the question used, so its buffer must hold 256 bytes.
bool confirm_commit_layer_message(cruiser* item, uint8_t* dont_ask, unsigned char* message) {
  canvas* c = current_canvas;
  if (!item && !c) return false;
  if (item && item->kind == kind_shape && !shape_can_be_converted(static_cast<shape*>(item))) {
    // Said as the commit itself says it: the effect, press or command that asked would
    // otherwise be lost without a word.
    alert(kAlertCannotConvertShape);
    return false;
  }
  // Asked not to ask: the caller relies on an image layer afterwards, so convert at once.
  if (dont_ask && *dont_ask) return commit_layer(item);
  unsigned char text[256] = {0};
  if (message && message[0] != 0) {
    copy_pstring(text, message);
  } else {
    cruiser* target = item ? item : (c ? c->current_layer : nullptr);
    get_indexed_pstring(text, kCommitMessages, commit_question_entry(target));
    if (message) copy_pstring(message, text);
  }
  tbx_set_alert_params(text, nullptr, nullptr, nullptr);
  TbxWindowRecord* dialog = new_dialog_centered(kCommitDialog, nullptr, kTbxInFront);
  if (!dialog) return false;
  auto set_check = [&](int16_t value) { tbx_set_dialog_item_value(dialog, kCommitDialogDontAsk, value); };
  // Each way out after the dialog exists must run this, or the main menus stay disabled. It runs
  // before commit_layer, so the dialog is gone when the commit raises an alert.
  auto close = [&]() {
    tbx_free_dialog(dialog);
    disable_main_menus(false);
  };
  set_check(0);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  disable_main_menus(true);
  uint8_t own_flag = 0;
  // Without a caller's flag the tick lasts only as long as this dialog.
  uint8_t* flag = dont_ask ? dont_ask : &own_flag;
  // Runs without a display answer the question as they answer the program's modal dialogs.
  tbx::ModalAnswer answer;
  if (tbx::unattended() && tbx::take_answer("dialog", kCommitDialog, tbx::dialog_text(dialog), &answer)) {
    close();
    return answer.item == kCommitDialogOk && commit_layer(item);
  }
  TbxEventRecord event{};
  while (true) {
    // A null event when nothing is pending: the dispatcher sees it like any other.
    get_next_event(kTbxEveryEvent, &event);
    if (event.what == kEventKindOs || event.what == kEventKindActivate ||
        event.what == kEventKindNull || !tbx_event_is_for_dialog(&event)) {
      // A false from the dispatcher ends the question like Cancel, with nothing committed.
      if (!dispatch_event(&event, dialog, 1, nullptr)) {
        close();
        return false;
      }
      continue;
    }
    int16_t hit = 0;
    TbxWindowRecord* which = nullptr;
    bool got_item = dialog_key_filter(&event, dialog, &hit);
    if (!got_item && tbx_dialog_handle_event(&event, &which, &hit) && which == dialog) got_item = true;
    if (!got_item) continue;
    // Written at the click, so the choice holds whichever button closes the dialog.
    if (hit == kCommitDialogDontAsk) {
      *flag = *flag ? 0 : 1;
      set_check(*flag);
    } else if (hit == kCommitDialogOk) {
      close();
      return commit_layer(item);
    } else if (hit == kCommitDialogCancel) {
      close();
      return false;
    }
  }
}

bool revert_layer_to_original() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer || c->current_layer->kind != kind_dynamic_layer) return false;
  auto* d = static_cast<cruiser_plugin*>(c->current_layer);
  layer* s = d->source_layer;
  // Tested before the undo step begins, so a layer without a source leaves no empty step behind.
  if (!s) return false;
  s->selected = d->selected;
  s->flags = d->flags;
  s->origin_h = d->origin_h;
  s->origin_v = d->origin_v;
  s->bounds = d->bounds;
  begin_layer_list_undo(kRevertToOriginalOpcode, nullptr);
  replace_dynamic_layer(d, false);
  record_opcode(kRevertToOriginalOpcode);
  return true;
}

namespace {
constexpr uint16_t kLayerCommandFlags = kOpcodeNeedsDocument;

// Playing runs the command here and reports true whatever the layer function returned; the other
// modes go to the keyword helper. Any opcode but the commit one means revert, so a third command
// needs a branch of its own.
bool layer_script_command(int16_t mode, ScriptSession* session, void* argument, const KeywordCommand& command) {
  if (mode != kScriptPlay) return run_keyword_command_mode(mode, session, argument, command);
  if (command.opcode == kCommitToFloaterOpcode) commit_layer(nullptr);
  else revert_layer_to_original();
  return true;
}
}  // namespace

bool commit_to_floater_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return layer_script_command(mode, session, argument,
                              KeywordCommand{"commit_to_floater", kCommitToFloaterOpcode, kLayerCommandFlags,
                                             commit_to_floater_command, false});
}

bool revert_to_original_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return layer_script_command(mode, session, argument,
                              KeywordCommand{"revert_to_original", kRevertToOriginalOpcode, kLayerCommandFlags,
                                             revert_to_original_command, true});
}
