#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "document/compositing/compositor.h"
#include "document/layers/composited_rows.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_groups.h"
#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "document/tree/LayerMask.h"
#include "selection/layer_masks.h"
#include "selection/marquee.h"
#include "selection/masks/mask_rows.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "app/dialogs/dialog_items.h"
#include "program_alerts.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_rect.h"
#include "user_answers.h"
#include "win32_user.h"
#include "bound_control_spy.h"
#include "user_constants.h"
#include "tools/tests/tool_fixture.h"
#include "tools/tool_stack.h"
#include "transform/tool/distort_handles.h"
#include "transform/tool/distort_preview.h"
#include "transform/tool/transform_distort.h"
#include "transform/tool/transform_script.h"
#include "transform/tool/transform_tool.h"
#include "tools/toolbox/tool_selection.h"
#include "text/TextRecord.h"
#include "text/text_layer_records.h"
#include "text/text_record.h"
#include "transform/transform_commands.h"
#include "transform/transform_tool_state.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using plat::test::ms;

CHandles square_handles(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  CHandles h;
  h.Init(ShortPoint{top, left}, ShortPoint{bottom, right});
  return h;
}

TEST(DistortHandles, InitPutsCornersAndCentreOnTheRectangle) {
  CHandles h;
  h.Init(ShortPoint{10, 20}, ShortPoint{110, 220});
  EXPECT_EQ(h.corners[0].x, 20);
  EXPECT_EQ(h.corners[0].y, 10);
  EXPECT_EQ(h.corners[2].x, 220);
  EXPECT_EQ(h.corners[2].y, 110);
  EXPECT_EQ(h.centre.x, 120);
  EXPECT_EQ(h.centre.y, 60);
  EXPECT_FALSE(h.centre.flag);
}

TEST(DistortHandles, ContainsCountsTheBottomAndRightEdgesButNotTheTopAndLeft) {
  const CHandles h = square_handles(0, 0, 10, 10);
  EXPECT_FALSE(h.Contains(ShortPoint{0, 5}));   // top edge
  EXPECT_FALSE(h.Contains(ShortPoint{5, 0}));   // left edge
  EXPECT_TRUE(h.Contains(ShortPoint{10, 5}));   // bottom edge
  EXPECT_TRUE(h.Contains(ShortPoint{5, 10}));   // right edge
  EXPECT_TRUE(h.Contains(ShortPoint{5, 5}));
  EXPECT_FALSE(h.Contains(ShortPoint{5, 11}));
}

TEST(DistortHandles, ConvexityAndHitsAndProjections) {
  CHandles h = square_handles(0, 0, 10, 10);
  EXPECT_FALSE(h.IsNonConvex());
  std::swap(h.corners[1], h.corners[2]);  // a bow-tie
  EXPECT_TRUE(h.IsNonConvex());

  const HandlePoint o{0, 0, 0};
  EXPECT_TRUE(o.Hit(HandlePoint{4, -4, 0}));
  EXPECT_FALSE(o.Hit(HandlePoint{4.0001, 0, 0}));

  const HandlePoint level = ProjectOntoLine(HandlePoint{0, 5, 0}, HandlePoint{10, 5.5, 0}, HandlePoint{3, 9, 0});
  EXPECT_EQ(level.x, 3);
  EXPECT_EQ(level.y, 5);
  const HandlePoint upright = ProjectOntoLine(HandlePoint{2, 0, 0}, HandlePoint{2, 10, 0}, HandlePoint{7, 4, 0});
  EXPECT_EQ(upright.x, 2);
  EXPECT_EQ(upright.y, 4);
  // A diagonal: the foot of the perpendicular, in whole units.
  const HandlePoint diagonal = ProjectOntoLine(HandlePoint{0, 0, 0}, HandlePoint{10, 10, 0}, HandlePoint{10, 0, 0});
  EXPECT_EQ(diagonal.x, 5);
  EXPECT_EQ(diagonal.y, 5);

  EXPECT_EQ(preview_step_for_zoom(21845), 4);  // a third is slightly less than 1/3
  EXPECT_EQ(preview_step_for_zoom(0x8000), 2);
  EXPECT_EQ(preview_step_for_zoom(0x20000), 1);
}

TEST(DistortHandles, RestoringCornersKeepsAPinnedCentre) {
  CHandles h = square_handles(0, 0, 10, 10);
  h.SaveCorners();
  for (HandlePoint& c : h.corners) c.x += 6;
  h.RestoreCorners();  // unpinned: the centre follows the moved corners first
  EXPECT_EQ(h.centre.x, 11);
  EXPECT_EQ(h.corners[1].x, 10);
  h.centre = HandlePoint{2, 2, 1};
  h.RestoreCorners();
  EXPECT_EQ(h.centre.x, 2);
}

// The handlers on a tool without a document: the drags only rewrite the handles.
class DragHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    tool.handles = square_handles(0, 0, 100, 50);
    tool.handles.SaveCorners();
  }
  void roles(int a, int b, int c, int d) {
    HandlePoint* corners = tool.handles.corners;
    tool.handles.roles[0] = &corners[a];
    tool.handles.roles[1] = &corners[b];
    tool.handles.roles[2] = &corners[c];
    tool.handles.roles[3] = &corners[d];
  }
  T::CTransformTool tool{T::kTransformTool};
};

TEST_F(DragHandlers, ACornerScalesAboutTheOppositeCorner) {
  roles(2, 1, 3, 0);
  ASSERT_TRUE(tool.DragScale(HandlePoint{100, 50, 0}, HandlePoint{150, 100, 0}, false));
  EXPECT_DOUBLE_EQ(tool.handles.corners[2].x, 150);
  EXPECT_DOUBLE_EQ(tool.handles.corners[2].y, 100);
  EXPECT_DOUBLE_EQ(tool.handles.corners[1].x, 150);
  EXPECT_DOUBLE_EQ(tool.handles.corners[1].y, 0);
  EXPECT_DOUBLE_EQ(tool.handles.corners[0].x, 0);  // the anchor stays
  EXPECT_DOUBLE_EQ(tool.handles.centre.x, 75);     // an unpinned centre follows
}

TEST_F(DragHandlers, AnEdgeDragMovesOnlyThatEdgeAlongItsSides) {
  roles(0, 1, 2, 3);  // the top edge
  ASSERT_TRUE(tool.DragScale(HandlePoint{50, 0, 0}, HandlePoint{70, -20, 0}, true));
  EXPECT_DOUBLE_EQ(tool.handles.corners[0].x, 0);
  EXPECT_DOUBLE_EQ(tool.handles.corners[0].y, -20);
  EXPECT_DOUBLE_EQ(tool.handles.corners[1].x, 100);
  EXPECT_DOUBLE_EQ(tool.handles.corners[1].y, -20);
  EXPECT_DOUBLE_EQ(tool.handles.corners[2].y, 50);
}

TEST_F(DragHandlers, RotationTurnsEveryCornerAboutTheCentre) {
  roles(1, 0, 2, 3);
  // A quarter turn clockwise on the screen (y grows downwards).
  ASSERT_TRUE(tool.DragRotate(HandlePoint{100, 25, 0}, HandlePoint{50, 75, 0}, false));
  EXPECT_NEAR(tool.handles.corners[0].x, 75, 0.01);
  EXPECT_NEAR(tool.handles.corners[0].y, -25, 0.01);
  EXPECT_NEAR(tool.handles.corners[2].x, 25, 0.01);
  EXPECT_NEAR(tool.handles.corners[2].y, 75, 0.01);
  EXPECT_FALSE(tool.DragRotate(HandlePoint{}, HandlePoint{1, 1, 0}, true));  // not on edges
}

TEST_F(DragHandlers, PerspectiveMirrorsTheDraggedCornerOntoItsNeighbour) {
  roles(0, 3, 1, 2);  // top-left dragged, bottom-left before it
  ASSERT_TRUE(tool.DragPerspective(HandlePoint{0, 0, 0}, HandlePoint{0, -25, 0}, false));
  EXPECT_DOUBLE_EQ(tool.handles.corners[0].y, -25);  // y scaled by 2 about the centre
  EXPECT_DOUBLE_EQ(tool.handles.corners[3].y, 75);
  EXPECT_DOUBLE_EQ(tool.handles.corners[1].y, 0);
}

TEST_F(DragHandlers, SkewSlidesTheEdgeAndTheOppositeEdgeTheOtherWay) {
  roles(0, 1, 2, 3);
  ASSERT_TRUE(tool.DragSkew(HandlePoint{50, 0, 0}, HandlePoint{70, 0, 0}, true));
  EXPECT_DOUBLE_EQ(tool.handles.corners[0].x, 20);
  EXPECT_DOUBLE_EQ(tool.handles.corners[1].x, 120);
  EXPECT_DOUBLE_EQ(tool.handles.corners[2].x, 80);
  EXPECT_DOUBLE_EQ(tool.handles.corners[3].x, -20);
  EXPECT_DOUBLE_EQ(tool.handles.centre.x, 50);
  roles(0, 1, 2, 3);
  EXPECT_FALSE(tool.DragSkew(HandlePoint{0, 0, 0}, HandlePoint{5, 5, 0}, false));  // corners do not skew
}

TEST_F(DragHandlers, TheCentreSnapsOntoACornerAndIsPinned) {
  ASSERT_TRUE(tool.DragCentre(HandlePoint{}, HandlePoint{97, 3, 0}, false));
  EXPECT_EQ(tool.handles.centre.x, 100);
  EXPECT_EQ(tool.handles.centre.y, 0);
  EXPECT_TRUE(tool.handles.centre.flag);
  tool.ResetCentre();
  EXPECT_FALSE(tool.handles.centre.flag);
  EXPECT_EQ(tool.handles.centre.x, 50);
}

// The engine with the source copy given directly: identity corners give the source back pixel for
// pixel and write nothing outside it.
TEST(DistortEngine, IdentityCornersReproduceTheSourceExactly) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("distort", 64ull << 20));
  canvas* c = create_canvas(40, 40, "d", 0x00FFFFFF, false);
  layer* dest = create_layer_for_rect(c, ShortRect{0, 0, 40, 40}, 0xFF000000);
  CHandles h = square_handles(10, 5, 20, 12);
  CPreview p(&h);
  p.source_rect = h.source_rect;
  p.source_copy.rect = p.mask_copy.rect = h.source_rect;
  for (int y = 5; y < 12; ++y)
    for (int x = 10; x < 20; ++x) {
      p.source_copy.pixels.push_back(static_cast<uint32_t>(x * 16 + y));
      p.mask_copy.pixels.push_back(0x00FFFFFF);
    }
  read_picture_block(dest, ShortRect{0, 0, 40, 40}, p.backup);
  ApplyDistort(&p, &h, c, dest, static_cast<int16_t>(-dest->origin_h), static_cast<int16_t>(-dest->origin_v), 1, false,
               false);
  PixelBlock out;
  read_picture_block(dest, ShortRect{0, 0, 40, 40}, out);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 10 && x < 20 && y >= 5 && y < 12;
      ASSERT_EQ(out.at(x, y), inside ? static_cast<uint32_t>(x * 16 + y) : 0xFF000000u) << x << "," << y;
    }
  // Four equal corners: every row line degenerate, nothing drawn.
  for (HandlePoint& corner : h.corners) corner = HandlePoint{30, 30, 0};
  read_picture_block(dest, ShortRect{0, 0, 40, 40}, p.backup);
  ApplyDistort(&p, &h, c, dest, static_cast<int16_t>(-dest->origin_h), static_cast<int16_t>(-dest->origin_v), 1, false,
               false);
  PixelBlock after;
  read_picture_block(dest, ShortRect{0, 0, 40, 40}, after);
  EXPECT_EQ(after.pixels, out.pixels);
  release_cruiser(dest);
  release_cruiser(c);
  tiles.stop();
}

TEST(DistortEngine, CompositingTwoClearPixelsStaysClear) {
  uint32_t top = 0xFF123456;
  CompositeOver(&top, 0xFF654321);
  EXPECT_EQ(top, 0xFF000000u);
  uint32_t half = 0x7FFF0000;
  CompositeOver(&half, 0x000000FF);
  EXPECT_EQ(half >> 24, 0u);
}

// The tool on a shown document with one layer: a red square of 20 by 20 at (40, 30).
class TransformToolOnLayer : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    tooltest::ToolTest::SetUp();
    square = create_layer_at_rect(doc, 0, 0, tooltest::kW, tooltest::kH, false, false, 0xFF000000, true, false, false);
    ASSERT_NE(square, nullptr);
    std::vector<uint32_t> row(20, 0x00FF0000);
    for (int y = 30; y < 50; ++y)
      square->plane_database(plane_colour)
          ->pb_put(static_cast<int16_t>(y - square->origin_v), static_cast<int16_t>(40 - square->origin_h), 20, row.data());
    update_layer_bounds(square, false);
    ASSERT_TRUE(register_builtin_script_commands());
  }
  uint32_t pixel(int x, int y) {
    uint32_t v = 0;
    square->plane_database(plane_colour)
        ->pb_get(static_cast<int16_t>(y - square->origin_v), static_cast<int16_t>(x - square->origin_h), 1, &v);
    return v;
  }
  // The selection byte of the canvas at a document position: 0 selected, 255 not.
  uint32_t canvas_mask(int x, int y) {
    uint32_t v = 0;
    doc->plane_database(plane_colour)
        ->pb_get(static_cast<int16_t>(y - doc->origin_v), static_cast<int16_t>(x - doc->origin_h), 1, &v);
    return v >> 24;
  }
  // The document as its window shows it, window pixel (x, y) showing document pixel (x, y).
  std::vector<uint32_t> shown() {
    const ShortRect band{0, 0, tooltest::kH, tooltest::kW};
    std::vector<uint32_t> buffer(static_cast<size_t>(tooltest::kW) * tooltest::kH, 0);
    composite_band(doc, buffer.data(), band, doc->view.viewTransform, false, nullptr, doc);
    for (uint32_t& p : buffer) p &= 0x00FFFFFFu;
    return buffer;
  }
  // The square selected, its five left columns half in force, as a feather leaves its edge.
  void select_square_with_a_half_selected_edge() {
    make_rectangle_selection(doc, ShortRect{30, 40, 50, 60}, kCombineNew);
    for (int y = 30; y < 50; ++y)
      for (int x = 40; x < 45; ++x) {
        uint32_t v = 0;
        IPictureDatabase* db = doc->plane_database(plane_colour);
        db->pb_get(static_cast<int16_t>(y - doc->origin_v), static_cast<int16_t>(x - doc->origin_h), 1, &v);
        v = (v & 0x00FFFFFFu) | (128u << 24);
        db->pb_put(static_cast<int16_t>(y - doc->origin_v), static_cast<int16_t>(x - doc->origin_h), 1, &v);
      }
  }
  layer* square = nullptr;
};

TEST_F(TransformToolOnLayer, ADragInsideMovesTheLayerLiveAndCommitIsUndoable) {
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  ASSERT_TRUE(tool.handles.initialised);
  EXPECT_EQ(tool.handles.source_rect.left, 40);
  EXPECT_EQ(tool.handles.source_rect.bottom, 50);
  drag_tool(tool, {45, 35}, {75, 55});
  EXPECT_TRUE(tool.started);
  EXPECT_TRUE(transform_tool_state().transformation_pending);
  EXPECT_DOUBLE_EQ(tool.handles.corners[0].x, 70);
  EXPECT_DOUBLE_EQ(tool.handles.corners[0].y, 50);
  // The preview shows the square where it will go, and nothing where it was.
  EXPECT_EQ(pixel(75, 55), 0x00FF0000u);
  EXPECT_EQ(pixel(45, 35) >> 24, 0xFFu);
  tool.Commit();
  EXPECT_FALSE(tool.started);
  EXPECT_EQ(pixel(70, 50), 0x00FF0000u);
  EXPECT_EQ(pixel(89, 69), 0x00FF0000u);
  EXPECT_EQ(pixel(90, 70) >> 24, 0xFFu);
  EXPECT_EQ(pixel(45, 35) >> 24, 0xFFu);
  // New handles around the result.
  EXPECT_EQ(tool.handles.source_rect.left, 70);
  tool.Deactivate(0);
  undo_last_operation(false);
  EXPECT_EQ(pixel(45, 35), 0x00FF0000u);
  EXPECT_EQ(pixel(75, 55) >> 24, 0xFFu);
}

// The layer's attribute controls are off while the tool is in hand and on again after it.
TEST_F(TransformToolOnLayer, TheLayerAttributeControlsAreOffWhileTheToolIsCurrent) {
  ASSERT_EQ(doc->current_layer, square);
  switch_to_tool(T::kBrushTool);
  const int16_t ids[] = {kControlPreserveTransparency, kControlPickUpUnderlying, kFloaterCompositeDepthControl,
                         kFloaterCompositeMethodControl, kControlOpacity};
  std::vector<std::unique_ptr<testkit::BoundControlSpy>> spies;
  for (int16_t id : ids) spies.push_back(std::make_unique<testkit::BoundControlSpy>(id));
  switch_to_tool(T::kTransformTool);
  ASSERT_EQ(current_tool_id(), T::kTransformTool);
  for (auto& spy : spies) {
    ASSERT_FALSE(spy->enabled.empty()) << spy->id();
    EXPECT_FALSE(spy->enabled.back()) << spy->id();
  }
  switch_to_tool(T::kBrushTool);
  for (auto& spy : spies) EXPECT_TRUE(spy->enabled.back()) << spy->id();
}

// Alt alone while the tool comes up lifts a copy: the layer keeps its square, and undoing the
// commit takes the copy away again.
TEST_F(TransformToolOnLayer, UndoingACommittedCopyTakesTheCopyAway) {
  desktop.input().at(ms(0)).key_down(VK_MENU);
  desktop.run_until_idle();
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  desktop.input().at(ms(0)).key_up(VK_MENU);
  desktop.run_until_idle();
  ASSERT_TRUE(tool.preview.keep_source);
  drag_tool(tool, {45, 35}, {75, 55});
  tool.Commit();
  ASSERT_EQ(pixel(45, 35), 0x00FF0000u);
  ASSERT_EQ(pixel(75, 55), 0x00FF0000u);
  tool.Deactivate(0);
  undo_last_operation(false);
  EXPECT_EQ(pixel(45, 35), 0x00FF0000u);
  EXPECT_EQ(pixel(75, 55) >> 24, 0xFFu);
  redo_last_operation();
  EXPECT_EQ(pixel(45, 35), 0x00FF0000u);
  EXPECT_EQ(pixel(75, 55), 0x00FF0000u);
}

// The tool taken up with Alt moves a copy and leaves the square where it lay. The session recorded
// over it, played back after the copy is undone, makes the copy again, as stored and through its
// text, rather than moving the square away.
TEST_F(TransformToolOnLayer, ARecordedTransformedCopyPlaysBackAsACopy) {
  switch_to_tool(T::kBrushTool);
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  desktop.input().at(ms(0)).key_down(VK_MENU);
  desktop.run_until_idle();
  switch_to_tool(T::kTransformTool);
  desktop.input().at(ms(0)).key_up(VK_MENU);
  desktop.run_until_idle();
  T::CTransformTool* tool = T::current_transform_tool();
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(tool->preview.keep_source);
  drag_tool(*tool, {45, 35}, {75, 55});
  tool->Commit();
  switch_to_tool(T::kBrushTool);
  detach_recording_session(&recording);
  ASSERT_EQ(pixel(45, 35), 0x00FF0000u);
  ASSERT_EQ(pixel(75, 55), 0x00FF0000u);
  recording.read_position = 0;
  std::string text;
  ASSERT_TRUE(print_session(&recording, &text));
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(text, &compiled)) << text;
  EXPECT_EQ(compiled.bytes, recording.bytes) << text;
  for (ScriptSession* played : {&recording, &compiled}) {
    undo_last_operation(false);
    ASSERT_EQ(pixel(75, 55) >> 24, 0xFFu);
    // The played tool choice goes through the toolbox, which this fixture has not: the tool is
    // taken up as it would be, without Alt.
    switch_to_tool(T::kTransformTool);
    ASSERT_FALSE(T::current_transform_tool()->preview.keep_source);
    played->read_position = 0;
    PlaybackNode node;
    node.document = doc;
    ASSERT_TRUE(play_session(played, &node)) << text;
    EXPECT_EQ(pixel(45, 35), 0x00FF0000u) << text;
    EXPECT_EQ(pixel(75, 55), 0x00FF0000u) << text;
    switch_to_tool(T::kBrushTool);
  }
}

// The layer's data starts off the canvas's top-left; the undo record must hold the layer where
// the square lands near the canvas's far corner too.
TEST_F(TransformToolOnLayer, UndoingACommitTakesBackWhatLandedNearTheFarCorner) {
  ASSERT_LT(square->origin_h, 0);
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  drag_tool(tool, {45, 35}, {280, 195});
  tool.Commit();
  ASSERT_EQ(pixel(285, 197), 0x00FF0000u);
  tool.Deactivate(0);
  undo_last_operation(false);
  EXPECT_EQ(pixel(45, 35), 0x00FF0000u);
  EXPECT_EQ(pixel(285, 197) >> 24, 0xFFu);
  redo_last_operation();
  EXPECT_EQ(pixel(285, 197), 0x00FF0000u);
}

// A layer reaching past the canvas's left and top edges (as Scale... leaves it) gets handles round
// all of it, and moving it brings every pixel along to where it belongs: the part past the edges
// comes into view, and nothing slides by the width of that part.
TEST_F(TransformToolOnLayer, ALayerPastTheCanvasEdgesMovesWhole) {
  std::vector<uint32_t> row(20, 0x000000FF);
  for (int y = -20; y < -10; ++y)
    square->plane_database(plane_colour)
        ->pb_put(static_cast<int16_t>(y - square->origin_v), static_cast<int16_t>(-30 - square->origin_h), 20, row.data());
  update_layer_bounds(square, false);
  ASSERT_EQ(square->bounds.left, -30);
  ASSERT_EQ(square->bounds.top, -20);
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  EXPECT_EQ(tool.handles.source_rect.left, -30);
  EXPECT_EQ(tool.handles.source_rect.top, -20);
  drag_tool(tool, {45, 35}, {95, 65});
  tool.Commit();
  EXPECT_EQ(pixel(20, 10), 0x000000FFu);
  EXPECT_EQ(pixel(39, 19), 0x000000FFu);
  EXPECT_EQ(pixel(90, 60), 0x00FF0000u);
  EXPECT_EQ(pixel(109, 79), 0x00FF0000u);
  EXPECT_EQ(pixel(60, 60) >> 24, 0xFFu);
  EXPECT_EQ(tool.handles.source_rect.left, 20);
  EXPECT_EQ(tool.handles.source_rect.right, 110);
  tool.Deactivate(0);
}

// The compositor shows a layer only within its bounds: while the preview reaches past them they
// take it in, and a cancel gives them back.
TEST_F(TransformToolOnLayer, ThePreviewPastTheLayerBoundsIsWithinThemUntilCancelled) {
  const ShortRect before = square->bounds;
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  drag_tool(tool, {45, 35}, {75, 55});
  ASSERT_EQ(pixel(75, 55), 0x00FF0000u);
  EXPECT_LE(square->bounds.left, 40);
  EXPECT_LE(square->bounds.top, 30);
  EXPECT_GE(square->bounds.right, 90);
  EXPECT_GE(square->bounds.bottom, 70);
  tool.Cancel();
  EXPECT_TRUE(tbx_equal_rect(&square->bounds, &before));
  tool.Deactivate(0);
}

TEST_F(TransformToolOnLayer, ACommittedSelectionStaysInForceWithItsMarqueeThroughUndoAndRedo) {
  make_rectangle_selection(doc, ShortRect{30, 40, 50, 60}, kCombineNew);
  show_marquee(doc, true);
  ASSERT_TRUE(canvas_has_selection(doc, nullptr));
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  drag_tool(tool, {45, 35}, {75, 55});
  EXPECT_EQ(doc->selection_state.marquee_shown, 0);  // hidden while the handles are up
  tool.Commit();
  // The selection went with its pixels and is in force there, its outline shown: paint is kept
  // inside it, so it may not be left unseen.
  EXPECT_TRUE(canvas_has_selection(doc, nullptr));
  EXPECT_EQ(doc->selection_state.marquee_shown, 1);
  EXPECT_EQ(canvas_mask(80, 60), 0);
  EXPECT_EQ(canvas_mask(45, 35), 0xFF);
  tool.Deactivate(0);
  undo_last_operation(false);
  EXPECT_TRUE(canvas_has_selection(doc, nullptr));
  // A selection that limits paint must show where it is.
  EXPECT_EQ(doc->selection_state.marquee_shown, 1);
  EXPECT_EQ(pixel(45, 35), 0x00FF0000u);
  EXPECT_EQ(canvas_mask(45, 35), 0);
  redo_last_operation();
  EXPECT_TRUE(canvas_has_selection(doc, nullptr));
  EXPECT_EQ(doc->selection_state.marquee_shown, 1);
  EXPECT_EQ(canvas_mask(80, 60), 0);
}

// A selection half in force over its left columns, as a feather leaves its edge: the moved pixels
// there go half way, the other half stays where it was, and the selection goes with them.
TEST_F(TransformToolOnLayer, AHalfSelectedEdgeMovesHalfItsPaintAndItsSelection) {
  select_square_with_a_half_selected_edge();
  ASSERT_EQ(canvas_mask(42, 40), 128u);
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  drag_tool(tool, {50, 35}, {80, 55});
  tool.Commit();
  // The tool lifts the moved area again for its next turn; leaving it puts that back.
  ASSERT_TRUE(tool.GetReady());
  const uint32_t stayed = pixel(42, 40), went = pixel(72, 60), whole = pixel(80, 60);
  EXPECT_EQ(whole, 0x00FF0000u);
  EXPECT_EQ(pixel(50, 40) >> 24, 0xFFu);
  EXPECT_EQ(stayed & 0x00FFFFFFu, 0x00FF0000u);
  EXPECT_NEAR(static_cast<int>(stayed >> 24), 128, 2);
  EXPECT_EQ(went & 0x00FFFFFFu, 0x00FF0000u);
  EXPECT_NEAR(static_cast<int>(went >> 24), 128, 2);
  EXPECT_EQ(canvas_mask(72, 60), 128u);
  EXPECT_EQ(canvas_mask(80, 60), 0u);
  tool.Deactivate(0);
  undo_last_operation(false);
  EXPECT_EQ(pixel(42, 40), 0x00FF0000u);
  EXPECT_EQ(canvas_mask(42, 40), 128u);
  EXPECT_EQ(pixel(72, 60) >> 24, 0xFFu);
}

// While the tool is up and nothing has moved, the window shows the document as it is: the
// half-selected edge was shown lighter, drawn as its lifted half over the half left behind, both
// when the tool was taken up and after a commit, though leaving the tool changed nothing.
TEST_F(TransformToolOnLayer, AHalfSelectedEdgeShowsAsItIsUntilTheHandlesMove) {
  select_square_with_a_half_selected_edge();
  const std::vector<uint32_t> before = shown();
  ASSERT_EQ(before[40 * tooltest::kW + 42], 0x00FF0000u);
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  EXPECT_TRUE(shown() == before);
  EXPECT_EQ(shown()[40 * tooltest::kW + 42], 0x00FF0000u);
  drag_tool(tool, {50, 35}, {80, 55});
  tool.Commit();
  const std::vector<uint32_t> after_commit = shown();
  ASSERT_TRUE(tool.GetReady());
  tool.Deactivate(0);
  const std::vector<uint32_t> committed = shown();
  EXPECT_TRUE(after_commit == committed);
  // The moved edge, half of its paint over the paper.
  EXPECT_EQ(after_commit[60 * tooltest::kW + 72], committed[60 * tooltest::kW + 72]);
  EXPECT_NE(committed[60 * tooltest::kW + 72], 0x00FF0000u);
  EXPECT_NE(committed[60 * tooltest::kW + 72], 0x00FFFFFFu);
}

TEST_F(TransformToolOnLayer, CancelPutsThePixelsBack) {
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  drag_tool(tool, {45, 35}, {75, 55});
  tool.Cancel();
  EXPECT_FALSE(tool.started);
  EXPECT_EQ(pixel(45, 35), 0x00FF0000u);
  EXPECT_EQ(pixel(75, 55) >> 24, 0xFFu);
  EXPECT_DOUBLE_EQ(tool.handles.corners[0].x, 40);
  tool.Deactivate(0);
  EXPECT_EQ(pixel(45, 35), 0x00FF0000u);
}

TEST_F(TransformToolOnLayer, AHalfTurnAboutTheCentreKeepsTheSquareInPlace) {
  T::CTransformTool tool(T::kTransformTool);
  tool.Activate(0);
  tool.SetMode(Rotate);
  drag_tool(tool, {60, 50}, {40, 30});  // bottom-right corner dragged to the top-left: half a turn
  EXPECT_NEAR(tool.handles.corners[0].x, 60, 0.01);
  EXPECT_NEAR(tool.handles.corners[0].y, 50, 0.01);
  tool.Commit();
  EXPECT_EQ(pixel(45, 35), 0x00FF0000u);
  EXPECT_EQ(pixel(55, 45), 0x00FF0000u);
  EXPECT_EQ(pixel(38, 28) >> 24, 0xFFu);
  tool.Deactivate(0);
}

// The square's left half is red and hidden by the layer's mask, its right half blue and shown.
// However the tool moves it, the mask goes with the pixels: red lands hidden, blue shown, the
// place the square left takes the mask's fill, and undo and redo give back each mask exactly.
struct MaskedTransformCase {
  const char* name;
  TransformMode mode;
  POINT from, to;
  int red_spot_x, red_spot_y;  // red after the transform, where the mask showed everything before
  ShortRect selection;          // the pixels lifted; all of the layer when empty
  bool copy = false;            // Alt held as the tool comes up: a copy is moved
};

class OnMaskedLayer : public TransformToolOnLayer {
 protected:
  void SetUp() override {
    TransformToolOnLayer::SetUp();
    std::vector<uint32_t> blue(10, 0x000000FF);
    for (int y = 30; y < 50; ++y)
      square->plane_database(plane_colour)
          ->pb_put(static_cast<int16_t>(y - square->origin_v), static_cast<int16_t>(50 - square->origin_h), 10, blue.data());
    ASSERT_TRUE(create_layer_mask(square, square->bounds, doc->bounds, 255));
    std::vector<uint8_t> hidden(10, 0);
    LayerMask* m = square->layer_mask;
    const ShortRect r = mask_bounds_in_canvas(*m);
    for (int y = 30; y < 50; ++y)
      m->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(y - r.top), static_cast<int16_t>(40 - r.left), 10,
                                                   hidden.data());
  }
  // The mask over the whole canvas, read as every reader of a layer mask reads it.
  std::vector<uint8_t> mask() {
    std::vector<uint8_t> values(static_cast<size_t>(tooltest::kW) * tooltest::kH);
    for (int y = 0; y < tooltest::kH; ++y)
      layer_mask_get_row(square->layer_mask, y, 0, tooltest::kW, &values[static_cast<size_t>(y) * tooltest::kW]);
    return values;
  }
  std::vector<uint32_t> colour() {
    std::vector<uint32_t> values;
    for (int y = 0; y < tooltest::kH; ++y)
      for (int x = 0; x < tooltest::kW; ++x) values.push_back(pixel(x, y));
    return values;
  }
  // The tool brought up over the case's selection (Alt held as it comes up for a copy) and
  // dragged in the case's mode.
  template <typename Case>
  void bring_up_and_drag(T::CTransformTool& tool, const Case& c) {
    if (!tbx_rect_is_empty(&c.selection)) make_rectangle_selection(doc, c.selection, kCombineNew);
    if (c.copy) desktop.input().at(ms(0)).key_down(VK_MENU);
    desktop.run_until_idle();
    tool.Activate(0);
    if (c.copy) desktop.input().at(ms(0)).key_up(VK_MENU);
    desktop.run_until_idle();
    ASSERT_EQ(tool.preview.keep_source, c.copy);
    tool.SetMode(c.mode);
    drag_tool(tool, c.from, c.to);
  }
};

class TransformToolOnMaskedLayer : public OnMaskedLayer, public ::testing::WithParamInterface<MaskedTransformCase> {};

TEST_P(TransformToolOnMaskedLayer, TheLayerMaskMovesWithThePixelsAndUndoAndRedoPutEachBack) {
  const MaskedTransformCase& c = GetParam();
  {
    const std::vector<uint8_t> before = mask();
    const ShortRect before_rect = mask_bounds_in_canvas(*square->layer_mask);
    const std::vector<uint32_t> colour_before = colour();
    T::CTransformTool tool(T::kTransformTool);
    ASSERT_NO_FATAL_FAILURE(bring_up_and_drag(tool, c));
    tool.Commit();
    tool.Deactivate(0);
    const std::vector<uint8_t> after = mask();
    const std::vector<uint32_t> colour_after = colour();
    ASSERT_EQ(colour_after[static_cast<size_t>(c.red_spot_y) * tooltest::kW + c.red_spot_x], 0x00FF0000u);
    EXPECT_EQ(before[static_cast<size_t>(c.red_spot_y) * tooltest::kW + c.red_spot_x], 255);
    int red = 0, blue = 0, wrong = 0;
    for (size_t i = 0; i < after.size(); ++i) {
      if (colour_after[i] == 0x00FF0000u) {
        ++red;
        wrong += after[i] != 0;
      } else if (colour_after[i] == 0x000000FFu) {
        ++blue;
        wrong += after[i] != 255;
      }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
    EXPECT_EQ(wrong, 0);
    // The square's hidden corner was left clear, and its mask value went with its pixel.
    if (colour_after[31 * tooltest::kW + 41] >> 24 == 0xFF) {
      EXPECT_EQ(after[31 * tooltest::kW + 41], 255);
    }
    // The mask still takes in the canvas.
    const ShortRect now = mask_bounds_in_canvas(*square->layer_mask);
    EXPECT_TRUE(now.left <= 0 && now.top <= 0 && now.right >= tooltest::kW && now.bottom >= tooltest::kH);

    undo_last_operation(false);
    EXPECT_TRUE(mask() == before);
    EXPECT_TRUE(colour() == colour_before);
    const ShortRect undone = mask_bounds_in_canvas(*square->layer_mask);
    EXPECT_TRUE(tbx_equal_rect(&undone, &before_rect));
    redo_last_operation();
    EXPECT_TRUE(mask() == after);
    EXPECT_TRUE(colour() == colour_after);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, TransformToolOnMaskedLayer,
                         ::testing::Values(MaskedTransformCase{"move", Move, {45, 35}, {75, 55}, 75, 55, ShortRect{}},
                                           MaskedTransformCase{"distort", Distort, {60, 50}, {90, 80}, 46, 52, ShortRect{}},
                                           MaskedTransformCase{"perspective", PersDistort, {60, 30}, {70, 10}, 40, 20, ShortRect{}},
                                           MaskedTransformCase{"selected_half", Move, {45, 35}, {45, 75}, 45, 75,
                                                               ShortRect{30, 40, 50, 50}},
                                           MaskedTransformCase{"copy", Distort, {60, 50}, {90, 80}, 46, 52, ShortRect{}, true}),
                         [](const ::testing::TestParamInfo<MaskedTransformCase>& info) { return std::string(info.param.name); });

// While the user drags, the view, and the composited rows the Navigator and thumbnails read, show
// the moved pixels under their carried mask: red is never seen, blue is seen wherever it lies,
// and a move shows the very picture its commit gives. The
// stored mask is not touched before the commit; Cancel and the "No" answer on leaving leave the
// mask, the pixels and the picture as they were.
enum class PreviewEnd { commit, cancel, answer_no };

struct MaskedPreviewCase {
  const char* name;
  TransformMode mode;
  POINT from, to;
  ShortRect selection;  // the pixels lifted; all of the layer when empty
  bool copy;
  PreviewEnd end;
};

class TransformPreviewOnMaskedLayer : public OnMaskedLayer, public ::testing::WithParamInterface<MaskedPreviewCase> {
 protected:
  // The document as the composited rows give it to the Navigator, thumbnails and file writers.
  std::vector<uint32_t> composited() {
    std::vector<uint32_t> values(static_cast<size_t>(tooltest::kW) * tooltest::kH);
    for (int16_t y = 0; y < tooltest::kH; ++y)
      get_composited_row(doc, y, 0, tooltest::kW, &values[static_cast<size_t>(y) * tooltest::kW], 0, 0, 0);
    for (uint32_t& p : values) p &= 0x00FFFFFFu;
    return values;
  }
  // The view's blending rounds: each channel within a step or two.
  static bool looks_like(uint32_t shown, uint32_t colour) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 2) return false;
    return true;
  }
};

TEST_P(TransformPreviewOnMaskedLayer, TheViewShowsThePixelsUnderTheirCarriedMask) {
  const MaskedPreviewCase& c = GetParam();
  const std::vector<uint8_t> mask_before = mask();
  const ShortRect rect_before = mask_bounds_in_canvas(*square->layer_mask);
  const IPictureDatabase* plane_before = square->layer_mask->mask_plane.database();
  const std::vector<uint32_t> colour_before = colour();
  const std::vector<uint32_t> shown_before = shown();
  ASSERT_TRUE(looks_like(shown_before[35 * tooltest::kW + 45], 0x00FFFFFF));  // the red half is hidden
  ASSERT_TRUE(looks_like(shown_before[35 * tooltest::kW + 55], 0x000000FF));

  T::CTransformTool tool(T::kTransformTool);
  ASSERT_NO_FATAL_FAILURE(bring_up_and_drag(tool, c));
  ASSERT_TRUE(tool.started);

  const std::vector<uint32_t> preview_colour = colour();
  const std::vector<uint32_t> preview_shown = shown();
  const std::vector<uint32_t> preview_composited = composited();
  int red = 0, blue = 0, wrong = 0, wrong_in_rows = 0;
  for (size_t i = 0; i < preview_colour.size(); ++i) {
    if (preview_colour[i] == 0x00FF0000u) {
      ++red;
      wrong += !looks_like(preview_shown[i], 0x00FFFFFF);
      wrong_in_rows += !looks_like(preview_composited[i], 0x00FFFFFF);
    } else if (preview_colour[i] == 0x000000FFu) {
      ++blue;
      wrong += !looks_like(preview_shown[i], 0x000000FF);
      wrong_in_rows += !looks_like(preview_composited[i], 0x000000FF);
    }
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 100);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(wrong_in_rows, 0);
  EXPECT_TRUE(mask() == mask_before);
  const ShortRect rect_during = mask_bounds_in_canvas(*square->layer_mask);
  EXPECT_TRUE(tbx_equal_rect(&rect_during, &rect_before));

  switch (c.end) {
    case PreviewEnd::commit:
      tool.Commit();
      tool.Deactivate(0);
      EXPECT_TRUE(shown() == preview_shown);
      EXPECT_FALSE(mask() == mask_before);
      return;
    case PreviewEnd::cancel:
      tool.Cancel();
      tool.Deactivate(0);
      break;
    case PreviewEnd::answer_no:
      desktop.answers().message_box(IDNO);
      EXPECT_TRUE(tool.ReadyToLeave());
      tool.Deactivate(0);
      break;
  }
  EXPECT_TRUE(mask() == mask_before);
  const ShortRect rect_after = mask_bounds_in_canvas(*square->layer_mask);
  EXPECT_TRUE(tbx_equal_rect(&rect_after, &rect_before));
  EXPECT_EQ(square->layer_mask->mask_plane.database(), plane_before);
  EXPECT_TRUE(colour() == colour_before);
  EXPECT_TRUE(shown() == shown_before);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TransformPreviewOnMaskedLayer,
    ::testing::Values(
        MaskedPreviewCase{"move", Move, {45, 35}, {75, 55}, ShortRect{}, false, PreviewEnd::commit},
        MaskedPreviewCase{"selected_half", Move, {45, 35}, {45, 75}, ShortRect{30, 40, 50, 50}, false, PreviewEnd::commit},
        MaskedPreviewCase{"copy", Move, {45, 35}, {75, 55}, ShortRect{}, true, PreviewEnd::commit},
        MaskedPreviewCase{"distort_cancelled", Distort, {60, 50}, {90, 80}, ShortRect{}, false, PreviewEnd::cancel},
        MaskedPreviewCase{"past_the_canvas_cancelled", Move, {45, 35}, {5, 35}, ShortRect{}, false, PreviewEnd::cancel},
        MaskedPreviewCase{"perspective_answered_no", PersDistort, {60, 30}, {70, 10}, ShortRect{}, false,
                          PreviewEnd::answer_no}),
    [](const ::testing::TestParamInfo<MaskedPreviewCase>& info) { return std::string(info.param.name); });

// "transform" compiles into its 130-byte record; played back with another tool current it does
// nothing.
TEST_F(TransformToolOnLayer, TheTransformCommandCompilesAndNeedsTheTool) {
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(
      "transform center x 60 y 50 option p0x 50 p0y 40 p1x 70 p1y 40 p2x 70 p2y 60 p3x 50 p3y 999999\n", &compiled));
  EXPECT_EQ(compiled.bytes.size(), static_cast<size_t>(kTransformRecordLength));
  const double xs[4] = {50, 70, 70, 50}, ys[4] = {40, 40, 60, 60};
  play_transform_record(false, HandlePoint{}, xs, ys);
  EXPECT_EQ(pixel(45, 35), 0x00FF0000u);
  EXPECT_EQ(pixel(55, 45), 0x00FF0000u);
}

// A script played into a selection twice the size of the one it was recorded in moves the square
// to twice the recorded corners, as big again, where its strokes would land.
TEST_F(TransformToolOnLayer, ATransformPlayedAtTwiceTheSizeGoesToTwiceItsCorners) {
  switch_to_tool(T::kTransformTool);
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(
      "transform center x 80 y 60 p0x 70 p0y 50 p1x 90 p1y 50 p2x 90 p2y 70 p3x 70 p3y 70\n", &compiled));
  PlaybackNode node;
  node.document = doc;
  node.mapping_active = 1;
  node.scale_h = node.scale_v = 2 * 65536;
  ASSERT_TRUE(play_session(&compiled, &node));
  EXPECT_EQ(pixel(142, 102), 0x00FF0000u);
  EXPECT_EQ(pixel(177, 137), 0x00FF0000u);
  EXPECT_EQ(pixel(80, 60) >> 24, 0xFFu);
  EXPECT_EQ(pixel(45, 35) >> 24, 0xFFu);
  switch_to_tool(T::kBrushTool);
}

// The toolbox's transform tool: the numeric scale about the centre, and a played-back record
// committed on it.
TEST_F(TransformToolOnLayer, NumericScaleAndAReplayedRecordActOnTheCurrentTool) {
  switch_to_tool(T::kTransformTool);
  T::CTransformTool* tool = T::current_transform_tool();
  ASSERT_NE(tool, nullptr);
  tool->handles.SaveCorners();
  apply_numeric_scale(document_window->GetEditArea(), 0.5, 0.5);
  EXPECT_TRUE(tool->started);
  EXPECT_DOUBLE_EQ(tool->handles.corners[0].x, 45);
  EXPECT_DOUBLE_EQ(tool->handles.corners[2].y, 45);
  tool->Commit();
  EXPECT_EQ(pixel(50, 40), 0x00FF0000u);
  EXPECT_EQ(pixel(41, 31) >> 24, 0xFFu);

  const double xs[4] = {100, 120, 120, 100}, ys[4] = {100, 100, 120, 120};
  tool = T::current_transform_tool();
  ASSERT_NE(tool, nullptr);
  play_transform_record(false, HandlePoint{}, xs, ys);
  EXPECT_EQ(pixel(110, 110), 0x00FF0000u);
  EXPECT_EQ(pixel(50, 40) >> 24, 0xFFu);
  switch_to_tool(T::kBrushTool);
}

// The tool offers nothing on a group, so the numeric dialogs say why rather than take numbers and
// change nothing; on a layer they open as before.
TEST_F(TransformToolOnLayer, TheNumericDialogsSayWhyAGroupIsNotTransformed) {
  square->selected = 1;
  ASSERT_TRUE(group_selected_layers(false));
  ASSERT_EQ(doc->current_layer->kind, kind_group);
  switch_to_tool(T::kTransformTool);
  for (void (*run)() : {run_numeric_rotate_dialog, run_numeric_scale_dialog}) {
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);
    tbxtest_push_answer(2);  // a dialog that opened anyway is cancelled
    run();
    EXPECT_EQ(tbxtest_pending_answers(), 1u) << "the dialog opened";
    tbxtest_clear_answers();
    EXPECT_EQ(plat::message_box_answers().shown().size(), 1u);
  }
  EXPECT_FALSE(transform_tool_state().transformation_pending);
  plat::message_box_answers().clear();
  switch_to_tool(T::kBrushTool);
}

// OK in the rotate dialog: a number past the limits keeps the dialog open and says why, like the
// scale dialog; no number closes it; an angle is applied within -180 to 180.
TEST(NumericRotateDialog, OkReadsTheAngleAndSaysWhyANumberPastTheLimitsIsRefused) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  TbxDialogPtr d = testkit::ProgramAlerts::items_as_dialog(42, ShortRect{0, 0, 120, 300});
  ASSERT_NE(d, nullptr);
  struct Case {
    const char* typed;
    RotateOk ok;
    double degrees;  // applied, for RotateOk::apply
    size_t alerts;
  };
  for (const Case& c : {Case{"400", RotateOk::stay_open, 0, 1}, Case{"-361", RotateOk::stay_open, 0, 1},
                        Case{"abc", RotateOk::close_unapplied, 0, 0}, Case{"270", RotateOk::apply, -90, 0},
                        Case{"180", RotateOk::apply, 180, 0}, Case{"-360", RotateOk::apply, 0, 0}}) {
    SCOPED_TRACE(c.typed);
    alerts.clear();
    alerts.answer({1});
    unsigned char text[32] = {};
    text[0] = static_cast<unsigned char>(std::strlen(c.typed));
    std::memcpy(text + 1, c.typed, text[0]);
    tbx_set_item_text(dialog_item_handle(d, 3), text);
    double degrees = 0;
    EXPECT_EQ(read_rotate_ok(dialog_item_handle(d, 3), &degrees), c.ok);
    EXPECT_EQ(alerts.shown().size(), c.alerts);
    if (c.ok == RotateOk::apply) { EXPECT_DOUBLE_EQ(degrees, c.degrees); }
    tbxtest_clear_answers();
  }
  tbx_free_dialog(d);
}

// A text layer is no picture of pixels: taking the tool up over one asks to turn it into an image
// layer; declined, the tool shows no handles, and accepted, the handles stand on the new layer.
TEST_F(TransformToolOnLayer, TakingTheToolUpOverATextLayerAsksToConvertIt) {
  const uint8_t saved = commit_dont_ask;
  commit_dont_ask = 0;
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  text_cruiser* text = create_text_layer(60 * 65536, 120 * 65536, doc, &doc->view.viewTransform);
  ASSERT_NE(text, nullptr);
  std::strcpy(text->text_record->requested_text, "Words");
  text->text_record->retype_text();
  layout_text_layer(text);
  doc->append_child(text);
  doc->current_layer = text;

  alerts.answer({kCommitDialogCancel});
  switch_to_tool(T::kTransformTool);
  EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kCommitDialog});
  EXPECT_EQ(doc->current_layer, text);
  auto* tool = dynamic_cast<T::CTransformTool*>(tool_stack().current());
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->handles.initialised);
  switch_to_tool(T::kBrushTool);

  alerts.clear();
  alerts.answer({kCommitDialogOk});
  switch_to_tool(T::kTransformTool);
  EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kCommitDialog});
  ASSERT_NE(doc->current_layer, nullptr);
  EXPECT_EQ(doc->current_layer->kind, kind_image_layer);
  tool = dynamic_cast<T::CTransformTool*>(tool_stack().current());
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->handles.initialised);
  EXPECT_EQ(alerts.unanswered(), 0u);
  switch_to_tool(T::kBrushTool);
  commit_dont_ask = saved;
}

}  // namespace
