// The built-in palettes as score cards in card windows: a card dragged with the mouse into
// another window is there again, in its place and open, after a restart; a card opened at the
// bottom of a window that had to scroll to it is still in view after a restart; the default
// arrangement leaves the Toolbox free and every palette on a small and a large screen, and
// Channels opened under Layers leaves the width of their window and the Colors window alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/main_window_handlers.h"
#include "app/frame/run_loop.h"
#include "command_rows.h"
#include "input_script.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/score_card_object.h"
#include "program_run.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;

constexpr int16_t kColoursCard = 1;
constexpr int16_t kPapersCard = 3;
constexpr int16_t kColourSetsCard = 9;
constexpr int16_t kColourVariabilityCard = 10;
constexpr int16_t kColourExpressionCard = 11;

POINT on_screen(PaletteRecord* palette, int16_t h, int16_t v) {
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  return POINT{content.left + h, content.top + v};
}

std::vector<int16_t> cards_of(PaletteRecord* window) {
  std::vector<int16_t> out;
  for (score_card_object* card : palette_cards(window)) out.push_back(card->card_index);
  return out;
}

class CardWindowsRun : public ProgramRun {
 protected:
  void run_again() {
    run_afresh();
    Ticker::stop();
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
  }
};

TEST_F(CardWindowsRun, ACardDraggedIntoAnotherWindowIsThereAfterARestart) {
  int step = 0;
  bool papers_alone = false;
  std::vector<int16_t> after_drop;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        // Window > Show Papers shows its card, open, alone in its window.
        testkit::run_command_row("MenuWindow|ShowHide_Papers");
        score_card_object* papers = score_card_at(kPapersCard);
        score_card_object* sets = score_card_at(kColourSetsCard);
        PaletteRecord* colours = colour_palette_window();
        if (!papers || !sets || !colours || !papers->palette || papers->palette == colours) break;
        // The other cards of its window (Patterns, Weaves) stay hidden.
        const std::vector<score_card_object*> group = palette_cards(papers->palette);
        papers_alone = papers->palette->window->visible &&
                       std::count_if(group.begin(), group.end(), [](score_card_object* c) { return !c->Hidden(); }) == 1;
        // Its title bar dragged, right of the title text (a press on the text opens or closes
        // the card), onto the lower half of the colour window's Color Sets card: it goes in after it.
        const auto grab = static_cast<int16_t>(15 + papers->TitleTextWidth() + 12);
        const POINT from = on_screen(papers->palette, grab, static_cast<int16_t>(papers->bounds.top + 8));
        const POINT to = on_screen(colours, 60, static_cast<int16_t>(sets->bounds.top + 13));
        desktop->input().at(ms(10)).move_to(from).press(Button::Left).drag_by(POINT{to.x - from.x, to.y - from.y}, 6, ms(10))
            .release(Button::Left);
        return;
      }
      case 2:
      case 3:
        return;
      case 4:
        if (PaletteRecord* colours = colour_palette_window()) after_drop = cards_of(colours);
        break;
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_again();
  ASSERT_TRUE(papers_alone);
  EXPECT_EQ(after_drop, (std::vector<int16_t>{kColoursCard, 2, kColourSetsCard, kPapersCard, kColourVariabilityCard, kColourExpressionCard}));

  // The next run takes the grouping the last one left.
  bool up = false, shown = false, open = false;
  std::vector<int16_t> back;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    if (PaletteRecord* colours = colour_palette_window()) {
      back = cards_of(colours);
      shown = colours->window->visible != 0;
    }
    if (score_card_object* papers = score_card_at(kPapersCard)) open = !papers->closed && !papers->Hidden();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_again();
  ASSERT_TRUE(up);
  EXPECT_EQ(back, (std::vector<int16_t>{kColoursCard, 2, kColourSetsCard, kPapersCard, kColourVariabilityCard, kColourExpressionCard}));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(open);
}

// Whether the whole of the card, title and content, lies within its window's content area.
bool card_in_view(score_card_object* card) {
  if (!card || !card->palette || !card->palette->window || card->closed || card->Hidden()) return false;
  const ShortRect content = palette_content_rect(card->palette);
  return card->bounds.top >= content.top && card->bounds.bottom + card->content_height <= content.bottom + 1;
}

TEST_F(CardWindowsRun, ACardScrolledIntoViewIsInViewAfterARestart) {
  bool up = false, scrolled_in_view = false;
  int16_t offset_left = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    // Channels opened under the open Layers card of a window at the screen's bottom: the window
    // scrolls to it.
    score_card_object* layers = score_card_at(kLayersCard);
    score_card_object* channels = score_card_at(kChannelsCard);
    if (layers && channels && layers->palette == channels->palette) {
      show_palette_card(layers, true, true);
      show_palette_card(channels, true, true);
      scrolled_in_view = card_in_view(channels);
      offset_left = channels->palette->scroll_offset;
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_again();
  ASSERT_TRUE(up);
  ASSERT_TRUE(scrolled_in_view);
  ASSERT_GT(offset_left, 0);

  bool again = false, in_view = false, layers_open = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || again) return;
    again = true;
    in_view = card_in_view(score_card_at(kChannelsCard));
    if (score_card_object* layers = score_card_at(kLayersCard)) layers_open = !layers->closed && !layers->Hidden();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_again();
  ASSERT_TRUE(again);
  EXPECT_TRUE(layers_open);
  EXPECT_TRUE(in_view);
}

ShortRect frame_of(const PaletteRecord* palette) {
  ShortRect frame{};
  tbx_window_screen_rect(palette->window, kTbxStructureRect, &frame);
  return frame;
}

std::string text(const ShortRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// What is wrong with the arrangement on the screen: a shown palette over the Toolbox or reaching
// off the screen; empty when nothing is.
std::string arrangement_faults(SIZE screen) {
  PaletteRecord* toolbox = bar(kToolboxBar);
  if (!toolbox || !toolbox->window || !toolbox->window->visible) return "no Toolbox shown";
  const ShortRect tools = frame_of(toolbox);
  std::string faults;
  for (PaletteRecord* palette : palette_list()) {
    if (!palette || !palette->window || !palette->window->visible) continue;
    const ShortRect frame = frame_of(palette);
    ShortRect common{};
    if (palette != toolbox && tbx_intersect_rect(&frame, &tools, &common))
      faults += "over the Toolbox " + text(tools) + ": " + text(frame) + "\n";
    if (frame.left < 0 || frame.top < 0 || frame.right > screen.cx || frame.bottom > screen.cy)
      faults += "off the screen: " + text(frame) + "\n";
  }
  return faults;
}

class DefaultArrangementRun : public CardWindowsRun, public ::testing::WithParamInterface<SIZE> {
 protected:
  void SetUp() override {
    CardWindowsRun::SetUp();
    desktop.reset();
    plat::test::DesktopConfig config;
    config.screen = GetParam();
    desktop = std::make_unique<plat::test::Desktop>(config);
    unsigned char folder[256] = {};
    tbx_cstr_to_pstr(BRISAL_PROGRAM_FOLDER, folder);
    tbx_set_program_folder(folder, 0);
  }
};

TEST_P(DefaultArrangementRun, LeavesTheToolboxFreeAndEveryPaletteOnTheScreenAndChannelsKeepsItsWindowsWidth) {
  bool up = false;
  std::string at_start, after_default;
  ShortRect layers_before{}, layers_after{}, colours_before{}, colours_after{};
  int16_t channels_height = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    at_start = arrangement_faults(GetParam());
    score_card_object* channels = score_card_at(kChannelsCard);
    PaletteRecord* colours = colour_palette_window();
    if (channels && channels->palette && colours) {
      layers_before = frame_of(channels->palette);
      colours_before = frame_of(colours);
      show_palette_card(channels, true, true);
      channels_height = channels->closed ? 0 : channels->content_height;
      layers_after = frame_of(channels->palette);
      colours_after = frame_of(colours);
    }
    // The arrangement chosen again from the Window menu, after the windows were moved about.
    testkit::run_command_row("MenuWindow|Default");
    after_default = arrangement_faults(GetParam());
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_again();
  ASSERT_TRUE(up);
  EXPECT_EQ(at_start, "");
  EXPECT_EQ(after_default, "");
  ASSERT_GT(channels_height, 0);
  // Channels opened: where the window has too little room below to grow for it (the middle
  // screen), its cards need the scroll bar, which stands in the window from the start.
  EXPECT_EQ(layers_after.right - layers_after.left, layers_before.right - layers_before.left) << text(layers_after);
  EXPECT_EQ(layers_after.right, layers_before.right);
  EXPECT_EQ(text(colours_after), text(colours_before));
  ShortRect common{};
  EXPECT_FALSE(tbx_intersect_rect(&layers_after, &colours_after, &common)) << text(layers_after) << " " << text(colours_after);
}

// The stored layout is applied at the start as at a workspace switch: a palette left against
// the screen's right edge is against it again after a restart on a wider screen, rather than
// where the narrower screen's edge was.
TEST_F(CardWindowsRun, APaletteLeftAtTheRightEdgeIsAtTheEdgeOfAWiderScreenAfterARestart) {
  auto on_screen_of = [this](SIZE size) {
    desktop.reset();
    plat::test::DesktopConfig config;
    config.screen = size;
    desktop = std::make_unique<plat::test::Desktop>(config);
  };
  on_screen_of(SIZE{1024, 768});
  bool placed = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || placed) return;
    PaletteRecord* toolbox = bar(kToolboxBar);
    if (toolbox && toolbox->window && toolbox->window->visible) {
      const ShortRect frame = frame_of(toolbox);
      tbx_move_window_frame(toolbox->window, static_cast<int16_t>(1024 - (frame.right - frame.left)), 300);
      placed = frame_of(toolbox).right == 1024;
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_again();
  ASSERT_TRUE(placed);

  on_screen_of(SIZE{1600, 1000});
  bool up = false;
  ShortRect after{};
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    if (PaletteRecord* toolbox = bar(kToolboxBar); toolbox && toolbox->window) after = frame_of(toolbox);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_again();
  ASSERT_TRUE(up);
  EXPECT_NEAR(after.right, 1600, 1) << text(after);
  EXPECT_EQ(after.top, 300) << text(after);
}

INSTANTIATE_TEST_SUITE_P(Screens, DefaultArrangementRun, ::testing::Values(SIZE{800, 600}, SIZE{1024, 768}, SIZE{1600, 1000}),
                         [](const auto& info) { return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy); });

}  // namespace
