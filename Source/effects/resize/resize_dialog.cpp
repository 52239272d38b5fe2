/*
 * Runs the modal resize dialog and applies its outcome to the current canvas. run_resize_dialog
 * loads a ResizeFields from the canvas, and the unit popups and arrow-key helper work through
 * pointers into it. Each hit on a control updates those fields and yields a mask of what to show
 * again, which show_changes writes back to the dialog. OK reads the text fields once more, checks
 * the resulting factor, closes the dialog and only then lets apply_resize alter the canvas.
 */
#include "effects/resize/resize_dialog.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/unit_fields.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "effects/resize/picture_resize.h"
#include "effects/resize/resize_scripts.h"
#include "tbx_dialog.h"
#include "tbx_resource.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "text/text_palette.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kUnitNameList = 1954;
// Percent has no name of its own among the first eight, which belong to the six lengths and
// the two resolutions.
constexpr int16_t kPercentName = 9;
constexpr int16_t kNearlyOneMessage = 349;
constexpr int16_t kCurrentSizeTitle = 523, kNewSizeTitle = 524;
constexpr int16_t kDocInfoControl = 356;
constexpr int16_t kSelectAll = 32767;

// Item numbers start at 1, while tbx_dialog_edit_field counts from 0, hence the - 1 and + 1 where
// the two meet. The three edit fields are two apart and their labels one apart, which the label
// clicks in run_resize_dialog rely on.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kWidthItem = 3,
  kWidthUnitItem = 4,
  kHeightItem = 5,
  kHeightUnitItem = 6,
  kResolutionItem = 7,
  kResolutionUnitItem = 8,
  kKeepItem = 9,
  kWidthLabel = 10,
  kResolutionLabel = 12,
  kCurrentFrame = 13,
  kCurrentTitle = 14,
  kNewFrame = 15,
  kNewTitle = 16,
  kCurrentWidthItem = 18,
  kWidthNameItem = 19,
  kCurrentHeightItem = 21,
  kHeightNameItem = 22,
  kCurrentResolutionItem = 24,
  kResolutionNameItem = 25,
};

// Lives for the run of the program, so the dialog opens as the user left it.
bool g_keep_file_size = true;

void* item_of(TbxDialogPtr d, int16_t item) { return dialog_item_handle(d, item); }

void set_text_from_list(TbxDialogPtr d, int16_t item, int16_t list, int16_t index) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, list, index);
  tbx_set_item_text(item_of(d, item), text);
}

// Other unit codes serve directly as their index in the name list.
int16_t length_unit_name(int16_t unit) { return unit == kUnitPercent ? kPercentName : unit; }

// A field holding the keyboard focus is selected whole again, so that typing replaces it.
void show_length(TbxDialogPtr d, int16_t item, double value, int16_t unit) {
  set_item_units_text(item_of(d, item), value, unit);
  if (tbx_dialog_edit_field(d) == item - 1) tbx_select_item_text(d, item, 0, kSelectAll);
}

void show_resolution(TbxDialogPtr d, double value) {
  set_item_text_real(item_of(d, kResolutionItem), value);
  if (tbx_dialog_edit_field(d) == kResolutionItem - 1) tbx_select_item_text(d, kResolutionItem, 0, kSelectAll);
}

// A field whose bit is clear keeps the text it has on screen, even if f holds a differently
// formatted value.
void show_changes(TbxDialogPtr d, const ResizeFields& f, uint16_t changes) {
  if (changes & kResizeShowWidth) show_length(d, kWidthItem, f.width, f.width_unit);
  if (changes & kResizeShowHeight) show_length(d, kHeightItem, f.height, f.height_unit);
  if (changes & kResizeShowResolution) show_resolution(d, f.resolution);
  if (changes & kResizeShowKeep) tbx_set_dialog_item_value(d, kKeepItem, f.keep_file_size ? 1 : 0);
}

void set_size_title(TbxDialogPtr d, int16_t item, int16_t title, const ResizeFields& f, double width, int16_t width_unit,
                    double height, int16_t height_unit, double per_inch) {
  // The title is set afresh because the estimate is appended to the text the item holds; without
  // this each redraw would add another number to the last.
  set_text_from_list(d, item, kMessageList, title);
  show_resize_memory_estimate(item_of(d, item), width, width_unit, height, height_unit, per_inch, f.canvas_width,
                              f.canvas_height);
}

void redraw_new_size_frame(TbxDialogPtr d, const ResizeFields& f) {
  set_size_title(d, kNewTitle, kNewSizeTitle, f, f.width, f.width_unit, f.height, f.height_unit, f.per_inch);
  ShortRect r{};
  tbx_get_dialog_item(d, kNewFrame, nullptr, nullptr, &r);
  draw_group_frame(d, r, kNewFrame, true);
}

// The dialog calls its user items with a TbxDialogPtr, while the shared drawing function takes an
// untyped pointer.
void frames_proc(TbxDialogPtr dialog, int16_t item) { draw_resize_dialog_frames(dialog, item); }

// Puts the dialog's modal state back however it ends.
struct ResizeDialogScope {
  TbxDialogPtr dialog;
  int16_t script = 0;
  bool open = true;
  // Runs once, whether called early by OK or by the destructor. The popups go first, while the
  // dialog they are attached to still exists.
  void close() {
    if (!open) return;
    open = false;
    dispose_dialog_popups(dialog);
    tbx_free_dialog(dialog);
    disable_main_menus(false);
  }
  // After an early close only the key script is left to restore.
  ~ResizeDialogScope() {
    close();
    restore_key_script(script);
  }
};

// The edits of one field: arrow keys step it first, then the others follow what it holds.
uint16_t field_typed(TbxDialogPtr d, ResizeFields& f, int16_t item) {
  const double typed = read_item_real(item_of(d, item));
  switch (item) {
    case kWidthItem:
      return resize_width_typed(f, typed);
    case kHeightItem:
      return resize_height_typed(f, typed);
    default:
      return resize_resolution_typed(f, typed);
  }
}

// OK: the fields read within their limits (each refusal alerts); false keeps the dialog up.
bool read_fields(TbxDialogPtr d, ResizeFields& f) {
  double w = 0, h = 0, r = 0;
  if (!read_item_units(item_of(d, kWidthItem), &w, kResizeLeastValue, kResizeGreatestValue, true)) return false;
  if (!read_item_units(item_of(d, kHeightItem), &h, kResizeLeastValue, kResizeGreatestValue, true)) return false;
  if (!read_item_units(item_of(d, kResolutionItem), &r, kResizeLeastValue, kResizeGreatestValue, true)) return false;
  f.width = w;
  f.height = h;
  f.resolution = r;
  f.per_inch = f.resolution_unit == kPixelsPerCm ? r * 2.54 : r;
  return true;
}

// Settles units, then resolution, then pixels. Runs after the dialog has gone, so its alerts and
// the resize's progress display do not meet an open dialog.
void apply_resize(canvas* c, const ResizeFields& f, double scale) {
  // Percent is relative to the present size, so it is not stored and the canvas keeps its earlier
  // unit.
  if (f.width_unit != kUnitPercent) c->resolution_units[1] = f.width_unit;
  if (f.height_unit != kUnitPercent) c->resolution_units[2] = f.height_unit;
  c->resolution_units[3] = f.resolution_unit;
  // The canvas holds a float; comparing it with the unrounded double would report a change for
  // values a float cannot hold exactly.
  if (static_cast<float>(f.per_inch) != c->resolution) {
    c->resolution = static_cast<float>(f.per_inch);
    set_document_changed(c->document_changed, true);
    relayout_text_layers(c);
    update_menu_state();
  }
  // Within a thousandth of 1 no pixel is resampled. A factor of exactly 1 gets an undo step
  // holding the resolution the dialog started from; 1.0005, say, gets a message instead.
  if (scale > 0.999 && scale < 1.001) {
    if (scale != 1.0) {
      error_alert(kNearlyOneMessage);
    } else if (begin_undo_record(c, undo_resolution, kResizeImageOpcode, false)) {
      newest_undo_record(c)->double_value = f.start_resolution;
    } else {
      error_alert(kOutOfMemoryAlert);
    }
    return;
  }
  // Recorded only on success, and after the return, because the resize suspends recording while it
  // works.
  if (resize_current_canvas(scale)) record_resize_image(scale);
}

}  // namespace

// Converts both sides to pixels, with the reference sizes as the base for percentages, and appends
// the amount and its unit name to the item's present text.
void show_resize_memory_estimate(void* item, double width, int16_t width_unit, double height, int16_t height_unit,
                                 double per_inch, double reference_width, double reference_height) {
  const double w = units_to_pixels(width, width_unit, per_inch, reference_width);
  const double h = units_to_pixels(height, height_unit, per_inch, reference_height);
  int16_t suffix_item = 0;
  const int32_t amount = resize_memory_amount(w, h, &suffix_item);
  unsigned char text[256] = {}, number[256] = {}, suffix[256] = {};
  tbx_get_item_text(item, text);
  item_text_from_long(amount, number);
  get_indexed_pstring(suffix, kMessageList, suffix_item);
  // A Pascal string: the length byte 1, then the space.
  static const unsigned char space[] = "\x01 ";
  pstring_append_clamped(text, number);
  pstring_append_clamped(text, space);
  pstring_append_clamped(text, suffix);
  tbx_set_item_text(item, text);
}

void draw_resize_dialog_frames(void* dialog, int16_t item) {
  // Every other item number is ignored, so the function can be set on any user item.
  if (item != kCurrentFrame && item != kNewFrame) return;
  auto* d = static_cast<TbxDialogPtr>(dialog);
  ShortRect r{};
  get_dialog_item(d, item, nullptr, nullptr, &r);
  draw_group_frame(d, r, item, true);
}

void run_resize_dialog() {
  canvas* c = current_canvas;
  if (!c || c->frame_stack) return;
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr d = new_dialog_centered(kResizeDialog, nullptr, kTbxInFront);
  if (!d) return;
  // Declared as soon as the dialog exists, so each return below closes it.
  ResizeDialogScope scope{d};
  ResizeFields f = resize_fields_for(c->width, c->height, c->resolution, default_unit_code(), c->resolution_units[3],
                                     g_keep_file_size);
  tbx_set_dialog_item_value(d, kKeepItem, f.keep_file_size ? 1 : 0);

  EditControlHelper helper(d);
  // The helper is given the addresses of the unit and the per-inch value, so f has to outlive it.
  // The resolution field has no unit to convert by and passes null.
  helper.AddNewItem(kWidthItem, kResizeLeastValue, kResizeGreatestValue, 1.0, &f.width_unit, &f.per_inch);
  helper.AddNewItem(kHeightItem, kResizeLeastValue, kResizeGreatestValue, 1.0, &f.height_unit, &f.per_inch);
  helper.AddNewItem(kResolutionItem, kResizeLeastValue, kResizeGreatestValue, 1.0, nullptr, nullptr);
  show_length(d, kWidthItem, f.width, f.width_unit);
  show_length(d, kHeightItem, f.height, f.height_unit);
  show_resolution(d, f.resolution);
  set_item_units_text(item_of(d, kCurrentWidthItem), f.width, f.width_unit);
  set_item_units_text(item_of(d, kCurrentHeightItem), f.height, f.height_unit);
  set_item_text_real(item_of(d, kCurrentResolutionItem), f.resolution);

  LegacyPopup popups[3];
  const int16_t file = tbx_selected_resource_file();
  popup_attach(&popups[0], file, d, kResizeDialog, kWidthUnitItem, -1, kResizeWidthUnitMenu, nullptr, &f.width_unit,
               nullptr, 1, 0);
  popup_attach(&popups[1], file, d, kResizeDialog, kHeightUnitItem, -1, kResizeHeightUnitMenu, nullptr,
               &f.height_unit, nullptr, 1, 0);
  popup_attach(&popups[2], file, d, kResizeDialog, kResolutionUnitItem, -1, kResizeResolutionUnitMenu, nullptr,
               &f.resolution_unit, nullptr, 1, 0);
  set_text_from_list(d, kWidthNameItem, kUnitNameList, length_unit_name(f.width_unit));
  set_text_from_list(d, kHeightNameItem, kUnitNameList, length_unit_name(f.height_unit));
  // The resolution names follow the six length names, so unit 1 is name 7.
  set_text_from_list(d, kResolutionNameItem, kUnitNameList, static_cast<int16_t>(6 + f.resolution_unit));

  // The current size is worked out once and stays; the new size's title gets its estimate on the
  // first pass of the loop, since refresh starts out true.
  set_size_title(d, kCurrentTitle, kCurrentSizeTitle, f, f.width, f.width_unit, f.height, f.height_unit, f.per_inch);
  tbx_hide_dialog_item(d, kCurrentTitle);
  set_text_from_list(d, kNewTitle, kMessageList, kNewSizeTitle);
  tbx_hide_dialog_item(d, kNewTitle);
  for (int16_t item : {kCurrentFrame, kNewFrame})
    tbx_set_dialog_item(d, item, kTbxUserItem, reinterpret_cast<void*>(&frames_proc), nullptr);

  tbx_select_item_text(d, kWidthItem, 0, kSelectAll);
  tbx_show_window(d);
  disable_main_menus(true);
  draw_default_button_ring(d);
  // The script in force before is kept for the scope to restore. Later calls in the loop pass a
  // throwaway variable, so that this value is not overwritten.
  force_roman_key_script(&scope.script);

  // A popup writes the new unit straight into f, so the old one, needed to convert the shown
  // value, has to be remembered here.
  int16_t previous_width_unit = f.width_unit, previous_height_unit = f.height_unit;
  int16_t previous_resolution_unit = f.resolution_unit;
  bool refresh = true;
  TbxEventRecord event{};
  for (;;) {
    // Redrawn before waiting for the next event, so one pass redraws the estimate at most once
    // however many fields changed.
    if (refresh) {
      redraw_new_size_frame(d, f);
      refresh = false;
    }
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    bool stepped = false;
    if (event.what != kTbxNullEvent && event.what != kTbxOsEvent && tbx_event_is_for_dialog(&event)) {
      // The key filter goes first and may choose an item itself; arrow keys come next, and
      // whatever yields no item is left to the dialog's own handling.
      if (!dialog_key_filter(&event, d, &item)) {
        const auto focus = static_cast<int16_t>(tbx_dialog_edit_field(d) + 1);
        const bool key = event.what == kTbxKeyDown || event.what == kTbxAutoKey;
        if (key && (focus == kWidthItem || focus == kHeightItem || focus == kResolutionItem) &&
            helper.HandleItemArrows(focus, &event)) {
          // A stepped value takes the same path as a typed one, and the dialog does not handle the
          // key a second time.
          item = focus;
          stepped = true;
        }
      }
      if (!item && !stepped) {
        TbxDialogPtr which = nullptr;
        // A hit reported for another dialog is dropped.
        if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) item = 0;
      }
    } else if (!dispatch_event(&event, d, 1, nullptr)) {
      item = kCancelItem;
    }
    if (item == 0) continue;
    uint16_t changes = 0;
    switch (item) {
      case kWidthItem:
      case kHeightItem:
      case kResolutionItem: {
        int16_t roman = 0;
        force_roman_key_script(&roman);
        changes = field_typed(d, f, item);
        break;
      }
      case kWidthUnitItem:
        if (popup_track_click(&popups[0])) changes = resize_width_unit_chosen(f, previous_width_unit);
        // Brought up to date even when nothing was chosen, so the next conversion starts from the
        // unit now shown.
        previous_width_unit = f.width_unit;
        break;
      case kHeightUnitItem:
        if (popup_track_click(&popups[1])) changes = resize_height_unit_chosen(f, previous_height_unit);
        previous_height_unit = f.height_unit;
        break;
      case kResolutionUnitItem:
        if (popup_track_click(&popups[2])) changes = resize_resolution_unit_chosen(f, previous_resolution_unit);
        previous_resolution_unit = f.resolution_unit;
        break;
      case kKeepItem:
        changes = resize_keep_file_size_toggled(f);
        g_keep_file_size = f.keep_file_size;
        if (f.keep_file_size) tbx_select_item_text(d, kWidthItem, 0, kSelectAll);
        break;
      case kWidthLabel:
      case kWidthLabel + 1:
      case kResolutionLabel: {
        int16_t roman = 0;
        force_roman_key_script(&roman);
        // A click on a label selects its field: label 11 gives 3 + 2 x 1 = 5, the height.
        tbx_select_item_text(d, static_cast<int16_t>(kWidthItem + 2 * (item - kWidthLabel)), 0, kSelectAll);
        break;
      }
      case kCancelItem:
        // The canvas is untouched, but the keep setting has already been stored and outlasts a
        // cancel.
        return;
      case kOkItem: {
        // This break leaves the switch only, so a refused value keeps the dialog open for
        // correction.
        if (!read_fields(d, f)) break;
        double scale = 1.0;
        if (!resize_scale_of(f, &scale)) {
          error_alert(kResizeTooLargeMessage);
          break;
        }
        // A side that the factor leaves with no pixel at all is refused while the fields can
        // still be mended.
        if (const int16_t refusal = resize_refusal(f.canvas_width, f.canvas_height, scale)) {
          error_alert(refusal);
          break;
        }
        g_keep_file_size = f.keep_file_size;
        // Closed by hand here, since the scope's destructor would run only after the resize. f is
        // a local and stays usable.
        scope.close();
        apply_resize(c, f, scale);
        redraw_bound_controls(kDocInfoControl, false);
        return;
      }
      default:
        break;
    }
    // Stored on each pass, as a typed value or chosen unit may have changed the setting as well as
    // the checkbox.
    g_keep_file_size = f.keep_file_size;
    show_changes(d, f, changes);
    if (changes & kResizeRefreshEstimate) refresh = true;
  }
}
