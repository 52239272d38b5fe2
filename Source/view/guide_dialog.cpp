/*
 * Runs the modal dialog that edits one guide of the current canvas. The position, lock and
 * colour-to-all choice are edited in local copies and the colour in a static swatch state, which
 * the swatch's drawing procedure reads too. The loop ends in one of three ways: OK writes the
 * copies to the guide and files it again in its ring, a confirmed delete clears both rings, and
 * anything else drops the copies.
 */
#include "view/guide_dialog.h"

#include <cmath>

#include "app/dialogs/alerts.h"
#include "app/dialogs/classic_modal_step.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "view/Guide.h"
#include "view/guide_walk.h"
#include "view/guides.h"
#include "view/rulers.h"

namespace {

constexpr int32_t kStandardCursor = -1;
constexpr int16_t kConfirmItem = 1;
constexpr uint32_t kBlack = 0;

// What the swatch procedure draws, while a dialog is open.
struct SwatchState {
  uint32_t colour = 0;
  ShortRect rect{};
};

// The drawing procedure receives just a dialog and an item number, so the colour and rectangle
// reach it through this one static instance. It serves one open dialog at a time.
SwatchState& swatch() {
  static SwatchState state;
  return state;
}

void set_check(TbxDialogPtr dialog, int16_t item, uint8_t on) { tbx_set_dialog_item_value(dialog, item, on ? 1 : 0); }

void set_static_text(TbxDialogPtr dialog, int16_t item, const unsigned char* text) {
  if (void* handle = dialog_item_handle(dialog, item)) tbx_set_item_text(handle, text);
}

}  // namespace

uint8_t& guide_colour_to_all() {
  static uint8_t to_all = 0;
  return to_all;
}

void draw_guide_swatch(TbxDialogPtr dialog, int16_t item) {
  if (item != kGuideSwatch || !dialog) return;
  tbx_set_current_port(&dialog->port);
  // The fill is inset by one pixel to leave room for the frame, which is drawn last and in black;
  // without the colour change it would take the swatch's colour.
  ShortRect inner = swatch().rect;
  tbx_inset_rect(&inner, 1, 1);
  set_fore_color_packed(swatch().colour);
  tbx_fill_rect(&inner);
  set_fore_color_packed(kBlack);
  tbx_frame_rect(&swatch().rect);
}

// The guide must belong to current_canvas: its rulers give the unit and its guide set is the one
// re-sorted, recoloured or cleared.
void guide_dialog(Guide* guide, bool vertical) {
  canvas* c = current_canvas;
  if (!guide || !c || !c->rulers || !c->guides) return;
  TbxDialogPtr dialog = new_dialog_centered(kGuideDialog, nullptr, kTbxInFront);
  if (!dialog) return;
  int16_t kind = 0;
  void* handle = nullptr;
  // The item's kind and rectangle are read first, so that installing the drawing procedure hands
  // both back unchanged. The same call fills the rectangle that the procedure draws in.
  get_dialog_item(dialog, kGuideSwatch, &kind, &handle, &swatch().rect);
  tbx_set_dialog_item(dialog, kGuideSwatch, kind, reinterpret_cast<void*>(&draw_guide_swatch), &swatch().rect);
  void* field = dialog_item_handle(dialog, kGuidePositionField);

  const int16_t unit = c->rulers->unit;
  // The field names the place the ruler marks.
  const double resolution = ruler_resolution(c);
  // From here on the edits go to copies, and the guide itself is not written before the dialog has
  // closed with OK.
  int32_t position = guide->position;
  swatch().colour = guide->colour;
  uint8_t locked = guide->locked;
  uint8_t to_all = guide_colour_to_all();
  set_item_units_text(field, pixels_to_units(position / 65536.0, unit, resolution, 0), unit);
  unsigned char text[256] = {0};
  if (get_indexed_pstring(text, kRulerUnitNames, unit)) set_static_text(dialog, kGuideUnitLabel, text);
  if (get_indexed_pstring(text, kGuideMessages, vertical ? kVerticalGuideLabel : kHorizontalGuideLabel))
    set_static_text(dialog, kGuideDirectionLabel, text);
  set_check(dialog, kGuideLockedBox, locked);
  set_check(dialog, kGuideColourAllBox, to_all);

  set_cursor_by_id(kStandardCursor, 0);
  tbx_show_window(dialog);
  tbx_select_item_text(dialog, kGuidePositionField, 0, 32767);
  disable_main_menus(true);
  draw_default_button_ring(dialog);

  // The far end of the field's range in ruler units: a vertical guide moves across the width, a
  // horizontal one along the height.
  const double extent = pixels_to_units(vertical ? c->width : c->height, unit, resolution, 0);
  bool apply = false, delete_all = false;
  for (;;) {
    int16_t item = 0;
    // A false step leaves both flags false and so ends like Cancel.
    if (!classic_modal_step(dialog, &item)) break;
    if (item == kGuideDialogOk) {
      apply = true;
      break;
    }
    if (item == kGuideDialogCancel) break;
    switch (item) {
      case kGuideDirectionLabel:
      case kGuideUnitLabel:
        tbx_select_item_text(dialog, kGuidePositionField, 0, 32767);
        break;
      case kGuidePositionField: {
        // The half added before the truncating cast rounds to the nearest 16.16 step, as values
        // here start at 0: 10.5 pixels is stored as 688128.
        double value = 0;
        // A refused text keeps the last good position.
        if (read_item_units(field, &value, 0, extent, true))
          position = static_cast<int32_t>(units_to_pixels(value, unit, resolution, 0) * 65536 + 0.5);
        break;
      }
      case kGuideSwatch: {
        unsigned char prompt[256] = {0};
        get_indexed_pstring(prompt, kGuideMessages, kGuideColourPrompt);
        // The picker writes to its own variable, so a cancelled choice leaves the swatch colour as
        // it was.
        uint32_t picked = 0;
        if (ask_user_for_color(swatch().colour, &picked, prompt)) {
          swatch().colour = picked;
          tbx_set_current_port(&dialog->port);
          tbx_request_redraw_rect(&swatch().rect);
        }
        break;
      }
      case kGuideLockedBox:
        locked = locked ? 0 : 1;
        set_check(dialog, kGuideLockedBox, locked);
        break;
      case kGuideColourAllBox:
        to_all = to_all ? 0 : 1;
        set_check(dialog, kGuideColourAllBox, to_all);
        break;
      case kGuideDeleteAllButton:
        // A break here leaves only the switch, so the answer is kept in a flag that is tested
        // below it. Any other answer than confirm returns to the dialog with the edits intact.
        delete_all = show_alert_style2(kDeleteAllGuidesAlert) == kConfirmItem;
        break;
      default:
        break;
    }
    if (delete_all) break;
  }
  // The field has been read into the copies by now, so the dialog can go before they are applied.
  tbx_free_dialog(dialog);
  disable_main_menus(false);
  if (apply) {
    guide->position = position;
    // Every search of a ring takes its guides in position order: one moved past its neighbours
    // would otherwise be found, snapped to and saved out of turn until it is dragged again.
    resort_guide(guide, vertical);
    guide->colour = swatch().colour;
    guide->locked = locked;
    // Remembered on OK alone; a cancelled dialog does not change what the next one starts with.
    guide_colour_to_all() = to_all;
    if (to_all)
      for (bool ring : {true, false})
        each_guide_ascending(c->guides->ring(ring), [&](Guide* g) {
          g->colour = swatch().colour;
          return false;
        });
    set_document_changed(c->document_changed, true);
  } else if (delete_all) {
    // This frees the guide the dialog was opened for as well, so the caller must not use its
    // pointer after the return.
    clear_guides(c->guides);
    set_document_changed(c->document_changed, true);
  }
}
