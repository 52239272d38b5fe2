// The Layer Attributes dialog with queued answers: a new name and position applied as one undo
// step with its record, a name that is too long refused with its message, and the record's
// text form, bytes and replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/layer_attributes_dialog.h"
#include "document/undo/undo_redo.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "tbx_dialog_answers.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

constexpr int16_t kOk = 1, kCancel = 2, kTopLabel = 12, kMapArea = 7, kOval = 9;

class LayerAttributesDialog : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    ASSERT_TRUE(alerts_.open());
    c = make_canvas(200, 100, 3);
    current_canvas = c;
    l = add_layer(c, 20, 20, 30, 10);
    l->name = "Layer 1";
    c->set_current_layer(l);
  }
  testkit::ProgramAlerts alerts_;
  canvas* c = nullptr;
  layer* l = nullptr;
};

TEST_F(LayerAttributesDialog, OkRenamesAndMovesTheLayerAsOneUndoStepWithItsRecord) {
  undotest::start_recording_session();
  const ScriptSession* session = &undotest::ulog().recording;
  const ShortRect before = l->bounds;
  // The name field has the focus; the top label moves it to the top field.
  tbxtest_push_text_answer(kTopLabel, "Sky");
  tbxtest_push_answer(kMapArea);
  tbxtest_push_answer(kOval);
  tbxtest_push_text_answer(kOk, "25");
  ASSERT_TRUE(run_layer_attributes(l));
  EXPECT_EQ(alerts_.unanswered(), 0u);
  EXPECT_EQ(l->name, "Sky");
  EXPECT_EQ(l->bounds.top, 25);
  EXPECT_EQ(l->bounds.left, before.left);
  EXPECT_EQ(l->flags & (kItemMapArea | kItemMapOval), kItemMapArea | kItemMapOval);
  // {91, 0, 18}, top difference, left difference, method, "\3Sky" (an even field).
  const int16_t dv = static_cast<int16_t>(25 - before.top);
  const std::vector<uint8_t> record = {0, 91, 0, 0, 0, 0, 0, 18, static_cast<uint8_t>(dv >> 8), static_cast<uint8_t>(dv),
                                       0, 0, 0, 0, 3, 'S', 'k', 'y'};
  ASSERT_GE(session->bytes.size(), record.size());
  EXPECT_TRUE(std::equal(record.begin(), record.end(), session->bytes.end() - static_cast<long>(record.size())));
  undo_last_operation(false);
  EXPECT_EQ(l->name, "Layer 1");
  EXPECT_EQ(l->bounds.top, before.top);
  redo_last_operation();
  EXPECT_EQ(l->name, "Sky");
  EXPECT_EQ(l->bounds.top, 25);
}

TEST_F(LayerAttributesDialog, ANameOverThirtyOneCharactersIsRefusedAndCancelChangesNothing) {
  tbxtest_push_text_answer(kOk, std::string(32, 'n').c_str());
  alerts_.answer({kOk});
  tbxtest_push_text_answer(kCancel, std::string(31, 'n').c_str());
  EXPECT_FALSE(run_layer_attributes(l));
  EXPECT_EQ(alerts_.messages(), std::vector<int16_t>{kLayerNameTooLongAlert});
  EXPECT_EQ(l->name, "Layer 1");
  // Exactly 31 characters are taken.
  tbxtest_push_text_answer(kOk, std::string(31, 'n').c_str());
  EXPECT_TRUE(run_layer_attributes(l));
  EXPECT_EQ(l->name, std::string(31, 'n'));
}

TEST_F(LayerAttributesDialog, TheRecordCompilesPrintsAndReplaysOnTheCurrentLayer) {
  ScriptSession s;
  ASSERT_TRUE(compile_script_text("floating_name_and_options \"ab\" top -32768 left -4 algorithm 9\n", &s)) << script_error_code;
  // An even name length gets its pad byte; the top is clamped and the algorithm kept to 5.
  EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0, 91, 0, 0, 0, 0, 0, 18, 0x80, 0x01, 0xFF, 0xFC, 0, 5, 2, 'a', 'b', 0}));
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  EXPECT_EQ(text, "floating_name_and_options \"ab\" top -32767 left -4 algorithm 5\n");
  ScriptSession move;
  ASSERT_TRUE(compile_script_text("floating_name_and_options \"Moved\" top 5 left -3 algorithm 0\n", &move));
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&move, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ScriptCommandHandler handler = script_opcode_handler(h.opcode);
  ASSERT_NE(handler, nullptr);
  const ShortRect before = l->bounds;
  ASSERT_TRUE(handler(kScriptPlay, &move, &h, nullptr));
  EXPECT_EQ(l->name, "Moved");
  EXPECT_EQ(l->bounds.top, before.top + 5);
  EXPECT_EQ(l->bounds.left, before.left - 3);
}

}  // namespace
