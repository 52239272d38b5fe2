/*
 * Runs the dialog that picks a font by family and style and shows each pick in the text layer at
 * once. open_font_selector builds the style menu, the dialog and the family list, marks the newest
 * undo record and applies the first selection. Clicks then go through ItemHit, which refills the
 * styles when the family changes and calls ApplySelection. Cancel returns to the marked record.
 * The selector does not free its style menu, so it has to be closed with close_font_selector and
 * not by a plain delete.
 */
#include "text/font_selector.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "commands/main_dispatcher.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/canvas.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "Framework/Menu.h"
#include "QZFont.h"
#include "tbx_draw.h"
#include "tbx_resource.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_text.h"
#include "TbxWindowRecord.h"
#include "text/TextRecord.h"
#include "text/text_commands.h"
#include "text/font_names.h"

namespace {

constexpr int16_t kListItem = 3;
constexpr int16_t kStyleItem = 4;
constexpr int16_t kScrollBarRoom = 15;
constexpr int16_t kCellHeight = 16;
// 0x80 | 0x02 is 130, which does not fit a signed byte; the cast keeps the bits and stores -126.
constexpr int8_t kSingleSelection = static_cast<int8_t>(0x80 | 0x02);  // one cell, no empty highlight
constexpr int8_t kAutoScroll = 2;
constexpr int16_t kFontChangeOperation = 314;
constexpr int16_t kFontRefusedAlert = 2;
const unsigned char kStyleMenuTitle[] = "\x05" "Style";
const unsigned char kBlankItem[] = "\x01" " ";

// Where the dialog stood when it last closed; none before the first closing.
struct SavedPosition {
  // Needed beside the point because 0, 0 is itself a possible position.
  bool kept = false;
  ShortPoint where{};
};
SavedPosition& saved_position() {
  static SavedPosition position;
  return position;
}

bool considered(const TQZFont* font) {
  return font && (font->FontType() == TQZFont::kTrueType || font->FontType() == TQZFont::kType1);
}

// The collection's fonts the selector offers, in its order; with the script, only those that
// can show it.
std::vector<TQZFont*> considered_fonts(const int32_t* script) {
  // A null script means no filter by script. The family list passes the keyboard script, while the
  // lookup of a chosen face passes null and sees every face.
  std::vector<TQZFont*> fonts;
  TFontList* list = TFontList::GetFontList();
  for (size_t i = 0; list && i < list->Count(); ++i) {
    TQZFont* font = list->At(i);
    if (considered(font) && (!script || font_supports_script(font, *script))) fonts.push_back(font);
  }
  return fonts;
}

int32_t keyboard_script() { return tbx_get_script_variable(kTbxScriptVarKeyboardScript); }

// Whether the menu already offers the style: a family installed in two formats names each of
// its styles twice, and only the first of two equal names could ever be chosen.
bool lists_style(TbxMenuHandle menu, const TQZFont* font) {
  unsigned char name[256] = {};
  font->StyleName().ToPPtr(name);
  for (int16_t item = 1; item <= tbx_count_menu_items(menu); ++item) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, item, text);
    // The lengths are compared first, so the byte comparison never runs past the shorter name.
    // Capitals count as different letters.
    if (text[0] == name[0] && std::equal(text + 1, text + 1 + text[0], name + 1)) return true;
  }
  return false;
}

void append_style(TbxMenuHandle menu, const TQZFont* font) {
  if (lists_style(menu, font)) return;
  // A blank item first, then the name as its text, so that no character of the name is read as
  // a menu meta-character.
  tbx_append_menu_item(menu, kBlankItem);
  // The blank item was appended last, so the count of items is its number.
  const auto item = static_cast<int16_t>(tbx_count_menu_items(menu));
  unsigned char text[256] = {};
  font->StyleName().ToPPtr(text);
  Vantyr::Brisal::Framework::set_menu_item_text_unicode(menu, static_cast<uint16_t>(item), font->StyleName().Wide());
  tbx_set_menu_item_text(menu, item, text);
}

// The target must have a text record. No undo step is opened here: ApplySelection does that
// beforehand, and Cancel wants none. A refused font skips the refresh, but the layer is still
// redrawn and the document marked as changed.
void refresh_target(text_cruiser* target, TQZFont* font) {
  TextRecord& record = *target->text_record;
  const ShortRect before = target->bounds;
  if (record.set_font(font) < 0) {
    error_alert(kFontRefusedAlert);
  } else {
    record.refresh_layer();
  }
  redraw_text_layer_change(target, before, false);
  if (current_canvas) set_document_changed(current_canvas->document_changed, true);
}

}  // namespace

// This runs before the base class is destroyed, so the dialog can still be asked for its position
// and the list is freed ahead of the base class's own clean-up.
CFontSelector::~CFontSelector() {
  SavePosition();
  if (family_list) tbx_list_free(family_list);
  family_list = nullptr;
}

void CFontSelector::SavePosition() {
  if (!dialog) return;
  SavedPosition& saved = saved_position();
  window_global_origin(dialog, &saved.where.h, &saved.where.v);
  saved.kept = true;
}

std::wstring CFontSelector::SelectedFamily() const {
  ShortPoint cell{0, 0};
  if (!family_list || !tbx_list_next_selected(&cell, family_list)) return {};
  // The cell's bytes go in from text + 1, which leaves byte 0 for the length and makes a Pascal
  // string. length gives the room on the way in and the bytes used on the way out.
  unsigned char text[256] = {};
  int16_t length = 255;
  tbx_list_get_cell(text + 1, &length, cell, family_list);
  text[0] = static_cast<unsigned char>(std::clamp<int16_t>(length, 0, 255));
  TQZString family;
  family.FromPPtr(text);
  return family.Wide();
}

// Finds the face by names alone: the family from the list, the style from the menu item. The first
// match in the collection's order is returned, which fits append_style keeping one item for equal
// style names. An empty list selection or a style index outside the menu gives null.
TQZFont* CFontSelector::SelectedFont() const {
  const std::wstring family = SelectedFamily();
  if (family.empty() || !style_menu || style_index < 1 || style_index > tbx_count_menu_items(style_menu)) return nullptr;
  unsigned char style[256] = {};
  tbx_get_menu_item_text(style_menu, style_index, style);
  if (style[0] == 0) return nullptr;
  for (TQZFont* font : considered_fonts(nullptr)) {
    if (font->FamilyName().Wide() != family) continue;
    unsigned char name[256] = {};
    font->StyleName().ToPPtr(name);
    if (name[0] == style[0] && std::equal(name + 1, name + 1 + name[0], style + 1)) return font;
  }
  return nullptr;
}

void CFontSelector::FillFamilyList() {
  if (!family_list) return;
  const int32_t script = keyboard_script();
  // A family is listed once, where its first face stands, even when faces of other families
  // come between its own in the collection's order.
  std::vector<std::wstring> families;
  // The script is applied to faces, not families: one face that can show it is enough to list the
  // family.
  for (TQZFont* font : considered_fonts(&script))
    if (std::find(families.begin(), families.end(), font->FamilyName().Wide()) == families.end())
      families.push_back(font->FamilyName().Wide());
  // Row 32767 lies past the end, so the rows are appended, and the result is the number of the
  // first new one. Family i then stands in row first + i.
  int16_t first = tbx_list_add_rows(static_cast<int16_t>(families.size()), 32767, family_list);
  // Row 0 is selected when there is no opening font or its family is not listed.
  int16_t chosen_row = 0;
  for (size_t i = 0; i < families.size(); ++i) {
    unsigned char text[256] = {};
    TQZString(families[i]).ToPPtr(text);
    const auto row = static_cast<int16_t>(first + static_cast<int16_t>(i));
    tbx_list_set_cell(text + 1, text[0], ShortPoint{row, 0}, family_list);
    if (opening_font && opening_font->FamilyName().Wide() == families[i]) chosen_row = row;
  }
  // open_font_selector turned drawing off so that the rows would not appear one by one. It is
  // turned on again before the return for an empty list, or the list would never draw.
  tbx_list_set_drawing(true, family_list);
  if (families.empty()) return;
  tbx_list_select_cell(true, ShortPoint{chosen_row, 0}, family_list);
  tbx_list_scroll_to_selection(family_list);
}

// Refills the menu for the selected family. The style index is kept if the new menu has that many
// items and otherwise becomes 1: index 4 in a menu of 2 styles becomes 1. With no family the menu
// stays empty.
void CFontSelector::FillStyleMenu() {
  ClearHandlerPopupMenu(&style_popup);
  const std::wstring family = SelectedFamily();
  if (family.empty()) {
    style_index = 1;
  } else {
    for (TQZFont* font : considered_fonts(nullptr))
      if (font->FamilyName().Wide() == family) append_style(style_menu, font);
    if (style_index < 1 || style_index > tbx_count_menu_items(style_menu)) style_index = 1;
  }
  popup_sync_marks(&style_popup, 0);
  popup_invalidate(&style_popup);
}

void CFontSelector::ApplySelection() {
  TQZFont* font = SelectedFont();
  // Opened without a text layer, the selector only answers SelectedFont and changes nothing.
  if (!font || !target || !target->text_record) return;
  // Each pick closes an undo step of its own before the font changes, which is why Cancel has to
  // go back to a mark and not by a single step.
  begin_layer_list_undo(kFontChangeOperation, current_canvas);
  note_text_undo(target);
  end_undo_checkpoint();
  refresh_target(target, font);
}

void CFontSelector::Cancel() {
  if (!target || !target->text_record || !opening_font) return;
  // Every font tried is an undo step of its own; left behind, the first Undo after Cancel would
  // give the text the last font but one it tried.
  if (undo_document && undo_document == current_canvas) undo_to_record(undo_document, undo_mark);
  // After the undo the layer normally has its old font again. This covers the case where it does
  // not, for instance because another canvas is current and the undo was left out.
  if (target->text_record->font != opening_font) refresh_target(target, opening_font);
}

int32_t CFontSelector::DrawItem(int16_t item) {
  if (item != kListItem) return CDialogHandler::DrawItem(item);
  if (!family_list) return 0;
  tbx_set_current_port(&dialog->port);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  tbx_set_text_style(0);
  tbx_frame_rect(&list_frame);
  // The list gets a copy of the visible region. If the port has none, the new region stays empty.
  // It is freed here in either case.
  TbxRgnHandle visible = tbx_new_region();
  if (dialog->port.visRgn) tbx_copy_region(dialog->port.visRgn, visible);
  tbx_list_update(visible, family_list);
  tbx_free_region(visible);
  return 0;
}

int32_t CFontSelector::ItemHit(int16_t item, TbxEventRecord* event) {
  if (item == kListItem && event && event->what == kTbxMouseDown && family_list) {
    tbx_set_current_port(&dialog->port);
    // The point is converted in a copy, so the event itself keeps its screen coordinates.
    ShortPoint where = event->where;
    tbx_screen_to_port_point(&where);
    if (where.v < list_rect.top || where.v >= list_rect.bottom || where.h < list_rect.left || where.h >= list_rect.right)
      return 0;
    // The family is compared before and after, so a click on the scroll bar or on the family
    // already selected adds no undo step.
    const std::wstring before = SelectedFamily();
    tbx_list_click(where, event->modifiers, family_list);
    if (SelectedFamily() != before) {
      // The old index counted another family's styles. The menu must be refilled before
      // ApplySelection, because SelectedFont reads the style's name from it.
      style_index = 1;
      FillStyleMenu();
      ApplySelection();
    }
    return 0;
  }
  if (item == kStyleItem) {
    if (popup_track_click(&style_popup)) {
      const int16_t count = style_menu ? tbx_count_menu_items(style_menu) : 0;
      // The index is brought back into the menu's range before it is used, since SelectedFont
      // gives null for one outside it.
      if (style_index < 1 || style_index > count) style_index = 1;
      popup_sync_marks(&style_popup, 1);
      ApplySelection();
    }
    return 0;
  }
  return CDialogHandler::ItemHit(item, event);
}

int32_t CFontSelector::HandleEvent(TbxEventRecord* event) {
  if (!event) return 0;
  // An activate event carries its window in message. Only those for this dialog are taken here,
  // both when it comes to the front and when it goes back; modifiers tells which.
  if (event->what == kTbxActivateEvent && event->message == reinterpret_cast<uintptr_t>(dialog)) {
    if (family_list) tbx_list_activate((event->modifiers & kTbxActiveFlag) != 0, family_list);
    ApplySelection();
    return 0;
  }
  // The document behind shows each choice as it is made: other windows keep being redrawn.
  dispatch_event(event, dialog, 0, nullptr);
  return 0;
}

CFontSelector* open_font_selector(TbxWindowRecord* parent, text_cruiser* target) {
  const int32_t script = keyboard_script();
  const std::vector<TQZFont*> fonts = considered_fonts(&script);
  // Without a layer to take it from, the first font of the program's list decides which styles the
  // menu starts with.
  TQZFont* font = target && target->text_record ? target->text_record->font : nullptr;
  if (!font) {
    TFontList* list = TFontList::GetFontList();
    font = list && list->Count() > 0 ? list->At(0) : nullptr;
  }
  int16_t style_index = 1;
  TbxMenuHandle menu = tbx_create_menu(kFontStyleMenu, kStyleMenuTitle);
  if (!menu) return nullptr;
  for (TQZFont* other : fonts) {
    if (!font || other->FamilyName().Wide() != font->FamilyName().Wide()) continue;
    append_style(menu, other);
  }
  // The font's style is the item that bears its name.
  if (font)
    for (int16_t item = 1; item <= tbx_count_menu_items(menu); ++item) {
      unsigned char text[256] = {}, name[256] = {};
      tbx_get_menu_item_text(menu, item, text);
      font->StyleName().ToPPtr(name);
      if (text[0] == name[0] && std::equal(text + 1, text + 1 + text[0], name + 1)) {
        style_index = item;
        break;
      }
    }
  tbx_install_menu(menu, -1);

  auto* selector = new CFontSelector();
  const SavedPosition& saved = saved_position();
  selector->Init(kFontSelectorDialog, parent, saved.kept ? &saved.where : nullptr, nullptr);
  // A failed dialog takes back what was done so far in reverse: the selector goes, then the menu
  // is uninstalled, then freed. The destructor saves no position, as there is no dialog.
  if (!selector->dialog) {
    delete selector;
    tbx_uninstall_menu(kFontStyleMenu);
    tbx_free_menu(menu);
    return nullptr;
  }
  selector->target = target && target->text_record ? target : nullptr;
  // Only a real target has an opening font. The substitute font from the program's list must not
  // be given to anything by Cancel.
  selector->opening_font = selector->target ? font : nullptr;
  selector->style_menu = menu;
  selector->style_index = style_index;
  // Not given the menu's number: the selector frees the menu itself when it closes.
  selector->AttachHandlerPopup(&selector->style_popup, tbx_selected_resource_file(), selector->dialog, 0, kStyleItem, -1,
                               -1, menu, &selector->style_index, nullptr, 1, 0);

  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect item_rect{};
  tbx_get_dialog_item(selector->dialog, kListItem, &kind, &handle, &item_rect);
  ShortRect view = item_rect;
  // The cells stop 15 pixels short of the item's right edge to leave room for the scroll bar: an
  // item from 10 to 210 gives a view from 10 to 195.
  view.right = static_cast<int16_t>(view.right - kScrollBarRoom);
  // No rows and one column; FillFamilyList adds the rows.
  const ShortRect data{0, 0, 0, 1};
  tbx_list_option(kSingleSelection);
  selector->family_list = tbx_list_create(&view, &data, ShortPoint{kCellHeight, static_cast<int16_t>(view.right - view.left)},
                                          0, selector->dialog, true, false, false, true);
  if (selector->family_list) {
    tbx_list_set_drawing(false, selector->family_list);
    selector->family_list->selFlags = kSingleSelection;
    selector->family_list->listFlags = kAutoScroll;
  }
  selector->list_rect = view;
  selector->list_frame = ShortRect{static_cast<int16_t>(view.top - 1), static_cast<int16_t>(view.left - 1),
                                   static_cast<int16_t>(view.bottom + 1), static_cast<int16_t>(view.right + 1)};
  // Widened only after the frame was worked out from the view: the frame stays around the cells,
  // while ItemHit also accepts clicks on the scroll bar.
  selector->list_rect.right = item_rect.right;
  tbx_set_dialog_item(selector->dialog, kListItem, kind, handle, &item_rect);
  selector->InstallItemDrawing(kListItem);

  // The mark is taken before the first ApplySelection below, which already adds an undo step, so
  // that Cancel takes that step back too.
  if (selector->target) {
    selector->undo_document = current_canvas;
    selector->undo_mark = newest_undo_record_or_canvas(current_canvas);
  }
  selector->FillFamilyList();
  if (selector->family_list) tbx_list_activate(true, selector->family_list);
  selector->ApplySelection();
  return selector;
}

void close_font_selector(CFontSelector* selector) {
  if (!selector) return;
  // The menu's handle is read before the selector is deleted. The menu itself is freed last, as
  // the selector's pop-up refers to it until then.
  TbxMenuHandle menu = selector->style_menu;
  delete selector;
  tbx_uninstall_menu(kFontStyleMenu);
  if (menu) tbx_free_menu(menu);
}
