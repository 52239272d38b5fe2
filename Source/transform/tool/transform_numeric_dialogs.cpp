// The Scale and Rotate dialogs of the transform tool: typed percentages or an angle applied to
// the handles about their centre while the user types, kept by OK and taken back by Cancel.
#include <cmath>
#include <numbers>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/message_boxes.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "commands/menu_state.h"
#include "QZCharset.h"
#include "selection/marquee.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "transform/tool/transform_tool.h"
#include "transform/transform_commands.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::CTransformTool;
using Vantyr::Brisal::Tools::current_transform_tool;

namespace {

// Runs the two modal loops that turn typed numbers into new handle corners. open_numeric_dialog
// saves the corners once, and each apply function restores them through prepared_tool before
// changing them, so a new number replaces the last one instead of adding to it. show_change then
// refreshes the preview. Cancel uses the same path with factors of 1 or an angle of 0, which gives
// the saved corners back.
constexpr int16_t kScaleDialog = 96, kRotateDialog = 42;
constexpr int16_t kOk = 1, kCancel = 2, kFirstField = 3, kSecondField = 4, kConstrain = 5;
constexpr double kLeastPercent = 0.1, kGreatestPercent = 1000.0;
constexpr double kLeastAngle = -360.0, kGreatestAngle = 360.0;
constexpr int16_t kSelectAll = 32767;
constexpr const char* kCannotTransformMessage = "Message Boxes|Cannot Transform Box";
constexpr int kOkBox = 1;
// Marks the scale dialog's window for the keyboard code that looks for numeric boxes.
constexpr LONG_PTR kNumericBoxMark = 0x4E4D4258;

// The handles of the current transform tool, from the corners saved when the dialog opened.
CTransformTool* prepared_tool(BrslEditArea* area) {
  // The tool is looked up anew for each change; null tells the apply functions to leave everything
  // alone.
  CTransformTool* tool = current_transform_tool();
  if (!tool || !tool->CanTransform()) return nullptr;
  tool->handles.UpdateBounds(area);
  tool->handles.RestoreCorners();
  return tool;
}

void show_change(CTransformTool* tool) {
  // Scaling and rotation need resampling, so the preview must no longer be treated as a plain
  // shift.
  tool->preview.translate_only = false;
  tool->StartTransformation();
  tool->handles.UpdateBounds(tool->view);
  tool->preview.Update();
}

// Brings an angle into -180 to 180, both ends included: 270 becomes -90 and -360 becomes 0.
double normalised_angle(double value) {
  while (value > 180.0) value -= 360.0;
  while (value < -180.0) value += 360.0;
  return value;
}

// Ties the clean-up to the scope, so each return from a dialog loop frees the dialog, enables the
// menus and restores the key script.
struct NumericDialogScope {
  TbxDialogPtr dialog = nullptr;
  int16_t script = 0;
  ~NumericDialogScope() {
    tbx_free_dialog(dialog);
    disable_main_menus(false);
    restore_key_script(script);
  }
};

// Opens the dialog over the tool's saved corners; null when there is nothing to change.
TbxDialogPtr open_numeric_dialog(int16_t template_id, BrslEditArea** area) {
  CTransformTool* tool = current_transform_tool();
  *area = current_edit_area();
  if (!tool || !*area) return nullptr;
  // A group, or a layer left uncommitted, would take the numbers and change nothing: the artist
  // is told why instead of being shown a dialog that does nothing.
  if (!tool->CanTransform()) {
    message_box_by_key(kCannotTransformMessage, kOkBox);
    return nullptr;
  }
  TbxDialogPtr d = new_dialog_centered(template_id, nullptr, kTbxInFront);
  if (!d) return nullptr;
  // These corners are the base for every number typed and for Cancel, so they are saved before
  // anything is applied.
  tool->handles.SaveCorners();
  return d;
}

void show_numeric_dialog(NumericDialogScope& scope) {
  tbx_select_item_text(scope.dialog, kFirstField, 0, kSelectAll);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(scope.dialog);
  draw_default_button_ring(scope.dialog);
  disable_main_menus(true);
  // Stores the user's script in the scope for the destructor. Later calls in the loops pass a
  // throwaway variable so that this value is not overwritten.
  force_roman_key_script(&scope.script);
}

}  // namespace

// Takes factors, not percentages, relative to the saved corners: 1.2 followed by 1.5 gives 1.5,
// not 1.8. With the centre at 50 and a factor of 1.5, a corner at 80 goes to 95.
void apply_numeric_scale(BrslEditArea* area, double x_factor, double y_factor) {
  CTransformTool* tool = prepared_tool(area);
  if (!tool) return;
  const HandlePoint c = tool->handles.centre;
  for (HandlePoint& p : tool->handles.corners) {
    p.x = c.x + (p.x - c.x) * x_factor;
    p.y = c.y + (p.y - c.y) * y_factor;
  }
  show_change(tool);
}

// The angle is in radians and counts from the saved corners, so 0 puts them back.
void apply_numeric_rotation(BrslEditArea* area, double angle) {
  CTransformTool* tool = prepared_tool(area);
  if (!tool) return;
  const HandlePoint o = tool->handles.centre;
  const double c = DistortCos(angle), s = DistortSin(angle);
  for (HandlePoint& p : tool->handles.corners) {
    // Both offsets are taken before p.x changes, since p.y needs the old one.
    const double dx = p.x - o.x, dy = p.y - o.y;
    p.x = o.x + (c * dx - s * dy);
    p.y = o.y + (s * dx + c * dy);
  }
  show_change(tool);
}

// Decides what OK does. Unreadable text closes the dialog without applying it, a number beyond 360
// either way keeps it open, and the rest is normalised, so 270 is returned as -90.
RotateOk read_rotate_ok(void* angle_field, double* degrees) {
  if (!read_item_units(angle_field, degrees, 1.0, 0.0, false)) return RotateOk::close_unapplied;
  if (*degrees < kLeastAngle || *degrees > kGreatestAngle) {
    // Kept open as the scale dialog keeps it, and like it with the reason said: a refusal
    // without a word reads as an OK button that does nothing.
    read_item_units(angle_field, degrees, kLeastAngle, kGreatestAngle, true);
    return RotateOk::stay_open;
  }
  *degrees = normalised_angle(*degrees);
  return RotateOk::apply;
}

void run_numeric_scale_dialog() {
  BrslEditArea* area = nullptr;
  NumericDialogScope scope{open_numeric_dialog(kScaleDialog, &area)};
  TbxDialogPtr d = scope.dialog;
  if (!d) return;
  EditControlHelper helper(d);
  helper.AddNewItem(kFirstField, kLeastPercent, kGreatestPercent, 0.1, nullptr, nullptr);
  helper.AddNewItem(kSecondField, kLeastPercent, kGreatestPercent, 0.1, nullptr, nullptr);
  // The fields are filled before the dialog is shown, so that the selection made there covers the
  // starting text.
  set_item_text_real(dialog_item_handle(d, kFirstField), 100.0);
  set_item_text_real(dialog_item_handle(d, kSecondField), 100.0);
  bool constrain = true;
  tbx_set_dialog_item_value(d, kConstrain, 1);
  if (HWND native = tbx_get_native_window(d)) SetWindowLongA(native, GWL_USERDATA, kNumericBoxMark);
  show_numeric_dialog(scope);
  double x_factor = 1.0, y_factor = 1.0;
  TbxEventRecord event{};
  for (;;) {
    const int16_t item = next_dialog_item(d, &event, kCancel);
    switch (item) {
      case kOk: {
        double h = 0, v = 0;
        // OK only checks the fields, since the last valid entry is already on the handles. If the
        // first field is refused the second is not read, so one message appears at a time.
        if (read_item_units(dialog_item_handle(d, kFirstField), &h, kLeastPercent, kGreatestPercent, true) &&
            read_item_units(dialog_item_handle(d, kSecondField), &v, kLeastPercent, kGreatestPercent, true))
          return;
        break;
      }
      case kCancel:
        // Factors of 1 restore the saved corners and refresh the preview.
        apply_numeric_scale(area, 1.0, 1.0);
        return;
      case kFirstField:
      case kSecondField: {
        helper.HandleItemArrows(item, &event);
        int16_t ignored = 0;
        force_roman_key_script(&ignored);
        double value = 0;
        // Half-typed text is passed over without a message, and the last preview stays. Typing 150
        // passes through 1, 15 and 150, each in range and each applied.
        if (!read_item_units(dialog_item_handle(d, item), &value, 1.0, 0.0, false)) break;
        if (value < kLeastPercent || value > kGreatestPercent) break;
        const int16_t other = item == kFirstField ? kSecondField : kFirstField;
        (item == kFirstField ? x_factor : y_factor) = value / 100.0;
        // While constrained, the other field and factor follow the edited one: 150 in either field
        // sets both factors to 1.5.
        if (constrain) {
          (item == kFirstField ? y_factor : x_factor) = value / 100.0;
          set_item_text_real(dialog_item_handle(d, other), value);
        }
        apply_numeric_scale(area, x_factor, y_factor);
        break;
      }
      case kConstrain:
        // Switching this on does not level the fields at once; the next edit does.
        constrain = !constrain;
        tbx_set_dialog_item_value(d, kConstrain, constrain ? 1 : 0);
        break;
      // These items only move the selection: 7 and 9 to the first field, 8 and 10 to the second.
      case 7:
      case 9:
      case 8:
      case 10: {
        int16_t ignored = 0;
        force_roman_key_script(&ignored);
        tbx_select_item_text(d, (item == 7 || item == 9) ? kFirstField : kSecondField, 0, kSelectAll);
        break;
      }
      default:
        break;
    }
  }
}

void run_numeric_rotate_dialog() {
  BrslEditArea* area = nullptr;
  NumericDialogScope scope{open_numeric_dialog(kRotateDialog, &area)};
  TbxDialogPtr d = scope.dialog;
  if (!d) return;
  EditControlHelper helper(d);
  helper.AddNewItem(kFirstField, kLeastAngle, kGreatestAngle, 0.1, nullptr, nullptr);
  set_item_text_real(dialog_item_handle(d, kFirstField), 0.0);
  static const unsigned char kTitle[] = "\x06Rotate";
  tbx_set_window_title(d, kTitle);
  show_numeric_dialog(scope);
  // Kept in normalised degrees. It starts at 0, the unturned shape, so OK on an untouched dialog
  // applies nothing.
  double last_applied = 0.0;
  const auto read_angle = [&](double* value) {
    return read_item_units(dialog_item_handle(d, kFirstField), value, 1.0, 0.0, false);
  };
  TbxEventRecord event{};
  for (;;) {
    const int16_t item = next_dialog_item(d, &event, kCancel);
    switch (item) {
      case kOk: {
        double value = 0;
        const RotateOk ok = read_rotate_ok(dialog_item_handle(d, kFirstField), &value);
        if (ok == RotateOk::stay_open) break;
        // An angle already previewed is not applied again. Where typing gives no preview,
        // last_applied is still 0 and this is the one place that turns the handles.
        if (ok == RotateOk::apply && value != last_applied)
          apply_numeric_rotation(area, value * std::numbers::pi / 180.0);
        return;
      }
      case kCancel:
        // Angle 0 restores the saved corners, whatever was previewed.
        apply_numeric_rotation(area, 0.0);
        return;
      case kFirstField: {
        // Typing previews only where the input method does not hold the text back.
        if (QZIsJapanSystem()) break;
        helper.HandleItemArrows(item, &event);
        int16_t ignored = 0;
        force_roman_key_script(&ignored);
        double value = 0;
        // Unreadable or out-of-range text leaves the last preview standing until the entry is
        // valid again.
        if (!read_angle(&value) || value < kLeastAngle || value > kGreatestAngle) break;
        value = normalised_angle(value);
        // Compared after normalising, so changing -90 to 270 causes no new rendering.
        if (value == last_applied) break;
        apply_numeric_rotation(area, value * std::numbers::pi / 180.0);
        last_applied = value;
        break;
      }
      default:
        break;
    }
  }
}
