/*
 * Makes, fills, shows and deletes the custom palettes. Their cards sit in the shared
 * score_card_list from kFirstCustomPaletteCard on, indexed by card number, with null for a free
 * number. A card holds its buttons in a circular list and may exist without a window until
 * open_custom_palette_window gives it one. To add a button, its command first gets a grid cell;
 * then the button is linked in, the command is attached and the window is refitted. The palettes'
 * menu does not follow by itself: rebuild_custom_palette_menu makes its items afresh from the
 * list.
 */
#include "commands/custom/custom_palettes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "QZCharset.h"
#include "app/frame/menu_bars.h"
#include "app/graphics/interface_drawing.h"
#include "app/text/string_lists.h"
#include "app/text/ui_texts.h"
#include "commands/CommandBarManager.h"
#include "commands/ItemData.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/command_table.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/custom/command_lines.h"
#include "palettes/CDropDownListControl.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_redraw.h"
#include "palettes/card_palettes.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_windows.h"
#include "palettes/score_card_object.h"
#include "palettes/small_pixmap.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"

using Vantyr::Brisal::Commands::CCmdMenuCmd;
using Vantyr::Brisal::Commands::CCustomPalCommand;

namespace {

constexpr uint32_t kCustomCardFlags = 0x8000000 | kCustomCardFlag;
constexpr uint32_t kMenuButtonFlags = 0x8000A00;
constexpr uint32_t kLibraryButtonFlags = 0x8010000;
constexpr int kCardNameChars = 31;
constexpr int16_t kPictureMargin = 5;
// In the order top, left, bottom, right: a title 16 high and 200 wide.
const ShortRect kCardTitle{0, 0, 16, 200};
// How far a Shift-pressed button must be dragged before it moves.
constexpr int16_t kButtonDragSlop = 10;

// The buttons of the card in the order they were added (the member list from its end).
template <typename Visit>
void each_button(score_card_object* card, Visit visit) {
  for (TQueue* n = card->members.prev; n != &card->members; n = n->prev) visit(static_cast<palette_obj*>(n));
}

// Null both for a button without a command and for one whose command is of another family, so
// callers test the result.
CCustomPalCommand* custom_command(palette_obj* button) { return dynamic_cast<CCustomPalCommand*>(button->command); }

int16_t member_count(score_card_object* card) {
  int16_t count = 0;
  each_button(card, [&](palette_obj*) { ++count; });
  return count;
}

// The new button goes first into the card's member list.
void link_first(score_card_object* card, palette_obj* button) {
  // The member list is circular with its head in the card, so these four links also hold for an
  // empty list, where next and prev are the head itself.
  button->prev = &card->members;
  button->next = card->members.next;
  card->members.next->prev = button;
  card->members.next = button;
  button->container = card;
}

void default_name(unsigned char* out, int16_t number) {
  unsigned char base[256] = {};
  get_indexed_pstring(base, kCustomPaletteNameList, kCustomPaletteNameItem);
  std::string name(reinterpret_cast<const char*>(base + 1), std::min<size_t>(base[0], 29));
  char ordinal[16];
  // Numbers the palettes from 1: card kFirstCustomPaletteCard gets 1, padded to two places.
  std::snprintf(ordinal, sizeof ordinal, " %2d", number - (kFirstCustomPaletteCard - 1));
  copy_cut_pstring(out, name + ordinal, kCardNameChars);
}

}  // namespace

void refit_custom_palette(PaletteRecord* palette) {
  if (!palette) return;
  // A palette whose window cannot be fitted is disposed of here, so delete_custom_palettes makes
  // this call its last use of the palette.
  if (!fit_palette_window(palette, true, false)) {
    dispose_palette(palette);
    return;
  }
  layout_palette_cards(palette, nullptr, false);
  update_palette_scroll_bar(palette, true);
  if (!palette->window) return;
  tbx_set_current_port(&palette->window->port);
  tbx_request_redraw_rect(&palette->window->port.portRect);
}

// Makes a card and enters it in the list, with a window or without. A negative number, or one
// already in use, is replaced by the next one past the end of the list, but not below
// kFirstCustomPaletteCard; a free number inside the list is kept. Without a window the card gets
// no layout and no menu item here; open_custom_palette_windows can supply both later.
score_card_object* new_custom_palette(const ShortRect& window_rect, int16_t number, const unsigned char* name,
                                      int16_t content_height, bool with_window) {
  PaletteRecord* palette = with_window ? new_palette_record(ShortPoint{window_rect.top, window_rect.left},
                                                            ShortPoint{window_rect.bottom, window_rect.right})
                                       : nullptr;
  std::vector<score_card_object*>& cards = score_card_list();
  const auto size = static_cast<int16_t>(cards.size());
  if (number < 0 || (number < size && cards[static_cast<size_t>(number)]))
    number = std::max<int16_t>(size, kFirstCustomPaletteCard);
  unsigned char title[kPaletteObjNameBytes] = {};
  if (name) copy_cut_pstring(title, name, kCardNameChars);
  else default_name(title, number);
  auto* card = new (std::nothrow) score_card_object(number, kCustomCardFlags, palette, kCardTitle, title, 0, nullptr);
  if (!card) return nullptr;
  if (palette) {
    // The card goes to the end of the palette's circular object list.
    TQueue* last = palette->objects.prev;
    card->prev = last;
    card->next = &palette->objects;
    last->next = card;
    palette->objects.prev = card;
  }
  card->palette_index = palette ? palette->id : -1;
  card->card_index = number;
  while (cards.size() <= static_cast<size_t>(number)) cards.push_back(nullptr);
  cards[static_cast<size_t>(number)] = card;
  card->content_height = content_height;
  card->min_content_height = kNewCustomPaletteHeight;
  if (!palette) {
    // Left open, with its buttons lying below its title; open_custom_palette_window counts on this
    // when it shifts them.
    card->closed = false;
    return card;
  }
  card->Open(false);
  refit_custom_palette(palette);
  rebuild_custom_palette_menu();
  return card;
}

void delete_custom_palettes(score_card_object** cards, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    score_card_object* card = cards[i];
    if (!card) continue;
    PaletteRecord* palette = card->palette;
    // The buttons go in the order they were added, each letting go of its command's bindings.
    while (card->members.prev != &card->members) {
      auto* button = static_cast<palette_obj*>(card->members.prev);
      // The button is out of the list before Detach and the delete, so nothing that walks the
      // members can meet it half gone.
      button->prev->next = button->next;
      button->next->prev = button->prev;
      if (CCustomPalCommand* command = custom_command(button)) command->Detach(button);
      // The hot object is a plain pointer shared by the palettes; it is cleared so that it does
      // not outlive the button.
      if (hot_palette_object() == button) hot_palette_object() = nullptr;
      delete button;
    }
    card->members.next = card->members.prev = &card->members;
    if (palette) {
      // A card without a palette was not put into an object list, so it has no neighbours to join.
      // One that had neighbours is then linked to itself, and no longer points into the list.
      card->prev->next = card->next;
      card->next->prev = card->prev;
      card->prev = card->next = card;
    }
    if (hot_palette_object() == card) hot_palette_object() = nullptr;
    delete card;  // its number becomes free
    cards[i] = nullptr;
    if (palette) refit_custom_palette(palette);
  }
  rebuild_custom_palette_menu();
}

void delete_all_custom_palettes() {
  // Gathered first and deleted afterwards, because deleting a card changes the list being walked.
  // Here the card's flag decides; delete_unplaced_custom_palettes goes by number instead.
  std::vector<score_card_object*> custom;
  for (score_card_object* card : score_card_list())
    if (card && (card->flags & kCustomCardFlag)) custom.push_back(card);
  if (!custom.empty()) delete_custom_palettes(custom.data(), static_cast<int32_t>(custom.size()));
}

void delete_unplaced_custom_palettes() {
  std::vector<score_card_object*> unplaced;
  for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n)
    if (score_card_object* card = score_card_list()[n]; card && !card->palette) unplaced.push_back(card);
  if (!unplaced.empty()) delete_custom_palettes(unplaced.data(), static_cast<int32_t>(unplaced.size()));
}

std::vector<score_card_object*> custom_palette_cards() {
  std::vector<score_card_object*> cards;
  for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n)
    if (score_card_list()[n]) cards.push_back(score_card_list()[n]);
  return cards;
}

PaletteRecord* open_custom_palette_window(score_card_object* card, const ShortRect& place) {
  // A null card, one without the custom flag and one that already has a palette are refused, so
  // the caller may pass every slot of the list.
  if (!card || !(card->flags & kCustomCardFlag) || card->palette) return nullptr;
  PaletteRecord* palette = new_palette_record(ShortPoint{place.top, place.left}, ShortPoint{place.bottom, place.right});
  if (!palette) return nullptr;
  // The card moves into the window: its members are kept relative to its title while it is
  // closed, so it is closed on the way and opened in the window.
  card->closed = true;
  // Takes the title's bottom off each button: with a bottom of 16, a button at 26 goes to 10.
  for (TQueue* m = card->members.next; m != &card->members; m = m->next)
    static_cast<palette_obj*>(m)->MoveBy(0, static_cast<int16_t>(-card->bounds.bottom));
  card->palette = palette;
  card->palette_index = palette->id;
  // The buttons were made with a null palette and have to learn the new one before the card is
  // opened and laid out.
  for (TQueue* m = card->members.next; m != &card->members; m = m->next) static_cast<palette_obj*>(m)->SetPalette(palette);
  TQueue* last = palette->objects.prev;
  card->prev = last;
  card->next = &palette->objects;
  last->next = card;
  palette->objects.prev = card;
  // The card takes the width of the window its stored place gives, so that the refit keeps it.
  const ShortRect content = palette_content_rect(palette);
  // A content 260 wide and a card 200 wide give 60 to add. A window no wider than the card leaves
  // the card as it is.
  const auto wider = static_cast<int16_t>((content.right - content.left) - (card->bounds.right - card->bounds.left));
  if (wider > 0) card->PaletteResized(wider, 0);
  card->Open(false);
  refit_custom_palette(palette);
  return palette;
}

ShortRect free_custom_palette_place(ShortRect place) {
  // A place is taken when a shown palette's content has exactly this top left corner. Hidden
  // palettes and null slots do not count.
  const auto taken = [](const ShortRect& p) {
    for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n) {
      const score_card_object* card = score_card_list()[n];
      if (!custom_palette_shown(card)) continue;
      ShortRect content{};
      tbx_window_screen_rect(card->palette->window, kTbxContentRect, &content);
      if (content.top == p.top && content.left == p.left) return true;
    }
    return false;
  };
  // Bounded by the palettes there are, each of which can take one step.
  for (size_t steps = 0; steps < score_card_list().size() && taken(place); ++steps)
    tbx_offset_rect(&place, kCustomPaletteCascadeStep, kCustomPaletteCascadeStep);
  return place;
}

void open_custom_palette_windows() {
  ShortRect place{100, 100, 164, 300};
  for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n) {
    // Checked again before each card, since the windows opened so far count as taken. The further
    // step below is made just for a card that did get a window.
    place = free_custom_palette_place(place);
    if (open_custom_palette_window(score_card_list()[n], place))
      tbx_offset_rect(&place, kCustomPaletteCascadeStep, kCustomPaletteCascadeStep);
  }
  rebuild_custom_palette_menu();
}

void rebuild_custom_palette_menu() {
  const MenuBarGlobals& g = menu_bar_globals();
  TbxMenuHandle menu = g.customPaletteMenu;
  if (!menu) return;
  // The number of the first palette item; the separator stands just before it. With first at 5,
  // items are deleted until 3 are left, the line becomes item 4 and the first palette item 5.
  const int16_t first = g.firstAddedCustomPaletteItem;
  while (tbx_count_menu_items(menu) > first - 2) tbx_delete_menu_item(menu, tbx_count_menu_items(menu));
  static const unsigned char kSeparator[] = "\x02(-";
  static const unsigned char kBlankItemText[] = "\x01 ";
  tbx_append_menu_item(menu, kSeparator);
  const ItemData* toggle = find_item_data_by_name("MenuWindow|ToggleCustomPalette");
  for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n) {
    score_card_object* card = score_card_list()[n];
    if (!card) continue;
    // Added blank and named by a separate call, as appending reads marks in its text, such as the
    // "(-" of the line above.
    tbx_append_menu_item(menu, kBlankItemText);
    const int16_t item = tbx_count_menu_items(menu);
    tbx_set_menu_item_text(menu, item, card->control_name);
    if (toggle) {
      // Every palette item carries the tag of the same toggle command, so the tag alone does not
      // tell the palettes apart.
      const uint32_t tag = item_data_tag(toggle);
      tbx_attach_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag);
    }
    tbx_check_menu_item(menu, item, custom_palette_shown(card));
  }
}

bool custom_palette_shown(const score_card_object* card) {
  return card && card->page == 0 && card->palette && card->palette->window && card->palette->window->visible;
}

void toggle_custom_palette(int16_t number) {
  score_card_object* card = score_card_at(number);
  if (!card) return;
  if (custom_palette_shown(card)) {
    tbx_hide_window(card->palette->window);
  } else {
    // This opens windows for all cards that have none, not for this card alone, and rebuilds the
    // menu on the way.
    if (!card->palette) open_custom_palette_windows();
    card->Show(true);
    if (card->palette && card->palette->window) {
      tbx_show_window(card->palette->window);
      tbx_select_window(card->palette->window);
    }
  }
  rebuild_custom_palette_menu();
}

void add_menu_command_button(score_card_object* card, CCmdMenuCmd* command) {
  if (!card || !command) return;
  const ShortRect rect{10, 10, 50, 50};
  // The button's number is the count of members before it is linked, so the first one gets 0.
  auto* button = new (std::nothrow) push_btn_object(member_count(card), card->palette, rect, command->name);
  if (!button) return;
  button->flags = kMenuButtonFlags;
  button->command = command;
  copy_cut_pstring(button->note, command->tip, kPaletteLongName - 1);
  copy_cut_pstring(button->command_name, command->command_name, kPaletteLongName - 1);
  link_first(card, button);
  // Attach comes after linking, when the button has its card, its flags and its command name.
  command->Attach(button);
  button->FitToContent();
  // The fitted width is rounded to the grid: up to one cell takes 1, anything wider takes 2. Both
  // rectangles then get exactly that width, and the cell count tells the grid which cells are
  // covered.
  command->cells = button->bounds.right - button->bounds.left <= kCustomGridCell ? 1 : 2;
  button->bounds.right = static_cast<int16_t>(button->bounds.left + kCustomGridCell * command->cells);
  button->draw_rect.right = static_cast<int16_t>(button->draw_rect.left + kCustomGridCell * command->cells);
  if (button->palette) refit_custom_palette(button->palette);
}

// Gives the card a picture button for the command, with the command's icon inside a clear margin.
// Without a usable icon, or without memory, it returns with the card's list unchanged; the caller
// compares the first member before and after to learn whether the button took the command.
void add_library_button(score_card_object* card, CCustomPalCommand* command) {
  if (!card || !command) return;
  TbxHandle icon = command->GetIcon();
  // The block is a rectangle followed by 4 bytes for each pixel, row by row. It has to hold the
  // rectangle before that can be read, and then rows times columns pixels: 16 by 16 needs 1024
  // bytes after the rectangle.
  if (!icon || tbx_get_handle_size(icon) < static_cast<int32_t>(sizeof(ShortRect))) return;
  ShortRect icon_bounds;
  std::memcpy(&icon_bounds, *icon, sizeof icon_bounds);
  const int16_t rows = static_cast<int16_t>(icon_bounds.bottom - icon_bounds.top);
  const int16_t columns = static_cast<int16_t>(icon_bounds.right - icon_bounds.left);
  if (rows <= 0 || columns <= 0 ||
      tbx_get_handle_size(icon) < static_cast<int32_t>(sizeof(ShortRect)) + 4 * rows * columns)
    return;
  TbxHandle picture = new_small_pixmap(static_cast<int16_t>(rows + 2 * kPictureMargin),
                                       static_cast<int16_t>(columns + 2 * kPictureMargin));
  if (!picture) return;
  // The margin is left clear (0xFFFFFFFF: white, and invisible); the icon is copied in opaque.
  uint32_t* pixels = small_pixmap_pixels(picture);
  // The margin counts on both sides: an icon 16 wide gives 26, and its first pixel lands at index
  // 5 * 26 + 5 = 135.
  const int32_t width = columns + 2 * kPictureMargin;
  std::fill(pixels, pixels + width * (rows + 2 * kPictureMargin), 0xFFFFFFFFu);
  for (int16_t r = 0; r < rows; ++r)
    for (int16_t c = 0; c < columns; ++c) {
      uint32_t word;
      std::memcpy(&word, *icon + sizeof(ShortRect) + 4 * (r * columns + c), 4);
      pixels[(r + kPictureMargin) * width + c + kPictureMargin] = word & 0x00FFFFFFu;
    }
  ShortRect rect{0, 0, static_cast<int16_t>(rows + 2 * kPictureMargin), static_cast<int16_t>(width)};
  tbx_offset_rect(&rect, static_cast<int16_t>(card->bounds.left + kCustomGridMargin),
                  static_cast<int16_t>(card->bounds.bottom + kCustomGridMargin));
  auto* button = new (std::nothrow) rect_picture_object(member_count(card), card->palette, rect, picture);
  if (!button) {
    // No button has taken the picture, so it is freed here.
    tbx_free_handle(picture);
    return;
  }
  // Pinned to the top-left corner, as an object read from a palette resource is when it names
  // no edge: unpinned, a resize of the palette would move its left and top edges and squeeze the
  // picture out of the bounds it is drawn into. The card's grid places it by its cell anyway.
  button->flags = kLibraryButtonFlags | kPaletteObjLeftPinned | kPaletteObjTopPinned;
  button->command = command;
  copy_cut_pstring(button->note, command->tip, kPaletteLongName - 1);
  copy_cut_pstring(button->command_name, std::string("Use Command"), kPaletteLongName - 1);
  link_first(card, button);
  command->Attach(button);
  if (button->palette) refit_custom_palette(button->palette);
}

// Makes a menu command and puts it right after the last button in the reading order of the grid.
// Returns the button, or null with nothing added.
palette_obj* new_menu_command_button(score_card_object* card, const unsigned char* name, const unsigned char* tip,
                                     const unsigned char* command_name) {
  if (!card || !name || !tip || !command_name) return nullptr;
  auto* command = new (std::nothrow) CCmdMenuCmd(name, tip, command_name);
  if (!command) return nullptr;
  int16_t row = -1, column = -1;
  each_button(card, [&](palette_obj* button) {
    const CCustomPalCommand* c = custom_command(button);
    if (!c) return;
    const int16_t last = static_cast<int16_t>(c->column + c->cells - 1);
    // Finds the lowest row in use and the last column covered in it. If that row holds one button
    // at column 0 with 2 cells, last is 1 and the new button goes to column 2 of the same row; no
    // new row is begun here.
    if (c->row > row || (c->row == row && column < c->column + c->cells)) {
      row = c->row;
      column = last;
    }
  });
  // Row -1 means that no custom command was met, and the first button goes to cell 0, 0. The cell
  // is set before the button is added, because adding it refits the window.
  command->row = row < 0 ? 0 : row;
  command->column = row < 0 ? 0 : static_cast<int16_t>(column + 1);
  // A new button becomes the first member, so an unchanged first member means that none was made.
  const TQueue* first = card->members.next;
  add_menu_command_button(card, command);
  if (card->members.next == first) {
    delete command;  // no button could be made
    return nullptr;
  }
  return static_cast<palette_obj*>(card->members.next);
}

void add_menu_item_to_custom_palette(int32_t selection, score_card_object* card) {
  if (!card)
    card = new_custom_palette(free_custom_palette_place(ShortRect{100, 100, 200, 200}), -1, nullptr,
                              kNewCustomPaletteHeight, true);
  if (!card) return;
  // Splits the pick as the menus pack it: 0x00810003 gives menu 129 and item 3.
  const auto menu_id = static_cast<int16_t>(selection >> 16);
  const auto item = static_cast<int16_t>(selection & 0xFFFF);
  TbxMenuHandle menu = tbx_find_menu(menu_id);
  uint32_t tag = 0, size = 0;
  // An item without a command tag of exactly this size stands for no command and adds nothing.
  if (!menu || tbx_get_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &size, &tag) != 0 ||
      size != sizeof tag)
    return;
  const ItemData* record = item_data_from_tag(tag);
  if (!record) return;
  const std::string key = record->guid;
  std::wstring wide;
  look_up_ui_text(key.c_str(), wide);
  unsigned char name[256] = {}, command_name[256] = {};
  copy_cut_pstring(name, w_to_mb(wide), kCardNameChars);
  copy_cut_pstring(command_name, key, 63);
  // The item's text serves as both name and tip; the key is what finds the command again.
  palette_obj* button = new_menu_command_button(card, name, name, command_name);
  if (!button) return;
  // An item's state is worked out when its menu opens, and the pick left every item enabled:
  // the item's own update procedure says first whether the command can run now.
  MenuItemUpdateRecord current;
  current.menu_id = menu_id;
  current.item = item;
  current.item_data = record;
  update_menu_item_by_command(&current);
  // Item 0 is the menu itself: a command counts as usable when both its menu and its own item are
  // enabled.
  static_cast<push_btn_object*>(button)->disabled =
      tbx_menu_item_enabled(menu, 0) && tbx_menu_item_enabled(menu, item) ? 0 : 1;
  refit_custom_palette(button->palette);
}

// Puts a cell of a library selector on the palette under the point, or on a new palette when there
// is none. The point is in screen coordinates, and a negative index means the selected cell.
void drop_selector_cell_on_custom_palette(ShortPoint point, CDropDownListControl* control, int32_t index) {
  if (!control) return;
  if (index < 0) index = control->selected_index;
  if (index < 0 || index >= control->cell_count) return;
  score_card_object* target = nullptr;
  ShortPoint local{};
  // The loop ends at the first palette hit, so local keeps the point in that palette's coordinates
  // for the cell worked out below.
  for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size() && !target; ++n) {
    score_card_object* card = score_card_list()[n];
    if (!card || !card->palette || !card->palette->window || !card->palette->window->visible) continue;
    tbx_set_current_port(&card->palette->window->port);
    local = point;
    tbx_screen_to_port_point(&local);
    if (tbx_point_in_rect(local, &card->draw_rect)) target = card;
  }
  int16_t row = 0, column = 0;
  if (target) {
    // Whole cells from the grid's origin: a point 2.5 cells past the margin gives column 2.
    // Division truncates towards zero, so a point in front of the grid by less than a cell gives
    // 0. A taken cell moves the choice to the right in the same row.
    column = static_cast<int16_t>((local.h - target->draw_rect.left - kCustomGridMargin) / kCustomGridCell);
    row = static_cast<int16_t>((local.v - target->bounds.bottom - kCustomGridMargin) / kCustomGridCell);
    while (!custom_palette_cells_free(target, column, row, 1)) ++column;
  } else {
    ShortRect rect{0, 0, 200, 64};
    // Sets the new window so that the point falls inside it: a drop at 300 across and 400 down
    // gives left 284 and top 352.
    tbx_offset_rect(&rect, static_cast<int16_t>(point.h - 16), static_cast<int16_t>(point.v - 48));
    target = new_custom_palette(rect, -1, nullptr, kNewCustomPaletteHeight, true);
    if (!target) return;
  }
  // Owned here until a button has taken it, so a command of another family, or one whose button
  // could not be made, is freed on return.
  std::unique_ptr<Vantyr::Brisal::Commands::CCommand> made(control->CreateCommand(index));
  auto* command = dynamic_cast<CCustomPalCommand*>(made.get());
  if (!command) return;
  command->column = column;
  command->row = row;
  command->cells = 1;
  const TQueue* first = target->members.next;
  add_library_button(target, command);
  if (target->members.next != first) made.release();  // the button owns it now
}

// Drags a button with Shift held to another cell, or off its palette to remove it. Returns -1 when
// the press is not taken as a drag, and 1 when it has been dealt with. After 1 the button may be
// gone, so the caller must not go on using it.
int32_t move_custom_palette_button(palette_obj* button, const TbxEventRecord* event) {
  auto* card = button ? dynamic_cast<score_card_object*>(button->container) : nullptr;
  CCustomPalCommand* command = card ? custom_command(button) : nullptr;
  if (!command || !event || !(event->modifiers & kTbxShiftKey)) return -1;
  ShortRect outline = button->draw_rect;
  ShortPoint corner{outline.top, outline.left}, far_corner{outline.bottom, outline.right};
  tbx_port_to_screen_point(&corner);
  tbx_port_to_screen_point(&far_corner);
  outline = ShortRect{corner.v, corner.h, far_corner.v, far_corner.h};
  ShortPoint offset{};
  const int16_t drag = drag_rect_outline_at(&outline, event->where, kButtonDragSlop, &offset, nullptr);
  if (drag == kDragNone) return -1;
  PaletteRecord* palette = card->palette;
  auto mark_card = [&] {
    if (!palette || !palette->window) return;
    tbx_set_current_port(&palette->window->port);
    tbx_request_redraw_rect(&card->draw_rect);
  };
  // Any other outcome of the drag leaves the button in its cell and ends with a redraw.
  if (drag == kDragMoved) {
    mark_card();
    // The press point moved by the drag's offset: 60 across with an offset of 70 gives 130. So the
    // pointer decides the cell, not the button's corner.
    const ShortPoint drop{static_cast<int16_t>(event->where.v + offset.v), static_cast<int16_t>(event->where.h + offset.h)};
    if (!tbx_point_in_rect(drop, &card->draw_rect)) {
      // Out of the palette: the button goes, letting go of its command's bindings first.
      button->prev->next = button->next;
      button->next->prev = button->prev;
      button->prev = button->next = button;
      if (hot_palette_object() == button) hot_palette_object() = nullptr;
      command->Detach(button);
      delete button;
      if (palette) refit_custom_palette(palette);
      return 1;
    }
    // The button gives up its cells before a free one is sought. Otherwise a two-cell button at
    // column 0 dropped on column 1 would find its own right half there and be pushed to column 2.
    command->row = command->column = -1;
    auto column = static_cast<int16_t>((drop.h - card->extra_hit_rect.left - kCustomGridMargin) / kCustomGridCell);
    const auto row = static_cast<int16_t>((drop.v - card->extra_hit_rect.top - kCustomGridMargin) / kCustomGridCell);
    while (!custom_palette_cells_free(card, column, row, command->cells)) ++column;
    command->row = row;
    command->column = column;
    card->ArrangeItems();
  }
  mark_card();
  return 1;
}

bool custom_palette_cells_free(score_card_object* card, int16_t first, int16_t row, int16_t count) {
  if (!card) return true;
  // A two-cell button covers the cell right of its start too: counting only start cells would
  // let a new button land on its right half.
  bool free = true;
  each_button(card, [&](palette_obj* button) {
    const CCustomPalCommand* c = custom_command(button);
    // Two runs of cells overlap when each begins before the other ends. A button at column 2 with
    // 2 cells covers 2 and 3: for first 3 and count 1 both tests hold, while for first 4 the
    // second fails, as 4 is not greater than 4. A cell count of 0 is taken as 1.
    if (c && c->row == row && c->column < first + count && c->column + std::max<int16_t>(c->cells, 1) > first)
      free = false;
  });
  return free;
}
