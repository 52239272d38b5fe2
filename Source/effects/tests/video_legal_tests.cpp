// Video Legal Colors: the limiting of colours per television system, the session command, and a
// played-back run over a real document as one undo step.
#include <gtest/gtest.h>

#include "shown_document.h"

#include <string>
#include <vector>

#include "color/video_legal_tables.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/video_legal.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tile_engine_run.h"

namespace {

// Checks colour limiting at three levels: single pixels, the script command's record, and a whole
// canvas. The pixel helper rebuilds the shared tables for one system and passes a row of one pixel
// through them, so the tables must be allocated first. The script tests parse text into a session
// record, read its header, then hand both to the same handler to print or play. The current
// canvas, the print target and the attached recording are shared state, which the tests put back
// themselves.
uint32_t legal(uint32_t pixel, int16_t system) {
  build_video_legal_tables(system);
  uint32_t out = 0;
  legalize_video_row(&pixel, &out, 1);
  return out;
}

TEST(VideoLegalTables, GreysStayAndOverbrightColoursAreScaledByOneFactorKeepingTheTopByte) {
  ASSERT_TRUE(alloc_video_legal_tables());
  for (int16_t system : {kVideoNtsc, kVideoPal}) {
    SCOPED_TRACE(system);
    for (uint32_t grey : {0x000000u, 0x808080u, 0xFFFFFFu}) EXPECT_EQ(legal(0x7F000000u | grey, system), 0x7F000000u | grey);
    const uint32_t yellow = legal(0x40FFFF00u, system);
    EXPECT_EQ(yellow >> 24, 0x40u);
    const uint32_t r = yellow >> 16 & 0xFF, g = yellow >> 8 & 0xFF;
    EXPECT_LT(r, 0xFFu);
    EXPECT_EQ(r, g);  // one factor for every channel
    EXPECT_EQ(yellow & 0xFF, 0u);
    // A colour within the limits passes unchanged.
    EXPECT_EQ(legal(0x00806040u, system), 0x00806040u);
  }
  // The output starts at a value that no limited white could give, so it shows whether the row
  // function wrote anything once the tables are gone.
  free_video_legal_tables();
  uint32_t in = 0xFFFFFF, out = 0x12345678;
  legalize_video_row(&in, &out, 1);  // without tables: nothing
  EXPECT_EQ(out, 0x12345678u);
}

TEST(VideoLegalScript, TheSystemIsClampedAndPrintsBack) {
  ScriptSession out;
  // System 5 lies above the range and is already stored as 2, which the printed text shows.
  const std::string body = " system 5";
  ScriptTextCursor cursor = script_cursor(body, &out);
  ASSERT_TRUE(video_legal_script_handler(kScriptParse, &out, nullptr, &cursor));
  ScriptSession in;
  in.bytes = out.bytes;
  ScriptRecordHeader h;
  // The header is read off first, because the handler takes it apart from the session and goes on
  // reading at the record's body.
  ASSERT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kVideoLegalOpcode);
  EXPECT_EQ(h.length, kVideoLegalRecordLength);
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(video_legal_script_handler(kScriptPrint, &in, &h, nullptr));
  // The target points at a local string, so it is cleared before that string goes.
  set_script_print_target(nullptr);
  EXPECT_EQ(text, "enforce_video_legal system 2\n");
}

TEST(VideoLegalRun, APlayedBackCommandLimitsTheCanvasAsOneUndoStepAndIsRecorded) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("video_legal", 0, 50));
  install_undo_pool();
  set_undo_levels(5);
  canvas* c = create_canvas(20, 20, "/tmp/video.rif", 0x00FFFF00, false);
  ASSERT_NE(c, nullptr);
  testkit::ShownDocument shown;
  ASSERT_TRUE(shown.show(c));
  current_canvas = c;
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  // The recording is attached before the command plays, so that its bytes can be compared with the
  // record played.
  attach_recording_session(&recording);
  ScriptSession s;
  const std::string body = " system 1";
  ScriptTextCursor cursor = script_cursor(body, &s);
  ASSERT_TRUE(video_legal_script_handler(kScriptParse, &s, nullptr, &cursor));
  ScriptSession in;
  in.bytes = s.bytes;
  ScriptRecordHeader h;
  session_get_bytes(&in, &h, sizeof h, kScriptHeader);
  ASSERT_TRUE(video_legal_script_handler(kScriptPlay, &in, &h, nullptr));
  const uint32_t after = c->plane_database(plane_colour)->GetPixel(5, 5);
  EXPECT_LT(after >> 16 & 0xFF, 0xFFu);
  EXPECT_EQ(after >> 24, 0u);
  EXPECT_EQ(recording.bytes, s.bytes);
  EXPECT_EQ(c->document_changed.changed, 1);
  // A single undo brings the yellow back, which shows that the whole run made one step.
  undo_last_operation(true);
  EXPECT_EQ(c->plane_database(plane_colour)->GetPixel(5, 5) & 0xFFFFFF, 0xFFFF00u);
  detach_recording_session(&recording);
  current_canvas = nullptr;
  shown.close();
}

}  // namespace
