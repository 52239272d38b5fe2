// The paint bucket's options dialog answered as a person would, and what its lock-out colour does
// to a click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color/current_colours.h"
#include "desktop.h"
#include "effects/fill_selector.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/paint_bucket.h"
#include "commands/control_binding.h"
#include "commands/slider_procedures.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_windows.h"
#include "palettes/quickdraw_rect_object.h"
#include "program_alerts.h"
#include "app/dialogs/dialog_services.h"
#include "clock.h"
#include "document/tree/canvas.h"
#include "selection/seed_fill.h"
#include "selection/selection_faults.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "selection_fixture.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"
#include "tools/tool_double_click.h"

namespace {

class PaintBucketOptions : public seltest::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    resources_ = tbxtest::open_resource_file_copy("bucket-options-", "bucket.rsr", BRISAL_CHANNEL_DIALOGS_FIXTURE, 1);
    ASSERT_GE(resources_, 0);
    bucket_settings() = BucketSettings{};
    fill_state().tolerance = 32;
    fill_state().feather = 0;
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  void TearDown() override {
    tbxtest_clear_answers();
    if (resources_ >= 0) tbx_close_resource_file(resources_);
    bucket_settings() = BucketSettings{};
    fill_state().tolerance = 32;
    fill_state().feather = 0;
    reset_current_colours();
    SelectionTest::TearDown();
  }

  plat::test::Desktop desktop;
  int16_t resources_ = -1;
};

TEST_F(PaintBucketOptions, TheCurrentColourBecomesTheLockOutColourOnlyWhenTheDialogIsConfirmed) {
  current_colours().current = 0x00336699;
  bucket_settings().lock_out_colour = 0x00FF0000;
  struct Case {
    int16_t last;  // the item that ends the dialog
    uint8_t enabled;
    uint32_t colour;
  };
  for (const Case& c : {Case{2, 0, 0x00FF0000}, Case{1, 1, 0x00336699}}) {
    SCOPED_TRACE(c.last);
    tbxtest_clear_shown_dialogs();
    // "Use Current Colour" ticks the check box as well; the box is then clicked off and on again.
    for (int16_t item : {int16_t{5}, int16_t{6}, int16_t{6}, c.last}) tbxtest_push_answer(item);
    // Through the bucket's toolbox button, as a double click reaches it.
    run_tool_double_click(29);
    EXPECT_EQ(tbxtest_pending_answers(), 0u);
    const auto shown = tbxtest_shown_dialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().id, 121);
    EXPECT_EQ(bucket_settings().lock_out_enabled, c.enabled);
    EXPECT_EQ(bucket_settings().lock_out_colour, c.colour);
  }
}

TEST_F(PaintBucketOptions, OkKeepsTheThresholdItShowsAndTheFillDividesItBy257) {
  bucket_settings().mask_threshold_setting = 0x8080;
  bucket_settings().lock_out_enabled = 1;
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  tbxtest_push_answer(6);  // the check box off
  tbxtest_push_answer(1);
  run_bucket_options_dialog();
  detach_recording_session(&recording);
  // The threshold is recorded as its setting.
  ScriptSession expected;
  const ScriptRecordHeader h{kOpcodeLongSetting, kMaskThresholdSetting, 12};
  session_put_bytes(&expected, &h, sizeof h, kScriptHeader);
  const int32_t value = 0x8080;
  session_put_bytes(&expected, &value, 4, kScriptLongs);
  EXPECT_EQ(recording.bytes, expected.bytes);
  EXPECT_EQ(bucket_settings().mask_threshold_setting, 0x8080);
  EXPECT_EQ(fill_state().mask_threshold, 0x8080 / 257);
  EXPECT_EQ(bucket_settings().lock_out_enabled, 0);
}

TEST_F(PaintBucketOptions, WithoutTheTemplateNothingOpens) {
  tbx_close_resource_file(resources_);
  resources_ = -1;
  run_bucket_options_dialog();  // an unexpected modal wait would throw
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
}

}  // namespace

namespace {

// The palettes' tolerance and feather sliders edit the bucket's own value cells: a slider shows
// a value set any other way, and a slider moved sets the whole value the fill compares with.
// A fill still growing after two seconds shows the busy dialog and closes it at its end. The
// clock jumps when the fill asks for its second segment block.
TEST_F(PaintBucketOptions, ALongFillShowsTheBusyDialogUntilItEnds) {
  TbxDialogPtr busy = new_dialog_centered(kFillBusyDialog, nullptr, kTbxInFront);
  ASSERT_NE(busy, nullptr);
  tbx_free_dialog(busy);
  // A comb of 1200 teeth: its first row of teeth overflows the first block.
  canvas* comb = create_canvas(12, 2400, "comb", 0xFF102030, false);
  ASSERT_NE(comb, nullptr);
  const std::vector<uint32_t> bar(2400, 0x00FFFFFF);
  IPictureDatabase* db = comb->plane_database(plane_colour);
  db->pb_put_nomask(0, 0, 2400, bar.data());
  std::vector<uint32_t> teeth(2400);
  for (size_t h = 0; h < teeth.size(); ++h) teeth[h] = h % 2 ? 0x00102030 : 0x00FFFFFF;
  for (int16_t v = 1; v < 12; ++v) db->pb_put_nomask(v, 0, 2400, teeth.data());
  FillState& s = fill_state();
  s.fill_canvas = comb;
  s.fill_target = comb;
  s.fill_limit_rect = ShortRect{0, 0, 12, 2400};
  s.FillTestKind = kFillTestExact;
  static int32_t allocations;
  for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow" : "quick");
    allocations = slow ? 0 : -1000;
    selection_faults().alloc_fill_block = [](int32_t bytes) -> void* {
      if (++allocations == 3) plat::Clock::instance().advance(3000);
      return default_selection_faults().alloc_fill_block(bytes);
    };
    ASSERT_TRUE(alloc_fill_bitmap());
    span_fill(0, 0);
    EXPECT_EQ(s.busy_dialog_shown, slow ? 1 : 0);
    EXPECT_EQ(s.busy_dialog, nullptr);
    TbxWindowRecord* front = tbx_front_window();
    EXPECT_FALSE(front && tbx_is_dialog(front));
    free_fill_bitmap();
  }
  selection_faults() = default_selection_faults();
  s.fill_canvas = nullptr;
  s.fill_target = nullptr;
  current_canvas = c;
  release_cruiser(comb);
}

TEST_F(PaintBucketOptions, TheSlidersEditTheBucketsValueCells) {
  register_bucket_slider_procedures();
  struct Case {
    const char* command;
    int32_t* cell;
    int16_t FillState::*whole;
    void (*set)(int32_t);
  };
  for (const Case& c : {Case{"\x14Set Bucket Tolerance", bucket_tolerance_slider_value(), &FillState::tolerance, set_bucket_tolerance},
                        Case{"\x18Set Bucket Color Feather", bucket_feather_slider_value(), &FillState::feather, set_bucket_feather}}) {
    SCOPED_TRACE(c.command + 1);
    const auto* name = reinterpret_cast<const unsigned char*>(c.command);
    SliderInitProc init = slider_init_proc(name);
    SliderActionProc moved = slider_action_proc(name);
    ASSERT_NE(init, nullptr);
    ASSERT_NE(moved, nullptr);
    LegacySlider slider{};
    init(&slider);
    EXPECT_EQ(slider.value_ptr, c.cell);
    c.set(10 << 16);
    EXPECT_EQ(*slider.value_ptr, 10 << 16);
    // The slider stores 79.5 and calls back: the whole value rounds, the threshold follows.
    *slider.value_ptr = 0x004F8000;
    EXPECT_EQ(moved(), 1);
    EXPECT_EQ(fill_state().*c.whole, 80);
    EXPECT_EQ(fill_state().fill_threshold, fill_state().tolerance + fill_state().feather);
  }
  EXPECT_EQ(fill_state().fill_threshold, 160);
}

}  // namespace

namespace {

// The Property Bar's paint bucket page: its sliders edit the bucket's cells, and its swatch is the
// area that draws the fill source.
constexpr int16_t kPropertyBarPalette = 3;  // its palette resource
constexpr int16_t kBucketPropertyBarPage = 8;

TEST(PaintBucketPage, ThePropertyBarsBucketPageShowsTheBucketsOwnValues) {
  clear_control_bindings();
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  register_bucket_slider_procedures();
  PaletteRecord* bar = read_palette_resource(kPropertyBarPalette);
  ASSERT_NE(bar, nullptr);
  const PalettePageRecord* page = nullptr;
  for (PalettePageRecord* p : bar->pages)
    if (p->id == kBucketPropertyBarPage) page = p;
  ASSERT_NE(page, nullptr);
  std::vector<int32_t*> cells;
  int16_t swatch_control = -1;
  for (TQueue* n = page->objects.next; n != &page->objects; n = n->next) {
    if (auto* slider = dynamic_cast<slider_object*>(static_cast<palette_obj*>(n)); slider && slider->slider)
      cells.push_back(slider->slider->value_ptr);
    if (auto* area = dynamic_cast<quickdraw_rect_object*>(static_cast<palette_obj*>(n)); area && area->draw_control >= 0)
      swatch_control = area->draw_control;
  }
  EXPECT_EQ(cells, (std::vector<int32_t*>{bucket_tolerance_slider_value(), bucket_feather_slider_value()}));
  EXPECT_EQ(swatch_control, kBucketFillSourceControl);
  dispose_palette(bar);
  clear_control_bindings();
}

// A click on the bar's fill swatch picks what the bucket fills with, as the fill selector does,
// and the swatch is drawn again whenever that changes: a colour picked there shows in it at once.
TEST(PaintBucketPage, TheFillSwatchIsTheFillSelector) {
  clear_control_bindings();
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  init_fill_selector_object();
  PaletteRecord* bar = read_palette_resource(kPropertyBarPalette);
  ASSERT_NE(bar, nullptr);
  auto* swatch = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kFillSelectorControl));
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->page, kBucketPropertyBarPage);
  EXPECT_EQ(swatch->draw_control, kBucketFillSourceControl);
  EXPECT_EQ(area_click_proc(swatch), &fill_selector_click);
  dispose_palette(bar);
  clear_control_bindings();
}

}  // namespace
