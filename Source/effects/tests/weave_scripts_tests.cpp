// The current weave, its controls' arithmetic and its session records: texts compiled, printed
// back and played; the records' layouts; the weaving library's storing, switching and selector
// over a library made in a private folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/files/resource_files.h"
#include "app/files/resource_flipper.h"
#include "color/sets/color_set.h"
#include "color/sets/color_set_editing.h"
#include "content/library_prompts.h"
#include "content/weaves/weave_library.h"
#include "content/weaves/weave_selector.h"
#include "desktop.h"
#include "dialog_answer.h"
#include "program_alerts.h"
#include "effects/fill_settings.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/edit_weave_dialog.h"
#include "effects/weaves/pattern_language.h"
#include "effects/weaves/weave_draft.h"
#include "effects/weaves/weave_scripts.h"
#include "program_flipper.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_fixed.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxFileLocation.h"
#include "tile_engine_run.h"

namespace {

// Drives the current weave through its scripts, its library and its dialog. The fixture registers
// the commands, makes a default weave current and attaches a recording; tests then compile text
// into records, print them back, play them and compare the recording with the text expected.
// Library tests store weaves in files in a private folder, and dialog tests queue their answers
// before the dialog runs. Most of the state is global, so it is reset after each test. Names are
// passed as strings that start with their length.
const unsigned char* p(const char* text) {
  static unsigned char buffer[4][256];
  // Four buffers used in turn let one call take several such strings at once. A string lasts only
  // until the fourth call after it, so none may be kept.
  static int next = 0;
  unsigned char* b = buffer[next++ % 4];
  // The length has to fit in one byte, so a text can have at most 255 characters, which with the
  // length byte fills the buffer.
  b[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(b + 1, text, b[0]);
  return b;
}

// The Edit Weave dialog's template: the program's resources, open while a test runs the dialog.
constexpr int16_t kEditWeaveItemCount = 18;
struct ProgramResources {
  const int16_t file = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
  // Only a file that was really opened is closed. The object must outlive the dialog, so tests
  // make it first and check that it is open.
  ~ProgramResources() {
    if (open()) tbx_close_resource_file(file);
  }
  bool open() const { return file != kNoResourceFile; }
};

// Holds what the tests share: the running engine, a desktop for the dialogs and the recording that
// commands write to. The current weave is replaced, not freed, by the fixture, and tests free only
// the weaves they make themselves.
class WeaveSession : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::install_program_flipper();
    ASSERT_TRUE(tiles_.start("weave_scripts"));
    ASSERT_TRUE(register_builtin_script_commands());
    replace_current_weave(new_default_weave());
    show_weave_sizes();
    recording_.flags = kSessionOpen | kSessionRecording;
    // The recording is attached last, so that nothing done while setting up appears in it.
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    // Detaching comes first, so that the resets below are not recorded and no pointer to this
    // member outlives the test.
    detach_recording_session(&recording_);
    clear_script_tables();
    destroy_weave_selectors();
    replace_current_weave(nullptr);
    close_weaving_library();
    // The library is closed before its state is overwritten, because that state is what tells
    // which library is in use.
    weaving_library_state() = WeavingLibraryState{};
    current_weave_state() = CurrentWeaveState{};
    fill_with_setting = kFillWithColour;
    tiles_.stop();
  }
  // Returns what was recorded since the last call and starts an empty recording. Some tests call
  // it just to drop what came before. The session is detached while it is read and replaced, then
  // attached again.
  std::string recorded() {
    detach_recording_session(&recording_);
    std::string text;
    recording_.read_position = 0;
    EXPECT_TRUE(print_session(&recording_, &text));
    recording_ = ScriptSession{};
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
    return text;
  }
  // Printing leaves the session read to its end, so a caller that goes on to play it must set the
  // read position back to 0 first.
  static std::string round_trip(const std::string& text, ScriptSession* compiled) {
    EXPECT_TRUE(compile_script_string(text, compiled)) << text;
    std::string printed;
    compiled->read_position = 0;
    EXPECT_TRUE(print_session(compiled, &printed));
    return printed;
  }
  // A library file in the private folder, made current, holding the weaves given.
  void make_library(const char* file, std::initializer_list<const char*> weaves) {
    const std::string folder = tbxtest::sandbox() + "/weaves";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + file;
    // A file left by an earlier run would add its own weaves to the counts, so it is removed.
    std::filesystem::remove(path);
    FileLocation at;
    // The file does not exist yet, so "not found" is an accepted answer: the volume and folder are
    // still needed for storing.
    ASSERT_EQ(tbx_path_to_file_location(path.c_str(), &at, nullptr) == kTbxNoErr ||
                  tbx_path_to_file_location(path.c_str(), &at, nullptr) == kTbxFileNotFoundErr,
              true);
    // The same default weave is stored under every name. The handle stays with this method and is
    // freed after the last store.
    WeaveDraft* w = new_default_weave();
    TbxHandle data = weave_to_resource(w);
    free_weave(w);
    for (const char* name : weaves)
      ASSERT_TRUE(store_weave_in_library(false, p(file), at.volume, at.parentId, p(name), data));
    tbx_free_handle(data);
    // The library must be current before its icons are brought up to date, and the selector is
    // refreshed last so that its cells match them.
    ASSERT_TRUE(switch_weaving_library(p(file), at.volume, at.parentId));
    update_weave_icons();
    refresh_weave_selector();
  }
  riptest::TileEngineRun tiles_;
  plat::test::Desktop desktop_;
  ScriptSession recording_;
};

// Written exactly as the printer writes it, down to the indents, because tests compare whole
// texts. The tie-up is the default twill: row t has ones at t, t + 1 and t + 3, counted round 8.
constexpr const char* kDraftText =
    "weaving_draft\n"
    "warp_pattern \"1-8 -> 400\"\n"
    "weft_pattern \"1-4-1\"\n"
    "warp_color_pattern \"KW\"\n"
    "weft_color_pattern \"[R 2, G 3]\"\n"
    "  tieup 0: 1 1 0 1 0 0 0 0\n"
    "  tieup 1: 0 1 1 0 1 0 0 0\n"
    "  tieup 2: 0 0 1 1 0 1 0 0\n"
    "  tieup 3: 0 0 0 1 1 0 1 0\n"
    "  tieup 4: 0 0 0 0 1 1 0 1\n"
    "  tieup 5: 1 0 0 0 0 1 1 0\n"
    "  tieup 6: 0 1 0 0 0 0 1 1\n"
    "  tieup 7: 1 0 1 0 0 0 0 1\n"
    "end_weaving_draft\n";

TEST_F(WeaveSession, ADraftPrintsBackAsItWasWrittenAndPlaysIntoTheCurrentWeave) {
  ScriptSession compiled;
  EXPECT_EQ(round_trip(kDraftText, &compiled), kDraftText);
  // Sizes: "1-8 -> 400" (10, even) 12; "1-4-1" (5) 6; "KW" 4; "[R 2, G 3]" (10) 12.
  ScriptRecordHeader h{};
  std::memcpy(&h, compiled.bytes.data(), sizeof h);
  // The size counts the NUL and is rounded up to even: 10 characters and a NUL make 11, so 12,
  // while 9 and a NUL make 10 and stay so.
  EXPECT_EQ(weave_text_field_size("1-8 -> 400"), 12);
  EXPECT_EQ(weave_text_field_size("123456789"), 10);
  compiled.read_position = 0;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  const WeaveDraft* w = current_weave();
  EXPECT_STREQ(w->weft_text, "1-4-1");
  // 1-4-1 goes up and down again, 1234321, which is 7 picks. The colour text gives R R G G G, so
  // entry 4 is the last green.
  EXPECT_EQ(w->treadling_length, 7);
  EXPECT_EQ(w->weft_colour_count, 5);
  EXPECT_EQ(w->weft_colours[4], 0x00FF00u);
  // Playing records the draft again.
  EXPECT_EQ(recorded(), kDraftText);
}

TEST_F(WeaveSession, TieupLinesMayComeInAnyOrderButTheColonFollowsTheNumber) {
  std::string reversed = "weaving_draft\nwarp_pattern \"1-8 -> 400\"\nweft_pattern \"1-4-1\"\n"
                         "warp_color_pattern \"KW\"\nweft_color_pattern \"[R 2, G 3]\"\n";
  const std::string text(kDraftText);
  for (int t = 7; t >= 0; --t) {
    const std::string key = "  tieup " + std::to_string(t) + ":";
    const size_t at = text.find(key);
    // Copies one line from its indent up to and including its newline, from treadle 7 down to 0.
    reversed += text.substr(at, text.find('\n', at) - at + 1);
  }
  reversed += "end_weaving_draft\n";
  ScriptSession a, b;
  ASSERT_TRUE(compile_script_string(kDraftText, &a));
  ASSERT_TRUE(compile_script_string(reversed, &b));
  // Equal bytes show that each row is stored by its number and not by its place in the text.
  EXPECT_EQ(a.bytes, b.bytes);
  std::string spaced = kDraftText;
  // A space before the colon is the only change, so the refusal can come from nothing else.
  spaced.replace(spaced.find("tieup 3:"), 8, "tieup 3 :");
  ScriptSession c;
  EXPECT_FALSE(compile_script_string(spaced, &c));
}

// A weave text longer than a script line holds is printed on further lines of its keyword, so the
// printed draft compiles back into the weave that was applied; pieces adding up to more than a
// weave holds are refused.
TEST_F(WeaveSession, ALongDraftTextPrintsOnSeveralLinesAndPlaysBackWhole) {
  WeaveDraft* w = current_weave();
  ASSERT_NE(w, nullptr);
  std::string long_text;
  while (long_text.size() < 600) long_text += "12345678";
  set_weave_text(&w->warp_text, long_text.c_str());
  // Applying, unlike setting the text alone, evaluates the weave and records the draft, which is
  // what gets printed next.
  apply_weaving_draft();
  ASSERT_EQ(w->threading_length, 600);
  const std::string printed = recorded();
  size_t warp_lines = 0, at = 0;
  // Walks the printed text line by line: each line must stay under the script's limit, and those
  // starting with the 13 characters of the warp keyword are counted.
  for (size_t end; (end = printed.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_LT(end - at, static_cast<size_t>(kScriptLineLimit)) << printed.substr(at, end - at);
    if (printed.compare(at, 13, "warp_pattern ") == 0) ++warp_lines;
  }
  EXPECT_EQ(warp_lines, 3u);

  ScriptSession compiled;
  EXPECT_EQ(round_trip(printed, &compiled), printed);
  // The warp is changed to something short first, so that the long text can only come back through
  // the playback.
  set_weave_text(&w->warp_text, "1-8");
  reevaluate_weave(w);
  compiled.read_position = 0;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(std::string(w->warp_text), long_text);
  EXPECT_EQ(w->threading_length, 600);
  (void)recorded();

  std::string too_long = "weaving_draft\n";
  // Six pieces of 200 make 1200 characters, more than a weave text holds. The rest of the draft is
  // valid, so the length alone is refused.
  for (int i = 0; i < 6; ++i) too_long += "warp_pattern \"" + std::string(200, '1') + "\"\n";
  too_long += std::string(kDraftText).substr(std::string(kDraftText).find("weft_pattern"));
  ScriptSession refused;
  EXPECT_FALSE(compile_script_string(too_long, &refused));
  EXPECT_EQ(script_parse_state.script_parse_error, 24);
}

TEST_F(WeaveSession, SettingsPrintInTheirFormsAndApplyTheThreadSizes) {
  ScriptSession compiled;
  const std::string text =
      "h_scale_slider 5\nh_thick_slider 50 percent\nv_scale_slider 4\nv_thick_slider 0 percent\n"
      "fiber_type checked\nget_color\nput_color\n";
  EXPECT_EQ(round_trip(text, &compiled), text);
  // Printing has read the session to its end, so it is rewound before it plays.
  compiled.read_position = 0;
  PlaybackState state;
  current_color_set_state().modified = false;
  ASSERT_TRUE(play_session(&compiled, &state));
  const WeaveDraft* w = current_weave();
  // H 5.0 at 0.5: px(2.5) rounds up to 3, the gap is 2; a thickness of 0 still leaves one pixel.
  EXPECT_EQ(w->warp_width, 3);
  EXPECT_EQ(w->warp_gap, 2);
  // With a thickness of 0 the weft still takes 1 pixel, and the gap gets the rest of the scale: 4
  // - 1 = 3.
  EXPECT_EQ(w->weft_height, 1);
  EXPECT_EQ(w->weft_gap, 3);
  EXPECT_EQ(w->fiber_type, kShadedFiber);
  // Getting the colours starts a new colour set, which records itself.
  std::string again = text;
  // The new set's line belongs just before the command that caused it, since it is recorded first.
  again.insert(again.find("get_color"), "new_color_set\n");
  EXPECT_EQ(recorded(), again);
}

TEST_F(WeaveSession, TheDefaultSizesGoBackToThemselvesThroughTheSliders) {
  const CurrentWeaveState& s = current_weave_state();
  // Scales are fixed-point numbers with 16 bits of fraction, so this is 3.0. Two thirds of it give
  // a thread of 2 and leave a gap of 1, the sizes the default weave already had.
  EXPECT_EQ(s.h_scale, 3 << 16);
  EXPECT_EQ(s.v_thickness, tbx_fixed_ratio(2, 3));
  apply_weave_h_scale();
  apply_weave_v_thickness();
  EXPECT_EQ(current_weave()->warp_width, 2);
  EXPECT_EQ(current_weave()->warp_gap, 1);
  EXPECT_EQ(current_weave()->weft_height, 2);
  // 32767.5 would round to 32768, which an int16_t cannot hold; the answer is 1. The next value is
  // just under a half and would round to 0, but a thread has at least one pixel. 1.5 rounds up to
  // 2.
  EXPECT_EQ(weave_thread_pixels(0x7FFF8000), 1);
  EXPECT_EQ(weave_thread_pixels(0x7FFF), 1);
  EXPECT_EQ(weave_thread_pixels(0x18000), 2);
}

TEST_F(WeaveSession, TheColourSetRoundTripsThroughTheWeave) {
  WeaveDraft* w = current_weave();
  set_weave_text(&w->warp_colour_text, "KWKW");
  set_weave_text(&w->weft_colour_text, "RW");
  reevaluate_weave(w);
  current_color_set_state().modified = false;
  get_weave_color_set();
  // Four warp and two weft symbols give three swatches: each colour is taken once, in the order
  // first met, warp before weft.
  ASSERT_EQ(current_color_set_state().count, 3);
  EXPECT_EQ(color_set_swatch_name(0), "K");
  EXPECT_EQ(color_set_swatch_name(1), "W");
  EXPECT_EQ(color_set_swatch_name(2), "R");
  // Two colours named for R: the later one wins.
  add_named_color_to_color_set(0x00123456, p("Rose"));
  add_named_color_to_color_set(0x00654321, p("Ruby"));
  put_color_set_in_weave();
  // Swatches are matched to symbols by the first letter of their names, and R is entry 2 of the
  // table. The weft colours must follow at once, without another evaluation by the test.
  EXPECT_EQ(w->colour_table[2], 0x00654321u);
  EXPECT_EQ(w->weft_colours[0], 0x00654321u);
  EXPECT_EQ(recorded(), "new_color_set\nget_color\nput_color\n");
}

TEST_F(WeaveSession, AWeaveBodyPrintsAsHexLinesAndStoresTheWeaveInItsLibrary) {
  make_library("Test Weaves", {"First"});
  WeaveDraft* w = new_default_weave();
  TbxHandle data = weave_to_resource(w);
  free_weave(w);
  std::vector<uint8_t> stored(reinterpret_cast<uint8_t*>(*data), reinterpret_cast<uint8_t*>(*data) + kWeaveResourceSize);
  tbx_free_handle(data);
  int16_t flip_index = -1;
  // The byte flipper is told the type by its place in the list, so that place is looked up here.
  for (int16_t i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == kWeaveResourceType) flip_index = i;
  // The hex lines hold the record in its flipped byte order, so the expected text is made from a
  // flipped copy.
  flip_resource_by_kind(0, flip_index, kWeaveResourceSize, stored.data());
  std::string text = "weave_body \"Test Weaves\" \"Second\" size 6420\n";
  // 64 bytes go on a line, so 6420 bytes take 100 full lines and one of 20 bytes. With the heading
  // that makes the 102 lines counted below.
  for (size_t at = 0; at < stored.size(); at += 64) {
    text += "  hex_data  ";
    for (size_t i = at; i < std::min(stored.size(), at + 64); ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%2.2X", stored[i]);
      text += hex;
    }
    text += "\n";
  }
  ScriptSession compiled;
  const std::string printed = round_trip(text, &compiled);
  EXPECT_EQ(printed, text);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 102);
  compiled.read_position = 0;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  // The library began with one weave, so two cells mean that playing stored the second and
  // refreshed the selector.
  EXPECT_EQ(weave_selector()->cell_count, 2);
  select_weave_by_name(p("Second"));
  // The first byte of the name is its length, 6 for Second.
  EXPECT_EQ(current_weave_state().name[0], 6);
  EXPECT_EQ(current_weave()->threading_length, 400);
}

TEST_F(WeaveSession, ChoosingAWeaveRecordsItAndPlayingTheChoiceSelectsItsCell) {
  make_library("Choice Weaves", {"Alpha", "Beta"});
  ASSERT_EQ(weave_selector()->cell_count, 2);
  recorded();
  select_weave_by_name(p("Beta"));
  EXPECT_EQ(recorded(), "weaving \"Choice Weaves\" \"Beta\"\n");
  // Another weave is chosen first, so that finding Beta selected afterwards can only be the work
  // of the playback.
  select_weave_by_name(p("Alpha"));
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("weaving \"Choice Weaves\" \"Beta\"\n", &compiled));
  detach_recording_session(&recording_);
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(std::memcmp(current_weave_state().name, p("Beta"), 5), 0);
  // Both the current name and the selector's cell are checked, as either could be left behind.
  // Five bytes cover the length and the four letters.
  EXPECT_EQ(std::memcmp(weave_selector()->GetCellName(weave_selector()->selected_index), p("Beta"), 5), 0);
  attach_recording_session(&recording_);
  // A recording that starts with the tool's state names the weave in use.
  ScriptSession header;
  header.flags = kSessionOpen;
  // The tool's state is put into a separate session, apart from the one attached, and must name
  // the weave the playback chose.
  session_put_tool_state(&header);
  std::string text;
  header.read_position = 0;
  ASSERT_TRUE(print_session(&header, &text));
  EXPECT_NE(text.find("weaving \"Choice Weaves\" \"Beta\"\n"), std::string::npos) << text;
}

TEST_F(WeaveSession, AMissingWeaveAsksAndStopsUnlessThePersonGoesOnWithTheCurrentOne) {
  make_library("Asking Weaves", {"Here"});
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("weaving \"Asking Weaves\" \"Gone\"\n", &compiled));
  recorded();
  {
    // The prompt is answered with item 2, which stops the playback. Further down item 1 goes on
    // with the weave in use.
    testkit::ProgramAlerts alerts({2});
    PlaybackState state;
    EXPECT_FALSE(play_session(&compiled, &state));
    // These flags are global and are cleared so that the stop does not carry over into the second
    // playback.
    stop_all_playback = 0;
    user_abort_requested = 0;
    EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kLibraryPromptDialog});
  }
  EXPECT_EQ(recorded(), "");
  testkit::ProgramAlerts alerts({1});
  compiled.read_position = 0;
  PlaybackState state;
  EXPECT_TRUE(play_session(&compiled, &state));
  // What is recorded is the weave really used, Here, and not the missing one the script asked for.
  EXPECT_EQ(recorded(), "weaving \"Asking Weaves\" \"Here\"\n");
}

TEST_F(WeaveSession, StoringOnlyIfPresentCreatesNothing) {
  make_library("Present Weaves", {"One"});
  const WeavingLibraryState& s = weaving_library_state();
  // With the first argument true the call only tells whether the weave is there, so it needs no
  // data. A missing weave and a missing library both give false, and no file is made.
  EXPECT_TRUE(store_weave_in_library(true, p("Present Weaves"), s.volume, s.folder, p("One"), nullptr));
  EXPECT_FALSE(store_weave_in_library(true, p("Present Weaves"), s.volume, s.folder, p("Two"), nullptr));
  EXPECT_FALSE(store_weave_in_library(true, p("Absent Weaves"), s.volume, s.folder, p("One"), nullptr));
  EXPECT_FALSE(std::filesystem::exists(tbxtest::sandbox() + "/weaves/Absent Weaves"));
}

TEST_F(WeaveSession, IconsFollowTheWeavesOfTheLibrary) {
  make_library("Icon Weaves", {"Kept", "Gone"});
  {
    // Makes the library's file the current one for this block, since the counting and finding
    // below look only there.
    ResFileScope scope(weaving_library_file());
    EXPECT_EQ(tbx_count_current_file_resources(kWeaveIconType), 2);
    TbxHandle gone = tbx_find_named_resource_in_current_file(kWeaveResourceType, p("Gone"));
    ASSERT_NE(gone, nullptr);
    // This takes away the weave but not its icon, which is dropped only when the icons are brought
    // up to date.
    detach_and_free_resource(gone);
  }
  update_weave_icons();
  ResFileScope scope(weaving_library_file());
  EXPECT_EQ(tbx_count_current_file_resources(kWeaveIconType), 1);
}

TEST_F(WeaveSession, ElementCountsShowAsNumbersOrABang) {
  unsigned char out[256] = {};
  // The result starts with its length, so the characters begin at the second byte. A text that
  // does not evaluate gives a bang in place of a number.
  pattern_count_text("1-8", kPatternDigitAlphabet, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "8");
  pattern_count_text("1 - 8", kPatternDigitAlphabet, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "!");
  pattern_count_text("K>W", kDefaultColourAlphabet, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "8");
}

// A click into the tie-up grid changes the weave at once and Cancel keeps it; the change is
// applied and recorded as OK's is, so the palette's picture, drawn from the drawdown kept, agrees
// with a fill, which builds it anew, and with a replay.
TEST_F(WeaveSession, EditWeaveKeepsTheTieupClickedInTheGridOnCancelAndOk) {
  const ProgramResources resources;
  ASSERT_TRUE(resources.open());
  WeaveDraft* w = current_weave();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->tieup[0][7], 0) << "treadle 1 leaves shaft 8 down in the default twill";
  const std::string weft_before = w->weft_text;
  // The cell of treadle 1 and shaft 8: the grid starts 8 across and 10 down in the item, 17 a cell.
  const POINT treadle1_shaft8{8 + 8, 10 + 7 * 17 + 8};
  testkit::DialogAnswer answer(desktop_, kEditWeaveItemCount);
  // A new weft text is typed before the click, so that Cancel has both a change to drop and one to
  // keep.
  answer.answer({{kEditWeaveWeftText, L"1-3"}, {kEditWeaveTieup, {}, treadle1_shaft8}, {kEditWeaveCancel, {}}});
  EXPECT_TRUE(edit_weave()) << "the tie-up changed";
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(w->tieup[0][7], 1);
  EXPECT_EQ(std::string(w->weft_text), weft_before) << "Cancel leaves the texts as they were";
  // The drawdown is copied before it is rebuilt. If the two are equal, the dialog had already
  // brought it up to date with the new tie-up.
  const std::vector<uint32_t> kept(w->drawdown, w->drawdown + size_t(w->drawdown_picks) * w->drawdown_row_words);
  build_drawdown(w);
  EXPECT_EQ(kept, std::vector<uint32_t>(w->drawdown, w->drawdown + kept.size()));
  EXPECT_NE(recorded().find("tieup 0: 1 1 0 1 0 0 0 1"), std::string::npos);

  answer.answer({{kEditWeaveCancel, {}}});
  EXPECT_FALSE(edit_weave()) << "nothing changed";
  EXPECT_TRUE(answer.seen());
  // The recording was emptied by the last read, so a draft found here could only come from the
  // second dialog.
  EXPECT_EQ(recorded().find("weaving_draft"), std::string::npos);

  // The cell is lowered again by hand, because the click turns it over and OK needs a change of
  // its own to keep.
  w->tieup[0][7] = 0;
  answer.answer({{kEditWeaveTieup, {}, treadle1_shaft8}, {kEditWeaveOk, {}}});
  EXPECT_TRUE(edit_weave());
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(w->tieup[0][7], 1);
  EXPECT_NE(recorded().find("tieup 0: 1 1 0 1 0 0 0 1"), std::string::npos);
  // The release of the click that closed the dialog stays queued after the test.
  tbx_flush_events(kTbxEveryEvent, 0);
}

// A text item shows 255 characters of a longer weave text; leaving it as shown, or copying it,
// must not cut the text the weave holds.
TEST_F(WeaveSession, EditWeaveKeepsALongTextTheUserLeftAlone) {
  const ProgramResources resources;
  ASSERT_TRUE(resources.open());
  WeaveDraft* w = current_weave();
  ASSERT_NE(w, nullptr);
  std::string long_text;
  while (long_text.size() < 1000) long_text += "12345678";
  // The text is set and evaluated without being applied, so nothing is recorded until the dialog's
  // OK.
  set_weave_text(&w->warp_text, long_text.c_str());
  reevaluate_weave(w);
  ASSERT_EQ(w->threading_length, 1000);
  const std::string weft_before = w->weft_text;
  testkit::DialogAnswer answer(desktop_, kEditWeaveItemCount);

  answer.clicks({kEditWeaveOk});
  // OK reports a change and records the draft even when no text was touched.
  EXPECT_TRUE(edit_weave());
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(std::string(w->warp_text), long_text);
  EXPECT_EQ(w->threading_length, 1000);
  EXPECT_EQ(std::string(w->weft_text), weft_before);
  EXPECT_NE(recorded().find("weaving_draft"), std::string::npos);

  // Copying the warp must take the weave's own 1000 characters and not the 255 that the item
  // shows, so both the text and the number of picks are checked.
  answer.clicks({kEditWeaveCopyWarp, kEditWeaveOk});
  EXPECT_TRUE(edit_weave());
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(std::string(w->warp_text), long_text);
  EXPECT_EQ(std::string(w->weft_text), long_text) << "the copy carries the whole text";
  EXPECT_EQ(w->treadling_length, 1000);
  (void)recorded();
  // The release of the closing click is still queued and would otherwise reach a later test.
  tbx_flush_events(kTbxEveryEvent, 0);
}

}  // namespace
