// Rolling a pattern document round: the shift_pattern script command (its text, its playback
// brought into the canvas, one undo step, the record written again) and the Shift-drag over the
// document's window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "shown_document.h"

#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/pattern_shift.h"
#include "input_script.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tile_engine_run.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

// The sides differ, so a shift wrapped by the wrong side lands elsewhere.
constexpr int16_t kWidth = 80, kHeight = 60;
constexpr uint32_t kPaper = 0x00FFFFFF, kMark = 0x00FF0000;

// Shows an 80 by 60 canvas defined as a pattern, with a recording session attached. Tests shift it
// through play(), which compiles and runs a script line, or through drag() and drag_in_window(),
// which feed pointer input to the desktop. They then read pixels with colour() and the written
// records with recorded().
class PatternShift : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("pattern_shift", 0, 50));
    install_undo_pool();
    set_undo_levels(5);
    // The height comes before the width here.
    c = create_canvas(kHeight, kWidth, "pattern.rif", kPaper, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    // The edit area belongs to the document's window, so it can be fetched only once the canvas is
    // shown.
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    // Defined as a pattern: plain tiling.
    c->wrap_around = 1;
    c->wrap_values[0] = kTilePlain;
    recording_.flags = kSessionOpen | kSessionRecording;
    // The session is attached by address, so TearDown must detach it before the fixture's member
    // goes away.
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    // Cleared before the document is closed, so that the global does not point at a closed canvas.
    current_canvas = nullptr;
    shown_.close();
    tiles_.stop();
  }
  // Callers pass h before v while the database takes the row first. The mask drops the top byte,
  // so comparisons see the colour alone.
  uint32_t colour(int16_t h, int16_t v) { return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF; }
  void mark(int16_t h, int16_t v) {
    uint32_t p = kMark;
    c->plane_database(plane_colour)->pb_put(v, h, 1, &p);
  }
  // Every shift_pattern record written, as (dx, dy).
  std::vector<std::pair<int16_t, int16_t>> recorded() {
    std::vector<std::pair<int16_t, int16_t>> shifts;
    // Reads through a copy, so rewinding does not move the read position of the session still
    // being recorded.
    ScriptSession read = recording_;
    read.read_position = 0;
    ScriptRecordHeader h;
    while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == kSessionDelivered) {
      // Starts at zero, so a record with nothing after its header would count as (0, 0).
      int16_t d[2] = {0, 0};
      if (h.length > kRecordHeaderBytes) session_get_bytes(&read, d, sizeof d, kScriptWords);
      if (h.opcode == kPatternShiftOpcode) shifts.emplace_back(d[0], d[1]);
    }
    return shifts;
  }
  // The command as a script line compiles, and is played back from what it compiled to.
  bool play(const std::string& arguments) {
    // Compiled into a session of its own, so recorded() shows what playing the command wrote and
    // not the line it came from.
    ScriptSession compiled;
    ScriptTextCursor cursor = script_cursor(arguments, &compiled);
    // False can mean a refused line or a refused playback; a test of the second needs a
    // well-formed line.
    if (!shift_pattern_script(kScriptParse, &compiled, nullptr, &cursor)) return false;
    ScriptRecordHeader h;
    compiled.read_position = 0;
    // Reading the header leaves the session at the two shifts, where playback takes them up.
    session_get_bytes(&compiled, &h, sizeof h, kScriptHeader);
    return shift_pattern_script(kScriptPlay, &compiled, &h, nullptr);
  }
  POINT screen_of_window(ShortPoint p) {
    // The conversion works on the current port, so the window's port has to be set first. It
    // changes the point in place, which here is the local copy.
    tbx_set_current_port(&area->GetToolboxWindow()->port);
    tbx_port_to_screen_point(&p);
    return POINT{p.h, p.v};
  }
  // The button is pressed at the window point, moved through the others and let go; the drag
  // then runs.
  void drag_in_window(ShortPoint press, const std::vector<ShortPoint>& points) {
    // The whole gesture is queued and run before pattern_offset_drag is called, and the press is
    // then described to it by hand in both document and window coordinates.
    auto& input = shown_.desktop().input().at(plat::test::ms(10));
    input.move_to(screen_of_window(press)).press(plat::test::Button::Left);
    for (ShortPoint p : points) input.after(plat::test::ms(16)).move_to(screen_of_window(p));
    input.after(plat::test::ms(16)).release(plat::test::Button::Left);
    shown_.desktop().run_until_idle();
    T::DocMousePoint p;
    p.doc = c;
    p.view = area;
    p.port = area->GetToolboxWindow();
    // Derived from the window point through the same area, so both positions describe one press
    // under the zoom in force.
    const ShortPoint at = area->WindowPointToDoc(press);
    p.doc_h = at.h;
    p.doc_v = at.v;
    p.window_h = press.h;
    p.window_v = press.v;
    p.modifiers = 0x200;
    pattern_offset_drag(p);
  }
  // The same from and through document points.
  void drag(int16_t h, int16_t v, std::initializer_list<std::pair<int16_t, int16_t>> points) {
    // ShortPoint holds v first, hence {y, x}. The points a test lists are places in the document,
    // not steps from the press.
    const auto window_of = [this](int16_t x, int16_t y) {
      ShortPoint w{};
      area->DocPointToWindow(ShortPoint{y, x}, w);
      return w;
    };
    std::vector<ShortPoint> through;
    for (auto [x, y] : points) through.push_back(window_of(x, y));
    drag_in_window(window_of(h, v), through);
  }

  testkit::ShownDocument shown_;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
};

TEST_F(PatternShift, TheCommandReadsAndPrintsItsTwoShiftsHeldTo16Bits) {
  ScriptSession out;
  const std::string line = " dx -1 dy 32767";
  ScriptTextCursor cursor = script_cursor(line, &out);
  ASSERT_TRUE(shift_pattern_script(kScriptParse, &out, nullptr, &cursor));
  // An 8-byte header and two 16-bit shifts.
  ASSERT_EQ(out.bytes.size(), 12u);
  out.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&out, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kPatternShiftOpcode);
  EXPECT_EQ(h.length, 12);
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(shift_pattern_script(kScriptPrint, &out, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(text, "shift_pattern dx -1 dy 32767\n");
  const struct {
    const char* line;
    const char* printed;
  } held[] = {
      {" dx 32767 dy -32768", "shift_pattern dx 32767 dy -32767\n"},  // the most negative 16-bit value
      {" dx 40000 dy -99999999999", "shift_pattern dx 32767 dy -32767\n"},  // past 16 bits: no wrap
  };
  // This c is the table row and hides the fixture's canvas inside the loop.
  for (const auto& c : held) {
    SCOPED_TRACE(c.line);
    ScriptSession clamped;
    const std::string far = c.line;
    ScriptTextCursor k = script_cursor(far, &clamped);
    ASSERT_TRUE(shift_pattern_script(kScriptParse, &clamped, nullptr, &k));
    clamped.read_position = 0;
    session_get_bytes(&clamped, &h, sizeof h, kScriptHeader);
    text.clear();
    set_script_print_target(&text);
    EXPECT_TRUE(shift_pattern_script(kScriptPrint, &clamped, &h, nullptr));
    set_script_print_target(nullptr);
    EXPECT_EQ(text, c.printed);
  }
  // Refused are a missing dy, the two shifts in the other order, and a word left over after them.
  for (const char* bad : {" dx 1", " dy 1 dx 1", " dx 1 dy 2 more"}) {
    SCOPED_TRACE(bad);
    ScriptSession refused;
    const std::string l = bad;
    ScriptTextCursor k = script_cursor(l, &refused);
    EXPECT_FALSE(shift_pattern_script(kScriptParse, &refused, nullptr, &k));
  }
}

TEST_F(PatternShift, PlayedBackTheContentWrapsRoundAsOneUndoStepAndIsRecordedWithinTheCanvas) {
  mark(0, 3);
  // Reaches past the canvas on all four sides, so that the check below can see the shift bring it
  // back to the canvas's own rectangle.
  c->mask_bounds = ShortRect{-4, -2, kHeight + 7, kWidth + 9};
  ASSERT_TRUE(play(" dx -1 dy 5"));
  // Column 0 - 1 wraps to 79, and row 3 + 5 is 8.
  EXPECT_EQ(colour(kWidth - 1, 8), kMark) << "the left column comes back at the right";
  EXPECT_EQ(colour(0, 3), kPaper);
  // The record holds the wrapped shift, 79 for the -1 that was asked for.
  EXPECT_EQ(recorded(), (std::vector<std::pair<int16_t, int16_t>>{{kWidth - 1, 5}}));
  const ShortRect b = c->mask_bounds;
  EXPECT_EQ((std::vector<int16_t>{b.top, b.left, b.bottom, b.right}),
            (std::vector<int16_t>{0, 0, kHeight, kWidth}));
  undo_last_operation(false);
  EXPECT_EQ(colour(0, 3), kMark);
  EXPECT_EQ(colour(kWidth - 1, 8), kPaper);
  // A whole turn either way is no shift at all.
  ASSERT_TRUE(play(" dx 80 dy -60"));
  EXPECT_EQ(colour(0, 3), kMark);
  // 80 % 80 and -60 % 60 are both 0, and the command is still recorded.
  EXPECT_EQ(recorded().back(), (std::pair<int16_t, int16_t>{0, 0}));
  current_canvas = nullptr;
  // The line itself is well formed, so the refusal comes from playback.
  EXPECT_FALSE(play(" dx 1 dy 1")) << "nothing to shift without a document";
}

TEST_F(PatternShift, AShiftDragRollsTheContentUnderThePointerAndRecordsItsTotal) {
  mark(70, 10);
  drag(20, 20, {{35, 20}, {30, 24}, {50, 22}});
  // The total runs from the press to the last point: 50 - 20 = 30 and 22 - 20 = 2. The points
  // between do not add to it. Column 70 + 30 wraps to 20.
  EXPECT_EQ(colour((70 + 30) % kWidth, 12), kMark) << "30 right and 2 down, wrapping at the right edge";
  EXPECT_EQ(colour(70, 10), kPaper);
  // Three moves leave one record.
  EXPECT_EQ(recorded(), (std::vector<std::pair<int16_t, int16_t>>{{30, 2}}));
  undo_last_operation(false);
  EXPECT_EQ(colour(70, 10), kMark) << "the whole drag is one step";
  // A press let go where it was moves nothing and still says so in the script.
  drag(20, 20, {});
  EXPECT_EQ(colour(70, 10), kMark);
  EXPECT_EQ(recorded().back(), (std::pair<int16_t, int16_t>{0, 0}));
}

// Zoomed far out, one sweep of the pointer crosses more document pixels than 16 bits hold: the
// roll and its record stay within one tile, so the content lands where the pointer took it and
// playing the record back puts it in the same place.
TEST_F(PatternShift, AFarDragRollsAndRecordsWithinOneTile) {
  // At 1/100 a window pixel covers about 100 document pixels, so the 400-pixel sweep below crosses
  // about 40000.
  set_view_zoom(tbx_fixed_ratio(1, 100), area, false, nullptr);
  ShortPoint centre{};
  area->DocPointToWindow(ShortPoint{kHeight / 2, kWidth / 2}, centre);
  const ShortPoint press{centre.v, static_cast<int16_t>(centre.h - 200)};
  const ShortPoint release{static_cast<int16_t>(centre.v + 3), static_cast<int16_t>(centre.h + 200)};
  // Either end still fits 16 bits, at about 20000 to each side of the centre; their difference
  // does not, so it is kept in 32.
  const ShortPoint from = area->WindowPointToDoc(press), to = area->WindowPointToDoc(release);
  const int32_t far_h = to.h - from.h, far_v = to.v - from.v;
  ASSERT_GT(far_h, 32767) << "the sweep must cross more than 16 bits of document pixels";
  // The remainder in C++ keeps the sign of its left side, so the size is added and the remainder
  // taken again: -1 with 80 gives -1, then 79.
  const auto wrapped = [](int32_t v, int32_t size) { return static_cast<int16_t>(((v % size) + size) % size); };
  // Computed from the view's own conversion, so rounding in the zoom does not upset the expected
  // place.
  const int16_t right = wrapped(far_h, kWidth), down = wrapped(far_v, kHeight);
  mark(10, 10);
  drag_in_window(press, {release});
  EXPECT_EQ(colour(static_cast<int16_t>((10 + right) % kWidth), static_cast<int16_t>((10 + down) % kHeight)), kMark)
      << "moved " << right << " right and " << down << " down";
  ASSERT_EQ(recorded().size(), 1u);
  const auto [dx, dy] = recorded().back();
  // Compared after wrapping because the sign is left open: -10 and 70 are the same roll of an
  // 80-pixel tile.
  EXPECT_EQ(wrapped(dx, kWidth), right);
  EXPECT_EQ(wrapped(dy, kHeight), down);
  EXPECT_LT(std::abs(dx), kWidth);
  EXPECT_LT(std::abs(dy), kHeight);
  // Playback has to start from the unshifted content, or the two rolls would add up.
  undo_last_operation(false);
  ASSERT_EQ(colour(10, 10), kMark);
  ASSERT_TRUE(play(" dx " + std::to_string(dx) + " dy " + std::to_string(dy)));
  EXPECT_EQ(colour(static_cast<int16_t>((10 + right) % kWidth), static_cast<int16_t>((10 + down) % kHeight)), kMark);
}

}  // namespace
