// The posterize options: one level field whose every valid edit re-renders the layer, so the
// document shows the result while the dialog is up. The field takes digits only, so the
// keyboard is kept on the Roman script while it has the focus.
#include "app/dialogs/dialog_from_resource.h"
#include "app/dialogs/dialog_items.h"
#include "effects/posterize/posterize.h"
#include "plugins/integrated/floater_host_calls.h"
#include "plugins/integrated/posterize_layer.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"

namespace Posterize {

namespace {

enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kLevelItem = 3,
};

constexpr int16_t kKeyboardScriptVariable = 22;
constexpr int16_t kRomanScript = 0;
constexpr int16_t kDimmed = 255;
constexpr int16_t kActive = 0;

// The keyboard script the dialog replaced, so that leaving gives it back.
struct KeyboardScript {
  bool switched = false;
  int16_t previous = kRomanScript;

  void to_roman() {
    const auto now = static_cast<int16_t>(tbx_get_script_variable(kKeyboardScriptVariable));
    if (now == kRomanScript) return;
    if (!switched) previous = now;
    switched = true;
    tbx_set_keyboard_script(kRomanScript);
  }
  // Only while the keyboard is still Roman: a script the user picked meanwhile stays.
  void restore() {
    if (switched && tbx_get_script_variable(kKeyboardScriptVariable) == kRomanScript)
      tbx_set_keyboard_script(previous);
    switched = false;
  }
};

void* item_handle(TbxDialogPtr d, int16_t item) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect r{};
  get_dialog_item(d, item, &kind, &handle, &r);
  return handle;
}

int32_t field_number(TbxDialogPtr d) {
  unsigned char text[256] = {0};
  tbx_get_item_text(item_handle(d, kLevelItem), text);
  int32_t n = 0;
  tbx_pstr_to_number(text, &n);
  return n;
}

}  // namespace

bool RunOptionsDialog(cruiser_plugin* layer, TbxHandle handle, int32_t* status) {
  *status = 0;
  if (!handle || !*handle) {
    *status = kPluginErrorMemory;
    return false;
  }
  auto* stored = reinterpret_cast<int16_t*>(*handle);
  *stored = swapped16(*stored);
  const int16_t initial = *stored;
  int16_t current = initial;
  TbxDialogPtr d = new_dialog_from_resource(kResourceId, nullptr, kTbxInFront);
  if (!d) {
    *stored = swapped16(*stored);
    *status = kPluginErrorMemory;
    return false;
  }
  const KmwUserSuite* user = frame().suites.user;
  kmwBeginModalDialog(user, 0);
  tbx_show_window(d);
  unsigned char text[256] = {0};
  tbx_number_to_pstr(current, text);
  tbx_set_item_text(item_handle(d, kLevelItem), text);
  tbx_select_item_text(d, kLevelItem, 0, 32767);
  draw_default_button_ring(d);
  KeyboardScript script;
  script.to_roman();

  TbxEventRecord event{};
  for (;;) {
    switch (next_options_dialog_item(user, d, kOkItem, kCancelItem, &event)) {
      case kOkItem:
        // The field is not read again: an out-of-range text leaves the last valid count.
        script.restore();
        tbx_free_dialog(d);
        PosterizeFill(layer, current);
        kmwEndModalDialog(user);
        if (current == initial) return false;
        *stored = swapped16(current);
        return true;
      case kCancelItem:
        *stored = initial;
        tbx_free_dialog(d);
        // The preview may have left other levels on the layer than the count it keeps.
        if (current != initial) PosterizeFill(layer, initial);
        kmwEndModalDialog(user);
        script.restore();
        *stored = swapped16(initial);
        *status = kPluginStopped;
        return false;
      case kLevelItem: {
        script.to_roman();
        const int32_t n = field_number(d);
        auto* ok = static_cast<TbxControlHandle>(item_handle(d, kOkItem));
        if (n < kPosterizeFewestLevels || n > kPosterizeMostLevels) {
          tbx_set_control_highlight(ok, kDimmed);
          break;
        }
        tbx_set_control_highlight(ok, kActive);
        if (n != current) {
          current = static_cast<int16_t>(n);
          *stored = current;
          PosterizeFill(layer, current);
          kmwInvalidateFloaterRect(frame().suites.floater, layer, nullptr);
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace Posterize
