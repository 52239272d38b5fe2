// The text tool's press: the command key hands it to the shapes, the point snaps to the grid,
// and a new layer leaves the palette's settings as they were.
#include <gtest/gtest.h>

#include <string>

#include "commands/slider_procedures.h"
#include "document/layers/current_layer.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/undo/undo_checkpoint.h"
#include "document/tree/text_cruiser.h"
#include "shapes/tests/shape_window_fixture.h"
#include "text/TextRecord.h"
#include "text/text_commands.h"
#include "text/text_palette.h"
#include "text/text_tool_clicks.h"
#include "tools/DocMousePoint.h"
#include "view/current_grid.h"
#include "windows/BrslWinDocWindow.h"
#include "TbxEventRecord.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

class TextToolPress : public shapetest::ShapeWindowTest {
 protected:
  void TearDown() override {
    grid_flags() = GridFlags{};
    // The presses and the sliders change the palette's settings, which every text made later
    // takes: the next test starts from the palette as the program starts it.
    text_palette_state() = TextPaletteState{};
    ShapeWindowTest::TearDown();
  }
  T::DocMousePoint press(int32_t h, int32_t v, uint32_t modifiers) {
    T::DocMousePoint p(c->get_doc_window());
    p.doc = c;
    p.view = area;
    p.doc_h = h;
    p.doc_v = v;
    p.modifiers = modifiers;
    return p;
  }
  size_t layers() const {
    size_t n = 0;
    for (const ListNode* l = c->children.next; l != &c->children; l = l->next) ++n;
    return n;
  }
};

TEST_F(TextToolPress, WithTheCommandKeyNoTextLayerIsMade) {
  T::DocMousePoint p = press(30, 40, kTbxCmdKey);
  text_tool_mouse_down(p);
  EXPECT_EQ(layers(), 0u);
  p.modifiers = 0;
  text_tool_mouse_down(p);
  EXPECT_EQ(layers(), 1u);
  EXPECT_EQ(c->current_layer->kind, kind_text);
}

// With the grid shown and snapping on, the text starts on the grid point the press snaps to.
TEST_F(TextToolPress, ThePressPointSnapsToTheShownGrid) {
  grid_flags().visible = 1;
  grid_flags().snap = 1;
  T::DocMousePoint p = press(13, 17, 0);
  FixedPoint expected{13 * 65536, 17 * 65536};
  snap_point_to_grid(&expected);
  ASSERT_FALSE(expected.x == 13 * 65536 && expected.y == 17 * 65536);
  EXPECT_EQ(text_press_point(p), expected);
  grid_flags().snap = 0;
  EXPECT_EQ(text_press_point(p), (FixedPoint{13 * 65536, 17 * 65536}));
}

// The palette's centred justification stays on after a press makes a layer, and the new layer
// takes it.
TEST_F(TextToolPress, ANewLayerKeepsThePalettesJustification) {
  text_palette_state().justification = 1;
  T::DocMousePoint p = press(50, 60, 0);
  text_tool_mouse_down(p);
  auto* t = dynamic_cast<text_cruiser*>(c->current_layer);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(text_palette_state().justification, 1);
  EXPECT_EQ(t->text_record->justification, 1);
}

// A press on the letters of a locked text layer leaves that layer alone and starts a new text
// there, as over a hidden one; once unlocked, the same press takes it up for editing.
TEST_F(TextToolPress, APressOnALockedTextsLettersStartsANewTextInstead) {
  T::DocMousePoint first = press(30, 60, 0);
  text_tool_mouse_down(first);
  auto* typed = dynamic_cast<text_cruiser*>(c->current_layer);
  ASSERT_NE(typed, nullptr);
  for (const char ch : std::string("HHHH")) typed->text_record->insert_character(static_cast<uint8_t>(ch), false);
  int32_t h = -1, v = -1;
  for (int32_t y = typed->bounds.top; y < typed->bounds.bottom && h < 0; ++y)
    for (int32_t x = typed->bounds.left; x < typed->bounds.right && h < 0; ++x)
      if (text_layer_at_point(c, x, y) == typed) h = x, v = y;
  ASSERT_GE(h, 0);
  T::DocMousePoint away = press(220, 160, 0);
  text_tool_mouse_down(away);
  ASSERT_NE(c->current_layer, typed);

  typed->flags |= kItemLocked;
  T::DocMousePoint on = press(h, v, 0);
  text_tool_mouse_down(on);
  EXPECT_NE(c->current_layer, typed);
  EXPECT_EQ(c->current_layer->kind, kind_text);
  EXPECT_EQ(typed->text_record->character_count(), 4u);

  typed->flags &= ~kItemLocked;
  text_tool_mouse_down(on);
  EXPECT_EQ(c->current_layer, typed);
}

}  // namespace

namespace {

// A slider bound to "Set Text Point Size" edits the palette's member; its live change sizes the
// current text layer and opens one undo step for the whole drag.
TEST_F(TextToolPress, ATextSliderIsLinkedToThePaletteAndSizesTheTextWhileDragged) {
  register_text_slider_procedures();
  T::DocMousePoint p = press(50, 60, 0);
  text_tool_mouse_down(p);
  auto* t = dynamic_cast<text_cruiser*>(c->current_layer);
  ASSERT_NE(t, nullptr);
  t->text_record->insert_character('A', false);
  const unsigned char name[] = "\x13Set Text Point Size";
  SliderInitProc attach = slider_init_proc(name);
  SliderActionProc live = slider_action_proc(name);
  ASSERT_TRUE(attach && live);
  LegacySlider slider{};
  attach(&slider);
  ASSERT_EQ(slider.value_ptr, &text_palette_state().point_size);
  UndoRecord* before = newest_undo_record(c);
  *slider.value_ptr = 40 << 16;
  EXPECT_EQ(live(), 1);
  *slider.value_ptr = 48 << 16;
  live();
  EXPECT_FLOAT_EQ(t->text_record->point_size, 48.0f);
  UndoRecord* opened = newest_undo_record(c);
  EXPECT_NE(opened, before);
  apply_text_point_size();
  EXPECT_EQ(newest_undo_record(c), opened);  // the drag is one step
}

// Making a text layer current through the layer commands shows its settings in the palette.
TEST_F(TextToolPress, ATextLayerMadeCurrentByTheLayerCommandsLoadsThePalette) {
  T::DocMousePoint p = press(50, 60, 0);
  text_tool_mouse_down(p);
  auto* t = dynamic_cast<text_cruiser*>(c->current_layer);
  ASSERT_NE(t, nullptr);
  t->text_record->set_point_size(55);
  deselect_all_layers(c);
  c->set_current_layer(nullptr);
  text_palette_state().point_size = 12 << 16;
  select_layer(c, t, true, false, false);
  EXPECT_EQ(text_palette_state().point_size, 55 << 16);
}

}  // namespace
