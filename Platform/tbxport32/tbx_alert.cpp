/*
 * Runs a modal alert from start to finish: run_alert reads the template and its item list, makes
 * the dialog, puts the substitution texts in, shows it and hands it to run_modal until an item
 * ends it. The texts and the caption sit in one static state, are read when an alert is made, and
 * stay in force for later alerts until replaced. A map from dialog to look lets the decoration
 * callback, which receives just the dialog, paint the icon and the default ring again at a redraw.
 * The public calls only choose the style.
 */
#include "tbx_alert.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

constexpr uint32_t kAlertType = fourcc("ALRT");
constexpr uint32_t kItemListType = fourcc("DITL");
// Bit 3 of the first stage: the second item is the default one.
constexpr uint16_t kSecondItemDefault = 0x8;
// Top, left, bottom, right: a square of 32 by 32 pixels near the dialog's top left corner.
constexpr ShortRect kIconRect{10, 20, 42, 52};

// Each text is length-prefixed in 256 bytes, so a copy of length + 1 bytes fits even at the
// longest length, 255.
struct AlertState {
  unsigned char params[4][256] = {};
  unsigned char title[256] = {};
};

AlertState& as() {
  static AlertState s;
  return s;
}

// The Resource Manager hands templates out in memory order.
int16_t read16(const uint8_t* p) {
  // Copied bytewise because the template is a plain byte block and the field need not be aligned.
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void draw_icon(int16_t style) {
  if (style == kTbxAlertPlain) return;
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  const RgbColor16 fill = style == kTbxAlertQuestion ? RgbColor16{0x3333, 0x6666, 0xCCCC} : RgbColor16{0xFFFF, 0xCCCC, 0};
  ShortRect r = kIconRect;
  tbx_set_fore_color(&fill);
  tbx_fill_oval(&r);
  tbx_set_fore_color(&black);
  tbx_frame_oval(&r);
  static const unsigned char kQuestion[] = "\x01?";
  static const unsigned char kCaution[] = "\x01!";
  const unsigned char* mark = style == kTbxAlertQuestion ? kQuestion : kCaution;
  tbx_set_fore_color(style == kTbxAlertQuestion ? &white : &black);
  // The text size belongs to the port that the dialog's items also draw in, so it is put back
  // after the mark.
  int16_t saved = tbx_current_port()->txSize;
  tbx_set_text_size(20);
  // Centres the mark in the icon: for a mark 10 pixels wide the pen goes to (20 + 52 - 10) / 2 =
  // 31, with the baseline at 42 - 8 = 34.
  tbx_move_pen_to(static_cast<int16_t>((r.left + r.right - tbx_pstr_width(mark)) / 2), static_cast<int16_t>(r.bottom - 8));
  tbx_draw_pstr(mark);
  tbx_set_text_size(saved);
  tbx_set_fore_color(&black);
}

void draw_default_ring(TbxDialogPtr dialog, int16_t item) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect r;
  tbx_get_dialog_item(dialog, item, &kind, &handle, &r);
  // The top bit of the kind is a flag beside the item's type and is masked off. Items moved out to
  // the hidden position get no ring.
  if ((kind & 0x7F) != kTbxButtonItem || r.left >= kTbxHiddenItemLeft) return;
  tbx_inset_rect(&r, -4, -4);
  tbx_set_pen_size(3, 3);
  tbx_frame_round_rect(&r, 16, 16);
  tbx_set_pen_size(1, 1);
}

// The style and default item of each alert on screen, for its redraws.
struct Look {
  int16_t style = kTbxAlertPlain;
  int16_t default_item = 1;
};
// Keyed by dialog because an alert can open while another is still up, and each must keep its own
// look.
std::unordered_map<TbxDialogPtr, Look>& looks() {
  static std::unordered_map<TbxDialogPtr, Look> m;
  return m;
}

void decorate(TbxDialogPtr dialog) {
  auto it = looks().find(dialog);
  if (it == looks().end()) return;
  draw_icon(it->second.style);
  draw_default_ring(dialog, it->second.default_item);
}

}  // namespace

namespace tbx {

// Items are numbered from 1. An item is written back only when its text changed; the length byte
// is compared first, so a different length already counts as a change.
void substitute_dialog_params(TbxDialogPtr dialog, bool static_text_only) {
  for (int16_t i = 1; i <= tbx_count_dialog_items(dialog); ++i) {
    int16_t kind = 0;
    void* handle = nullptr;
    tbx_get_dialog_item(dialog, i, &kind, &handle, nullptr);
    uint8_t k = kind & 0x7F;
    bool takes_text = static_text_only ? k == kTbxStaticTextItem
                                       : (k == kTbxStaticTextItem || k == kTbxEditTextItem ||
                                          k == kTbxButtonItem || k == kTbxCheckItem || k == kTbxRadioItem);
    if (!takes_text) continue;
    unsigned char text[256], out[256];
    tbx_get_item_text(handle, text);
    substitute_alert_params(text, out);
    if (std::memcmp(text, out, text[0] + 1u) != 0) tbx_set_item_text(handle, out);
  }
}

// With "a.txt" as text 0, "Save ^0?" becomes "Save a.txt?". Inserted text is not scanned again,
// and a caret followed by anything but 0 to 3 is copied as it stands. A null text gives an empty
// result.
void substitute_alert_params(const unsigned char* text, unsigned char* out) {
  std::string result;
  int n = text ? text[0] : 0;
  for (int i = 1; i <= n; ++i) {
    if (text[i] == '^' && i < n && text[i + 1] >= '0' && text[i + 1] <= '3') {
      const unsigned char* p = as().params[text[i + 1] - '0'];
      result.append(reinterpret_cast<const char*>(p + 1), p[0]);
      ++i;
    } else {
      result += static_cast<char>(text[i]);
    }
  }
  if (result.size() > 255) result.resize(255);
  out[0] = static_cast<unsigned char>(result.size());
  std::memcpy(out + 1, result.data(), result.size());
}

int16_t run_alert(int16_t alert_id, int16_t style, TbxModalFilterProc filter) {
  TbxHandle t = tbx_find_resource(kAlertType, alert_id);
  // Twelve bytes are read below: the bounds at 0, the item list id at 8 and the stages word at 10.
  if (!t || !*t || tbx_get_handle_size(t) < 12) return -1;
  auto* p = reinterpret_cast<const uint8_t*>(*t);
  ShortRect bounds;
  std::memcpy(&bounds, p, sizeof bounds);
  int16_t items_id = read16(p + 8);
  uint16_t stages = static_cast<uint16_t>(read16(p + 10));
  TbxHandle items = tbx_find_resource(kItemListType, items_id);
  if (!items || !*items) return -1;
  // The template may be released by what the alert's procedures do: keep what was read.
  // A caption needs a title bar to be shown in; without one the alert stays a bare box.
  const unsigned char* title = as().title;
  const int16_t frame = title[0] != 0 ? kTbxNoGrowDocProc : kTbxPlainBoxProc;
  TbxDialogPtr dialog = make_dialog(bounds, frame, title, false, 0,
                                    reinterpret_cast<const uint8_t*>(*items), tbx_get_handle_size(items),
                                    kTbxInFront, 0);
  if (!dialog) return -1;
  // A stages word of 0x0004 makes item 1 the default and item 2 the cancel item; 0x000C has bit 3
  // set and swaps them.
  int16_t default_item = (stages & kSecondItemDefault) ? 2 : 1;
  tbx_set_dialog_default_item(dialog, default_item);
  tbx_set_dialog_cancel_item(dialog, default_item == 1 ? 2 : 1);
  tbx::substitute_dialog_params(dialog, false);
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_show_window(dialog);
  tbx_select_window(dialog);
  tbx_set_current_port(&dialog->port);
  // The look must be in the map before the first drawing, since decorate paints nothing for a
  // dialog it does not find there.
  looks()[dialog] = Look{style, default_item};
  set_dialog_decoration(dialog, decorate);
  tbx_draw_dialog(dialog);
  const char* kind = style == kTbxAlertPlain ? "alert" : style == kTbxAlertQuestion ? "alert2" : "alert3";
  int16_t hit = 0;
  try {
    hit = run_modal(dialog, filter, kind, alert_id);
  } catch (...) {
    // An exception out of the modal loop gets the same clean-up as a normal end. The look goes
    // before the dialog is freed, so a later dialog at the same address cannot inherit it.
    looks().erase(dialog);
    tbx_free_dialog(dialog);
    tbx_set_current_port(saved);
    throw;
  }
  looks().erase(dialog);
  tbx_free_dialog(dialog);
  tbx_set_current_port(saved);
  return hit;
}

}  // namespace tbx

void tbx_set_alert_params(const unsigned char* p0, const unsigned char* p1, const unsigned char* p2,
                          const unsigned char* p3) {
  const unsigned char* given[4] = {p0, p1, p2, p3};
  for (int i = 0; i < 4; ++i)
    if (given[i]) std::memcpy(as().params[i], given[i], given[i][0] + 1u);
}

void tbx_set_alert_title(const unsigned char* title) {
  // An empty caption is what makes run_alert choose the frame without a title bar.
  if (!title) as().title[0] = 0;
  else std::memcpy(as().title, title, title[0] + 1u);
}

int16_t tbx_show_alert(int16_t id, TbxModalFilterProc filter) { return tbx::run_alert(id, kTbxAlertPlain, filter); }
int16_t tbx_show_alert_style2(int16_t id, TbxModalFilterProc filter) {
  return tbx::run_alert(id, kTbxAlertQuestion, filter);
}
int16_t tbx_show_alert_style3(int16_t id, TbxModalFilterProc filter) {
  return tbx::run_alert(id, kTbxAlertCaution, filter);
}
int16_t tbx_run_alert(int16_t id, TbxModalFilterProc filter) { return tbx::run_alert(id, kTbxAlertPlain, filter); }
int16_t tbx_alert_with_filter(int16_t id, TbxModalFilterProc filter) {
  return tbx::run_alert(id, kTbxAlertPlain, filter);
}
