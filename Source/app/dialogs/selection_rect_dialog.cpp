/*
 * Runs the modal dialog that edits a rectangle as origin and size or as two corners, and answers
 * two questions about the current selection. A RectFields holds both forms at once: follow_edit
 * updates it after a field edit, and show_mode writes it back when a radio button switches the
 * form. OK reads the fields again through read_fields, checks the result against the picture, and
 * only then replaces the caller's rectangle and mode.
 */
#include "app/dialogs/selection_rect_dialog.h"

#include <cmath>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "selection/selection_state.h"
#include "tbx_dialog.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// The order matters: labels are reached as kThirdLabel + i and through kLabelTargets, and the
// dialog loop takes kOkItem and kLeftLabel as the ends of the valid range.
enum : int16_t {
  kOkItem = 1,
  kCancelItem,
  kTopItem,
  kLeftItem,
  kThirdItem,   // height or bottom
  kFourthItem,  // width or right
  kOriginSizeRadio,
  kCornersRadio,
  kThirdLabel,
  kFourthLabel,
  kTopLabel,
  kLeftLabel,
};

constexpr int16_t kLabelList = 1;
constexpr int16_t kOriginSizeLabels = 268;  // and 269
constexpr int16_t kCornerLabels = 270;      // and 271
constexpr int16_t kMaxCoordinate = 10000;
constexpr int32_t kFixedOne = 0x10000;
constexpr int16_t kSelectAllEnd = 32767;

// The rectangle in both representations, kept in step while the user edits.
struct RectFields {
  int32_t top = 0, left = 0, bottom = 0, right = 0, height = 0, width = 0;
  uint8_t mode = kRectModeOriginSize;
};

void set_number(TbxDialogPtr dialog, int16_t item, int32_t value) {
  set_item_text_number(dialog_item_handle(dialog, item), static_cast<int16_t>(value));
}

// Top and left mean the same in both forms, so only the third and fourth fields and their labels
// change. Top 10 with height 40 shows 40 in the third field as origin and size, 50 as corners. A
// label whose string cannot be fetched keeps its text.
void show_mode(TbxDialogPtr dialog, const RectFields& r) {
  bool origin = r.mode == kRectModeOriginSize;
  tbx_set_dialog_item_value(dialog, kOriginSizeRadio, origin ? 1 : 0);
  tbx_set_dialog_item_value(dialog, kCornersRadio, origin ? 0 : 1);
  int16_t first_label = origin ? kOriginSizeLabels : kCornerLabels;
  unsigned char label[256];
  for (int16_t i = 0; i < 2; ++i) {
    if (get_indexed_pstring(label, kLabelList, static_cast<int16_t>(first_label + i)))
      tbx_set_item_text(dialog_item_handle(dialog, static_cast<int16_t>(kThirdLabel + i)), label);
  }
  set_number(dialog, kThirdItem, origin ? r.height : r.bottom);
  set_number(dialog, kFourthItem, origin ? r.width : r.right);
}

// Unlike read_fields this makes no range check, since it runs while the user is still typing.
int32_t item_number(TbxDialogPtr dialog, int16_t item) {
  unsigned char text[256];
  tbx_get_item_text(dialog_item_handle(dialog, item), text);
  int32_t value = 0;
  tbx_pstr_to_number(text, &value);
  return value;
}

// Keeps what the current form shows and derives the rest. With top 10, height 40 and bottom 50,
// typing 20 as top moves the bottom to 60 in origin and size form; with corners the bottom stays
// 50 and the height becomes 30. The default case stands for the fourth field, so only the four
// number fields may be passed.
void follow_edit(TbxDialogPtr dialog, int16_t item, RectFields& r) {
  int32_t v = item_number(dialog, item);
  bool origin = r.mode == kRectModeOriginSize;
  switch (item) {
    case kTopItem:
      r.top = v;
      if (origin) r.bottom = r.top + r.height;
      else r.height = r.bottom - r.top;
      break;
    case kLeftItem:
      r.left = v;
      if (origin) r.right = r.left + r.width;
      else r.width = r.right - r.left;
      break;
    case kThirdItem:
      if (origin) r.height = v, r.bottom = r.top + v;
      else r.bottom = v, r.height = v - r.top;
      break;
    default:
      if (origin) r.width = v, r.right = r.left + v;
      else r.right = v, r.width = v - r.left;
      break;
  }
}

// Reads the four fields; false keeps the dialog open (a bad entry reports itself).
bool read_fields(TbxDialogPtr dialog, RectFields& r) {
  int16_t top = 0, left = 0, third = 0, fourth = 0;
  if (!read_item_short_checked(dialog_item_handle(dialog, kTopItem), &top, 0, kMaxCoordinate)) return false;
  if (!read_item_short_checked(dialog_item_handle(dialog, kLeftItem), &left, 0, kMaxCoordinate)) return false;
  if (!read_item_short_checked(dialog_item_handle(dialog, kThirdItem), &third, 0, kMaxCoordinate)) return false;
  if (!read_item_short_checked(dialog_item_handle(dialog, kFourthItem), &fourth, 0, kMaxCoordinate)) return false;
  r.top = top;
  r.left = left;
  if (r.mode == kRectModeOriginSize) {
    r.height = third;
    r.width = fourth;
    r.bottom = top + third;
    r.right = left + fourth;
    return true;
  }
  r.bottom = third;
  r.right = fourth;
  r.height = third - top;
  r.width = fourth - left;
  // Corners can be entered in the wrong order: top 60 with bottom 50 gives height -10 and keeps
  // the dialog open.
  return r.height > 0 && r.width > 0;
}

}  // namespace

bool edit_rectangle_dialog(ShortRect* rect, uint8_t* mode) {
  const BrslEditArea* area = current_edit_area();
  const canvas* picture = area ? area->GetCanvas() : nullptr;
  if (!picture) return false;
  const int32_t scale = picture->view.zoom;
  const int16_t picture_width = picture->width, picture_height = picture->height;
  set_cursor_by_id(-1, 1);
  TbxDialogPtr dialog = new_dialog_centered(kSelectionRectDialogId, nullptr, kTbxInFront);
  if (!dialog) return false;
  OwnedDialog owner(dialog);

  RectFields r;
  r.top = rect->top;
  r.left = rect->left;
  r.bottom = rect->bottom;
  r.right = rect->right;
  r.height = r.bottom - r.top;
  r.width = r.right - r.left;
  r.mode = *mode == kRectModeOriginSize ? kRectModeOriginSize : kRectModeCorners;
  set_number(dialog, kTopItem, r.top);
  set_number(dialog, kLeftItem, r.left);
  show_mode(dialog, r);

  // Zoomed out, one screen pixel covers several picture pixels: the last whole step must fit.
  int32_t step = 1;
  // The division needs a scale above 0; at 1:1 or larger the step stays 1. A zoom of 0x4000 gives
  // 65536 / 16384 = 4.
  if (scale > 0 && scale < kFixedOne) step = static_cast<int32_t>(std::lround(kFixedOne / static_cast<double>(scale)));

  tbx_select_item_text(dialog, kTopItem, 0, kSelectAllEnd);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);

  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    // Item 0, left when a step reports nothing, is skipped, and the default case below then sees
    // only the four labels.
    if (item < kOkItem || item > kLeftLabel) continue;
    switch (item) {
      case kOkItem: {
        RectFields read = r;
        if (!read_fields(dialog, read)) break;
        r = read;
        // In a picture 600 high the bottom may reach 599 with step 1 and 596 with step 4. The
        // bound also keeps bottom and right within 16 bits for the casts.
        if (r.bottom >= 0 && r.bottom <= picture_height - step && r.right >= 0 && r.right <= picture_width - step) {
          *rect = ShortRect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                            static_cast<int16_t>(r.right)};
          *mode = r.mode;
          return true;
        }
        show_alert(kSelectionRectAlertId);
        tbx_set_current_port(&dialog->port);
        break;
      }
      case kCancelItem:
        return false;
      case kTopItem:
      case kLeftItem:
      case kThirdItem:
      case kFourthItem:
        follow_edit(dialog, item, r);
        break;
      case kOriginSizeRadio:
      case kCornersRadio:
        r.mode = item == kOriginSizeRadio ? kRectModeOriginSize : kRectModeCorners;
        show_mode(dialog, r);
        break;
      default: {
        // Same order as the label items: kTopLabel is kThirdLabel + 2 and so selects the top
        // field's text.
        static constexpr int16_t kLabelTargets[] = {kThirdItem, kFourthItem, kTopItem, kLeftItem};
        tbx_select_item_text(dialog, kLabelTargets[item - kThirdLabel], 0, kSelectAllEnd);
        break;
      }
    }
  }
}

// While a selection-edit object is current only its paths and flag count; friskets and a mask
// selection are then ignored.
bool canvas_has_selected_content() {
  CanvasSelectionFacts facts;
  if (!current_canvas_selection(&facts) || facts.busy) return false;
  if (facts.has_selection_edit) return facts.selection_paths_present || facts.selection_edit_flag != 0;
  return facts.friskets_present || facts.mask_selection_present;
}

// Friskets or a mask selection present now do not count here, unlike in
// canvas_has_selected_content.
bool can_reselect() {
  CanvasSelectionFacts facts;
  if (!current_canvas_selection(&facts) || facts.busy) return false;
  return facts.saved_selection_restorable ||
         (facts.has_selection_edit && (facts.selection_paths_present || facts.selection_edit_flag != 0));
}
