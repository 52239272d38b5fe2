// Custom palettes on the headless desktop: their numbers and names, their buttons on the grid,
// deleting them, and the file that keeps them.
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

#include "pascal_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/menu_bars.h"
#include "commands/CCmdSetBrush.h"
#include "commands/CommandInvocation.h"
#include "commands/actions/command_actions.h"
#include "commands/control_binding.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/custom/command_lines.h"
#include "commands/custom/custom_palettes.h"
#include "tbx_dialog.h"
#include "app/dialogs/dialog_services.h"
#include "commands/custom/add_command_dialog.h"
#include "commands/main_dispatcher.h"
#include "commands/custom/custom_palettes_file.h"
#include "commands/custom/palette_organizer.h"
#include "tbx_dialog_answers.h"
#include "app/frame/startup.h"
#include "app/frame/winmain.h"
#include "tbx_globals.h"
#include "app/graphics/screen_geometry.h"
#include "clock.h"
#include "desktop.h"
#include "input_script.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "paint/paint_target.h"
#include "palettes/CDropDownListControl.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_palettes.h"
#include "palettes/objects/scroll_bar_object.h"
#include "commands/scroll_extents_procs.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/palette_resizing.h"
#include "palettes/palette_redraw.h"
#include "palettes/score_card_object.h"
#include "palettes/small_pixmap.h"
#include "content/papers/paper_grain.h"
#include "commands/CommandBarManager.h"
#include "commands/ItemData.h"
#include "commands/tests/user_files_folder_cases.h"
#include "palettes/palette_layout_record.h"
#include "program_alerts.h"
#include "files/saved_sf_state.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "TbxWindowRecord.h"

namespace {

using namespace Vantyr::Brisal::Commands;

using P = testkit::PascalText;

std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

const ShortRect kPlace{100, 100, 164, 300};

std::vector<palette_obj*> buttons_of(score_card_object* card) {
  std::vector<palette_obj*> out;
  for (TQueue* n = card->members.prev; n != &card->members; n = n->prev) out.push_back(static_cast<palette_obj*>(n));
  return out;
}

CCustomPalCommand* command_of(palette_obj* button) { return dynamic_cast<CCustomPalCommand*>(button->command); }

// A paper command with a picture of rows x columns, all red.
CCmdSetPaper* paper_with_icon(const std::string& name, int16_t rows, int16_t columns) {
  auto* paper = new CCmdSetPaper(P("Papers"), P(name), P(name));
  paper->icon = new_small_pixmap(rows, columns);
  uint32_t* pixels = small_pixmap_pixels(paper->icon);
  for (int i = 0; i < rows * columns; ++i) pixels[i] = 0x7FFF0000u;
  return paper;
}

class CustomPalettes : public testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    init_palette_list();
    ASSERT_TRUE(program_.open());  // the default names come from the program's texts
    score_card_list().assign(kFirstCustomPaletteCard, nullptr);
  }
  void TearDown() override {
    delete_all_custom_palettes();
    score_card_list().clear();
    clear_control_bindings();
  }

  plat::test::Desktop desktop_;
  testkit::ProgramAlerts program_;
};

TEST_F(CustomPalettes, NumbersTakeTheEndOfTheListOrAFreeEntryAndNamesCountFromOne) {
  score_card_object* first = new_custom_palette(kPlace, -1, nullptr, 64, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->card_index, 47);
  EXPECT_EQ(score_card_list().size(), 48u);
  EXPECT_EQ(text(first->control_name), "Custom  1");
  EXPECT_EQ(first->palette_index, -1);
  EXPECT_FALSE(first->closed);
  EXPECT_EQ(new_custom_palette(kPlace, 47, nullptr, 64, false)->card_index, 48);  // taken: the end
  score_card_object* far = new_custom_palette(kPlace, 80, P(std::string(40, 'n')), 64, false);
  EXPECT_EQ(far->card_index, 80);
  EXPECT_EQ(score_card_list().size(), 81u);
  EXPECT_EQ(far->control_name[0], 31);
  EXPECT_EQ(new_custom_palette(kPlace, 60, nullptr, 64, false)->card_index, 60);  // a free entry
  EXPECT_EQ(text(score_card_list()[60]->control_name), "Custom 14");
}

TEST_F(CustomPalettes, MenuCommandButtonsFollowTheLowestRowAndTakeOneOrTwoCells) {
  score_card_object* card = new_custom_palette(kPlace, -1, P("Tools"), 64, true);
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card->palette, nullptr);
  ASSERT_TRUE(card->palette->window->visible);
  palette_obj* undo = new_menu_command_button(card, P("U"), P("Undo"), P("MenuEdit|Undo"));
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(command_of(undo)->row, 0);
  EXPECT_EQ(command_of(undo)->column, 0);
  EXPECT_EQ(command_of(undo)->cells, 1);
  EXPECT_EQ(undo->bounds.right - undo->bounds.left, 44);
  palette_obj* wide = new_menu_command_button(card, P("Select All Layers"), P("tip"), P("MenuSelect|All"));
  EXPECT_EQ(command_of(wide)->column, 1);
  EXPECT_EQ(command_of(wide)->cells, 2);
  EXPECT_EQ(wide->bounds.right - wide->bounds.left, 88);
  EXPECT_EQ(command_of(new_menu_command_button(card, P("Cut"), P("Cut"), P("MenuEdit|Cut")))->column, 3);
  // The grid: ten pixels in from the card's left and below its title, 44 to a cell, centred.
  const int16_t top = card->bounds.bottom;
  EXPECT_EQ(undo->bounds.top, top + 10 + (44 - 20) / 2);
  EXPECT_EQ(undo->bounds.left, 10);
  EXPECT_EQ(wide->bounds.left, 10 + 44);
  // The lowest row wins over the rightmost column.
  command_of(wide)->row = 2;
  command_of(wide)->column = 0;
  EXPECT_EQ(command_of(new_menu_command_button(card, P("Copy"), P("Copy"), P("MenuEdit|Copy")))->row, 2);
  EXPECT_FALSE(custom_palette_cells_free(card, 3, 0, 1));
  EXPECT_TRUE(custom_palette_cells_free(card, 1, 0, 2));
  EXPECT_EQ(text(static_cast<push_btn_object*>(undo)->command_name), "MenuEdit|Undo");
  EXPECT_EQ(next_bound_control(nullptr, 0), nullptr);  // menu names bind to no control here
  redraw_palette_rect(card->palette, nullptr, 0);
}

TEST_F(CustomPalettes, ALibraryButtonShowsTheItemsPictureWithAWhiteMargin) {
  score_card_object* card = new_custom_palette(kPlace, -1, nullptr, 64, true);
  CCmdSetPaper* paper = paper_with_icon("Basic Paper", 24, 30);
  paper->row = paper->column = 0;
  paper->cells = 1;
  add_library_button(card, paper);
  std::vector<palette_obj*> buttons = buttons_of(card);
  ASSERT_EQ(buttons.size(), 1u);
  auto* button = static_cast<rect_picture_object*>(buttons[0]);
  EXPECT_EQ(button->kind, 19);
  EXPECT_EQ(text(button->command_name), "Use Command");
  EXPECT_EQ(text(button->note), "Basic Paper");
  ASSERT_NE(button->picture, nullptr);
  EXPECT_EQ(small_pixmap_rows(button->picture), 34);
  EXPECT_EQ(small_pixmap_columns(button->picture), 40);
  const uint32_t* pixels = small_pixmap_pixels(button->picture);
  EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[5 * 40 + 5], 0x00FF0000u);  // opaque
  // Without a picture there is no button.
  auto* bare = new CCmdSetPaper(P("Papers"), P("Missing"), P("Missing"));
  add_library_button(card, bare);
  EXPECT_EQ(buttons_of(card).size(), 1u);
  delete bare;
}

// A selector whose every cell stands for a paper with a picture.
class PaperCells : public CDropDownListControl {
 public:
  PaperCells() { cell_count = 2; }
  CCommand* CreateCommand(int32_t index) override { return paper_with_icon("Paper " + std::to_string(index), 24, 30); }
};

// A button two cells wide covers both: an item dropped on its right half, or a button moved
// there, goes to the next cell that nothing covers instead of hiding half of the wide one.
TEST_F(CustomPalettes, ACellUnderAWideButtonIsNotFree) {
  score_card_object* card = new_custom_palette(kPlace, -1, P("Tools"), 64, true);
  palette_obj* wide = new_menu_command_button(card, P("Select All Layers"), P("tip"), P("MenuSelect|All"));
  ASSERT_EQ(command_of(wide)->cells, 2);
  EXPECT_FALSE(custom_palette_cells_free(card, 1, 0, 1));
  EXPECT_FALSE(custom_palette_cells_free(card, 1, 0, 3));
  EXPECT_TRUE(custom_palette_cells_free(card, 2, 0, 1));
  EXPECT_TRUE(custom_palette_cells_free(card, 0, 1, 2));
  tbx_set_current_port(&card->palette->window->port);
  ShortPoint over_right_half{static_cast<int16_t>(card->bounds.bottom + 10 + 22),
                             static_cast<int16_t>(card->draw_rect.left + 10 + 44 + 22)};
  tbx_port_to_screen_point(&over_right_half);
  PaperCells papers;
  drop_selector_cell_on_custom_palette(over_right_half, &papers, 1);
  const std::vector<palette_obj*> buttons = buttons_of(card);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(command_of(buttons[1])->row, 0);
  EXPECT_EQ(command_of(buttons[1])->column, 2);
  EXPECT_GE(buttons[1]->bounds.left, wide->bounds.right);
}

// A palette with more rows of buttons than it shows is made taller by its size box: the card's
// button area grows with the window, and the rows below come into view.
TEST_F(CustomPalettes, ThePalettesSizeBoxMakesTheButtonAreaTaller) {
  plat::Clock::instance().set_virtual(true);
  refresh_screen_geometry(get_screen_geometry());
  score_card_object* card = new_custom_palette(ShortRect{100, 100, 164, 300}, -1, P("Many"), 64, true);
  for (int i = 0; i < 9; ++i) {
    palette_obj* button = new_menu_command_button(card, P("U"), P("Undo"), P("MenuEdit|Undo"));
    command_of(button)->row = static_cast<int16_t>(i / 3);
    command_of(button)->column = static_cast<int16_t>(i % 3);
  }
  // A library button keeps the size of its picture however the palette is resized: drawn into
  // other bounds the picture would not fit them.
  CCmdSetPaper* paper = paper_with_icon("Basic Paper", 24, 30);
  paper->row = 3;
  paper->column = 0;
  paper->cells = 1;
  add_library_button(card, paper);
  palette_obj* picture_button = buttons_of(card).back();
  ASSERT_EQ(picture_button->kind, 19);
  refit_custom_palette(card->palette);
  ASSERT_EQ(card->content_height, 64);
  PaletteRecord* palette = card->palette;
  ASSERT_TRUE(palette->flags & kPaletteSizeBox);
  const ShortRect box = palette_size_box_rect(palette);
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  const POINT press{content.left + (box.left + box.right) / 2, content.top + (box.top + box.bottom) / 2};
  desktop_.input().at(plat::test::ms(5)).move_to(press).press(plat::test::Button::Left)
      .drag_by(POINT{176, 88}, 4, plat::test::ms(10)).release(plat::test::Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  tbx_set_current_port(&palette->window->port);
  down.where = ShortPoint{static_cast<int16_t>((box.top + box.bottom) / 2), static_cast<int16_t>((box.left + box.right) / 2)};
  const int16_t height_before = palette->height, width_before = palette->width;
  palette->handlers->click(palette->handlers, &down);
  EXPECT_EQ(palette->height, height_before + 88);
  EXPECT_EQ(card->content_height, 64 + 88);
  EXPECT_EQ(card->draw_rect.bottom - card->bounds.bottom, 64 + 88);
  ASSERT_EQ(palette->width, width_before + 176);
  EXPECT_EQ(picture_button->bounds.right - picture_button->bounds.left, 40);
  EXPECT_EQ(picture_button->bounds.bottom - picture_button->bounds.top, 34);
  EXPECT_EQ(picture_button->bounds.left, card->bounds.left + 10 + 2);  // centred in its cell
  // The width the person gave it stays when a button is added and when the window is made
  // again at its stored place (the next start-up).
  const int16_t card_width = static_cast<int16_t>(card->bounds.right - card->bounds.left);
  new_menu_command_button(card, P("C"), P("Cut"), P("MenuEdit|Cut"));
  EXPECT_EQ(palette->width, width_before + 176);
  ShortRect place{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &place);  // as the layout keeps it
  score_card_object* again = new_custom_palette(kPlace, -1, P("Again"), 152, false);
  ASSERT_NE(open_custom_palette_window(again, place), nullptr);
  EXPECT_EQ(again->bounds.right - again->bounds.left, card_width);
  EXPECT_EQ(again->palette->width, palette->width);
}

// A Shift-drag moves a button to the free cell under the drop, or out of the palette.
TEST_F(CustomPalettes, AShiftDraggedButtonMovesToAFreeCellOrLeavesThePalette) {
  plat::Clock::instance().set_virtual(true);  // the script plays as the drag waits for it
  refresh_screen_geometry(get_screen_geometry());  // as at start-up: outlines move on the desktop
  score_card_object* card = new_custom_palette(ShortRect{100, 100, 164, 300}, -1, nullptr, 100, true);
  palette_obj* first = new_menu_command_button(card, P("A"), P("A"), P("MenuEdit|Undo"));
  palette_obj* second = new_menu_command_button(card, P("B"), P("B"), P("Toggle Align to Path"));
  ASSERT_NE(second, nullptr);
  ShortRect content{};
  tbx_window_screen_rect(card->palette->window, kTbxContentRect, &content);
  auto shift_drag = [&](palette_obj* button, int dx, int dy) {
    const ShortPoint at{static_cast<int16_t>((button->bounds.top + button->bounds.bottom) / 2),
                        static_cast<int16_t>((button->bounds.left + button->bounds.right) / 2)};
    desktop_.input().at(plat::test::ms(5)).move_to(POINT{content.left + at.h, content.top + at.v}).press(plat::test::Button::Left)
        .drag_by(POINT{dx, dy}, 4, plat::test::ms(10)).release(plat::test::Button::Left);
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    down.where = at;
    down.modifiers = static_cast<uint16_t>(down.modifiers | 0x200);
    tbx_set_current_port(&card->palette->window->port);
    return button->Click(&down);
  };
  // One cell right of the second button: column 2 of row 0 is free.
  EXPECT_TRUE(shift_drag(second, 44, 0));
  EXPECT_EQ(command_of(second)->column, 2);
  EXPECT_EQ(command_of(second)->row, 0);
  // Onto the first button's cell: the next free one to the right.
  EXPECT_TRUE(shift_drag(second, -88, 0));
  EXPECT_EQ(command_of(second)->column, 1);
  // Down a row.
  EXPECT_TRUE(shift_drag(first, 0, 44));
  EXPECT_EQ(command_of(first)->row, 1);
  EXPECT_EQ(command_of(first)->column, 0);
  // Out of the palette: the button goes, and its command's binding with it.
  ASSERT_NE(next_bound_control(nullptr, 396), nullptr);
  EXPECT_TRUE(shift_drag(second, 0, 300));
  EXPECT_EQ(buttons_of(card).size(), 1u);
  EXPECT_EQ(next_bound_control(nullptr, 396), nullptr);
}

// While a dialog holds the program and passes a click on to the palettes, a custom palette's
// button neither runs nor moves, and the pointer over it says so.
TEST_F(CustomPalettes, AButtonTakesNoClickWhileADialogHoldsTheProgram) {
  plat::Clock::instance().set_virtual(true);
  refresh_screen_geometry(get_screen_geometry());
  score_card_object* card = new_custom_palette(ShortRect{100, 100, 164, 300}, -1, nullptr, 100, true);
  palette_obj* button = new_menu_command_button(card, P("A"), P("A"), P("MenuEdit|Undo"));
  ASSERT_NE(button, nullptr);
  ShortRect content{};
  tbx_window_screen_rect(card->palette->window, kTbxContentRect, &content);
  const ShortPoint at{static_cast<int16_t>((button->bounds.top + button->bounds.bottom) / 2),
                      static_cast<int16_t>((button->bounds.left + button->bounds.right) / 2)};
  desktop_.input().at(plat::test::ms(5)).move_to(POINT{content.left + at.h, content.top + at.v}).press(plat::test::Button::Left)
      .drag_by(POINT{44, 0}, 4, plat::test::ms(10)).release(plat::test::Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  down.where = at;
  down.modifiers = static_cast<uint16_t>(down.modifiers | 0x200);
  tbx_set_current_port(&card->palette->window->port);
  modal_background_event() = 1;
  EXPECT_EQ(button->GetCursorId(&down), 154);
  EXPECT_TRUE(button->Click(&down));
  EXPECT_EQ(command_of(button)->column, 0);  // the Shift-drag moved nothing
  EXPECT_EQ(static_cast<push_btn_object*>(button)->pressed, 0);
  modal_background_event() = 0;
  EXPECT_EQ(button->GetCursorId(&down), 205);  // Shift: the button can be moved
  EXPECT_TRUE(button->Click(&down));
  EXPECT_EQ(command_of(button)->column, 1);
}

// A card's title bar dragged onto another palette's window: the card goes there, above the card
// it was dropped on, and its old palette, left without a card, goes.
TEST_F(CustomPalettes, ATitleBarDraggedOntoAnotherPaletteTakesTheCardThere) {
  plat::Clock::instance().set_virtual(true);
  refresh_screen_geometry(get_screen_geometry());
  score_card_object* moved = new_custom_palette(ShortRect{100, 100, 164, 300}, -1, P("A"), 64, true);
  score_card_object* stays = new_custom_palette(ShortRect{300, 400, 364, 600}, -1, P("B"), 64, true);
  PaletteRecord* from = moved->palette;
  PaletteRecord* to = stays->palette;
  ASSERT_NE(from, to);
  ShortRect source{}, target{};
  tbx_window_screen_rect(from->window, kTbxContentRect, &source);
  tbx_window_screen_rect(to->window, kTbxContentRect, &target);
  // Pressed on the bar clear of its boxes and title, dropped on the other card's title bar.
  const ShortPoint at{static_cast<int16_t>(moved->bounds.top + 8), static_cast<int16_t>(moved->bounds.right - 60)};
  const POINT start{source.left + at.h, source.top + at.v};
  const POINT drop{target.left + stays->bounds.right - 60, target.top + stays->bounds.top + 4};
  desktop_.input().at(plat::test::ms(5)).move_to(start).press(plat::test::Button::Left)
      .drag_by(POINT{drop.x - start.x, drop.y - start.y}, 6, plat::test::ms(10)).release(plat::test::Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  down.where = at;
  tbx_set_current_port(&from->window->port);
  EXPECT_TRUE(moved->Click(&down));
  EXPECT_EQ(moved->palette, to);
  EXPECT_EQ(moved->palette_index, to->id);
  EXPECT_EQ(palette_cards(to), (std::vector<score_card_object*>{moved, stays}));
  EXPECT_EQ(std::count(palette_list().begin(), palette_list().end(), from), 0);
  // The window holds both cards, one below the other.
  EXPECT_EQ(stays->bounds.top, moved->bounds.bottom + (moved->closed ? 0 : moved->content_height));
}

// Cards taller than the screen has room for: the window stops near the screen's bottom with the
// card palettes' scroll bar at its right edge, and scrolling moves the cards up within the range;
// once they fit again the bar goes.
TEST_F(CustomPalettes, CardsTallerThanTheScreenScrollInTheirWindow) {
  refresh_screen_geometry(get_screen_geometry());
  score_card_object* card = new_custom_palette(kPlace, -1, P("Tall"), 64, true);
  PaletteRecord* palette = card->palette;
  card->Open(false);
  card->content_height = 3000;
  refit_custom_palette(palette);
  auto scroll_bar = [&]() -> scroll_bar_object* {
    for (TQueue* n = palette->objects.next; n != &palette->objects; n = n->next)
      if (auto* bar = dynamic_cast<scroll_bar_object*>(n)) return bar;
    return nullptr;
  };
  scroll_bar_object* bar = scroll_bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar->control, nullptr);
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  EXPECT_LE(content.bottom, main_monitor_rect(get_screen_geometry()).bottom);
  EXPECT_EQ(bar->bounds.right, palette->window->port.portRect.right);
  EXPECT_NE(scroll_click_proc_for_control(kPaletteScrollControl), nullptr);
  const int16_t top = card->bounds.top;
  scroll_palette_to(palette, 100);
  EXPECT_EQ(palette->scroll_offset, 100);
  EXPECT_EQ(card->bounds.top, top - 100);
  scroll_palette_to(palette, 30000);  // held within the range
  EXPECT_LT(palette->scroll_offset, 3000);
  EXPECT_GT(palette->scroll_offset, 100);
  // The bar's arrows step 10 pixels and its page areas 20; the hand drags the cards along.
  scroll_palette_to(palette, 100);
  update_palette_scroll_bar(palette, true);
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  tbx_set_current_port(&palette->window->port);
  auto press = [&](ShortPoint at, int16_t drag) {
    const POINT start{content.left + at.h, content.top + at.v};
    tbx_flush_events(kTbxEveryEvent, 0);  // the last press's release
    desktop_.input().at(plat::test::ms(5)).move_to(start).press(plat::test::Button::Left)
        .drag_by(POINT{0, drag}, 3, plat::test::ms(10)).release(plat::test::Button::Left);
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    down.where = at;
    return down;
  };
  const auto bar_h = static_cast<int16_t>((bar->bounds.left + bar->bounds.right) / 2);
  TbxEventRecord arrow = press(ShortPoint{static_cast<int16_t>(bar->bounds.bottom - 6), bar_h}, 0);
  EXPECT_EQ(palette_scroll_bar_click(bar, &arrow), 1);
  EXPECT_EQ(palette->scroll_offset, 110);
  TbxEventRecord page = press(ShortPoint{static_cast<int16_t>(bar->bounds.bottom - 60), bar_h}, 0);
  EXPECT_EQ(palette_scroll_bar_click(bar, &page), 1);
  EXPECT_EQ(palette->scroll_offset, 130);
  TbxEventRecord grab = press(ShortPoint{200, 40}, -30);
  grab_scroll_palette(palette, &grab);
  EXPECT_EQ(palette->scroll_offset, 160);  // dragged up: the cards follow up
  TbxEventRecord back = press(ShortPoint{200, 40}, 500);
  grab_scroll_palette(palette, &back);
  EXPECT_EQ(palette->scroll_offset, 0);  // never above the first card
  card->Close(true);
  // The bar keeps its strip beside the closed card.
  EXPECT_EQ(scroll_bar(), bar);
  EXPECT_EQ(bar->bounds.right, palette->window->port.portRect.right);
  EXPECT_EQ(palette->scroll_offset, 0);
  EXPECT_EQ(card->bounds.top, top);
}

// The Layers card's warning box explains, while the brush wants another kind of layer, which.
TEST_F(CustomPalettes, TheLayersCardsWarningBoxShowsWhichLayerTheBrushNeeds) {
  score_card_object* card = new_custom_palette(kPlace, -1, P("Layers"), 64, true);
  const int16_t number = card->card_index;
  card->card_index = kLayersCard;
  const uint8_t saved_mismatch = paint_layer_mismatch, saved_wish = brush_wants_composite_1;
  TbxEventRecord down{};
  down.where = ShortPoint{static_cast<int16_t>(card->bounds.top + 8), static_cast<int16_t>(card->bounds.right - 26)};
  program_.answer({1, 1});
  program_.clear();
  tbx_set_current_port(&card->palette->window->port);
  paint_layer_mismatch = 1;
  brush_wants_composite_1 = 1;
  EXPECT_TRUE(card->Click(&down));
  brush_wants_composite_1 = 0;
  EXPECT_TRUE(card->Click(&down));
  paint_layer_mismatch = 0;
  EXPECT_TRUE(card->Click(&down));  // only the title bar now
  EXPECT_EQ(program_.shown(), (std::vector<int16_t>{kAbsorptionLayerAlert, kDefaultLayerAlert}));
  paint_layer_mismatch = saved_mismatch;
  brush_wants_composite_1 = saved_wish;
  card->card_index = number;
}

// The Window menu's Custom Palette submenu lists the palettes in card-number order, checked while
// shown; choosing one shows or hides it.
TEST_F(CustomPalettes, TheCustomPaletteMenuListsThePalettesAndTogglesThem) {
  TbxMenuHandle menu = tbx_create_menu(4720, P("Custom Palette"));
  tbx_append_literal_menu_item(menu, P("Add Command..."));
  tbx_append_literal_menu_item(menu, P("Organizer..."));
  MenuBarGlobals& g = menu_bar_globals();
  const MenuBarGlobals saved = g;
  g.customPaletteMenu = menu;
  g.firstAddedCustomPaletteItem = static_cast<int16_t>(tbx_count_menu_items(menu) + 2);
  new_custom_palette(kPlace, -1, P("First"), 64, true);
  score_card_object* gone = new_custom_palette(kPlace, -1, P("Gone"), 64, true);
  score_card_object* third = new_custom_palette(kPlace, -1, P("Third"), 64, true);
  delete_custom_palettes(&gone, 1);
  auto item_text = [&](int16_t item) {
    unsigned char t[256] = {};
    tbx_get_menu_item_text(menu, item, t);
    return text(t);
  };
  ASSERT_EQ(tbx_count_menu_items(menu), 5);
  EXPECT_EQ(item_text(4), "First");
  EXPECT_EQ(item_text(5), "Third");
  EXPECT_TRUE((tbx_get_menu_item_mark(menu, 5) != 0));
  CommandInvocation choice = performed_invocation(4720, 5);
  window_toggle_custom_palette_command(&choice);
  EXPECT_FALSE(third->palette->window->visible);
  EXPECT_FALSE((tbx_get_menu_item_mark(menu, 5) != 0));
  EXPECT_TRUE((tbx_get_menu_item_mark(menu, 4) != 0));
  window_toggle_custom_palette_command(&choice);
  EXPECT_TRUE(third->palette->window->visible);
  // The window's close box hides it too, and the mark follows.
  third->palette->handlers->close(third->palette->handlers);
  EXPECT_FALSE(third->palette->window->visible);
  EXPECT_FALSE(tbx_get_menu_item_mark(menu, 5) != 0);
  delete_all_custom_palettes();
  EXPECT_EQ(tbx_count_menu_items(menu), 3);  // the separator stays
  g = saved;
  tbx_free_menu(menu);
}

// The organizer imports the palettes of a file the person chooses, each in a window of its own.
// The add-command dialog's etched line draws its title from the item after it: shown in the
// box as well, that item would put a second copy of the title a few pixels off the first.
TEST_F(CustomPalettes, TheAddCommandDialogsFrameTitleIsDrawnOnce) {
  TbxDialogPtr dialog = new_dialog_centered(kAddCommandDialog, nullptr, kTbxInFront);
  ASSERT_NE(dialog, nullptr);
  ShortRect content{}, title{};
  tbx_window_screen_rect(dialog, kTbxContentRect, &content);
  unsigned char text[256] = {};
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, 9, nullptr, &handle, &title);
  ASSERT_NE(handle, nullptr);
  tbx_get_item_text(handle, text);
  EXPECT_GT(text[0], 0) << "the frame's title";
  EXPECT_GE(title.left, content.right - content.left);
  tbx_free_dialog(dialog);
}

TEST_F(CustomPalettes, TheOrganizerImportsPalettesFromAChosenFile) {
  const std::string path = (std::filesystem::temp_directory_path() / "brisal_organizer_import.pal").string();
  { std::ofstream(path, std::ios::binary) << "<card>-1,64,Imported</card>\r\r<card>-1,64,Second</card>\r\r"; }
  new_custom_palette(kPlace, -1, P("Mine"), 64, true);
  tbx_set_file_types(file_type_table(), 0);  // as at start-up: ".pal" is a custom palettes file
  tbxtest_clear_answers();
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(7);  // Import...
  tbxtest_push_file_answer(1, path.c_str());
  tbxtest_push_answer(1);  // Done
  run_palette_organizer();
  std::filesystem::remove(path);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  ASSERT_EQ(score_card_list().size(), 50u);
  EXPECT_EQ(text(score_card_list()[48]->control_name), "Imported");
  EXPECT_EQ(text(score_card_list()[49]->control_name), "Second");
  EXPECT_NE(score_card_list()[49]->palette, nullptr);
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().id, kPaletteOrganizerDialog);
}

// An import takes a file whole or not at all: a file that is no custom palettes file, one cut
// short inside a button or an empty one is refused with a message that names it, and the
// palettes there are stay as they were.
TEST_F(CustomPalettes, TheOrganizerRefusesAFileItCannotImportWholeAndSaysSo) {
  struct Case {
    const char* what;
    const char* file;
  };
  const Case cases[] = {
      {"a foreign file", "GIMP Palette\nName: Warm\n255 0 0 red\n"},
      {"a button cut short", "<card>-1,64,Cut</card>\rVantyr::Brisal::Commands::CCmdMenuCmd\rNo Icon\r"},
      {"a second palette cut short", "<card>-1,64,Whole</card>\r\r<card>-1,64,Cut</card>\rNo Such Class\r\r"},
      {"an empty file", ""},
  };
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("brisal_organizer_refused_" + std::to_string(::getpid()) + ".pal")).string();
  score_card_object* mine = new_custom_palette(kPlace, -1, P("Mine"), 64, true);
  tbx_set_file_types(file_type_table(), 0);
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.file;
    program_.clear();
    tbxtest_clear_answers();
    tbxtest_push_answer(7);  // Import...
    tbxtest_push_file_answer(1, path.c_str());
    program_.answer({1});    // the message's OK
    tbxtest_push_answer(1);  // Done
    run_palette_organizer();
    EXPECT_EQ(tbxtest_pending_answers(), 0u) << c.what;
    EXPECT_EQ(custom_palette_cards(), std::vector<score_card_object*>{mine}) << c.what;
    EXPECT_EQ(score_card_list().size(), 48u) << c.what;
    const std::vector<std::string> texts = program_.message_texts();
    ASSERT_EQ(texts.size(), 1u) << c.what;
    EXPECT_NE(texts[0].find(std::filesystem::path(path).filename().string()), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("No custom palettes were imported"), std::string::npos) << texts[0];
  }
  std::filesystem::remove(path);
}

// The organizer's Import and Export dialogs open where the person keeps files: the documents
// folder instead of the program's folder that the remembered folder holds at start (or nothing
// remembered at all, which leaves the dialog wherever the process happens to be), but a folder
// the person went to stays.
TEST_F(CustomPalettes, TheOrganizersFileDialogsStartInTheDocumentsFolderUntilThePersonChoosesAnother) {
  StartupGlobals& g = startup_globals();
  const StartupGlobals kept = g;
  const std::vector<UserFilesFolderCase> cases = user_files_folder_cases(g);
  new_custom_palette(kPlace, -1, P("Mine"), 64, true);
  tbx_set_file_types(file_type_table(), 0);
  for (const UserFilesFolderCase& c : cases) {
    for (const char* dialog : {"Import", "Export"}) {
      SCOPED_TRACE(std::string(c.start) + ", " + dialog);
      remember_folder(c.remembered);
      tbxtest_clear_answers();
      if (dialog[0] == 'I') tbxtest_push_answer(7);
      else tbxtest_push_list_answer(8, 0);  // the first row, Export...
      tbxtest_push_file_answer(2, "");        // cancelled
      tbxtest_push_answer(1);                 // Done
      run_palette_organizer();
      EXPECT_EQ(tbxtest_pending_answers(), 0u);
      expect_remembered_folder(c.expected);
    }
  }
  g = kept;
}

// An export that cannot be written says so and leaves no file; one that can be written says
// nothing, under the name the person gave it.
TEST_F(CustomPalettes, TheOrganizerSaysWhenAnExportCannotBeWritten) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brisal_organizer_export_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Mine.pal").string();
  std::filesystem::create_directory(path + ".part");  // where the new text would go: no file can be made there
  new_custom_palette(kPlace, -1, P("Mine"), 64, true);
  tbx_set_file_types(file_type_table(), 0);
  auto export_first = [&] {
    program_.clear();
    tbxtest_clear_answers();
    tbxtest_push_list_answer(8, 0);  // the first row, Export...
    tbxtest_push_file_answer(1, path.c_str());
  };
  export_first();
  program_.answer({1});    // the message's OK
  tbxtest_push_answer(1);  // Done
  run_palette_organizer();
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  const std::vector<std::string> texts = program_.message_texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Mine.pal could not be written"), std::string::npos) << texts[0];
  EXPECT_FALSE(std::filesystem::exists(path));

  std::filesystem::remove(path + ".part");
  export_first();
  tbxtest_push_answer(1);  // Done
  run_palette_organizer();
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_TRUE(program_.message_texts().empty());
  EXPECT_EQ(tbxtest::read_file(path), "<card>-1,64,Mine</card>\r\r");

  // A new file named "café" in the dialog is written under that name, not "caf" and a stray byte.
  const std::string accented = (folder / "caf\xC3\xA9.pal").string();
  program_.clear();
  tbxtest_clear_answers();
  tbxtest_push_list_answer(8, 0);
  tbxtest_push_file_answer(1, accented.c_str());
  tbxtest_push_answer(1);  // Done
  run_palette_organizer();
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_TRUE(program_.message_texts().empty());
  EXPECT_EQ(tbxtest::read_file(accented), "<card>-1,64,Mine</card>\r\r");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Mine.pal", "caf\xC3\xA9.pal"}));
  std::filesystem::remove_all(folder);
}

// A name the palette could not keep is refused with a message saying why, not cut short unseen:
// one longer than 31 characters, and one holding "<", where the palettes file ends a name. The
// dialog asks again; a name that fits is taken.
TEST_F(CustomPalettes, TheOrganizerRefusesAPaletteNameItCouldNotKeep) {
  score_card_object* card = new_custom_palette(kPlace, -1, P("Inks"), 64, true);
  program_.clear();
  tbxtest_clear_answers();
  tbxtest_push_list_answer(5, 0);  // the first row, Rename...
  tbxtest_push_text_answer(1, std::string(32, 'x').c_str());
  program_.answer({1});  // the message's OK
  tbxtest_push_text_answer(2, "");  // Cancel: the old name stays
  tbxtest_push_list_answer(5, 0);
  tbxtest_push_text_answer(1, "Inks <wet>");
  program_.answer({1});
  tbxtest_push_text_answer(1, std::string(31, 'y').c_str());  // asked again
  tbxtest_push_answer(1);  // Done
  run_palette_organizer();
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  const std::vector<std::string> texts = program_.message_texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("31"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("\"<\""), std::string::npos) << texts[1];
  EXPECT_EQ(text(card->control_name), std::string(31, 'y'));
}

// While the organizer is open the palettes behind it are still drawn: a palette renamed there
// shows its new name at once, not the old picture of its title.
TEST_F(CustomPalettes, ARenamedPaletteShowsItsNewNameWhileTheOrganizerIsOpen) {
  score_card_object* card = new_custom_palette(kPlace, -1, P("Old"), 64, true);
  redraw_palette_rect(card->palette, nullptr, 0);
  const int16_t old_width = card->title_width;
  tbxtest_clear_answers();
  tbxtest_push_list_answer(5, 0);                       // the first row, Rename...
  tbxtest_push_text_answer(1, "A much longer name");  // the name dialog's OK
  // With the answers used up the organizer handles what is waiting, then finds nobody to ask.
  TbxWindowRecord* organizer = nullptr;
  try {
    run_palette_organizer();
  } catch (const TbxUnexpectedModal&) {
    organizer = tbx_front_window();
  }
  EXPECT_EQ(text(card->control_name), "A much longer name");
  EXPECT_GT(card->title_width, old_width);
  // A second organizer, closed at once, frees the first one's list; then the first one goes.
  ASSERT_NE(organizer, nullptr);
  tbxtest_push_answer(1);
  run_palette_organizer();
  tbx_free_dialog(organizer);
}

// A palette shut to its title bar comes back shut at the next start, as the arrangement kept
// it, and one left open comes back open.
TEST_F(CustomPalettes, APaletteShutToItsTitleComesBackShut) {
  score_card_object* shut = new_custom_palette(kPlace, -1, P("Shut"), 64, true);
  new_menu_command_button(shut, P("Undo"), P("Undo"), P("MenuEdit|Undo"));
  new_custom_palette(ShortRect{200, 300, 264, 500}, -1, P("Open"), 64, true);
  shut->Close(true);
  PaletteLayoutRecord record;
  describe_palette_layout(&record);
  delete_all_custom_palettes();
  score_card_list().assign(kFirstCustomPaletteCard, nullptr);
  // As the palettes file gives them back: cards without windows, at their numbers.
  score_card_object* again = new_custom_palette(kPlace, 47, P("Shut"), 64, false);
  new_menu_command_button(again, P("Undo"), P("Undo"), P("MenuEdit|Undo"));
  score_card_object* open = new_custom_palette(kPlace, 48, P("Open"), 64, false);
  set_current_palette_layout_record(&record);
  restore_custom_palette_windows();
  set_current_palette_layout_record(nullptr);
  ASSERT_NE(again->palette, nullptr);
  ASSERT_NE(open->palette, nullptr);
  EXPECT_TRUE(again->closed);
  EXPECT_FALSE(open->closed);
  // Opened again, its button stands in its cell below the title.
  again->Open(true);
  const ShortRect& b = buttons_of(again)[0]->bounds;
  EXPECT_EQ(b.top, again->bounds.bottom + 10 + (44 - (b.bottom - b.top)) / 2);
}

TEST_F(CustomPalettes, DeletingTheOnlyCardDisposesOfItsPaletteAndFreesItsNumber) {
  score_card_object* card = new_custom_palette(kPlace, -1, nullptr, 64, true);
  new_menu_command_button(card, P("Undo"), P("Undo"), P("Toggle Align to Path"));
  ASSERT_NE(next_bound_control(nullptr, 396), nullptr);  // its command binds the button
  PaletteRecord* palette = card->palette;
  hot_palette_object() = buttons_of(card)[0];
  const size_t palettes = palette_list().size();
  score_card_object* cards[] = {card, nullptr};
  delete_custom_palettes(cards, 2);
  EXPECT_EQ(cards[0], nullptr);
  EXPECT_EQ(score_card_list()[47], nullptr);
  EXPECT_EQ(hot_palette_object(), nullptr);
  EXPECT_EQ(next_bound_control(nullptr, 396), nullptr);
  EXPECT_EQ(palette_list().size(), palettes - 1);
  EXPECT_EQ(std::count(palette_list().begin(), palette_list().end(), palette), 0);
}

TEST_F(CustomPalettes, OnlyTheCardsNoWindowTookAreDeletedOnceThePalettesArePlaced) {
  score_card_object* placed = new_custom_palette(kPlace, -1, P("Placed"), 64, true);
  new_custom_palette(kPlace, -1, P("Unplaced"), 64, false);
  new_custom_palette(kPlace, 52, P("Also unplaced"), 64, false);
  delete_unplaced_custom_palettes();
  ASSERT_EQ(custom_palette_cards(), std::vector<score_card_object*>{placed});
  EXPECT_EQ(score_card_list()[48], nullptr);  // its number is free again
  EXPECT_EQ(new_custom_palette(kPlace, 48, nullptr, 64, false)->card_index, 48);
}

TEST_F(CustomPalettes, TheFileKeepsEachPaletteWithItsButtonsAndReadsThemBack) {
  score_card_object* tools = new_custom_palette(kPlace, -1, P("Tools"), 64, true);
  new_menu_command_button(tools, P("Undo"), P("Undo"), P("MenuEdit|Undo"));
  CCmdSetPaper* paper = paper_with_icon("Basic Paper", 2, 3);
  paper->row = 0;
  paper->column = 1;
  paper->cells = 1;
  add_library_button(tools, paper);
  score_card_object* empty = new_custom_palette(kPlace, -1, P("a<b"), 90, true);
  new_custom_palette(kPlace, -1, P("No window"), 64, false);  // never stored

  std::ostringstream one;
  write_custom_palette_card(empty, one, true);
  EXPECT_EQ(one.str(), "<card>48,90,a<b</card>\r\r");
  std::ostringstream exported;
  write_custom_palette_card(empty, exported, false);
  EXPECT_EQ(exported.str(), "<card>-1,90,a<b</card>\r\r");

  const std::string path = (std::filesystem::temp_directory_path() / "brisal_custom_palettes_test.pal").string();
  score_card_object* both[] = {tools, empty};
  export_custom_palettes(path.c_str(), both, 2);
  delete_all_custom_palettes();
  EXPECT_EQ(score_card_list().size(), 50u);

  load_custom_palettes(path.c_str());
  std::filesystem::remove(path);
  score_card_object* back = score_card_list()[50];
  ASSERT_NE(back, nullptr);  // exported palettes take new numbers
  EXPECT_EQ(text(back->control_name), "Tools");
  ASSERT_NE(back->palette, nullptr);
  std::vector<palette_obj*> buttons = buttons_of(back);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_NE(dynamic_cast<CCmdMenuCmd*>(buttons[0]->command), nullptr);
  EXPECT_EQ(buttons[1]->kind, 19);
  EXPECT_EQ(command_of(buttons[1])->column, 1);
  ASSERT_NE(score_card_list()[51], nullptr);
  EXPECT_EQ(text(score_card_list()[51]->control_name), "a");  // a name ends at its first "<"
  EXPECT_EQ(score_card_list()[51]->content_height, 90);
  EXPECT_EQ(score_card_list()[51]->palette->window->port.portRect.top, 0);
}

// A file that cannot be written whole leaves the one it would replace as it was.
TEST_F(CustomPalettes, AFailedWriteKeepsThePalettesTheFileHeld) {
  score_card_object* tools = new_custom_palette(kPlace, -1, P("Tools"), 64, true);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brisal_custom_palettes_keep_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Kept.pal").string();
  { std::ofstream(path, std::ios::binary) << "<card>-1,64,Old</card>\r\r"; }
  std::filesystem::create_directory(path + ".part");  // where the new text would go: no file can be made there
  score_card_object* one[] = {tools};
  export_custom_palettes(path.c_str(), one, 1);
  std::ifstream in(path, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "<card>-1,64,Old</card>\r\r");
  std::filesystem::remove(path + ".part");
  export_custom_palettes(path.c_str(), one, 1);  // now it can
  std::ifstream again(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "<card>-1,64,Tools</card>\r\r");
  std::filesystem::remove_all(folder);
}

TEST_F(CustomPalettes, ReadingStopsAtTheFirstLineThatIsNoCardLine) {
  struct Case {
    const char* what;
    std::string file;
    size_t palettes;
    bool whole;  // the text ends as a written file ends
  };
  const std::string long_name(600, 'x');
  const Case cases[] = {
      {"an empty file", "", 0, true},
      {"one palette, no buttons", "<card>47,64,Tools</card>\r", 1, true},
      {"two palettes, closed", "<card>47,64,A</card>\r\r<card>48,64,B</card>\r\r", 2, true},
      {"an empty name", "<card>47,64,</card>\r\r<card>48,64,More</card>\r\r", 0, false},
      {"a damaged button ends the reading", "<card>47,64,A</card>\rVantyr::Brisal::Commands::CCmdMenuCmd\rNo Icon\r\r<card>48,64,B</card>\r\r", 1, false},
      {"an unknown button class", "<card>47,64,A</card>\rNo Such Class\r\r", 1, false},
      {"line feeds", "<card>47,64,A</card>\n\n<card>48,64,B</card>\n\n", 1, false},
      {"a card line too long", "<card>47,64," + long_name + "</card>\r\r", 1, false},
      {"not a palette file", "hello\r", 0, false},
  };
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("brisal_custom_palettes_read_" + std::to_string(::getpid()) + ".pal")).string();
  for (const Case& c : cases) {
    { std::ofstream(path, std::ios::binary) << c.file; }
    EXPECT_EQ(load_custom_palettes(path.c_str()), c.whole) << c.what;
    size_t made = 0;
    for (score_card_object* card : score_card_list()) made += card != nullptr;
    EXPECT_EQ(made, c.palettes) << c.what;
    delete_all_custom_palettes();
    score_card_list().assign(kFirstCustomPaletteCard, nullptr);
  }
  EXPECT_TRUE(std::filesystem::exists(path));  // an imported file is never set aside
  std::filesystem::remove(path);
  EXPECT_TRUE(load_custom_palettes("/nonexistent/folder/CustomPalettes.pal"));  // no file: nothing, no message
  EXPECT_EQ(score_card_list().size(), 47u);
}

}  // namespace

namespace {

int32_t g_tracked_item = 0;
int32_t choose_second(TbxMenuHandle menu, int16_t, int16_t, int16_t item) {
  g_tracked_item = item;
  return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID) << 16 | 2);
}

// The box at the right end of a card's title bar pops up its options menu with the first item
// under the pointer; while a command is being picked the choice is kept, not performed.
TEST_F(CustomPalettes, TheOptionsBoxPopsUpTheCardsMenu) {
  score_card_object* card = new_custom_palette(kPlace, -1, P("Options"), 64, true);
  ASSERT_NE(card, nullptr);
  TbxMenuHandle menu = tbx_create_menu(4731, P("Card"));
  tbx_append_literal_menu_item(menu, P("First"));
  tbx_append_literal_menu_item(menu, P("Second"));
  card->options_menu_id = 4731;
  card->options_menu = menu;
  const PopupMenuTracker saved = popup_menu_tracker();
  popup_menu_tracker() = choose_second;
  custom_palette_capture_active() = 1;
  captured_menu_selection() = 0;
  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{static_cast<int16_t>(card->bounds.top + 8), static_cast<int16_t>(card->bounds.right - 6)};
  EXPECT_TRUE(card->Click(&click));
  EXPECT_EQ(g_tracked_item, 1);
  EXPECT_EQ(captured_menu_selection(), 4731 << 16 | 2);
  // Left of the box the menu stays shut.
  captured_menu_selection() = 0;
  click.where.h = static_cast<int16_t>(card->bounds.right - 40);
  card->Click(&click);
  EXPECT_EQ(captured_menu_selection(), 0);
  custom_palette_capture_active() = 0;
  popup_menu_tracker() = saved;
  card->options_menu = nullptr;
  tbx_free_menu(menu);
}

// While a command is being picked for a custom palette, a card's options menu only picks: the
// chosen command does not run (here it would invert the paper's grain). Without the pick it runs.
TEST_F(CustomPalettes, APickFromACardsOptionsMenuDoesNotRunTheCommand) {
  score_card_object* card = new_custom_palette(kPlace, -1, P("Options"), 64, true);
  ASSERT_NE(card, nullptr);
  TbxMenuHandle menu = tbx_create_menu(4732, P("Card"));
  tbx_append_literal_menu_item(menu, P("First"));
  tbx_append_literal_menu_item(menu, P("Invert Paper"));
  ItemData* invert = find_item_data_by_name("MenuPapersPal|Invert_Paper");
  if (!invert) {
    invert = new ItemData{"MenuPapersPal|Invert_Paper", ""};
    register_item_data(invert);
  }
  const uint32_t tag = item_data_tag(invert);
  ASSERT_EQ(tbx_attach_menu_item_data(menu, 2, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag), 0);
  tbx_install_menu(menu, -1);
  card->options_menu_id = 4732;
  card->options_menu = menu;
  const PopupMenuTracker saved = popup_menu_tracker();
  popup_menu_tracker() = choose_second;
  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{static_cast<int16_t>(card->bounds.top + 8), static_cast<int16_t>(card->bounds.right - 6)};
  const uint8_t inverted = current_grain_settings().inverted;
  custom_palette_capture_active() = 1;
  captured_menu_selection() = 0;
  EXPECT_TRUE(card->Click(&click));
  custom_palette_capture_active() = 0;
  EXPECT_EQ(captured_menu_selection(), 4732 << 16 | 2);
  EXPECT_EQ(current_grain_settings().inverted, inverted);
  EXPECT_TRUE(card->Click(&click));
  EXPECT_NE(current_grain_settings().inverted, inverted);
  card->Click(&click);  // back as it was
  popup_menu_tracker() = saved;
  card->options_menu = nullptr;
  tbx_uninstall_menu(4732);
  tbx_free_menu(menu);
}

}  // namespace


namespace {

ShortPoint window_top_left(const score_card_object* card) {
  ShortRect content{};
  tbx_window_screen_rect(card->palette->window, kTbxContentRect, &content);
  return ShortPoint{content.top, content.left};
}

}  // namespace

// A new custom palette window does not cover a shown one exactly: the place moves on down the
// cascade past every shown window that starts there, and a hidden one leaves its place free.
TEST_F(CustomPalettes, ANewPaletteWindowCascadesPastTheShownOnesInsteadOfCoveringThem) {
  refresh_screen_geometry(get_screen_geometry());  // the desktop's monitor, which the windows are kept on
  const std::string path = (std::filesystem::temp_directory_path() / "brisal_cascade_import.pal").string();
  { std::ofstream(path, std::ios::binary) << "<card>-1,64,One</card>\r\r<card>-1,64,Two</card>\r\r"; }
  load_custom_palettes(path.c_str());
  load_custom_palettes(path.c_str());
  std::filesystem::remove(path);
  const std::vector<score_card_object*> cards = custom_palette_cards();
  ASSERT_EQ(cards.size(), 4u);
  for (size_t n = 0; n < cards.size(); ++n) {
    ASSERT_TRUE(custom_palette_shown(cards[n]));
    const ShortPoint at = window_top_left(cards[n]);
    EXPECT_EQ(at.v, 100 + 30 * static_cast<int>(n)) << n;
    EXPECT_EQ(at.h, 100 + 30 * static_cast<int>(n)) << n;
  }
  const ShortRect asked{100, 100, 200, 200};
  EXPECT_EQ(free_custom_palette_place(asked).top, 220);
  EXPECT_EQ(free_custom_palette_place(asked).right, 320);
  tbx_hide_window(cards[0]->palette->window);
  EXPECT_EQ(free_custom_palette_place(asked).top, 100);
  EXPECT_EQ(free_custom_palette_place(ShortRect{130, 130, 230, 230}).left, 220);
}
