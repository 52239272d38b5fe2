// Auto-painting's generated strokes, stroke limit and pause, and the style files' reading and
// writing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/values/random_numbers.h"
#include "brushes/auto_painting_run.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/auto_painting_style.h"
#include "brushes/auto_painting_style_files.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "paint/stroke_loop.h"

namespace {

// 1.0 as a 16.16 fixed-point number, the form of the settings and of the sample coordinates here.
constexpr int32_t kOne = 0x10000;

// The settings and the stored stroke last for the whole process, so this fixture puts back what
// its tests change. The sample buffer stays allocated for the next test, and its count is restored
// but not its contents.
class GeneratedStrokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies just the AutoPaintingBlock part of the settings.
    saved_ = auto_painting_settings();
    ASSERT_TRUE(stored_stroke.points || alloc_stored_stroke());
    kept_count_ = stored_stroke.count;
  }
  void TearDown() override {
    // The cast chooses the base-class assignment, so members that AutoPaintingSettings adds are
    // left alone.
    static_cast<AutoPaintingBlock&>(auto_painting_settings()) = saved_;
    stored_stroke.count = kept_count_;
    // One test points this at a local picture, which is gone once the test body ends.
    clone_source = nullptr;
  }
  AutoPaintingBlock saved_{};
  int16_t kept_count_ = 0;
};

// The template: two samples the run would have loaded, then made the working stroke.
void load_template(AutoPaintingSettings& s, const std::vector<BrushSavePnt>& samples) {
  std::copy(samples.begin(), samples.end(), stored_stroke.points);
  stored_stroke.count = static_cast<int16_t>(samples.size());
  s.stroke_samples = stored_stroke.points;
}

// The three random switches are on while randomness is 0, so the results can be checked as exact
// products of the template and the values.
TEST_F(GeneratedStrokeTest, WithoutRandomnessTheTemplateIsScaledTurnedAndPressedByTheValues) {
  AutoPaintingSettings& s = auto_painting_settings();
  s.randomness = 0;
  s.random_pressure = s.random_length = s.random_rotation = 1;  // no effect at randomness 0
  s.pressure = kOne / 2;
  s.length = kOne / 2;
  s.rotation = 102944;  // pi / 2
  BrushSavePnt a{}, b{};
  a.h = 100 * kOne;
  a.pressure = 0xC000;
  b.v = 40 * kOne;
  b.pressure = kOne;
  // Tilt has no setting of its own here, so it has to come through unchanged.
  b.tilt = 7;
  // The run copies the template out of the stored stroke before it is overwritten.
  load_template(s, {a, b});
  set_random_stroke_template(s, stored_stroke.points, stored_stroke.count);
  make_random_stroke(s);
  const BrushSavePnt& w0 = stored_stroke.points[0];
  const BrushSavePnt& w1 = stored_stroke.points[1];
  // (100, 0) at half size turned a quarter: (0, -50); (0, 40): (20, 0).
  EXPECT_NEAR(w0.h / 65536.0, 0.0, 0.01);
  EXPECT_NEAR(w0.v / 65536.0, -50.0, 0.01);
  // The turn maps (h, v) to (h cos + v sin, v cos - h sin): the halved point (0, 20) becomes (20,
  // 0), and (50, 0) becomes (0, -50).
  EXPECT_NEAR(w1.h / 65536.0, 20.0, 0.01);
  EXPECT_NEAR(w1.v / 65536.0, 0.0, 0.01);
  // 0xC000 is 0.75, and half of it is 0.375, or 0x6000.
  EXPECT_EQ(w0.pressure, 0x6000);
  EXPECT_EQ(w1.pressure, kOne / 2);
  EXPECT_EQ(w1.tilt, 7);
}

TEST_F(GeneratedStrokeTest, PressureIsCappedAtOneAndFullRandomnessSpansZeroToTwiceTheValue) {
  AutoPaintingSettings& s = auto_painting_settings();
  s.randomness = 0;
  s.random_pressure = 0;
  // 0.75 times 1.6 would be 1.2, above the full pressure of 1.0, so the cap has to act.
  s.pressure = static_cast<int32_t>(1.6 * kOne);
  s.length = kOne;
  s.rotation = 0;
  BrushSavePnt a{};
  a.pressure = 0xC000;
  load_template(s, {a});
  set_random_stroke_template(s, stored_stroke.points, stored_stroke.count);
  make_random_stroke(s);
  EXPECT_EQ(stored_stroke.points[0].pressure, kOne);

  s.randomness = kOne;
  // With length 1.0 and full randomness the factor lies between 0 and 2, which takes the sample at
  // h = 10 to somewhere from 0 to 20.
  s.random_length = 1;
  s.pressure = kOne / 4;
  BrushSavePnt far{};
  far.h = 10 * kOne;
  far.pressure = kOne;
  load_template(s, {far});
  set_random_stroke_template(s, stored_stroke.points, stored_stroke.count);
  // Both start outside the possible range, so the first stroke replaces them.
  double lowest = 1e9, highest = -1e9;
  for (int i = 0; i < 400; ++i) {
    // Every call has to start again from the template. If it scaled its own last result, the
    // factors would multiply up and the bound of 20 would not hold.
    make_random_stroke(s);
    const double h = stored_stroke.points[0].h / 65536.0;
    lowest = std::min(lowest, h);
    highest = std::max(highest, h);
  }
  // If the factor is spread evenly, a draw falls below 1 once in 20 times, and 400 draws miss that
  // band about once in a billion runs. The same goes for the band above 19.
  EXPECT_GE(lowest, 0.0);
  EXPECT_LT(lowest, 1.0);
  EXPECT_LE(highest, 20.0);
  EXPECT_GT(highest, 19.0);
}

TEST_F(GeneratedStrokeTest, TheStrokeLimitFollowsTheCloneSourceAndTheClampedDensity) {
  picture source;
  source.width = 1000;
  source.height = 1000;
  clone_source = &source;
  struct Case { int32_t density; float strokes; } cases[] = {
      {26214, 20000.0f}, {kOne, 50000.0f}, {327, 500.0f}, {0, 500.0f}, {2 * kOne, 50000.0f}};
  for (const Case& c : cases) {
    auto_painting_settings().number_of_strokes = c.density;
    // The tolerance is a thousandth of the expected count, since 26214 is slightly less than 0.4
    // and the result is not quite a whole number.
    EXPECT_NEAR(random_stroke_count(), c.strokes, c.strokes * 0.001f) << c.density;
  }
}

// Checks the returned true, not the time taken.
TEST_F(GeneratedStrokeTest, FullSpeedDoesNotPause) {
  AutoPaintingSettings& s = auto_painting_settings();
  s.speed = kOne;
  EXPECT_TRUE(wait_auto_painting_delay(s));
}

// A folder of its own for each test process.
class StyleFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps processes running side by side apart, and the test name keeps the tests
    // of one process apart.
    folder_ = std::filesystem::temp_directory_path() / ("ap_styles_" + std::to_string(getpid()) + "_" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (folder_ / name).string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path folder_;
};

TEST_F(StyleFilesTest, TheCustomStyleReadsBackAsItWasWritten) {
  AutoPaintingStyle s = reset_style();
  s.smart_blur = 0xC000;
  s.paper = -1;
  // The ampersand, quotes and angle brackets have to be escaped in an XML attribute; the
  // comparisons further down show that they come back unchanged.
  std::snprintf(s.brush_category, sizeof s.brush_category, "%s", "Oils & \"Acrylics\"");
  std::snprintf(s.brush_variant, sizeof s.brush_variant, "%s", "Flat <Bristle>");
  s.custom_stroke_mode = 3;
  s.random_pressure = 1;
  s.rotation = 205888;
  s.number_of_strokes = kOne;
  const std::string text = custom_style_text(s);
  // The tabs and the line end belong to the match, so the layout of one attribute per line is
  // checked as well. 0xC000 is written as 0.75.
  EXPECT_NE(text.find("\t\t\tsmart-blur=\"0.75\"\n"), std::string::npos);
  // The setting is in radians and the file in degrees: 205888 / 65536 is 3.1416, hence 180.0.
  EXPECT_NE(text.find("\t\t\trotation=\"180.0\"\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t\tnumber-of-strokes=\"1.0\">\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t\trandomness=\"0.4\"\n"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this tests how the text
  // begins.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<!-- Custom Auto-Painting Style -->\n", 0), 0u);

  // Starts from other values than those written, for instance randomness 52429 against 26214, so a
  // setting that was not read back would show.
  AutoPaintingStyle back = empty_folder_style();
  ASSERT_TRUE(read_style_file(write("custom.xml", text), back));
  EXPECT_EQ(back.smart_blur, s.smart_blur);
  EXPECT_EQ(back.paper, -1);
  EXPECT_STREQ(back.brush_category, s.brush_category);
  EXPECT_STREQ(back.brush_variant, s.brush_variant);
  EXPECT_EQ(back.custom_stroke_mode, 3);
  EXPECT_EQ(back.random_pressure, 1);
  EXPECT_EQ(back.random_length, 0);
  // 200 steps are about 0.003 radians, or 0.17 degrees.
  EXPECT_NEAR(back.rotation, 205888, 200);  // the 16.16 steps of the conversion
  EXPECT_EQ(back.randomness, 26214);
  EXPECT_EQ(back.number_of_strokes, kOne);
}

TEST_F(StyleFilesTest, MissingSettingsKeepTheWorkingStyleAndOnlyTrueIsTrue) {
  AutoPaintingStyle working = reset_style();
  const std::string path = write("a.xml",
                                 "<auto-painting-style-definition><auto-painting-style-parameters smart-blur=\"0.5\" "
                                 "custom-stroke-mode=\"3\"><random-strokes-settings random-pressure=\"true\" "
                                 "random-length=\"True\" rotation=\"90\"/></auto-painting-style-parameters>"
                                 "</auto-painting-style-definition>");
  ASSERT_TRUE(read_style_file(path, working));
  EXPECT_EQ(working.smart_blur, kOne / 2);
  EXPECT_EQ(working.smart_stroke_detail, 26214);  // no smart-strokes element: the reset style's
  // The lower-case "true" does not count and overwrites nothing with 1; the capitalised "True" on
  // the next line does.
  EXPECT_EQ(working.random_pressure, 0);
  EXPECT_EQ(working.random_length, 1);
  EXPECT_NEAR(working.rotation, 102944, 100);
  AutoPaintingStyle untouched = reset_style();
  EXPECT_FALSE(read_style_file(write("b.xml", "not xml <"), untouched));
}

TEST_F(StyleFilesTest, SmartStrokeFilesKeepTwentyPassesAndTheirColours) {
  std::string text = "<smart-stroke-style><smart-stroke-style-name style-name=\"Fine\"/>";
  // The 25 passes exceed the 20 that are kept. Each length is the pass's own number, so 20.0 at
  // index 19 shows that the first twenty were kept in order.
  for (int i = 0; i < 25; ++i)
    text += "<smart-stroke-style-parameters avg-stroke-length=\"" + std::to_string(i + 1) + "\" loops=\"2.4\" color=\"" +
            (i == 0 ? "FF8000" : "") + "\" brush-category=\"Oils\"/>";
  text += "</smart-stroke-style>";
  const std::string path = write("fine.xml", text);
  SmartStrokeStyle s{};
  ASSERT_TRUE(read_smart_stroke_file(path, s));
  EXPECT_EQ(s.pass_count, 20);
  EXPECT_EQ(s.avg_stroke_length[19], 20 * kOne);
  EXPECT_EQ(s.colour[0], 0xFF8000);
  EXPECT_EQ(s.no_colour[0], 0);
  // An empty colour is marked by this flag, as colour 0 alone could also be black.
  EXPECT_EQ(s.no_colour[1], 1);
  EXPECT_EQ(s.colour[1], 0);
  EXPECT_STREQ(s.brush_category[3], "Oils");
  std::string name;
  ASSERT_TRUE(read_style_name(path, "smart-stroke-style-name", &name));
  EXPECT_EQ(name, "Fine");
  write("folder.xml/keep", "");
  // Does not end in .xml, so the listing has to leave it out.
  write("notes.txt", "");
  const std::vector<std::string> files = list_style_files(folder_.string() + "/");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], path);
}

TEST(AutoPaintingStyleTest, StrokeModesMapToTheFlagsAndOtherNumbersLeaveThem) {
  AutoPaintingBlock b{};
  apply_custom_stroke_mode(b, 1);
  // The flags are 0 or 1, so a sum of 1 together with copy_source at 1 means that the other three
  // are 0.
  EXPECT_EQ(b.copy_source + b.smart_stroke + b.smart_settings + b.random_strokes, 1);
  EXPECT_EQ(b.copy_source, 1);
  apply_custom_stroke_mode(b, 2);
  EXPECT_TRUE(b.smart_stroke && b.smart_settings && !b.copy_source && !b.random_strokes);
  apply_custom_stroke_mode(b, 3);
  EXPECT_TRUE(b.random_strokes && !b.smart_stroke && !b.smart_settings);
  apply_custom_stroke_mode(b, 7);
  // Mode 7 is not one of the three modes, so the flags of mode 3 are still there.
  EXPECT_TRUE(b.random_strokes && !b.smart_stroke);
  SmartStrokeStyle built_in{};
  fill_built_in_smart_stroke_style(built_in);
  EXPECT_EQ(built_in.pass_count, 8);
  EXPECT_EQ(built_in.loops[7], 16 * kOne);
  // 42598 / 65536 is 0.65.
  EXPECT_EQ(built_in.details_threshold[3], 42598);
}

}  // namespace
