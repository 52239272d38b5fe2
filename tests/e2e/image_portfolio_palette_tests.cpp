// The image portfolio in the running program: the Window menu shows the Image Portfolio palette
// with its list; a layer dragged with the layer adjuster onto the list goes into the portfolio
// under the name typed in the dialog and leaves the document (Undo brings it back, Redo takes it
// again); the stored image dragged out of the list onto the document window comes back as a new
// layer where it was dropped, with its pixels; and the palette menu switches the list's view.
#include <gtest/gtest.h>

#include <string>

#include "content/image_portfolio.h"
#include "content/image_portfolio_palette.h"
#include "content/item_library_file.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "input_script.h"
#include "layer_canvas.h"
#include "palettes/PaletteRecord.h"
#include "palettes/image_list/CImageListBuddy.h"
#include "palettes/palette_commands.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "transform/tool/transform_tool.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
namespace tools = Vantyr::Brisal::Tools;

bool in_document(const canvas* c, const cruiser* item) {
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
    if (cruiser::from_link(n) == item) return true;
  return false;
}

cruiser* named(const canvas* c, const std::string& name) {
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
    if (cruiser::from_link(n)->name == name) return cruiser::from_link(n);
  return nullptr;
}

// The screen point of a point of the palette's list (its own top-left at 0, 0).
POINT on_list(int16_t h, int16_t v) {
  TbxWindowRecord* window = nullptr;
  ShortRect list{}, content{};
  image_portfolio_palette_rect(&window, &list);
  if (window) tbx_window_screen_rect(window, kTbxContentRect, &content);
  return POINT{content.left + list.left + h, content.top + list.top + v};
}

bool mouse_up() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }

TEST_F(ProgramRun, ALayerGoesIntoTheImagePortfolioAndComesBackDraggedOutOfItsList) {
  const std::string name = "Harbour";
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  layer* red = nullptr;
  CImageListBuddy* list = nullptr;
  int32_t listed_before = 0;
  int32_t chosen = -1;
  bool shown = false, hidden_at_start = false, gone = false, back_after_undo = false, gone_after_redo = false;
  bool listed = false, placed = false, placed_pixels = false;
  int16_t view_after_list = 0;
  const bool done = run_steps({
      [&] {
        PaletteRecord* palette = palette_at_index(kImagePortfolioPalette);
        if (!palette || !palette->window) return false;
        hidden_at_start = !palette->window->visible;
        e2e::command("MenuWindow|ShowHide_Image_Portfolio");
        shown = palette->window->visible;
        // Away from the document window, at the right of the screen.
        tbx_move_window_frame(palette->window, 1000, 200);
        list = find_image_list_buddy();
        if (!list) return false;
        listed_before = list->ItemCount();
        c = create_canvas(150, 200, e2e::scratch_document("image-portfolio"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        red = create_layer(40, 50, 0x00C02010);
        if (!area || !red) return false;
        red->origin_h = 30;
        red->origin_v = 20;
        red->bounds = ShortRect{20, 30, 60, 80};
        red->name = "Red";
        c->append_child(red);
        c->set_current_layer(red);
        select_tool(tools::kLayerAdjusterTool);
        // The name typed in the dialog the drop opens.
        tbxtest_push_text_answer(1, name.c_str());
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 50, 40), on_list(60, 60), 8);
        return true;
      },
      [&] {
        if (!mouse_up() || tbxtest_pending_answers() != 0) return false;
        gone = !in_document(c, red);
        listed = list->ItemCount() == listed_before + 1 ||
                 (listed_before > 0 && list->ItemCount() == listed_before);  // a name of an earlier run replaced
        for (int32_t i = 0; i < list->ItemCount(); ++i)
          if (std::string(reinterpret_cast<const char*>(list->ItemName(i) + 1), list->ItemName(i)[0]) == name) chosen = i;
        e2e::command("MenuEdit|Undo");
        back_after_undo = in_document(c, red);
        e2e::command("MenuEdit|Redo");
        gone_after_redo = !in_document(c, red);
        return true;
      },
      [&] {
        if (chosen < 0) return true;
        // Scrolled so that the stored image shows, then pressed and dragged onto the document.
        list->SetFirstRow(chosen / 5);
        const ShortRect cell = list->ItemRect(ShortRect{0, 0, 140, 175}, chosen);
        e2e::queue_drag(desktop->input(), on_list(static_cast<int16_t>(cell.left + 10), static_cast<int16_t>(cell.top + 10)),
                        e2e::screen_of(area, 100, 75), 8);
        return true;
      },
      [&] {
        if (!mouse_up()) return false;
        cruiser* back = named(c, name);
        auto* l = dynamic_cast<layer*>(back);
        placed = l != nullptr && c->current_layer == back;
        if (l) {
          // Centred on the drop point: 50 by 40 around (100, 75).
          placed_pixels = l->bounds.left == 75 && l->bounds.top == 55 && l->bounds.right == 125 && l->bounds.bottom == 95;
          const std::vector<uint32_t> shown_pixels = e2e::composite(c, 200, 150);
          placed_pixels = placed_pixels && shown_pixels[static_cast<size_t>(75) * 200 + 100] == 0x00C02010 &&
                          shown_pixels[static_cast<size_t>(30) * 200 + 20] == 0x00FFFFFF;
        }
        e2e::command("MenuSelectionsPal|List_Image");
        view_after_list = list->Mode();
        return true;
      },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(hidden_at_start);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(gone);
  EXPECT_TRUE(listed);
  ASSERT_GE(chosen, 0);
  EXPECT_TRUE(back_after_undo);
  EXPECT_TRUE(gone_after_redo);
  EXPECT_TRUE(placed);
  EXPECT_TRUE(placed_pixels);
  EXPECT_EQ(view_after_list, kImageListView);
}

// A click in the list lets the tool in hand step aside for it and then have it back. The click
// used to leave the program counting it as still going on: from then on no tool was told of a
// document being closed, and the transform tool went on holding a closed document, which the
// next tool chosen had it read after it was freed.
TEST_F(ProgramRun, AfterAClickInTheListClosingTheDocumentStillTakesItFromTheToolInHand) {
  const std::string path = e2e::fresh_folder("portfolio-click") + "/closed.rif";
  canvas* c = nullptr;
  bool bound = false, let_go = false, other_tool = false;
  const bool done = run_steps({
      [&] {
        PaletteRecord* palette = palette_at_index(kImagePortfolioPalette);
        if (!palette || !palette->window || !find_image_list_buddy()) return false;
        e2e::command("MenuWindow|ShowHide_Image_Portfolio");
        tbx_move_window_frame(palette->window, 1000, 200);
        c = e2e::shown_white_document(150, 200, path);
        if (!c) return false;
        e2e::queue_click(desktop->input(), on_list(10, 10));
        return true;
      },
      [&] {
        if (!mouse_up()) return false;
        select_tool(tools::kTransformTool);
        const auto* tool = tools::current_transform_tool();
        bound = tool && tool->doc == c;
        return true;
      },
      [&] {
        // The tool's handles mark the document changed: it goes unsaved.
        tbxtest_push_answer(3);
        e2e::command("MenuFile|Close");
        const auto* tool = tools::current_transform_tool();
        let_go = !tool || tool->doc != c;
        // Only asked once the tool let go: the one that held on would read the freed document.
        if (let_go) {
          select_tool(tools::kLayerAdjusterTool);
          other_tool = current_tool_id() == tools::kLayerAdjusterTool;
        }
        return true;
      },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(bound);
  EXPECT_TRUE(let_go);
  EXPECT_TRUE(other_tool);
}

}  // namespace
