// The Property Bar and the Brush Selector bar in a running program: on a first start they dock
// along the top of the main window, the Property Bar spanning what the Brush Selector leaves, and
// a new document window opens below the bar, covered by no part of it; hidden, the Property Bar
// floats at its own width and the document area fills the client area again. A layout saved and
// chosen from the menu puts the palettes back.
#include <string>
#include <vector>

#include "app/frame/host_globals.h"
#include "app/frame/main_window.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/menu_bars.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_conditions.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/top_bar_docking.h"
#include "palettes/window_layouts.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslWinDocWindow.h"

namespace {

using e2e::ProgramRun;

ShortRect frame_of(const PaletteRecord* p) {
  ShortRect r{};
  tbx_window_screen_rect(p->window, kTbxStructureRect, &r);
  return r;
}

ShortRect screen_rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return ShortRect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                   static_cast<int16_t>(r.right)};
}

class TopBars : public ProgramRun {};

TEST_F(TopBars, DockedAlongTheTopTheyLeaveNewDocumentsUncoveredAndHiddenTheyFloat) {
  bool came_up = false, docked = false, selector_docked = false, covered = true, document_made = false;
  ShortRect client{}, bar{}, selector{}, document{}, area{}, area_hidden{}, area_shown_again{}, area_all_hidden{},
      area_all_back{}, area_closed{};
  bool closed_hidden = false;
  int16_t docked_width = 0, hidden_width = 0;
  run_until_up(
      [&](HWND main) {
        PaletteRecord* p = ::bar(kPropertyBar);
        PaletteRecord* b = ::bar(kBrushSelectorBar);
        if (!p || !b || !p->window || !b->window) return;
        RECT c{};
        GetClientRect(main, &c);
        POINT o{0, 0};
        ClientToScreen(main, &o);
        client = ShortRect{static_cast<int16_t>(o.y), static_cast<int16_t>(o.x), static_cast<int16_t>(o.y + c.bottom),
                           static_cast<int16_t>(o.x + c.right)};
        docked = property_bar_docked();
        selector_docked = brush_selector_docked();
        bar = frame_of(p);
        selector = frame_of(b);
        docked_width = p->width;
        area = screen_rect(host_globals().clientWindow);
        tbxtest_push_answer(1);  // the New dialog's defaults
        file_new_command();
        if (current_canvas && current_canvas->window) {
          document_made = true;
          document = screen_rect(current_canvas->window->NativeWindow());
          ShortRect common{};
          covered = tbx_intersect_rect(&document, &bar, &common);
        }
        // The user hides the Property Bar from the Window menu.
        toggle_palette_window(p);
        hidden_width = p->width;
        area_hidden = screen_rect(host_globals().clientWindow);
        // Shown again it docks again; Hide Palettes gives the documents its room, and back.
        toggle_palette_window(p);
        area_shown_again = screen_rect(host_globals().clientWindow);
        toggle_hide_palettes();
        area_all_hidden = screen_rect(host_globals().clientWindow);
        toggle_hide_palettes();
        area_all_back = screen_rect(host_globals().clientWindow);
        // Closed with its close box the bar gives its room up too.
        p->handlers->close(p->handlers);
        closed_hidden = !p->window->visible;
        area_closed = screen_rect(host_globals().clientWindow);
        for (int i = 0; i < 4; ++i) tbxtest_push_answer(3);  // quit without saving
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_TRUE(docked);
  EXPECT_TRUE(selector_docked);
  EXPECT_EQ(bar.top, client.top);
  EXPECT_EQ(bar.left, client.left);
  EXPECT_EQ(selector.right, client.right);
  EXPECT_EQ(selector.top, client.top);
  // The bar reaches the Brush Selector and no further.
  EXPECT_EQ(bar.right, selector.left);
  EXPECT_GT(docked_width, 0);
  // The document area starts at the bar's last row.
  EXPECT_EQ(area.top, bar.bottom - 1);
  ASSERT_TRUE(document_made);
  EXPECT_FALSE(covered);
  EXPECT_GE(document.top, bar.bottom);
  EXPECT_EQ(hidden_width, kUndockedPropertyBarWidth);
  EXPECT_EQ(area_hidden.top, client.top - 1);
  EXPECT_GE(area_hidden.bottom, client.bottom);
  EXPECT_EQ(area_shown_again.top, area.top);
  EXPECT_EQ(area_all_hidden.top, client.top - 1);
  EXPECT_EQ(area_all_back.top, area.top);
  EXPECT_TRUE(closed_hidden);
  EXPECT_EQ(area_closed.top, client.top - 1);
}

// Maximising the frame window and restoring it again (as the full-screen view does) moves its
// client area; the bars docked along its top go with it, and a new document opens below them.
TEST_F(TopBars, TheBarsStayDockedWhenTheFrameIsMaximisedAndRestored) {
  bool came_up = false, document_made = false, covered = true;
  struct Look {
    bool docked = false, selector_docked = false;
    int16_t bar_top = 0, selector_top = 0, client_top = 0;
  };
  Look maximised, restored;
  ShortRect bar{}, document{};
  const auto look = [](HWND main) {
    Look l;
    POINT o{0, 0};
    ClientToScreen(main, &o);
    l.client_top = static_cast<int16_t>(o.y);
    l.docked = property_bar_docked();
    l.selector_docked = brush_selector_docked();
    l.bar_top = frame_of(::bar(kPropertyBar)).top;
    l.selector_top = frame_of(::bar(kBrushSelectorBar)).top;
    return l;
  };
  run_until_up(
      [&](HWND main) {
        PaletteRecord* p = ::bar(kPropertyBar);
        if (!p || !p->window || !::bar(kBrushSelectorBar) || !property_bar_docked()) return;
        const bool zoomed = IsZoomed(main) != 0;
        SendMessageA(main, WM_SYSCOMMAND, zoomed ? SC_RESTORE : SC_MAXIMIZE, 0);
        (zoomed ? restored : maximised) = look(main);
        SendMessageA(main, WM_SYSCOMMAND, zoomed ? SC_MAXIMIZE : SC_RESTORE, 0);
        (zoomed ? maximised : restored) = look(main);
        bar = frame_of(p);
        tbxtest_push_answer(1);  // the New dialog's defaults
        file_new_command();
        if (current_canvas && current_canvas->window) {
          document_made = true;
          document = screen_rect(current_canvas->window->NativeWindow());
          ShortRect common{};
          covered = tbx_intersect_rect(&document, &bar, &common);
        }
        for (int i = 0; i < 4; ++i) tbxtest_push_answer(3);  // quit without saving
      },
      &came_up);
  ASSERT_TRUE(came_up);
  for (const Look* l : {&maximised, &restored}) {
    EXPECT_TRUE(l->docked);
    EXPECT_TRUE(l->selector_docked);
    EXPECT_EQ(l->bar_top, l->client_top);
    EXPECT_EQ(l->selector_top, l->client_top);
  }
  EXPECT_NE(maximised.client_top, restored.client_top);
  ASSERT_TRUE(document_made);
  EXPECT_FALSE(covered);
  EXPECT_GE(document.top, bar.bottom);
}

// The user narrows the frame below the Brush Selector's width, then widens it again: the selector
// stays docked at the top, the bar beside it keeps no negative width, and widened the bar again
// reaches the selector, which floats over none of the bar's fields.
TEST_F(TopBars, AFrameNarrowerThanTheSelectorKeepsItDockedBesideTheBar) {
  bool came_up = false;
  struct Look {
    bool docked = false, selector_docked = false;
    int16_t width = 0;
    ShortRect client{}, bar{}, selector{};
  };
  Look narrow, wide;
  const auto look = [](HWND main) {
    Look l;
    RECT c{};
    GetClientRect(main, &c);
    POINT o{0, 0};
    ClientToScreen(main, &o);
    l.client = ShortRect{static_cast<int16_t>(o.y), static_cast<int16_t>(o.x), static_cast<int16_t>(o.y + c.bottom),
                         static_cast<int16_t>(o.x + c.right)};
    l.docked = property_bar_docked();
    l.selector_docked = brush_selector_docked();
    l.width = ::bar(kPropertyBar)->width;
    l.bar = frame_of(::bar(kPropertyBar));
    l.selector = frame_of(::bar(kBrushSelectorBar));
    return l;
  };
  run_until_up(
      [&](HWND main) {
        PaletteRecord* b = ::bar(kBrushSelectorBar);
        if (!::bar(kPropertyBar) || !b || !b->window || !brush_selector_docked()) return;
        const int selector_width = frame_of(b).right - frame_of(b).left;
        SetWindowPos(main, nullptr, 0, 0, selector_width - 60, 500, SWP_NOMOVE | SWP_NOZORDER);
        narrow = look(main);
        SetWindowPos(main, nullptr, 0, 0, selector_width + 500, 600, SWP_NOMOVE | SWP_NOZORDER);
        wide = look(main);
        for (int i = 0; i < 4; ++i) tbxtest_push_answer(3);  // quit without saving
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_TRUE(narrow.selector_docked);
  EXPECT_EQ(narrow.selector.left, narrow.client.left);
  EXPECT_EQ(narrow.selector.top, narrow.client.top);
  EXPECT_GE(narrow.width, 0);
  EXPECT_TRUE(wide.docked);
  EXPECT_TRUE(wide.selector_docked);
  EXPECT_EQ(wide.selector.right, wide.client.right);
  EXPECT_EQ(wide.selector.top, wide.client.top);
  EXPECT_EQ(wide.bar.right, wide.selector.left);
}

// Where a bar's window stands: a child of the main window (docked) or a pop-up of its own, and
// whether the screen shows it where the program thinks it is.
struct Native {
  bool child = false, popup = false, marked = false, in_place = false;
};

Native native_of(HWND main, const PaletteRecord* p) {
  HWND window = p->window->nativeWindow;
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  Native n;
  n.child = (style & WS_CHILD) && GetParent(window) == main && IsChild(main, window);
  n.popup = (style & WS_POPUP) && !(style & WS_CHILD) && !IsChild(main, window);
  n.marked = window_is_docked(window);
  const ShortRect on_screen = screen_rect(window), thought = frame_of(p);
  n.in_place = on_screen.left == thought.left && on_screen.top == thought.top;
  return n;
}

void expect_docked(const Native& n, const char* when) {
  EXPECT_TRUE(n.child) << when;
  EXPECT_TRUE(n.marked) << when;
  EXPECT_TRUE(n.in_place) << when;
}

void expect_floating(const Native& n, const char* when) {
  EXPECT_TRUE(n.popup) << when;
  EXPECT_FALSE(n.marked) << when;
  EXPECT_TRUE(n.in_place) << when;
}

// Docked, each bar is a child window of the main window, so that the frame clips it (a frame
// narrower than the selector cuts the selector off at its edge), carries it when moved and takes
// it along when minimised and restored; moved off the frame's top, or hidden, a bar is a floating pop-up again, and
// brought back it docks again. Each time the window stands where the program has the bar.
TEST_F(TopBars, DockedBarsAreChildrenOfTheFrameAndFloatingOnesTheirOwnWindows) {
  bool came_up = false;
  struct Step {
    const char* name;
    Native bar, selector;
    bool bar_docked = false, selector_docked = false;
  };
  std::vector<Step> docked_steps, floating_bar_steps, floating_selector_steps;
  bool selector_cut = false, bar_at_moved_top = false;
  run_until_up(
      [&](HWND main) {
        PaletteRecord* p = ::bar(kPropertyBar);
        PaletteRecord* b = ::bar(kBrushSelectorBar);
        if (!p || !b || !p->window || !b->window || !brush_selector_docked()) return;
        const auto take = [&](const char* name) {
          return Step{name, native_of(main, p), native_of(main, b), property_bar_docked(), brush_selector_docked()};
        };
        docked_steps.push_back(take("at start"));
        // Narrower than the selector: the frame's client area ends inside it.
        const int selector_width = frame_of(b).right - frame_of(b).left;
        SetWindowPos(main, nullptr, 0, 0, selector_width - 60, 500, SWP_NOMOVE | SWP_NOZORDER);
        RECT client{};
        GetClientRect(main, &client);
        POINT edge{client.right, 0};
        ClientToScreen(main, &edge);
        selector_cut = screen_rect(b->window->nativeWindow).right > edge.x && IsChild(main, b->window->nativeWindow);
        docked_steps.push_back(take("narrowed"));
        SetWindowPos(main, nullptr, 0, 0, selector_width + 500, 600, SWP_NOMOVE | SWP_NOZORDER);
        docked_steps.push_back(take("widened"));
        // Moved by the window manager: no move loop of the program's own runs.
        RECT frame{};
        GetWindowRect(main, &frame);
        SetWindowPos(main, nullptr, frame.left + 40, frame.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        POINT top{0, 0};
        ClientToScreen(main, &top);
        bar_at_moved_top = frame_of(p).top == top.y && frame_of(p).left == top.x;
        docked_steps.push_back(take("moved"));
        ShowWindow(main, SW_MINIMIZE);
        ShowWindow(main, SW_RESTORE);
        docked_steps.push_back(take("restored"));
        // The Property Bar hidden floats; shown again it docks.
        toggle_palette_window(p);
        floating_bar_steps.push_back(take("bar hidden"));
        toggle_palette_window(p);
        docked_steps.push_back(take("bar shown again"));
        // The selector moved down off the top floats; moved back it docks.
        const ShortRect at = frame_of(b);
        tbx_move_window_frame(b->window, at.left, static_cast<int16_t>(at.top + 120));
        dock_top_bars();
        floating_selector_steps.push_back(take("selector moved down"));
        tbx_move_window_frame(b->window, at.left, at.top);
        dock_top_bars();
        docked_steps.push_back(take("selector moved back"));
        for (int i = 0; i < 4; ++i) tbxtest_push_answer(3);  // quit without saving
      },
      &came_up);
  ASSERT_TRUE(came_up);
  ASSERT_FALSE(docked_steps.empty());
  for (const Step& s : docked_steps) {
    EXPECT_TRUE(s.bar_docked) << s.name;
    EXPECT_TRUE(s.selector_docked) << s.name;
    expect_docked(s.bar, s.name);
    expect_docked(s.selector, s.name);
  }
  ASSERT_EQ(floating_bar_steps.size(), 1u);
  expect_floating(floating_bar_steps[0].bar, floating_bar_steps[0].name);
  ASSERT_EQ(floating_selector_steps.size(), 1u);
  EXPECT_FALSE(floating_selector_steps[0].selector_docked);
  expect_floating(floating_selector_steps[0].selector, floating_selector_steps[0].name);
  EXPECT_TRUE(selector_cut);
  EXPECT_TRUE(bar_at_moved_top);
}

// Quit with the bars docked, the program starts again with them docked: children of the frame.
TEST_F(TopBars, TheBarsAreDockedAgainWhenTheProgramStartsAgain) {
  for (int run = 0; run < 2; ++run) {
    bool came_up = false;
    Native bar{}, selector{};
    run_until_up(
        [&](HWND main) {
          PaletteRecord* p = ::bar(kPropertyBar);
          PaletteRecord* b = ::bar(kBrushSelectorBar);
          if (!p || !b || !p->window || !b->window) return;
          bar = native_of(main, p);
          selector = native_of(main, b);
          for (int i = 0; i < 4; ++i) tbxtest_push_answer(3);
        },
        &came_up);
    ASSERT_TRUE(came_up) << "run " << run;
    expect_docked(bar, run == 0 ? "first run" : "second run");
    expect_docked(selector, run == 0 ? "first run" : "second run");
  }
}

// Window > Arrange Palettes: the user saves the arrangement as "Work", moves the Toolbox and
// hides the Property Bar; choosing "Work" from the menu puts both back, the bar docked again.
TEST_F(TopBars, ALayoutSavedAndChosenFromTheMenuPutsThePalettesBack) {
  bool came_up = false, listed = false, hidden = false, shown_again = false, docked_again = false, checked_again = false;
  ShortRect before{}, moved{}, back{};
  run_until_up(
      [&](HWND) {
        PaletteRecord* toolbox = ::bar(kToolboxBar);
        PaletteRecord* p = ::bar(kPropertyBar);
        if (!toolbox || !p) return;
        tbx_window_screen_rect(toolbox->window, kTbxContentRect, &before);
        CommandInvocation choice{};
        choice.perform = 1;
        tbxtest_push_text_answer(1, "Work");
        run_command_by_name("MenuWindow|Save_Layout", &choice);
        const MenuBarGlobals& g = menu_bar_globals();
        unsigned char text[256] = {};
        if (g.arrangePalettesMenu) tbx_get_menu_item_text(g.arrangePalettesMenu, g.firstAddedArrangeItem, text);
        listed = std::string(reinterpret_cast<const char*>(text + 1), text[0]) == "Work";
        tbx_move_window(toolbox->window, static_cast<int16_t>(before.left + 300), static_cast<int16_t>(before.top + 200), false);
        tbx_window_screen_rect(toolbox->window, kTbxContentRect, &moved);
        run_command_by_name("MenuWindow|ShowHide_Property_Bar", &choice);
        hidden = !p->window->visible && query_menu_condition(61) == 0;
        choice.menu_id = 0;
        choice.item = g.firstAddedArrangeItem;
        run_command_by_name("MenuWindow|Default", &choice);
        tbx_window_screen_rect(toolbox->window, kTbxContentRect, &back);
        shown_again = p->window->visible;
        docked_again = property_bar_docked();
        checked_again = query_menu_condition(61) != 0;  // Window > Show Property Bar
        for (int i = 0; i < 4; ++i) tbxtest_push_answer(3);
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_TRUE(listed);
  EXPECT_NE(moved.left, before.left);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(back.left, before.left);
  EXPECT_EQ(back.top, before.top);
  EXPECT_TRUE(shown_again);
  EXPECT_TRUE(docked_again);
  EXPECT_TRUE(checked_again);
}

}  // namespace
