// The layer opacity, feather and method commands as scripts: their lines, records and text, and
// replays that change the layers as one undo step and record again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/composite_method_choice.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_creation.h"
#include "paint/paint_target.h"
#include "document/layers/layer_groups.h"
#include "document/layers/layer_order.h"
#include "document/layers/layer_controls.h"
#include "document/layers/opacity_values.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/script_registry.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;
using undotest::ulog;

// Gives each test a current canvas of 200 by 100 and a running script recording, so that a test
// can play a line and compare both the layers and the bytes recorded again.
class LayerValueScripts : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    // Compiling a line and finding its handler both depend on the registered commands, so this
    // comes before any test body.
    ASSERT_TRUE(register_builtin_script_commands());
    undotest::start_recording_session();
    c = make_canvas(200, 100, 3);
    current_canvas = c;
  }
  void TearDown() override {
    // The opacity and the two method choices are program-wide and outlive the canvas. They go back
    // to their defaults here so that the next test's layers do not start from them.
    FloaterOpacity::Instance().SetValueQuietly(kOpaqueLayer);
    store_composite_method_choice(0);
    store_depth_method_choice(0);
    UndoFixture::TearDown();
  }
  // Plays the first record of the compiled line through its handler.
  void play(const std::string& line, PlaybackNode* node = nullptr) {
    ScriptSession s;
    ASSERT_TRUE(compile_script_string(line, &s)) << line << " " << script_error_code;
    ScriptRecordHeader h;
    // Reading the header moves the session on to the record's values, which is where the handler
    // expects to start.
    ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
    // Short settings share one opcode, so their handler is found from the whole header; other
    // commands are found by opcode alone.
    ScriptCommandHandler handler = h.opcode == kOpcodeShortSetting ? script_setting_handler(h) : script_opcode_handler(h.opcode);
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler(kScriptPlay, &s, &h, node));
  }
  canvas* c = nullptr;
};

// A record starts with 8 bytes: opcode, a second 16-bit number and a 32-bit length that counts the
// header too. Opacity and feather follow as 16.16 fixed point, so 0.5 is 0x00008000 and 2.5 is
// 0x00028000, for a length of 12. A method is a 16-bit value, for a length of 10. Values out of
// range are clamped when compiled: opacity 7 becomes 1.0 and method 30 becomes 26.
TEST_F(LayerValueScripts, ValueLinesCompileToRecordsThatPrintBack) {
  const struct {
    const char* line;
    std::vector<uint8_t> bytes;
    const char* printed;
  } cases[] = {
      {"floating_opacity 0.5\n", {0, 98, 0, 0, 0, 0, 0, 12, 0, 0, 0x80, 0}, "floating_opacity    0.50000\n"},
      {"floating_opacity 7\n", {0, 98, 0, 0, 0, 0, 0, 12, 0, 1, 0, 0}, "floating_opacity    1.00000\n"},
      {"floating_feather 2.5\n", {0, 97, 0, 0, 0, 0, 0, 12, 0, 2, 0x80, 0}, "floating_feather    2.50000\n"},
      {"compositing_method 12\n", {0, 6, 0, 74, 0, 0, 0, 10, 0, 12}, "compositing_method 12\n"},
      {"compositing_method 30\n", {0, 6, 0, 74, 0, 0, 0, 10, 0, 26}, "compositing_method 26\n"},
      {"depth_compositing_method 3\n", {0, 6, 0, 128, 0, 0, 0, 10, 0, 3}, "depth_compositing_method 3\n"},
  };
  for (const auto& k : cases) {
    ScriptSession s;
    ASSERT_TRUE(compile_script_string(k.line, &s)) << k.line << " " << script_error_code;
    EXPECT_EQ(s.bytes, k.bytes) << k.line;
    std::string text;
    ASSERT_TRUE(print_session(&s, &text)) << k.line;
    EXPECT_EQ(text, k.printed);
  }
}

// 0.25 of 0x10000 is 0x4000. Both selected layers take it and the third keeps 0xFFFF, while the
// session gains one record, not one per layer. A single undo must therefore restore both layers.
TEST_F(LayerValueScripts, AReplayedOpacityChangesEverySelectedLayerAsOneUndoStep) {
  layer* a = add_layer(c, 20, 20, 0, 0);
  layer* b = add_layer(c, 20, 20, 30, 0);
  layer* untouched = add_layer(c, 20, 20, 60, 0);
  a->selected = b->selected = 1;
  c->current_layer = a;
  play("floating_opacity 0.25\n");
  EXPECT_EQ(a->attributes.opacity, 0x4000);
  EXPECT_EQ(b->attributes.opacity, 0x4000);
  EXPECT_EQ(untouched->attributes.opacity, 0xFFFF);
  EXPECT_EQ(FloaterOpacity::Instance().Value(), 0x4000);
  EXPECT_EQ(ulog().recording.bytes, (std::vector<uint8_t>{0, 98, 0, 0, 0, 0, 0, 12, 0, 0, 0x40, 0}));
  undo_last_operation(false);
  EXPECT_EQ(a->attributes.opacity, 0xFFFF);
  EXPECT_EQ(b->attributes.opacity, 0xFFFF);
  redo_last_operation();
  EXPECT_EQ(a->attributes.opacity, 0x4000);
  EXPECT_EQ(b->attributes.opacity, 0x4000);
}

TEST_F(LayerValueScripts, OldScriptsCountMethodsFromOneAndAnUnknownMethodKeepsTheChoice) {
  layer* l = add_layer(c, 20, 20, 0, 0);
  c->current_layer = l;
  PlaybackNode old_script;
  // The version travels in the playback node, and the handler reads the method number by it: 3
  // means method 2 in a version 4 script and method 3 in a version 11 script.
  old_script.has_script_version = 1;
  old_script.script_version = 4;
  PlaybackNode current_script;
  current_script.has_script_version = 1;
  current_script.script_version = 11;
  play("compositing_method 3\n", &old_script);
  EXPECT_EQ(l->composite_method, 2);
  play("compositing_method 3\n", &current_script);
  EXPECT_EQ(l->composite_method, 3);
  // 26 compiles, as the largest value a line can hold, but the replay does not take it as a
  // method: the layer stays at 3.
  play("compositing_method 26\n", &current_script);
  EXPECT_EQ(l->composite_method, 3);
  // Each record is 10 bytes, so 30 bytes are three records. The last one ends in 3, the method
  // kept, not the 26 that was played.
  EXPECT_EQ(ulog().recording.bytes.size(), 30u);  // three records of setting 74
  EXPECT_EQ(ulog().recording.bytes.back(), 3);
  // The play of 26 made an undo step too, though the method stayed the same. The first undo takes
  // that step back and the second goes from 3 to 2.
  undo_last_operation(false);
  undo_last_operation(false);
  EXPECT_EQ(l->composite_method, 2);
  // 4 is refused as a depth method and leaves the layer at 0, while 2 is accepted.
  play("depth_compositing_method 4\n", &current_script);
  EXPECT_EQ(l->depth_composite_method, 0);
  play("depth_compositing_method 2\n", &current_script);
  EXPECT_EQ(l->depth_composite_method, 2);
}

}  // namespace

namespace {

using undotest::recorded_opcodes;

// The four values are signed 16-bit numbers after the 8-byte header, so -5 is stored as 0xFF 0xFB
// and the length is 16. The two commands share an opcode and differ in the header's second number,
// 0 or 1.
TEST_F(LayerValueScripts, NewLayerLinesPrintBackAndReplayMakesTheLayerOverTheSelectionNotTheRecordedPlace) {
  const struct {
    const char* line;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"create_floater x -5 y 7 width 30 height 20\n", {1, 32, 0, 0, 0, 0, 0, 16, 0xFF, 0xFB, 0, 7, 0, 30, 0, 20}},
      {"create_water_color x 0 y 0 width 1 height 1\n", {1, 32, 0, 1, 0, 0, 0, 16, 0, 0, 0, 0, 0, 1, 0, 1}},
  };
  for (const auto& k : cases) {
    ScriptSession s;
    ASSERT_TRUE(compile_script_string(k.line, &s)) << k.line << " " << script_error_code;
    EXPECT_EQ(s.bytes, k.bytes) << k.line;
    std::string text;
    ASSERT_TRUE(print_session(&s, &text));
    EXPECT_EQ(text, k.line);
  }
  ScriptSession zero;
  ASSERT_TRUE(compile_script_string("create_floater x 0 y 0 width 0 height 5\n", &zero));
  // Width takes bytes 12 and 13, after the header, x and y; 13 is its low byte.
  EXPECT_EQ(zero.bytes[13], 1);  // a width below 1 is kept at 1
  // The rectangle is top, left, bottom, right. The new layer must have left 20 and bottom 40 from
  // it, although the played line says x 100 and y 100.
  c->selection_state.marquee = ShortRect{10, 20, 40, 60};
  play("create_floater x 100 y 100 width 5 height 5\n");
  ASSERT_NE(c->current_layer, nullptr);
  EXPECT_EQ(c->current_layer->bounds.left, 20);
  EXPECT_EQ(c->current_layer->bounds.bottom, 40);
  EXPECT_EQ(c->current_layer->kind, kind_image_layer);
  // 288 is the opcode bytes 1 and 32 from the table above: 1 * 256 + 32.
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{288}));
  undo_last_operation(false);
  EXPECT_EQ(c->current_layer, nullptr);
}

}  // namespace

namespace {

// The layers of a canvas bottom up as kind, method and opacity, with groups' members inside.
std::string describe(const cruiser_group& holder) {
  std::string s;
  // The list is circular, with the holder's own node as its head, so the walk ends on coming back
  // to that node; an empty holder gives an empty string.
  for (const ListNode* n = holder.children.next; n != &holder.children; n = n->next) {
    const cruiser* item = cruiser::from_link(n);
    s += std::to_string(item->kind);
    // Items that are not a layer get no method part, so the text also shows which items are
    // layers.
    if (const auto* l = dynamic_cast<const layer*>(item)) s += "m" + std::to_string(l->composite_method);
    s += "o" + std::to_string(item->attributes.opacity);
    if (item->kind == kind_group) s += "(" + describe(*static_cast<const cruiser_group*>(item)) + ")";
    s += " ";
  }
  return s;
}

// Takes a session through the whole cycle: commands recorded, printed as text, compiled again and
// played on a new canvas. The bytes must match after compiling and the stacks after playing,
// compared as text by describe.
TEST_F(LayerValueScripts, ARecordedSessionOfLayerCommandsPrintsCompilesAndReplaysIntoTheSameStack) {
  layer* first = create_layer_at_selection(false, true, kEmptyLayerPixel);
  ASSERT_NE(first, nullptr);
  set_composite_method_choice(kCompositeMultiply);
  apply_composite_method_to_current_layer();
  layer* second = create_layer_at_selection(false, true, kEmptyLayerPixel);
  ASSERT_NE(second, nullptr);
  // 0x6000 is 0.375 of full opacity, a value that shows in describe if the replay loses it.
  FloaterOpacity::Instance().Source().SetValue(0x6000);
  layer* third = create_layer_at_selection(false, true, kEmptyLayerPixel);
  ASSERT_NE(third, nullptr);
  move_current_layer_one(false);
  move_current_layer_to_end(false);
  // Only what the commands select is recorded: the new layer is the one selected.
  EXPECT_EQ(first->selected + second->selected + third->selected, 1);
  ASSERT_TRUE(group_selected_layers_command(false));
  const std::string want = describe(*c);
  // Printing reads from read_position, so a copy is rewound and the live recording keeps its own
  // position.
  ScriptSession recorded = ulog().recording;
  recorded.read_position = 0;
  std::string text;
  ASSERT_TRUE(print_session(&recorded, &text));
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(text, &compiled)) << text << " line " << script_parse_state.script_line_number;
  // Compared before the replay, because played commands record again and would lengthen the live
  // recording.
  EXPECT_EQ(compiled.bytes, ulog().recording.bytes) << text;
  canvas* fresh = make_canvas(200, 100, 3);
  current_canvas = fresh;
  // The choices made while recording are still set. Without this reset the new canvas could match
  // even if the replay never set them.
  store_composite_method_choice(0);
  FloaterOpacity::Instance().SetValueQuietly(kOpaqueLayer);
  PlaybackNode node;
  // The node names the document that the session is played into.
  node.document = fresh;
  ASSERT_TRUE(play_session(&compiled, &node)) << text;
  EXPECT_EQ(describe(*fresh), want) << text;
}

}  // namespace

namespace {

// The four layer options print as check states and read back from them; a line that gives the
// value as a number, as earlier versions printed it, reads as the same record.
TEST_F(LayerValueScripts, LayerOptionLinesPrintAsCheckStatesAndReadBack) {
  const struct {
    const char* line;
    const char* number_line;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"preserve_transparency checked\n", "preserve_transparency 1\n", {0, 6, 0, 127, 0, 0, 0, 10, 0, 1}},
      {"pick_up_underlying_color unchecked\n", "pick_up_underlying_color 0\n", {0, 6, 0, 129, 0, 0, 0, 10, 0, 0}},
      {"auto_select_layer checked\n", "auto_select_layer 1\n", {0, 6, 0, 126, 0, 0, 0, 10, 0, 1}},
      {"show_selection_marquee unchecked\n", "show_selection_marquee 0\n", {0, 6, 0, 65, 0, 0, 0, 10, 0, 0}},
  };
  for (const auto& k : cases) {
    // The word and the number must give the same bytes, and both must print as the word.
    for (const char* line : {k.line, k.number_line}) {
      ScriptSession s;
      ASSERT_TRUE(compile_script_string(line, &s)) << line;
      EXPECT_EQ(s.bytes, k.bytes) << line;
      std::string text;
      ASSERT_TRUE(print_session(&s, &text)) << line;
      EXPECT_EQ(text, k.line);
    }
  }
  // A word that is no check state fails to compile instead of counting as unchecked.
  ScriptSession refused;
  EXPECT_FALSE(compile_script_string("preserve_transparency maybe\n", &refused));
}

TEST_F(LayerValueScripts, PreserveTransparencyReplaysWithPickUpOffAndRecordsTheValueAsRead) {
  set_pick_up_underlying_color(0, true);
  EXPECT_EQ(layer_pick_up_underlying, 1);
  // Starts the recording again so that the pick-up change above is not among the compared bytes.
  undotest::start_recording_session();
  play("preserve_transparency 2\n");
  EXPECT_EQ(layer_pick_up_underlying, 0);
  EXPECT_EQ(layer_preserve_transparency, 1);
  // Three records of 10 bytes: setting 129 to 0 as pick-up goes off, setting 127 to 1 as the value
  // in force, then setting 127 to 2 as the line gave it.
  EXPECT_EQ(ulog().recording.bytes, (std::vector<uint8_t>{0, 6, 0, 129, 0, 0, 0, 10, 0, 0, 0, 6, 0, 127, 0, 0, 0, 10, 0, 1,
                                                          0, 6, 0, 127, 0, 0, 0, 10, 0, 2}));
  // The option is a program-wide value, so it is put back to 0 for later tests.
  set_preserve_transparency(0, false);
  EXPECT_EQ(layer_preserve_transparency, 0);
}

}  // namespace

namespace {

TEST_F(LayerValueScripts, TheMaskViewIsOneUndoStepAndItsReplayLeavesBackgroundMaskingAlone) {
  layer* l = add_layer(c, 20, 20, 0, 0);
  l->attributes.mask_enabled = 1;
  l->attributes.mask_inverted = 0;
  c->current_layer = l;
  set_layer_mask_view_mode(0);
  EXPECT_EQ(l->attributes.mask_enabled, 0);
  // The recorded value is one above the mode: mode 0 is written as 1. The 1 in the header's second
  // number marks the item masking line; background masking has 0 there.
  EXPECT_EQ(ulog().recording.bytes, (std::vector<uint8_t>{0, 99, 0, 1, 0, 0, 0, 10, 0, 1}));
  undo_last_operation(false);
  EXPECT_EQ(l->attributes.mask_enabled, 1);
  undotest::start_recording_session();
  play("floating_background_masking 2\n");
  // Checked between the two plays, because the item masking line that follows does invert the
  // mask.
  EXPECT_EQ(l->attributes.mask_inverted, 0);
  play("floating_item_masking 2\n");
  EXPECT_EQ(l->attributes.mask_enabled, 1);
  EXPECT_EQ(l->attributes.mask_inverted, 1);
  // The background line changes nothing on the layer but is still recorded, so a session played
  // and recorded again keeps both lines.
  EXPECT_EQ(ulog().recording.bytes, (std::vector<uint8_t>{0, 99, 0, 0, 0, 0, 0, 10, 0, 2, 0, 99, 0, 1, 0, 0, 0, 10, 0, 2}));
  std::string text;
  ScriptSession recorded = ulog().recording;
  recorded.read_position = 0;
  ASSERT_TRUE(print_session(&recorded, &text));
  EXPECT_EQ(text, "floating_background_masking 2\nfloating_item_masking 2\n");
}

}  // namespace
