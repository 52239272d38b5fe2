/*
 * Checks the grid paper at three levels: pixels rendered into a plain buffer, a grid applied to a
 * real canvas, and the settings as a script record. The pattern tests turn the rendered buffer
 * into rows of text, so an expected grid can be read as a picture. The canvas and script tests
 * work through the shared settings record, which they set to defaults before use. The script tests
 * record those settings or parse them from text, then print or compare the bytes, so printing and
 * parsing are held to the same format.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "shown_document.h"

#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "tile_engine_run.h"
#include "view/grid_paper.h"

namespace {

constexpr uint32_t kLine = 0x8080FF, kWhite = 0xFFFFFF;

// The pattern over a square at the origin as text: '#' the line colour, '.' anything else.
std::vector<std::string> pattern(const GridSettings& s, int16_t side, int16_t at = 0) {
  // The filler differs from both default colours, so a pixel the renderer leaves alone reads as
  // '.', just as a background pixel does. Telling those two apart needs a look at the raw buffer.
  std::vector<uint32_t> px(static_cast<size_t>(side) * side, 0x123456);
  render_grid_paper_rows(s, px.data(), ShortRect{at, at, static_cast<int16_t>(at + side), static_cast<int16_t>(at + side)});
  std::vector<std::string> rows;
  for (int y = 0; y < side; ++y) {
    std::string row;
    for (int x = 0; x < side; ++x) row += px[y * side + x] == s.line_colour ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(GridPaperPattern, DefaultLinesStartHalfAThicknessEarlyAndThicknessRoundsHalvesDown) {
  GridSettings s;
  // With spacing 12 and thickness 1, the line at 12 starts at 11.5 and lands on pixel 11; the one
  // at 24 lands on 23.
  std::vector<std::string> p = pattern(s, 30);
  const std::string plain_row = std::string(11, '.') + "#" + std::string(11, '.') + "#" + std::string(6, '.');
  EXPECT_EQ(p[0], plain_row);  // the line at 0 starts at -0.5 and falls outside
  EXPECT_EQ(p[11], std::string(30, '#'));
  EXPECT_EQ(p[23], std::string(30, '#'));
  EXPECT_EQ(p[12], plain_row);
  std::vector<uint32_t> px(30 * 30, 0);
  render_grid_paper_rows(s, px.data(), ShortRect{0, 0, 30, 30});
  EXPECT_EQ(px[0], kWhite);  // the background
  s.thickness = 2.5f;  // 2 pixels, from 10.75
  EXPECT_EQ(pattern(s, 30)[0].substr(8, 6), "..##..");
  s.thickness = 0.4f;  // still one pixel
  EXPECT_EQ(pattern(s, 30)[0].substr(10, 3), ".#.");
  // A rectangle elsewhere sees the same grid: column 35 is a line (36 - 0.5 covers 35).
  s.thickness = 1;
  EXPECT_EQ(pattern(s, 10, 30)[0].substr(0, 7), ".....#.");
}

TEST(GridPaperPattern, KindsChooseLinesOrDotsAndTransparencyKeepsTheBackground) {
  GridSettings s;
  s.kind = 2;
  EXPECT_EQ(pattern(s, 30)[11][0], '.');  // no horizontal line
  EXPECT_EQ(pattern(s, 30)[0][11], '#');
  s.kind = 3;
  EXPECT_EQ(pattern(s, 30)[11][0], '#');
  EXPECT_EQ(pattern(s, 30)[0][11], '.');
  s.kind = 4;
  s.spacing_x = s.spacing_y = 10;
  s.thickness = 3;
  const std::vector<std::string> dots = pattern(s, 20);
  EXPECT_EQ(dots[8], "#.......###.......##");  // 10 - 1.5 starts at 8, 0 - 1.5 at -2
  EXPECT_EQ(dots[10], "#.......###.......##");
  // The dots around 10 cover rows 8 to 10, so row 11 is already blank.
  EXPECT_EQ(dots[11], std::string(20, '.'));
  s.kind = 0;
  EXPECT_EQ(pattern(s, 20)[8], std::string(20, '.'));
  s.kind = 1;
  s.transparent = 1;
  std::vector<uint32_t> px(20 * 20, 0x123456);
  render_grid_paper_rows(s, px.data(), ShortRect{0, 0, 20, 20});
  // Pixel (5, 5) lies between the lines, where an opaque grid would have written the background
  // colour.
  EXPECT_EQ(px[5 * 20 + 5], 0x123456u);
}

TEST(GridPaper, APlayedBackGridPaintsTheWholeCanvasAndKeepsTheTopBytes) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("grid-paper", 128ull << 20));
  canvas* c = create_canvas(30, 40, "paper", 0xFF000000, false);
  ASSERT_NE(c, nullptr);
  testkit::ShownDocument shown;
  ASSERT_TRUE(shown.show(c));
  current_canvas = c;
  // The settings are shared by the whole program, so values left by another test would move the
  // lines checked below.
  grid_paper_settings() = GridSettings{};
  ASSERT_TRUE(apply_grid_paper(false));
  IPictureDatabase* db = c->plane_database(plane_colour);
  // GetPixel takes the row first, while the lambda takes the column first.
  auto at = [&](int16_t h, int16_t v) { return db->GetPixel(v, h); };
  EXPECT_EQ(at(11, 5) & 0xFFFFFF, kLine);
  EXPECT_EQ(at(5, 23) & 0xFFFFFF, kLine);
  EXPECT_EQ(at(5, 5) & 0xFFFFFF, kWhite);
  // The grid's colours have a zero top byte, so the 0xFF here can only come from the canvas's fill
  // colour.
  EXPECT_EQ(at(5, 5) >> 24, 0xFFu);  // the canvas's own top byte stays
  EXPECT_EQ(c->document_changed.changed, 1);
  current_canvas = nullptr;
  shown.close();
  grid_paper_settings() = GridSettings{};
}

}  // namespace

#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "view/grid_paper_script.h"

namespace {

// A cursor on the first line of a text, its later lines there to be continued into, as a
// compiled text gives them.
ScriptTextCursor text_cursor(const std::string& text, ScriptSession* session) {
  // Static because the parser reads from the stream after this function returns. Each call refills
  // the same stream, so a cursor must be used up before the next is made.
  static std::istringstream rest;
  // Reading to the end leaves the stream's end flag set, and str() does not reset it; without
  // this, the next text could not be read.
  rest.clear();
  rest.str(text.substr(text.find('\n') + 1));
  set_script_text_stream(&rest);
  ScriptTextCursor cursor = script_cursor(text, session);
  // The cursor stops just before the newline, so the text must contain one.
  cursor.end = cursor.position + text.find('\n');
  return cursor;
}

// The record of a settings record printed as the script's text.
std::string printed(ScriptSession& in) {
  ScriptRecordHeader h;
  // Takes the header off the session first, so the handler starts at the record's body.
  if (session_get_bytes(&in, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "no header";
  EXPECT_EQ(h.opcode, kGridPaperOpcode);
  EXPECT_EQ(h.length, kGridPaperRecordLength);
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(grid_paper_script_handler(kScriptPrint, &in, &h, nullptr));
  // The target is a local string, so it must be unset before returning.
  set_script_print_target(nullptr);
  return text;
}

TEST(GridPaperScript, TheDefaultsPrintAsTwoLinesThatParseBackToTheSameRecord) {
  ScriptSession recorded;
  recorded.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recorded);
  grid_paper_settings() = GridSettings{};
  record_grid_paper();
  detach_recording_session(&recorded);
  ScriptSession in;
  // Only the bytes are carried over, so reading starts in a fresh session, without the recording
  // flags.
  in.bytes = recorded.bytes;
  const std::string text = printed(in);
  EXPECT_EQ(text,
            "grid_paper kind 1 offset x    0.000 y    0.000 spacing x   12.000 y   12.000 thickness    1.000 units x 1 "
            "y 1 thickness 1\n"
            "grid_paper2 color red 128 green 128 blue 255 background_color red 255 green 255 blue 255\n");
  // The handler expects the text after the command word, so the body starts at " kind 1".
  const std::string body = text.substr(std::string("grid_paper").size());
  ScriptSession out;
  ScriptTextCursor cursor = text_cursor(body, &out);
  ASSERT_TRUE(grid_paper_script_handler(kScriptParse, &out, nullptr, &cursor));
  // The bytes include the header, so parsing must write that as well as the fields.
  EXPECT_EQ(out.bytes, recorded.bytes);
}

TEST(GridPaperScript, ATransparentLineKeepsItsFlagAndAMissingColourLineFails) {
  const std::string body =
      " kind 4 offset x 1.5 y -2 spacing x 10 y 20 thickness 3 units x 1 y 2 thickness 1 transparent\n"
      "grid_paper2 color red 255 green 0 blue 0 background_color red 0 green 0 blue 255\n";
  ScriptSession out;
  ScriptTextCursor cursor = text_cursor(body, &out);
  ASSERT_TRUE(grid_paper_script_handler(kScriptParse, &out, nullptr, &cursor));
  ScriptSession in;
  in.bytes = out.bytes;
  const std::string text = printed(in);
  EXPECT_NE(text.find("kind 4 offset x    1.500 y   -2.000 spacing x   10.000 y   20.000"), std::string::npos) << text;
  EXPECT_NE(text.find("thickness 1 transparent\n"), std::string::npos) << text;
  EXPECT_NE(text.find("color red 255 green 0 blue 0 background_color red 0 green 0 blue 255"), std::string::npos);
  // Nothing follows this newline, so the continuation stream is empty and the colours cannot be
  // read.
  const std::string first_only = " kind 1 offset x 0 y 0 spacing x 12 y 12 thickness 1 units x 1 y 1 thickness 1\n";
  ScriptSession none;
  ScriptTextCursor short_cursor = text_cursor(first_only, &none);
  EXPECT_FALSE(grid_paper_script_handler(kScriptParse, &none, nullptr, &short_cursor));
}

}  // namespace
