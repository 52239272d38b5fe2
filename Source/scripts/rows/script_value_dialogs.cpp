#include "scripts/rows/script_value_dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "commands/menu_state.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kValueItem = 3, kLabelItem = 4 };
constexpr int16_t kGreenItem = 4;
constexpr int16_t kBlueItem = 5;

std::string pascal_text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void to_pascal(const std::string& text, unsigned char* out) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

void set_item_text(TbxDialogPtr dialog, int16_t item, const std::string& text) {
  unsigned char p[256];
  to_pascal(text, p);
  tbx_set_item_text(dialog_item_handle(dialog, item), p);
}

std::string item_text(TbxDialogPtr dialog, int16_t item) {
  unsigned char p[256] = {};
  tbx_get_item_text(dialog_item_handle(dialog, item), p);
  return pascal_text(p);
}

std::string real_text(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", v);
  return text;
}

// The entry as a number in the whole-number editors' way: the low bits of the Toolbox's reading.
int32_t whole_number(const std::string& text) {
  unsigned char p[256];
  to_pascal(text, p);
  int32_t n = 0;
  tbx_pstr_to_number(p, &n);
  return n;
}

// A text that does not begin with a number leaves the value as it was.
double real_number(const std::string& text, double current) {
  double v = current;
  return std::sscanf(text.c_str(), "%lf", &v) == 1 ? v : current;
}

// Runs a value dialog: fill sets its items before it shows; each item hit but Cancel goes to
// `hit`, which answers true to end the dialog with the value taken. False on Cancel or without
// the template.
bool run_value_dialog(int16_t template_id, const std::function<void(TbxDialogPtr)>& fill,
                      const std::function<bool(TbxDialogPtr, int16_t)>& hit) {
  TbxDialogPtr dialog = new_dialog_centered(template_id, nullptr, kTbxInFront);
  if (!dialog) return false;
  OwnedDialog owner(dialog);
  ModalMenusScope modal;
  fill(dialog);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancelItem) return false;
    if (hit(dialog, item)) return true;
  }
}

// The entry dialog: the value's text in item 3, the label in item 4, OK accepted when `accept`
// takes the entry (else a beep and the dialog stays).
bool run_entry_dialog(int16_t template_id, const unsigned char* label, const std::string& value,
                      const std::function<bool(TbxDialogPtr)>& accept) {
  return run_value_dialog(
      template_id,
      [&](TbxDialogPtr dialog) {
        set_item_text(dialog, kValueItem, value);
        if (label) tbx_set_item_text(dialog_item_handle(dialog, kLabelItem), label);
        tbx_select_item_text(dialog, kValueItem, 0, 32767);
      },
      [&](TbxDialogPtr dialog, int16_t item) {
        if (item != kOkItem) return false;
        if (accept(dialog)) return true;
        tbx_beep(1);
        return false;
      });
}

// The template and the limits' texts: 312 with ^0 and ^1 when lower < upper, else 311.
int16_t limits_dialog(bool limited, const std::string& lower, const std::string& upper) {
  if (!limited) return kValueDialog;
  unsigned char p0[256], p1[256];
  to_pascal(lower, p0);
  to_pascal(upper, p1);
  tbx_set_alert_params(p0, p1, nullptr, nullptr);
  return kLimitedValueDialog;
}

int32_t truncated(double v) {
  const double t = std::trunc(v);
  return t >= 2147483647.0 ? INT32_MAX : t <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(t);
}

}  // namespace

bool edit_long_value(const unsigned char* label, int32_t* value, int32_t lower, int32_t upper) {
  const bool limited = lower < upper;
  const int16_t id = limits_dialog(limited, std::to_string(lower), std::to_string(upper));
  return run_entry_dialog(id, label, std::to_string(*value), [&](TbxDialogPtr d) {
    const int32_t v = whole_number(item_text(d, kValueItem));
    if (limited && (v < lower || v > upper)) return false;
    *value = v;
    return true;
  });
}

bool edit_short_value(const unsigned char* label, int16_t* value, int16_t lower, int16_t upper) {
  const bool limited = lower < upper;
  const int16_t id = limits_dialog(limited, std::to_string(lower), std::to_string(upper));
  return run_entry_dialog(id, label, std::to_string(*value), [&](TbxDialogPtr d) {
    const auto v = static_cast<int16_t>(whole_number(item_text(d, kValueItem)));
    if (limited && (v < lower || v > upper)) return false;
    *value = v;
    return true;
  });
}

bool edit_fixed_value(const unsigned char* label, int32_t* value, int32_t lower, int32_t upper) {
  const bool limited = lower < upper;
  const int16_t id = limits_dialog(limited, real_text(lower / 65536.0), real_text(upper / 65536.0));
  return run_entry_dialog(id, label, real_text(*value / 65536.0), [&](TbxDialogPtr d) {
    const int32_t v = truncated(real_number(item_text(d, kValueItem), *value / 65536.0) * 65536.0 + 0.5);
    if (limited && (v < lower || v > upper)) return false;
    *value = v;
    return true;
  });
}

bool edit_fract_value(const unsigned char* label, int32_t* value, int32_t lower, int32_t upper) {
  constexpr double kOne = 65536.0 * 16384.0;
  const bool limited = lower < upper;
  const int16_t id = limits_dialog(limited, real_text(lower / kOne), real_text(upper / kOne));
  return run_entry_dialog(id, label, real_text(*value / kOne), [&](TbxDialogPtr d) {
    const int32_t v = truncated(real_number(item_text(d, kValueItem), *value / kOne) * kOne + 0.5);
    if (limited && (v < lower || v > upper)) return false;
    *value = v;
    return true;
  });
}

bool edit_double_value(const unsigned char* label, double* value, double lower, double upper) {
  const bool limited = lower < upper;
  const int16_t id = limits_dialog(limited, real_text(lower), real_text(upper));
  return run_entry_dialog(id, label, real_text(*value), [&](TbxDialogPtr d) {
    const double v = real_number(item_text(d, kValueItem), *value);
    if (limited && (v < lower || v > upper)) return false;
    *value = v;
    return true;
  });
}

bool edit_float_value(const unsigned char* label, float* value, double lower, double upper) {
  double v = *value;
  if (!edit_double_value(label, &v, lower, upper)) return false;
  *value = static_cast<float>(v);
  return true;
}

bool edit_flag_value(const unsigned char* label, int16_t* value) {
  int16_t v = *value;
  const bool ok = run_value_dialog(
      kFlagValueDialog,
      [&](TbxDialogPtr dialog) {
        tbx_set_dialog_item_value(dialog, kValueItem, v ? 1 : 0);
        if (label) tbx_set_control_title(static_cast<TbxControlHandle>(dialog_item_handle(dialog, kValueItem)), label);
      },
      [&](TbxDialogPtr dialog, int16_t item) {
        if (item == kValueItem) {
          v = v == 0 ? 1 : 0;
          tbx_set_dialog_item_value(dialog, kValueItem, v);
        }
        return item == kOkItem;
      });
  if (ok) *value = v;
  return ok;
}

bool edit_color_value(int32_t* value) {
  const auto v = static_cast<uint32_t>(*value);
  return run_value_dialog(
      kColorValueDialog,
      [&](TbxDialogPtr dialog) {
        set_item_text(dialog, kValueItem, std::to_string(v >> 16 & 0xFF));
        set_item_text(dialog, kGreenItem, std::to_string(v >> 8 & 0xFF));
        set_item_text(dialog, kBlueItem, std::to_string(v & 0xFF));
        tbx_select_item_text(dialog, kValueItem, 0, 32000);
      },
      [&](TbxDialogPtr dialog, int16_t item) {
        if (item != kOkItem) return false;
        int32_t parts[3] = {};
        // Red, then green, then blue: the first outside 0 to 255 keeps the dialog open.
        for (int i = 0; i < 3; ++i) {
          parts[i] = static_cast<int16_t>(whole_number(item_text(dialog, static_cast<int16_t>(kValueItem + i))));
          if (parts[i] < 0 || parts[i] > 255) {
            tbx_beep(1);
            return false;
          }
        }
        *value = parts[0] * 65536 + parts[1] * 256 + parts[2];
        return true;
      });
}

bool edit_text_value(const unsigned char* label, unsigned char* text) {
  return run_entry_dialog(kTextValueDialog, label, pascal_text(text), [&](TbxDialogPtr d) {
    to_pascal(item_text(d, kValueItem), text);
    return true;
  });
}

bool edit_menu_item_value(const unsigned char* label, int16_t* value, int16_t items) {
  const bool limited = items > 1;
  const int16_t id = limits_dialog(limited, "1", std::to_string(items));
  return run_entry_dialog(id, label, std::to_string(*value), [&](TbxDialogPtr d) {
    const auto v = static_cast<int16_t>(whole_number(item_text(d, kValueItem)));
    if (limited && (v < 1 || v > items)) return false;
    *value = v;
    return true;
  });
}
