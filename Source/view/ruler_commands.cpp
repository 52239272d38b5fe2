/*
 * Carries out the ruler and guide commands by flipping flags in the canvas's ruler record and
 * guide set. Each toggle first checks that the record exists, then changes it, refreshes what
 * depends on it and marks the document changed, which also updates the menus. The options dialog
 * works differently: it writes each chosen unit straight into the record as a preview and marks
 * the document only on OK.
 */
#include "view/ruler_commands.h"

#include "Framework/StringTable.h"
#include "app/dialogs/classic_modal_step.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "view/guides.h"
#include "view/rulers.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_toggles.h"

namespace {

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int32_t kStandardCursor = -1;

void mark_changed(canvas* c) {
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

}  // namespace

// Works on the front edit area rather than current_canvas, because the view state has to change
// together with the flag. The content rect and centre are measured before the flag flips and again
// after it, and the difference drives the shift of the image.
void toggle_rulers() {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || !c->rulers) return;
  ShortRect before, after;
  edit_area_content_rect(area, before);
  const FixedPoint old_centre = edit_area_content_centre(area);
  c->rulers->visible = c->rulers->visible ? 0 : 1;
  // The image moves by the rulers' width as they come or go: the view centres on the room beside
  // them, which moves by about half their width, and the document point shown there moves the rest.
  edit_area_content_rect(area, after);
  CanvasViewState& s = area->ViewState();
  s.viewCentre = edit_area_content_centre(area);
  // The part of the shift that the new view centre does not cover, in 16.16 window units. If the
  // content's left edge moves 16 pixels and the centre moves 8, 8 * 65536 remains.
  const FixedPoint rest{(after.left - before.left) * 65536 - (s.viewCentre.x - old_centre.x),
                        (after.top - before.top) * 65536 - (s.viewCentre.y - old_centre.y)};
  FixedPoint doc_rest;
  area->WindowVectorToDoc(rest, doc_rest);
  // Subtracted, because a smaller document coordinate at the view centre moves the image right and
  // down.
  s.docCentre.x -= doc_rest.x;
  s.docCentre.y -= doc_rest.y;
  area->Invalidate();
  area->RefreshView();
  if (BrslDocWindow* window = area->GetDocWindow()) window->UpdateScrollBars();
  set_menu_condition(kHasRulersCondition, c->rulers->visible);
  mark_changed(c);
}

void toggle_snap_to_ruler_ticks() {
  canvas* c = current_canvas;
  if (!c || !c->rulers) return;
  c->rulers->snap_to_ticks = c->rulers->snap_to_ticks ? 0 : 1;
  mark_changed(c);
}

void toggle_guides(canvas* document) {
  if (!document || !document->guides) return;
  document->guides->visible = document->guides->visible ? 0 : 1;
  document->invalidate_window();
  set_menu_condition(kGuidesShownCondition, document->guides->visible);
  mark_changed(document);
}

void toggle_snap_to_guides(canvas* document) {
  if (!document || !document->guides) return;
  document->guides->snap = document->guides->snap ? 0 : 1;
  set_menu_condition(kSnapToGuidesCondition, document->guides->snap);
  mark_changed(document);
}

void rulers_menu_text(std::wstring& text) {
  text = StringTable::Instance()->Lookup(L"General", rulers_shown(current_canvas) ? L"Hide Rulers" : L"Show Rulers");
}

void guides_menu_text(std::wstring& text) {
  text = StringTable::Instance()->Lookup(L"General", guides_shown(current_canvas) ? L"Hide Guides" : L"Show Guides");
}

void ruler_options_dialog() {
  canvas* c = current_canvas;
  if (!c || !c->rulers) return;
  TbxDialogPtr dialog = new_dialog_centered(kRulerOptionsDialog, nullptr, kTbxInFront);
  if (!dialog) return;
  clear_dialog_popups(dialog);
  // Kept apart from the record, which takes on every choice while the dialog is open; Cancel needs
  // this value to undo them.
  const int16_t opening_unit = c->rulers->unit;
  int16_t unit = opening_unit;
  LegacyPopup popup;
  popup_attach(&popup, tbx_selected_resource_file(), dialog, 0, kRulerOptionsUnitItem, -1, kRulerUnitMenu, nullptr,
               &unit, nullptr, 1, 0);
  set_cursor_by_id(kStandardCursor, 0);
  tbx_show_window(dialog);
  disable_main_menus(true);
  draw_default_button_ring(dialog);
  for (;;) {
    int16_t item = 0;
    const bool open = classic_modal_step(dialog, &item);
    if (item == kRulerOptionsUnitItem) {
      popup_track_click(&popup);
      // The pop-up edits the local unit, so it is copied into the record before the redraw;
      // otherwise the rulers would still show the previous unit.
      c->rulers->unit = unit;
      c->invalidate_window();
      continue;
    }
    if (item == kOkItem) {
      mark_changed(c);
      break;
    }
    // A step that reports the dialog as no longer open is treated as Cancel. The redraw is skipped
    // when the unit is already the opening one.
    if (!open || item == kCancelItem) {
      if (c->rulers->unit != opening_unit) {
        c->rulers->unit = opening_unit;
        c->invalidate_window();
      }
      break;
    }
  }
  // The pop-ups are attached to the dialog, so they go before the dialog itself is freed.
  dispose_dialog_popups(dialog);
  tbx_free_dialog(dialog);
  disable_main_menus(false);
}
