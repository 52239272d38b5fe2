/*
 * Drives the delete, clear and nudge commands against a painted 60 by 40 document and checks what
 * each one takes: canvas pixels, layer pixels, whole layers, a mask channel, or the points of a
 * shape. The fixture supplies a document with no layers and an attached recording session, so a
 * test can also tell whether an operation wrote a script record. Tests set the selection, current
 * layer, current channel or tool directly, run the command, compare pixels or counts, and often
 * undo to check that the earlier state returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "paint/paint_target.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/mask_channels.h"
#include "selection/selection_mask.h"
#include "selection/selection_state.h"
#include "tile_engine_run.h"
#include "commands/CommandInvocation.h"
#include "commands/actions/command_actions.h"
#include "port_pixels.h"
#include "selection/pixels/clear_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/clear_commands.h"
#include "windows/document_commands.h"
#include "win32_user.h"
#include "windows/tests/windows_fixture.h"
#include "document/layers/current_layer.h"
#include "document/tree/cruiser_group.h"
#include "scoped_tool.h"
#include "shapes/shape_creation.h"
#include "shapes/pen_tool.h"
#include "shapes/shape_fields.h"

namespace {

using windowstest::WindowsTest;

// Both have 0 in the top byte, so canvas pixels are masked with 0x00FFFFFF before they are
// compared with them.
constexpr uint32_t kPaper = 0x00F0E0D0;
constexpr uint32_t kInk = 0x00204060;

class ClearSelectionContents : public WindowsTest {
 protected:
  // The session is attached last: registering the script commands makes the script side forget
  // attached sessions, and setting up the document should leave no bytes in recording_.
  void SetUp() override {
    WindowsTest::SetUp();
    ASSERT_TRUE(tiles_.start("clear_contents"));
    ASSERT_TRUE(register_builtin_script_commands());
    c = create_document_canvas(60, 40, "/tmp/clear_contents.rif", 72.0, 0, 0, 0, kPaper, false);
    ASSERT_TRUE(open_document_window(c, false, ""));
    // ShortRect is top, left, bottom, right, so 40 rows by 60 columns; bottom and right lie just
    // outside the area.
    ShortRect whole{0, 0, 40, 60};
    fill_mask_rect(c, &whole);
    std::vector<uint32_t> row(60, 0xFF000000 | kInk);
    for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 60, row.data());
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  // recording_ is a member of the fixture, so it is detached before it is destroyed. The
  // transparency switch is global and would otherwise carry over into the next test.
  void TearDown() override {
    detach_recording_session(&recording_);
    layer_preserve_transparency = 0;
    WindowsTest::TearDown();
    tiles_.stop();
  }
  // Writes the selection fields directly instead of running a command, so making a selection adds
  // neither a record nor an undo step.
  void select_rectangle(const ShortRect& r) {
    c->selection_active = 1;
    c->has_sel_rect = 1;
    c->selection_state.marquee = r;
  }
  // An image layer over the whole canvas, all `fill`, current and selected.
  layer* add_current_layer(uint32_t fill) {
    // Height comes before width here, as in new_mask_channel.
    layer* l = create_layer(40, 60, fill);
    EXPECT_NE(l, nullptr);
    l->bounds = ShortRect{0, 0, 40, 60};
    c->append_child(l);
    c->current_layer = l;
    l->selected = 1;
    return l;
  }
  // Takes x before y, while pb_get wants the row first. The top byte is kept, because on a layer
  // it tells transparent pixels from painted ones.
  static uint32_t value_at(picture* p, int16_t x, int16_t y) {
    uint32_t v = 0;
    p->plane_database(plane_colour)->pb_get(y, x, 1, &v);
    return v;
  }
  // The children form a ring through the list head inside the canvas, so the walk ends on
  // returning to the head, and an empty list counts 0. A group counts as one, since its contents
  // are not entered.
  int layer_count() const {
    int n = 0;
    for (const ListNode* p = c->children.next; p != &c->children; p = p->next) ++n;
    return n;
  }

  riptest::TileEngineRun tiles_;
  ScriptSession recording_;
  canvas* c = nullptr;
};

TEST_F(ClearSelectionContents, TheSelectedCanvasPixelsTakeThePaperAndUndoBringsThemBack) {
  // Rows 10 to 19 and columns 20 to 39. The point (25, 15) is inside, (5, 5) is outside on both
  // axes, and (40, 15) is the first column past the right edge.
  select_rectangle(ShortRect{10, 20, 20, 40});
  clear_selection_contents(c, 0, 0);
  EXPECT_EQ(value_at(c, 25, 15) & 0x00FFFFFF, kPaper);
  EXPECT_EQ(value_at(c, 5, 5) & 0x00FFFFFF, kInk);
  EXPECT_EQ(value_at(c, 40, 15) & 0x00FFFFFF, kInk);
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
  EXPECT_TRUE(recording_.bytes.empty()) << "the caller records, the operation does not";
  undo_last_operation(false);
  EXPECT_EQ(value_at(c, 25, 15) & 0x00FFFFFF, kInk);
}

// On a layer the selection becomes transparent, or takes the paper where transparency is kept.
TEST_F(ClearSelectionContents, OnALayerTheSelectionBecomesTransparentUnlessTransparencyIsPreserved) {
  // Each pass ends by deleting its layer, so the next one starts with none and the count of 1
  // holds both times.
  for (const uint8_t preserve : {uint8_t{0}, uint8_t{1}}) {
    layer* l = add_current_layer(0x00112233);
    layer_preserve_transparency = preserve;
    select_rectangle(ShortRect{0, 0, 10, 10});
    clear_selection_contents(c, 0, 0);
    const uint32_t cleared = value_at(l, 5, 5);
    // Without preservation the whole word is compared: a cleared layer pixel is 0xFF000000, with
    // the top byte full and the colour black. With it, the colour is what counts, so the top byte
    // is masked off.
    if (preserve)
      EXPECT_EQ(cleared & 0x00FFFFFF, kPaper);
    else
      EXPECT_EQ(cleared, 0xFF000000u);
    EXPECT_EQ(value_at(l, 30, 30), 0x00112233u);
    EXPECT_EQ(layer_count(), 1) << "a selection clears pixels, it does not delete the layer";
    undo_last_operation(false);
    EXPECT_EQ(value_at(l, 5, 5), 0x00112233u);
    clear_selection_contents(c, 1, 0);  // the delete button: the layer goes
    EXPECT_EQ(layer_count(), 0);
  }
}

TEST_F(ClearSelectionContents, WithoutASelectionTheSelectedLayersGoAndWithNeitherNothingHappens) {
  // With neither a selection nor a layer, both forms of the call must leave the canvas alone; the
  // second argument is 1 for the delete button.
  clear_selection_contents(c, 0, 0);
  EXPECT_EQ(value_at(c, 5, 5) & 0x00FFFFFF, kInk);
  clear_selection_contents(c, 1, 0);  // the button without a layer does nothing
  EXPECT_EQ(value_at(c, 5, 5) & 0x00FFFFFF, kInk);
  add_current_layer(0x00112233);
  clear_selection_contents(c, 0, 0);
  EXPECT_EQ(layer_count(), 0);
  // The current layer must not go on pointing at a layer that has left the document.
  EXPECT_EQ(c->current_layer, nullptr);
  undo_last_operation(false);
  EXPECT_EQ(layer_count(), 1);
}

// The canvas mask channel being edited is emptied over the selection, with its own undo step.
TEST_F(ClearSelectionContents, TheEditedMaskChannelIsEmptiedOverTheSelection) {
  MaskChannel* m = new_mask_channel(c, 40, 60);
  ASSERT_NE(m, nullptr);
  std::vector<uint8_t> painted(60, 200);
  for (int16_t y = 0; y < 40; ++y) m->mask_plane.database()->pb_put_mask_packed(y, 0, 60, painted.data());
  // The canvas keeps a pointer to this local row, so current_channel is set back to null before
  // the test returns; teardown would otherwise find a pointer to a dead object.
  ChannelEntry row{};
  row.kind = kChannelEntryCanvasMask;
  row.mask = m;
  row.owner = c;
  c->current_channel = &row;
  // Rows 0 to 9 and columns 0 to 29: (5, 5) is inside, (40, 5) to the right of it and (5, 20)
  // below it.
  select_rectangle(ShortRect{0, 0, 10, 30});
  clear_selection_contents(c, 0, 0);
  auto mask_at = [&](int16_t x, int16_t y) {
    uint8_t b = 0;
    m->mask_plane.database()->pb_get_mask_packed(y, x, 1, &b, false);
    return b;
  };
  EXPECT_EQ(mask_at(5, 5), 0);
  EXPECT_EQ(mask_at(40, 5), 200);
  EXPECT_EQ(mask_at(5, 20), 200);
  EXPECT_EQ(value_at(c, 5, 5) & 0x00FFFFFF, kInk) << "the picture is not the target";
  undo_last_operation(false);
  EXPECT_EQ(mask_at(5, 5), 200);
  c->current_channel = nullptr;
}

// The third argument is the share of the old value that stays, out of 255, and the second is the
// value that replaces the rest. With 200, 0 and 128 the result is 200 * 128 / 255, about 100.4,
// stored as 100; a share of 0 replaces the value completely.
TEST_F(ClearSelectionContents, ClearedMaskValuesFollowTheSelectionWeight) {
  EXPECT_EQ(cleared_mask_value(200, 0, 0), 0);
  EXPECT_EQ(cleared_mask_value(200, 0, 255), 200);
  EXPECT_EQ(cleared_mask_value(200, 0, 128), 100);
  EXPECT_EQ(cleared_mask_value(0, 255, 0), 255);
  EXPECT_EQ(cleared_mask_value(0, 255, 255), 0);
}

TEST_F(ClearSelectionContents, TheDeleteLinesRoundTripAndPlayBackByTheRecordingsAge) {
  for (const auto& [line, printed, sub_code] :
       {std::tuple{"delete", "delete\n", 0}, std::tuple{"delete_btn", "delete_btn\n", 1}}) {
    ScriptSession stored;
    ASSERT_TRUE(compile_script_string(std::string(line) + "\n", &stored)) << line;
    ASSERT_GE(stored.bytes.size(), 8u);
    // The record is the last eight bytes, whatever the compiler put ahead of it: opcode 49 in two
    // bytes, the sub code in two, then the length 8 in four, high byte first.
    const std::vector<uint8_t> last(stored.bytes.end() - 8, stored.bytes.end());
    EXPECT_EQ(last, (std::vector<uint8_t>{0, 49, 0, static_cast<uint8_t>(sub_code), 0, 0, 0, 8}));
    std::string text;
    ASSERT_TRUE(print_session(&stored, &text));
    EXPECT_NE(text.find(printed), std::string::npos) << text;
  }
  // The command takes no arguments, so a trailing word makes the line fail to compile.
  ScriptSession refused;
  EXPECT_FALSE(compile_script_string("delete now\n", &refused));

  // An old recording's delete removes the selected layers even with a selection; a newer one
  // clears the selected pixels.
  layer* l = add_current_layer(0x00112233);
  select_rectangle(ShortRect{0, 0, 10, 10});
  // The same record in decoded form: opcode 49, sub code 0, length 8. Both playbacks share it, so
  // the script version alone decides the outcome, with the change between 5 and 6.
  ScriptRecordHeader header{49, 0, 8};
  PlaybackNode newer;
  newer.has_script_version = 1;
  newer.script_version = 6;
  ASSERT_TRUE(delete_command(kScriptPlay, nullptr, &header, &newer));
  EXPECT_EQ(value_at(l, 5, 5), 0xFF000000u);
  EXPECT_EQ(layer_count(), 1);
  // Exactly one record: the command handler writes it, while clear_selection_contents itself
  // writes none.
  ASSERT_EQ(recording_.bytes.size(), 8u);
  EXPECT_EQ(recording_.bytes[1], 49);
  // Selected anew, because the first delete dropped the selection and the older form has to be
  // seen ignoring one.
  select_rectangle(ShortRect{0, 0, 10, 10});
  PlaybackNode older;
  older.has_script_version = 1;
  older.script_version = 5;
  ASSERT_TRUE(delete_command(kScriptPlay, nullptr, &header, &older));
  EXPECT_EQ(layer_count(), 0);
}

// A held Nudge key moves the selected layer on every repeat and undoes as one step.
TEST_F(ClearSelectionContents, AHeldNudgeMovesTheLayerAsOneUndoStep) {
  layer* l = add_current_layer(0x00112233);
  CommandInvocation first = performed_invocation();
  CommandInvocation repeat = performed_invocation();
  // The repeat flag makes a press join the undo step already begun. The first nudge and the repeat
  // give -1 each, so left is -2; the downward move is also sent as a repeat, so one undo takes
  // back both directions.
  repeat.auto_repeat = 1;
  other_nudge_selection_left_command(&first);
  other_nudge_selection_left_command(&repeat);
  other_move_selection_down_command(&repeat);
  EXPECT_EQ(l->bounds.left, -2);
  EXPECT_EQ(l->bounds.top, 10) << "Move goes ten times as far as Nudge";
  undo_last_operation(false);
  EXPECT_EQ(l->bounds.left, 0);
  EXPECT_EQ(l->bounds.top, 0);
}

// A document minimised to its icon shows nothing of its layers: a Nudge key leaves them where
// they are until the document is back.
TEST_F(ClearSelectionContents, ANudgeLeavesAMinimisedDocumentsLayerWhereItIs) {
  layer* l = add_current_layer(0x00112233);
  HWND native = current_edit_area()->NativeWindow();
  ASSERT_NE(native, nullptr);
  ShowWindow(native, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(native));
  // The same press is sent twice, so the window state is the one thing that differs: 0 while
  // minimised, -1 once restored.
  CommandInvocation press = performed_invocation();
  other_nudge_selection_left_command(&press);
  EXPECT_EQ(l->bounds.left, 0);
  ShowWindow(native, SW_RESTORE);
  other_nudge_selection_left_command(&press);
  EXPECT_EQ(l->bounds.left, -1);
}

// What the window shows follows the pixels through a clear and its undo while the selection
// stays in force.
TEST_F(ClearSelectionContents, TheWindowShowsTheUndoneClearUnderASelection) {
  BrslEditArea* area = current_edit_area();
  ASSERT_NE(area, nullptr);
  const ShortRect view = area->ViewRect();
  // The middle of the visible area, which lies inside the selection of the whole canvas made next.
  const int h = (view.left + view.right) / 2, v = (view.top + view.bottom) / 2;
  select_rectangle(ShortRect{0, 0, 40, 60});
  // The screen is sampled after each step, before the next one repaints it. These values come
  // without a top byte to mask, so they are compared directly with the constants.
  const uint32_t painted = testkit::port_pixel(desktop, c->port, h, v);
  clear_selection(area, true);
  const uint32_t cleared = testkit::port_pixel(desktop, c->port, h, v);
  undo_last_operation(false);
  const uint32_t undone = testkit::port_pixel(desktop, c->port, h, v);
  EXPECT_EQ(painted, kInk);
  EXPECT_EQ(cleared, kPaper);
  EXPECT_EQ(undone, kInk);
}

// Clear with a mask row of the channel list current empties that whole mask, not the selected
// part, leaves the picture alone, records nothing and can be undone.
TEST_F(ClearSelectionContents, ClearEmptiesTheWholeShownMaskWithoutARecord) {
  // Clear leaves 255 in the mask, where deleting the selected contents leaves 0. The checked
  // points are one inside the selection, one to its right and the last pixel of the mask, (59,
  // 39).
  MaskChannel* m = new_mask_channel(c, 40, 60);
  ASSERT_NE(m, nullptr);
  std::vector<uint8_t> painted(60, 200);
  for (int16_t y = 0; y < 40; ++y) m->mask_plane.database()->pb_put_mask_packed(y, 0, 60, painted.data());
  ChannelEntry row{};
  row.kind = kChannelEntryCanvasMask;
  row.mask = m;
  row.owner = c;
  c->current_channel = &row;
  select_rectangle(ShortRect{0, 0, 10, 30});
  auto mask_at = [&](int16_t x, int16_t y) {
    uint8_t b = 0;
    m->mask_plane.database()->pb_get_mask_packed(y, x, 1, &b, false);
    return b;
  };
  clear_selection(current_edit_area(), true);
  for (const auto& [x, y] : {std::pair<int16_t, int16_t>{5, 5}, {40, 5}, {59, 39}})
    EXPECT_EQ(mask_at(x, y), 255) << x << "," << y;
  EXPECT_EQ(value_at(c, 5, 5) & 0x00FFFFFF, kInk) << "the picture is not the target";
  EXPECT_TRUE(recording_.bytes.empty());
  EXPECT_TRUE(canvas_has_selection(c, nullptr)) << "the selection stays";
  undo_last_operation(false);
  EXPECT_EQ(mask_at(40, 20), 200);
  c->current_channel = nullptr;
}

// Clear on a shape layer goes to what the current tool works on; another kind of layer that is
// not made of pixels is left alone, and every such Clear is recorded.
TEST_F(ClearSelectionContents, OnAShapeLayerTheCurrentToolDecidesWhatClearTakes) {
  namespace T = Vantyr::Brisal::Tools;
  struct Case {
    int16_t tool;
    bool mask_selection;
    int points_left;  // -1: the shape layer is gone
    bool selection_left;
  };
  // The rectangle starts with four points, so 3 means that one was removed and 4 that the shape
  // was not touched.
  const Case cases[] = {
      {T::kShapeSelectionTool, false, 3, false},  // the selected point goes
      {T::kPenTool, false, 3, false},             // no point of its own to take back: the same
      {T::kSelectionAdjusterTool, true, 4, false},  // the mask selection goes, not the shape
      {T::kBrushTool, false, -1, false},            // the layer goes
  };
  for (const Case& k : cases) {
    shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{2, 2, 20, 30}), false);
    ASSERT_NE(s, nullptr);
    c->current_layer = s;
    s->selected = 1;
    // Point 0 is selected in every case, so the brush and adjuster rows also show that a selected
    // point does not decide the target by itself.
    shape_points(*s)[0].point_flags |= POINT_SELECTED;
    // A mask selection in place of a marquee: the pixels written and mask_bounds cover the same
    // square, rows and columns 0 to 9.
    if (k.mask_selection) {
      std::vector<uint32_t> row(10, 0x00000000);
      for (int16_t y = 0; y < 10; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 10, row.data());
      c->selection_active = 1;
      c->selection_state.mask_selection = 1;
      c->mask_bounds = ShortRect{0, 0, 10, 10};
    }
    // Emptied just before the Clear, so that the first bytes checked below belong to its own
    // record.
    recording_.bytes.clear();
    {
      testkit::ScopedTool<testkit::RecordingTool> tool(k.tool);
      clear_selection(current_edit_area(), true);
    }
    // The shape is not read in this branch, since it has left the document.
    if (k.points_left < 0) {
      EXPECT_EQ(layer_count(), 0) << k.tool;
    } else {
      ASSERT_EQ(layer_count(), 1) << k.tool;
      EXPECT_EQ(s->point_count, k.points_left) << k.tool;
    }
    EXPECT_EQ(canvas_has_selection(c, nullptr), k.selection_left) << k.tool;
    // The record starts with opcode 41, the bytes 0 and ')'. The explicit length 2 is needed
    // because the literal begins with a zero byte, which would otherwise end the string at once.
    EXPECT_EQ(std::string(recording_.bytes.begin(), recording_.bytes.end()).substr(0, 2), std::string("\0)", 2))
        << k.tool << ": clear is recorded";
    // Takes the first child until the ring is empty, unlinking each before its release so the list
    // never holds a released item. The next case can then count from zero layers.
    while (c->children.next != &c->children) {
      cruiser* item = cruiser::from_link(c->children.next);
      list_unlink(item->link);
      release_cruiser(item);
    }
    c->current_layer = nullptr;
    c->selection_active = 0;
    c->selection_state.mask_selection = 0;
  }
  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  c->append_child(group);
  c->current_layer = group;
  group->selected = 1;
  clear_selection(current_edit_area(), true);
  EXPECT_EQ(layer_count(), 1) << "a group is not cleared away";
}

// Clear while drawing with the pen takes the path's points back one by one, the last one with the
// shape itself, and the pen forgets the path it was extending.
TEST_F(ClearSelectionContents, ClearWhileDrawingWithThePenStepsBackAlongThePath) {
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{2, 2, 20, 30}), true);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->point_count, 4);
  c->current_layer = s;
  s->selected = 1;
  // The last point is the selected one, as after placing it with the pen; together with pen_path()
  // this puts the pen in the middle of a path.
  shape_points(*s)[3].point_flags |= POINT_SELECTED;
  pen_path() = s;
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kPenTool);
  // Four points go to 3, 2 and 1, and each time the selection moves to index left - 1, so the next
  // Clear has a point to take.
  for (int16_t left = 3; left >= 1; --left) {
    clear_selection(current_edit_area(), true);
    ASSERT_EQ(layer_count(), 1);
    EXPECT_EQ(s->point_count, left);
    EXPECT_TRUE(shape_points(*s)[left - 1].point_flags & POINT_SELECTED) << "the new last point is the next to go";
  }
  // With one point left, this Clear removes the shape, and pen_path() must become null so that the
  // pen does not extend a shape no longer in the document.
  clear_selection(current_edit_area(), true);
  EXPECT_EQ(layer_count(), 0);
  EXPECT_EQ(pen_path(), nullptr);
  c->current_layer = nullptr;
}

}  // namespace
