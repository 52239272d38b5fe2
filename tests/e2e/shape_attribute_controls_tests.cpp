// The shape attribute controls as a person uses them through the whole program: a fill colour
// picked while the rectangle tool is current becomes the default that the next rectangles are
// drawn with; with both rectangles selected and the shape selection tool current, the property
// bar's fill colour recolours both on screen; the attributes dialog turns their fill off in one
// step that Undo and Redo take back and give again.
#include <cstdint>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "dialog_answer.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "input_script.h"
#include "program_run.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "shapes/shape_tool_controls.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
namespace tools = Vantyr::Brisal::Tools;

constexpr int16_t kW = 240, kH = 160;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kDefaultBlue = 0x2060C0;
constexpr uint32_t kBarRed = 0xC02020;
// The attributes dialog: its item count, the fill switch and OK.
constexpr int16_t kAttributeItems = 25, kFillSwitchItem = 15, kOkItem = 1;

void run_menu_command(const char* command) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(command, &invocation);
}

std::vector<shape*> shapes_of(canvas* c) {
  std::vector<shape*> out;
  for (ListNode* p = c->children.next; p && p != &c->children; p = p->next)
    if (auto* s = dynamic_cast<shape*>(cruiser::from_link(p))) out.push_back(s);
  return out;
}

struct Seen {
  uint32_t fill[2] = {0, 0};
  bool filled[2] = {false, false};
  uint32_t screen[2] = {0, 0};
};

// The default shape is made once a process, and a start without stored shape settings keeps
// what it has: the fill this test chooses would be the next test's new shapes' otherwise.
class ShapeAttributeControls : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    fill_ = default_shape_template().fill_colour;
    flags_ = default_shape_template().flags;
  }
  void TearDown() override {
    default_shape_template().fill_colour = fill_;
    default_shape_template().flags = flags_;
    ProgramRun::TearDown();
  }

 private:
  uint32_t fill_ = 0;
  decltype(shape::flags) flags_ = 0;
};

TEST_F(ShapeAttributeControls, DefaultsReachNewRectanglesAndTheSelectedOnesChangeWithUndoAndRedo) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  std::vector<shape*> drawn;
  Seen made, recoloured, unfilled, undone, redone;
  testkit::DialogAnswer answer(*desktop, kAttributeItems);
  const auto look = [&](Seen& seen) {
    for (int i = 0; i < 2 && i < static_cast<int>(drawn.size()); ++i) {
      seen.fill[i] = drawn[i]->fill_colour & 0xFFFFFF;
      seen.filled[i] = (drawn[i]->flags & SHAPE_FILL) != 0;
    }
    seen.screen[0] = desktop->screen_pixel(e2e::screen_of(area, 50, 50)) & 0xFFFFFF;
    seen.screen[1] = desktop->screen_pixel(e2e::screen_of(area, 170, 110)) & 0xFFFFFF;
  };
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("shape-attribute-controls"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        set_tool_by_index(tools::kRectShapeTool - 1);
        // What the colour selector does when a person picks a fill colour.
        fill_color_selector_changed(kDefaultBlue);
        set_default_fill_on(1);
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 20, 20), e2e::screen_of(area, 80, 80));
        return true;
      },
      [&] {
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) || shapes_of(c).size() != 1) return false;
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 140, 80), e2e::screen_of(area, 200, 140));
        return true;
      },
      [&] {
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) || shapes_of(c).size() != 2) return false;
        drawn = shapes_of(c);
        look(made);
        run_menu_command("MenuOther|Select_All_Layers");
        set_tool_by_index(tools::kShapeSelectionTool - 1);
        // The property bar's fill colour of the selected shapes.
        set_selected_shapes_fill_color(kBarRed);
        return true;
      },
      [&] {
        look(recoloured);
        answer.clicks({kFillSwitchItem, kOkItem});
        run_menu_command("MenuShapes|Set_Shape_Attributes");
        return true;
      },
      [&] {
        look(unfilled);
        run_menu_command("MenuEdit|Undo");
        return true;
      },
      [&] {
        look(undone);
        run_menu_command("MenuEdit|Redo");
        return true;
      },
      [&] {
        look(redone);
        return true;
      },
  });
  ASSERT_TRUE(done);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_TRUE(answer.seen());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(made.fill[i], kDefaultBlue);
    EXPECT_TRUE(made.filled[i]);
    EXPECT_EQ(made.screen[i], kDefaultBlue);
    EXPECT_EQ(recoloured.fill[i], kBarRed);
    EXPECT_EQ(recoloured.screen[i], kBarRed);
    EXPECT_FALSE(unfilled.filled[i]);
    EXPECT_EQ(unfilled.screen[i], kWhite);
    EXPECT_TRUE(undone.filled[i]);
    EXPECT_EQ(undone.fill[i], kBarRed);
    EXPECT_EQ(undone.screen[i], kBarRed);
    EXPECT_FALSE(redone.filled[i]);
    EXPECT_EQ(redone.screen[i], kWhite);
  }
  // The defaults are untouched by what the selected shapes took.
  EXPECT_EQ(default_fill_color(), kDefaultBlue);
}

}  // namespace
