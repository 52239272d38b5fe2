// The watercolour layer's attributes (dialog 543) and the liquid ink layer's options (dialog 542),
// with the liquid ink record (opcode 325).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/interface_fonts.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_attributes_dialog.h"
#include "document/layers/layer_dialog_fields.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "effects/liquid_ink_layer.h"
#include "paint/water_color_layer.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2 };
// Each dialog numbers its own items, so this 7 and the 7 of kThresholdItem do not clash.
constexpr int16_t kWatercolourFirstLabel = 7;
constexpr int16_t kThresholdItem = 7;
constexpr int16_t kAmountItem = 8;
constexpr int16_t kLiquidInkFirstLabel = 9;

constexpr int16_t kSliderTitleList = 2;
constexpr int16_t kThresholdTitleItem = 171;
constexpr int16_t kAmountTitleItem = 172;
// Slider values are 16.16 fixed point: -0x8000 is -0.5, 0x20000 is 2.0 and 0xA0000 is 10.0.
constexpr int32_t kThresholdMin = -0x8000, kThresholdMax = 0x20000;
constexpr int32_t kAmountMin = 0, kAmountMax = 0xA0000;
// Integer division truncates, so the steps are 655 and 6553 units, a hair under 0.01 and 0.1.
constexpr int32_t kThresholdStep = 0x10000 / 100;  // 0.01
constexpr int32_t kAmountStep = 0x10000 / 10;      // 0.1
// The same limits as the fixed-point ones above, used when a script is parsed. Change both sets
// together, or scripts and sliders will accept different ranges.
constexpr float kThresholdLow = -0.5f, kThresholdHigh = 2.0f;
constexpr float kAmountLow = 0.0f, kAmountHigh = 10.0f;

// Rounds to the nearest unit: 0.3 becomes 19661, since 0.3 * 65536 is 19660.8. Going back through
// from_fixed gives about 0.300003, so a value that is not a multiple of 1/65536 can shift slightly
// when the dialog is confirmed unchanged.
int32_t to_fixed(float v) { return static_cast<int32_t>(std::lround(static_cast<double>(v) * 65536.0)); }
float from_fixed(int32_t v) { return static_cast<float>(v / 65536.0); }

// The two slider values exist only while dialog 542 is open; the user items draw the sliders
// from here.
struct LiquidInkSliders {
  // The sliders are created with the addresses of these two fields, so this object must stay where
  // it is for as long as the sliders exist.
  int32_t threshold = 0;
  int32_t amount = 0;
  LegacySlider* threshold_slider = nullptr;
  LegacySlider* amount_slider = nullptr;

  // Gives null for every item that is not a slider, and for a slider not created yet; the callers
  // test for it.
  LegacySlider* in_item(int16_t item) const {
    return item == kThresholdItem ? threshold_slider : item == kAmountItem ? amount_slider : nullptr;
  }
  // The pointers are cleared so that a later draw or click finds no slider instead of a disposed
  // one.
  void dispose() {
    slider_dispose(threshold_slider);
    slider_dispose(amount_slider);
    threshold_slider = amount_slider = nullptr;
  }
};

// The draw callback receives only the dialog and an item number, so the sliders have to be
// reachable without an argument. One shared set also means that only one such dialog can be open
// at a time.
LiquidInkSliders& liquid_ink_sliders() {
  static LiquidInkSliders sliders;
  return sliders;
}

// Installed as the draw procedure of both slider items by slider_rect. That happens before the
// sliders are created, so a draw in between does nothing.
void draw_slider_item(TbxDialogPtr, int16_t item) {
  if (LegacySlider* s = liquid_ink_sliders().in_item(item)) {
    slider_draw(s, nullptr, s->thumb_pos);
    slider_draw_texts(s);
  }
}

// The fallback serves when the string list has no such entry or the entry is empty, so a slider is
// not left without a title.
std::string slider_title(int16_t index, const char* fallback) {
  std::wstring wide;
  if (!get_indexed_wstring(wide, kSliderTitleList, index) || wide.empty()) return fallback;
  return std::string(wide.begin(), wide.end());
}

// Measures on the current port, which make_sliders sets to the dialog's beforehand. The width is
// taken at the slider's text size, because the room reserved beside the well has to match the text
// drawn there.
int16_t small_text_width(const std::string& text) {
  use_ui_font();
  tbx_set_text_size(slider_text_size());
  const int16_t w = tbx_text_width(text.data(), static_cast<int32_t>(text.size()));
  // The port is left at font 0 and size 12, whatever it had before the call.
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  return w;
}

// The user item less a pixel at top and bottom, less the wider title on the left and the width
// of "99.00" on the right, so that the title and the value text fit beside the well.
ShortRect slider_rect(TbxDialogPtr dialog, int16_t item, int16_t title_width, int16_t value_width) {
  ShortRect r{};
  int16_t kind = 0;
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, &kind, &handle, &r);
  // The kind and rectangle just read are written back unchanged; only the handle is replaced, by
  // the draw procedure.
  tbx_set_dialog_item(dialog, item, kind, reinterpret_cast<void*>(&draw_slider_item), &r);
  return ShortRect{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + title_width),
                   static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(r.right - value_width)};
}

// Expects the two values in sliders to be set already, since the sliders are bound to them here.
// On failure it may leave the first slider created; the caller's scope guard disposes of it.
bool make_sliders(TbxDialogPtr dialog, LiquidInkSliders& sliders) {
  const std::string threshold_title = slider_title(kThresholdTitleItem, "Threshold");
  const std::string amount_title = slider_title(kAmountTitleItem, "Amount");
  tbx_set_current_port(&dialog->port);
  // Both sliders reserve the wider of the two titles, so their wells start the same distance from
  // the left of their items.
  const int16_t title_width = std::max(small_text_width(threshold_title), small_text_width(amount_title));
  const int16_t value_width = small_text_width("99.00");
  const ShortRect threshold_at = slider_rect(dialog, kThresholdItem, title_width, value_width);
  const ShortRect amount_at = slider_rect(dialog, kAmountItem, title_width, value_width);
  sliders.threshold_slider = slider_create(&threshold_at, kThresholdMin, kThresholdMax, &sliders.threshold, &dialog->port,
                                           nullptr, threshold_title.c_str(), slider_text_percent, kThresholdStep, 1);
  // The second slider is tried only when the first exists; one slider alone counts as failure.
  if (sliders.threshold_slider)
    sliders.amount_slider = slider_create(&amount_at, kAmountMin, kAmountMax, &sliders.amount, &dialog->port, nullptr,
                                          amount_title.c_str(), slider_text_percent, kAmountStep, 1);
  return sliders.threshold_slider && sliders.amount_slider;
}

// The dialog reports only which item was hit, so the mouse position is read again here, in the
// dialog's port. A click inside the item but outside the slider is ignored.
void track_slider(TbxDialogPtr dialog, LegacySlider* slider) {
  if (!slider) return;
  ShortPoint at{};
  tbx_set_current_port(&dialog->port);
  tbx_mouse_position(&at);
  if (slider_hit_test(at, slider)) slider_track_click(slider, &at);
}

// The record is a header followed by two floats, threshold first; liquid_ink_options_handler reads
// them back in the same order. The length of 16 counts the 8 bytes of floats together with the
// header.
void record_liquid_ink_options(ScriptSession* session, float threshold, float amount) {
  const ScriptRecordHeader h{kOpLiquidInkOptions, 0, 16};
  const float values[2] = {threshold, amount};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, values, sizeof values, kScriptFloats);
}

// The shorter dialogs end with OK and a name, or with Cancel; their own items go to other_hit. OK
// takes top and left as plain numbers and clears the image-map area.
template <typename OtherHit>
bool short_dialog_answer(LayerDialogFields& fields, cruiser* item, LayerAttributesAnswer* answer, OtherHit other_hit) {
  for (;;) {
    const int16_t hit = fields.next_hit();
    if (hit == kCancelItem) return false;
    if (hit != kOkItem) {
      other_hit(hit);
      continue;
    }
    // A name that cannot be read keeps the dialog open and waits for the next hit.
    if (!fields.read_name(&answer->name)) continue;
    fields.read_position(&answer->top, &answer->left, false);
    answer->address = fields.address();
    item->flags &= ~kItemMapArea;
    return true;
  }
}

void redraw_item_area(cruiser* item) {
  if (current_canvas) update_canvas_rect(current_canvas, item, nullptr, true, true);
}

}  // namespace

bool watercolour_layer_attributes_dialog(cruiser* item, LayerAttributesAnswer* answer) {
  if (!item || !answer) return false;
  // Done before the fields are filled, since they show the item's position.
  bring_dialog_bounds_up_to_date(item);
  TbxDialogPtr dialog = new_dialog_centered(kWatercolourAttributesDialog, nullptr, kTbxInFront);
  if (!dialog) return false;
  OwnedDialog owner(dialog);
  LayerDialogFields fields(dialog, kWatercolourFirstLabel);
  fields.fill_and_show(item);
  // This dialog has no items of its own to handle, so other hits are dropped.
  return short_dialog_answer(fields, item, answer, [](int16_t) {});
}

bool run_watercolour_layer_attributes(cruiser* item) {
  if (!item || !current_canvas) return false;
  // The mask settings are copied before the dialog runs, so the values passed on with the answer
  // are those the item had at the start.
  const uint8_t masking[2] = {item->attributes.mask_enabled, item->attributes.mask_inverted};
  LayerAttributesAnswer answer;
  if (!watercolour_layer_attributes_dialog(item, &answer)) return false;
  auto* l = dynamic_cast<layer*>(item);
  // The composite method is passed through unchanged, because this dialog does not offer one; an
  // item that is not a layer passes 0.
  apply_layer_dialog_answer(item, answer, l ? l->composite_method : 0, masking);
  if (water_color_layer* w = as_water_color_layer(l)) w->composite_rect(nullptr, false);
  redraw_item_area(item);
  return true;
}

// Edits copies of the two ink values and writes them to ink only after OK. The layer's own
// threshold and amount stay as they are until apply_liquid_ink_layer_options runs.
bool liquid_ink_layer_options_dialog(cruiser* item, LayerAttributesAnswer* answer, LiquidInkAnswer* ink) {
  auto* target = as_liquid_ink_layer(dynamic_cast<picture*>(item));
  if (!target || !answer || !ink) return false;
  bring_dialog_bounds_up_to_date(item);
  TbxDialogPtr dialog = new_dialog_centered(kLiquidInkOptionsDialog, nullptr, kTbxInFront);
  if (!dialog) return false;
  OwnedDialog owner(dialog);
  ModalMenusScope menus;
  LiquidInkSliders& sliders = liquid_ink_sliders();
  // Both values must be set before make_sliders, which hands their addresses to the sliders.
  sliders.threshold = to_fixed(target->threshold);
  sliders.amount = to_fixed(target->amount);
  // Declared after owner and so destroyed before it, which disposes of the sliders while the
  // dialog whose port they were created on is still owned. It covers every return below, including
  // a failed make_sliders.
  struct DisposeSliders {
    ~DisposeSliders() { liquid_ink_sliders().dispose(); }
  } dispose_sliders;
  if (!make_sliders(dialog, sliders)) return false;
  LayerDialogFields fields(dialog, kLiquidInkFirstLabel);
  fields.fill_and_show(item);
  // Hits on the slider items arrive through this callback; in_item gives null for other items and
  // track_slider then does nothing.
  if (!short_dialog_answer(fields, item, answer, [&](int16_t hit) { track_slider(dialog, sliders.in_item(hit)); }))
    return false;
  ink->threshold = from_fixed(sliders.threshold);
  ink->amount = from_fixed(sliders.amount);
  return true;
}

bool run_liquid_ink_layer_options(cruiser* item) {
  auto* target = as_liquid_ink_layer(dynamic_cast<picture*>(item));
  if (!target || !current_canvas) return false;
  const uint8_t masking[2] = {item->attributes.mask_enabled, item->attributes.mask_inverted};
  LayerAttributesAnswer answer;
  LiquidInkAnswer ink;
  if (!liquid_ink_layer_options_dialog(item, &answer, &ink)) return false;
  apply_liquid_ink_layer_options(target, answer, ink, masking);
  return true;
}

// The general answer is applied first, and the ink values are then added to the newest undo record
// if it is the options record of this very layer. Without that check the old values could be
// written into an unrelated record.
void apply_liquid_ink_layer_options(liquid_ink_layer* target, const LayerAttributesAnswer& answer,
                                    const LiquidInkAnswer& ink, const uint8_t masking[2]) {
  apply_layer_dialog_answer(target, answer, 0, masking);
  UndoRecord* r = current_canvas ? newest_undo_record(current_canvas) : nullptr;
  if (r && r->kind == undo_layer_options && r->second_object == target) {
    // The old values must be saved before the assignments below, or undo would restore the new
    // ones.
    r->ink_values_saved = 1;
    r->saved_ink_values[0] = target->threshold;
    r->saved_ink_values[1] = target->amount;
  }
  target->threshold = ink.threshold;
  target->amount = ink.amount;
  // Recorded with no particular session, unlike the parse step, which writes into the session it
  // is given.
  record_liquid_ink_options(nullptr, ink.threshold, ink.amount);
  render_liquid_ink_layer(target, nullptr);
  redraw_item_area(target);
}

// Handles the liquid ink record in its three forms: script text to record, record to text, and
// record to action. Values of 0.25 and 3 print as "liquid_ink_options threshold 0.25000 amount
// 3.00000". Other modes succeed without doing anything.
bool liquid_ink_options_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  float values[2] = {0.0f, 0.0f};  // threshold, amount
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double threshold = 0.0, amount = 0.0;
      // The arguments must come in this order; nothing is stored unless both parse.
      if (!script_parse_double_arg(cursor, "threshold", &threshold, kThresholdLow, kThresholdHigh) ||
          !script_parse_double_arg(cursor, "amount", &amount, kAmountLow, kAmountHigh))
        return false;
      record_liquid_ink_options(session, static_cast<float>(threshold), static_cast<float>(amount));
      return true;
    }
    case kScriptPrint: {
      if (session_get_bytes(session, values, sizeof values, kScriptFloats) != kSessionDelivered) return false;
      char line[96];
      std::snprintf(line, sizeof line, "liquid_ink_options threshold %2.5f amount %2.5f\n", static_cast<double>(values[0]),
                    static_cast<double>(values[1]));
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      // The values are read before the layer is looked at, so the record's data is consumed even
      // when it does not apply.
      if (session_get_bytes(session, values, sizeof values, kScriptFloats) != kSessionDelivered) return false;
      canvas* c = current_canvas;
      liquid_ink_layer* target = c ? as_liquid_ink_layer(dynamic_cast<picture*>(c->current_layer)) : nullptr;
      // A current layer of another kind, or no canvas, is not an error: the command is passed over
      // and the script goes on.
      if (!target) return true;
      target->threshold = values[0];
      target->amount = values[1];
      render_liquid_ink_layer(target, nullptr);
      redraw_item_area(target);
      return true;
    }
    default:
      return true;
  }
}
