// The layer dialogs with queued answers: a new name and position applied as one undo step with
// its record, a name that is too long refused with its message, the record's text form, bytes and
// replay; the watercolour layer's attributes and the liquid ink layer's options with its record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/layer_attributes_dialog.h"
#include "document/tree/canvas_creation.h"
#include "effects/liquid_ink_layer.h"
#include "paint/water_color_layer.h"
#include "document/undo/undo_redo.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "tbx_dialog_answers.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

constexpr int16_t kOk = 1, kCancel = 2, kTopLabel = 12, kMapArea = 7, kOval = 9;

// The bytes of the newest records in the session, from the given length from the end.
std::vector<uint8_t> last_bytes(const ScriptSession* s, size_t n) {
  return n <= s->bytes.size() ? std::vector<uint8_t>(s->bytes.end() - static_cast<long>(n), s->bytes.end())
                              : std::vector<uint8_t>{};
}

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

// A mask view chosen with a new name is one step: one Undo takes back both, one Redo gives both.
TEST_F(LayerAttributesDialog, AMaskViewChosenWithANewNameIsUndoneAndRedoneInOneStep) {
  constexpr int16_t kUsedInverted = 20;
  l->attributes.mask_enabled = 1;
  l->attributes.mask_inverted = 0;
  tbxtest_push_answer(kUsedInverted);
  tbxtest_push_text_answer(kOk, "Veil");
  ASSERT_TRUE(run_layer_attributes(l));
  ASSERT_EQ(l->name, "Veil");
  ASSERT_EQ(l->attributes.mask_inverted, 1);
  undo_last_operation(false);
  EXPECT_EQ(l->name, "Layer 1");
  EXPECT_EQ(l->attributes.mask_enabled, 1);
  EXPECT_EQ(l->attributes.mask_inverted, 0);
  redo_last_operation();
  EXPECT_EQ(l->name, "Veil");
  EXPECT_EQ(l->attributes.mask_enabled, 1);
  EXPECT_EQ(l->attributes.mask_inverted, 1);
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

// A stroke leaves a new layer's bounds at the whole canvas. The dialog shows where the paint is,
// so a top typed there puts the paint at that top rather than moving it by the number typed.
TEST_F(LayerAttributesDialog, TopAndLeftShowWhereThePaintIsAndATypedTopPutsItThere) {
  layer* painted = add_layer(c, 200, 100, 0, 0);
  painted->name = "Strokes";
  c->set_current_layer(painted);
  const std::vector<uint32_t> paint(20, 0x00FF0000);
  for (int16_t row = 40; row < 50; ++row) painted->plane_database(plane_colour)->pb_put(row, 60, 20, paint.data());
  ASSERT_EQ(painted->bounds.top, 0);
  // Left with OK as shown, the paint stays where it is.
  tbxtest_push_answer(kOk);
  ASSERT_TRUE(run_layer_attributes(painted));
  EXPECT_EQ(painted->bounds.top, 40);
  EXPECT_EQ(painted->bounds.left, 60);
  undotest::start_recording_session();
  const ScriptSession* session = &undotest::ulog().recording;
  tbxtest_push_answer(kTopLabel);
  tbxtest_push_text_answer(kOk, "45");
  ASSERT_TRUE(run_layer_attributes(painted));
  update_layer_bounds(painted, false);
  EXPECT_EQ(painted->bounds.top, 45);
  EXPECT_EQ(painted->bounds.left, 60);
  // The record moves by the difference: 5 down, none across.
  EXPECT_EQ(last_bytes(session, 22),
            (std::vector<uint8_t>{0, 91, 0, 0, 0, 0, 0, 22, 0, 5, 0, 0, 0, 0, 7, 'S', 't', 'r', 'o', 'k', 'e', 's'}));
}

// The fields edit the system code page; the layer keeps UTF-8, as the Layers list and the files
// read it. "\xE9t\xE9" is "été" typed; the address label moves the typing to the address.
TEST_F(LayerAttributesDialog, AnAccentedNameAndAddressAreKeptInUtf8AndShownAgainAsTyped) {
  constexpr int16_t kAddressLabel = 14;
  tbxtest_push_text_answer(kAddressLabel, "\xE9t\xE9");
  tbxtest_push_text_answer(kOk, "caf\xE9.html");
  ASSERT_TRUE(run_layer_attributes(l));
  EXPECT_EQ(l->name, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(l->link_text, "caf\xC3\xA9.html");
  // Opened again and left with OK, the fields hold what was typed: nothing changes.
  tbxtest_push_answer(kOk);
  ASSERT_TRUE(run_layer_attributes(l));
  EXPECT_EQ(l->name, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(l->link_text, "caf\xC3\xA9.html");
  // 31 accented letters are 31 characters however many bytes they keep.
  tbxtest_push_text_answer(kOk, std::string(31, '\xE9').c_str());
  ASSERT_TRUE(run_layer_attributes(l));
  EXPECT_EQ(alerts_.unanswered(), 0u);
  EXPECT_EQ(l->name.size(), 62u);
}

// A plain layer uses its mask as it is (enabled, not inverted): its button is "Used", and the
// other two set the mask aside or read it inverted.
TEST_F(LayerAttributesDialog, TheMaskButtonsNameWhatAPlainLayerDoesWithItsMask) {
  constexpr int16_t kNotUsed = 18, kUsed = 19, kUsedInverted = 20;
  struct Case {
    int16_t button;
    uint8_t enabled, inverted;
  };
  for (const Case& k : {Case{kUsed, 1, 0}, Case{kUsedInverted, 1, 1}, Case{kNotUsed, 0, 0}}) {
    SCOPED_TRACE(k.button);
    l->attributes.mask_enabled = 1;
    l->attributes.mask_inverted = 0;
    tbxtest_push_answer(k.button);
    tbxtest_push_answer(kOk);
    ASSERT_TRUE(run_layer_attributes(l));
    EXPECT_EQ(l->attributes.mask_enabled, k.enabled);
    EXPECT_EQ(l->attributes.mask_inverted, k.inverted);
  }
  // A layer that reads its mask inverted keeps it so when its own button is chosen again.
  l->attributes.mask_enabled = 1;
  l->attributes.mask_inverted = 1;
  tbxtest_push_answer(kUsedInverted);
  tbxtest_push_answer(kOk);
  ASSERT_TRUE(run_layer_attributes(l));
  EXPECT_EQ(l->attributes.mask_inverted, 1);
}

TEST_F(LayerAttributesDialog, TheRecordCompilesPrintsAndReplaysOnTheCurrentLayer) {
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("floating_name_and_options \"ab\" top -32768 left -4 algorithm 12\n", &s)) << script_error_code;
  // An even name length gets its pad byte; the top is clamped and the algorithm, the layer's
  // screen method, kept as it was printed.
  EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0, 91, 0, 0, 0, 0, 0, 18, 0x80, 0x01, 0xFF, 0xFC, 0, 12, 2, 'a', 'b', 0}));
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  EXPECT_EQ(text, "floating_name_and_options \"ab\" top -32767 left -4 algorithm 12\n");
  // Past the last method it is kept to the last one.
  ScriptSession past;
  ASSERT_TRUE(compile_script_string("floating_name_and_options \"ab\" top 0 left 0 algorithm 40\n", &past));
  EXPECT_EQ(past.bytes[13], 25);
  ScriptSession move;
  ASSERT_TRUE(compile_script_string("floating_name_and_options \"Moved\" top 5 left -3 algorithm 0\n", &move));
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

TEST_F(LayerAttributesDialog, AWatercolourLayerIsRenamedAndMovedWithItsOwnMethodAndLosesItsMapArea) {
  water_color_layer* w = create_water_color_layer(c, false);
  ASSERT_NE(w, nullptr);
  w->name = "Wet";
  w->composite_method = 3;
  w->flags |= kItemMapArea;
  undotest::start_recording_session();
  const ScriptSession* session = &undotest::ulog().recording;
  // The dialog shows the bounds of the layer's paint: none yet, so the canvas it covers.
  update_layer_bounds(w, false);
  const ShortRect before = w->bounds;
  // Dialog 543's labels are items 7 to 10: the left label moves to the left field.
  tbxtest_push_text_answer(9, "River");
  tbxtest_push_text_answer(kOk, std::to_string(before.left + 4).c_str());
  ASSERT_TRUE(run_watercolour_layer_attributes(w));
  EXPECT_EQ(w->name, "River");
  EXPECT_EQ(w->bounds.left, before.left + 4);
  EXPECT_EQ(w->bounds.top, before.top);
  EXPECT_EQ(w->flags & kItemMapArea, 0u);
  // {91, 0, 20}, no vertical move, 4 to the right, method 3, "\5River" (even already).
  EXPECT_EQ(last_bytes(session, 20),
            (std::vector<uint8_t>{0, 91, 0, 0, 0, 0, 0, 20, 0, 0, 0, 4, 0, 3, 5, 'R', 'i', 'v', 'e', 'r'}));
  undo_last_operation(false);
  EXPECT_EQ(w->name, "Wet");
  EXPECT_EQ(w->bounds.left, before.left);
}

TEST_F(LayerAttributesDialog, LiquidInkOptionsStoreTheValuesSetMethodZeroAndWriteBothRecords) {
  liquid_ink_layer* ink = add_liquid_ink_layer(c, false);
  ASSERT_NE(ink, nullptr);
  ink->name = "Ink";
  ink->composite_method = 2;
  ink->threshold = 0.25f;
  ink->amount = 1.5f;
  undotest::start_recording_session();
  const ScriptSession* session = &undotest::ulog().recording;
  tbxtest_push_answer(kOk);
  ASSERT_TRUE(run_liquid_ink_layer_options(ink));
  EXPECT_EQ(ink->composite_method, 0);
  EXPECT_FLOAT_EQ(ink->threshold, 0.25f);
  EXPECT_FLOAT_EQ(ink->amount, 1.5f);
  // Record 91 ({91, 0, 18}, no move, method 0, "\3Ink"), then record 325 with 0.25 and 1.5.
  EXPECT_EQ(last_bytes(session, 34),
            (std::vector<uint8_t>{0, 91, 0, 0, 0, 0, 0, 18, 0, 0, 0, 0, 0, 0, 3, 'I', 'n', 'k',  //
                                  1, 0x45, 0, 0, 0, 0, 0, 16, 0x3E, 0x80, 0, 0, 0x3F, 0xC0, 0, 0}));
  // Cancel changes nothing; an image layer has no options dialog.
  tbxtest_push_answer(kCancel);
  EXPECT_FALSE(run_liquid_ink_layer_options(ink));
  EXPECT_FALSE(run_liquid_ink_layer_options(l));
}

// Raising the threshold hides the ink; the undo that the Edit menu then offers shows it again,
// and redo hides it once more.
TEST_F(LayerAttributesDialog, UndoingTheLiquidInkOptionsGivesBackThresholdAndAmount) {
  liquid_ink_layer* ink = add_liquid_ink_layer(c, false);
  ASSERT_NE(ink, nullptr);
  ink->name = "Ink";
  ink->threshold = 0.25f;
  ink->amount = 1.5f;
  LayerAttributesAnswer answer;
  answer.name = "Ink";
  answer.top = ink->bounds.top;
  answer.left = ink->bounds.left;
  const uint8_t masking[2] = {ink->attributes.mask_enabled, ink->attributes.mask_inverted};
  apply_liquid_ink_layer_options(ink, answer, LiquidInkAnswer{1.28f, 4.0f}, masking);
  EXPECT_FLOAT_EQ(ink->threshold, 1.28f);
  EXPECT_FLOAT_EQ(ink->amount, 4.0f);
  undo_last_operation(false);
  EXPECT_FLOAT_EQ(ink->threshold, 0.25f);
  EXPECT_FLOAT_EQ(ink->amount, 1.5f);
  redo_last_operation();
  EXPECT_FLOAT_EQ(ink->threshold, 1.28f);
  EXPECT_FLOAT_EQ(ink->amount, 4.0f);
}

TEST_F(LayerAttributesDialog, TheLiquidInkRecordClampsPrintsAndReplaysOnlyOnALiquidInkLayer) {
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("liquid_ink_options threshold 3 amount 0.5\n", &s)) << script_error_code;
  EXPECT_EQ(s.bytes, (std::vector<uint8_t>{1, 0x45, 0, 0, 0, 0, 0, 16, 0x40, 0, 0, 0, 0x3F, 0, 0, 0}));
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  EXPECT_EQ(text, "liquid_ink_options threshold 2.00000 amount 0.50000\n");
  auto play = [](ScriptSession* record) {
    ScriptRecordHeader h;
    record->read_position = 0;
    EXPECT_EQ(session_get_bytes(record, &h, sizeof h, kScriptHeader), kSessionDelivered);
    return script_opcode_handler(h.opcode)(kScriptPlay, record, &h, nullptr);
  };
  // On an image layer nothing changes and nothing is recorded again.
  undotest::start_recording_session();
  const ScriptSession* recording = &undotest::ulog().recording;
  const size_t recorded = recording->bytes.size();
  EXPECT_TRUE(play(&s));
  EXPECT_EQ(recording->bytes.size(), recorded);
  liquid_ink_layer* ink = add_liquid_ink_layer(c, false);
  ASSERT_NE(ink, nullptr);
  EXPECT_TRUE(play(&s));
  EXPECT_FLOAT_EQ(ink->threshold, 2.0f);
  EXPECT_FLOAT_EQ(ink->amount, 0.5f);
  EXPECT_EQ(recording->bytes.size(), recorded);
}

}  // namespace
