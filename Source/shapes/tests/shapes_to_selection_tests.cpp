// Convert to Selection: selected closed shapes become the canvas's friskets in one undo step,
// open ones stay with one alert, and the command records, prints and plays back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/current_layer.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "shape_window_fixture.h"
#include "shapes/shape_fields.h"
#include "shapes/shapes_to_selection.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

class ShapesToSelection : public shapetest::ShapeWindowTest {
 protected:
  void SetUp() override {
    ShapeWindowTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
    ASSERT_TRUE(register_builtin_script_commands());
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
  }
  void TearDown() override {
    detach_recording_session(&recording);
    ShapeWindowTest::TearDown();
  }
  shape* add(int16_t left, bool open, bool selected = true) {
    shape* s = add_shape_to_canvas(
        c, straight_path({corner(left, 10), corner(left + 20, 10), corner(left + 20, 30), corner(left, 30)}), open);
    EXPECT_NE(s, nullptr);
    s->selected = selected ? 1 : 0;
    return s;
  }
  std::vector<cruiser*> children(ListHead& list) const {
    std::vector<cruiser*> out;
    for (ListNode* n = list.next; n && n != &list; n = n->next) out.push_back(cruiser::from_link(n));
    return out;
  }
  size_t frisket_count() const {
    size_t n = 0;
    for (ListNode* f = c->frisket_list.next; f && f != &c->frisket_list; f = f->next) ++n;
    return n;
  }
  std::vector<int16_t> recorded() {
    std::vector<int16_t> opcodes;
    ScriptSession read = recording;
    read.read_position = 0;
    ScriptRecordHeader h;
    while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == 0) {
      opcodes.push_back(h.opcode);
      read.read_position += static_cast<size_t>(h.length - 8);
    }
    return opcodes;
  }
  ScriptSession recording;
};

TEST_F(ShapesToSelection, ClosedShapesBecomeFrisketsOpenOnesStayWithOneAlertAndUndoBringsThemBack) {
  shape* closed = add(10, false);
  shape* open = add(60, true);
  shape* unselected = add(110, false, false);
  ASSERT_TRUE(can_convert_to_selection());
  recording.bytes.clear();
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(run_convert_to_selection());
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kShapeNotConvertedAlert}));
  EXPECT_EQ(children(c->children), (std::vector<cruiser*>{open, unselected}));
  ASSERT_EQ(frisket_count(), 1u);
  const Frisket* f = Frisket::from_link(c->frisket_list.next);
  EXPECT_EQ(f->control_point_count, 4);
  EXPECT_EQ(f->control_points[1].x, 30 * kOne);
  EXPECT_TRUE(f->flags & kFrisketWinding);
  EXPECT_TRUE(f->flags & kFrisketActive);
  EXPECT_EQ(f->bounds.left, 10 * kOne);
  EXPECT_EQ(f->bounds.bottom, 30 * kOne);
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(selection_draw_mode(), 2);
  EXPECT_TRUE(c->selection_state.marquee_shown);
  // The mask was rebuilt from the frisket: inside selected, outside not.
  EXPECT_GT(c->mask_bounds.right, c->mask_bounds.left);
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kConvertToSelectionOpcode}));
  // The open shape is still selected: only it is left, and it cannot be converted.
  EXPECT_FALSE(can_convert_to_selection());

  undo_last_operation(false);
  EXPECT_EQ(children(c->children), (std::vector<cruiser*>{closed, open, unselected}));
  EXPECT_EQ(frisket_count(), 0u);
}

TEST_F(ShapesToSelection, AGroupsShapesAndACompoundShapesSubpathsGoWithTheirFrisket) {
  shape* first = add(10, false, false);
  shape* second = add(60, false, false);
  shape* hole = new shape;
  ASSERT_TRUE(set_shape_points(hole, straight_path({corner(65, 15), corner(70, 15), corner(70, 20)}), false));
  second->append_member(hole);
  layer* image = create_layer(10, 10, 0xFF000000);
  ASSERT_NE(image, nullptr);
  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  for (cruiser* item : std::vector<cruiser*>{first, second}) list_unlink(item->link);
  for (cruiser* item : std::vector<cruiser*>{first, second, image}) group->append_child(item);
  c->append_child(group);
  group->selected = 1;
  c->current_layer = group;
  ASSERT_TRUE(can_convert_to_selection());
  ASSERT_TRUE(run_convert_to_selection());
  EXPECT_EQ(children(group->children), (std::vector<cruiser*>{image}));
  EXPECT_EQ(children(c->children), (std::vector<cruiser*>{group}));
  ASSERT_EQ(frisket_count(), 2u);
  // Each new frisket goes first: the list runs against the order of the shapes.
  const Frisket* compound = Frisket::from_link(c->frisket_list.next);
  EXPECT_EQ(compound->control_points[0].x, 60 * kOne);
  ASSERT_FALSE(list_head_empty(compound->children));
  EXPECT_EQ(Frisket::from_link(compound->children.next)->control_point_count, 3);
}

// The path keeps at most 32 bytes of the shape's name, and only whole characters of it: an
// accented letter that the cut would split is left out whole.
TEST_F(ShapesToSelection, TheFrisketTakesTheShapesNameCutBetweenCharacters) {
  std::string accented = "a";
  for (int i = 0; i < 20; ++i) accented += "\xC3\xA9";  // é, two bytes each
  struct Case {
    std::string name, kept;
  } cases[] = {
      {"Heart", "Heart"},
      {std::string(40, 'x'), std::string(32, 'x')},
      {accented, accented.substr(0, 31)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    shape* s = add(10, false);
    s->name = k.name;
    ASSERT_TRUE(run_convert_to_selection());
    const Frisket* f = Frisket::from_link(c->frisket_list.next);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->name + 1), f->name[0]), k.kept);
  }
}

TEST_F(ShapesToSelection, TheRecordIsTheBareHeaderAndPlaybackConvertsAndRecordsItOnce) {
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("convert_to_selection\n", &s)) << script_error_code;
  EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0, 175, 0, 0, 0, 0, 0, 8}));
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  EXPECT_EQ(text, "convert_to_selection\n");

  add(10, false);
  recording.bytes.clear();
  ScriptRecordHeader h;
  s.read_position = 0;
  ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_TRUE(convert_to_selection_command(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(frisket_count(), 1u);
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kConvertToSelectionOpcode}));
  // With nothing selected the selection is cleared all the same and no alert comes (an alert
  // without a queued answer fails the test); with nothing selected the draw mode ends.
  recording.bytes.clear();
  ASSERT_TRUE(convert_to_selection_command(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(frisket_count(), 0u);
  EXPECT_EQ(selection_draw_mode(), 0);
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kConvertToSelectionOpcode}));
}

}  // namespace
