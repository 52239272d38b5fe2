#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "app/files/preference_fields.h"
#include "brushes/brush_controls.h"
#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "colour_profiles.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "commands/CommandInvocation.h"
#include "commands/menu_conditions.h"
#include "content/contents_manager.h"
#include "document/tree/DocFileInfo.h"
#include "files/doc_file_types.h"
#include "files/save_flow.h"
#include "paint/clone_points.h"
#include "paint/clone_use.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tile_engine_run.h"
#include "tools/tool_stack.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/clone_commands.h"
#include "windows/view_toggles.h"
#include "windows/tests/windows_fixture.h"

namespace {

using windowstest::WindowsTest;

class CloneCommandsTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    ASSERT_TRUE(tiles_.start("clone_test"));
    session_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session_);
    saved_options_ = quick_clone_options();
    saved_clone_sample_ = current_brush_variant.clone_sample;
  }
  void TearDown() override {
    detach_recording_session(&session_);
    quick_clone_options() = saved_options_;
    current_brush_variant.clone_sample = saved_clone_sample_;
    tracing_paper_shown = 0;
    clone_source = nullptr;
    WindowsTest::TearDown();
    tiles_.stop();
  }
  // A document of known pixels whose top bytes vary, opened and current.
  canvas* open_source(int16_t w, int16_t h, const std::string& name) {
    canvas* c = create_document_canvas(w, h, "/tmp/" + name, 72.0, 0, 0, 0, 0x00336699, false);
    EXPECT_NE(c, nullptr);
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t y = 0; y < h; ++y) {
      for (int16_t x = 0; x < w; ++x)
        row[static_cast<size_t>(x)] = (static_cast<uint32_t>(x * 37 + y) << 24) | (static_cast<uint32_t>(x) << 16) |
                                      (static_cast<uint32_t>(y) << 8) | 0x5A;
      c->plane_database(plane_colour)->pb_put(y, 0, w, row.data());
    }
    c->header_word_a = 64;
    c->native_option = 1;
    c->resolution = 150.0f;
    EXPECT_TRUE(open_document_window(c, false, ""));
    return c;
  }
  static uint32_t pixel(canvas* c, int16_t x, int16_t y) {
    uint32_t v = 0;
    c->plane_database(plane_colour)->pb_get(y, x, 1, &v);
    return v;
  }
  // Each record of a session, whole, in order.
  static std::vector<std::vector<uint8_t>> records_of(const ScriptSession& session) {
    std::vector<std::vector<uint8_t>> found;
    const std::vector<uint8_t>& b = session.bytes;
    for (size_t at = 0; at + 8 <= b.size();) {
      const size_t length = static_cast<size_t>(b[at + 4]) << 24 | b[at + 5] << 16 | b[at + 6] << 8 | b[at + 7];
      if (length < 8 || at + length > b.size()) break;
      found.emplace_back(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + length));
      at += length;
    }
    return found;
  }
  static int16_t opcode_of(const std::vector<uint8_t>& record) {
    return static_cast<int16_t>(record[0] << 8 | record[1]);
  }
  static std::vector<int16_t> opcodes_of(const ScriptSession& session) {
    std::vector<int16_t> opcodes;
    for (const auto& record : records_of(session)) opcodes.push_back(opcode_of(record));
    return opcodes;
  }
  // The records of an opcode recorded since the last call (opening a window records too).
  std::vector<std::vector<uint8_t>> take_recorded(int16_t opcode) {
    std::vector<std::vector<uint8_t>> found;
    for (auto& record : records_of(session_))
      if (opcode_of(record) == opcode) found.push_back(std::move(record));
    session_.bytes.clear();
    return found;
  }

  riptest::TileEngineRun tiles_;
  ScriptSession session_;
  uint8_t saved_options_ = 0;
  uint8_t saved_clone_sample_ = 0;
};

TEST_F(CloneCommandsTest, CloneCopiesTheCompositeOpaqueIntoANewCurrentDocumentAndRecordsIt) {
  canvas* source = open_source(300, 250, "Harbour");
  clone_document();
  canvas* clone = current_canvas;
  ASSERT_NE(clone, source);
  EXPECT_EQ(clone_source, source);
  EXPECT_EQ(clone->file_name, "Clone of Harbour");
  EXPECT_EQ(clone->width, 300);
  EXPECT_EQ(clone->height, 250);
  EXPECT_EQ(clone->paper_colour, 0x00336699u);
  EXPECT_EQ(clone->header_word_a, 64);
  EXPECT_EQ(clone->native_option, 1);
  EXPECT_EQ(clone->header_word_b, 7);
  EXPECT_FLOAT_EQ(clone->resolution, 150.0f);
  // Across the block seams at 240 and in the clipped last blocks.
  for (auto [x, y] : {std::pair<int16_t, int16_t>{0, 0}, {239, 239}, {240, 240}, {299, 249}, {17, 241}}) {
    const uint32_t want = (pixel(source, x, y) & 0x00FFFFFF) | 0xFF000000u;
    EXPECT_EQ(pixel(clone, x, y), want) << x << "," << y;
  }
  const auto recorded = take_recorded(kCloneOpcode);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].size(), 8u);
}

// The clone's pixels are the source's numbers, so they mean the same colours only in the
// source's profile: Clone and Quick Clone both carry it, and a source following the working
// profile gives a clone that follows it too.
TEST_F(CloneCommandsTest, TheCloneIsInTheSourcesColourProfile) {
  canvas* source = open_source(40, 30, "Lagoon");
  ASSERT_NE(source->colour_document, nullptr);
  source->colour_document->AssignProfileFile(cmtest::linear_path());
  ASSERT_EQ(source->colour_document->GetProfile()->description, cmtest::kLinearDescription);
  for (bool quick : {false, true}) {
    set_current_document(source);
    if (quick) quick_clone(true, false, false, false);
    else clone_document();
    canvas* clone = current_canvas;
    ASSERT_NE(clone, source);
    ASSERT_NE(clone->colour_document, nullptr);
    EXPECT_EQ(clone->colour_document->GetProfile()->description, cmtest::kLinearDescription) << quick;
    EXPECT_FALSE(clone->colour_document->HasNoProfile()) << quick;
  }
  set_current_document(source);
  source->colour_document->SetNoProfile(true);
  clone_document();
  ASSERT_NE(current_canvas, source);
  EXPECT_TRUE(current_canvas->colour_document->HasNoProfile());
  EXPECT_EQ(current_canvas->colour_document->GetProfile()->description, cmtest::kSrgbDescription);
}

// A clone over its original would look as if nothing had happened: each new window of the default
// place steps one title bar down and right from the windows already there.
TEST_F(CloneCommandsTest, EachCloneOpensItsWindowClearOfTheWindowsAlreadyThere) {
  auto top_left = [](canvas* c) {
    ShortRect r{};
    tbx_window_screen_rect(c->window->GetToolboxWindow(), kTbxContentRect, &r);
    return std::pair<int, int>{r.top, r.left};
  };
  canvas* source = open_source(120, 90, "Quay");
  clone_document();
  canvas* first = current_canvas;
  clone_document();
  canvas* second = current_canvas;
  ASSERT_NE(first, source);
  ASSERT_NE(second, first);
  const auto [top, left] = top_left(source);
  const int step = top_left(first).first - top;
  EXPECT_GT(step, 0);
  EXPECT_EQ(top_left(first), (std::pair<int, int>{top + step, left + step}));
  EXPECT_EQ(top_left(second), (std::pair<int, int>{top + 2 * step, left + 2 * step}));
}

TEST_F(CloneCommandsTest, QuickCloneFollowsThePreferenceAndRecordsItNotThePlayedValues) {
  canvas* source = open_source(50, 40, "Dunes");
  quick_clone_options() = kQuickCloneClearImage | kQuickCloneSwitchBrush | kQuickCloneCloneColor;
  current_brush_variant.clone_sample = 0;
  // Played back blank with tracing paper; what is recorded is the preference.
  quick_clone(true, true, false, false);
  canvas* clone = current_canvas;
  ASSERT_NE(clone, source);
  EXPECT_EQ(pixel(clone, 10, 10) & 0x00FFFFFF, 0x00336699u);
  const auto recorded = take_recorded(kQuickCloneOpcode);
  ASSERT_EQ(recorded.size(), 1u);
  const std::vector<uint8_t> want = {0x01, 0x50, 0, 0, 0, 0, 0, 16, 0, 1, 0, 0, 0, 1, 0, 1};
  EXPECT_EQ(recorded[0], want);
}

TEST_F(CloneCommandsTest, CloneColourAloneTurnsTheBrushsOptionOn) {
  open_source(20, 20, "Reeds");
  current_brush_variant.clone_sample = 0;
  quick_clone_options() = kQuickCloneCloneColor;
  CommandInvocation invocation = performed_invocation();
  quick_clone_action(&invocation);
  EXPECT_TRUE(brush_uses_clone_colour());
  // Already on, it stays on.
  quick_clone_action(&invocation);
  EXPECT_TRUE(brush_uses_clone_colour());
  // Also while a tool paints with a variant of its own whose option is off: the user's brush
  // keeps its option on.
  BrushVariantRecord tool_variant{};
  the_brush_substitution().set_substitute(&tool_variant);
  quick_clone_action(&invocation);
  the_brush_substitution().clear_substitute();
  EXPECT_EQ(current_brush_variant.clone_sample, 1);
}

TEST_F(CloneCommandsTest, TracingPaperIsOnAfterEveryQuickCloneAskingForIt) {
  open_source(20, 20, "Fern");
  quick_clone_options() = kQuickCloneTracingPaper | kQuickCloneClearImage;
  for (int i = 0; i < 2; ++i) {
    quick_clone_action(nullptr);
    EXPECT_EQ(tracing_paper_shown, 1) << i;
  }
}

// A new clone source turns tracing paper off, and the menu check mirrors it for the next clone.
TEST_F(CloneCommandsTest, ANewCloneSourceTurnsTracingPaperOffWithItsMenuCheck) {
  open_source(20, 20, "Fern");
  quick_clone_options() = kQuickCloneTracingPaper | kQuickCloneClearImage;
  quick_clone_action(nullptr);
  ASSERT_EQ(tracing_paper_shown, 1);
  ASSERT_EQ(query_menu_condition(kTracingPaperShownCondition), 1);
  quick_clone_options() = kQuickCloneClearImage;
  quick_clone_action(nullptr);
  EXPECT_EQ(tracing_paper_shown, 0);
  EXPECT_EQ(query_menu_condition(kTracingPaperShownCondition), 0);
}

TEST_F(CloneCommandsTest, NothingHappensWithoutADocument) {
  set_current_document(nullptr);
  clone_document();
  quick_clone(false, false, false, false);
  EXPECT_EQ(current_canvas, nullptr);
  EXPECT_TRUE(take_recorded(kQuickCloneOpcode).empty());
  EXPECT_TRUE(take_recorded(kCloneOpcode).empty());
}

TEST_F(CloneCommandsTest, CloneWithTheCommandModifierOpensAFileAndACancelRecordsNothing) {
  canvas* source = open_source(20, 20, "Pier");
  tbxtest_clear_answers();
  tbxtest_push_file_answer(2, "");
  CommandInvocation invocation = performed_invocation(0, 0, 0x100);
  clone_menu_action(&invocation);
  EXPECT_EQ(current_canvas, source);
  EXPECT_EQ(clone_source, source);
  EXPECT_TRUE(take_recorded(kCloneOpenOpcode).empty());
}

TEST_F(CloneCommandsTest, LongNamesKeepTheirEnds) {
  std::wstring result;
  EXPECT_EQ(make_clone_name(L"Beach", result), L"Clone of Beach");
  const std::wstring long_name(70, L'a');
  make_clone_name(long_name.substr(0, 60) + L"0123456789", result);
  EXPECT_EQ(result.size(), kCloneNameMaxLength);
  EXPECT_EQ(result.substr(0, 30), L"Clone of aaaaaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(result.substr(30, 3), L"...");
  EXPECT_EQ(result.substr(33), L"aaaaaaaaaaaaaaaaaaaa0123456789");
}

// An artist's cloning session, recorded: Clone (or Quick Clone copying the picture), a type and a
// switch chosen on the Cloning card, two destination points placed by clicks and one of them
// dragged. Played back from the original later in the same run, with the live clone still open,
// the session makes a clone of the original again (not of the live clone, which has the name the
// new one gets), clones from the original and leaves the points, the type and the switch where the
// live session left them.
TEST_F(CloneCommandsTest, ARecordedCloningSessionPlaysBackToTheSameCloneAndPoints) {
  ASSERT_TRUE(register_builtin_script_commands());
  const BrushVariantRecord brush = current_brush_variant;
  quick_clone_options() = 0;
  const struct {
    const char* source_name;
    void (*clone)();
  } cases[] = {{"Quay", clone_document}, {"Mole", [] { quick_clone_action(nullptr); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source_name);
    attach_recording_session(&session_);  // building the tables forgot the sessions
    canvas* source = open_source(120, 90, c.source_name);
    session_.bytes.clear();
    session_.read_position = 0;
    c.clone();
    canvas* live_clone = current_canvas;
    ASSERT_NE(live_clone, source);
    choose_clone_type(4);
    set_obey_source_selection(true);
    add_clone_destination_at(30, 20);
    add_clone_destination_at(90, 70);
    play_clone_move(0, 1, 2.5, -1.0);  // the drag's end records what it moved
    const ClonePoints live = clone_points;
    detach_recording_session(&session_);

    // As a fresh run has them: the original current, the brush as it comes, no points, no source.
    set_current_document(source);
    current_brush_variant = brush;
    clone_points = ClonePoints{};
    clone_source = nullptr;
    session_.read_position = 0;
    PlaybackNode node;
    ASSERT_TRUE(play_session(&session_, &node)) << script_error_code;
    canvas* played_clone = current_canvas;
    ASSERT_NE(played_clone, source);
    ASSERT_NE(played_clone, live_clone);
    EXPECT_EQ(played_clone->file_name, live_clone->file_name);
    EXPECT_EQ(clone_source, source);
    EXPECT_EQ(current_brush_variant.clone_type, 4);
    EXPECT_EQ(current_brush_variant.clone_flags & kCloneObeySourceSelection, kCloneObeySourceSelection);
    EXPECT_EQ(clone_points.point_count, live.point_count);
    EXPECT_EQ(clone_points.source_index, live.source_index);
    EXPECT_EQ(clone_points.dest_remaining, live.dest_remaining);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(clone_points.source_points[i].x, live.source_points[i].x) << i;
      EXPECT_EQ(clone_points.source_points[i].y, live.source_points[i].y) << i;
      EXPECT_EQ(clone_points.dest_points[i].x, live.dest_points[i].x) << i;
      EXPECT_EQ(clone_points.dest_points[i].y, live.dest_points[i].y) << i;
      EXPECT_EQ(clone_points.dest_h[i], live.dest_h[i]) << i;
    }
    for (auto [x, y] : {std::pair<int16_t, int16_t>{0, 0}, {60, 45}, {119, 89}})
      EXPECT_EQ(pixel(played_clone, x, y), pixel(live_clone, x, y)) << x << "," << y;
    current_brush_variant = brush;
  }
  clear_script_tables();
}

// Clone Forwarding, recorded: the current document made the clone source and a file chosen in
// the open dialog opened as the destination. Played back with the source current, in a fresh run
// (the destination not open) or later in the same run (the destination still open), the session
// has the file open once, as the current document, clones from the source and leaves the picture
// the file holds.
TEST_F(CloneCommandsTest, ARecordedCloneForwardingOpensTheDestinationOnceAndClonesFromTheSource) {
  setenv("XDG_CONFIG_HOME", (tbxtest::test_folder("clone-forwarding-") + "/cfg").c_str(), 1);
  delete_contents_manager();
  ContentsManager::Instance()->PrepareUserFolders(2, true);
  struct ContentsGone {
    ~ContentsGone() { delete_contents_manager(); }
  } contents_gone;
  const std::string file = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes() + "Lee shore.rif";
  {
    canvas* made = open_source(80, 60, "Lee shore.rif");
    made->set_path(file);
    if (!made->file_info) made->file_info = new DocFileInfo;
    made->file_info->SetType(kDocFileNative);
    made->has_file = 1;
    ASSERT_EQ(save_document(made, 1, false, false, false), 0);
    ASSERT_TRUE(close_current_document(false));
  }
  ASSERT_TRUE(register_builtin_script_commands());
  canvas* source = open_source(120, 90, "Breakwater");
  const auto destinations = [] {
    std::vector<canvas*> found;
    for (ListNode* n = document_list().next; n != &document_list(); n = n->next)
      if (document_of_link(n)->file_name == "Lee shore.rif") found.push_back(document_of_link(n));
    return found;
  };
  for (bool left_open : {false, true}) {
    SCOPED_TRACE(left_open ? "the destination left open" : "a fresh run");
    set_current_document(source);
    attach_recording_session(&session_);  // building the tables forgot the sessions
    session_.bytes.clear();
    tbxtest_clear_answers();
    tbxtest_push_file_answer(1, file.c_str());
    clone_forwarding_action(nullptr);
    canvas* live = current_canvas;
    ASSERT_NE(live, source);
    EXPECT_EQ(live->file_name, "Lee shore.rif");
    EXPECT_EQ(clone_source, source);
    const uint32_t live_pixel = pixel(live, 40, 30);
    detach_recording_session(&session_);
    EXPECT_EQ(opcodes_of(session_), std::vector<int16_t>{kCloneOpenOpcode}) << "the open plays as clone_open";

    if (!left_open) { ASSERT_TRUE(close_current_document(false)); }
    set_current_document(source);
    clone_source = nullptr;
    session_.read_position = 0;
    ScriptSession again;  // recording the playback
    again.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&again);
    PlaybackNode node;
    ASSERT_TRUE(play_session(&session_, &node)) << script_error_code;
    detach_recording_session(&again);
    // Recorded again only when the file opened: one already open only comes forward.
    EXPECT_EQ(opcodes_of(again), left_open ? std::vector<int16_t>{} : std::vector<int16_t>{kCloneOpenOpcode});
    const std::vector<canvas*> opened = destinations();
    ASSERT_EQ(opened.size(), 1u) << "the destination is open once";
    EXPECT_EQ(current_canvas, opened[0]);
    EXPECT_EQ(clone_source, source);
    EXPECT_EQ(pixel(opened[0], 40, 30), live_pixel);
    set_current_document(opened[0]);
    ASSERT_TRUE(close_current_document(false));
  }
  clear_script_tables();
}

// The three commands' text forms: parsed to records, printed back.
TEST_F(CloneCommandsTest, ScriptLinesRoundTrip) {
  struct Case {
    ScriptCommandHandler handler;
    std::string line;
    std::string printed;
    size_t bytes;
  };
  const Case cases[] = {
      {quick_clone_command, "clear_image 1 tracing_paper 7 switch_brush 0 clone_color 1",
       "quick_clone clear_image 1 tracing_paper 1 switch_brush 0 clone_color 1\n", 16},
      {clone_open_command, "\"Sea wall\"", "clone_open \"Sea wall\"\n", 18},
      {clone_command, "", "clone\n", 8},
  };
  for (const Case& c : cases) {
    ScriptSession stored;
    ScriptTextCursor cursor = script_cursor(c.line, &stored);
    ASSERT_TRUE(c.handler(kScriptParse, &stored, nullptr, &cursor)) << c.line;
    ASSERT_EQ(stored.bytes.size(), c.bytes) << c.line;
    ScriptRecordHeader header{};
    ASSERT_EQ(session_get_bytes(&stored, &header, kRecordHeaderBytes, kScriptHeader), 0);
    std::string printed;
    set_script_print_target(&printed);
    EXPECT_TRUE(c.handler(kScriptPrint, &stored, &header, nullptr));
    set_script_print_target(nullptr);
    EXPECT_EQ(printed, c.printed);
  }
  ScriptSession refused;
  const std::string extra = "extra";
  ScriptTextCursor cursor = script_cursor(extra, &refused);
  EXPECT_FALSE(clone_command(kScriptParse, &refused, nullptr, &cursor));
}

}  // namespace
