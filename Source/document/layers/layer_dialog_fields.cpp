/*
 * Moves a layer's name, position and address between the item, the dialog's four fields, the undo
 * record and the session script. A dialog run fills the fields, loops in next_hit until something
 * other than a field or label is hit, then reads the answer and passes it to
 * apply_layer_dialog_answer. Position is applied as a difference from the item's bounds, so these
 * have to be up to date before the fields are filled and stay unchanged until the answer is
 * applied.
 */
#include "document/layers/layer_dialog_fields.h"

#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "QZCharset.h"
#include "scripts/session_script.h"
#include "tbx_control.h"
#include "tbx_window.h"

namespace {

// The items after kNameItem count on as 4, 5 and 6; track_hit relies on the four being
// consecutive.
enum : int16_t { kOkItem = 1, kNameItem = 3, kTopItem, kLeftItem, kAddressItem };

constexpr int16_t kSelectAllEnd = 32767;
constexpr int16_t kDimmed = 255;

// The name field: a length byte, the characters and a zero when the two make an odd count.
std::vector<uint8_t> name_field(const std::string& name) {
  // The length byte holds at most 255, so the caller cuts the name first. "Sky" gives 4 bytes and
  // no pad; "Tree" gives 5 and a closing zero, so 6.
  const size_t n = name.size() + 1;
  std::vector<uint8_t> out(n + (n & 1), 0);
  out[0] = static_cast<uint8_t>(name.size());
  for (size_t i = 0; i < name.size(); ++i) out[i + 1] = static_cast<uint8_t>(name[i]);
  return out;
}

}  // namespace

std::string field_text_of(const std::string& utf8) { return w_to_mb(utf8_to_w(utf8)); }
std::string kept_text_of(const std::string& field) { return w_to_utf8(mb_to_w(field)); }

std::string dialog_item_text(TbxDialogPtr dialog, int16_t item) { return item_text_bytes(dialog_item_handle(dialog, item)); }

void set_dialog_item_text(TbxDialogPtr dialog, int16_t item, const std::string& text) {
  set_item_text_bytes(dialog_item_handle(dialog, item), text);
}

void enable_dialog_item(TbxDialogPtr dialog, int16_t item, bool on) {
  if (void* handle = dialog_item_handle(dialog, item))
    tbx_set_control_highlight(static_cast<TbxControlHandle>(handle), on ? 0 : kDimmed);
}

void bring_dialog_bounds_up_to_date(cruiser* item) {
  if (!item) return;
  auto* members = dynamic_cast<cruiser_group*>(item);
  // A layer can hold members too, so this test comes before the one for a layer; an empty group
  // that is no layer keeps its bounds.
  if (members && !list_head_empty(members->children)) {
    recompute_group_bounds(item);
    return;
  }
  if (auto* l = dynamic_cast<layer*>(item)) update_layer_bounds(l, false);
}

LayerDialogFields::LayerDialogFields(TbxDialogPtr dialog, int16_t first_label) : dialog_(dialog), first_label_(first_label) {}

LayerDialogFields::~LayerDialogFields() { keep_roman(false); }

void LayerDialogFields::fill_and_show(const cruiser* item) {
  set_dialog_item_text(dialog_, kNameItem, field_text_of(item->name));
  set_item_text_number(dialog_item_handle(dialog_, kTopItem), item->bounds.top);
  set_item_text_number(dialog_item_handle(dialog_, kLeftItem), item->bounds.left);
  set_dialog_item_text(dialog_, kAddressItem, field_text_of(item->link_text));
  tbx_select_item_text(dialog_, kNameItem, 0, kSelectAllEnd);
  set_cursor_by_id(-1, 1);
  tbx_show_window(dialog_);
  draw_default_button_ring(dialog_);
}

int16_t LayerDialogFields::next_hit() {
  for (;;) {
    enable_dialog_item(dialog_, kOkItem, !dialog_item_text(dialog_, kNameItem).empty());
    int16_t hit = 0;
    tbx_run_modal_dialog_step(nullptr, &hit);
    if (!track_hit(hit)) return hit;
  }
}

void LayerDialogFields::keep_roman(bool on) {
  // Going from top to left asks for Roman again; returning here keeps saved_script_ from being
  // overwritten by the Roman script. If the switch below reports false, nothing is restored later
  // and the next such hit tries again.
  if (on == roman_) return;
  if (on) {
    roman_ = force_roman_key_script(&saved_script_);
    return;
  }
  restore_key_script(saved_script_);
  roman_ = false;
}

bool LayerDialogFields::track_hit(int16_t hit) {
  int16_t field = hit;
  // With first_label_ 10, a hit on 12 becomes 12 - 10 + 3 = 5, the left field, and its whole text
  // is selected. A hit on a field itself leaves the selection alone.
  if (hit >= first_label_ && hit < first_label_ + 4) {
    field = static_cast<int16_t>(hit - first_label_ + kNameItem);
    tbx_select_item_text(dialog_, field, 0, kSelectAllEnd);
  } else if (hit < kNameItem || hit > kAddressItem) {
    return false;
  }
  keep_roman(field == kTopItem || field == kLeftItem);
  return true;
}

bool LayerDialogFields::read_name(std::string* name) {
  const std::string typed = dialog_item_text(dialog_, kNameItem);
  if (typed.empty()) return false;
  // The limit applies to the system bytes as typed, before conversion to UTF-8 can change the
  // length; a refusal leaves *name untouched.
  if (typed.size() > kLayerNameLimit) {
    error_alert(kLayerNameTooLongAlert);
    return false;
  }
  *name = kept_text_of(typed);
  return true;
}

std::string LayerDialogFields::address() const { return kept_text_of(dialog_item_text(dialog_, kAddressItem)); }

bool LayerDialogFields::read_position(int16_t* top, int16_t* left, bool checked) {
  // The && stops at a refused top, so left is not read and one message is shown at most. Unchecked
  // numbers lose their fraction: 12.7 becomes 12.
  if (checked)
    return read_item_short_checked(dialog_item_handle(dialog_, kTopItem), top, -32768, 32767) &&
           read_item_short_checked(dialog_item_handle(dialog_, kLeftItem), left, -32768, 32767);
  *top = static_cast<int16_t>(read_item_real(dialog_item_handle(dialog_, kTopItem)));
  *left = static_cast<int16_t>(read_item_real(dialog_item_handle(dialog_, kLeftItem)));
  return true;
}

void apply_layer_dialog_answer(cruiser* item, const LayerAttributesAnswer& answer, int16_t method, const uint8_t masking[2]) {
  canvas* c = current_canvas;
  const auto dv = static_cast<int16_t>(answer.top - item->bounds.top);
  const auto dh = static_cast<int16_t>(answer.left - item->bounds.left);
  // The record takes the old name and address, so it is filled before the change below overwrites
  // them. If no record can be begun, the change is still made, without undo.
  if (c && begin_undo_record(c, undo_layer_options, kOpLayerAttributes, false)) {
    if (UndoRecord* r = newest_undo_record(c)) {
      r->second_object = item;
      r->saved_masking[0] = masking[0] ? 1 : 0;
      r->saved_masking[1] = masking[1] ? 1 : 0;
      r->saved_name = item->name;
      r->short_values[0] = dv;
      r->short_values[1] = dh;
      r->saved_address = item->link_text;
    }
  }
  apply_layer_attributes(item, answer.name, dv, dh, method);
  if (!answer.address.empty() || !item->link_text.empty()) item->link_text = answer.address;
  record_layer_attributes(nullptr, answer.name, dv, dh, method);
}

void record_layer_attributes(ScriptSession* session, const std::string& name, int16_t dv, int16_t dh, int16_t method) {
  const std::vector<uint8_t> field = name_field(name.substr(0, 255));
  // The 14 counts the header and the 6 bytes of the three values; with the 4-byte field of "Sky"
  // the length is 18.
  const ScriptRecordHeader h{kOpLayerAttributes, 0, static_cast<int32_t>(14 + field.size())};
  const int16_t values[3] = {dv, dh, method};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, values, 6, kScriptWords);
  put_or_record(session, field.data(), static_cast<int32_t>(field.size()), kScriptRaw);
}
