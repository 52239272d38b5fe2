#include "document/layers/layer_attributes_dialog.h"

#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_dialog_fields.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/session_paths.h"
#include "selection/layer_moves.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

enum : int16_t {
  kOkItem = 1,
  kCancelItem,
  kNameItem,
  kTopItem,
  kLeftItem,
  kAddressItem,
  kMapAreaItem,
  kRectangleItem,
  kOvalItem,
  kPolygonItem,
  kNameLabel,
  kTopLabel,
  kLeftLabel,
  kAddressLabel,
  kMaskNotUsedItem = 18,
  kMaskUsedItem,
  kMaskInvertedItem,
};

constexpr int16_t kAddressLabelList = 25;
constexpr int16_t kAddressLabelWithoutArea = 9;  // and 10 with one
constexpr uint32_t kMapShapeBits = kItemMapRectangle | kItemMapOval | kItemMapPolygon;
// The name, top, left and algorithm parameters' labels of string list 24.
constexpr int16_t kTopParamLabel = 122;
constexpr int16_t kLeftParamLabel = 123;
constexpr int16_t kNameParamLabel = 124;
// The record carries the layer's own composite method, any of them: a printed script read back
// must give the method it printed, not the lighter-luminance one a narrower limit clamps to.
constexpr int16_t kAlgorithmLimit = kCompositeMethodCount - 1;

void check(TbxDialogPtr dialog, int16_t item, bool on) { tbx_set_dialog_item_value(dialog, item, on ? 1 : 0); }

int16_t shape_item_of(uint32_t flags) {
  if (flags & kItemMapOval) return kOvalItem;
  if (flags & kItemMapPolygon) return kPolygonItem;
  return kRectangleItem;
}

uint32_t shape_bit_of(int16_t item) {
  return item == kOvalItem ? kItemMapOval : item == kPolygonItem ? kItemMapPolygon : kItemMapRectangle;
}

// The map area's check box decides whether its shapes can be chosen and what the address's
// label says.
void show_map_area(TbxDialogPtr dialog, bool on, bool shape_item) {
  check(dialog, kMapAreaItem, on);
  enable_dialog_item(dialog, kRectangleItem, on);
  enable_dialog_item(dialog, kOvalItem, on);
  enable_dialog_item(dialog, kPolygonItem, on && shape_item);
  std::string label;
  std::wstring wide;
  if (get_indexed_wstring(wide, kAddressLabelList, on ? kAddressLabelWithoutArea + 1 : kAddressLabelWithoutArea))
    label.assign(wide.begin(), wide.end());
  if (!label.empty()) set_dialog_item_text(dialog, kAddressLabel, label);
}

void show_choice(TbxDialogPtr dialog, int16_t first, int16_t last, int16_t chosen) {
  for (int16_t i = first; i <= last; ++i) check(dialog, i, i == chosen);
}

// The mask view choices (0 not used, 1 both mask bytes set, 2 the mask enabled alone) by the
// buttons that name them: a layer that reads its transparency as it is uses its mask plainly,
// the one that reads it inverted uses it inverted.
constexpr int16_t kMaskViewItems[] = {kMaskNotUsedItem, kMaskInvertedItem, kMaskUsedItem};

int16_t mask_view_item(int16_t choice) {
  if (choice < 0 || choice >= 3) return kMaskNotUsedItem;
  return kMaskViewItems[choice];
}

int16_t mask_view_of_item(int16_t item) {
  for (int16_t choice = 0; choice < 3; ++choice)
    if (kMaskViewItems[choice] == item) return choice;
  return 0;
}

bool takes_own_method(const cruiser* item) {
  return is_pixel_layer_kind(item->kind);
}

int16_t own_method(const cruiser* item) {
  const auto* l = dynamic_cast<const layer*>(item);
  return l && takes_own_method(item) ? l->composite_method : 0;
}

bool read_record(ScriptSession* session, int16_t values[3], std::string* name) {
  return session_get_bytes(session, values, 6, kScriptWords) == kSessionDelivered &&
         session_get_pstring(session, name) == kSessionDelivered;
}

}  // namespace

bool layer_attributes_dialog(cruiser* item, LayerAttributesAnswer* answer) {
  if (!item || !answer) return false;
  bring_dialog_bounds_up_to_date(item);
  TbxDialogPtr dialog = new_dialog_centered(kLayerAttributesDialog, nullptr, kTbxInFront);
  if (!dialog) return false;
  OwnedDialog owner(dialog);
  ModalMenusScope menus;
  LayerDialogFields fields(dialog, kNameLabel);
  const bool shape_item = item->kind == kind_shape;
  bool map_area = (item->flags & kItemMapArea) != 0;
  int16_t shape = shape_item_of(item->flags);
  const int16_t mask_view_at_start = mask_view_choice_from_current_layer();
  int16_t mask_view = mask_view_at_start;
  show_map_area(dialog, map_area, shape_item);
  show_choice(dialog, kRectangleItem, kPolygonItem, shape);
  show_choice(dialog, kMaskNotUsedItem, kMaskInvertedItem, mask_view_item(mask_view));
  fields.fill_and_show(item);
  for (;;) {
    const int16_t hit = fields.next_hit();
    switch (hit) {
      case kOkItem: {
        if (!fields.read_name(&answer->name) || !fields.read_position(&answer->top, &answer->left, true)) break;
        answer->address = fields.address();
        if (map_area) item->flags = (item->flags & ~(kItemMapArea | kMapShapeBits)) | kItemMapArea | shape_bit_of(shape);
        else item->flags &= ~kItemMapArea;
        if (mask_view != mask_view_at_start) set_layer_mask_view_mode(mask_view);
        return true;
      }
      case kCancelItem:
        return false;
      case kMapAreaItem:
        map_area = !map_area;
        show_map_area(dialog, map_area, shape_item);
        break;
      case kRectangleItem:
      case kOvalItem:
      case kPolygonItem:
        shape = hit;
        show_choice(dialog, kRectangleItem, kPolygonItem, shape);
        break;
      case kMaskNotUsedItem:
      case kMaskUsedItem:
      case kMaskInvertedItem:
        mask_view = mask_view_of_item(hit);
        show_choice(dialog, kMaskNotUsedItem, kMaskInvertedItem, hit);
        break;
      default:
        break;
    }
  }
}

bool run_layer_attributes(cruiser* item) {
  if (!item || !current_canvas) return false;
  const uint8_t masking[2] = {item->attributes.mask_enabled, item->attributes.mask_inverted};
  // A mask view chosen in the dialog keeps an undo record of its own: with the name and place
  // it makes one step, so one Undo takes back all that OK changed.
  UndoGroupScope one_step(current_canvas, kOpLayerAttributes);
  LayerAttributesAnswer answer;
  if (!layer_attributes_dialog(item, &answer)) return false;
  apply_layer_dialog_answer(item, answer, own_method(item), masking);
  return true;
}

void apply_layer_attributes(cruiser* item, const std::string& name, int16_t dv, int16_t dh, int16_t method) {
  if (!item) return;
  canvas* c = current_canvas;
  item->name = name;
  auto* l = dynamic_cast<layer*>(item);
  const bool method_differs = l && takes_own_method(item) && composite_method_in_range(method) && l->composite_method != method;
  if (dv != 0 || dh != 0 || method_differs) {
    if (c) update_canvas_rect(c, item, nullptr, true, true);
    move_layer_by(item, dh, dv);
    if (method_differs) l->composite_method = method;
    if (c) update_canvas_rect(c, item, nullptr, true, true);
  }
  redraw_bound_controls(kControlLayerList, false);
  if (c) set_document_changed(c->document_changed, true);
}

bool floating_name_and_options_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t values[3] = {0, 0, 0};  // top, left, algorithm
  std::string name;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_paths_line(cursor, &name, [&] {
            return script_parse_short_arg(cursor, "top", &values[0], -32767, 32767) &&
                   script_parse_short_arg(cursor, "left", &values[1], -32767, 32767) &&
                   script_parse_short_arg(cursor, "algorithm", &values[2], 0, kAlgorithmLimit);
          }))
        return false;
      record_layer_attributes(session, name, values[0], values[1], values[2]);
      return true;
    }
    case kScriptPrint:
      if (!read_record(session, values, &name)) return false;
      script_print_path_line(name.substr(0, name.find('\0')), [&](const std::string& text) {
        return "floating_name_and_options " + text + " top " + std::to_string(values[0]) + " left " +
               std::to_string(values[1]) + " algorithm " + std::to_string(values[2]) + "\n";
      });
      return true;
    case kScriptPlay: {
      if (!read_record(session, values, &name)) return false;
      name = name.substr(0, name.find('\0'));
      canvas* c = current_canvas;
      if (c && c->current_layer) {
        // The dialog fitted the layer's bounds to its paint before the record was made, and a
        // layer reading its transparency inverted shows over all its bounds: the replay fits
        // them too, not leaving them for an idle moment a played script never has.
        bring_dialog_bounds_up_to_date(c->current_layer);
        apply_layer_attributes(c->current_layer, name, values[0], values[1], values[2]);
      }
      record_layer_attributes(nullptr, name, values[0], values[1], values[2]);
      return true;
    }
    case kScriptDescribe: {
      const int32_t at = session_tell(session);
      describe_script_short_param(kTopParamLabel, at, 0, -1);
      describe_script_short_param(kLeftParamLabel, at + 2, 0, -1);
      describe_script_menu_param(kCompositeMethodMenu, at + 4, 0);
      if (!read_record(session, values, &name)) return false;
      describe_script_data_block(kNameParamLabel, at + 6, static_cast<int32_t>((name.size() + 2) & ~size_t{1}));
      return true;
    }
    default:
      return true;
  }
}
