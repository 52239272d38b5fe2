// Place Elements: the camera, the repulsion, the cluster's levels and culling, the depth order,
// the record's text form, and a run on the canvas with the engine's dabs counted in place of
// painted (sizes and shades, one undo step, one record that plays back the same dabs).
#include <gtest/gtest.h>

#include "document_window_test.h"
#include "printed_record.h"

#include <cmath>
#include <string>
#include <vector>

#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "effects/place_elements/place_elements.h"
#include "paint/brush_host.h"
#include "paint/paint_faults.h"
#include "paint/paint_target.h"
#include "scoped_override.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"

namespace {

// Pins the projection with numbers small enough to check by hand. The rectangle is given as top,
// left, bottom, right, so it is 200 wide and 100 high. Divided by the fourth argument, 2.0, its
// sides give the scales 100 and 50, and the target lands at h 100, v 50 with depth 0. Depth is
// measured from the target and grows away from the eye.
TEST(PlaceCamera, TheTargetLandsOnTheCentreAndTheScalesFollowTheRectanglesSides) {
  setup_place_camera({3.0, 4.0, 2.0}, {0, 0, 0}, {0, 0, 1.0}, 2.0, ShortRect{0, 0, 100, 200});
  int16_t h = 0, v = 0;
  float depth = 0;
  project_place_point({0, 0, 0}, &h, &v, &depth);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(v, 50);
  EXPECT_FLOAT_EQ(depth, 0.0f);
  EXPECT_DOUBLE_EQ(place_camera().sx, 100.0);
  EXPECT_DOUBLE_EQ(place_camera().sy, 50.0);
  // Up on the sphere is up on the screen; the eye's side is nearer.
  project_place_point({0, 0, 1.0}, &h, &v, &depth);
  // Screen v grows downward, so a point above the target must have a smaller v than the centre's
  // 50.
  EXPECT_LT(v, 50);
  float near_depth = 0;
  // (0.6, 0.8, 0) is the eye's own horizontal direction, (3, 4) divided by its length 5. The point
  // lies on the eye's side of the sphere and its depth falls below the target's 0.
  project_place_point({0.6, 0.8, 0}, &h, &v, &near_depth);
  EXPECT_LT(near_depth, 0.0f);
}

// Builds the flat array the repulsion works on: six floats a point, the position scaled to unit
// length and then three zeros. Point i therefore starts at index 6 * i. A zero vector must not be
// passed, as its length is the divisor.
std::vector<float> unit_points(std::initializer_list<Vector3> at) {
  std::vector<float> points;
  for (const Vector3& p : at) {
    const double l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    points.insert(points.end(), {static_cast<float>(p.x / l), static_cast<float>(p.y / l), static_cast<float>(p.z / l), 0, 0, 0});
  }
  return points;
}

// For unit vectors the dot product is the cosine of the angle between them, so a smaller value
// after the step means the pair moved apart. The two neighbours start at 0.99 / 1.01, about 0.98.
// The third point lies in the other hemisphere and must keep its x of exactly -1. Both powers must
// also leave the points at unit length.
TEST(PlaceRepulsion, NeighboursInOneHemispherePushApartAndStayOnTheSphere) {
  for (int16_t power : {0, 3}) {
    std::vector<float> p = unit_points({{1, 0.1, 0}, {1, -0.1, 0}, {-1, 0, 0}});
    const float before = p[0] * p[6] + p[1] * p[7] + p[2] * p[8];
    spread_points_once(p.data(), 3, power);
    const float after = p[0] * p[6] + p[1] * p[7] + p[2] * p[8];
    EXPECT_LT(after, before) << "power " << power;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p[6 * i] * p[6 * i] + p[6 * i + 1] * p[6 * i + 1] + p[6 * i + 2] * p[6 * i + 2], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p[12], -1.0f) << "an opposite point feels nothing";
  }
}

// The comparison answers true when its first argument is the nearer one, that is, when the pair
// stands in the wrong order for painting from back to front. Equal depths give false, so a tie
// asks for no exchange.
TEST(PlaceOrder, TheFarthestComeFirst) {
  const PlacedElement near_one{0, 0, -1.0f, 0, 0, 0}, far_one{0, 0, 2.0f, 0, 0, 0};
  EXPECT_TRUE(compare_element_depth(&near_one, &far_one));
  EXPECT_FALSE(compare_element_depth(&far_one, &near_one));
  EXPECT_FALSE(compare_element_depth(&near_one, &near_one));
}

// The generation over a fresh list with the given levels and culling; the count of leaves.
int32_t leaves(int16_t levels, bool cull) {
  PlaceElementsSettings& s = place_elements_settings();
  // The settings are shared by the whole program, so they are copied here and put back before
  // returning. Otherwise the point count and culling chosen here would leak into later tests.
  const PlaceElementsSettings kept = s;
  s.npoints = 12;
  s.nlevels = levels;
  s.niterations = 20;
  s.display_iterations = 0;
  s.cull_interiors = cull ? 1 : 0;
  s.radius_fraction = 1.0f;
  // The camera has to stand before the generation, because the elements put in the list carry a
  // screen position and a depth.
  setup_place_camera({3.0, 4.0, 2.0}, {0, 0, 0}, {0, 0, 1.0}, 2.5, ShortRect{0, 0, 100, 100});
  PlacedElementList& list = placed_element_list();
  free_placed_element_list();
  list.generation_failed = false;
  // An element takes 20 bytes: two 16-bit coordinates, a depth and a normal of three floats. Room
  // for three is deliberately too little, so even the smallest run of 12 leaves has to grow the
  // block.
  list.block = tbx_alloc_handle(20 * 3);
  list.capacity = 3;
  SphereLevel top;
  top.nlevels = s.nlevels;
  top.npoints = s.npoints;
  generate_sphere_elements(nullptr, 0, &top, nullptr, emit_placed_element);
  // The count is taken before the list is released.
  const int32_t n = list.count;
  free_placed_element_list();
  s = kept;
  return n;
}

// Without culling the leaves number npoints to the power of the levels: 12, then 12 * 12 = 144,
// then 12 * 12 * 12 = 1728. With culling the exact number depends on how the points settle, so the
// test asks just for fewer than 144 and more than none.
TEST(PlaceGeneration, EachLevelMultipliesThePointsAndCullingDropsTheInsideChildren) {
  EXPECT_EQ(leaves(1, false), 12);
  EXPECT_EQ(leaves(2, false), 144) << "the list grows past its first capacity";
  const int32_t culled = leaves(2, true);
  EXPECT_GT(culled, 0);
  EXPECT_LT(culled, 144);
  EXPECT_EQ(leaves(3, false), 1728);
}

std::string printed(const std::string& text, ScriptRecordHeader* header = nullptr) {
  return effectstest::printed_record(place_elements_script_handler, text, header);
}

// Gives the parameter line of a record. The size is the byte length of the hex data that follows,
// 20 for an element, so three elements need head(60).
std::string head(int size, int npoints = 8) {
  return "place_elements niterations 10 npoints " + std::to_string(npoints) +
         " nlevels 1 radius_fraction 1 win_oversizing 2.5 ambient_amt 0.7 dot_power 3 display_iterations 0 "
         "delay_time 2 cull_interiors 1 size " + std::to_string(size) + "\n";
}

TEST(PlaceElementsScript, TheElementListPrintsAsHexLinesOfSixtyFourBytes) {
  ASSERT_TRUE(register_builtin_script_commands());
  std::string data = "  hex_data  ";
  for (int i = 0; i < 60; ++i) data += i % 2 ? "AB " : "01";  // blanks between bytes are allowed
  ScriptRecordHeader h{};
  const std::string out = printed(head(60, 2) + data + "\n", &h);
  EXPECT_EQ(h.opcode, kPlaceElementsOpcode);
  // Of these 122 bytes the element list takes 60, which leaves 62 for the rest of the record.
  EXPECT_EQ(h.length, 122);
  // The text asked for 2 points and the record prints 4, so the number is adjusted on the way
  // through.
  EXPECT_NE(out.find("npoints 4 nlevels 1 \t\t\t\t\t\t\t\t\t\t radius_fraction  1.00000"), std::string::npos) << out;
  EXPECT_NE(out.find("size 60\n  hex_data  "), std::string::npos);
  // The 10 skips the word hex_data and its two blanks, so the position is that of the first digit.
  const size_t first = out.find("hex_data  ") + 10;
  // 60 bytes print as two digits apiece with no blanks between, hence 120 characters. That is
  // below the 64 bytes a line holds, so no second data line may follow.
  EXPECT_EQ(out.find('\n', first) - first, 120u);
  EXPECT_EQ(out.find("hex_data", first), std::string::npos) << "one data line";
  EXPECT_EQ(printed(head(1) + "  hex_data  0102\n"), "(refused)") << "more bytes than announced";
  EXPECT_EQ(printed(head(1) + "  hex_data  0G\n"), "(refused)");
  EXPECT_EQ(printed(head(0)).find("hex_data"), std::string::npos);
}

struct Dab {
  DabPosition at;
  int32_t size, shade;
};
// One list serves the replacement dab functions, which get no context argument, and the test
// bodies that read the results. It outlives a test, so the fixture empties it before the next one.
std::vector<Dab>& dabs() {
  static std::vector<Dab> seen;
  return seen;
}

void counting_dab(DabPosition at, Rect* out, int32_t size, int32_t, int32_t shade, int32_t, int32_t, int32_t, int32_t,
                  bool, StructuredCloneParams&) {
  // Position, size and shade are kept for the checks and the other arguments are ignored. The
  // rectangle handed back is empty, as nothing was painted.
  dabs().push_back(Dab{at, size, shade});
  *out = Rect{0, 0, 0, 0};
}

// The user stops the run while the second dab is painted.
void stopping_dab(DabPosition at, Rect* out, int32_t size, int32_t angle, int32_t shade, int32_t reserved, int32_t r2,
                  int32_t r3, int32_t r4, bool absolute, StructuredCloneParams& clone) {
  counting_dab(at, out, size, angle, shade, reserved, r2, r3, r4, absolute, clone);
  // The dab is counted before the flag is raised, so a run that looks at the flag between dabs
  // ends with exactly two in the list.
  if (dabs().size() == 2) user_abort_requested = 1;
}

// A dab counted and laid as the engine lays it.
void marking_dab(DabPosition at, Rect* out, int32_t size, int32_t angle, int32_t shade, int32_t reserved, int32_t r2,
                 int32_t r3, int32_t r4, bool absolute, StructuredCloneParams& clone) {
  counting_dab(at, out, size, angle, shade, reserved, r2, r3, r4, absolute, clone);
  effectstest::lay_pixel_as_the_engine(at);
}

// The record in its text form compiled and played back, as a session plays it.
void play_record(const std::string& text) {
  // The ASSERT checks in this helper leave the helper and not the calling test, so callers check
  // the dab count themselves before they index the list.
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(text, &parsed)) << text;
  ScriptSession played = parsed;
  // Reading has to begin at the record's header. The handler is then called with the session
  // standing just behind it, at the record's data.
  played.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&played, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_TRUE(place_elements_script_handler(kScriptPlay, &played, &h, nullptr));
}

class PlaceElements : public effectstest::DocumentWindowTest {
 protected:
  // The canvas is 80 high and 120 wide, the same sides as the rectangle the tests give the camera.
  // It starts white, the colour the undo checks look for.
  explicit PlaceElements(int16_t width = 120) : DocumentWindowTest(80, width, 0x00FFFFFF) {}
  void SetUp() override {
    // Registering the script commands starts the session list afresh: before the recording.
    ASSERT_TRUE(register_builtin_script_commands());
    DocumentWindowTest::SetUp();
    // Playing a record or running a test changes the shared settings, so they are saved here and
    // restored in TearDown.
    kept_ = place_elements_settings();
    dabs().clear();
  }
  void TearDown() override {
    place_elements_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  PlaceElementsSettings kept_;
};

TEST_F(PlaceElements, ARecordedRunPlaysBackTheSameDabsFarthestFirst) {
  testkit::ScopedOverride dab(paint_faults().dab_of_paint, counting_dab);
  // Three elements as a record holds them: the nearest is the largest, a downward normal gets
  // the ambient shade and one pointing up full light.
  const std::string text = head(60) +
                           "  hex_data  000A000B" "3F800000" "00000000" "00000000" "3F800000"  // depth 1, up
                           "00140015" "40000000" "3F800000" "00000000" "00000000"              // depth 2, sideways
                           "001E001F" "00000000" "00000000" "00000000" "BF800000"              // depth 0, down
                           "\n";
  play_record(text);
  ASSERT_EQ(dabs().size(), 3u);
  // Each element starts with v and then h: 00140015 is v 20, h 21. A dab's position is 16.16 fixed
  // point, hence the shift by 16.
  EXPECT_EQ(dabs()[0].at.h, 0x15 << 16) << "the farthest first";
  EXPECT_EQ(dabs()[0].at.v, 0x14 << 16);
  EXPECT_EQ(dabs()[0].size, 0);
  // Sizes run linearly over the depth range in 16.16 fixed point. With depths from 0 to 2, depth 2
  // gives 0, depth 1 gives half, 0x8000, and depth 0 gives the full 0x10000.
  EXPECT_EQ(dabs()[1].size, 0x8000);
  EXPECT_EQ(dabs()[0].shade, static_cast<int32_t>(0.7f * 65536.0 + 0.5)) << "sideways: ambient";
  EXPECT_EQ(dabs()[1].shade, 0x10000) << "lit from straight above";
  EXPECT_EQ(dabs()[2].size, 0x10000);
  // A normal pointing down gets the same shade as one pointing sideways: the ambient 0.7 is the
  // floor, and light from above takes nothing away from it.
  EXPECT_EQ(dabs()[2].shade, static_cast<int32_t>(0.7f * 65536.0 + 0.5)) << "facing down: ambient";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kPlaceElementsOpcode);
  EXPECT_EQ(placed_element_list().block, nullptr) << "the run frees its list";
  const auto records = recorded_words(kPlaceElementsOpcode);
  ASSERT_EQ(records.size(), 1u);
}

TEST_F(PlaceElements, AGeneratedSphereIsPaintedInsideTheArea) {
  testkit::ScopedOverride dab(paint_faults().dab_of_paint, counting_dab);
  PlaceElementsSettings& s = place_elements_settings();
  s.npoints = 100;
  s.nlevels = 1;
  s.cull_interiors = 0;
  s.display_iterations = 0;
  s.niterations = 10;
  place_elements_command(1);
  EXPECT_TRUE(dabs().empty()) << "playback without a loaded list paints nothing";
  // A menu run without its dialog: the generation fills the list.
  PlacedElementList& list = placed_element_list();
  // The test fills the program's own list by hand. The block passes to the run, so the test does
  // not free it.
  list.block = tbx_alloc_handle(20 * 25);
  list.capacity = 25;  // grown as the leaves come
  list.count = 0;
  setup_place_camera({3.0, 4.0, 2.0}, {0, 0, 0}, {0, 0, 1.0}, s.win_oversizing, ShortRect{0, 0, 80, 120});
  SphereLevel top;
  top.nlevels = s.nlevels;
  top.npoints = s.npoints;
  generate_sphere_elements(nullptr, 0, &top, nullptr, emit_placed_element);
  ASSERT_EQ(list.count, 100);
  place_elements_command(1);
  ASSERT_EQ(dabs().size(), 100u);
  // The window's limits are shifted by 16 to match the dabs' fixed-point positions. The upper
  // limits are exclusive: h stays below 120 and v below 80.
  for (const Dab& d : dabs()) {
    EXPECT_GE(d.at.h, 0);
    EXPECT_LT(d.at.h, 120 << 16);
    EXPECT_GE(d.at.v, 0);
    EXPECT_LT(d.at.v, 80 << 16);
  }
}

TEST_F(PlaceElements, AStopWhileDabsArePaintedUndoesTheRunAndRecordsNothing) {
  testkit::ScopedOverride dab(paint_faults().dab_of_paint, stopping_dab);
  PlaceElementsSettings& s = place_elements_settings();
  s.npoints = 20;
  s.nlevels = 1;
  s.display_iterations = 0;
  PlacedElementList& list = placed_element_list();
  list.block = tbx_alloc_handle(20 * 5);
  list.capacity = 5;
  list.count = 0;
  setup_place_camera({3.0, 4.0, 2.0}, {0, 0, 0}, {0, 0, 1.0}, s.win_oversizing, ShortRect{0, 0, 80, 120});
  SphereLevel top;
  top.nlevels = 1;
  top.npoints = s.npoints;
  generate_sphere_elements(nullptr, 0, &top, nullptr, emit_placed_element);
  place_elements_command(1);
  EXPECT_EQ(dabs().size(), 2u);
  // The run must clear the flag itself, or the next one would stop on a request already served.
  EXPECT_EQ(user_abort_requested, 0) << "the stop is taken";
  EXPECT_EQ(newest_undo_record(c), nullptr) << "the run's undo step is undone and discarded";
  EXPECT_TRUE(recorded_words(kPlaceElementsOpcode).empty());
  // The list is released on the stopped path as well as after a full run.
  EXPECT_EQ(list.block, nullptr);
}

// The dabs go into the run's own step: one Undo takes the whole run back, under its own name.
TEST_F(PlaceElements, TheEnginesDabsLandInTheRunsOneUndoStep) {
  testkit::ScopedOverride dab(paint_faults().dab_of_paint, marking_dab);
  play_record(head(40) +
              "  hex_data  000A000B" "3F800000" "00000000" "00000000" "3F800000"
              "00140015" "40000000" "3F800000" "00000000" "00000000"
              "\n");
  ASSERT_EQ(dabs().size(), 2u);
  EXPECT_EQ(stroke_undo_open, 0) << "the step is closed with the run";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kPlaceElementsOpcode);
  // The pixel is read as h, v while the record holds v, h, so 000A000B is found at (11, 10). The
  // mask compares the colour and drops the top byte.
  EXPECT_EQ(at(c, 11, 10) & 0x00FFFFFFu, 0u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 11, 10) & 0x00FFFFFFu, 0x00FFFFFFu) << "one Undo takes the dabs back";
  EXPECT_EQ(at(c, 21, 20) & 0x00FFFFFFu, 0x00FFFFFFu);
  EXPECT_EQ(newest_undo_record(c), nullptr) << "and leaves no second step of the run behind";
}

// A canvas two tiles wide whose second tile the engine cannot read back: the dab that falls there
// cannot be laid, the run stops with the memory message and is taken back whole.
class PlaceElementsWithoutTiles : public PlaceElements {
 protected:
  // A width of 400 puts columns 300 and 350, used below, on the second tile.
  PlaceElementsWithoutTiles() : PlaceElements(400) {}
};

TEST_F(PlaceElementsWithoutTiles, ARunWithADabTheEngineCannotHoldIsTakenBack) {
  testkit::ScopedOverride dab(paint_faults().dab_of_paint, marking_dab);
  const uint32_t odd = 0x00123456;
  // The pixel is put in place before the tiles are made unreadable. It also serves as a mark: it
  // belongs to no dab, so it must still be there after the run is taken back.
  c->plane_database(plane_colour)->pb_put(50, 350, 1, &odd);  // a tile of more than one colour
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
  // Farthest first: (10, 11) on the first tile, (20, 300) on the second, (30, 31) never reached.
  const std::string text = head(60) +
                           "  hex_data  000A000B" "40000000" "00000000" "00000000" "3F800000"
                           "0014012C" "3F800000" "00000000" "00000000" "3F800000"
                           "001E001F" "00000000" "00000000" "00000000" "3F800000"
                           "\n";
  play_record(text);
  // Two are counted although one was laid, because marking_dab adds to the list before it tries to
  // lay the pixel.
  EXPECT_EQ(dabs().size(), 2u) << "the run stops at the dab it could not lay";
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_TRUE(recorded_words(kPlaceElementsOpcode).empty());
  EXPECT_EQ(placed_element_list().block, nullptr);
  // The tiles have to be released before the pixel checks, two of which read from the second tile.
  exhausted.release();
  EXPECT_EQ(at(c, 11, 10) & 0x00FFFFFFu, 0x00FFFFFFu) << "the dab laid before is taken back";
  EXPECT_EQ(at(c, 300, 20) & 0x00FFFFFFu, 0x00FFFFFFu);
  EXPECT_EQ(at(c, 350, 50) & 0x00FFFFFFu, odd);
}

}  // namespace
