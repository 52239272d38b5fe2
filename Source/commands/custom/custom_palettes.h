// The custom palettes: floating palettes a person fills with buttons for menu commands, session
// scripts and library items. Each is a score card marked as custom (flag 0x2000) under a card
// number of 47 or more, shown in a palette window of its own; its buttons are the card's members,
// each carrying the command object that says what it does and which cell of the 44-pixel grid it
// takes.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"

class CDropDownListControl;
class palette_obj;
class score_card_object;
struct PaletteRecord;

namespace Vantyr::Brisal::Commands {
class CCmdMenuCmd;
class CCustomPalCommand;
}  // namespace Vantyr::Brisal::Commands

constexpr int16_t kNewCustomPaletteHeight = 64;
// How far each new custom palette window cascades from the one before.
constexpr int16_t kCustomPaletteCascadeStep = 30;
// The default names: this text of the frame texts, then the palette's ordinal.
constexpr int16_t kCustomPaletteNameList = 400;
constexpr int16_t kCustomPaletteNameItem = 74;

// A new custom palette under the number (-1, or a number taken: the end of the card list, at
// least 47), named (at most 31 characters; null: the default name with its ordinal), its buttons'
// area `content_height` high; with a window it is shown in one at the rectangle, fitted to its
// buttons. Null when the card cannot be made.
score_card_object* new_custom_palette(const ShortRect& window_rect, int16_t number, const unsigned char* name,
                                      int16_t content_height, bool with_window);
// Deletes the cards with their buttons (each button's command let go of first); a palette left
// without cards goes. Null entries are skipped; every entry is made null.
void delete_custom_palettes(score_card_object** cards, int32_t count);
void delete_all_custom_palettes();
// Once the workspace's palettes are in place: every custom card that no window took is deleted
// (the next quit would not store it, and its number would stay taken).
void delete_unplaced_custom_palettes();
// The custom palettes in card-number order (the order of the menus and lists that show them).
std::vector<score_card_object*> custom_palette_cards();
// Fits the custom palette's window around its cards after a change; a palette with nothing left
// to show is disposed of.
void refit_custom_palette(PaletteRecord* palette);
// The place itself, or moved on by 30 pixels right and down as often as a shown custom palette's
// window already starts there, so that a new window never covers one exactly.
ShortRect free_custom_palette_place(ShortRect place);
// Gives every custom palette that has no window one, cascading from the top left of the screen
// (the palettes read at start-up, for which no layout keeps a place).
void open_custom_palette_windows();
// The custom card in a new shown window of its own at the screen rectangle, fitted to its
// buttons; null when the card already has one or none can be made.
PaletteRecord* open_custom_palette_window(score_card_object* card, const ShortRect& place);

// The Window menu's Custom Palette submenu: below its own items a separator, then every custom
// palette by name in card-number order, checked while it shows.
void rebuild_custom_palette_menu();
bool custom_palette_shown(const score_card_object* card);
// Shows the custom palette of the number when it is hidden, hides it when it shows.
void toggle_custom_palette(int16_t number);

// A menu-command button for the command, sized to its title: one cell when 44 pixels hold it,
// else two. Nothing without card or command.
void add_menu_command_button(score_card_object* card, Vantyr::Brisal::Commands::CCmdMenuCmd* command);
// A library button showing the command's picture with a white margin of five pixels; nothing
// when the command has no picture.
void add_library_button(score_card_object* card, Vantyr::Brisal::Commands::CCustomPalCommand* command);
// A menu-command button in the cell right of the rightmost button of the lowest row.
palette_obj* new_menu_command_button(score_card_object* card, const unsigned char* name, const unsigned char* tip,
                                     const unsigned char* command_name);
// The command of a menu item (menu id << 16 | item) on the card, or on a new custom palette.
void add_menu_item_to_custom_palette(int32_t selection, score_card_object* card);
// A selector's cell (negative: its selection) dropped at the screen point: onto the cell under
// the point of the custom palette there (the next free one to the right), or onto a new palette.
void drop_selector_cell_on_custom_palette(ShortPoint global_point, CDropDownListControl* control, int32_t index);
// A Shift-click on a button of a custom palette lets the person drag its outline: dropped in the
// palette, the button takes the free cell under the drop (or the next free one to the right);
// dropped outside, it goes with its command. -1 when the click is no such move (the button is
// not in a custom palette, or the mouse went up before it left 10 pixels around the click): the
// button takes it as an ordinary click. Else 1: the click is taken.
int32_t move_custom_palette_button(palette_obj* button, const struct TbxEventRecord* event);
// Whether no button of the card starts in the row in one of the `count` columns from `first`.
bool custom_palette_cells_free(score_card_object* card, int16_t first, int16_t row, int16_t count);
