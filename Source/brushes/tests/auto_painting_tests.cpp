// The auto-painting settings' starting values and the palette refresh through the control binding.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_settings.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/palette_obj.h"

namespace {

// A control bound to one number that keeps the last value and enabled state it was given.
class KeptControl : public palette_obj {
 public:
  // The binding holds a plain pointer to this object, so the destructor has to unbind it. The map
  // below keeps the controls behind unique_ptr, which keeps their addresses fixed.
  explicit KeptControl(int16_t id) : id_(id) { bind_control_by_id(true, id_, this); }
  ~KeptControl() override { bind_control_by_id(false, id_, this); }
  void SetLongValue(int32_t value, bool now) override {
    long_value = value;
    redrawn = now;
  }
  void SetBoolValue(bool value, bool) override { bool_value = value; }
  void SetShortValue(int16_t value, bool) override { short_value = value; }
  void SetEnabled(bool on, bool) override { enabled = on; }

  // -1 means that no value has arrived yet. The two switch values are int for this reason: a bool
  // could not tell "never set" from "off".
  int32_t long_value = -1;
  int16_t short_value = -1;
  int bool_value = -1;
  int enabled = -1;
  bool redrawn = false;

 private:
  int16_t id_;
};

// Binds a KeptControl to each number the tests look at, so what the palette code sends can be read
// back without a real palette. The settings, the stroke item and the current canvas are shared by
// the process and are put back after each test.
class AutoPaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = auto_painting_settings();
    saved_stroke_item_ = auto_painting_settings().current_stroke_item;
    for (int16_t id = 398; id <= 420; ++id) controls_.emplace(id, std::make_unique<KeptControl>(id));
    // The tests also ask for 143, 431, 476 and 477, which lie outside 398 to 420 and have to come
    // from these four names.
    for (int16_t id : {kControlEdgeEffectType, kControlCurrentPaper, kControlOpenBrushesDrawer, kControlCustomStrokes})
      controls_.emplace(id, std::make_unique<KeptControl>(id));
  }
  void TearDown() override {
    // The controls are unbound first, so nothing that follows can reach them.
    controls_.clear();
    static_cast<AutoPaintingBlock&>(auto_painting_settings()) = saved_;
    // Left at 1, this would make the palette refreshes of later tests do nothing.
    auto_painting_settings().running = 0;
    // The stroke item is not part of the block, but it lasts for the process as well.
    auto_painting_settings().current_stroke_item = saved_stroke_item_;
    // Some tests set this to a canvas on their own stack, which no longer exists here.
    current_canvas = nullptr;
  }
  // at() throws for a number that was not bound, so a wrong id ends the test instead of adding an
  // empty entry.
  KeptControl& control(int16_t id) { return *controls_.at(id); }

  AutoPaintingBlock saved_{};
  int16_t saved_stroke_item_ = 1;
  std::map<int16_t, std::unique_ptr<KeptControl>> controls_;
};

// Works on a block of its own, without the fixture's controls. Mode two shows as smart_stroke and
// smart_settings set, with copy_source and random_strokes clear.
TEST(AutoPaintingSettingsTest, AStyleFolderThatYieldsNoStyleGivesModeTwoAndTheEmptyFolderValues) {
  AutoPaintingBlock b;
  AutoPaintingSettings::init(b);
  EXPECT_EQ(b.copy_source, 0);
  EXPECT_EQ(b.smart_stroke, 1);
  EXPECT_EQ(b.smart_settings, 1);
  EXPECT_EQ(b.random_strokes, 0);
  EXPECT_EQ(b.smart_stroke_style, 1);
  EXPECT_EQ(b.shape, 1);
  // In 16.16 these are 0.8 for randomness, 0.85 for pressure and 0.75 for length; the rotation is
  // pi, a half turn.
  EXPECT_EQ(b.randomness, 52429);
  EXPECT_EQ(b.pressure, 55706);
  EXPECT_EQ(b.length, 0xC000);
  EXPECT_EQ(b.rotation, 205888);
  EXPECT_EQ(b.brush_size, 0xC000);
  EXPECT_EQ(b.speed, 0x10000);
  EXPECT_EQ(b.number_of_strokes, 0x10000);
  EXPECT_TRUE(b.random_pressure && b.random_length && b.random_rotation);
  EXPECT_EQ(b.stroke_name[0], 0);
  EXPECT_EQ(b.brush_category[0], 0);
  // The singleton starts the same way, not running, on stroke item 1.
  AutoPaintingSettings& s = auto_painting_settings();
  // These are starting values of a shared object, so they hold in any test order only because the
  // fixture's TearDown puts both back.
  EXPECT_EQ(s.running, 0);
  EXPECT_EQ(s.current_stroke_item, 1);
}

TEST_F(AutoPaintingTest, WithNoDocumentOpenTheActionControlsAreDisabled) {
  current_canvas = nullptr;
  refresh_auto_painting_palette(false);
  // Controls that need an open document; the random-stroke controls in the next line are off for
  // the same reason.
  for (int16_t id : {416, 403, 404, 407, 398, 431, 420, 143, 476, 477, 417}) EXPECT_EQ(control(id).enabled, 0) << id;
  for (int16_t id : kRandomStrokeControls) EXPECT_EQ(control(id).enabled, 0) << id;
  EXPECT_EQ(control(403).bool_value, 1);  // ready to play
  EXPECT_EQ(control(404).bool_value, 0);
  EXPECT_EQ(control(413).bool_value, 1);
  // The refresh was called with false, which updates the enabled states and the switches but sends
  // no slider values, so the -1 from construction is still there.
  EXPECT_EQ(control(408).long_value, -1);  // no values asked for
}

TEST_F(AutoPaintingTest, SmartStrokesEnableTheSmartSettingsAndDisableTheRandomStrokeControls) {
  // A canvas built with its defaults is enough to count as an open document.
  canvas document;
  current_canvas = &document;
  AutoPaintingSettings& s = auto_painting_settings();
  s.smart_stroke = 1;
  s.random_length = 0;
  // Values unlike the starting ones, so that a slider showing them must have got them from this
  // refresh: 0.5 here and 0.25 for the speed.
  s.randomness = 0x8000;
  s.speed = 0x4000;
  refresh_auto_painting_palette(true);
  for (int16_t id : {416, 403, 404, 407, 398, 431, 420, 143, 476, 477, 417}) EXPECT_EQ(control(id).enabled, 1) << id;
  // An open document is not enough for these: smart strokes switch them off, although the controls
  // in the line above are on.
  for (int16_t id : kRandomStrokeControls) EXPECT_EQ(control(id).enabled, 0) << id;
  EXPECT_EQ(control(414).bool_value, 0);
  EXPECT_EQ(control(416).bool_value, 1);
  EXPECT_EQ(control(408).long_value, 0x8000);
  // Shows that the refresh asked for an immediate redraw along with the value.
  EXPECT_TRUE(control(408).redrawn);
  EXPECT_EQ(control(418).long_value, 0x4000);
  EXPECT_EQ(control(412).long_value, s.brush_size);
  // Random strokes the other way round.
  s.smart_stroke = 0;
  // Called with false again, as the enabled states follow the smart-stroke flag even when no
  // values are asked for.
  refresh_auto_painting_palette(false);
  EXPECT_EQ(control(417).enabled, 0);
  for (int16_t id : kRandomStrokeControls) EXPECT_EQ(control(id).enabled, 1) << id;
}

// Asks for values as well, yet no control may receive anything while running is set. -1 in both
// fields shows that the refresh left the controls alone.
TEST_F(AutoPaintingTest, NothingChangesWhileARunIsInProgress) {
  auto_painting_settings().running = 1;
  refresh_auto_painting_palette(true);
  for (const auto& [id, c] : controls_) {
    EXPECT_EQ(c->enabled, -1) << id;
    EXPECT_EQ(c->long_value, -1) << id;
  }
}

}  // namespace

#include <filesystem>
#include <string>

#include "app/dialogs/legacy_popup.h"
#include "brushes/auto_painting_style.h"
#include "brushes/auto_painting_style_choice.h"
#include "brushes/auto_painting_style_files.h"

namespace {

#ifdef BRISAL_SHIPPED_STYLES
// The folder name is joined on directly, so BRISAL_SHIPPED_STYLES has to end in a slash.
std::vector<std::string> shipped_style_files() {
  return list_style_files(std::string(BRISAL_SHIPPED_STYLES) + "Auto Painting Styles/");
}
#endif

}  // namespace

#ifdef BRISAL_SHIPPED_STYLES
// The style pop-up lists the shipped files by their names, in the folder's order, and each style
// names a stroke mode and a stroke template that exist (twelve strokes ship).
TEST(AutoPaintingShippedStyles, EveryStyleHasItsNameAModeAndAShippedStroke) {
  const std::vector<std::string> expected = {"Smart Oils",      "Impressionist", "Pointillist", "Sketchy Pencil",
                                             "Watercolor Wash", "Chalk Strokes", "Cloner Copy"};
  const std::vector<std::string> files = shipped_style_files();
  // Has to stop the test on a mismatch, because the loop indexes expected by the number of files.
  ASSERT_EQ(files.size(), expected.size());
  for (size_t i = 0; i < files.size(); ++i) {
    std::string name;
    ASSERT_TRUE(read_style_name(files[i], "auto-painting-style-name", &name)) << files[i];
    EXPECT_EQ(name, expected[i]);
    // A fresh style for each file: settings missing from a file keep their earlier values, so a
    // shared one would carry them over from the file before.
    AutoPaintingStyle style = reset_style();
    ASSERT_TRUE(read_style_file(files[i], style));
    EXPECT_GE(style.custom_stroke_mode, 1);
    EXPECT_LE(style.custom_stroke_mode, 3);
    EXPECT_GE(style.shape, 1);
    EXPECT_LE(style.shape, 12) << name;
    // 0x28F is 655, or 0.01 in 16.16, so the brush size has to lie between 1 and 100 percent.
    EXPECT_GE(style.brush_size, 0x28F) << name;
    EXPECT_LE(style.brush_size, 0x10000) << name;
    EXPECT_NE(style.brush_variant[0], 0) << name;
  }
  const std::vector<std::string> smart =
      list_style_files(std::string(BRISAL_SHIPPED_STYLES) + "Smart Stroke Styles/");
  ASSERT_EQ(smart.size(), 2u);
  SmartStrokeStyle passes{};
  ASSERT_TRUE(read_smart_stroke_file(smart[0], passes));
  EXPECT_EQ(passes.pass_count, 3);
}

// Choosing a style fills the settings and the palette's sliders follow it.
TEST_F(AutoPaintingTest, AChosenStyleSetsTheSliders) {
  AutoPaintingStyleTable& table = auto_painting_style_table();
  // A full copy, because table refers to the shared table that is refilled below.
  const AutoPaintingStyleTable saved_table = table;
  const std::vector<std::string> files = shipped_style_files();
  ASSERT_GE(files.size(), 3u);
  table.count = 0;
  for (const std::string& file : files) {
    AutoPaintingStyle style = reset_style();
    ASSERT_TRUE(read_style_file(file, style));
    table.styles[table.count++] = style;
  }
  int16_t item = 1;
  LegacyPopup popup;
  // The pop-up keeps its choice in this local variable, so the shared pointer to the pop-up has to
  // be put back before the function ends.
  popup.value_ptr = &item;
  popup.flags = kPopupNative;
  LegacyPopup* saved_popup = auto_painting_style_popup;
  auto_painting_style_popup = &popup;

  choose_auto_painting_style(3);
  // Style items count from 1 and the table from 0, so item 3 is the style at index 2.
  const AutoPaintingStyle& chosen = table.styles[2];
  const AutoPaintingSettings& s = auto_painting_settings();
  EXPECT_EQ(item, 3);
  EXPECT_EQ(s.randomness, chosen.randomness);
  EXPECT_EQ(s.brush_size, chosen.brush_size);
  EXPECT_EQ(s.shape, chosen.shape);
  // Mode 3 is the random-stroke mode; with the other modes the flag has to be clear.
  EXPECT_EQ(s.random_strokes, chosen.custom_stroke_mode == 3 ? 1 : 0);
  EXPECT_EQ(control(kControlAutoPaintRandomnessSlider).long_value, chosen.randomness);
  EXPECT_EQ(control(kControlAutoPaintSizeSlider).long_value, chosen.brush_size);
  EXPECT_EQ(control(kControlAutoPaintLengthSlider).long_value, chosen.length);
  EXPECT_EQ(control(kControlAPSpeed).long_value, 0x10000);
  EXPECT_EQ(control(kControlAPRandomStrokesUpdate).bool_value, chosen.custom_stroke_mode == 3 ? 1 : 0);
  // Choosing a listed style must not leave the custom style active.
  EXPECT_FALSE(auto_painting_style_is_custom());

  auto_painting_style_popup = saved_popup;
  table = saved_table;
}
#endif

// Pop-up controls take 0-based items: a document's stroke item 3 shows as the third item.
TEST_F(AutoPaintingTest, ADocumentsStrokeItemReachesThePopUpAsItsZeroBasedItem) {
  AutoPaintingBlock block = saved_;
  // With no stroke name in the block, the stroke item set on the next line is the one that reaches
  // the pop-up.
  block.stroke_name[0] = 0;
  auto_painting_settings().current_stroke_item = 3;
  AutoPaintingSettings::load_from(block);
  // The document's item 3 arrives as 3 - 1 = 2.
  EXPECT_EQ(control(kControlAutoPaintStroke).short_value, 2);
}

// Each stroke-mode box moves the flags behind the other two; the palette shows all three as they
// are, with the controls that hang on the smart-stroke flag enabled to match.
TEST_F(AutoPaintingTest, TheStrokeModeBoxesShowTheFlagsAnyOfThemSet) {
  AutoPaintingStyleTable& table = auto_painting_style_table();
  const AutoPaintingStyleTable saved_table = table;
  const AutoPaintingStyle saved_custom = custom_auto_painting_style;
  const uint8_t saved_active = custom_style_active, saved_ready = auto_painting_palette_ready;
  LegacyPopup* saved_popup = auto_painting_style_popup;
  AutoPaintingStyle smart = empty_folder_style();
  // The one listed style is a smart-stroke style with passes, so there is something for mode 2 to
  // return to when random strokes are switched off.
  smart.custom_stroke_mode = 2;
  smart.smart_stroke_style = 1;
  table.count = 1;
  table.styles[0] = smart;
  custom_style_active = 0;
  int16_t item = 1;
  LegacyPopup popup;
  popup.value_ptr = &item;
  popup.flags = kPopupNative;
  auto_painting_style_popup = &popup;
  auto_painting_palette_ready = 1;
  canvas document;
  current_canvas = &document;
  AutoPaintingSettings& s = auto_painting_settings();
  // Starts in mode 2, so the first step, which turns random strokes on, has to change the flags.
  apply_custom_stroke_mode(s, 2);

  struct Step {
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*act)();
    int smart_stroke, smart_settings, random_strokes;
  };
  // The steps run in order, each from the flags that the one before left, so they cannot be
  // rearranged without new expected values. The third switches smart strokes off but leaves the
  // smart-settings flag at 1.
  const Step kSteps[] = {
      {[] { set_random_strokes(true); }, 0, 0, 1},        // the custom style takes mode 3
      {[] { set_random_strokes(false); }, 1, 1, 0},       // mode 2, the chosen style has passes
      {[] { set_smart_stroke_enabled(false); }, 0, 1, 1},
      {[] { set_smart_stroke_enabled(true); }, 1, 1, 0},
  };
  for (const Step& step : kSteps) {
    step.act();
    // Names the failing step by its expected flags, as the loop checks them all at the same lines.
    SCOPED_TRACE(testing::Message() << "smart " << step.smart_stroke << " random " << step.random_strokes);
    EXPECT_EQ(s.smart_stroke, step.smart_stroke);
    EXPECT_EQ(s.random_strokes, step.random_strokes);
    EXPECT_EQ(control(kControlAPEnableSmartStroke).bool_value, step.smart_stroke);
    EXPECT_EQ(control(kControlAPEnableSmartSettings).bool_value, step.smart_settings);
    EXPECT_EQ(control(kControlAPRandomStrokesUpdate).bool_value, step.random_strokes);
    // Whether the box is ticked and whether it can be used are separate: after the third step it
    // shows 1 but is disabled.
    EXPECT_EQ(control(kControlAPEnableSmartSettings).enabled, step.smart_stroke);
    // The random-stroke controls are the opposite of the smart-stroke flag: 1 - 1 = 0 disables
    // them, 1 - 0 = 1 enables them.
    for (int16_t id : kRandomStrokeControls) EXPECT_EQ(control(id).enabled, 1 - step.smart_stroke) << id;
  }

  // A palette refresh shows the three boxes too.
  s.smart_settings = 0;
  // Both flags are set directly and opposite to what the last step left in the boxes (1 and 0), so
  // only the refresh can bring the boxes to 0 and 1.
  s.random_strokes = 1;
  refresh_auto_painting_palette(true);
  EXPECT_EQ(control(kControlAPEnableSmartSettings).bool_value, 0);
  EXPECT_EQ(control(kControlAPRandomStrokesUpdate).bool_value, 1);

  // Done while the local pop-up is still installed; the saved one goes back before popup and item
  // end with the function.
  release_auto_painting_style_menus();
  auto_painting_style_popup = saved_popup;
  auto_painting_palette_ready = saved_ready;
  custom_style_active = saved_active;
  custom_auto_painting_style = saved_custom;
  table = saved_table;
}
