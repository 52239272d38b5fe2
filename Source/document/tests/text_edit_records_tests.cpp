// Edits of a text layer's characters as undo steps and session records: typing over a selection,
// Backspace, cut and paste, the text keys' selection growth, and the text commands' lines,
// records and play-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/winmain.h"
#include "color/colour_controls.h"
#include "color/colour_wheel_controls.h"
#include "color/current_colours.h"
#include "color/dropper.h"
#include "color/mixer/mixer_pad.h"
#include "color/packed_hls.h"
#include "color/edited_colour.h"
#include "color/working_colours.h"
#include "desktop.h"
#include "document/compositing/redraw.h"
#include "document/tree/text_cruiser.h"
#include "palettes/color_wheel/CColorWheelBuddy.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/current_gradient.h"
#include "effects/gradients/control_point_gradients.h"
#include "effects/gradients/gradient_editor.h"
#include "effects/gradients/gradient_record.h"
#include "masked_picture_record.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "scripts/script_player.h"
#include "document/tree/LayerMask.h"
#include "selection/ChannelEntry.h"
#include "selection/layer_masks.h"
#include "scripts/script_registry.h"
#include "selection/clipboard/clipboard_text.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "TbxInitRecord.h"
#include "scoped_tool.h"
#include "text/TextRecord.h"
#include "text/character_codes.h"
#include "text/text_record.h"
#include "text/text_colour_mode.h"
#include "text/text_commands.h"
#include "text/text_curve_script.h"
#include "text/text_palette.h"
#include "text/text_parameter_command.h"
#include "text/text_script_records.h"
#include "text/text_tool_clicks.h"
#include "text/text_typing.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "undo_fixture.h"

namespace {

using undotest::recorded_opcodes;
using undotest::UndoFixture;

// Gives each test a canvas 300 wide and 200 high whose current, selected layer is a text reading
// "Hello". Tests edit through the text record or the commands, then compare the text, the recorded
// opcodes and the result of undo.
class TextEditRecords : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    // The program's clipboard bridge over the headless desktop's clipboard.
    record_.clipboardBridge = clipboard_bridge;
    tbxtest::install_hand_over(&record_);
    ASSERT_TRUE(register_builtin_script_commands());
    c = make_canvas(300, 200);
    // The position is in 16.16 fixed point, so whole units are multiplied by 65536.
    text = create_text_layer(20 * 65536, 60 * 65536, c, nullptr);
    ASSERT_NE(text, nullptr);
    text->selected = 1;
    c->append_child(text);
    c->current_layer = text;
    r = text->text_record;
    // The letters go in before the recording session starts, so the opcodes a test reads begin
    // with its own first edit.
    for (char ch : std::string("Hello")) r->insert_character(static_cast<uint8_t>(ch), false);
    undotest::start_recording_session();
  }
  std::string text_of() const { return r->laid_out_text; }
  // Compiles the line, then prints and plays back its record.
  std::string compile_print_play(const std::string& line, std::vector<uint8_t>* bytes) {
    // Reading a session moves its read position, so printing works on the copy p and leaves s at
    // its start for the play-back. The byte copy for the caller is optional and is taken before
    // either.
    ScriptSession s;
    EXPECT_TRUE(compile_script_string(line, &s)) << line << " " << script_error_code;
    if (bytes) *bytes = s.bytes;
    std::string printed;
    ScriptSession p = s;
    EXPECT_TRUE(print_session(&p, &printed));
    ScriptRecordHeader h;
    EXPECT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
    // The header is read here and handed to the handler, which takes the rest of the record from
    // the same session. The handler is found by opcode, so the built-in commands must be
    // registered first, as SetUp does.
    ScriptCommandHandler handler = script_opcode_handler(h.opcode);
    EXPECT_NE(handler, nullptr);
    if (handler) {
      EXPECT_TRUE(handler(kScriptPlay, &s, &h, nullptr));
    }
    return printed;
  }
  plat::test::Desktop desktop;
  // The layer goes on using the record after the test, so it outlives the fixture.
  static inline TbxInitRecord record_;
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
  // Taken from the layer's text_record, so it is the layer's own record and edits through it
  // change the layer.
  TextRecord* r = nullptr;
};

// The range 1 to 4 excludes its end: "ell" goes and "Hao" remains. The replaced characters and the
// new one must share a single character record, with no separate deletion, and one undo must
// restore them together.
TEST_F(TextEditRecords, TypingOverASelectionIsOneUndoStepAndOneRecord) {
  r->set_selection(1, 4);
  r->insert_character('a', true);
  EXPECT_EQ(text_of(), "Hao");
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kTextCharOpcode});
  undo_last_operation(false);
  EXPECT_EQ(text_of(), "Hello");
  redo_last_operation();
  EXPECT_EQ(text_of(), "Hao");
}

// With the caret at 0 there is nothing to delete, yet the call still returns true and writes its
// record. At 5 it removes the "o", and undo brings that back.
TEST_F(TextEditRecords, BackspaceAtTheStartRecordsButChangesNothing) {
  r->set_caret(0);
  EXPECT_TRUE(r->delete_backward(true));
  EXPECT_EQ(text_of(), "Hello");
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kTextDeleteOpcode});
  r->set_caret(5);
  EXPECT_TRUE(r->delete_backward(true));
  EXPECT_EQ(text_of(), "Hell");
  undo_last_operation(false);
  EXPECT_EQ(text_of(), "Hello");
}

// Cutting 1 to 4 from "Hello" leaves "Ho" with the caret collapsed to 1, where the removed text
// began. Pasting at 2 then appends "ell", and the two edits undo separately in reverse order.
TEST_F(TextEditRecords, CutPutsTheMiddleOnTheClipboardAndPasteBringsItBack) {
  r->set_selection(1, 4);
  text_edit_cut(r);
  EXPECT_EQ(text_of(), "Ho");
  int32_t s = -1, e = -1;
  r->get_selection(&s, &e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 1);
  // The clipboard text arrives as a handle to a terminated string that the caller must free.
  TbxHandle clip = get_text_from_system_clipboard();
  ASSERT_NE(clip, nullptr);
  EXPECT_STREQ(*clip, "ell");
  tbx_free_handle(clip);
  r->set_caret(2);
  text_edit_paste(r);
  EXPECT_EQ(text_of(), "Hoell");
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kTextCutOpcode, kTextPasteOpcode}));
  undo_last_operation(false);
  EXPECT_EQ(text_of(), "Ho");
  undo_last_operation(false);
  EXPECT_EQ(text_of(), "Hello");
  // Clearing nothing writes nothing.
  const size_t records = recorded_opcodes().size();
  // A caret is an empty selection. The record count is taken just before, so the earlier cut and
  // paste do not disturb the comparison.
  r->set_caret(1);
  text_edit_clear(r);
  EXPECT_EQ(recorded_opcodes().size(), records);
}

// The name is set by hand once; after that each edit must refresh it. Cutting 3 to 5 leaves "Hel"
// and puts "lo" on the clipboard, pasting at 0 gives "loHel", and clearing 0 to 2 gives "Hel"
// again.
TEST_F(TextEditRecords, CutPasteAndClearNameTheLayerAfterTheTextTheyLeave) {
  name_text_layer_from_text(text);
  ASSERT_EQ(text->name, "Hello");
  r->set_selection(3, 5);
  text_edit_cut(r);
  EXPECT_EQ(text->name, "Hel");
  r->set_caret(0);
  text_edit_paste(r);
  EXPECT_EQ(text->name, "loHel");
  r->set_selection(0, 2);
  text_edit_clear(r);
  EXPECT_EQ(text->name, "Hel");
}

TEST_F(TextEditRecords, ShiftArrowsGrowTheSelectionFromWhereItStarted) {
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kTextTool);
  r->set_caret(5);
  // Code 28 moves the free end left and 29 moves it right. Starting from a caret at 5, three steps
  // left select 2 to 5 and one step right shrinks that to 3 to 5, with the end at 5 staying fixed.
  for (int i = 0; i < 3; ++i) extend_text_selection(c, 28);
  int32_t s = 0, e = 0;
  r->get_selection(&s, &e);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 5);
  extend_text_selection(c, 29);
  r->get_selection(&s, &e);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(e, 5);
  // The keys leave a layer that is not selected alone.
  text->selected = 0;
  insert_typed_character(c, 'x', 0);
  EXPECT_EQ(text_of(), "Hello");
  text->selected = 1;
  // A two-byte character comes as its low byte followed by its lead byte: 0x82 and 0xA0 join into
  // 0x82A0. It replaces the selection 3 to 5, so it becomes the glyph at index 3.
  insert_typed_character(c, 0xA0, 0x82);
  EXPECT_EQ(r->placement->glyphs[3].code, 0x82A0u);
}

// A locked text layer chosen in the Layers palette takes none of the text keys, nor any record
// or undo step; a hidden one is only out of sight and takes them as a shown one does.
TEST_F(TextEditRecords, ALockedCurrentTextTakesNoKeysAndAHiddenOneTakesThem) {
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kTextTool);
  r->set_caret(5);
  // The two insertions and the two deletions cancel out, so a text that took these keys would
  // still read "Hello". The selection gives it away: the caret would return to 5, then the last
  // two keys would move it and open a selection. The record count and change marks cover the rest.
  const auto press_every_text_key = [&] {
    insert_typed_character(c, 'x', 0);
    insert_text_line_break(c);
    delete_text_backward(c);
    delete_text_backward(c);
    move_text_caret(c, 28);
    extend_text_selection(c, 28);
  };
  text->flags |= kItemLocked;
  // Both counts are read after the lock is set and before any key, so a difference can come from
  // the keys alone.
  const uint32_t marks = c->document_changed.marks;
  const size_t records = recorded_opcodes().size();
  press_every_text_key();
  EXPECT_EQ(text_of(), "Hello");
  int32_t s = 0, e = 0;
  r->get_selection(&s, &e);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(e, 5);
  EXPECT_EQ(recorded_opcodes().size(), records);
  EXPECT_EQ(c->document_changed.marks, marks);
  text->flags &= ~kItemLocked;

  text->flags |= kItemHidden;
  // Typing and deleting are checked one at a time here, because together they would leave the text
  // as it was.
  insert_typed_character(c, 'x', 0);
  EXPECT_EQ(text_of(), "Hellox");
  delete_text_backward(c);
  EXPECT_EQ(text_of(), "Hello");
  text->flags &= ~kItemHidden;
}

// Each click on the Colors wheel gives the text its own undo step and one record; a click left
// open would swallow the next colour change, so undo jumped back past both.
TEST_F(TextEditRecords, EachWheelClickIsOneColourStepOfTheText) {
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kTextTool);
  edit_current_colour();
  // The colour state is global, so the values are kept and put back at the end for the tests that
  // follow.
  const uint32_t saved_hls = colour_hls_values().current, saved_rgb = current_colours().current;
  colour_hls_values().current = 0x00C08000;
  const uint32_t before = r->color;
  CWinColorWheelBuddy wheel(nullptr);
  wheel.diameter = 200;
  wheel.Prepare();
  const ShortRect bounds{100, 100, 300, 300};
  // A Pascal string: the first byte is the length, 5 for "Wheel".
  static const unsigned char title[] = "\x05" "Wheel";
  TbxWindowRecord* window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  std::vector<uint32_t> clicked;
  // A click on the ring's left and one on its top: two hues.
  for (const ShortPoint at : {ShortPoint{100, 5}, ShortPoint{5, 100}}) {
    // The input is in screen coordinates, while Click takes a point within the window, so the
    // window's corner at 100, 100 is added. ShortPoint holds the vertical part first: {100, 5} is
    // 5 across and 100 down, which becomes x 105, y 200 on screen.
    desktop.input().after(plat::test::ms(5)).move_to(POINT{100 + at.h, 100 + at.v}).press(plat::test::Button::Left);
    desktop.input().after(plat::test::ms(20)).release(plat::test::Button::Left);
    TbxEventRecord down{};
    // Takes the press off the event queue before Click runs; the release scheduled 20 ms after it
    // is left to end the wheel's tracking.
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    EXPECT_TRUE(wheel.Click(&window->port, ShortRect{0, 0, 200, 200}, &at, 0, 0));
    clicked.push_back(r->color);
    // The top byte of the current colour is masked off, since the text's colour is compared as
    // three components.
    EXPECT_EQ(r->color, current_colours().current & 0x00FFFFFFu);
  }
  // Unless the three colours differ, the undo checks below could not tell one step from two.
  ASSERT_NE(clicked[0], before);
  ASSERT_NE(clicked[1], clicked[0]);
  const std::vector<int16_t> recorded = recorded_opcodes();
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), kTextParameterChangeOpcode), 2);
  undo_last_operation(false);
  EXPECT_EQ(r->color, clicked[0]);
  undo_last_operation(false);
  EXPECT_EQ(r->color, before);
  redo_last_operation();
  EXPECT_EQ(r->color, clicked[0]);
  tbx_dispose_window(window);
  colour_hls_values().current = saved_hls;
  current_colours().current = saved_rgb;
}

// Swapping the colours is one colour step of the text each time.
TEST_F(TextEditRecords, EachColourSwapIsOneColourStepOfTheText) {
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kTextTool);
  const CurrentColours saved = current_colours();
  current_colours().current = 0x102030;
  current_colours().background = 0xA0B0C0;
  const uint32_t before = r->color;
  // A swap makes the background colour current, so the text takes 0xA0B0C0 first and 0x102030
  // after the second swap. Its own earlier colour is reached again only by undoing both.
  swap_colors();
  EXPECT_EQ(r->color, 0xA0B0C0u);
  swap_colors();
  EXPECT_EQ(r->color, 0x102030u);
  const std::vector<int16_t> recorded = recorded_opcodes();
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), kTextParameterChangeOpcode), 2);
  undo_last_operation(false);
  EXPECT_EQ(r->color, 0xA0B0C0u);
  undo_last_operation(false);
  EXPECT_EQ(r->color, before);
  current_colours() = saved;
}

// While the text's layer mask is the row being edited, a colour chosen is the grey the mask is
// painted with: the text keeps its colour and nothing is recorded; the text's own row takes it.
TEST_F(TextEditRecords, AColourChosenWhileItsLayerMaskIsEditedLeavesTheTextsColour) {
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kTextTool);
  const CurrentColours saved = current_colours();
  canvas* kept = current_canvas;
  current_canvas = c;
  ASSERT_TRUE(create_layer_mask(text, text->bounds, c->bounds, 255));
  ChannelEntry mask_row{};
  mask_row.kind = kChannelEntryLayerMask;
  mask_row.mask = text->layer_mask;
  // The canvas holds a plain pointer to this local entry, so it must be cleared before the entry
  // goes out of scope. Clearing it below also gives the text's own row back.
  c->current_channel = &mask_row;
  current_colours().current = 0x102030;
  current_colours().background = 0x405060;
  const uint32_t before = r->color;
  // The text must start with neither colour, or an unchanged value after the swap would prove
  // nothing.
  ASSERT_NE(before, 0x102030u);
  ASSERT_NE(before, 0x405060u);
  swap_colors();
  EXPECT_EQ(r->color, before);
  std::vector<int16_t> recorded = recorded_opcodes();
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), kTextParameterChangeOpcode), 0);
  c->current_channel = nullptr;
  // The first swap left 0x405060 current and 0x102030 in the background although the text ignored
  // it, so this second swap brings 0x102030 to the text.
  swap_colors();
  EXPECT_EQ(r->color, 0x102030u);
  recorded = recorded_opcodes();
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), kTextParameterChangeOpcode), 1);
  current_colours() = saved;
  current_canvas = kept;
}

// Every way of picking a colour other than the Colors wheel ends the text's colour step where the
// pick ends: two picks are two undo steps and two records, and undo gives back the first.
TEST_F(TextEditRecords, EachColourPickIsOneColourStepOfTheText) {
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kTextTool);
  edit_current_colour();
  const CurrentColours saved = current_colours();
  const ColourHlsValues saved_hls = colour_hls_values();
  // A press and its release at a point of the given control, run through the control's tracker.
  const auto press_on = [this](bool (*track)(masked_24_bit_object*, const TbxEventRecord*), ShortPoint at) {
    auto control = testkit::masked_picture_at(ShortRect{0, 0, 101, 101}, ShortRect{0, 0, 10, 10});
    control->picture = new_small_pixmap(101, 101);
    desktop.input().after(plat::test::ms(20)).release(plat::test::Button::Left);
    TbxEventRecord down{};
    down.where = at;
    EXPECT_TRUE(track(control.get(), &down));
  };
  // The sliders take 16.16 values, hence the shift by 16. With Color Info in HSV the red slider
  // carries the hue, so changing it alone between two picks gives two colours.
  const auto slide_hsv = [](uint8_t hue) {
    *bind_red_slider_value() = hue << 16;
    *bind_green_slider_value() = 0xC0 << 16;
    *bind_blue_slider_value() = 0x80 << 16;
    color_info_slider_changed();
  };
  // A press of the mixer's dropper and its release on a pad that shows only the given colour.
  const auto drop_on_mixer = [this](uint32_t shown) {
    // An emptied pad shows the background passed to set_mixer_view, so wherever the dropper lands
    // it picks the given colour.
    clear_mixer_pad(false);
    set_mixer_view(1.0f, 0.5f, 0.5f, shown, false);
    mixer_pad_state().current_tool = kMixerDropper;
    quickdraw_rect_object pad(0, 0, ShortRect{0, 0, 200, 200}, ShortRect{0, 0, 200, 200});
    desktop.input().after(plat::test::ms(5)).move_to(POINT{100, 100}).press(plat::test::Button::Left);
    desktop.input().after(plat::test::ms(20)).release(plat::test::Button::Left);
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    EXPECT_EQ(TrackMixerClick(&pad, ShortPoint{100, 100}, 0), kMixerOk);
  };
  // The dropper pressed on the canvas and drawn across three colours, the last one given.
  const auto drop_on_canvas = [this](uint32_t last) {
    // The three pixels lie side by side on row 150, in columns 200 to 202. The press reads the
    // first and the two drags cross the others, so the colour changes on the way but must still
    // end as a single step.
    const uint32_t colours[3] = {0x405060, 0x607080, last};
    for (int16_t i = 0; i < 3; ++i) c->plane_database(plane_colour)->pb_put(150, static_cast<int16_t>(200 + i), 1, &colours[i]);
    Vantyr::Brisal::Tools::DocMousePoint p;
    p.doc = c;
    p.doc_h = p.window_h = 200;
    p.doc_v = p.window_v = 150;
    dropper_mouse_down(p, false);
    for (int i = 1; i < 3; ++i) {
      p.doc_h = p.window_h = 200 + i;
      dropper_mouse_drag(p, false);
    }
    dropper_mouse_up(p, false);
  };
  // Each entry makes two picks of different colours through one control. The name identifies the
  // failing path in the trace and also selects the HSV mode below.
  const struct Path {
    const char* name;
    std::function<void()> first, second;
  } paths[] = {
      {"canvas dropper", [&] { drop_on_canvas(0x40A020); }, [&] { drop_on_canvas(0xA02040); }},
      {"hue ring", [&] { press_on(track_hue_ring, ShortPoint{50, 5}); }, [&] { press_on(track_hue_ring, ShortPoint{5, 50}); }},
      {"hue bar", [&] { press_on(track_hue_bar, ShortPoint{20, 50}); }, [&] { press_on(track_hue_bar, ShortPoint{80, 50}); }},
      {"mixer dropper", [&] { drop_on_mixer(0x40A020); }, [&] { drop_on_mixer(0xA02040); }},
      {"gradient point", [] { select_gradient_point(0); }, [] { select_gradient_point(1); }},
      {"Color Info in HSV", [&] { slide_hsv(0x20); }, [&] { slide_hsv(0x90); }},
  };
  // The gradient arrays have to exist before the loop calls begin_gradient_edit and
  // select_gradient_point.
  ASSERT_TRUE(ensure_gradient_edit_arrays());
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    // The colours, the gradient and the slider mode are set afresh for each path, so none depends
    // on what the path before it left.
    current_colours().current = 0x2A2A2A;
    current_colours().background = 0x3060C0;
    colour_hls_values().current = 0x00C08000;
    colour_hls_values().background = rgb_to_hls(0x3060C0);
    // The two end points differ in colour, so selecting point 0 and then point 1 makes two
    // distinct picks.
    replace_current_gradient(new_two_point_gradient(0x20C040, 0xC02040));
    begin_gradient_edit();
    set_color_info_hsv(std::string(path.name) == "Color Info in HSV");
    // Set after the shared state, so this is the colour the picks start from whatever the set-up
    // did. The second undo must arrive back at exactly this value.
    r->set_color(0x112233);
    const size_t records_before = recorded_opcodes().size();
    path.first();
    const uint32_t first = r->color;
    path.second();
    const uint32_t second = r->color;
    ASSERT_NE(first, 0x112233u);
    ASSERT_NE(second, first);
    EXPECT_EQ(second, current_colours().current & 0x00FFFFFFu);
    std::vector<int16_t> recorded = recorded_opcodes();
    // The recording runs on through all the paths, so the records made before this one are dropped
    // before counting.
    recorded.erase(recorded.begin(), recorded.begin() + static_cast<ptrdiff_t>(records_before));
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), kTextParameterChangeOpcode), 2);
    undo_last_operation(false);
    EXPECT_EQ(r->color, first);
    undo_last_operation(false);
    EXPECT_EQ(r->color, 0x112233u);
  }
  // Puts the shared slider mode, mixer and colours back for later tests.
  set_color_info_hsv(false);
  mixer_pad_state().current_tool = kNoMixerTool;
  clear_mixer_pad(false);
  set_mixer_view(1.0f, 0.5f, 0.5f, kDefaultMixerBackground, false);
  current_colours() = saved;
  colour_hls_values() = saved_hls;
}

// The text colour selector in shadow mode gave the shadow its colour with no undo step and nothing
// recorded for the script.
TEST_F(TextEditRecords, TheSelectorsShadowColourIsOneUndoableRecordedStep) {
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kTextTool);
  const int16_t saved_mode = text_colour_state().mode;
  // Mode 1 sends the selector's colour to the shadow instead of the letters. The mode is global
  // and is restored at the end.
  text_colour_state().mode = 1;
  r->set_shadow_color(0x112233);
  const size_t records_before = recorded_opcodes().size();
  // The top byte is dropped on the way in: 0xFF445566 is stored as 0x445566.
  set_text_layer_color(0xFF445566);
  EXPECT_EQ(r->shadow_color, 0x445566u);
  set_text_layer_color(0x778899);
  EXPECT_EQ(r->shadow_color, 0x778899u);
  std::vector<int16_t> recorded = recorded_opcodes();
  recorded.erase(recorded.begin(), recorded.begin() + static_cast<ptrdiff_t>(records_before));
  // Compares the whole list, so exactly two records may be written and nothing beside them.
  EXPECT_EQ(recorded, (std::vector<int16_t>{kTextParameterChangeOpcode, kTextParameterChangeOpcode}));
  undo_last_operation(false);
  EXPECT_EQ(r->shadow_color, 0x445566u);
  undo_last_operation(false);
  EXPECT_EQ(r->shadow_color, 0x112233u);
  text_colour_state().mode = saved_mode;
}

// Undoing a new text layer makes the earlier one current again, and the text palette shows the
// earlier layer's settings, not the vanished one's.
TEST_F(TextEditRecords, UndoingANewTextLayerShowsTheEarlierLayersSettings) {
  // These values are chosen to stand out: the added layer has curve style 0, so the palette's 1
  // can come only from the earlier layer.
  r->set_curve_mode(1);
  r->set_justification(2);
  load_text_palette_from_layer(text);
  text_cruiser* added = start_text_layer_at(c, 100 * 65536, 100 * 65536);
  ASSERT_NE(added, nullptr);
  // The palette is loaded by hand up to here. From now on undo and redo have to reload it
  // themselves as they change the current layer.
  load_text_palette_from_layer(added);
  ASSERT_EQ(text_palette_state().curve_style, 0);
  undo_last_operation(false);
  EXPECT_EQ(c->current_layer, text);
  EXPECT_EQ(text_palette_state().curve_style, 1);
  EXPECT_EQ(text_palette_state().justification, 2);
  redo_last_operation();
  EXPECT_EQ(c->current_layer, added);
  EXPECT_EQ(text_palette_state().curve_style, 0);
}

// Each line is compiled, printed and played on the same layer, so each text follows from the one
// before: character 33 at 5 makes "Hello!", and deleting 0 to 1 makes "ello!".
TEST_F(TextEditRecords, TheCommandsReadPrintAndPlayTheirRecords) {
  std::vector<uint8_t> bytes;
  EXPECT_EQ(compile_print_play("text_char start 5 end 5 ch 33\n", &bytes), "text_char start 5 end 5 ch 33\n");
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_EQ(text_of(), "Hello!");
  EXPECT_EQ(compile_print_play("text_delete start 0 end 1\n", &bytes), "text_delete start 0 end 1\n");
  EXPECT_EQ(text_of(), "ello!");
  // Out-of-range indices are clamped when the line is read; the range then covers the whole
  // text, which goes.
  EXPECT_EQ(compile_print_play("text_clear start 2000 end -5\n", &bytes), "text_clear start 1024 end 0\n");
  // The clamped range runs backwards, from 1024 to 0, and still clears everything between the two.
  EXPECT_EQ(text_of(), "");
  EXPECT_EQ(bytes.size(), 12u);
  struct Paste {
    const char* line;
    size_t length;
  };
  // The record lengths fit 15 bytes plus the text, rounded up to an even number: 15 becomes 16, 15
  // + 5 stays 20, and 15 + 6 = 21 becomes 22.
  for (const Paste& k : {Paste{"text_paste start 0 end 0 text \"\"\n", 16}, Paste{"text_paste start 0 end 0 text \"abcde\"\n", 20},
                         Paste{"text_paste start 0 end 0 text \"abcdef\"\n", 22}}) {
    EXPECT_EQ(compile_print_play(k.line, &bytes), k.line);
    EXPECT_EQ(bytes.size(), k.length) << k.line;
  }
  // Each paste goes in at 0, so the later "abcdef" stands before the earlier "abcde".
  EXPECT_EQ(text_of(), "abcdefabcde");
  // With an image layer current, play-back changes nothing.
  c->current_layer = nullptr;
  compile_print_play("text_char start 0 end 0 ch 65\n", nullptr);
  EXPECT_EQ(text_of(), "abcdefabcde");
}

// An accented paste with quotes and line breaks, longer than a script line, plays back into the
// same characters from its record, and from its printed text compiled again.
TEST_F(TextEditRecords, APastePlaysBackTheSameCharactersFromItsRecordAndFromItsPrintedText) {
  std::string pasted = "Caf\xE9 \"au lait\"\r";
  // The literal is split after \xE9 because the next letter, e, is a hexadecimal digit and would
  // otherwise be read as part of the escape. Thirty rounds of 13 characters add 390.
  for (int i = 0; i < 30; ++i) pasted += "cr\xE8me br\xFBl\xE9" "e ";
  pasted += "\r\nfin";
  ASSERT_TRUE(put_text_on_system_clipboard(portable_text(pasted.c_str()).c_str()));
  r->set_caret(5);
  text_edit_paste(r);
  const std::string pasted_text = text_of();
  ASSERT_EQ(pasted_text, "Hello" + pasted);
  detach_recording_session(&undotest::ulog().recording);
  ScriptSession recorded = undotest::ulog().recording;
  // Rewinds the copy so that both the printing and the play-back start at the first record.
  recorded.read_position = 0;
  std::string printed;
  ScriptSession to_print = recorded;
  ASSERT_TRUE(print_session(&to_print, &printed));
  ScriptSession compiled;
  const bool compiles = compile_script_string(printed, &compiled);
  EXPECT_TRUE(compiles) << script_error_code << " " << script_error_detail << "\n" << printed;
  for (ScriptSession* played : {&recorded, &compiled}) {
    // If the printed text did not compile, the record's own play-back has still been checked and
    // only the second round is left out.
    if (played == &compiled && !compiles) break;
    // An end beyond the text selects up to its last character. Each round clears everything and
    // retypes "Hello", so both play-backs start from the same text and caret.
    r->set_selection(0, kTextBytes);
    text_edit_clear(r);
    for (char ch : std::string("Hello")) r->insert_character(static_cast<uint8_t>(ch), false);
    r->set_caret(5);
    ScriptRecordHeader h;
    // A session can hold several records, so they are played in turn until no further header is
    // delivered.
    while (session_get_bytes(played, &h, sizeof h, kScriptHeader) == kSessionDelivered) {
      ScriptCommandHandler handler = script_opcode_handler(h.opcode);
      ASSERT_NE(handler, nullptr) << h.opcode;
      ASSERT_TRUE(handler(kScriptPlay, played, &h, nullptr));
    }
    EXPECT_EQ(text_of(), pasted_text) << (played == &compiled ? printed : "the record");
  }
}

TEST_F(TextEditRecords, ACreationReadsAndPrintsItsPointClamped) {
  for (const auto& [line, printed] : {std::pair<std::string, std::string>{"text_create x 20.5 y 30\n", "text_create x 20.5 y 30.0\n"},
                                      {"text_create x -4 y 20000\n", "text_create x  0.0 y 16382.0\n"}}) {
    ScriptSession s;
    ASSERT_TRUE(compile_script_string(line, &s)) << line << " " << script_error_code;
    EXPECT_EQ(s.bytes.size(), 16u);
    std::string text;
    ASSERT_TRUE(print_session(&s, &text));
    EXPECT_EQ(text, printed);
  }
}

TEST_F(TextEditRecords, TheLayerIsNamedAfterItsFirstCharacters) {
  r->set_selection(0, 5);
  for (char ch : std::string("A text of forty characters, line\rbreaks")) r->insert_character(static_cast<uint8_t>(ch), false);
  name_text_layer_from_text(text);
  // The name stops at 31 characters, inside the word "line" and before the line break.
  EXPECT_EQ(text->name, "A text of forty characters, lin");
}

TEST_F(TextEditRecords, TheAttributeSetIsRecordedPrintedReadBackAndPlayed) {
  r->set_point_size(18);
  r->set_color(0x00123456);
  r->set_shadow_method(1);
  record_text_parameter_change(text);
  ScriptSession recorded = undotest::ulog().recording;
  // The whole attribute set goes into one record of fixed content, whichever of the attributes
  // were changed; three setters above still give a single record of 172 bytes.
  ASSERT_EQ(recorded.bytes.size(), 172u);
  std::string printed;
  ASSERT_TRUE(print_session(&recorded, &printed));
  EXPECT_NE(printed.find("point_size 18.00\n"), std::string::npos) << printed;
  // The colour prints as decimal components: 0x12 is 18, 0x34 is 52 and 0x56 is 86.
  EXPECT_NE(printed.find("color red 18 green 52 blue 86"), std::string::npos);
  EXPECT_NE(printed.find("end_text_parameter_change\n"), std::string::npos);
  // The printed lines compile to the same record.
  ScriptSession again;
  ASSERT_TRUE(compile_script_string(printed, &again)) << script_error_code;
  // Equal bytes show that printing loses nothing the compiler needs.
  EXPECT_EQ(again.bytes, recorded.bytes);
  // Played back onto the layer, the set comes back whole.
  r->set_point_size(40);
  r->set_shadow_method(0);
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&again, &h, sizeof h, kScriptHeader), kSessionDelivered);
  // The handler expects the header to have been read already, so it is taken from the session
  // first.
  ASSERT_TRUE(text_parameter_change_command(kScriptPlay, &again, &h, nullptr));
  EXPECT_FLOAT_EQ(r->point_size, 18);
  EXPECT_EQ(r->shadow_method, 1);
  EXPECT_EQ(r->color, 0x00123456u);
}

TEST_F(TextEditRecords, PaletteCommandsChangeTheLayerAsOneStepEach) {
  // The command's numbers run opposite to the layer's: 0 gives justification 2, and 2 gives 0.
  set_text_align(0);
  EXPECT_EQ(r->justification, 2);
  set_text_align(2);
  EXPECT_EQ(r->justification, 0);
  const std::vector<int16_t> recorded = recorded_opcodes();
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), kTextParameterChangeOpcode), 2);
  undo_last_operation(false);
  EXPECT_EQ(r->justification, 2);
  // A slider drag of ten steps changes the layer at every step and records once at its end.
  undotest::start_recording_session();
  for (int step = 1; step <= 10; ++step) {
    // 0x10000 stands for 1.0, so each step takes off 0x1000, or one sixteenth. The tenth leaves
    // 0x6000, which is 0.375.
    set_text_opacity_value(0x10000 - step * 0x1000);
    track_text_opacity_slider();
    EXPECT_NEAR(r->opacity, 1.0f - step / 16.0f, 1e-4);
  }
  // Tracking changes the layer without a record; this call closes the drag and writes the one
  // record for it.
  apply_text_opacity();
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kTextParameterChangeOpcode});
  // Every 16.16 attribute's drag reaches its own setter.
  set_text_tracking_value(0x4000);
  track_text_tracking_slider();
  EXPECT_FLOAT_EQ(r->tracking, 0.25f);
  apply_text_tracking();
  // The first undo takes back the tracking, the second the opacity drag with its ten steps.
  undo_last_operation(false);
  undo_last_operation(false);
  EXPECT_FLOAT_EQ(r->opacity, 1.0f);  // the whole drag is one step
  // A drop shadow switched off points the shared controls back at the text.
  set_text_shadow_state_value(1);  // a drop shadow
  EXPECT_EQ(r->shadow_method, 1);
  EXPECT_EQ(text_palette_state().settings_target, 1);
  // The control's values are not the layer's: 2 here is stored as shadow method 0.
  set_text_shadow_state_value(2);
  EXPECT_EQ(r->shadow_method, 0);
  EXPECT_EQ(text_palette_state().settings_target, 0);
}

TEST_F(TextEditRecords, ResetWithoutATextLayerSetsThePaletteAndRecordsNothing) {
  c->current_layer = nullptr;
  // The size and font are moved off their defaults first, so that the reset has something to
  // change. Sizes are in 16.16, and 24 * 0x10000 below is 24 points.
  set_text_point_size_value(10 * 0x10000);
  set_text_font(2);
  reset_text_tool();
  const TextPaletteState& s = text_palette_state();
  EXPECT_EQ(s.point_size, 24 * 0x10000);
  EXPECT_EQ(s.leading, 0x10000);
  EXPECT_EQ(s.opacity, 0x10000);
  EXPECT_EQ(s.tracking, 0);
  EXPECT_EQ(s.font_index, 1);  // the font menu's first font
  EXPECT_TRUE(recorded_opcodes().empty());
}

}  // namespace

namespace {

// Points after the origin are written relative to it and stored absolute: with the origin at 40,
// 90, an end x of 120 becomes 160 and a second control y of -40 becomes 50.
TEST_F(TextEditRecords, ACurveLineCompilesPrintsAndLaysTheTextOnTheCurve) {
  const std::string line =
      "text_curve_change origin x 40.00 y 90.00 n_beziers 1 angle  0.00 centering  0.50\n"
      " control_point_1 x 30.00 y -40.00 control_point_2 x 90.00 y -40.00 end_point x 120.00 y  0.00 bezier_type 1\n";
  std::vector<uint8_t> bytes;
  EXPECT_EQ(compile_print_play(line, &bytes), line);
  // The record without segments is 32 bytes, so one segment adds 28. The lengths are stored with
  // the high byte first, which puts the value 60 in the last of its four bytes.
  ASSERT_EQ(bytes.size(), 60u);
  EXPECT_EQ(bytes[7], 60);   // the record's length
  EXPECT_EQ(bytes[19], 40);  // the curve record's size
  const DTCurveTransformation& curve = r->curve;
  ASSERT_EQ(curve.path.segments.size(), 1u);
  EXPECT_FLOAT_EQ(curve.GetOrigin().x, 40);
  EXPECT_FLOAT_EQ(curve.path.segments[0].end.x, 160);
  EXPECT_FLOAT_EQ(curve.path.segments[0].control2.y, 50);
  EXPECT_EQ(curve.path.segments[0].anchor_type, 1);
  EXPECT_FLOAT_EQ(curve.centering, 0.5f);

  // No segments: a 32-byte record, a curve of its origin only.
  const std::string bare = "text_curve_change origin x  5.00 y  6.00 n_beziers 0 angle  0.00 centering  0.00\n";
  EXPECT_EQ(compile_print_play(bare, &bytes), bare);
  EXPECT_EQ(bytes.size(), 32u);
  EXPECT_TRUE(r->curve.path.segments.empty());

  ScriptSession s;
  // A negative count is refused, and so is a line that announces one segment but gives no control
  // points for it.
  EXPECT_FALSE(compile_script_string("text_curve_change origin x 1 y 2 n_beziers -1 angle 0 centering 0\n", &s));
  EXPECT_FALSE(compile_script_string("text_curve_change origin x 1 y 2 n_beziers 1 angle 0 centering 0\n"
                                   " end_point x 1 y 2\n",
                                   &s));
}

TEST_F(TextEditRecords, ACurveEditRecordsTheCurveAndUndoTradesItWithItsOrigin) {
  r->set_origin(FloatPoint{50, 70});
  record_text_curve_change(text);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kTextCurveChangeOpcode});
  std::string printed;
  ScriptSession read = undotest::ulog().recording;
  read.read_position = 0;
  ASSERT_TRUE(print_session(&read, &printed));
  // Searching backwards from position 0 tests that the text starts with this line.
  EXPECT_EQ(printed.rfind("text_curve_change origin x 50.00 y 70.00 n_beziers 1", 0), 0u) << printed;
  EXPECT_NE(printed.find("\n control_point_1 x 70.00 y -70.00"), std::string::npos) << printed;

  float origin[2] = {};
  // Returns a block holding the curve and fills the array with the origin, so the pair describes
  // the layer before the edits below.
  void* block = save_text_curve_undo(text, origin);
  ASSERT_NE(block, nullptr);
  EXPECT_FLOAT_EQ(origin[0], 50);
  r->curve.InsertAnchorAt(ShortPoint{200, 400});
  r->set_origin(FloatPoint{10, 20});
  ASSERT_EQ(r->curve.path.segments.size(), 2u);
  // The swap exchanges the layer's curve and origin with the saved ones, so afterwards the pair
  // holds the edited state, with 10 in origin[0]. The same call therefore serves as redo.
  swap_text_curve_undo(text, &block, origin);  // undo
  EXPECT_EQ(r->curve.path.segments.size(), 1u);
  FloatPoint now;
  r->get_origin(&now);
  EXPECT_FLOAT_EQ(now.x, 50);
  EXPECT_FLOAT_EQ(origin[0], 10);
  swap_text_curve_undo(text, &block, origin);  // redo
  EXPECT_EQ(r->curve.path.segments.size(), 2u);
  r->get_origin(&now);
  EXPECT_FLOAT_EQ(now.y, 20);
  // The block passes through both swaps by address and belongs to the caller, who frees whichever
  // one is held at the end.
  tbx_free_block(block);
}

}  // namespace

namespace {

TEST_F(TextEditRecords, TheRemovePointPressDeletesTheAnchorUnderItAsOneUndoStep) {
  r->set_curve_mode(3);
  const FloatPoint origin = r->curve.GetOrigin();
  // Copied by value, because the press below removes the segment it comes from.
  const FloatPoint end = r->curve.path.segments[0].end;
  TextPointerEvent miss{FloatPoint{origin.x + 100, origin.y + 100}};
  r->begin_curve_handle_edit(miss);
  EXPECT_TRUE(recorded_opcodes().empty());  // nothing hit, nothing noted
  EXPECT_EQ(r->curve.path.segments.size(), 1u);

  // Three units across and two up from the anchor still counts as a hit, while 100 each way from
  // the origin did not. The curve has one segment, so removing its end leaves none.
  TextPointerEvent on_end{FloatPoint{end.x + 3, end.y - 2}};
  r->begin_curve_handle_edit(on_end);
  EXPECT_TRUE(r->curve.path.segments.empty());
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kTextCurveChangeOpcode});
  undo_last_operation(false);
  ASSERT_EQ(r->curve.path.segments.size(), 1u);
  EXPECT_FLOAT_EQ(r->curve.path.segments[0].end.x, end.x);
  redo_last_operation();
  EXPECT_TRUE(r->curve.path.segments.empty());
}

// Typing at 2 puts "abc" between "He" and "llo". Each letter is its own undo step, so undo removes
// c, b and a in turn and redo returns them in typing order, leaving the caret at 2 + 3 = 5.
TEST_F(TextEditRecords, TypedCharactersUndoAndRedoOneAtATime) {
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kTextTool);
  r->set_caret(2);
  for (char ch : std::string("abc")) insert_typed_character(c, static_cast<uint8_t>(ch), 0);
  ASSERT_EQ(text_of(), "Heabcllo");
  const std::vector<std::string> undone{"Heabllo", "Heallo", "Hello"};
  for (const std::string& expected : undone) {
    undo_last_operation(false);
    EXPECT_EQ(text_of(), expected);
  }
  // Redo puts each character back where it was typed and the caret after it.
  const std::vector<std::string> redone{"Heallo", "Heabllo", "Heabcllo"};
  for (const std::string& expected : redone) {
    redo_last_operation();
    EXPECT_EQ(text_of(), expected);
  }
  int32_t start = 0, end = 0;
  r->get_selection(&start, &end);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 5);
  // The layer's name has to follow redo as well, not just typing.
  EXPECT_EQ(text->name.substr(0, 8), "Heabcllo");
}

}  // namespace
