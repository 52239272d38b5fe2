// Custom palettes through the whole program: a menu command and a brush category that a person
// drags with the mouse out of the Brush Selector Bar go onto a custom palette; after a restart the
// palette is back in its window with both buttons, and a click on the brush button with the
// mouse chooses that category with the brush tool.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/main_window_handlers.h"
#include "app/frame/run_loop.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/commands/palette_areas.h"
#include "brushes/selectors/brush_category_selector.h"
#include "commands/control_binding.h"
#include "palettes/bars_list.h"
#include "commands/CCmdSetBrush.h"
#include "commands/custom/custom_palettes.h"
#include "commands/custom/custom_palettes_file.h"
#include "input_script.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/score_card_object.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "win32_user.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

POINT on_screen(PaletteRecord* palette, int16_t h, int16_t v) {
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  return POINT{content.left + h, content.top + v};
}

std::vector<palette_obj*> buttons_of(score_card_object* card) {
  std::vector<palette_obj*> out;
  for (TQueue* n = card->members.prev; n != &card->members; n = n->prev) out.push_back(static_cast<palette_obj*>(n));
  return out;
}

class CustomPalettesRun : public ProgramRun {
 protected:
  // One run of the program as a new process would make it, the ticker stopped afterwards.
  void run_fresh() {
    // A new process starts with no custom card numbers given out.
    if (score_card_list().size() > kFirstCustomPaletteCard) score_card_list().resize(kFirstCustomPaletteCard);
    run_afresh();
    Ticker::stop();
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
  }
  static std::string palettes_file() {
    return e2e::private_runtime_folder() + "/config/Vantyr/Brisal/11.0/Default/CustomPalettes.pal";
  }
};

TEST_F(CustomPalettesRun, APaletteBuiltInOneRunIsBackInTheNextAndItsButtonsWork) {
  std::remove(palettes_file().c_str());
  std::string category;
  size_t made = 0;
  int step = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        unsigned char name[] = "\x08My Tools";
        score_card_object* card = new_custom_palette(ShortRect{300, 300, 364, 500}, -1, name, 64, true);
        auto* area = static_cast<palette_obj*>(find_bound_quickdraw_rect(kCurrentBrushControl));
        PaletteRecord* selector_bar = bar(kBrushSelectorBar);
        if (!card || !area || !selector_bar) break;
        const unsigned char undo[] = "\x04Undo";
        const unsigned char command[] = "\x0dMenuEdit|Undo";
        new_menu_command_button(card, undo, undo, command);
        // The current category, dragged with the mouse out of the Brush Selector Bar onto the
        // palette's second cell.
        category = text_of(get_current_category_name());
        const POINT from = on_screen(selector_bar, static_cast<int16_t>((area->bounds.left + area->bounds.right) / 2),
                                     static_cast<int16_t>((area->bounds.top + area->bounds.bottom) / 2));
        const POINT to = on_screen(card->palette, 10 + 44 + 20, static_cast<int16_t>(card->bounds.bottom + 20));
        desktop->input().at(ms(10)).move_to(from).press(Button::Left).drag_by(POINT{to.x - from.x, to.y - from.y}, 8, ms(20))
            .release(Button::Left);
        return;
      }
      case 2:
      case 3:
        return;
      case 4:
        if (score_card_object* card = score_card_at(kFirstCustomPaletteCard)) made = buttons_of(card).size();
        break;
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_fresh();
  ASSERT_FALSE(category.empty());
  EXPECT_EQ(made, 2u);
  const std::string stored = tbxtest::read_file(palettes_file());
  EXPECT_EQ(stored.rfind("<card>47,64,My Tools</card>\r", 0), 0u) << stored;
  EXPECT_NE(stored.find("Vantyr::Brisal::Commands::CCmdSetBrush\r"), std::string::npos);

  // The next run: the palette is back; another category is chosen, then the brush button is
  // clicked with the mouse.
  step = 0;
  bool back = false;
  size_t buttons = 0;
  std::string title, other, chosen;
  int16_t tool = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        score_card_object* card = score_card_at(kFirstCustomPaletteCard);
        back = card && card->palette && card->palette->window && card->palette->window->visible;
        if (!back) break;
        CBrushCategorySelector* selector = get_brush_category_selector();
        if (!selector || selector->cell_count < 2) break;
        selector->SetSelection(selector->selected_index == 0 ? 1 : 0);
        selector->ApplySelection();
        other = text_of(get_current_category_name());
        select_tool(29);  // the dropper, so that the button's choice of the brush shows
        title = text_of(card->control_name);
        std::vector<palette_obj*> list = buttons_of(card);
        buttons = list.size();
        if (buttons != 2 || list[1]->kind != kPictureButtonKind) break;
        const ShortRect& b = list[1]->bounds;
        desktop->input().at(ms(10)).move_to(on_screen(card->palette, static_cast<int16_t>((b.left + b.right) / 2),
                                                      static_cast<int16_t>((b.top + b.bottom) / 2))).click();
        return;
      }
      case 2:
        return;
      case 3:
        chosen = text_of(get_current_category_name());
        tool = current_tool_id();
        delete_all_custom_palettes();  // the runs after this one start without it
        break;
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_fresh();
  ASSERT_TRUE(back);
  EXPECT_EQ(title, "My Tools");
  ASSERT_EQ(buttons, 2u);
  EXPECT_NE(other, category);
  EXPECT_EQ(chosen, category);
  EXPECT_EQ(tool, 1);  // the brush
}

// The custom palettes' windows come back where the person left them, hidden ones hidden.
TEST_F(CustomPalettesRun, ThePalettesWindowsComeBackWhereTheyWereLeft) {
  std::remove(palettes_file().c_str());
  ShortRect placed{};
  bool made = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || made) return;
    made = true;
    unsigned char first_name[] = "\x06Placed";
    unsigned char second_name[] = "\x06Hidden";
    score_card_object* first = new_custom_palette(ShortRect{300, 300, 364, 500}, -1, first_name, 64, true);
    score_card_object* second = new_custom_palette(ShortRect{300, 300, 364, 500}, -1, second_name, 64, true);
    if (first && first->palette && second && second->palette) {
      tbx_move_window(first->palette->window, 520, 410, false);
      tbx_window_screen_rect(first->palette->window, kTbxContentRect, &placed);
      second->palette->handlers->close(second->palette->handlers);
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_fresh();
  ASSERT_TRUE(made);
  EXPECT_EQ(placed.top, 410);
  EXPECT_EQ(placed.left, 520);

  bool up = false;
  ShortRect back{};
  bool first_shown = false, second_there = false, second_shown = true;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    for (score_card_object* card : custom_palette_cards()) {
      if (!card->palette) continue;
      if (text_of(card->control_name) == "Placed") {
        tbx_window_screen_rect(card->palette->window, kTbxContentRect, &back);
        first_shown = card->palette->window->visible;
      } else if (text_of(card->control_name) == "Hidden") {
        second_there = true;
        second_shown = card->palette->window->visible;
      }
    }
    delete_all_custom_palettes();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_fresh();
  ASSERT_TRUE(up);
  EXPECT_TRUE(first_shown);
  EXPECT_EQ(back.top, placed.top);
  EXPECT_EQ(back.left, placed.left);
  EXPECT_TRUE(second_there);
  EXPECT_FALSE(second_shown);
}

// The Toolbox, moved by the person, opens in the next run where it was left.
TEST_F(CustomPalettesRun, TheToolboxComesBackWhereItWasLeft) {
  ShortRect first{}, moved{}, back{};
  bool made = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || made) return;
    made = true;
    if (PaletteRecord* toolbox = bar(kToolboxBar); toolbox && toolbox->window) {
      tbx_window_screen_rect(toolbox->window, kTbxContentRect, &first);
      tbx_move_window(toolbox->window, static_cast<int16_t>(first.left + 250), static_cast<int16_t>(first.top + 40), false);
      tbx_window_screen_rect(toolbox->window, kTbxContentRect, &moved);
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_fresh();
  ASSERT_TRUE(made);
  ASSERT_EQ(moved.left, first.left + 250);

  bool up = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    if (PaletteRecord* toolbox = bar(kToolboxBar); toolbox && toolbox->window) {
      tbx_window_screen_rect(toolbox->window, kTbxContentRect, &back);
      tbx_move_window(toolbox->window, first.left, first.top, false);  // the later runs find it at home
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_fresh();
  ASSERT_TRUE(up);
  EXPECT_EQ(back.left, moved.left);
  EXPECT_EQ(back.top, moved.top);
}

// A damaged custom palettes file gives the palettes read before the damage and an alert, the
// program starts as usual, and the file is kept beside the new one that the quit writes.
TEST_F(CustomPalettesRun, ADamagedFileIsReportedKeptAsideAndTheProgramStarts) {
  const std::string damaged("<card>47,64,Kept</card>\r\r\x01\x02garbage<card>\r");
  std::filesystem::create_directories(std::filesystem::path(palettes_file()).parent_path());
  tbxtest::write_file(palettes_file(), damaged);
  ASSERT_EQ(tbxtest::read_file(palettes_file()), damaged);
  std::remove((palettes_file() + ".bad").c_str());
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(1);
  bool up = false;
  std::vector<std::string> names;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n)
      if (score_card_object* card = score_card_list()[n]) names.push_back(text_of(card->control_name));
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_fresh();
  ASSERT_TRUE(up);
  // A palette the damaged file held before the damage has no saved window place: it cascades.
  EXPECT_EQ(names, std::vector<std::string>{"Kept"});
  size_t told = 0;
  for (const TbxShownDialog& shown : tbxtest_shown_dialogs())
    told += shown.text.find("CustomPalettes.pal.bad") != std::string::npos;
  EXPECT_EQ(told, 1u);
  EXPECT_EQ(tbxtest::read_file(palettes_file() + ".bad"), damaged);
  EXPECT_EQ(tbxtest::read_file(palettes_file()).rfind("<card>", 0), 0u);  // the quit wrote a good file
  std::remove((palettes_file() + ".bad").c_str());
}

}  // namespace
