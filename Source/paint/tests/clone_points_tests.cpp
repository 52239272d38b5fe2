// The clone point rules: clone types, resets to the clone source's corners, source and
// destination placement, point drags, and what they record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brush_parameters.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "paint/paint_target.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"

namespace {

// The session the point rules record into, read back as one line per record: a 16-bit setting,
// a clone point command, a point drag, or any other record by its opcode.
ScriptSession g_recording;

// Decodes a copy of the session, because reading moves read_position, so a test can call this
// repeatedly without disturbing the recording. The loop ends when session_get_bytes no longer
// returns 0 for a whole header.
std::vector<std::string> calls() {
  ScriptSession read = g_recording;
  read.read_position = 0;
  std::vector<std::string> lines;
  ScriptRecordHeader h;
  while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == 0) {
    // The record's length counts its 8-byte header, so adding the rest to the position just after
    // the header gives the start of the next record. The jump at the end of the loop uses it,
    // which lets a body be read in part or not at all, as with opcodes that have no branch here.
    const size_t body = read.read_position + static_cast<size_t>(h.length - 8);
    if (h.opcode == kOpcodeShortSetting) {
      int16_t value = 0;
      session_get_bytes(&read, &value, 2, kScriptWords);
      lines.push_back("setting " + std::to_string(h.sub_code) + " " + std::to_string(value));
    } else if (h.opcode == kOpcodeCloneSourceAdd || h.opcode == kOpcodeCloneDestAdd) {
      int16_t xy[2] = {};
      session_get_bytes(&read, xy, 4, kScriptWords);
      lines.push_back("op " + std::to_string(h.opcode) + " " + std::to_string(xy[0]) + " " + std::to_string(xy[1]));
    } else if (h.opcode == kOpcodeCloneMove) {
      // The fields must be read in stored order: two 16-bit words (the source flag and the slot),
      // then the two reals, fetched one by one as extended values. std::to_string gives the reals
      // six decimals, so 1.75 appears as 1.750000.
      int16_t which[2] = {};
      double delta[2] = {};
      session_get_bytes(&read, which, 4, kScriptWords);
      session_get_bytes(&read, &delta[0], sizeof delta[0], kScriptExtended);
      session_get_bytes(&read, &delta[1], sizeof delta[1], kScriptExtended);
      lines.push_back("move " + std::to_string(which[0]) + " " + std::to_string(which[1]) + " " +
                      std::to_string(delta[0]) + " " + std::to_string(delta[1]));
    } else {
      lines.push_back("record " + std::to_string(h.opcode));
    }
    read.read_position = body;
  }
  return lines;
}
// Empties the bytes but leaves the flags, so the attached session stays open and goes on
// recording.
void clear_calls() { g_recording.bytes.clear(); }

class ClonePointsTest : public ::testing::Test {
 protected:
  // The point rules work on globals, so what an earlier test left must be reset here. The session
  // is replaced before its flags are set, since a fresh one would wipe them, and it is attached
  // after the reset. The 300 by 200 source is what puts the far corners at 299 and 199.
  void SetUp() override {
    init_brush_engine();
    clone_points = ClonePoints{};
    clone_source = nullptr;
    tracing_paper_shown = 0;
    clone_source_is_movie = 0;
    current_brush_variant = default_brush_record();
    current_brush_variant.clone_type = 0;
    g_recording = ScriptSession{};
    g_recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&g_recording);
    source_.width = 300;
    source_.height = 200;
  }
  // The globals outlive the fixture: clone_source may still point at its source_ member, so it is
  // cleared before that member is destroyed.
  void TearDown() override {
    clone_source = nullptr;
    detach_recording_session(&g_recording);
  }
  // Checks all four slots in both the real and the integer form, clockwise from the top left. The
  // far corners are the last pixels, width - 1 and height - 1, not the size itself.
  static void expect_corners(const ClonePoint* p, const int16_t* h, const int16_t* v) {
    const int16_t xs[4] = {0, 299, 299, 0}, ys[4] = {0, 0, 199, 199};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p[i].x, xs[i]);
      EXPECT_EQ(p[i].y, ys[i]);
      EXPECT_EQ(h[i], xs[i]);
      EXPECT_EQ(v[i], ys[i]);
    }
  }
  picture source_;
};

TEST_F(ClonePointsTest, ANewTypeWithACloneSourceStartsAtItsCorners) {
  clone_source = &source_;
  set_clone_type(1, false, true);
  clone_points.offset_h = 5;
  clone_points.second_offset_v = 7;
  clear_calls();
  set_clone_type(5, true, true);
  const ClonePoints& cp = clone_points;
  EXPECT_EQ(cp.point_count, 2);
  EXPECT_EQ(cp.source_index, 2);
  expect_corners(cp.source_points, cp.source_h, cp.source_v);
  expect_corners(cp.dest_points, cp.dest_h, cp.dest_v);
  // The OR is zero only if all four offsets are zero, including the two set to 5 and 7 above.
  EXPECT_EQ(cp.offset_h | cp.offset_v | cp.second_offset_h | cp.second_offset_v, 0);
  EXPECT_EQ(current_brush_variant.clone_type, 5);
  EXPECT_EQ(calls(), std::vector<std::string>{"setting 78 5"});

  // The same type again only zeroes the offsets: the points stay and nothing is recorded.
  clone_points.source_points[1].x = 42.5;
  clone_points.offset_v = 3;
  clear_calls();
  set_clone_type(5, true, true);
  EXPECT_EQ(clone_points.source_points[1].x, 42.5);
  EXPECT_EQ(clone_points.offset_v, 0);
  EXPECT_TRUE(calls().empty());
}

// Type 4 comes first so that the fall back to zero is a real change: it uses two points, and the
// count must drop to 0 with the type.
TEST_F(ClonePointsTest, UnknownTypesAreTypeZero) {
  set_clone_type(4, false, true);
  set_clone_type(23, false, true);
  EXPECT_EQ(current_brush_variant.clone_type, 0);
  EXPECT_EQ(clone_points.point_count, 0);
}

TEST_F(ClonePointsTest, ASourceClickWithTypeZeroSwitchesToOffsetCloning) {
  canvas doc;
  add_clone_source_at(&doc, 40, 60, false);
  EXPECT_EQ(current_brush_variant.clone_type, 1);
  // The type change is recorded ahead of the point, so a playback is already in type 1 when the
  // point arrives.
  EXPECT_EQ(calls(), (std::vector<std::string>{"setting 78 1", "op 277 40 60"}));
  EXPECT_EQ(clone_source, &doc);
  EXPECT_EQ(clone_points.source_points[0].x, 40.0);
  EXPECT_EQ(clone_points.source_v[0], 60);
  // The local canvas dies when the test body returns, before TearDown runs, so the global must let
  // go of it here.
  clone_source = nullptr;
}

TEST_F(ClonePointsTest, TheFirstSourcePointOnAnOpenDocumentNamesItAsTheCloneSource) {
  canvas open;
  open.is_canvas = 1;
  open.file_name = "Sky";  // an odd length: no pad byte
  clone_source = &open;
  set_clone_type(1, false, true);
  clear_calls();
  canvas doc;
  add_clone_source_at(&doc, 3, 4, false);
  EXPECT_EQ(calls(), (std::vector<std::string>{"record 76", "op 277 3 4"}));
  // The first 12 bytes are the naming record alone, ahead of the click's. Its header ends in the
  // total length, 12: 8 header bytes, one count byte (3) and the three letters. The opcode 76 is
  // stored high byte first.
  const std::vector<uint8_t> named(g_recording.bytes.begin(), g_recording.bytes.begin() + 12);
  EXPECT_EQ(named, (std::vector<uint8_t>{0, 76, 0, 0, 0, 0, 0, 12, 3, 'S', 'k', 'y'}));
  clone_source = nullptr;
}

TEST_F(ClonePointsTest, WithOnePointEachSourceClickRearmsTheDestination) {
  clone_source = &source_;
  set_clone_type(1, false, true);
  reset_clone_points();
  // An index equal to the point count means the single slot is already used, so the click below
  // has to wrap to slot 0, after which the index is 1 again.
  ASSERT_EQ(clone_points.source_index, 1);
  canvas doc;
  add_clone_source_at(&doc, 11, 12, false);
  EXPECT_EQ(clone_points.dest_remaining, 1);
  EXPECT_EQ(clone_points.source_h[0], 11);
  EXPECT_EQ(clone_points.source_index, 1);
  clone_source = nullptr;
}

TEST_F(ClonePointsTest, ANewCloneSourceAfterOffsetCloningStartsWithoutAnOffset) {
  // An artist clones with an offset (a source click, then a stroke that places the
  // destination), then makes a new clone: the new source must start unshifted.
  clone_source = &source_;
  set_clone_type(1, false, true);
  reset_clone_points();
  canvas doc;
  doc.width = 300;
  doc.height = 200;
  add_clone_source_at(&doc, 40, 30, false);
  add_clone_destination_at(150, 120);
  ASSERT_EQ(clone_points.dest_remaining, 0);
  // The two clicks lie 110 columns and 90 rows apart. Without a nonzero offset here, the zero
  // checks after the reset would prove nothing.
  ASSERT_NE(clone_points.offset_h | clone_points.offset_v, 0);

  picture fresh;
  fresh.width = 300;
  fresh.height = 200;
  // The source is swapped without another set_clone_type, which would zero the offsets itself, so
  // reset_clone_points has to clear them alone.
  clone_source = &fresh;
  reset_clone_points();
  expect_corners(clone_points.source_points, clone_points.source_h, clone_points.source_v);
  expect_corners(clone_points.dest_points, clone_points.dest_h, clone_points.dest_v);
  EXPECT_EQ(clone_points.offset_h | clone_points.offset_v, 0);
  EXPECT_TRUE(tracing_paper_available(&doc));
  clone_source = nullptr;
}

// Type 8 uses four destinations, and dest_remaining counts down as they fill: the third click, at
// 21, 22, goes to slot 2 and leaves 1. A fifth click starts over at slot 0 and leaves 3.
TEST_F(ClonePointsTest, DestinationClicksCycleThroughTheSlots) {
  set_clone_type(8, false, true);
  ASSERT_EQ(clone_points.dest_remaining, 4);
  const int16_t remaining[4] = {3, 2, 1, 0};
  for (int16_t i = 0; i < 4; ++i) {
    add_clone_destination_at(static_cast<int16_t>(10 * i + 1), static_cast<int16_t>(10 * i + 2));
    EXPECT_EQ(clone_points.dest_h[i], 10 * i + 1);
    EXPECT_EQ(clone_points.dest_points[i].y, 10 * i + 2);
    EXPECT_EQ(clone_points.dest_remaining, remaining[i]);
  }
  add_clone_destination_at(99, 98);
  EXPECT_EQ(clone_points.dest_h[0], 99);
  EXPECT_EQ(clone_points.dest_remaining, 3);
  // The engine's callback places points the same way but records nothing.
  clear_calls();
  // An EnginePoint holds the vertical coordinate first, so {7, 8} lands at column 8, row 7. It
  // takes slot 1 because the click at 99, 98 took slot 0.
  add_clone_destination_point(EnginePoint{7, 8});
  EXPECT_EQ(clone_points.dest_h[1], 8);
  EXPECT_EQ(clone_points.dest_v[1], 7);
  EXPECT_TRUE(calls().empty());
}

// SetUp leaves the type at zero. The call still clears the pending count and the offset, though it
// stores no point.
TEST_F(ClonePointsTest, TypeZeroPlacesNoDestination) {
  clone_points.dest_remaining = 2;
  clone_points.offset_h = 4;
  add_clone_destination_point(EnginePoint{5, 5});
  EXPECT_EQ(clone_points.dest_remaining, 0);
  EXPECT_EQ(clone_points.offset_h, 0);
  EXPECT_EQ(clone_points.dest_h[0], 0);
}

TEST_F(ClonePointsTest, OnlyMappingTypesTurnTracingPaperOff) {
  const struct {
    int16_t type;
    uint8_t tracing_after;
  } cases[] = {{0, 1}, {1, 1}, {7, 0}};
  for (const auto& k : cases) {
    // Switched on again for each case, so that no result depends on the type tried before it.
    tracing_paper_shown = 1;
    set_clone_type(k.type, false, true);
    EXPECT_EQ(tracing_paper_shown, k.tracing_after) << "type " << k.type;
  }
}

// Slot 2 starts at the bottom right corner, 299, 199. The real form takes the full delta, giving
// 300.75 and 198.5. The integer form takes the delta cut toward zero, 1 and 0, giving 300 and 199;
// cutting the sums instead would give 198 for the row.
TEST_F(ClonePointsTest, APlayedBackMoveAddsTheDeltaToBothForms) {
  clone_source = &source_;
  set_clone_type(7, false, true);
  clear_calls();
  play_clone_move(1, 2, 1.75, -0.5);
  EXPECT_EQ(clone_points.source_points[2].x, 299 + 1.75);
  EXPECT_EQ(clone_points.source_points[2].y, 199 - 0.5);
  EXPECT_EQ(clone_points.source_h[2], 300);
  EXPECT_EQ(clone_points.source_v[2], 199);
  // Recorded again with both reals.
  EXPECT_EQ(calls(), std::vector<std::string>{"move 1 2 1.750000 -0.500000"});
  EXPECT_EQ(g_recording.bytes.size(), static_cast<size_t>(kCloneMoveRecordLength));
  play_clone_move(0, 9, 1.0, 1.0);  // a damaged record's slot changes nothing
  // Slots run from 0 to 3, so slot 9 is refused before anything is recorded, and the earlier move
  // remains the one record.
  EXPECT_EQ(calls().size(), 1u);
}

TEST_F(ClonePointsTest, FlagSettersRecordTheirSettings) {
  set_four_pt_tiling(true);
  set_obey_source_selection(true);
  set_copy_source_selection(false);
  // The flags share one field and are compared as a whole, so a setter that disturbed another's
  // bit would fail here. Switching a flag off is recorded too, with the value 0, and the records
  // keep the order of the calls.
  EXPECT_EQ(current_brush_variant.clone_flags, kClone4PtTiling | kCloneObeySourceSelection);
  EXPECT_EQ(calls(), (std::vector<std::string>{"setting 81 1", "setting 79 1", "setting 80 0"}));
}

}  // namespace
