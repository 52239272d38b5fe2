/*
 * Runs the modal grid options dialog on working copies and writes lengths, colours and kind to the
 * caller's settings only when OK passes its checks. Setup fills the fields, swatches and pop-ups
 * before the window is shown; the loop then handles one item at a time and rereads the lengths
 * after a change. Lengths are held in pixels, with the units deciding how the text is read and
 * written. The drawing callback finds its colours and rectangles in a shared static, and the
 * session's destructor undoes the setup on each return.
 */
#include "view/grid_options_dialog.h"

#include "app/dialogs/classic_modal_step.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/unit_fields.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "view/GridSettings.h"

namespace {

constexpr int32_t kStandardCursor = -1;
constexpr int16_t kMessages = 1;
constexpr uint32_t kBlack = 0;
constexpr double kLeastPixels = 0.9;
constexpr double kMostPixels = 16382;
constexpr double kMostThickness = 1638.2;
constexpr int kFields = 3;
// These three arrays, like units, shown_units and pixels below, share one index: 0 horizontal
// spacing, 1 vertical spacing, 2 thickness.
constexpr int16_t kFieldItems[kFields] = {kGridSpacingXField, kGridSpacingYField, kGridThicknessField};
constexpr int16_t kUnitItems[kFields] = {kGridSpacingXUnit, kGridSpacingYUnit, kGridThicknessUnit};
constexpr int16_t kUnitMenus[kFields] = {kGridSpacingXUnitMenu, kGridSpacingYUnitMenu, kGridThicknessUnitMenu};

// What the swatches draw: the colours the dialog shows, and where.
struct GridSwatches {
  uint32_t line = 0, background = 0;
  ShortRect line_rect{}, background_rect{};
};

// The drawing callback receives just a dialog and an item number, so what it draws has to live
// outside run_grid_options_dialog. There is one set, enough for one such dialog at a time.
GridSwatches& swatches() {
  static GridSwatches s;
  return s;
}

void draw_swatch(const ShortRect& rect, uint32_t colour) {
  // Shrinking the fill by one pixel on each side leaves room for the frame.
  ShortRect inner = rect;
  tbx_inset_rect(&inner, 1, 1);
  set_fore_color_packed(colour);
  tbx_fill_rect(&inner);
  // Back to black before framing, or the frame would take the swatch's colour; black also remains
  // set afterwards.
  set_fore_color_packed(kBlack);
  tbx_frame_rect(&rect);
}

// The pop-ups, the working values and the dialog, freed on every way out.
struct GridOptionsSession {
  TbxDialogPtr dialog = nullptr;
  EditControlHelper fields;
  LegacyPopup kind_popup;
  LegacyPopup unit_popups[kFields];
  int16_t saved_script = 0;
  // A null dialog means nothing was set up. Otherwise no return comes before the key script is
  // forced and the menus are disabled, so undoing both here is matched. The pop-up members are
  // destroyed after this body, so they still exist while the dialog's pop-ups are disposed of.
  ~GridOptionsSession() {
    if (!dialog) return;
    restore_key_script(saved_script);
    dispose_dialog_popups(dialog);
    tbx_free_dialog(dialog);
    disable_main_menus(false);
  }
};

}  // namespace

void grid_options_user_item(TbxDialogPtr dialog, int16_t item) {
  if (!dialog) return;
  // The drawing calls below name no port and go to the current one.
  tbx_set_current_port(&dialog->port);
  if (item == kGridLineSwatch) {
    draw_swatch(swatches().line_rect, swatches().line);
  } else if (item == kGridBackgroundSwatch) {
    draw_swatch(swatches().background_rect, swatches().background);
  } else if (item == kGridSizeFrame || item == kGridColourFrame) {
    ShortRect rect{};
    tbx_get_dialog_item(dialog, item, nullptr, nullptr, &rect);
    draw_group_frame(dialog, rect, item, true);
  }
}

bool run_grid_options_dialog(GridSettings* settings) {
  if (!settings) return false;
  set_cursor_by_id(kStandardCursor, 0);
  GridOptionsSession session;
  TbxDialogPtr dialog = new_dialog_centered(kGridOptionsDialog, nullptr, kTbxInFront);
  if (!dialog) return false;
  // Stored at once, so that each later return frees the dialog.
  session.dialog = dialog;
  session.fields.SetDialogRef(dialog);
  // Without a document, or with a resolution that is not positive, conversions use 72 pixels per
  // inch.
  double resolution = current_canvas && current_canvas->resolution > 0 ? current_canvas->resolution : 72.0;
  // The dialog always opens in the preferred length unit.
  settings->units_x = settings->units_y = settings->thickness_units = default_unit_code();
  // units is what the pop-ups change; shown_units is the unit a field's text is written in. They
  // differ only between a pop-up choice and the rewriting of that field.
  int16_t units[kFields] = {settings->units_x, settings->units_y, settings->thickness_units};
  int16_t shown_units[kFields] = {units[0], units[1], units[2]};
  double pixels[kFields] = {settings->spacing_x, settings->spacing_y, settings->thickness};
  int16_t kind = settings->kind;
  // The field helper gets the addresses of the unit and the resolution, so it works with the same
  // variables that the pop-ups change.
  session.fields.AddNewItem(kGridSpacingXField, 1, kMostPixels, 1, &units[0], &resolution);
  session.fields.AddNewItem(kGridSpacingYField, 1, kMostPixels, 1, &units[1], &resolution);
  session.fields.AddNewItem(kGridThicknessField, 1, kMostThickness, 1, &units[2], &resolution);
  clear_dialog_popups(dialog);

  // The colours and rectangles must be in place before the window is shown, as the drawing
  // callback reads them from here.
  GridSwatches& sw = swatches();
  sw.line = settings->line_colour;
  sw.background = settings->background_colour;
  for (int16_t item : {kGridLineSwatch, kGridBackgroundSwatch, kGridSizeFrame, kGridColourFrame}) {
    ShortRect rect{};
    int16_t item_kind = 0;
    tbx_get_dialog_item(dialog, item, &item_kind, nullptr, &rect);
    // Installs the drawing callback and passes the item's own rectangle back, so its position
    // stays as it was.
    tbx_set_dialog_item(dialog, item, kTbxUserItem, reinterpret_cast<void*>(&grid_options_user_item), &rect);
    if (item == kGridLineSwatch) sw.line_rect = rect;
    if (item == kGridBackgroundSwatch) sw.background_rect = rect;
  }
  tbx_hide_dialog_item(dialog, kGridSizeTitle);
  tbx_hide_dialog_item(dialog, kGridColourTitle);
  auto field = [&](int i) { return dialog_item_handle(dialog, kFieldItems[i]); };
  for (int i = 0; i < kFields; ++i)
    set_item_units_text(field(i), pixels_to_units(pixels[i], units[i], resolution, pixels[i]), units[i]);

  const int16_t file = tbx_selected_resource_file();
  // The pop-ups are attached to kind and units[i], the working values, so a choice reaches the
  // settings only through OK.
  popup_attach(&session.kind_popup, file, dialog, kGridOptionsDialog, kGridKindPopup, -1, kGridKindMenu, nullptr, &kind,
               nullptr, 1, 0);
  for (int i = 0; i < kFields; ++i)
    popup_attach(&session.unit_popups[i], file, dialog, kGridOptionsDialog, kUnitItems[i], -1, kUnitMenus[i], nullptr,
                 &units[i], nullptr, 1, 0);
  tbx_select_item_text(dialog, kGridSpacingXField, 0, 32767);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  force_roman_key_script(&session.saved_script);
  disable_main_menus(true);

  // Starts true so that the first pass reads the fields too.
  bool changed = true;
  for (;;) {
    // Percent fields are skipped because a percentage is relative to pixels[i] itself: rereading
    // 200 percent of 10 would give 20, then 40 on the next pass.
    if (changed) {
      // The fields' present lengths, as far as their text reads.
      for (int i = 0; i < kFields; ++i)
        if (units[i] != kUnitPercent) pixels[i] = units_to_pixels(read_item_real(field(i)), units[i], resolution, pixels[i]);
      changed = false;
    }
    int16_t item = 0;
    TbxEventRecord event{};
    // A step that fails ends the dialog in the same way as Cancel.
    if (!classic_modal_step(dialog, &item, &event)) return false;
    switch (item) {
      case kGridOptionsOk: {
        // The values are collected here first, so one bad field leaves the settings' lengths
        // untouched. The loop stops at the first field that fails.
        double read[kFields] = {};
        bool valid = true;
        for (int i = 0; i < kFields && valid; ++i) {
          // The limits are pixel counts converted to the field's unit. For inches at 72 pixels per
          // inch, the least is 0.9 / 72 = 0.0125 and the most 16382 / 72, about 227.5.
          const double least = kLeastPixels * pixels_to_units(1, units[i], resolution, pixels[i]);
          const double most = pixels_to_units(kMostPixels, units[i], resolution, pixels[i]);
          valid = read_item_units(field(i), &read[i], least, most, true);
        }
        // Leaves the switch, not the outer loop, so the dialog stays open for a correction.
        if (!valid) break;
        // For a percent field pixels[i] is the base, still the length from before the percentage:
        // 50 percent of 20 pixels stores 10.
        settings->spacing_x = static_cast<float>(units_to_pixels(read[0], units[0], resolution, pixels[0]));
        settings->spacing_y = static_cast<float>(units_to_pixels(read[1], units[1], resolution, pixels[1]));
        settings->thickness = static_cast<float>(units_to_pixels(read[2], units[2], resolution, pixels[2]));
        settings->units_x = units[0];
        settings->units_y = units[1];
        settings->thickness_units = units[2];
        settings->line_colour = sw.line;
        settings->background_colour = sw.background;
        settings->kind = kind;
        // Accepting the dialog always clears this flag, whatever it was before.
        settings->transparent = 0;
        return true;
      }
      case kGridOptionsCancel:
        return false;
      case kGridKindPopup:
        popup_track_click(&session.kind_popup);
        break;
      case kGridSpacingXField:
      case kGridSpacingYField:
      case kGridThicknessField:
        session.fields.HandleItemArrows(item, &event);
        force_roman_key_script(&session.saved_script);
        // Makes the next pass reread the lengths, since the text may have been edited.
        changed = true;
        break;
      case kGridSpacingXUnit:
      case kGridSpacingYUnit:
      case kGridThicknessUnit: {
        // Relies on the unit items having consecutive numbers in the order of kUnitItems.
        const int i = item - kGridSpacingXUnit;
        popup_track_click(&session.unit_popups[i]);
        // Choosing the same unit again leaves the text as typed, without a round trip through the
        // conversion.
        if (units[i] != shown_units[i]) {
          // The length stays; only its unit changes (a field switched to percent shows 100).
          const double px = units_to_pixels(read_item_real(field(i)), shown_units[i], resolution, pixels[i]);
          set_item_units_text(field(i), pixels_to_units(px, units[i], resolution, px), units[i]);
          pixels[i] = px;
          shown_units[i] = units[i];
          // The dialog counts its edit field from 0 and items from 1, hence the minus one. The
          // text is selected again only if this field is the active one, so the choice does not
          // move the focus.
          if (tbx_dialog_edit_field(dialog) == kFieldItems[i] - 1) tbx_select_item_text(dialog, kFieldItems[i], 0, 32767);
        }
        changed = true;
        break;
      }
      case kGridLineSwatch:
      case kGridBackgroundSwatch: {
        const bool line = item == kGridLineSwatch;
        unsigned char prompt[256] = {0};
        get_indexed_pstring(prompt, kMessages, line ? kGridLineColourPrompt : kGridBackgroundColourPrompt);
        uint32_t picked = 0;
        // The picker writes to a separate variable, so a cancelled choice leaves the swatch as it
        // was.
        if (ask_user_for_color(line ? sw.line : sw.background, &picked, prompt)) {
          (line ? sw.line : sw.background) = picked;
          // The redraw request carries only a rectangle, so the dialog's port has to be current.
          // The swatch is then drawn by grid_options_user_item, which finds the new colour in the
          // shared swatches.
          tbx_set_current_port(&dialog->port);
          tbx_request_redraw_rect(line ? &sw.line_rect : &sw.background_rect);
        }
        break;
      }
      case kGridSpacingXLabel:
      case kGridSpacingYLabel:
      case kGridThicknessLabel:
        // Clicking a label selects the text of its field; the label items must be numbered
        // consecutively in field order for this index to hold.
        tbx_select_item_text(dialog, kFieldItems[item - kGridSpacingXLabel], 0, 32767);
        break;
      default:
        break;
    }
  }
}
