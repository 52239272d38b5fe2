// Ctrl held alone over a document turns a shape tool into the temporary layer adjuster, with the
// property bar on the adjuster's page; Ctrl let go while a dialog that Ctrl+N opened has the
// keyboard gives the tool its page back once the dialog is closed, without a move of the
// pointer. The space bar held over a document lends the grabber, which goes when the space bar
// is let go, whichever window has the keyboard then; Alt let go at the frame is heard by the
// Toolbox layer's key map as well, and alone still opens the menu bar.
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "app/frame/host_globals.h"
#include "document/layers/shape_tool_cursor.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "input_script.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "program_run.h"
#include "tbx_event.h"
#include "tbx_event_keys.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows/document_mouse.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using plat::test::ms;
namespace tools = Vantyr::Brisal::Tools;

class ModifierRelease : public ProgramRun {
 protected:
  static int16_t bar_page() {
    PaletteRecord* property_bar = bar(kPropertyBar);
    return property_bar ? property_bar->current_page : -1;
  }
  // A document with the rectangle shape tool, the pointer over it and Ctrl held: the adjuster's
  // page shows. Answers whether it came.
  static bool open_a_document() {
    canvas* c = create_canvas(160, 240, e2e::scratch_document("modifier-release"), 0x00FFFFFF, false);
    return c && open_document_window(c, false, "");
  }
  bool hold_ctrl_over_a_document(int16_t& tool_page) {
    if (!open_a_document()) return false;
    set_tool_by_index(tools::kRectShapeTool - 1);
    tool_page = bar_page();
    desktop->input().at(ms(0)).move_to(e2e::screen_of(current_edit_area(), 100, 80)).key_down(VK_CONTROL);
    desktop->input().after(ms(30)).move_by({3, 2});
    return true;
  }
  // A document with the brush tool and the pointer resting over it.
  bool rest_over_a_document() {
    if (!open_a_document()) return false;
    select_tool(tools::kBrushTool);
    desktop->input().at(ms(0)).move_to(e2e::screen_of(current_edit_area(), 100, 80));
    return true;
  }
  static bool key_map_holds(UINT virtual_key) {
    const tbx::KeyTableEntry* entry = tbx::key_entry_of_virtual_key(virtual_key);
    uint8_t keys[16] = {};
    tbx_read_key_states(keys);
    return entry && ((keys[entry->key_code / 8] >> (entry->key_code % 8)) & 1);
  }
  static HWND document_frame() {
    return current_canvas && current_canvas->window ? current_canvas->window->NativeWindow() : nullptr;
  }
};

TEST_F(ModifierRelease, CtrlLetGoInADialogGivesTheToolItsPageBackWhenTheDialogCloses) {
  int16_t tool_page = -1, held_page = -1, page_after = -1;
  uint8_t active_after = 1;
  size_t documents_before = 0, documents_after = 0;
  bool ctrl_up_on_return = false;
  const bool done = run_steps({
      [&] { return hold_ctrl_over_a_document(tool_page); },
      [&] {
        held_page = bar_page();
        // The New Image dialog runs; Ctrl is let go while it shows, and Escape closes it.
        desktop->input().after(ms(100)).key_up(VK_CONTROL).after(ms(30)).key(VK_ESCAPE);
        documents_before = edit_area_registry().size();
        file_new_command();
        documents_after = edit_area_registry().size();
        ctrl_up_on_return = !(GetKeyState(VK_CONTROL) & 0x8000);
        return true;
      },
      [&] {
        active_after = temporary_adjust_active;
        page_after = bar_page();
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(held_page, kAdjusterElsewherePage);
  EXPECT_TRUE(ctrl_up_on_return);              // let go while the dialog ran
  EXPECT_EQ(documents_after, documents_before);  // and the dialog was cancelled
  EXPECT_EQ(active_after, 0);
  EXPECT_EQ(page_after, tool_page);
}

// The grabber goes at the release itself, with the pointer resting, whether the document window
// has the keyboard or no window has it (a palette that had it went), when the frame hears the
// release as a system key.
TEST_F(ModifierRelease, TheSpaceBarLetGoTakesTheGrabberAwayWhereverTheReleaseLands) {
  struct Case {
    const char* where;
    HWND (*keyboard)();
    HWND (*hears)();
  };
  const Case cases[] = {
      {"document window", &ModifierRelease::document_frame, &ModifierRelease::document_frame},
      {"frame, no window holding the keyboard", [] { return HWND{}; }, [] { return host_globals().mainWindow; }},
  };
  struct Seen {
    int16_t held_tool = -1, tool_after = -1;
    size_t held_pushed = 0, pushed_after = 9;
    HWND hearer = nullptr, meant = nullptr;  // the window the key-up goes to, and the one meant
  };
  std::vector<Seen> seen(std::size(cases));
  std::vector<std::function<bool()>> steps{[&] { return rest_over_a_document(); }};
  for (size_t i = 0; i < std::size(cases); ++i) {
    steps.push_back([&] {
      SetFocus(document_frame());
      desktop->input().at(ms(0)).key_down(VK_SPACE, L' ').after(ms(30)).move_by({2, 1});
      return true;
    });
    steps.push_back([&, i] {
      seen[i].held_tool = current_tool_id();
      seen[i].held_pushed = tool_stack().pushed_count();
      SetFocus(cases[i].keyboard());
      // Keys go to the window with the keyboard, else to the active window.
      seen[i].hearer = GetFocus() ? GetFocus() : GetActiveWindow();
      seen[i].meant = cases[i].hears();
      desktop->input().at(ms(30)).key_up(VK_SPACE);
      return true;
    });
    steps.push_back([&, i] {
      seen[i].tool_after = current_tool_id();
      seen[i].pushed_after = tool_stack().pushed_count();
      return true;
    });
  }
  ASSERT_TRUE(run_steps(steps));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].where);
    EXPECT_EQ(seen[i].hearer, seen[i].meant);
    EXPECT_EQ(seen[i].held_tool, Vantyr::Brisal::Tools::kHandTool);
    EXPECT_EQ(seen[i].held_pushed, 1u);
    EXPECT_EQ(seen[i].tool_after, tools::kBrushTool);
    EXPECT_EQ(seen[i].pushed_after, 0u);
  }
}

// Alt pressed over a document and let go with no window holding the keyboard, where the frame
// hears it: the layer's key map, which the mixer pad and the event delegates read, no longer
// holds it. Alt pressed and let go alone at the frame still opens the menu bar from the keyboard.
TEST_F(ModifierRelease, AltLetGoAtTheFrameLeavesTheKeyMapWithoutItAndAloneOpensTheMenuBar) {
  bool held = false, held_after = true, menu_entered = false, menu_left = false;
  HWND hearer = nullptr, frame = nullptr;
  const auto frame_heard = [&](UINT message) {
    for (const plat::test::SpiedMessage& m : desktop->spy(host_globals().mainWindow).received())
      if (m.message == message) return true;
    return false;
  };
  int waits = 0;
  const bool done = run_steps({
      [&] { return rest_over_a_document(); },
      [&] {
        SetFocus(document_frame());
        desktop->input().at(ms(0)).key_down(VK_MENU);
        return true;
      },
      [&] {
        held = key_map_holds(VK_MENU);
        SetFocus(nullptr);
        hearer = GetActiveWindow();
        desktop->input().at(ms(30)).key_up(VK_MENU);
        return true;
      },
      [&] {
        held_after = key_map_holds(VK_MENU);
        frame = host_globals().mainWindow;
        desktop->spy(frame);
        desktop->input().at(ms(0)).key_down(VK_MENU).after(ms(30)).key_up(VK_MENU);
        return true;
      },
      [&] {
        // The menu's loop runs these steps from its own message wait.
        if (!frame_heard(WM_ENTERMENULOOP) && ++waits < 10) return false;
        menu_entered = frame_heard(WM_ENTERMENULOOP);
        desktop->input().at(ms(0)).key(VK_ESCAPE);
        return true;
      },
      [&] {
        if (!frame_heard(WM_EXITMENULOOP)) return false;
        menu_left = true;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(hearer, frame);
  EXPECT_TRUE(held);
  EXPECT_FALSE(held_after);
  EXPECT_TRUE(menu_entered);
  EXPECT_TRUE(menu_left);
}

}  // namespace
