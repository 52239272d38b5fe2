/*
 * Takes four side margins, from the dialog or from the caller, and applies them to the current
 * layer or group, or to the whole canvas when no layer is current. change_canvas_size is where the
 * paths meet: it refuses impossible sizes first, then opens an undo group, hands the pixel work to
 * the resize functions, and writes a script record only once the change has held. Margins travel
 * in the order top, left, bottom, right, in the dialog items, the records and the script keywords
 * alike. Played-back records return through margin_record_script to change_canvas_size, with the
 * dialog skipped.
 */
#include "effects/canvas_size.h"

#include <cstdio>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "effects/canvas_resize.h"
#include "plugins/suites/floater_suite.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/floating/layer_adjuster.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kNoUndoMessage = 249;
constexpr int16_t kNoTemplateMessage = 217;
constexpr int16_t kFixedSizeLayerMessage = 574;
constexpr int16_t kTooLargeMessage = 21;
constexpr int16_t kMessageList = 1;
constexpr int16_t kCanvasTitle = 370, kLayerTitle = 371;
constexpr int16_t kDocInfoControl = 356;
constexpr int16_t kSelectAll = 32767;

// The numbers are the item numbers of the dialog template, and code counts on their order: the
// four margin fields run from 5 to 8 as top, left, bottom, right, and the labels from 13 to 20
// come in pairs, two for each field in that same order.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kWidthItem = 3,
  kHeightItem = 4,
  kTopItem = 5,
  kLeftItem = 6,
  kBottomItem = 7,
  kRightItem = 8,
  kFirstLabel = 13,
  kLastLabel = 20,
  kFirstFrame = 21,
  kSecondFrame = 23,
};

// The size the dialog shows: a group has no pixels of its own, so the extent of its bounds.
void target_size(const cruiser* target, int16_t* height, int16_t* width) {
  // A group is sent on to its bounds even if the cast succeeds; any other target that is not a
  // picture also falls back to its bounds.
  if (const auto* p = dynamic_cast<const picture*>(target); p && target->kind != kind_group) {
    *height = p->height;
    *width = p->width;
    return;
  }
  *height = static_cast<int16_t>(target->bounds.bottom - target->bounds.top);
  *width = static_cast<int16_t>(target->bounds.right - target->bounds.left);
}

// Whether the margins would take a pixel layer of the group, at any depth, past the largest side.
bool grows_a_member_too_far(const cruiser* group, int32_t rows, int32_t columns) {
  const auto* g = dynamic_cast<const cruiser_group*>(group);
  if (!g) return false;
  // The children form a ring closed by the group's own list node, so the walk ends on coming back
  // to that node, or on a null link.
  for (const ListNode* n = g->children.next; n && n != &g->children; n = n->next) {
    const cruiser* member = cruiser::from_link(n);
    if (member->kind == kind_group) {
      if (grows_a_member_too_far(member, rows, columns)) return true;
    } else if (const auto* p = dynamic_cast<const picture*>(member); p && is_pixel_layer_kind(member->kind)) {
      // The sums are made in 32 bits, so a side past the limit shows up instead of wrapping: 32000
      // rows with 800 added give 32800, above 32767.
      if (p->height + rows > INT16_MAX || p->width + columns > INT16_MAX) return true;
    }
  }
  return false;
}

// The header goes out before the four values, and both opcodes share one layout and length.
// Printing, playing and describing read the values back in this order, so a change here must be
// matched in margin_record_script.
void put_record(int16_t opcode, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  const ScriptRecordHeader h{opcode, 0, kCanvasSizeRecordLength};
  const int16_t values[4] = {top, left, bottom, right};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(values, sizeof values, kScriptWords);
}

// Raises the more negative of two margins so that the extent keeps one unit.
void keep_one(int16_t extent, int16_t* a, int16_t* b) {
  // Nothing changes while at least one unit is left. With extent 10 and margins -20 and 5 the sum
  // is -15, so the first becomes 1 - 10 - 5 = -14 and 10 - 14 + 5 leaves 1. With equal margins the
  // second is the one raised: -8 and -8 become -8 and -1.
  if (*a + *b > -extent) return;
  if (*a < *b)
    *a = static_cast<int16_t>(1 - extent - *b);
  else
    *b = static_cast<int16_t>(1 - extent - *a);
}

// Puts the dialog's modal state back however it ends.
struct CanvasSizeDialogScope {
  // Built as soon as the dialog exists, so that each later return, OK or cancel, passes through
  // the destructor. The dialog is freed last, after the key script and the menus are restored.
  TbxDialogPtr dialog;
  int16_t script = 0;
  ~CanvasSizeDialogScope() {
    restore_key_script(script);
    disable_main_menus(false);
    tbx_free_dialog(dialog);
  }
};

}  // namespace

void keep_one_row_and_column(int16_t height, int16_t width, int16_t* top, int16_t* left, int16_t* bottom,
                             int16_t* right) {
  keep_one(height, top, bottom);
  keep_one(width, left, right);
}

void draw_canvas_size_frames(void* dialog, int16_t item) {
  // Other items are ignored, so the function can be called with any item number.
  if (item != kFirstFrame && item != kSecondFrame) return;
  auto* d = static_cast<TbxDialogPtr>(dialog);
  ShortRect r{};
  tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
  draw_group_frame(d, r, item, true);
}

namespace {
// Gives the drawing function the typed dialog parameter that the toolbox passes to a user item's
// procedure.
void frames_proc(TbxDialogPtr dialog, int16_t item) { draw_canvas_size_frames(dialog, item); }
}  // namespace

bool run_canvas_size_dialog(cruiser* target, int16_t* top, int16_t* left, int16_t* bottom, int16_t* right) {
  if (!target) return false;
  TbxDialogPtr d = new_dialog_centered(kCanvasSizeDialog, nullptr, kTbxInFront);
  if (!d) {
    error_alert(kNoTemplateMessage);
    return false;
  }
  // From here on no return path may free the dialog itself, as the scope does it.
  CanvasSizeDialogScope scope{d};
  const auto* as_picture = dynamic_cast<const picture*>(target);
  // A dynamic layer counts as a layer even when its is_canvas flag is set, which decides both the
  // title and whether the margins are limited on OK.
  const bool whole_canvas = as_picture && as_picture->is_canvas && target->kind != kind_dynamic_layer;
  unsigned char title[256] = {};
  // If the string is missing or empty, the window keeps the title it already has.
  if (get_indexed_pstring(title, kMessageList, whole_canvas ? kCanvasTitle : kLayerTitle) && title[0])
    tbx_set_window_title(d, title);
  int16_t height = 0, width = 0;
  target_size(target, &height, &width);
  // Width and height show the size before the change; the loop below does not read them back.
  set_item_text_number(dialog_item_handle(d, kWidthItem), width);
  set_item_text_number(dialog_item_handle(d, kHeightItem), height);
  EditControlHelper helper(d);
  // Each margin starts at 0, so pressing OK at once asks for no change in size.
  for (int16_t item = kTopItem; item <= kRightItem; ++item) {
    set_item_text_number(dialog_item_handle(d, item), 0);
    helper.AddNewIntItem(item, kMarginMinimum, kMarginMaximum, 1);
  }
  // The drawing procedures are installed before the window is shown, so that its first drawing
  // already has them.
  for (int16_t item : {kFirstFrame, kSecondFrame})
    tbx_set_dialog_item(d, item, kTbxUserItem, reinterpret_cast<void*>(&frames_proc), nullptr);
  tbx_hide_dialog_item(d, kFirstFrame + 1);
  tbx_hide_dialog_item(d, kSecondFrame + 1);
  tbx_show_window(d);
  draw_default_button_ring(d);
  tbx_select_item_text(d, kTopItem, 0, kSelectAll);
  set_cursor_by_id(kDefaultCursorId, 0);
  disable_main_menus(true);
  // The scope's script field is filled here, for its destructor to hand to restore_key_script.
  force_roman_key_script(&scope.script);

  TbxEventRecord event{};
  for (;;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    bool hit = false;
    // Null events, system events and events for other windows skip the dialog handling and go to
    // dispatch_event below; a false result from that is treated as Cancel.
    if (event.what != kTbxNullEvent && event.what != kTbxOsEvent && tbx_event_is_for_dialog(&event)) {
      // The key filter has the first look and may choose an item itself. Only what it leaves alone
      // is tried as an arrow key, and then passed to the toolbox.
      hit = dialog_key_filter(&event, d, &item);
      if (!hit && (event.what == kTbxKeyDown || event.what == kTbxAutoKey)) {
        // The arrow keys step the field being edited.
        for (int16_t field = kTopItem; field <= kRightItem && !hit; ++field)
          if (helper.HandleItemArrows(field, &event)) hit = true, item = 0;
        if (hit) continue;
      }
      if (!hit) {
        if (event.what == kTbxMouseDown) preview_track_click(&event);
        TbxDialogPtr which = nullptr;
        // Goes back to waiting unless the toolbox reports an item hit in this very dialog.
        if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) continue;
      }
    } else if (!dispatch_event(&event, d, 0, nullptr)) {
      item = kCancelItem;
    } else {
      continue;
    }
    if (item == kCancelItem) {
      update_menu_state();
      return false;
    }
    // A click on a label selects the text of its field. Two labels share a field through the
    // integer division: items 15 and 16 both give 5 + 1 = 6, the left margin.
    if (item >= kFirstLabel && item <= kLastLabel) {
      const auto field = static_cast<int16_t>(kTopItem + (item - kFirstLabel) / 2);
      tbx_select_item_text(d, field, 0, kSelectAll);
      continue;
    }
    if (item != kOkItem) continue;
    // The values are read into a local array first, so the caller's margins stay untouched until
    // all four are valid. A field that fails the check stops the reading and leaves the dialog
    // open.
    int32_t values[4] = {};
    bool read = true;
    for (int16_t i = 0; i < 4 && read; ++i)
      read = read_item_long_checked(dialog_item_handle(d, static_cast<int16_t>(kTopItem + i)), &values[i],
                                    kMarginMinimum, kMarginMaximum);
    if (!read) continue;
    *top = static_cast<int16_t>(values[0]);
    *left = static_cast<int16_t>(values[1]);
    *bottom = static_cast<int16_t>(values[2]);
    *right = static_cast<int16_t>(values[3]);
    // Only a single layer is limited to keep one row and column. A canvas margin set that leaves
    // nothing comes back as entered and is turned down by change_canvas_size; a group is left out
    // because its members have sizes of their own.
    if (!whole_canvas && target->kind != kind_group) keep_one_row_and_column(height, width, top, left, bottom, right);
    return true;
  }
}

void record_canvas_size(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  put_record(kCanvasSizeOpcode, top, left, bottom, right);
}

void record_crop(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  put_record(kCropOpcode, top, left, bottom, right);
}

void change_canvas_size(bool use_given, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  // With no edit area or no canvas there is nothing to resize, and the call ends silently.
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  cruiser* current = c->current_layer;
  // A shape or a text layer has no pixels to give margins to.
  if (current && (current->kind == kind_shape || current->kind == kind_text)) return;
  // With a frame stack present the canvas as a whole is not resized; a current layer still can be.
  if (c->frame_stack && !current) return;
  // A plug-in that asked for a layer of fixed size draws into exactly that many pixels; its own
  // requests clear the flag for their call.
  auto* dynamic = current && current->kind == kind_dynamic_layer ? dynamic_cast<cruiser_plugin*>(current) : nullptr;
  if (dynamic && (dynamic->plugin_flags & kFloaterFixedSize)) {
    error_alert(kFixedSizeLayerMessage);
    return;
  }
  cruiser* target = current ? current : c;
  if (!use_given && !run_canvas_size_dialog(target, &top, &left, &bottom, &right)) return;
  // A size the picture cannot take is refused before anything is begun, so that it leaves no
  // empty undo step and no record: a document cut to nothing, a layer a script cuts to nothing,
  // or either grown past the largest side.
  if (!current || current->kind != kind_group) {
    // For example, a height of 100 with margins -60 and -40 gives 0 and returns without a message,
    // while a size past 32767 raises the alert.
    int16_t height = 0, width = 0;
    target_size(target, &height, &width);
    const int32_t new_height = height + top + bottom, new_width = width + left + right;
    if (new_height < 1 || new_width < 1) return;
    if (new_height > INT16_MAX || new_width > INT16_MAX) {
      error_alert(kTooLargeMessage);
      return;
    }
  } else if (grows_a_member_too_far(current, top + bottom, left + right)) {
    // One member left at its size among grown ones would be a change half made.
    error_alert(kTooLargeMessage);
    return;
  }
  // One positive margin is enough to count as growing, so 10 at the top with -5 at the bottom is a
  // canvas_size record. A crop record therefore never holds a negative amount.
  const bool grows = top > 0 || left > 0 || bottom > 0 || right > 0;
  // Done before the resize, while the bounds or the marquee still describe the old extent, part of
  // which is about to be cut off.
  if (top < 0 || left < 0 || bottom < 0 || right < 0)
    update_canvas_area(c, current ? current->bounds : c->selection_state.marquee);
  const int16_t operation = grows ? kCanvasSizeOpcode : kCropOpcode;
  // Rows of the old planes the tile engine could not serve would come over as holes in the new
  // ones: the change is then taken back whole.
  const TileLossWatch watch(c);
  {
    // Layers removed after a reduction belong to the same step.
    UndoGroupScope one_step(c, operation);
    // The record must exist before the resize functions run, since they put the old planes into
    // the newest one. If it cannot be begun, nothing has been changed yet.
    if (!begin_undo_record(c, undo_trim, operation, false)) {
      error_alert(kNoUndoMessage);
      return;
    }
    if (!current) {
      resize_canvas(area, c, top, left, bottom, right);
    } else if (current->kind == kind_group) {
      resize_group_layers(area, current, top, left, bottom, right);
    } else if (auto* p = dynamic_cast<picture*>(current)) {
      resize_layer(area, p, top, left, bottom, right);
      if (dynamic) {
        // The plug-in renders into the layer's planes: it must hear of their new size.
        resize_dynamic_layer(dynamic, top, left, bottom, right);
        area->InvalidateArea(layer_outline_view_rect(area, current));
      }
      // Runs after the dynamic layer has been told of its new planes, so that the update comes
      // after both steps.
      update_canvas_rect(c, current, nullptr, true, true);
    }
  }
  // Asked only after the inner block has closed the undo group, so the whole step is complete when
  // it is taken back. This path writes no script record.
  if (watch.take_back_if_lost()) {
    if (!current) {
      c->build_view();
      c->invalidate_window();
    }
    update_menu_state();
    return;
  }
  update_menu_state();
  // A crop stores the amounts cut as positive numbers: margins of -20 and -5 are recorded as 20
  // and 5.
  if (grows)
    record_canvas_size(top, left, bottom, right);
  else
    record_crop(static_cast<int16_t>(-top), static_cast<int16_t>(-left), static_cast<int16_t>(-bottom),
                static_cast<int16_t>(-right));
  redraw_bound_controls(kDocInfoControl, false);
  c->clone_source_stale = 1;
}

// Serves both record kinds, with the differences held in the form. The mode decides what the
// argument is: it is used as a text cursor when parsing and is not touched in the other modes.
bool margin_record_script(int16_t mode, ScriptSession* session, void* argument, const MarginRecordForm& form) {
  int16_t v[4] = {};
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      for (int i = 0; i < 4; ++i)
        if (!script_parse_short_arg(cursor, form.keywords[i], &v[i], form.minimum, 32767)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{form.opcode, 0, kCanvasSizeRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, v, sizeof v, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      // Reads the four values alone, so the session must already stand past the header that
      // parsing wrote in front of them.
      if (session_get_bytes(session, v, sizeof v, kScriptWords) != kSessionDelivered) return false;
      char line[128];
      // A line comes out as "canvas_size add_top 10 add_left 0 add_bottom -5 add_right 0", the
      // same keyword order that parsing asks for.
      std::snprintf(line, sizeof line, "%s %s %d %s %d %s %d %s %d\n", form.command, form.keywords[0], v[0],
                    form.keywords[1], v[1], form.keywords[2], v[2], form.keywords[3], v[3]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (session_get_bytes(session, v, sizeof v, kScriptWords) != kSessionDelivered) return false;
      // The sign turns stored amounts back into margins: with a sign of -1, a stored 20 becomes
      // -20 and removes rows or columns.
      const auto m = [&](int i) { return static_cast<int16_t>(form.sign * v[i]); };
      change_canvas_size(true, m(0), m(1), m(2), m(3));
      return true;
    }
    case kScriptDescribe:
      for (int i = 0; i < 4; ++i) {
        // The position is taken before each value is read, so it points at that value; reading all
        // four at once would lose the separate positions.
        describe_script_short_param(static_cast<int16_t>(form.first_label + i), session_tell(session), form.minimum,
                                    32767);
        if (session_get_bytes(session, &v[i], sizeof v[i], kScriptWords) != kSessionDelivered) return false;
      }
      return true;
    default:
      return true;
  }
}

bool canvas_size_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // The lower limit is wider than the dialog's -10000, so a script may cut more from a side than
  // the dialog accepts. Stopping at -32767 also keeps every value negatable in 16 bits.
  static const MarginRecordForm kForm{kCanvasSizeOpcode, "canvas_size", {"add_top", "add_left", "add_bottom", "add_right"},
                                      -32767, 255, 1};
  return margin_record_script(mode, session, argument, kForm);
}
