// The clone point commands of session scripts: each line compiles, prints back and plays, and a
// recording begun while cloning from a document brings that document and its points back.
#include <gtest/gtest.h>

#include <string>

#include "brush_parameters.h"
#include "content/pattern_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/ListNode.h"
#include "paint/brush_host.h"
#include "paint/clone_point_scripts.h"
#include "paint/clone_points.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "windows/document_lifecycle.h"

namespace {

class CloneScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_builtin_script_commands());
    init_brush_engine();
    clone_points = ClonePoints{};
    clone_source = nullptr;
    current_brush_variant = default_brush_record();
    current_brush_variant.clone_type = 0;
    for (canvas* c : {&painted_, &source_}) {
      c->is_canvas = 1;
      c->width = 300;
      c->height = 200;
    }
    painted_.set_file_name("Painted.rif");
    source_.set_file_name("Sea wall.rif");
    list_head_init(document_list());
    list_prepend(document_list(), painted_.link);
    list_prepend(document_list(), source_.link);
    current_canvas = &painted_;
  }
  void TearDown() override {
    list_head_init(document_list());
    current_canvas = nullptr;
    clone_source = nullptr;
    clear_script_tables();
  }
  static std::string printed(ScriptSession* session) {
    std::string text;
    session->read_position = 0;
    EXPECT_TRUE(print_session(session, &text));
    session->read_position = 0;
    return text;
  }
  canvas painted_;
  canvas source_;
};

TEST_F(CloneScripts, EveryLinePrintsAsItWasWrittenAndPlays) {
  const std::string text =
      "clone_src_add X 40 Y 60\n"
      "clone_dest_add X 10 Y 20\n"
      "clone_move is_source 1 index 0 dx 1.750000 dy -0.500000\n";
  ScriptSession script;
  ASSERT_TRUE(compile_script_string(text, &script));
  EXPECT_EQ(printed(&script), text);
  PlaybackState state{};
  ASSERT_TRUE(play_session(&script, &state)) << script_error_code;
  const ClonePoints& cp = clone_points;
  EXPECT_EQ(current_brush_variant.clone_type, 1);
  // A played source point makes the document played into the clone source.
  EXPECT_EQ(clone_source, &painted_);
  EXPECT_EQ(cp.source_points[0].x, 41.75);
  EXPECT_EQ(cp.source_points[0].y, 59.5);
  EXPECT_EQ(cp.source_h[0], 41);
  EXPECT_EQ(cp.source_v[0], 60);
  EXPECT_EQ(cp.dest_h[0], 10);
  EXPECT_EQ(cp.dest_v[0], 20);
  EXPECT_EQ(cp.dest_remaining, 0);
}

// The type and flags are settings of the brush; played, the type brings the points with it.
TEST_F(CloneScripts, APlayedCloneTypeSetsThePointsItUses) {
  clone_source = &source_;
  const std::string text = "clone_type 7\nobey_source_selection 1\n4_pt_tiling 1\ncopy_source_selection 0\n";
  ScriptSession script;
  ASSERT_TRUE(compile_script_string(text, &script));
  EXPECT_EQ(printed(&script), text);
  PlaybackState state{};
  ASSERT_TRUE(play_session(&script, &state));
  EXPECT_EQ(current_brush_variant.clone_type, 7);
  EXPECT_EQ(clone_points.point_count, 4);
  EXPECT_EQ(clone_points.source_index, 4);
  EXPECT_EQ(clone_points.source_h[2], 299);
  EXPECT_EQ(clone_points.dest_v[2], 199);
  EXPECT_EQ(current_brush_variant.clone_flags, kCloneObeySourceSelection | kClone4PtTiling);
}

// Played at twice the size, the source and destination points in the document played into land at
// twice their recorded places, where the played strokes land, so the same part is cloned.
TEST_F(CloneScripts, PointsPlayedAtTwiceTheSizeLandAtTwiceTheirPlaces) {
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("clone_src_add X 40 Y 60\nclone_dest_add X 10 Y 20\n", &script));
  PlaybackState state{};
  state.mapping_active = 1;
  state.scale_h = state.scale_v = 2 * 65536;
  ASSERT_TRUE(play_session(&script, &state)) << script_error_code;
  EXPECT_EQ(clone_source, &painted_);
  EXPECT_EQ(clone_points.source_h[0], 80);
  EXPECT_EQ(clone_points.source_v[0], 120);
  EXPECT_EQ(clone_points.dest_h[0], 20);
  EXPECT_EQ(clone_points.dest_v[0], 40);
}

// A played point past the edge of the 300 by 200 document played into lands on its nearest
// pixel, as a click in the window's margin does, and is recorded there.
TEST_F(CloneScripts, PointsPlayedOffThePictureLandOnItsNearestPixel) {
  struct Case {
    const char* line;
    bool source;
    int16_t kept_h, kept_v;
  } const cases[] = {
      {"clone_src_add X -40 Y 500\n", true, 0, 199},
      {"clone_src_add X 320 Y -7\n", true, 299, 0},
      {"clone_click X 1000 Y 90\n", true, 299, 90},
      {"clone_dest_add X 150 Y -300\n", false, 150, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    clone_points = ClonePoints{};
    current_brush_variant.clone_type = 1;
    clone_points.point_count = 1;
    ScriptSession script, recording;
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
    ASSERT_TRUE(compile_script_string(k.line, &script));
    PlaybackState state{};
    const bool played = play_session(&script, &state);
    detach_recording_session(&recording);
    ASSERT_TRUE(played) << script_error_code;
    const ClonePoints& cp = clone_points;
    EXPECT_EQ(k.source ? cp.source_h[0] : cp.dest_h[0], k.kept_h);
    EXPECT_EQ(k.source ? cp.source_v[0] : cp.dest_v[0], k.kept_v);
    EXPECT_EQ((k.source ? cp.source_points[0] : cp.dest_points[0]).x, k.kept_h);
    const std::string kept = std::string(k.source ? "clone_src_add" : "clone_dest_add") + " X " +
                             std::to_string(k.kept_h) + " Y " + std::to_string(k.kept_v) + "\n";
    EXPECT_NE(printed(&recording).find(kept), std::string::npos) << printed(&recording);
  }
}

TEST_F(CloneScripts, TheOlderSourceClickFallsBackToOffsetCloning) {
  current_brush_variant.clone_type = 7;
  clone_points.point_count = 4;
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("clone_click X 5 Y 6\n", &script));
  EXPECT_EQ(printed(&script), "clone_click X 5 Y 6\n");
  PlaybackState state{};
  ASSERT_TRUE(play_session(&script, &state));
  EXPECT_EQ(current_brush_variant.clone_type, 1);
  EXPECT_EQ(clone_points.point_count, 1);
  EXPECT_EQ(clone_points.source_h[0], 5);
  EXPECT_EQ(clone_source, &painted_);
}

TEST_F(CloneScripts, MovesAreClampedAndBadLinesRefused) {
  ScriptSession clamped;
  ASSERT_TRUE(compile_script_string("clone_move is_source 4 index 9 dx 70000 dy -70000\n", &clamped));
  EXPECT_EQ(printed(&clamped), "clone_move is_source 1 index 3 dx 64000.000000 dy -64000.000000\n");
  for (const char* bad : {"clone_src_add X 4\n", "clone_dest_add Y 4 X 5\n", "clone_src_add X 1 Y 2 Z 3\n",
                          "clone_move is_source 1 index 0 dx 1\n"}) {
    ScriptSession refused;
    EXPECT_FALSE(compile_script_string(bad, &refused)) << bad;
  }
}

// A recording begun after the source was chosen: its playback first takes the clone source over
// (as the pattern of the recorded tool state does), and the recorded clone state gives back the
// document and the offset the strokes were painted with.
TEST_F(CloneScripts, ARecordingKeepsTheDocumentAndTheOffsetItClonedWith) {
  clone_source = &source_;
  set_clone_type(1, false, true);
  add_clone_source_at(&source_, 148, 114, false);
  add_clone_destination_point(EnginePoint{85, 76});
  const ClonePoints recorded_points = clone_points;
  ScriptSession script;
  session_put_clone_state(&script);
  EXPECT_EQ(printed(&script),
            "set_clone_source \"Sea wall.rif\"\n"
            "clone_move is_source 1 index 0 dx 148.000000 dy 114.000000\n"
            "clone_move is_source 0 index 0 dx 76.000000 dy 85.000000\n");

  picture pattern;
  pattern.width = 64;
  pattern.height = 16;
  clone_source = &pattern;
  reset_clone_points();
  PlaybackState state{};
  ASSERT_TRUE(play_session(&script, &state));
  EXPECT_EQ(clone_source, &source_);
  EXPECT_EQ(clone_points.source_points[0].x, recorded_points.source_points[0].x);
  EXPECT_EQ(clone_points.source_points[0].y, recorded_points.source_points[0].y);
  EXPECT_EQ(clone_points.dest_points[0].x, recorded_points.dest_points[0].x);
  EXPECT_EQ(clone_points.dest_points[0].y, recorded_points.dest_points[0].y);
  EXPECT_EQ(clone_points.source_h[0], 148);
  EXPECT_EQ(clone_points.dest_v[0], 85);

  // Without a document as the clone source there is nothing to name.
  clone_source = &pattern;
  ScriptSession none;
  session_put_clone_state(&none);
  EXPECT_TRUE(none.bytes.empty());
  clone_source = nullptr;
}

// Cloning from the current pattern, with destinations placed by clicks: the played pattern of the
// tool state puts the points on its corners, and the recorded moves take them to where they were.
TEST_F(CloneScripts, ARecordingKeepsThePointsPlacedOverThePattern) {
  picture pattern;
  pattern.width = 64;
  pattern.height = 16;
  current_pattern_state().pattern = &pattern;
  clone_source = &pattern;
  set_clone_type(4, false, true);  // rotate, two points
  add_clone_destination_at(120, 30);
  add_clone_destination_at(180, 90);
  const ClonePoints live = clone_points;
  ScriptSession script;
  session_put_clone_state(&script);
  EXPECT_EQ(printed(&script),
            "clone_move is_source 0 index 0 dx 120.000000 dy 30.000000\n"
            "clone_move is_source 0 index 1 dx 117.000000 dy 90.000000\n");

  reset_clone_points();  // as the played pattern record leaves them
  PlaybackState state{};
  ASSERT_TRUE(play_session(&script, &state)) << script_error_code;
  EXPECT_EQ(clone_source, &pattern);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(clone_points.dest_points[i].x, live.dest_points[i].x) << i;
    EXPECT_EQ(clone_points.dest_v[i], live.dest_v[i]) << i;
    EXPECT_EQ(clone_points.source_h[i], live.source_h[i]) << i;
  }
  current_pattern_state().pattern = nullptr;
  clone_source = nullptr;
}

// A document cloning from itself clones, played, from the document played into, which need not
// have its name: the points are placed again, and a played source point makes that document the
// clone source. A source click not yet followed by a stroke leaves its destination to the next
// stroke's start, live and played.
TEST_F(CloneScripts, ARecordingClonedFromItsOwnDocumentClonesFromTheOnePlayedInto) {
  canvas copy;
  copy.is_canvas = 1;
  copy.width = 300;
  copy.height = 200;
  copy.set_file_name("Painted copy.rif");
  list_prepend(document_list(), copy.link);
  picture pattern;
  pattern.width = 64;
  pattern.height = 16;
  const struct {
    bool stroked;
    const char* records;
  } cases[] = {
      {false, "clone_src_add X 148 Y 114\n"},
      {true, "clone_src_add X 148 Y 114\nclone_dest_add X 76 Y 85\nclone_move is_source 0 index 0 dx 0.250000 dy 0.000000\n"},
  };
  for (const auto& c : cases) {
    current_canvas = &painted_;
    clone_source = &painted_;
    set_clone_type(0, false, true);
    add_clone_source_at(&painted_, 148, 114, false);
    if (c.stroked) {
      add_clone_destination_point(EnginePoint{85, 76});
      play_clone_move(0, 0, 0.25, 0.0);  // a drag left it between pixels
    }
    const ClonePoints live = clone_points;
    ScriptSession script;
    session_put_clone_state(&script);
    EXPECT_EQ(printed(&script), c.records);

    current_canvas = &copy;
    clone_source = &pattern;  // as the played pattern of the tool state leaves it
    reset_clone_points();
    PlaybackState state{};
    ASSERT_TRUE(play_session(&script, &state)) << script_error_code;
    EXPECT_EQ(clone_source, &copy) << c.records;
    const ClonePoints& played = clone_points;
    EXPECT_EQ(played.source_index, live.source_index) << c.records;
    EXPECT_EQ(played.dest_remaining, live.dest_remaining) << c.records;
    EXPECT_EQ(played.source_points[0].x, live.source_points[0].x) << c.records;
    EXPECT_EQ(played.source_v[0], live.source_v[0]) << c.records;
    EXPECT_EQ(played.dest_points[0].x, live.dest_points[0].x) << c.records;
    EXPECT_EQ(played.dest_h[0], live.dest_h[0]) << c.records;
  }
  list_unlink(copy.link);
}

}  // namespace
