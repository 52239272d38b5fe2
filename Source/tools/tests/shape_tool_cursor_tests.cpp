// The shape and path tools' cursors, and the temporary layer adjuster that Ctrl held alone makes
// of them: its cursor, the property bar's page while it lasts and back after it, and the
// controls that show a selected shape it comes over.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/graphics/cursor_registry.h"
#include "bound_control_spy.h"
#include "document/layers/layer_controls.h"
#include "document/layers/opacity_values.h"
#include "document/layers/shape_tool_cursor.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "document/tree/ListNode.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "shapes/pen_tool.h"
#include "shapes/shape_fields.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "tool_fixture.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/document_mouse.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using testkit::BoundControlSpy;

class ShapeToolCursor : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    palette_setup();
    temporary_adjust_active = 0;
    saved_bar_page = 0;
  }
  void TearDown() override {
    doc->current_layer = nullptr;
    for (int g = 0; g < 6; ++g) remembered_sub_tool(g) = 0;
    select_tool(T::kBrushTool);
    temporary_adjust_active = 0;
    saved_bar_page = 0;
    ToolTest::TearDown();
  }
  // The cursor the current tool shows for the window point.
  int32_t hover(int32_t h, int32_t v, uint32_t modifiers) {
    set_cursor_by_id(kPlainPointerCursorId, 0);
    T::DocMousePoint point = at(h, v, modifiers);
    tool_stack().current()->AdjustCursor(point);
    return cursor_registry().current_id;
  }
  // The same for a document point (the view shows the document at its own size).
  int32_t hover_doc(int32_t h, int32_t v, uint32_t modifiers) {
    const T::DocMousePoint origin = at(0, 0);
    return hover(h - origin.doc_h, v - origin.doc_v, modifiers);
  }
  int16_t page() const { return bar(kPropertyBar)->current_page; }
};

TEST_F(ShapeToolCursor, EachToolShowsItsOwnCursorWhileCtrlIsNotHeldAlone) {
  struct Case {
    int16_t tool;
    uint32_t modifiers;
    int32_t cursor;
  };
  const Case cases[] = {
      {T::kRectShapeTool, 0, 2},
      {T::kOvalShapeTool, T::kShift, 2},
      {T::kTextTool, 0, 2},  // no text layer is current
      {T::kShapeSelectionTool, 0, kLayerAdjustCursor},
      {T::kScissorsTool, T::kCtrl | T::kShift, 145},
      {T::kCornerPointTool, 0, 147},
      {T::kAddPointTool, T::kCtrl | T::kShift, 2},  // Ctrl with Shift is no temporary adjuster
      {T::kRemovePointTool, T::kCtrl | T::kShift, kDefaultCursorId},
      {T::kQuickCurveTool, 0, kQuickCurveCursor},  // the pen code's cursor
      {T::kPenTool, 0, kPenCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " modifiers " << c.modifiers);
    select_tool(c.tool);
    const int16_t shown = page();
    EXPECT_EQ(hover(100, 100, c.modifiers), c.cursor);
    EXPECT_EQ(temporary_adjust_active, 0);
    EXPECT_EQ(page(), shown);
  }
}

// Ctrl alone: the adjuster's cursor and the bar's page for what lies under the pointer; the
// release brings the tool's page back once, and a later move leaves the bar alone.
TEST_F(ShapeToolCursor, CtrlAloneSwitchesToTheAdjusterAndItsReleaseRestoresTheBarOnce) {
  select_tool(T::kRectShapeTool);
  const int16_t tool_page = page();
  ASSERT_NE(tool_page, kAdjusterElsewherePage);
  EXPECT_EQ(hover(100, 100, T::kCtrl), kLayerAdjustCursor);
  EXPECT_EQ(temporary_adjust_active, 1);
  EXPECT_EQ(saved_bar_page, tool_page);
  EXPECT_EQ(page(), kAdjusterElsewherePage);  // nothing selected under the pointer
  // While it lasts, further moves of this tool change nothing.
  set_cursor_by_id(kPlainPointerCursorId, 0);
  T::DocMousePoint held = at(120, 120, T::kCtrl);
  tool_stack().current()->AdjustCursor(held);
  EXPECT_EQ(cursor_registry().current_id, kPlainPointerCursorId);
  EXPECT_EQ(hover(100, 100, 0), 2);
  EXPECT_EQ(temporary_adjust_active, 0);
  EXPECT_EQ(page(), tool_page);
  show_palette_page(bar(kPropertyBar), kLayerAdjusterPage, false);
  EXPECT_EQ(hover(100, 100, 0), 2);
  EXPECT_EQ(page(), kLayerAdjusterPage);
}

// Ctrl let go where the document's content is not (its window moved away under the pointer, as
// leaving full screen does): the tool's page comes back all the same, since no move over the
// document may follow.
TEST_F(ShapeToolCursor, CtrlLetGoBesideTheDocumentRestoresTheBarToo) {
  select_tool(T::kTextTool);
  const int16_t tool_page = page();
  EXPECT_EQ(hover(100, 100, T::kCtrl), kLayerAdjustCursor);
  ASSERT_EQ(page(), kAdjusterElsewherePage);
  T::DocMousePoint beside = at(30000, 30000, T::kCtrl);
  adjust_document_cursor(beside);
  EXPECT_EQ(page(), kAdjusterElsewherePage);  // still held: the adjuster lasts
  beside.modifiers = 0;
  adjust_document_cursor(beside);
  EXPECT_EQ(temporary_adjust_active, 0);
  EXPECT_EQ(page(), tool_page);
}

TEST_F(ShapeToolCursor, TheAddPointToolFollowsThePointerWhileTheAdjusterLasts) {
  auto* s = new shape();
  s->bounds = ShortRect{80, 80, 140, 140};
  s->selected = 1;
  doc->append_child(s);
  select_tool(T::kAddPointTool);
  EXPECT_EQ(hover_doc(20, 20, T::kCtrl), kLayerAdjustCursor);
  EXPECT_EQ(page(), kAdjusterElsewherePage);
  EXPECT_EQ(hover_doc(110, 110, T::kCtrl), kLayerAdjustCursor);
  EXPECT_EQ(page(), kLayerAdjusterPage);
  EXPECT_EQ(saved_bar_page, 14);  // the point tools' own page, kept from the first move
  list_unlink(s->link);
  delete s;
}

// Over a selected shape the bar's adjuster page shows that shape's stroke width, fill opacity and
// fill switch; with the adjusters' second tool chosen the cursor is the plain one.
TEST_F(ShapeToolCursor, ASelectedShapeUnderThePointerPutsItsValuesInTheBar) {
  auto* s = new shape();
  s->bounds = ShortRect{80, 80, 140, 140};
  s->selected = 1;
  s->flags |= kItemFilled;
  s->stroke_width = 3 << 16;
  set_shape_fill_opacity(*s, 0x4000);
  doc->append_child(s);
  BoundControlSpy width(kControlShapeStrokeWidth), fill(kControlShapeFill), opacity(kControlOpacity);
  remembered_sub_tool(kAdjustersGroup) = 1;
  select_tool(T::kRectShapeTool);
  EXPECT_EQ(hover_doc(110, 110, T::kCtrl), kDefaultCursorId);
  EXPECT_EQ(page(), kLayerAdjusterPage);
  EXPECT_EQ(width.long_values.back(), 3 << 16);
  EXPECT_EQ(opacity.long_values.back(), 0x4000);
  EXPECT_EQ(fill.values.back(), 1);
  list_unlink(s->link);
  delete s;
}

TEST_F(ShapeToolCursor, TheTextToolShowsTheInsertionCursorOnlyOverTheCurrentText) {
  auto* t = new text_cruiser;
  t->bounds = ShortRect{40, 20, 40, 20};
  t->text_record = new TextRecord();
  t->text_record->construct(t, nullptr, nullptr);
  for (unsigned char ch : std::string("HHHH")) t->text_record->insert_character(ch, false);
  doc->append_child(t);
  select_tool(T::kTextTool);
  const ShortRect b = t->bounds;
  const int32_t h = (b.left + b.right) / 2, v = (b.top + b.bottom) / 2;
  EXPECT_EQ(hover_doc(h, v, 0), 2);  // not the current layer yet
  doc->current_layer = t;
  EXPECT_EQ(hover_doc(h, v, 0), 98);
  EXPECT_EQ(hover_doc(h + 150, v + 100, 0), 2);
  doc->current_layer = nullptr;
  list_unlink(t->link);
  delete t;
}

}  // namespace
