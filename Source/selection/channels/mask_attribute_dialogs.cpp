/*
 * Runs two modal dialogs that edit a mask's overlay colour and opacity, one of them also its name
 * and inverted view. The dialogs work on copies held by OverlayControls and in locals; the mask is
 * written only after OK, once keep_for_undo has taken down its old look. Drawing requests from the
 * dialog reach the open controls through the open_overlay pointer, because an item procedure is
 * handed only the dialog and the item. The functions further down wrap the dialogs as commands,
 * rebuild the channel list, repaint and record the change.
 */
#include "selection/channels/mask_attribute_dialogs.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/colour_swatch_item.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "PicDB/picture_database.h"
#include "RgbColor16.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_dialogs.h"
#include "selection/channels/channel_list_records.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"

namespace {

// One more than a 16-bit value can hold, which is why the slider works on a 32-bit copy and
// stored_opacity converts back.
constexpr int32_t kFullOpacity = 0x10000;
constexpr int16_t kColourPromptItem = 11;
constexpr int16_t kSliderLabelList = 2;
constexpr int16_t kSliderLabelItem = 59;
constexpr size_t kNameBytes = 64;

struct OverlayControls;
// The controls of the attributes dialog on screen, for its item procedures (which get only the
// dialog and the item).
OverlayControls* open_overlay = nullptr;

// The dialog's opacity slider in its user item and the colour swatch in the other, with the
// colour asked for when the swatch is hit. Both items are drawn by the dialog's item procedure.
struct OverlayControls {
  TbxDialogPtr dialog;
  int16_t slider_item, swatch_item;
  int32_t opacity;
  uint32_t colour;
  LegacySlider* slider = nullptr;

  OverlayControls(TbxDialogPtr d, int16_t slider_at, int16_t swatch_at, const MaskChannel& m, DialogItemProc draw)
      : dialog(d), slider_item(slider_at), swatch_item(swatch_at), opacity(m.overlay_opacity), colour(m.overlay_colour & 0x00FFFFFF) {
    // The well leaves room in the item for the title on its left and the percentage on its right.
    const ShortRect r = slider_well_rect(d, slider_item, kSliderLabelList, {kSliderLabelItem});
    unsigned char label[256] = {};
    const char* title = "Opacity";
    char text[256] = {};
    if (get_indexed_pstring(label, kSliderLabelList, kSliderLabelItem) && label[0]) {
      // The buffer starts zeroed and a length byte is at most 255, so the copied title keeps its
      // terminating zero.
      std::memcpy(text, label + 1, label[0]);
      title = text;
    }
    slider = slider_create(&r, 0, kFullOpacity, &opacity, &d->port, nullptr, title, slider_text_percent,
                           tbx_fixed_ratio(1, 100), 1);
    // Set before the item procedures are installed, since they find the controls only through this
    // pointer.
    open_overlay = this;
    install_user_item_proc(d, slider_item, draw);
    install_user_item_proc(d, swatch_item, draw);
  }
  ~OverlayControls() {
    if (slider) slider_dispose(slider);
    // Cleared only when it still points here, so that a later set of controls would not be cut
    // off.
    if (open_overlay == this) open_overlay = nullptr;
  }
  // The slider was given the address of the opacity member, and open_overlay holds the object's
  // own address; a copy would leave both pointing at the old object.
  OverlayControls(const OverlayControls&) = delete;
  OverlayControls& operator=(const OverlayControls&) = delete;
  // The item procedure's work: the slider brought to its value, the swatch filled with the colour.
  void draw(TbxDialogPtr d, int16_t item) const {
    if (d != dialog) return;
    if (item == slider_item && slider) slider_sync_to_value(slider);
    else if (item == swatch_item) draw_colour_swatch(d, item, colour);
  }
  void hit(int16_t item) {
    if (item == slider_item && slider) {
      ShortPoint at{};
      // The mouse position is read in the current port's coordinates, so the dialog's port must be
      // current before it is compared with the slider.
      tbx_set_current_port(&dialog->port);
      tbx_mouse_position(&at);
      if (slider_hit_test(at, slider)) slider_track_click(slider, &at);
    } else if (item == swatch_item) {
      unsigned char prompt[256] = {};
      get_indexed_pstring(prompt, kChannelNames, kColourPromptItem);
      uint32_t chosen = colour;
      // A cancelled picker leaves the colour as it was. The choice is kept without its top byte,
      // as the constructor does with the mask's colour.
      if (ask_user_for_color(colour, &chosen, prompt)) {
        colour = chosen & 0x00FFFFFF;
        tbx_set_current_port(&dialog->port);
        draw(dialog, swatch_item);
      }
    }
  }
  // Full opacity, 0x10000, would become 0 if simply cut to 16 bits, so it is stored as 0xFFFF.
  // Half, 0x8000, passes unchanged.
  uint16_t stored_opacity() const {
    if (opacity < 1) return 0;
    return opacity >= kFullOpacity ? 0xFFFF : static_cast<uint16_t>(opacity);
  }
};

// An undo step that gives the mask its look back.
void keep_for_undo(canvas* c, MaskChannel* m, cruiser* layer) {
  if (!c || !begin_undo_record(c, undo_mask_attributes, kMaskAttributesOpcode, false)) return;
  UndoRecord* r = newest_undo_record(c);
  r->owner = c;
  r->channel = m;
  r->second_mask_owner = layer;
  // Both callers here pass no layer, which records 0.
  r->channel_flag = layer && layer->layer_mask ? layer->layer_mask->enabled : 0;
  r->channel_flags = m->flags;
  // The bits are kept but the sign is not: 0x8000 is held as -32768 and has to be read back as
  // unsigned.
  r->channel_opacity = static_cast<int16_t>(m->overlay_opacity);
  r->channel_colour = m->overlay_colour;
  std::memcpy(r->channel_name, m->name, kNameBytes);
}

void show_view_choice(TbxDialogPtr d, uint8_t masked) {
  tbx_set_dialog_item_value(d, 9, masked ? 0 : 1);
  tbx_set_dialog_item_value(d, 10, masked ? 1 : 0);
}

}  // namespace

void mask_attributes_item_proc(TbxDialogPtr dialog, int16_t item) {
  if (open_overlay) open_overlay->draw(dialog, item);
}

void layer_mask_attributes_item_proc(TbxDialogPtr dialog, int16_t item) {
  if (open_overlay) open_overlay->draw(dialog, item);
}

// The name is both input and result, and the caller stores it in the mask. The buffer must have
// room for kLongestChannelName characters and the length byte.
bool edit_mask_attributes(unsigned char* name, MaskChannel* mask) {
  canvas* c = current_canvas;
  if (!mask || !name) return false;
  TbxDialogPtr d = new_dialog_centered(kMaskAttributesDialog, nullptr, kTbxInFront);
  if (!d) return false;
  // Declared before the overlay controls, so it is destroyed after them: the slider is disposed of
  // before the dialog's owner goes.
  OwnedDialog owner(d);
  ModalMenusScope modal;
  uint8_t masked = mask->flags ? 1 : 0;
  show_view_choice(d, masked);
  tbx_set_item_text(dialog_item_handle(d, kMaskNameItem), name);
  tbx_select_item_text(d, kMaskNameItem, 0, 32767);
  OverlayControls overlay(d, kMaskOpacityItem, kMaskColourItem, *mask, mask_attributes_item_proc);
  tbx_show_window(d);
  draw_default_button_ring(d);
  unsigned char typed[256] = {};
  for (;;) {
    // OK waits for a name.
    tbx_get_item_text(dialog_item_handle(d, kMaskNameItem), typed);
    // Set anew on each pass, so the button follows the field as characters are typed or deleted.
    if (void* ok = dialog_item_handle(d, 1))
      tbx_set_control_highlight(static_cast<TbxControlHandle>(ok), typed[0] ? 0 : kTbxHiliteDimmed);
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == 1) {
      // The name is checked before anything changes, so that a refused OK leaves no trace.
      tbx_get_item_text(dialog_item_handle(d, kMaskNameItem), typed);
      if (typed[0] == 0 || typed[0] > kLongestChannelName) {
        error_alert(kChannelNameTooLongAlert);
        continue;
      }
      break;
    }
    if (item == 2) return false;
    if (item == 3) tbx_select_item_text(d, kMaskNameItem, 0, 32767);
    // Item 10 chooses the masked view and item 9 the other; only the local copy changes until OK.
    if (item == 9 || item == 10) show_view_choice(d, masked = item == 10 ? 1 : 0);
    overlay.hit(item);
  }
  // Must come before the writes below, because it copies the mask's present flags, opacity, colour
  // and name.
  keep_for_undo(c, mask, nullptr);
  // The stored values and the flag change together, so the mask keeps its meaning. An amount of
  // 200 stored plainly is 200; inverted it is stored as 55, and readers take 255 - 55 = 200 again.
  if (masked != (mask->flags ? 1 : 0)) {
    if (IPictureDatabase* db = mask->mask_plane.database(); db && db->IsValid() && c)
      db->invert_mask_database(c->height, c->width);
    mask->flags = masked;
  }
  std::memcpy(name, typed, static_cast<size_t>(typed[0]) + 1);
  mask->overlay_colour = overlay.colour;
  mask->overlay_opacity = overlay.stored_opacity();
  if (c) set_document_changed(c->document_changed, true);
  return true;
}

// Only the mask's two overlay values change here; rebuilding the list and repainting are left to
// the caller.
bool edit_layer_mask_attributes(MaskChannel* mask) {
  canvas* c = current_canvas;
  if (!mask) return false;
  TbxDialogPtr d = new_dialog_centered(kLayerMaskAttributesDialog, nullptr, kTbxInFront);
  if (!d) return false;
  OwnedDialog owner(d);
  ModalMenusScope modal;
  OverlayControls overlay(d, kLayerMaskOpacityItem, kLayerMaskColourItem, *mask, layer_mask_attributes_item_proc);
  tbx_show_window(d);
  draw_default_button_ring(d);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == 1) break;
    if (item == 2) return false;
    overlay.hit(item);
  }
  keep_for_undo(c, mask, nullptr);
  mask->overlay_colour = overlay.colour;
  mask->overlay_opacity = overlay.stored_opacity();
  return true;
}

void edit_layer_mask_attributes_command() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer || !c->current_layer->layer_mask) return;
  if (edit_layer_mask_attributes(c->current_layer->layer_mask)) {
    rebuild_channels_list();
    update_canvas_area(c, c->bounds);
  }
}

bool edit_channel_attributes(ChannelEntry* e) {
  canvas* c = current_canvas;
  if (!c || !e || !e->mask || (e->kind != kChannelEntryCanvasMask && e->kind != kChannelEntryLayerMaskChannel))
    return false;
  // The mask is held by its own pointer because the row is not to be used once the list has been
  // rebuilt below.
  MaskChannel* m = e->mask;
  unsigned char name[256] = {};
  // The copy is limited to 63 characters and the length byte, the size of a mask's name field.
  std::memcpy(name, e->name, static_cast<size_t>(std::min<uint8_t>(e->name[0], kNameBytes - 1)) + 1);
  if (!edit_mask_attributes(name, m)) return false;
  const size_t n = std::min<size_t>(name[0], kNameBytes - 1);
  m->name[0] = static_cast<unsigned char>(n);
  std::memcpy(m->name + 1, name + 1, n);
  rebuild_channels_list();
  c->invalidate_window();
  update_menu_state();
  return true;
}

void edit_selected_channel_attributes() {
  canvas* c = current_canvas;
  ChannelEntry* e = c ? c->current_channel : nullptr;
  if (!e || !e->mask) return;
  // A layer mask row goes to the other dialog, which edits the current layer's mask instead of
  // following this row's pointer.
  if (e->kind == kChannelEntryLayerMask) {
    edit_layer_mask_attributes_command();
    return;
  }
  if (!edit_channel_attributes(e)) return;
  // The list has been made anew by now, so the selected row is fetched again instead of using e.
  if (ChannelEntry* again = c->current_channel) record_mask_attributes(again);
}
