/*
 * Drives the editing tools over a headless canvas and checks the pixels, cursor ids, layer counts
 * and crop rectangles they leave. Some tests step a tool by hand through MouseDown, MouseMove and
 * MouseUp. Others queue the drag in the desktop's input script, because those tools follow the
 * pointer inside MouseDown; there the press is run first, then the moves and the release are
 * queued, and only then is MouseDown called. The dropper, the current colours, the bucket and crop
 * settings, the cursor registry and the tool stack are reached through free functions and outlive
 * a single tool, so fixtures and tests put many of them back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "bound_control_spy.h"
#include "clock.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/geometry/float_geometry.h"
#include "color/dropper.h"
#include "color/edited_colour.h"
#include "document/tree/canvas_creation.h"
#include "effects/crop_settings.h"
#include "color/current_colours.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "TbxEventRecord.h"
#include "selection/seed_fill.h"
#include "selection/paint_bucket.h"
#include "selection/selection_readouts.h"
#include "tbx_event.h"
#include "tool_fixture.h"
#include "tools/brush/brush_tool.h"
#include "tools/editing/editing_tools.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

// Adds to the shared tool fixture ways to read the result of a gesture (layer count, pixel,
// cursor) and a way to lock the canvas against painting.
class EditingTools : public tooltest::ToolTest {
 protected:
  // A pick belongs to the dropper's shared state and not to the tool that began it, so a test may
  // end with one still open, as the quick curve test does after its Alt press. It is released here
  // while the document still exists; otherwise the next test would begin with dropper_active()
  // already true.
  void TearDown() override {
    if (dropper_active()) {
      T::DocMousePoint up = at(0, 0);
      dropper_mouse_up(up, false);
    }
    doc->current_layer = nullptr;
    reset_current_colours();
    ToolTest::TearDown();
  }
  // The children form a ring whose head sits in the document itself, so the walk ends on coming
  // back to &doc->children. The null check covers a head that is not linked. Only direct children
  // are counted, which is why tests compare against a count taken beforehand.
  size_t layer_count() const {
    size_t n = 0;
    for (const ListNode* l = doc->children.next; l && l != &doc->children; l = l->next) ++n;
    return n;
  }
  // GetPixel takes the row first, so h and v change places here. The mask drops the top byte, so
  // results compare directly with 24-bit colours such as 0x00FFFFFF for the paper.
  uint32_t pixel(int16_t h, int16_t v) const { return doc->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF; }
  // The plain pointer is set first so that a cursor left by an earlier call cannot pass for this
  // one's answer. A tool that sets no cursor therefore yields kPlainPointerCursorId.
  int32_t cursor_of(T::CTool& tool, POINT p, uint32_t modifiers) {
    set_cursor_by_id(kPlainPointerCursorId, 0);
    T::DocMousePoint point = at(p.x, p.y, modifiers);
    tool.AdjustCursor(point);
    return cursor_registry().current_id;
  }
  // The lock goes on the layer that is also made current, and the flag is added with |= so the
  // layer keeps its other flags.
  void lock_a_layer() {
    layer* l = create_layer(20, 20, kEmptyLayerPixel);
    doc->append_child(l);
    doc->current_layer = l;
    l->flags |= kItemLocked;
  }
};

// The three channels differ and the top byte is zero, so a swapped channel would show and the
// value equals what pixel() returns for it.
constexpr uint32_t kPaint = 0x00206090;

// An Alt press hands the gesture to the dropper, while the fill tool keeps tracking so that the
// release still reaches it. A plain press only arms the fill: the paper stays white until MouseUp.
TEST_F(EditingTools, TheBucketFillsOnTheReleaseAndAltPicksUpInstead) {
  edit_current_colour();  // the pick goes to the colour the controls edit
  // Something other than the paper's white has to be current before the pick, or reading white
  // afterwards would prove nothing.
  current_colours().current = kPaint;
  T::CFillTool fill(T::kFillTool);
  T::DocMousePoint alt = at(100, 100, T::kAlt);
  fill.MouseDown(alt);
  EXPECT_TRUE(dropper_active());
  EXPECT_TRUE(fill.tracking());
  fill.MouseUp(alt);
  fill.EndTracking();  // as the view does after every release
  EXPECT_FALSE(dropper_active());
  EXPECT_EQ(current_colours().current & 0x00FFFFFF, 0x00FFFFFFu);  // the paper's colour taken
  EXPECT_EQ(pixel(100, 100), 0x00FFFFFFu);

  // The pick left white as the current colour; a white fill on white paper could not be told from
  // no fill.
  current_colours().current = kPaint;

  T::DocMousePoint press = at(100, 100);
  fill.MouseDown(press);
  EXPECT_TRUE(fill.tracking());
  EXPECT_EQ(pixel(100, 100), 0x00FFFFFFu);
  fill.MouseUp(press);
  EXPECT_FALSE(fill.tracking());
  EXPECT_EQ(pixel(100, 100), kPaint);
  EXPECT_EQ(pixel(5, 190), kPaint);  // the whole connected white
}

// The same colour is tried with the lock-out on and off, so the switch alone decides. The refused
// case has to come first: the second one paints the paper, and a click there would no longer land
// on the lock-out colour.
TEST_F(EditingTools, AClickOnTheLockOutColourFillsNothing) {
  current_colours().current = kPaint;
  T::CFillTool fill(T::kFillTool);
  struct Case {
    uint8_t enabled;
    uint32_t colour;
    bool fills;
  };
  for (const Case& c : {Case{1, 0x00FFFFFF, false}, Case{0, 0x00FFFFFF, true}}) {
    SCOPED_TRACE(int(c.enabled));
    bucket_settings().lock_out_enabled = c.enabled;
    bucket_settings().lock_out_colour = c.colour;
    T::DocMousePoint press = at(100, 100);
    fill.MouseDown(press);
    EXPECT_EQ(fill.tracking(), c.fills);
    // The release is sent after the refused press too, which shows that a release without tracking
    // paints nothing.
    fill.MouseUp(press);
    fill.EndTracking();
    EXPECT_EQ(pixel(100, 100), c.fills ? kPaint : 0x00FFFFFFu);
  }
  // These settings are shared and this fixture's TearDown does not name them, so the test puts
  // them back itself.
  bucket_settings() = BucketSettings{};
  fill_state().tolerance = 32;
  fill_state().feather = 0;
}

// No MouseUp is ever sent. The move finds the button up, so it has to finish the gesture itself:
// tracking is over and the paint is down when MouseMove returns.
TEST_F(EditingTools, AMoveAfterTheButtonWentUpEndsTheFillAsAReleaseWould) {
  current_colours().current = kPaint;
  T::CFillTool fill(T::kFillTool);
  T::DocMousePoint press = at(100, 100);
  fill.MouseDown(press);
  ASSERT_TRUE(fill.tracking());
  T::DocMousePoint move = at(110, 100);
  fill.MouseMove(move);  // no button is held on the headless desktop
  EXPECT_FALSE(fill.tracking());
  EXPECT_EQ(pixel(100, 100), kPaint);
}

// The cursor already announces the refusal before the press. The press then raises the message and
// never starts tracking, so there is no armed fill for a later release to carry out.
TEST_F(EditingTools, ABlockedCanvasRefusesTheFillWithItsMessage) {
  lock_a_layer();
  T::CFillTool fill(T::kFillTool);
  EXPECT_EQ(cursor_of(fill, {100, 100}, 0), T::kPaintingBlockedCursor);
  // Has to be in place before the press, which is what raises the alert.
  testkit::ProgramAlerts alerts({1});
  T::DocMousePoint press = at(100, 100);
  fill.MouseDown(press);
  EXPECT_FALSE(fill.tracking());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{606});
  EXPECT_EQ(pixel(100, 100), 0x00FFFFFFu);
}

TEST_F(EditingTools, EachToolsCursorByTheKeys) {
  struct Case {
    int16_t tool;
    uint32_t modifiers;
    int32_t cursor;
  };
  // Ctrl gives the move cursor and wins over Shift, as the crop row with both keys shows; Ctrl
  // with Alt turns the move into a drag copy. Alt alone picks up a colour. Shift leaves the two
  // point tools their own cursors.
  const Case cases[] = {
      {T::kFillTool, 0, 200},
      {T::kFillTool, T::kAlt, T::kPickupCursor},
      {T::kFillTool, T::kCtrl, T::kMoveCursor},
      {T::kFillTool, T::kCtrl | T::kAlt, T::kDragCopyCursor},
      {T::kDropperTool, T::kShift, T::kPickupCursor},
      {T::kDropperTool, T::kCtrl, T::kMoveCursor},
      {T::kCropTool, T::kAlt, T::kPickupCursor},
      {T::kCropTool, T::kCtrl | T::kShift, T::kMoveCursor},
      {T::kCropTool, 0, T::kCrossCursor},  // no crop rectangle yet
      {T::kAddPointTool, T::kAlt, T::kPickupCursor},
      {T::kAddPointTool, T::kShift, T::kAddPointCursor},
      {T::kRemovePointTool, T::kShift, T::kRemovePointCursor},
      {T::kRectShapeTool, T::kAlt, T::kPickupCursor},
      {T::kTextTool, T::kAlt, T::kPickupCursor},
      {T::kScissorsTool, T::kAlt, T::kPickupCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " modifiers " << c.modifiers);
    // A new tool for every row keeps key state from one row out of the next.
    std::unique_ptr<T::CTool> tool = ToolStack::create_tool(c.tool);
    EXPECT_EQ(cursor_of(*tool, {100, 100}, c.modifiers), c.cursor);
    // Showing a cursor must not use up the Ctrl key: the field stays 0 even in the rows where Ctrl
    // chose the cursor.
    EXPECT_EQ(tool->ctrl_consumed, 0);
  }
}

TEST_F(EditingTools, TheDropperLeavesCtrlToTheBrushCreatorsPreview) {
  // The brush creator's scratch pad: a canvas of its own in a view of its own.
  tooltest::ScratchPad pad;
  BrslEditArea& creator = pad.area;
  T::CDropperTool dropper(T::kDropperTool);
  T::DocMousePoint point = at(100, 100, T::kCtrl);
  // Only the view differs from the dropper's Ctrl row in the cursor table, which expects
  // kMoveCursor. With the creator's view the same keys give the pickup cursor, so the choice
  // depends on where the pointer is.
  point.view = &creator;
  dropper.AdjustCursor(point);
  EXPECT_EQ(cursor_registry().current_id, T::kPickupCursor);
}

TEST_F(EditingTools, TheCropRectanglesPartsShowTheirCursorsAndItsInsideBlinks) {
  ShortRect* crop = crop_rect_record(doc);
  // The rectangle is written through this pointer straight away, so a null record has to stop the
  // test here.
  ASSERT_NE(crop, nullptr);
  *crop = ShortRect{40, 60, 140, 240};
  T::CCropTool tool(T::kCropTool);
  struct Case {
    POINT at;
    int32_t cursor;
  };
  // The points are (h, v) while the rectangle above is top, left, bottom, right: 40, 60, 140, 240.
  // So {60, 40} is its top left corner, {150, 40} its top edge and {240, 90} its right edge.
  // Opposite edges share a cursor, each corner has its own, and {20, 20} lies outside.
  const Case cases[] = {
      {{20, 20}, T::kCrossCursor}, {{60, 40}, 117},   {{150, 40}, 119}, {{240, 40}, 116}, {{240, 90}, 118},
      {{240, 140}, 121},           {{150, 140}, 119}, {{60, 140}, 120}, {{60, 90}, 118},
  };
  for (const Case& c : cases) EXPECT_EQ(cursor_of(tool, c.at, 0), c.cursor) << c.at.x << "," << c.at.y;

  // Which of the two cursors comes first is left open, so later checks compare with this one.
  // Since cursor_of resets the pointer before each call, the phase of the blink cannot be kept in
  // the current cursor id.
  const int32_t first = cursor_of(tool, {150, 90}, 0);
  EXPECT_TRUE(first == T::kCropInsideCursors[0] || first == T::kCropInsideCursors[1]);
  // At 60 ticks a second 400 ms is 400 * 60 / 1000 = 24 ticks, and with the next 200 ms it is 36.
  // The change is thus pinned between those two marks, and a further 600 ms brings the first
  // cursor back.
  plat::Clock::instance().advance(400);  // 24 ticks: not yet
  EXPECT_EQ(cursor_of(tool, {150, 90}, 0), first);
  plat::Clock::instance().advance(200);  // 36 ticks since the change
  const int32_t second = cursor_of(tool, {150, 90}, 0);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second == T::kCropInsideCursors[0] || second == T::kCropInsideCursors[1]);
  plat::Clock::instance().advance(600);
  EXPECT_EQ(cursor_of(tool, {150, 90}, 0), first);
}

TEST_F(EditingTools, AnAltClickWithAShapeToolPicksUpTheColourAndDrawsNoShape) {
  for (int16_t id : {T::kRectShapeTool, T::kOvalShapeTool, T::kAddPointTool, T::kTextTool}) {
    SCOPED_TRACE(id);
    const size_t children = layer_count();
    std::unique_ptr<T::CTool> tool = ToolStack::create_tool(id);
    T::DocMousePoint press = at(100, 100, T::kAlt);
    tool->MouseDown(press);
    EXPECT_TRUE(dropper_active());
    EXPECT_TRUE(tool->tracking());
    EXPECT_EQ(layer_count(), children);
    // Closes the pick before the next tool is tried; left open, it would make the next round's
    // dropper_active() check pass whatever the press did.
    dropper_mouse_up(press, false);
  }
}

// While a rectangle is dragged out its geometry is the Info palette's layer readout; a click
// makes no shape.
TEST_F(EditingTools, ARectangleDragShowsItsGeometryAndMakesTheShapeAClickMakesNone) {
  tool_stack().select(T::kRectShapeTool);
  T::CTool& rectangle = *tool_stack().current();
  const size_t layers = layer_count();
  testkit::BoundControlSpy readout(kLayerBoundsControl);
  plat::test::InputScript& input = desktop.input();
  // The press is played on its own first, so the button counts as held when MouseDown is called.
  // The moves queued afterwards are then left for the tool's own tracking.
  input.at(plat::test::ms(0)).move_to({tooltest::kWindowLeft + 30, tooltest::kWindowTop + 20}).press(plat::test::Button::Left);
  desktop.run_input();
  input.at(plat::test::ms(0));
  for (POINT p : {POINT{60, 40}, POINT{90, 70}})
    input.after(plat::test::ms(20)).move_to({tooltest::kWindowLeft + p.x, tooltest::kWindowTop + p.y});
  input.after(plat::test::ms(20)).release(plat::test::Button::Left);
  // Canvas and window pixels match one to one here, so this is the very point scripted as the
  // window's corner plus (30, 20). The two have to be kept in step.
  T::DocMousePoint press = at(30, 20);
  rectangle.MouseDown(press);
  tbx_flush_events(kTbxEveryEvent, 0);
  ASSERT_EQ(layer_count(), layers + 1);
  // The pointer's last place plus the one pixel it covers at 100 %.
  const ShortRect shown = selection_readouts().layers_bounds;
  EXPECT_EQ(shown.top, 20);
  EXPECT_EQ(shown.left, 30);
  EXPECT_EQ(shown.bottom, 71);
  EXPECT_EQ(shown.right, 91);
  EXPECT_GE(readout.redraws.size(), 2u);  // once for every move
  ASSERT_NE(doc->current_layer, nullptr);
  EXPECT_EQ(doc->current_layer->kind, kind_shape);
  EXPECT_EQ(doc->current_layer->bounds.left, 30);
  EXPECT_EQ(doc->current_layer->bounds.bottom, 71);

  // The same steps with no move between press and release, which makes the gesture a click.
  input.at(plat::test::ms(0)).move_to({tooltest::kWindowLeft + 150, tooltest::kWindowTop + 150}).press(plat::test::Button::Left);
  desktop.run_input();
  input.at(plat::test::ms(0)).after(plat::test::ms(20)).release(plat::test::Button::Left);
  T::DocMousePoint click = at(150, 150);
  rectangle.MouseDown(click);
  tbx_flush_events(kTbxEveryEvent, 0);
  EXPECT_EQ(layer_count(), layers + 1);
  // The click also drops the choice of the rectangle drawn before: either no layer is current or
  // the current one is not selected.
  EXPECT_FALSE(doc->current_layer && doc->current_layer->selected);
  tool_stack().select(T::kBrushTool);
}

// The layer chosen before a rectangle is dragged out is chosen again when the new shape is
// undone, and the shape once more when it is redone.
TEST_F(EditingTools, UndoingANewRectangleChoosesTheLayerChosenBeforeIt) {
  layer* l = create_layer(40, 40, kEmptyLayerPixel);
  doc->append_child(l);
  // set_current_layer is used and not a plain assignment because the selected flag has to be set
  // as well; the checks after undo and redo rely on it.
  doc->set_current_layer(l);
  ASSERT_EQ(l->selected, 1);
  tool_stack().select(T::kRectShapeTool);
  T::CTool& rectangle = *tool_stack().current();
  plat::test::InputScript& input = desktop.input();
  input.at(plat::test::ms(0)).move_to({tooltest::kWindowLeft + 30, tooltest::kWindowTop + 20}).press(plat::test::Button::Left);
  desktop.run_input();
  input.at(plat::test::ms(0)).after(plat::test::ms(20)).move_to({tooltest::kWindowLeft + 90, tooltest::kWindowTop + 70});
  input.after(plat::test::ms(20)).release(plat::test::Button::Left);
  T::DocMousePoint press = at(30, 20);
  rectangle.MouseDown(press);
  tbx_flush_events(kTbxEveryEvent, 0);
  cruiser* made = doc->current_layer;
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->kind, kind_shape);
  EXPECT_EQ(l->selected, 0);
  undo_last_operation(false);
  EXPECT_EQ(doc->current_layer, l);
  EXPECT_EQ(l->selected, 1);
  redo_last_operation();
  // Redo is expected to bring back the same object, not an equal one, so the pointer taken before
  // the undo is compared.
  EXPECT_EQ(doc->current_layer, made);
  EXPECT_EQ(l->selected, 0);
  tool_stack().select(T::kBrushTool);
}

// Every path that puts a new layer on top deselects the current one first; undoing the new
// layer chooses that layer again (not the canvas, which would take the next stroke), redoing it
// the new layer once more.
TEST_F(EditingTools, UndoingANewPathOrTextLayerChoosesTheLayerChosenBeforeIt) {
  // The command names have to be registered before the text_create line can be compiled.
  ASSERT_TRUE(register_builtin_script_commands());
  // Returns a closure that plays one whole gesture from a press at (40, 40). The drag points are
  // captured by value because the closure runs later, from the table. An empty list means a click,
  // with the release 20 ms after the press.
  const auto press_with = [this](int16_t tool_id, std::vector<POINT> drag) {
    return [this, tool_id, drag] {
      tool_stack().select(tool_id);
      T::CTool& tool = *tool_stack().current();
      plat::test::InputScript& input = desktop.input();
      input.at(plat::test::ms(0)).move_to({tooltest::kWindowLeft + 40, tooltest::kWindowTop + 40}).press(plat::test::Button::Left);
      desktop.run_input();
      input.at(plat::test::ms(0));
      for (POINT p : drag) input.after(plat::test::ms(20)).move_to({tooltest::kWindowLeft + p.x, tooltest::kWindowTop + p.y});
      input.after(plat::test::ms(20)).release(plat::test::Button::Left);
      T::DocMousePoint press = at(40, 40);
      tool.MouseDown(press);
      tbx_flush_events(kTbxEveryEvent, 0);
      tool_stack().select(T::kBrushTool);
    };
  };
  // A failed ASSERT in here leaves only the closure. The layer count checked right after k.make()
  // is what then stops the test.
  const auto play = [](const char* line) {
    return [line] {
      ScriptSession session;
      ASSERT_TRUE(compile_script_string(line, &session));
      PlaybackState state;
      state.script_version = 7;
      ASSERT_TRUE(play_session(&session, &state));
    };
  };
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"pen click", press_with(T::kPenTool, {})},
      {"quick curve drag", press_with(T::kQuickCurveTool, {POINT{80, 40}, POINT{120, 60}, POINT{120, 100}, POINT{60, 110}})},
      {"text tool click", press_with(T::kTextTool, {})},
      {"played text creation", play("text_create x 40 y 40\n")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each round adds its own layer to choose and counts only after adding it, since the layer
    // redone in the round before is still in the document.
    layer* l = create_layer(40, 40, kEmptyLayerPixel);
    doc->append_child(l);
    doc->set_current_layer(l);
    ASSERT_EQ(l->selected, 1);
    const size_t layers = layer_count();
    k.make();
    ASSERT_EQ(layer_count(), layers + 1);
    cruiser* made = doc->current_layer;
    ASSERT_NE(made, nullptr);
    // Were the old layer still current, the checks after the undo would hold without anything
    // having been undone.
    ASSERT_NE(made, l);
    EXPECT_EQ(l->selected, 0);
    undo_last_operation(false);
    EXPECT_EQ(layer_count(), layers);
    EXPECT_EQ(doc->current_layer, l);
    EXPECT_EQ(l->selected, 1);
    redo_last_operation();
    EXPECT_EQ(doc->current_layer, made);
    EXPECT_EQ(l->selected, 0);
  }
}

// A script played into a selection twice the size of the one it was recorded in puts its shapes
// and texts where a recording made there would: each lands as the same line at twice the numbers.
TEST_F(EditingTools, AScriptPlayedAtTwiceTheSizePutsItsShapesAndTextsAtTwiceTheirPlaces) {
  ASSERT_TRUE(register_builtin_script_commands());
  // Plays one line and hands back the layer it leaves current. The checks inside are EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  const auto made_by = [this](const std::string& line, bool doubled) {
    ScriptSession session;
    EXPECT_TRUE(compile_script_string(line, &session)) << line;
    PlaybackState state;
    state.script_version = 7;
    if (doubled) {
      state.mapping_active = 1;
      // The scales are 16.16 fixed point, so 2 * 65536 stands for 2.0 and x 30 y 25 lands at x 60
      // y 50.
      state.scale_h = state.scale_v = 2 * 65536;
    }
    EXPECT_TRUE(play_session(&session, &state)) << line;
    return doc->current_layer;
  };
  struct Case {
    const char* recorded;
    const char* doubled;
  };
  for (const Case& k : {Case{"make_shape type 101 top 10 left 20 bottom 30 right 50 flags 0\n",
                             "make_shape type 101 top 20 left 40 bottom 60 right 100 flags 0\n"},
                        Case{"make_shape type 102 top 5 left 7 bottom 25 right 33 flags 0\n",
                             "make_shape type 102 top 10 left 14 bottom 50 right 66 flags 0\n"},
                        Case{"text_create x 30 y 25\n", "text_create x 60 y 50\n"}}) {
    SCOPED_TRACE(k.recorded);
    cruiser* scaled = made_by(k.recorded, true);
    cruiser* placed = made_by(k.doubled, false);
    ASSERT_NE(scaled, nullptr);
    ASSERT_NE(placed, nullptr);
    // Both plays read doc->current_layer, so if the second had made nothing the layer would be
    // compared with itself.
    ASSERT_NE(scaled, placed);
    EXPECT_EQ(scaled->kind, placed->kind);
    EXPECT_EQ(scaled->bounds.left, placed->bounds.left);
    EXPECT_EQ(scaled->bounds.top, placed->bounds.top);
    EXPECT_EQ(scaled->bounds.right, placed->bounds.right);
    EXPECT_EQ(scaled->bounds.bottom, placed->bounds.bottom);
    // For texts the origin is compared too, since equal bounds alone do not show that the text
    // starts at the same point.
    if (scaled->kind == kind_text) {
      FloatPoint a, b;
      static_cast<text_cruiser*>(scaled)->text_record->get_origin(&a);
      static_cast<text_cruiser*>(placed)->text_record->get_origin(&b);
      EXPECT_FLOAT_EQ(a.x, b.x);
      EXPECT_FLOAT_EQ(a.y, b.y);
    }
  }
}

TEST_F(EditingTools, AQuickCurveDragMakesAShapeAndLeavesTheSelectionAlone) {
  tool_stack().select(T::kQuickCurveTool);
  T::CTool& curve = *tool_stack().current();
  const size_t layers = layer_count();
  plat::test::InputScript& input = desktop.input();
  input.at(plat::test::ms(0)).move_to({tooltest::kWindowLeft + 40, tooltest::kWindowTop + 40}).press(plat::test::Button::Left);
  desktop.run_input();
  input.at(plat::test::ms(0));
  for (POINT p : {POINT{80, 40}, POINT{120, 60}, POINT{120, 100}, POINT{60, 110}})
    input.after(plat::test::ms(20)).move_to({tooltest::kWindowLeft + p.x, tooltest::kWindowTop + p.y});
  input.after(plat::test::ms(20)).release(plat::test::Button::Left);
  T::DocMousePoint press = at(40, 40);
  curve.MouseDown(press);
  // Checked before the events are flushed: the shape is already in the document when MouseDown
  // returns.
  EXPECT_EQ(layer_count(), layers + 1);
  EXPECT_FALSE(doc->selection_active);
  tbx_flush_events(kTbxEveryEvent, 0);

  // Ctrl edits shape points instead of drawing; Alt picks up a colour.
  T::DocMousePoint ctrl = at(150, 150, T::kCtrl);
  curve.MouseDown(ctrl);
  EXPECT_EQ(layer_count(), layers + 1);
  T::DocMousePoint alt = at(150, 150, T::kAlt);
  // This pick is left open on purpose of the check below; TearDown releases it.
  curve.MouseDown(alt);
  EXPECT_TRUE(dropper_active());
  EXPECT_EQ(layer_count(), layers + 1);
  tool_stack().select(T::kBrushTool);
}

}  // namespace

namespace {

// The crop tool's drags, in window pixels (the canvas is shown 1:1): a new rectangle from the
// press, an edge moved with the other span kept, a square with Shift, a click outside starting
// afresh and one inside cropping.
class CropDrags : public tooltest::ToolTest {
 protected:
  // The crop settings are not part of the document, so they are set back to their defaults here.
  void TearDown() override {
    crop_settings() = CropSettings{};
    ToolTest::TearDown();
  }
  // Plays one gesture from press to release and leaves its result in crop() or in the document's
  // size. Equal points make a click with no moves. Shift goes down before the press and up after
  // the release, so it is held for the whole drag.
  void drag(POINT from, POINT to, bool shift = false) {
    plat::test::InputScript& input = desktop.input();
    input.at(plat::test::ms(0));
    if (shift) input.key_down(VK_SHIFT);
    input.move_to({tooltest::kWindowLeft + from.x, tooltest::kWindowTop + from.y}).press(plat::test::Button::Left);
    desktop.run_input();
    input.at(plat::test::ms(0));
    if (from.x != to.x || from.y != to.y) {
      // A stop halfway makes the tool follow two moves: from {10, 10} to {50, 30} it passes {30,
      // 20}.
      input.after(plat::test::ms(20)).move_to({tooltest::kWindowLeft + (from.x + to.x) / 2, tooltest::kWindowTop + (from.y + to.y) / 2});
      input.after(plat::test::ms(20)).move_to({tooltest::kWindowLeft + to.x, tooltest::kWindowTop + to.y});
    }
    input.after(plat::test::ms(20)).release(plat::test::Button::Left);
    if (shift) input.key_up(VK_SHIFT);
    // A new tool for every drag, so what one drag leaves for the next is carried by the document's
    // crop record and not by the tool.
    T::CCropTool tool(T::kCropTool);
    T::DocMousePoint press = at(from.x, from.y);
    tool.MouseDown(press);
    desktop.run_input();
  }
  // Gives the record itself, so tests set up a rectangle by assigning to it. The document has to
  // have a record, as the pointer is not checked.
  ShortRect& crop() { return *crop_rect_record(doc); }
};

TEST_F(CropDrags, ADragSpansTheRectangleToThePixelUnderThePointer) {
  // The spies have to exist before the drag to record its updates. The last values are the final
  // size: 51 - 10 = 41 wide and 31 - 10 = 21 high.
  testkit::BoundControlSpy width(kCropRectWidthControl), height(kCropRectHeightControl);
  drag({10, 10}, {50, 30});
  EXPECT_EQ(crop().left, 10);
  EXPECT_EQ(crop().top, 10);
  EXPECT_EQ(crop().right, 51);
  EXPECT_EQ(crop().bottom, 31);
  ASSERT_FALSE(width.values.empty());
  EXPECT_EQ(width.values.back(), 41);
  EXPECT_EQ(height.values.back(), 21);
}

TEST_F(CropDrags, AnEdgeMovesAloneAndShiftMakesASquareInsideTheCanvas) {
  crop() = ShortRect{40, 60, 140, 240};
  // The press at h 239 is one pixel inside the right edge at 240 and takes hold of it. The edge
  // follows to 200 + 1 = 201, while the 30 pixels downwards change nothing.
  drag({239, 90}, {200, 120});  // the right edge, moved left and down
  EXPECT_EQ(crop().top, 40);
  EXPECT_EQ(crop().bottom, 140);
  EXPECT_EQ(crop().left, 60);
  EXPECT_EQ(crop().right, 201);
  // An empty rectangle makes the next press start a new one instead of taking hold of the old.
  crop() = ShortRect{};
  // The pointer travels 80 across and 30 down, so equal sides can only come from Shift.
  drag({10, 10}, {90, 40}, true);
  EXPECT_EQ(crop().right - crop().left, crop().bottom - crop().top);
  // Past the canvas the rectangle stops at its edge.
  crop() = ShortRect{};
  drag({10, 10}, {tooltest::kW + 30, 40});
  EXPECT_EQ(crop().right, tooltest::kW);
}

TEST_F(CropDrags, AClickOutsideStartsAfreshAndOneInsideCrops) {
  crop() = ShortRect{20, 30, 60, 90};
  drag({150, 150}, {150, 150});
  EXPECT_EQ(crop().right, 0);  // emptied
  crop() = ShortRect{20, 30, 60, 90};
  // The rectangle runs from 30 to 90 across and 20 to 60 down, so the click at {50, 40} is inside
  // and the canvas becomes 60 by 40.
  drag({50, 40}, {50, 40});
  EXPECT_EQ(doc->width, 60);
  EXPECT_EQ(doc->height, 40);
}

// A drag with the button held outlines a rectangle; the release fills only inside it, and undo
// gives the paper back. The rectangle reaches as far on the other side of the press, so a drag
// of 7 pixels outlines one 14 across, short of the limit's minimum: it fills the whole region.
TEST_F(EditingTools, ADragLimitsTheFillToItsRectangleAndUndoTakesItBack) {
  current_colours().current = kPaint;
  T::CFillTool fill(T::kFillTool);
  struct Case {
    int32_t to_h, to_v;
    bool limited;
  };
  // In the first case the press at (40, 40) and the corner (120, 100) give a reach of 80 and 60 to
  // either side, so (44, 44) is inside and (150, 150) outside.
  for (const Case& k : {Case{120, 100, true}, Case{47, 45, false}}) {
    SCOPED_TRACE(k.to_h);
    T::DocMousePoint press = at(40, 40);
    fill.MouseDown(press);
    ASSERT_TRUE(fill.tracking());
    // MouseMove asks whether the button is held, and nothing presses it here. Without this note
    // the move would end the fill at once, as it does in the test where the button went up.
    tbx_note_mouse_message(nullptr, WM_LBUTTONDOWN, 0);
    T::DocMousePoint corner = at(k.to_h, k.to_v);
    fill.MouseMove(corner);
    EXPECT_TRUE(fill.tracking()) << "the drag goes on while the button is held";
    EXPECT_FALSE(pickup_active());
    tbx_note_mouse_message(nullptr, WM_LBUTTONUP, 0);
    fill.MouseUp(corner);
    EXPECT_FALSE(fill.tracking());
    EXPECT_EQ(pixel(44, 44), kPaint);
    EXPECT_EQ(pixel(150, 150), k.limited ? 0x00FFFFFFu : kPaint);
    // Undo also gives the second case white paper to start from.
    undo_last_operation(false);
    EXPECT_EQ(pixel(44, 44), 0x00FFFFFFu);
    EXPECT_EQ(pixel(150, 150), 0x00FFFFFFu);
  }
}

// A Ctrl-click goes to the selection's handles: nothing is filled and no colour is taken.
TEST_F(EditingTools, ACtrlClickWithTheBucketNeitherFillsNorPicksUp) {
  // With this colour current either mistake would show: a fill would paint the paper, a pick would
  // turn the colour white.
  current_colours().current = kPaint;
  T::CFillTool fill(T::kFillTool);
  T::DocMousePoint press = at(100, 100, T::kCtrl);
  fill.MouseDown(press);
  EXPECT_FALSE(pickup_active());
  fill.MouseUp(press);
  fill.EndTracking();
  EXPECT_EQ(pixel(100, 100), 0x00FFFFFFu);
  EXPECT_EQ(current_colours().current & 0x00FFFFFF, kPaint);
}

}  // namespace
