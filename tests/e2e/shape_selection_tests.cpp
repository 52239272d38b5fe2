// What a person sees of shapes becoming a selection through the whole program: a rectangle drawn
// with the rectangle shape tool, then Shapes > Convert to Selection: the shape leaves the layer
// stack, its area is selected (and nothing else), the item was enabled only while the shape was
// there, and Undo brings the shape back without the selection.
#include <cstdint>
#include <vector>

#include "layer_canvas.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_conditions.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "selection/selection_state.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::count;
using e2e::ProgramRun;
namespace tools = Vantyr::Brisal::Tools;

constexpr int16_t kW = 240, kH = 160;
// Menu condition of the Convert to Selection item.
constexpr int16_t kConvertCondition = 48;

void run_menu_command(const char* command) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(command, &invocation);
}

uint8_t mask_at(canvas* c, int16_t h, int16_t v) {
  return static_cast<uint8_t>(c->plane_database(plane_colour)->GetPixel(v, h) >> 24);
}

using ShapeSelection = ProgramRun;

TEST_F(ShapeSelection, ADrawnRectangleBecomesTheSelectionAndUndoBringsItBack) {
  canvas* c = nullptr;
  int16_t enabled_before = 0, enabled_after = 1;
  size_t layers_drawn = 0, layers_after = 1, friskets_after = 0, layers_undone = 0, friskets_undone = 1;
  bool selected = false;
  uint8_t inside = 255, outside = 0;
  int16_t kind_drawn = -1;
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("shape-selection"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        set_tool_by_index(tools::kRectShapeTool - 1);
        e2e::queue_drag(desktop->input(), e2e::screen_of(current_edit_area(), 40, 30),
                        e2e::screen_of(current_edit_area(), 120, 90));
        return true;
      },
      [&] {
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) || list_head_empty(c->children)) return false;
        layers_drawn = count(c->children);
        kind_drawn = cruiser::from_link(c->children.next)->kind;
        enabled_before = query_menu_condition(kConvertCondition);
        run_menu_command("MenuShapes|Convert_To_Selection");
        layers_after = count(c->children);
        friskets_after = count(c->frisket_list);
        selected = canvas_has_selection(c, nullptr);
        inside = mask_at(c, 80, 60);
        outside = mask_at(c, 200, 130);
        enabled_after = query_menu_condition(kConvertCondition);
        return true;
      },
      [&] {
        run_menu_command("MenuEdit|Undo");
        layers_undone = count(c->children);
        friskets_undone = count(c->frisket_list);
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(layers_drawn, 1u);
  EXPECT_EQ(kind_drawn, kind_shape);
  EXPECT_NE(enabled_before, 0);
  EXPECT_EQ(layers_after, 0u);
  EXPECT_EQ(friskets_after, 1u);
  EXPECT_TRUE(selected);
  EXPECT_EQ(inside, 0);     // selected
  EXPECT_EQ(outside, 255);  // not selected
  EXPECT_EQ(enabled_after, 0);
  EXPECT_EQ(layers_undone, 1u);
  EXPECT_EQ(friskets_undone, 0u);
}

// Two rectangles drawn with the tool and made one compound from the Shapes menu: the inner one
// becomes a hole, seen on the screen; Release Compound gives it back as a layer of its own.
TEST_F(ShapeSelection, MakeCompoundCutsAHoleThatReleaseCompoundFillsAgain) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  size_t drawn = 0, compound = 0, released = 0;
  uint32_t ring = 0, hole = 0, hole_released = 0;
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("shape-compound"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        set_tool_by_index(tools::kRectShapeTool - 1);
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 20, 20), e2e::screen_of(area, 140, 120));
        return true;
      },
      [&] {
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) || count(c->children) != 1) return false;
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 60, 50), e2e::screen_of(area, 100, 90));
        return true;
      },
      [&] {
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) || count(c->children) != 2) return false;
        drawn = count(c->children);
        // Both selected, as Shift-clicks in the Layers palette leave them.
        for (ListNode* n = c->children.next; n != &c->children; n = n->next) cruiser::from_link(n)->selected = 1;
        run_menu_command("MenuShapes|Make_Compound");
        compound = count(c->children);
        return true;
      },
      [&] {
        ring = desktop->screen_pixel(e2e::screen_of(area, 40, 70)) & 0x00FFFFFF;
        hole = desktop->screen_pixel(e2e::screen_of(area, 80, 70)) & 0x00FFFFFF;
        run_menu_command("MenuShapes|Release_Compound");
        released = count(c->children);
        return true;
      },
      [&] {
        hole_released = desktop->screen_pixel(e2e::screen_of(area, 80, 70)) & 0x00FFFFFF;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(drawn, 2u);
  EXPECT_EQ(compound, 1u);
  EXPECT_EQ(ring, 0x000000u);
  EXPECT_EQ(hole, 0xFFFFFFu);
  EXPECT_EQ(released, 2u);
  EXPECT_EQ(hole_released, 0x000000u);
}

}  // namespace
