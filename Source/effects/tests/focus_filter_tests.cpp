// The focus and lighting effects over real documents: the focus kernel's shape, what each mode
// makes of known pixels, the edges, mask channels, aborting, the Motion
// Blur, image processor and Apply Lighting commands with their dialogs answered by clicks, and
// their script lines.
#include <gtest/gtest.h>

#include "preview_pixels.h"
#include "scoped_override.h"

#include "shown_document.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "color/packed_hls.h"
#include "commands/menu_state.h"
#include "desktop.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_dialog_faults.h"
#include "effects/focus/blur_sharpen.h"
#include "effects/cascade_filters.h"
#include "effects/focus/focus_scripts.h"
#include "effects/focus/image_processor.h"
#include "effects/focus/motion_blur.h"
#include "effects/focus/focus_target.h"
#include "effects/lighting/apply_lighting.h"
#include "effects/lighting/lighting_dialog.h"
#include "effects/lighting/lighting_script.h"
#include "PicDB/picture_database.h"
#include "script_lines.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/selection_commands.h"
#include "document/layers/layer_creation.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxInitRecord.h"
#include "TbxWindowRecord.h"
#include "tile_engine_run.h"
#include "win32_user.h"

namespace {

constexpr float kPi = 3.14159265f;

TEST(FocusKernel, ShapesFollowTheRadiusAngleAndThinness) {
  KernelShape k;
  ASSERT_TRUE(build_kernel_shape(1.0f, 0.0f, 1.0f, &k));
  ASSERT_EQ(k.rows.size(), 3u);  // a plus sign
  EXPECT_EQ(k.y_top, -1);
  EXPECT_EQ(k.rows[0].count, 1);
  EXPECT_EQ(k.rows[1].start, -1);
  EXPECT_EQ(k.rows[1].count, 3);
  EXPECT_EQ(k.pixel_count, 5);

  ASSERT_TRUE(build_kernel_shape(2.5f, 0.0f, 1.0f, &k));
  EXPECT_EQ(k.rows[2].start, -3);  // both ends round down: -3..2
  EXPECT_EQ(k.rows[2].count, 6);

  ASSERT_TRUE(build_kernel_shape(0.5f, 0.0f, 1.0f, &k));
  ASSERT_EQ(k.rows.size(), 1u);
  EXPECT_EQ(k.rows[0].start, -1);
  EXPECT_EQ(k.rows[0].count, 2);

  // A long thin kernel lies along its angle.
  ASSERT_TRUE(build_kernel_shape(10.0f, 0.0f, 0.1f, &k));
  EXPECT_LE(k.rows.size(), 3u);
  EXPECT_GE(k.x_max - k.x_min + 1, 20);
  ASSERT_TRUE(build_kernel_shape(10.0f, kPi / 2, 0.1f, &k));
  EXPECT_GE(k.rows.size(), 19u);
  EXPECT_LE(k.x_max - k.x_min + 1, 4);
  // Tilted up to the right: the rows below the centre shift to the left.
  ASSERT_TRUE(build_kernel_shape(10.0f, kPi / 4, 0.1f, &k));
  const KernelShape::Row& bottom = k.rows.back();
  EXPECT_LT(bottom.start + bottom.count / 2, 0);
}

class FocusFilter : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  plat::test::Desktop& desktop_ = shown_.desktop();
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("focus_filter", 0, 50));
    install_undo_pool();
    set_undo_levels(5);
    c = create_canvas(60, 80, "/tmp/focus.rif", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    current_canvas = nullptr;
    shown_.close();
    motion_blur_settings() = MotionBlurSettings{};
    image_processor_settings() = ImageProcessorSettings{};
    init_lighting_settings();
    tiles_.stop();
  }
  static uint32_t at(picture* p, int16_t x, int16_t y) { return p->plane_database(plane_colour)->GetPixel(y, x); }
  static void put(picture* p, int16_t x, int16_t y, uint32_t v) { p->plane_database(plane_colour)->pb_put(y, x, 1, &v); }
  // Columns of a grey ramp with a bright pixel at (40, 30).
  void paint_pattern() {
    for (int16_t y = 0; y < c->height; ++y)
      for (int16_t x = 0; x < c->width; ++x) put(c, x, y, ((x * 3 + y) & 0xFF) * 0x010101u);
    put(c, 40, 30, 0x00FFFFFF);
  }
  std::vector<uint32_t> plane(picture* p) {
    std::vector<uint32_t> v;
    for (int16_t y = 0; y < p->height; ++y)
      for (int16_t x = 0; x < p->width; ++x) v.push_back(at(p, x, y));
    return v;
  }
  ShortRect whole() const { return ShortRect{0, 0, c->height, c->width}; }
  static std::vector<uint8_t> parse(ScriptCommandHandler handler, const std::string& line) {
    return testkit::parse_script_line(handler, line);
  }
  static std::string print(ScriptCommandHandler handler, std::vector<uint8_t> bytes) {
    return testkit::print_script_record(handler, std::move(bytes));
  }
  static bool play(ScriptCommandHandler handler, std::vector<uint8_t> bytes) {
    return testkit::play_script_record(handler, std::move(bytes));
  }
  // What the test's recording session holds, printed by the handler of each record.
  std::string recorded_text() {
    std::string text;
    ScriptSession read = recording_;
    read.read_position = 0;
    set_script_print_target(&text);
    ScriptRecordHeader h;
    while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == kSessionDelivered) {
      ScriptCommandHandler handler = h.opcode == kMotionBlurOpcode      ? motion_blur_script_handler
                                     : h.opcode == kImageProcessorOpcode ? image_processor_script_handler
                                     : h.opcode == kApplyLightingOpcode  ? apply_lighting_script_handler
                                     : h.opcode == kSharpenOpcode  ? sharpen_script_handler
                                     : h.opcode == kSoftenOpcode   ? soften_script_handler
                                     : h.opcode == kHighPassOpcode ? highpass_script_handler
                                                                   : nullptr;
      if (!handler || !handler(kScriptPrint, &read, &h, nullptr)) break;
    }
    set_script_print_target(nullptr);
    return text;
  }

  canvas* c = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
};

TEST_F(FocusFilter, AFlatAreaKeepsItsValueExceptUnderHighPass) {
  for (int16_t mode : {kFilterSoften, kFilterSharpen, kFilterMotionBlur}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(blur_sharpen_rect(mode, c, whole(), 4.0f, mode == kFilterMotionBlur ? 0.5f : 1.0f, 1.0f, 0, 0));
    EXPECT_EQ(at(c, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(at(c, 79, 59) & 0xFFFFFF, 0xFFFFFFu);
  }
  ASSERT_TRUE(blur_sharpen_rect(kFilterHighPass, c, whole(), 4.0f, 1.0f, 1.0f, 0, 0));
  // The lightness becomes middle grey.
  EXPECT_EQ(rgb_to_hls(at(c, 10, 10)) >> 8 & 0xFF, 128u);
}

TEST_F(FocusFilter, SoftenAveragesTheKernelWithTheEdgeValuesRepeated) {
  paint_pattern();
  const std::vector<uint32_t> before = plane(c);
  auto old = [&](int x, int y) {
    x = std::clamp(x, 0, 79);
    y = std::clamp(y, 0, 59);
    return static_cast<int>(before[static_cast<size_t>(y * 80 + x)] & 0xFF);
  };
  ASSERT_TRUE(blur_sharpen_rect(kFilterSoften, c, whole(), 1.0f, 0, 0, 0, 0));
  for (auto [x, y] : {std::pair{40, 30}, std::pair{0, 0}, std::pair{79, 59}, std::pair{0, 59}}) {
    SCOPED_TRACE(x * 100 + y);
    const int sum = old(x, y) + old(x - 1, y) + old(x + 1, y) + old(x, y - 1) + old(x, y + 1);
    EXPECT_EQ(static_cast<int>(at(c, static_cast<int16_t>(x), static_cast<int16_t>(y)) & 0xFF), (sum + 2) / 5);
  }
}

TEST_F(FocusFilter, MotionBlurAlongNoAngleWithFullThicknessIsSoften) {
  paint_pattern();
  ASSERT_TRUE(blur_sharpen_rect(kFilterSoften, c, whole(), 3.0f, 0, 0, 0, 0));
  const std::vector<uint32_t> softened = plane(c);
  paint_pattern();
  ASSERT_TRUE(blur_sharpen_rect(kFilterMotionBlur, c, whole(), 3.0f, 0.0f, 1.0f, 0, 0));
  EXPECT_EQ(plane(c), softened);
  // A horizontal smear spreads the bright pixel sideways, not up or down.
  paint_pattern();
  for (int16_t x = 0; x < 80; ++x) put(c, x, 30, 0);
  put(c, 40, 30, 0x00FFFFFF);
  ASSERT_TRUE(blur_sharpen_rect(kFilterMotionBlur, c, ShortRect{25, 20, 35, 60}, 10.0f, 0.0f, 0.1f, 0, 0));
  EXPECT_GT(at(c, 48, 30) & 0xFF, 0u);
  EXPECT_EQ(at(c, 40, 25) & 0xFF, static_cast<uint32_t>((40 * 3 + 25) & 0xFF));
}

TEST_F(FocusFilter, SharpenPushesOnlyTheSidesThatHaveAGain) {
  for (int16_t x = 0; x < 80; ++x)
    for (int16_t y = 0; y < 60; ++y) put(c, x, y, 0x00808080);
  put(c, 20, 20, 0x00C0C0C0);  // brighter than its surroundings
  put(c, 50, 40, 0x00404040);  // darker
  ASSERT_TRUE(blur_sharpen_rect(kFilterSharpen, c, whole(), 3.0f, 0.0f, 1.0f, 0, 0));
  EXPECT_EQ(at(c, 20, 20) & 0xFFFFFF, 0x00C0C0C0u);
  EXPECT_LT(at(c, 50, 40) & 0xFF, 0x40u);
}

TEST_F(FocusFilter, AMaskChannelIsFilteredAndTheColoursStay) {
  paint_pattern();
  const std::vector<uint32_t> colours = plane(c);
  ChannelEntry* row = add_canvas_channel(c, nullptr);
  ASSERT_NE(row, nullptr);
  select_channel(c, row);
  MaskChannel* mask = row->mask;
  uint32_t v = 200;
  mask->mask_plane.database()->pb_put_mask(10, 10, 1, &v, 0, false);
  ASSERT_TRUE(blur_sharpen_rect(kFilterSoften, c, whole(), 1.0f, 0, 0, 0, 0));
  uint32_t got[2] = {};
  mask->mask_plane.database()->pb_get_mask(10, 10, 2, got, 0, false);
  EXPECT_EQ(got[0] & 0xFF, 40u);
  EXPECT_EQ(got[1] & 0xFF, 40u);
  EXPECT_EQ(plane(c), colours);
  select_channel(c, nullptr);
}

TEST_F(FocusFilter, EscapeDuringTheFilterUndoesItAll) {
  paint_pattern();
  const std::vector<uint32_t> before = plane(c);
  plat::test::Desktop desktop;
  checkpoint_canvas_rect(c, whole(), false, kSoftenOpcode);
  desktop.input().at(plat::test::ms(desktop.clock().now() + 1)).key_down(VK_ESCAPE);
  desktop.run_until_idle();
  EXPECT_FALSE(blur_sharpen_rect(kFilterSoften, c, whole(), 5.0f, 0, 0, 0, 0));
  desktop.input().at(plat::test::ms(desktop.clock().now() + 1)).key_up(VK_ESCAPE);
  desktop.run_until_idle();
  tbx_flush_events(kTbxEveryEvent, 0);
  EXPECT_EQ(plane(c), before);
  EXPECT_EQ(user_abort_requested, 0);
}

// A kernel that cannot be built leaves the picture, no step of its own open or kept, and no
// record; the step before it stays the one an undo takes back.
TEST_F(FocusFilter, MotionBlurWithoutAKernelLeavesNoStepOrRecord) {
  paint_pattern();
  const std::vector<uint32_t> before = plane(c);
  const uint32_t order = newest_undo_order(c);
  testkit::ScopedOverride no_kernel(effect_dialog_faults().build_kernel_shape,
                                    [](float, float, float, KernelShape*) { return false; });
  motion_blur_settings() = MotionBlurSettings{6.0f, 0.0f, 0.2f};
  apply_motion_blur(1);
  EXPECT_EQ(plane(c), before);
  EXPECT_EQ(newest_undo_order(c), order);
  EXPECT_EQ(undo_record_taken_after(c, order), nullptr);
  EXPECT_EQ(recorded_text(), "");
}

// The old sharpen, high pass and soften lines and the image processor's circular aperture end a
// failed pass the same way, so the next command does not pour its pixels into their step.
TEST_F(FocusFilter, PlayedLinesWithoutAKernelLeaveNoStepOrRecord) {
  struct Case {
    ScriptCommandHandler handler;
    const char* line;
  } cases[] = {
      {sharpen_script_handler, " radius 3 highlight 1 shadow 1"},
      {highpass_script_handler, " radius 3"},
      {soften_script_handler, " radius 2"},
      {image_processor_script_handler,
       " operation 1 aperture_type 1 amount 3 highlight 1 shadow 1 sharpen_red 1 sharpen_green 1 sharpen_blue 1"},
  };
  paint_pattern();
  const std::vector<uint32_t> before = plane(c);
  const uint32_t order = newest_undo_order(c);
  testkit::ScopedOverride no_kernel(effect_dialog_faults().build_kernel_shape,
                                    [](float, float, float, KernelShape*) { return false; });
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    EXPECT_TRUE(play(k.handler, parse(k.handler, k.line)));
    EXPECT_EQ(plane(c), before);
    EXPECT_EQ(newest_undo_order(c), order);
    EXPECT_EQ(undo_record_taken_after(c, order), nullptr);
    EXPECT_EQ(recorded_text(), "");
  }
}

TEST_F(FocusFilter, ScriptLinesParseClampedAndPrintBack) {
  struct Case {
    ScriptCommandHandler handler;
    const char* line;
    const char* printed;
  } cases[] = {
      {motion_blur_script_handler, " radius 150 angle 4 thinness 0",
       "motion_blur radius  100.00000 angle    3.14259 thinness    0.00990\n"},
      {soften_script_handler, " radius 250", "soften radius  100.00000\n"},
      {highpass_script_handler, " radius 0.5", "highpass radius    1.00000\n"},
      {sharpen_script_handler, " radius 3 highlight 1 shadow 0",
       "sharpen radius    3.00000 highlight    1.00000 shadow    0.00000\n"},
      {sharpen_script_handler, " radius 3 highlight 1", "refused"},
      {soften_script_handler, " radius 2 more", "refused"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    const std::vector<uint8_t> bytes = parse(k.handler, k.line);
    if (std::string(k.printed) == "refused") {
      EXPECT_TRUE(bytes.empty());
      continue;
    }
    EXPECT_EQ(print(k.handler, bytes), k.printed);
  }
  const std::vector<uint8_t> sharpen = parse(sharpen_script_handler, " radius 3 highlight 1 shadow 0");
  ASSERT_EQ(sharpen.size(), 20u);
  EXPECT_EQ(sharpen[1], kSharpenOpcode);
  EXPECT_EQ(sharpen[7], 20);
}

TEST_F(FocusFilter, PlayedLinesFilterUnderOneUndoStepAndAreRecordedAgain) {
  paint_pattern();
  const std::vector<uint32_t> before = plane(c);
  ASSERT_TRUE(play(soften_script_handler, parse(soften_script_handler, " radius 0.5")));
  // The two-pixel kernel: each pixel with its left neighbour.
  const int left = static_cast<int>(before[30 * 80 + 39] & 0xFF), self = 0xFF;
  EXPECT_EQ(static_cast<int>(at(c, 40, 30) & 0xFF), (left + self + 1) / 2);
  EXPECT_EQ(recorded_text(), "soften radius    0.50000\n");
  undo_last_operation(false);
  EXPECT_EQ(plane(c), before);

  recording_.bytes.clear();
  ASSERT_TRUE(play(motion_blur_script_handler, parse(motion_blur_script_handler, " radius 150 angle 4 thinness 0")));
  EXPECT_EQ(motion_blur_settings().radius, 100.0f);
  EXPECT_FLOAT_EQ(motion_blur_settings().angle, 3.142592653589793f);
  EXPECT_EQ(recorded_text(), "motion_blur radius  100.00000 angle    3.14259 thinness    0.00990\n");
  // Without a document a line does nothing and the script goes on.
  current_canvas = nullptr;
  EXPECT_TRUE(play(sharpen_script_handler, parse(sharpen_script_handler, " radius 3 highlight 1 shadow 1")));
  current_canvas = c;
}

TEST_F(FocusFilter, MotionBlurOnALayerSpreadsBeyondItsBounds) {
  layer* l = create_layer_at_rect(c, 20, 20, 40, 20, false, false, kEmptyLayerPixel, true, false, false);
  ASSERT_NE(l, nullptr);
  // A dark band in the middle of the canvas, in the layer's own coordinates.
  for (int16_t y = 25; y < 35; ++y)
    for (int16_t x = 25; x < 55; ++x) put(l, static_cast<int16_t>(x - l->origin_h), static_cast<int16_t>(y - l->origin_v), 0);
  update_layer_bounds(l, false);
  const ShortRect old_bounds = l->bounds;
  motion_blur_settings() = MotionBlurSettings{6.0f, 0.0f, 0.2f};
  apply_motion_blur(1);
  EXPECT_LT(l->bounds.left, old_bounds.left);
  EXPECT_GT(l->bounds.right, old_bounds.right);
  EXPECT_GE(l->bounds.top, old_bounds.top - 2);  // hardly across the direction
  // Half way along the smear's reach the pixel is the band's colour, partly covering.
  const uint32_t spread = at(l, static_cast<int16_t>(22 - l->origin_h), static_cast<int16_t>(30 - l->origin_v));
  EXPECT_EQ(spread & 0xFFFFFF, 0u);
  EXPECT_GT(spread >> 24, 0u);
  EXPECT_LT(spread >> 24, 0xFFu);
  EXPECT_EQ(recorded_text(), "motion_blur radius    6.00000 angle    0.00000 thinness    0.20000\n");
}

// A new layer shows its transparency, so Soften spreads the layer's coverage with its colour; the
// empty pixels lend the colour no black, and the canvas under the layer stays as it was.
TEST_F(FocusFilter, SoftenOnANewLayerSpreadsItsTransparencyAndLeavesTheCanvas) {
  paint_pattern();
  const std::vector<uint32_t> canvas_before = plane(c);
  layer* l = create_layer_at_rect(c, 20, 20, 40, 20, false, false, kEmptyLayerPixel, true, false, false);
  ASSERT_NE(l, nullptr);
  const auto in_layer = [&](int16_t x, int16_t y) {
    return at(l, static_cast<int16_t>(x - l->origin_h), static_cast<int16_t>(y - l->origin_v));
  };
  constexpr uint32_t kBlue = 0x000000FF;  // opaque
  for (int16_t y = 25; y < 35; ++y)
    for (int16_t x = 30; x < 50; ++x) put(l, static_cast<int16_t>(x - l->origin_h), static_cast<int16_t>(y - l->origin_v), kBlue);
  update_layer_bounds(l, false);
  const float radius = sharpen_settings().soften_radius;
  sharpen_settings().soften_radius = 3.0f;
  apply_soften(1);
  sharpen_settings().soften_radius = radius;
  for (const int16_t x : {29, 28}) {
    const uint32_t spread = in_layer(x, 30);
    EXPECT_EQ(spread & 0xFFFFFF, kBlue) << "column " << x << ": the colour of the block, no black";
    EXPECT_GT(spread >> 24, 0u) << "column " << x << ": partly covering";
    EXPECT_LT(spread >> 24, 0xFFu) << "column " << x << ": partly covering";
  }
  EXPECT_LT(in_layer(29, 30) >> 24, in_layer(28, 30) >> 24) << "coverage falls off away from the block";
  EXPECT_GT(in_layer(30, 30) >> 24, 0u) << "the block's edge gives some of its coverage away";
  EXPECT_EQ(in_layer(40, 30), kBlue) << "well inside the block nothing changes";
  EXPECT_EQ(in_layer(5, 5), kEmptyLayerPixel) << "far away: still empty";
  EXPECT_EQ(plane(c), canvas_before);
}

// The dialog answered by clicks: a timer of the test, which the dialog's loop hands to the
// dispatcher while it waits, clicks the items once the dialog is in front.
struct DialogClicks {
  int16_t item_count = 6;  // of the dialog to answer
  std::vector<int16_t> items;
  int16_t shown[17] = {};       // the controls' values when it opened
  int16_t highlights[17] = {};  // and their highlight states
  POINT preview_at{-1, -1};     // where the preview (item 3) is clicked, from its top left
  bool scheduled = false;
  plat::test::Desktop* desktop = nullptr;
};
DialogClicks g_clicks;

void CALLBACK click_blur_dialog(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* dialog = tbx_front_window();
  if (!dialog || tbx_count_dialog_items(dialog) != g_clicks.item_count) return;
  effectstest::keep_shown_preview(nullptr, 0, 0, 0);
  if (g_clicks.scheduled) return;
  g_clicks.scheduled = true;
  for (int16_t i = 5; i <= g_clicks.item_count; ++i) {
    void* handle = nullptr;
    int16_t kind = 0;
    tbx_get_dialog_item(dialog, i, &kind, &handle, nullptr);
    if (i == 5 || i == 6 || i >= 9) {
      g_clicks.shown[i] = tbx_get_dialog_item_value(dialog, i);
      // Only a control item's handle is a control; a user item's is not to be read as one.
      const int base = kind & 0x7F;
      if (handle && base >= kTbxButtonItem && base <= kTbxControlItem)
        g_clicks.highlights[i] = static_cast<TbxControlHandle>(handle)->contrlHilite;
    }
  }
  plat::test::InputScript& input = g_clicks.desktop->input();
  input.at(plat::test::ms(0));
  for (int16_t item : g_clicks.items) {
    ShortRect r{};
    tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
    // Sliders are clicked near their right end, buttons in their middle.
    const bool slider = item == 4 || (g_clicks.item_count == 6 && item >= 4) || item == 7 || item == 8;
    int h = slider ? r.right - 50 : (r.left + r.right) / 2;
    int v = (r.top + r.bottom) / 2;
    if (item == 3 && g_clicks.preview_at.x >= 0) {
      h = r.left + g_clicks.preview_at.x;
      v = r.top + g_clicks.preview_at.y;
    }
    const POINT where{h + dialog->port.globalOriginH, v + dialog->port.globalOriginV};
    input.after(plat::test::ms(30)).move_to(where).click();
  }
}

class MotionBlurDialog : public FocusFilter {
 protected:
  void SetUp() override {
    FocusFilter::SetUp();
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    resources_ = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
    ASSERT_NE(resources_, kNoResourceFile);
    g_clicks = DialogClicks{};
    g_clicks.desktop = &desktop_;
    timer_ = SetTimer(nullptr, 0, 5, click_blur_dialog);
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    if (resources_ != kNoResourceFile) tbx_close_resource_file(resources_);
    FocusFilter::TearDown();
  }
  int16_t resources_ = kNoResourceFile;
  UINT_PTR timer_ = 0;
};

TEST_F(MotionBlurDialog, OkBlursWithTheSliderValuesAndRecordsThem) {
  paint_pattern();
  const std::vector<uint32_t> before = plane(c);
  g_clicks.items = {4, 1};  // the radius slider toward its end, then OK
  apply_motion_blur(0);
  EXPECT_GT(motion_blur_settings().radius, 50.0f);
  EXPECT_NE(plane(c), before);
  EXPECT_FALSE(main_menus_disabled());
  const std::string text = recorded_text();
  EXPECT_EQ(text.rfind("motion_blur radius ", 0), 0u) << text;
  undo_last_operation(false);
  EXPECT_EQ(plane(c), before);
}

TEST_F(MotionBlurDialog, CancelPutsTheSettingsBackAndChangesNothing) {
  paint_pattern();
  const std::vector<uint32_t> before = plane(c);
  g_clicks.items = {4, 5, 6, 2};
  apply_motion_blur(0);
  EXPECT_EQ(motion_blur_settings().radius, 10.0f);
  EXPECT_EQ(motion_blur_settings().angle, 0.0f);
  EXPECT_EQ(motion_blur_settings().thinness, 0.1f);
  EXPECT_EQ(plane(c), before);
  EXPECT_TRUE(recording_.bytes.empty());
  EXPECT_FALSE(main_menus_disabled());
}

// Motion Blur's preview shows what OK then paints, pixel for pixel: on the canvas, and on a layer
// whose coverage the smear spreads over the canvas below.
TEST_F(MotionBlurDialog, ThePreviewShowsWhatOkPaints) {
  paint_pattern();
  MotionBlurSettings& s = motion_blur_settings();
  s.radius = 6.3f;
  s.angle = 0.7f;
  s.thinness = 0.33f;
  const uint8_t kept_preference = preference_record().preserve_transparency;
  for (const int where : {0, 1, 2, 3}) {
    SCOPED_TRACE(where == 0 ? "on the canvas" : where == 1 ? "through a selection" : where == 2 ? "on a layer" : "preserving transparency");
    const bool on_layer = where == 2;
    preference_record().preserve_transparency = where == 3 ? 1 : 0;
    if (where == 1) {
      // Pixels 0 selected and 255 not: the left half, over a mask selection.
      for (int16_t y = 0; y < 60; ++y)
        for (int16_t x = 0; x < 80; ++x) put(c, x, y, (at(c, x, y) & 0xFFFFFF) | (x < 40 ? 0u : 0xFF000000u));
      c->selection_active = 1;
      c->selection_state.mask_selection = 1;
      c->mask_bounds = ShortRect{0, 0, 60, 40};
    }
    if (on_layer) {
      c->selection_active = 0;
      c->selection_state.mask_selection = 0;
      layer* l = create_layer_at_rect(c, 0, 0, 50, 50, false, false, kEmptyLayerPixel, true, false, false);
      ASSERT_NE(l, nullptr);
      for (int16_t y = 10; y < 30; ++y)
        for (int16_t x = 20; x < 26; ++x)
          put(l, static_cast<int16_t>(x - l->origin_h), static_cast<int16_t>(y - l->origin_v), 0x000000FFu);
      make_layer_current(c, l);
    }
    FocusTarget t;
    ASSERT_TRUE(choose_focus_target(true, &t));
    const uint8_t merge = t.on_layer ? (t.has_selection ? 1 : 0) : (t.plain ? 0 : 1);
    g_clicks.scheduled = false;
    g_clicks.items = {2};
    const int top_bytes_changed = effectstest::dialog_preview_changes_top_bytes(
        [&] { EXPECT_FALSE(blur_dialog(kFilterMotionBlur, t.target, t.area, &s.radius, &s.angle, &s.thinness, merge)); });
    ASSERT_GE(top_bytes_changed, 0);
    // What the dialog's preview item draws when it opens.
    const std::vector<uint32_t> shown =
        effectstest::previewed_pixels(t.target, t.area, static_cast<uint8_t>(top_bytes_changed), [&](TbxDialogPtr) {
          picture* p = nullptr;
          ShortRect r{};
          preview_source_rect(&p, &r, false);
          ASSERT_TRUE(blur_sharpen_rect(kFilterMotionBlur, p, r, s.radius, s.angle, s.thinness, merge, 1));
        });
    g_clicks.scheduled = false;
    g_clicks.items = {1};
    apply_motion_blur(0);
    EXPECT_EQ(effectstest::differing_colours(shown, effectstest::composite_pixels(c, t.target, t.area),
                                             static_cast<int16_t>(t.area.right - t.area.left)),
              0);
  }
  preference_record().preserve_transparency = kept_preference;
}

// The dialog's sliders keep 16.16 steps, which OK hands on: its very first preview, of the
// settings as they stood, shows what OK then paints.
TEST_F(MotionBlurDialog, TheFirstPreviewOfTheSettingsShowsWhatOkPaints) {
  paint_pattern();
  ASSERT_EQ(motion_blur_settings().thinness, 0.1f) << "the settings the dialog opens with";
  g_clicks.items = {1};
  effectstest::last_shown_preview() = effectstest::ShownPreview{};
  apply_motion_blur(0);
  EXPECT_EQ(effectstest::preview_differs_from_document(c, c), 0);
}

TEST_F(FocusFilter, ImageProcessorLinesParsePrintAndPlayBack) {
  const std::vector<uint8_t> initial = parse(image_processor_script_handler,
                                             " operation 1 aperture_type 0 amount 3 highlight 1 shadow 1 sharpen_red 1 "
                                             "sharpen_green 1 sharpen_blue 1");
  ASSERT_EQ(initial.size(), 30u);
  EXPECT_EQ(print(image_processor_script_handler, initial),
            "image_processor operation 1 aperture_type 0 amount  3.00000 highlight  1.00000 shadow  1.00000 "
            "sharpen_red 1 sharpen_green 1 sharpen_blue 1\n");
  EXPECT_EQ(print(image_processor_script_handler,
                  parse(image_processor_script_handler,
                        " operation 5 aperture_type 3 amount 250 highlight 2 shadow -1 sharpen_red 0 sharpen_green 7 "
                        "sharpen_blue 1")),
            "image_processor operation 2 aperture_type 1 amount 100.00000 highlight  1.00000 shadow  0.00000 "
            "sharpen_red 0 sharpen_green 1 sharpen_blue 1\n");
  EXPECT_TRUE(parse(image_processor_script_handler, " operation 1 aperture_type 0 amount 3").empty());

  // Sharpen through the circular aperture, without a dialog, under one undo step.
  for (int16_t x = 0; x < 80; ++x)
    for (int16_t y = 0; y < 60; ++y) put(c, x, y, 0x00808080);
  put(c, 50, 40, 0x00404040);
  const std::vector<uint32_t> before = plane(c);
  ASSERT_TRUE(play(image_processor_script_handler,
                   parse(image_processor_script_handler,
                         " operation 1 aperture_type 1 amount 3 highlight 1 shadow 1 sharpen_red 1 sharpen_green 1 "
                         "sharpen_blue 1")));
  EXPECT_LT(at(c, 50, 40) & 0xFF, 0x40u);
  EXPECT_EQ(image_processor_settings().operation, 1);
  EXPECT_EQ(recorded_text().rfind("image_processor operation 1 aperture_type 1 amount  3.00000", 0), 0u);
  undo_last_operation(false);
  EXPECT_EQ(plane(c), before);
  // The gaussian aperture with amount 0 changes nothing and is still recorded.
  recording_.bytes.clear();
  ASSERT_TRUE(play(image_processor_script_handler,
                   parse(image_processor_script_handler,
                         " operation 0 aperture_type 0 amount 0 highlight 1 shadow 1 sharpen_red 1 sharpen_green 1 "
                         "sharpen_blue 1")));
  EXPECT_EQ(plane(c), before);
  EXPECT_EQ(recorded_text().rfind("image_processor operation 0 aperture_type 0 amount  0.00000", 0), 0u);
}

TEST_F(FocusFilter, ASelectionThatIsNoRectangleLimitsTheImageProcessor) {
  // Dark grey with a white dot on each side; pixels 0 selected and 255 not, over a mask
  // selection of the left half.
  for (int16_t y = 0; y < 60; ++y)
    for (int16_t x = 0; x < 80; ++x) {
      const uint32_t grey = (x == 20 || x == 60) && y == 30 ? 0xFFFFFFu : 0x404040u;
      put(c, x, y, grey | (x < 40 ? 0u : 0xFF000000u));
    }
  const std::vector<uint32_t> before = plane(c);
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{0, 0, 60, 40};
  image_processor_settings().amount = 6.0f;
  run_image_processor(kImageSoften, 1);
  EXPECT_NE(at(c, 20, 30) & 0xFFFFFF, before[30 * 80 + 20] & 0xFFFFFF);
  EXPECT_EQ(at(c, 60, 30) & 0xFFFFFF, before[30 * 80 + 60] & 0xFFFFFF);
}

class ImageProcessorDialog : public MotionBlurDialog {};

TEST_F(ImageProcessorDialog, TheCircularApertureDimsTheChannelBoxesAndCancelPutsEverythingBack) {
  paint_pattern();
  const std::vector<uint32_t> before = plane(c);
  image_processor_settings().sharpen_green = 0;
  g_clicks.item_count = 11;
  g_clicks.items = {6, 4, 2};  // the circular aperture, the amount, Cancel
  run_image_processor(kImageSharpen, 0);
  EXPECT_EQ(g_clicks.shown[5], 1);  // opened on the gaussian aperture
  EXPECT_EQ(g_clicks.shown[10], 0);
  EXPECT_EQ(g_clicks.highlights[10], 0);
  const ImageProcessorSettings& s = image_processor_settings();
  EXPECT_EQ(s.aperture_type, 0);
  EXPECT_EQ(s.amount, 3.0f);
  EXPECT_EQ(s.sharpen_green, 0);
  EXPECT_EQ(s.operation, kImageSoften);
  EXPECT_EQ(plane(c), before);
  EXPECT_TRUE(recording_.bytes.empty());
  EXPECT_FALSE(main_menus_disabled());
}

TEST_F(ImageProcessorDialog, OkSoftensWithTheChosenAmountUnderOneUndoStepAndRecordsIt) {
  paint_pattern();
  const std::vector<uint32_t> before = plane(c);
  g_clicks.items = {4, 1};
  run_image_processor(kImageSoften, 0);
  EXPECT_GT(image_processor_settings().amount, 50.0f);
  EXPECT_NE(plane(c), before);
  EXPECT_EQ(recorded_text().rfind("image_processor operation 0 aperture_type 0 amount ", 0), 0u);
  undo_last_operation(false);
  EXPECT_EQ(plane(c), before);
}

TEST_F(FocusFilter, LightingMultipliesByTheAmbientAndEachLightsSpot) {
  put(c, 10, 10, 0xAAC8C8C8);
  uint32_t row[1] = {0xAAC8C8C8};
  light_row(row, 1, 10.0f, 10.0f);  // no lights: 200 x 0.3
  EXPECT_EQ(row[0], 0xAA3C3C3Cu);
  // At a light's aimed point, without ambient light, a white light of brightness 1 leaves it.
  LightingSettings& s = lighting_settings();
  s.ambient_red = s.ambient_green = s.ambient_blue = 0.0f;
  LightSource* l = add_light(0.5f, 0.5f, 2.0f, 1.0f, 0.0f, 1.0f, 0.05f, 1.0f, 0x00FFFFFF);
  ASSERT_NE(l, nullptr);
  const ShortRect r{0, 0, 60, 80};
  place_light_in_rect(l, r);
  prepare_light_terms(l);
  row[0] = 0x00C86432;
  light_row(row, 1, 30.0f, 40.0f);
  EXPECT_NEAR(static_cast<int>(row[0] >> 16 & 0xFF), 0xC8, 1);
  EXPECT_NEAR(static_cast<int>(row[0] >> 8 & 0xFF), 0x64, 1);
  // Far outside the narrow cone nothing arrives.
  row[0] = 0x00C86432;
  light_row(row, 1, 0.0f, 0.0f);
  EXPECT_EQ(row[0], 0u);
  // Channels clamp at 255.
  s.exposure = 2.0f;
  row[0] = 0x00FFFFFF;
  light_row(row, 1, 30.0f, 40.0f);
  EXPECT_EQ(row[0], 0x00FFFFFFu);
}

TEST_F(FocusFilter, ALampWithNoHeightOrNoDistanceLightsNothingAndLeavesTheAmbientLight) {
  // Such lamps come only from script records or stored sets; their weight is not a number.
  struct Case {
    const char* what;
    float dist, vx, vz;
    float y, left;  // a pixel inside the wide cone, off the lamp itself
  };
  const Case cases[] = {{"no height", 2.0f, 1.0f, 0.0f, 40.0f, 100.0f}, {"no distance", 0.0f, 1.0f, 1.0f, 40.0f, 31.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    init_lighting_settings();
    LightSource* l = add_light(0.5f, 0.5f, k.dist, k.vx, 0.0f, k.vz, 3.0f, 1.0f, 0x00FFFFFF);
    ASSERT_NE(l, nullptr);
    place_light_in_rect(l, ShortRect{0, 0, 60, 80});
    prepare_light_terms(l);
    uint32_t row[2] = {0xAAC8C8C8, 0x00646464};
    light_row(row, 2, k.y, k.left);
    EXPECT_EQ(row[0], 0xAA3C3C3Cu);  // 200 x 0.3 of ambient light only
    EXPECT_EQ(row[1], 0x001E1E1Eu);
  }
  init_lighting_settings();
}

TEST_F(FocusFilter, ApplyLightingLinesParsePrintAndPlayBackUnderOneUndoStep) {
  const std::vector<uint8_t> none =
      parse(apply_lighting_script_handler, " exposure 1 ambient red 0.5 green 0.5 blue 0.5 lights 0\nend_lighting");
  EXPECT_EQ(none.size(), 26u);
  const std::string two_lights =
      " exposure 3 ambient red 0.3 green 0.3 blue 0.3 lights 1\n"
      "  light x 0.5 y 0.5 dist 0.05 vx 0.7071 vy 0 vz 0.7071 spread 3.5 brightness 1 color red 300 green 255 blue 255\n"
      "end_lighting";
  const std::vector<uint8_t> one = parse(apply_lighting_script_handler, two_lights);
  ASSERT_EQ(one.size(), 62u);
  EXPECT_EQ(print(apply_lighting_script_handler, one),
            "apply_lighting exposure  2.00 ambient red  0.30 green  0.30 blue  0.30 lights 1\n"
            "  light x  0.50 y  0.50 dist  0.10 vx  0.71 vy  0.00 vz  0.71 spread  3.14 brightness  1.00 color red 255 "
            "green 255 blue 255\n"
            "end_lighting\n");
  EXPECT_TRUE(parse(apply_lighting_script_handler, " exposure 1 ambient red 0.5 green 0.5 blue 0.5 lights 1\nend_lighting")
                  .empty());

  for (int16_t x = 0; x < 80; ++x)
    for (int16_t y = 0; y < 60; ++y) put(c, x, y, 0x00C8C8C8);
  const std::vector<uint32_t> before = plane(c);
  ASSERT_TRUE(play(apply_lighting_script_handler,
                   parse(apply_lighting_script_handler, " exposure 1 ambient red 0.3 green 0.3 blue 0.3 lights 0\nend_lighting")));
  EXPECT_EQ(at(c, 5, 5), 0x003C3C3Cu);
  EXPECT_EQ(light_count(), 0);  // the lights live for one run
  EXPECT_EQ(recorded_text(), "apply_lighting exposure  1.00 ambient red  0.30 green  0.30 blue  0.30 lights 0\nend_lighting\n");
  undo_last_operation(false);
  EXPECT_EQ(plane(c), before);
}

TEST_F(FocusFilter, ThePreviewPixmapIsLitOverItsOwnSizeWithTheLightsPlacedOnIt) {
  LightingSettings& s = lighting_settings();
  s.exposure = 1.0f;
  s.ambient_red = s.ambient_green = s.ambient_blue = 0.5f;
  const std::vector<uint32_t> source(4 * 6, 0x12808080u);
  std::vector<uint32_t> lit(source.size());
  render_lighting_pixmap(source.data(), lit.data(), 4, 6, 0);
  EXPECT_EQ(lit, std::vector<uint32_t>(source.size(), 0x12404040u));  // the ambient alone; the top byte kept
  // A light aimed at the middle of the map brightens the middle more than the corners.
  s.ambient_red = s.ambient_green = s.ambient_blue = 0.0f;
  ASSERT_NE(add_light(0.5f, 0.5f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0x00FFFFFF), nullptr);
  render_lighting_pixmap(source.data(), lit.data(), 4, 6, 0);
  EXPECT_GT(lit[2 * 6 + 3] & 0xFF, lit[0] & 0xFF);
  free_all_lights();
}

TEST_F(MotionBlurDialog, AClickInTheLightingPreviewAddsALightThatOkApplies) {
  for (int16_t x = 0; x < 80; ++x)
    for (int16_t y = 0; y < 60; ++y) put(c, x, y, 0x00808080);
  lighting_settings().ambient_red = lighting_settings().ambient_green = lighting_settings().ambient_blue = 0.0f;
  g_clicks.item_count = 16;
  g_clicks.items = {3, 1};  // the middle of the preview, which shows the whole picture, then OK
  apply_lighting(0);
  EXPECT_FALSE(main_menus_disabled());
  // Where the light is aimed it gives the picture back exactly; farther from the lamp, less.
  EXPECT_NEAR(static_cast<int>(at(c, 40, 30) & 0xFF), 0x80, 2);
  EXPECT_LT(at(c, 0, 59) & 0xFF, at(c, 40, 30) & 0xFF);
  EXPECT_EQ(recorded_text().rfind("apply_lighting exposure  1.00 ambient red  0.00 green  0.00 blue  0.00 lights 1\n", 0), 0u);
  EXPECT_EQ(light_count(), 0);
}

TEST(LightingPreview, KeepsTheAreasProportionsCentredInItsRoom) {
  const ShortRect room{10, 20, 110, 320};  // 300 wide, 100 tall
  struct Case {
    int32_t width, height;
    ShortRect shown;
  } cases[] = {
      {600, 100, {35, 20, 85, 320}},   // wider than the room: full width, centred vertically
      {80, 60, {10, 103, 110, 236}},   // narrower: full height, centred horizontally
      {40, 400, {10, 165, 110, 175}},  // a tall strip stays a strip
      {300, 100, {10, 20, 110, 320}},  // the room's own shape fills it
  };
  for (const Case& k : cases) {
    const ShortRect r = fit_lighting_preview(room, k.width, k.height);
    EXPECT_EQ((std::array<int16_t, 4>{r.top, r.left, r.bottom, r.right}),
              (std::array<int16_t, 4>{k.shown.top, k.shown.left, k.shown.bottom, k.shown.right}))
        << k.width << " x " << k.height;
  }
}

TEST_F(MotionBlurDialog, AClickBesideTheLightingPreviewOfANarrowerAreaAddsNoLight) {
  for (int16_t x = 0; x < 80; ++x)
    for (int16_t y = 0; y < 60; ++y) put(c, x, y, 0x00808080);
  g_clicks.item_count = 16;
  // The 80 x 60 picture fills the preview's height and leaves room on either side of it.
  g_clicks.preview_at = {18 + 10, 100};
  g_clicks.items = {3, 1};
  apply_lighting(0);
  EXPECT_EQ(recorded_text().rfind("apply_lighting exposure  1.00 ambient red  0.30 green  0.30 blue  0.30 lights 0\n",
                                  0),
            0u);
  EXPECT_EQ(at(c, 5, 30) & 0xFF, 0x26u);  // the ambient light alone
}

TEST_F(MotionBlurDialog, AClickOnALightsAimTakesThatLightInsteadOfAddingOne) {
  for (int16_t x = 0; x < 80; ++x)
    for (int16_t y = 0; y < 60; ++y) put(c, x, y, 0x00808080);
  ASSERT_NE(add_light(0.5f, 0.5f, 2.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0x00FF0000), nullptr);
  g_clicks.item_count = 16;
  g_clicks.items = {3, 1};  // on the light's aim in the middle of the preview, then OK
  apply_lighting(0);
  EXPECT_EQ(recorded_text().rfind("apply_lighting exposure  1.00 ambient red  0.30 green  0.30 blue  0.30 lights 1\n"
                                  "  light x  0.50 y  0.50",
                                  0),
            0u);
  // A red light: green and blue have only the ambient light.
  EXPECT_GT(at(c, 40, 30) >> 16 & 0xFF, 0x80u);
  EXPECT_EQ(at(c, 40, 30) & 0xFF, 0x26u);
}

}  // namespace
