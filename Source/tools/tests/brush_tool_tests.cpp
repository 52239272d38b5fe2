#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "brushes/stroke_smoothing.h"
#include "commands/actions/brush_size_timer.h"
#include "commands/actions/command_actions.h"
#include "paint/dab_rebuild.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "gdiplus.h"
#include "paint/brush_ghost.h"
#include "paint/brush_plugins.h"
#include "paint/brush_substitution.h"
#include "program_alerts.h"
#include "scoped_override.h"
#include "tool_fixture.h"
#include "tools/brush/brush_stroke_state.h"
#include "tools/brush/brush_tool.h"
#include "tools/brush/straight_line_strokes.h"
#include "tools/brush/stroke_point_filter.h"
#include "windows/document_mouse.h"
#include "windows/document_wheel.h"
#include "windows/view_settings.h"
#include "document/tree/MaskChannel.h"
#include "document/layers/layer_commit.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "plugins/PluginEntry.h"
#include "selection/ChannelEntry.h"

namespace {

using tooltest::engine_points;
using Vantyr::Brisal::Tools::CBrushTool;
using Vantyr::Brisal::Tools::DocMousePoint;
using Vantyr::Brisal::Tools::kAlt;
using Vantyr::Brisal::Tools::kBrushTool;
using Vantyr::Brisal::Tools::kCtrl;
using Vantyr::Brisal::Tools::kShift;
using Positions = std::vector<std::pair<double, double>>;
using plat::test::PenPoint;

constexpr double kPixel = 1.0 / 65536.0;

class BrushToolTest : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    brush_stroke_state = BrushStrokeState{};
    StrokePointFilter::instance().reset();
    StrokePointFilter::instance().active = 0;
    smoothing = stroke_smoothing_settings();
    stroke_smoothing_settings().damping = 0;
    stroke_smoothing_settings().cubic_intermediates = 0;
  }
  void TearDown() override {
    set_straight_line_strokes(false);
    brush_stroke_state = BrushStrokeState{};
    stroke_smoothing_settings() = smoothing;
    ToolTest::TearDown();
  }

  // A freehand stroke: the press at the first point, one move per further point (each with the
  // tablet packets waiting by then), the release at the last.
  void mouse_stroke(const std::vector<std::pair<int, int>>& points, uint32_t modifiers = 0) {
    DocMousePoint down = at(points.front().first, points.front().second, modifiers);
    tool.MouseDown(down);
    for (size_t i = 1; i < points.size(); ++i) {
      DocMousePoint move = at(points[i].first, points[i].second, modifiers);
      tool.MouseMove(move);
    }
    DocMousePoint up = at(points.back().first, points.back().second, modifiers);
    tool.MouseUp(up);
  }
  // A short stroke across the picture that the tool must take: it starts, asks nothing and lays
  // points.
  void expect_a_short_stroke_paints() {
    testkit::ProgramAlerts alerts({2});
    DocMousePoint down = at(40, 40);
    tool.MouseDown(down);
    EXPECT_TRUE(tool.tracking());
    EXPECT_TRUE(alerts.shown().empty());
    DocMousePoint up = at(60, 40);
    tool.MouseMove(up);
    tool.MouseUp(up);
    EXPECT_FALSE(engine_points().empty());
  }
  // A pen stroke queued whole, then pressed, moved once and released.
  void pen_stroke(const std::vector<PenPoint>& points, uint32_t modifiers = 0) {
    queue_pen_stroke(points);
    const int h = static_cast<int>(points.front().x), v = static_cast<int>(points.front().y);
    mouse_stroke({{h, v}, {h, v}}, modifiers);
  }

  CBrushTool tool{kBrushTool};
  StrokeSmoothingSettings smoothing;
};

void expect_positions(const Positions& got, const Positions& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, kPixel) << i;
    EXPECT_NEAR(got[i].second, want[i].second, kPixel) << i;
  }
}

TEST_F(BrushToolTest, WithoutATabletEachMoveIsOneSampleAndTheReleaseSendsTheLastAgain) {
  mouse_stroke({{20, 30}, {60, 30}, {100, 30}, {100, 70}});
  expect_positions(engine_positions(), {{20, 30}, {60, 30}, {100, 30}, {100, 70}, {100, 70}});
  EXPECT_EQ(engine_points().front().kind, 'f');
  EXPECT_EQ(engine_points().front().p.time, -1);  // the press without a packet
  EXPECT_FALSE(tool.tracking());
  EXPECT_EQ(brush_stroke_state.stroke_active, 0);
}

// The document window's mouse messages, handed to the tool as the view hands them on.
CBrushTool* g_mouse_tool = nullptr;
BrushToolTest* g_mouse_test = nullptr;

LRESULT hand_mouse_to_tool(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_mouse_tool && (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
    struct Open : BrushToolTest {
      using BrushToolTest::at;
    };
    const DWORD screen = GetMessagePos();
    DocMousePoint p = (g_mouse_test->*(&Open::at))(static_cast<int16_t>(LOWORD(screen)) - tooltest::kWindowLeft,
                                                   static_cast<int16_t>(HIWORD(screen)) - tooltest::kWindowTop, 0);
    if (message == WM_LBUTTONDOWN) g_mouse_tool->MouseDown(p);
    else if (message == WM_LBUTTONUP) g_mouse_tool->MouseUp(p);
    else if (g_mouse_tool->tracking()) g_mouse_tool->MouseMove(p);
    return 0;
  }
  return tooltest::tablet_forwarding_proc(hwnd, message, wParam, lParam);
}

TEST_F(BrushToolTest, AMouseStrokeFollowsEveryMoveThatQueuedWhileTheProgramWasBusy) {
  HWND native = tbx_get_native_window(window);
  SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&hand_mouse_to_tool));
  g_mouse_tool = &tool;
  g_mouse_test = this;
  // A zig-zag drawn while the program could not read its input: every move is waiting when it
  // does, and the window layer folds them into one message.
  const std::vector<std::pair<int, int>> zigzag{{20, 30}, {50, 60}, {80, 30}, {110, 60}, {140, 30}};
  plat::test::InputScript& input = desktop.input();
  input.at(plat::test::ms(0)).move_to(POINT{tooltest::kWindowLeft + 20, tooltest::kWindowTop + 30}).press(plat::test::Button::Left);
  for (const auto& [h, v] : zigzag) input.move_to(POINT{tooltest::kWindowLeft + h, tooltest::kWindowTop + v});
  input.release(plat::test::Button::Left);
  desktop.run_input();
  g_mouse_tool = nullptr;
  SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&tooltest::tablet_forwarding_proc));
  expect_positions(engine_positions(), {{20, 30}, {50, 60}, {80, 30}, {110, 60}, {140, 30}, {140, 30}});
  EXPECT_FALSE(tool.tracking());
}

TEST_F(BrushToolTest, PacketsAlongAStraightLineReachTheEngineAsTheLineEnds) {
  std::vector<PenPoint> pen;
  for (int i = 0; i <= 6; ++i) pen.push_back(PenPoint{20.25 + 10 * i, 30.5, 0.5});
  pen_stroke(pen);
  // The sub-pixel positions of the packets are kept; each straight run reaches 25 pixels (the
  // smallest reach) past its first held sample and reaches the engine as its end.
  expect_positions(engine_positions(), {{20.25, 30.5}, {50.25, 30.5}, {80.25, 30.5}, {80.25, 30.5}});
  EXPECT_EQ(engine_points()[0].kind, 'f');
  EXPECT_GT(engine_points()[0].p.pressure, 0);
  EXPECT_LT(engine_points()[0].p.pressure, 0x10000);
}

TEST_F(BrushToolTest, DampingPullsEachSampleTowardTheOneBefore) {
  const std::vector<PenPoint> zigzag = {{20, 20}, {40, 60}, {60, 20}, {80, 60}};
  stroke_smoothing_settings().damping = 0x8000;
  pen_stroke(zigzag);
  expect_positions(engine_positions(), {{20, 20}, {30, 40}, {45, 30}, {62.5, 45}, {62.5, 45}});

  // 1.0 or more damps as 0.96875; 0 leaves the samples as they came.
  engine_points().clear();
  stroke_smoothing_settings().damping = 0x18000;
  pen_stroke(zigzag);
  ASSERT_GE(engine_points().size(), 2u);
  EXPECT_NEAR(engine_positions()[1].first, 40 - 20 * 0.96875, kPixel);
  EXPECT_NEAR(engine_positions()[1].second, 60 - 40 * 0.96875, kPixel);
  engine_points().clear();
  stroke_smoothing_settings().damping = 0;
  pen_stroke(zigzag);
  expect_positions(engine_positions(), {{20, 20}, {40, 60}, {60, 20}, {80, 60}, {80, 60}});
}

// The damped samples trail the pen; the enhanced ghost stays under the pen's tip.
TEST_F(BrushToolTest, TheEnhancedGhostFollowsThePenNotItsDampedSamples) {
  testkit::ScopedOverride<uint8_t> enhanced(brush_ghost_preferences().enhanced, 1);
  // The ghost's window draws itself with the graphics library.
  Gdiplus::GdiplusStartupInput graphics;
  ULONG_PTR graphics_token = 0;
  Gdiplus::GdiplusStartup(&graphics_token, &graphics, nullptr);
  stroke_smoothing_settings().damping = 0x8000;
  pen_stroke({{20, 20}, {40, 60}, {60, 20}, {80, 60}});
  expect_positions(engine_positions(), {{20, 20}, {30, 40}, {45, 30}, {62.5, 45}, {62.5, 45}});
  CBrushGhost* ghost = at(0, 0).view->GetBrushGhost();
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->x, 80);
  EXPECT_EQ(ghost->y, 60);
  // The plain ghost takes the place of the enhanced one while the graphics library is still up.
  brush_ghost_preferences().enhanced = 0;
  at(0, 0).view->GetBrushGhost();
  Gdiplus::GdiplusShutdown(graphics_token);
}

TEST_F(BrushToolTest, ShiftConstrainsTheStrokeToTheDirectionOfItsFirstMoveBeyondTenPixels) {
  struct Case {
    double first_move_degrees;
    double stroke_degrees;
  };
  for (const Case& c : {Case{40, 45}, Case{25, 0}, Case{100, 90}}) {
    SCOPED_TRACE(c.first_move_degrees);
    engine_points().clear();
    const double a = c.first_move_degrees * std::numbers::pi / 180;
    std::vector<PenPoint> pen = {{100, 100}, {100 + 4 * std::cos(1.4), 100 - 4 * std::sin(1.4)}};
    for (double r : {20.0, 40.0, 60.0}) pen.push_back(PenPoint{100 + r * std::cos(a), 100 - r * std::sin(a)});
    const double off = a + 0.25;  // wanders off the direction: still held on the line
    pen.push_back(PenPoint{100 + 80 * std::cos(off), 100 - 80 * std::sin(off)});
    pen_stroke(pen, kShift);
    const Positions got = engine_positions();
    ASSERT_GE(got.size(), 3u);
    EXPECT_NEAR(got[0].first, 100, kPixel);
    EXPECT_NEAR(got[0].second, 100, kPixel);
    const double s = c.stroke_degrees * std::numbers::pi / 180;
    for (size_t i = 1; i < got.size(); ++i) {
      const double dh = got[i].first - 100, dv_up = 100 - got[i].second;
      // On the line through the press point: no part across the snapped direction.
      EXPECT_NEAR(-dh * std::sin(s) + dv_up * std::cos(s), 0, 2 * kPixel) << i;
      EXPECT_GT(dh * std::cos(s) + dv_up * std::sin(s), 10) << i;  // the near packet painted nothing
    }
  }
}

TEST_F(BrushToolTest, ThreeCubicIntermediatesSendFourPointsBetweenTheTwoSamplesBeforeTheNewest) {
  stroke_smoothing_settings().cubic_intermediates = 3;
  // Rising pressure keeps every spline point apart from the one before it.
  const std::vector<PenPoint> pen = {{20, 20, 0.2}, {40, 60, 0.4}, {60, 20, 0.6}, {80, 60, 0.8}, {100, 20, 1.0}};
  queue_pen_stroke(pen, plat::test::ms(8));
  mouse_stroke({{20, 20}, {20, 20}});
  // The press, four points from the fourth sample and four from the fifth, the release's.
  ASSERT_EQ(engine_points().size(), 10u);
  const Positions got = engine_positions();
  // Each group starts at the older of its two samples; times step evenly between them.
  EXPECT_NEAR(got[1].first, 40, kPixel);
  EXPECT_NEAR(got[1].second, 60, kPixel);
  EXPECT_NEAR(got[5].first, 60, kPixel);
  EXPECT_NEAR(got[5].second, 20, kPixel);
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_GT(got[i].first, 40 - kPixel);
    EXPECT_LT(got[i].first, 60);
    EXPECT_EQ(engine_points()[i].p.time - engine_points()[1].p.time, static_cast<int32_t>(i - 1) * 2) << i;
  }
}

TEST_F(BrushToolTest, ARestingPenAddsSamplesOnlyWithContinuousDeposition) {
  const std::vector<PenPoint> resting = {{50, 50, 0.3}, {50, 50, 0.5}, {50, 50, 0.7}, {50, 50, 0.9}, {60, 60, 0.9}};
  current_brush_variant.continuous_time_deposition = 0;
  pen_stroke(resting);
  expect_positions(engine_positions(), {{50, 50}, {60, 60}, {60, 60}});

  engine_points().clear();
  current_brush_variant.continuous_time_deposition = 1;
  pen_stroke(resting);
  expect_positions(engine_positions(), {{50, 50}, {50, 50}, {50, 50}, {50, 50}, {60, 60}, {60, 60}});
  ASSERT_EQ(engine_points().size(), 6u);
  EXPECT_LT(engine_points()[1].p.pressure, engine_points()[3].p.pressure);
}

TEST_F(BrushToolTest, StraightLineClicksPaintSegmentsAtOnePixelPerMillisecondAndEnterClosesThePolyline) {
  set_straight_line_strokes(true);
  ASSERT_EQ(brush_stroke_state.straight_line_mode, 1);
  mouse_stroke({{50, 50}});  // the first click only fixes the start
  EXPECT_TRUE(engine_points().empty());
  EXPECT_EQ(brush_stroke_state.anchor_marker_shown, 1);
  EXPECT_FALSE(tool.tracking());

  mouse_stroke({{150, 50}});
  ASSERT_EQ(engine_points().size(), 2u);
  EXPECT_EQ(engine_points()[0].p.time, 1000);
  EXPECT_EQ(engine_points()[1].p.time, 1101);  // 100 pixels
  EXPECT_EQ(engine_points()[1].p.pressure, 0x10000);
  expect_positions(engine_positions(), {{50, 50}, {150, 50}});

  // A release where the last segment ended paints nothing.
  engine_points().clear();
  mouse_stroke({{150, 50}});
  EXPECT_TRUE(engine_points().empty());

  EXPECT_TRUE(tool.EnterKey());
  expect_positions(engine_positions(), {{150, 50}, {50, 50}});
  EXPECT_FALSE(tool.EnterKey());
  EXPECT_EQ(brush_stroke_state.polyline_active, 0);
}

TEST_F(BrushToolTest, EveryRefusedPressTellsWhyAndPaintsNothing) {
  struct Case {
    const char* what;
    void (*arrange)(canvas* c);
    int16_t alert;    // an alert template, or 0
    int16_t message;  // a numbered message of the message alert, or 0
  };
  const Case cases[] = {
      {"cloning without a source", [](canvas*) { current_brush_variant.clone_sample = 1; }, 30, 0},
      {"an image hose without a nozzle", [](canvas*) { current_brush_variant.stroke_type = brush::kStrokeImageHose; },
       136, 0},
      {"a layer group", [](canvas* c) {
         auto* group = new cruiser_group;
         group->kind = kind_group;
         c->append_child(group);
         c->current_layer = group;
       }, 219, 0},
      {"a locked layer", [](canvas* c) {
         layer* l = create_layer(20, 20, kEmptyLayerPixel);
         c->append_child(l);
         c->current_layer = l;
         l->flags |= kItemLocked;
       }, 0, 606},
      {"no brush buffers", [](canvas*) { stroke_engine().test_brush_buffers_allocated = [] { return false; }; }, 0, 11},
      {"the hidden canvas itself", [](canvas* c) { c->flags |= kItemHidden; }, 0, 301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ProgramAlerts alerts({2});
    const BrushVariantRecord saved = current_brush_variant;
    c.arrange(doc);
    DocMousePoint down = at(40, 40);
    tool.MouseDown(down);
    EXPECT_FALSE(tool.tracking());
    EXPECT_TRUE(engine_points().empty());
    const int16_t shown = c.alert ? c.alert : static_cast<int16_t>(kMessageAlertId);
    EXPECT_EQ(alerts.shown(), std::vector<int16_t>{shown});
    if (c.message) {
      EXPECT_EQ(alerts.messages(), std::vector<int16_t>{c.message});
    }
    DocMousePoint up = at(40, 40);
    tool.MouseUp(up);
    current_brush_variant = saved;
    stroke_engine() = tooltest::recording_engine();
    doc->current_layer = nullptr;
    doc->flags &= ~kItemHidden;
    the_brush_substitution().swap_out();
  }
}

// The alert a cloning stroke without a clone source shows is also the one a stroked selection
// shows: its words fit a stroke painted with the mouse and say where a source is chosen.
TEST_F(BrushToolTest, CloningWithoutASourceTellsThePainterWhereToChooseOne) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  current_brush_variant.clone_sample = 1;
  DocMousePoint down = at(40, 40);
  tool.MouseDown(down);
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, 30);
  EXPECT_EQ(shown[0].text.find("selection"), std::string::npos) << shown[0].text;
  EXPECT_NE(shown[0].text.find("Clone Source"), std::string::npos) << shown[0].text;
  EXPECT_NE(shown[0].text.find("Alt-click"), std::string::npos) << shown[0].text;
  DocMousePoint up = at(40, 40);
  tool.MouseUp(up);
}

// A plug-in brush paints the canvas and its layers while the image row is the selected entry;
// only a mask row of the Channels list turns it away, with the message that names the channel.
TEST_F(BrushToolTest, APluginBrushPaintsTheImageAndRefusesOnlyASelectedMaskRow) {
  PluginEntry plugin;
  testkit::ScopedOverride<PluginEntry*> current_plugin(current_brush_plugin, &plugin);
  current_brush_variant.pen_type = kFirstPluginMethod;
  MaskChannel mask;
  mask.shown = 1;
  ChannelEntry mask_row{};
  mask_row.kind = kChannelEntryCanvasMask;
  mask_row.mask = &mask;
  layer* l = create_layer(200, 200, kEmptyLayerPixel);
  doc->append_child(l);
  const struct {
    const char* what;
    cruiser* current_layer;
    ChannelEntry* entry;
    bool paints;
  } cases[] = {
      {"the canvas", nullptr, nullptr, true},
      {"an image layer", l, nullptr, true},
      {"the canvas with a mask row selected", nullptr, &mask_row, false},
      {"a layer with a mask row selected", l, &mask_row, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    doc->current_layer = c.current_layer;
    doc->current_channel = c.entry;
    testkit::ProgramAlerts alerts({2});
    DocMousePoint down = at(40, 40);
    tool.MouseDown(down);
    EXPECT_EQ(tool.tracking(), c.paints);
    DocMousePoint up = at(60, 40);
    if (c.paints) {
      tool.MouseMove(up);
      tool.MouseUp(up);
      EXPECT_FALSE(engine_points().empty());
      EXPECT_TRUE(alerts.shown().empty());
    } else {
      EXPECT_TRUE(engine_points().empty());
      EXPECT_EQ(alerts.messages(), std::vector<int16_t>{588});
      tool.MouseUp(up);
    }
    engine_points().clear();
    stroke_engine() = tooltest::recording_engine();
    the_brush_substitution().swap_out();
  }
  doc->current_channel = nullptr;
  doc->current_layer = nullptr;
}

// A shape holds no pixels: a stroke begun over a current shape layer paints a new transparent
// layer made for it above the shape, not the canvas under the shape.
TEST_F(BrushToolTest, AStrokeOverAShapeLayerPaintsANewLayerMadeForIt) {
  auto* s = new shape;
  s->flags = kItemFilled;
  doc->append_child(s);
  doc->current_layer = s;
  expect_a_short_stroke_paints();
  ASSERT_NE(doc->current_layer, nullptr);
  EXPECT_NE(doc->current_layer, static_cast<cruiser*>(s));
  EXPECT_EQ(doc->current_layer->kind, kind_image_layer);
  EXPECT_EQ(s->kind, kind_shape);
  doc->current_layer = nullptr;
}

// A text holds no pixels either: a press over a current text layer goes to the question whether
// to turn it into an image layer and paints nothing. Answered once for all ("don't ask again"),
// the empty text gives way to an image layer at once, and the next press paints that.
TEST_F(BrushToolTest, APressOverATextLayerConvertsItFirstAndPaintsNothing) {
  auto* text = new text_cruiser;
  text->kind = kind_text;
  text->selected = 1;
  doc->append_child(text);
  doc->current_layer = text;
  testkit::ScopedOverride<uint8_t> dont_ask(commit_dont_ask, 1);
  DocMousePoint down = at(40, 40);
  tool.MouseDown(down);
  EXPECT_FALSE(tool.tracking());
  tool.MouseUp(down);
  EXPECT_TRUE(engine_points().empty());
  ASSERT_NE(doc->current_layer, nullptr);
  EXPECT_EQ(doc->current_layer->kind, kind_image_layer);
  expect_a_short_stroke_paints();
  doc->current_layer = nullptr;
}

// A picture with a transparent background (a hidden canvas, as a PNG with alpha opens) is
// painted on its layers; only the canvas itself refuses the stroke.
TEST_F(BrushToolTest, ALayerOverAHiddenCanvasTakesTheStroke) {
  layer* l = create_layer(200, 200, kEmptyLayerPixel);
  doc->append_child(l);
  doc->flags |= kItemHidden;
  for (bool hidden_layer : {false, true}) {
    SCOPED_TRACE(hidden_layer ? "hidden layer" : "visible layer");
    if (hidden_layer) l->flags |= kItemHidden;
    doc->current_layer = l;
    expect_a_short_stroke_paints();
    stroke_engine() = tooltest::recording_engine();
  }
  doc->current_layer = nullptr;
  doc->flags &= ~kItemHidden;
}

TEST_F(BrushToolTest, TheModifiersChooseWhatAPressDoesAndTheCursorSaysSo) {
  struct Case {
    uint32_t modifiers;
    bool cloning;
    int16_t mode;
    int32_t cursor;  // after AdjustCursor, 0 when not checked
  };
  const Case cases[] = {
      {0, false, Vantyr::Brisal::Tools::kBrushPaint, 0},
      {kCtrl | kAlt, false, Vantyr::Brisal::Tools::kBrushResize, 2},
      {kCtrl, false, Vantyr::Brisal::Tools::kBrushCommandClick, 0},
      {kCtrl | kShift, false, Vantyr::Brisal::Tools::kBrushCommandClick, 0},
      {kAlt, false, Vantyr::Brisal::Tools::kBrushColorPickup, 204},
      {kAlt, true, Vantyr::Brisal::Tools::kBrushCloneSource, 0},
      {kShift | kAlt, true, Vantyr::Brisal::Tools::kBrushCloneDestination, 0},
      {kShift | kAlt, false, Vantyr::Brisal::Tools::kBrushPaint, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modifiers);
    current_brush_variant.clone_sample = c.cloning ? 1 : 0;
    DocMousePoint point = at(30, 30, c.modifiers);
    EXPECT_EQ(tool.ClickMode(point), c.mode);
    if (c.cursor) {
      tool.AdjustCursor(point);
      EXPECT_EQ(cursor_registry().current_id, c.cursor);
    }
  }
  current_brush_variant.clone_sample = 0;
  // The rubber stamp clones whatever the user's brush: option and shift+option place its source
  // and destination points.
  const CBrushTool stamp{Vantyr::Brisal::Tools::kRubberStampTool};
  EXPECT_EQ(stamp.ClickMode(at(30, 30, kAlt)), Vantyr::Brisal::Tools::kBrushCloneSource);
  EXPECT_EQ(stamp.ClickMode(at(30, 30, kShift | kAlt)), Vantyr::Brisal::Tools::kBrushCloneDestination);
  // Painting blocked: the blocked cursor.
  layer* l = create_layer(20, 20, kEmptyLayerPixel);
  doc->append_child(l);
  doc->current_layer = l;
  l->flags |= kItemLocked;
  DocMousePoint point = at(30, 30);
  tool.AdjustCursor(point);
  EXPECT_EQ(cursor_registry().current_id, Vantyr::Brisal::Tools::kPaintingBlockedCursor);
  doc->current_layer = nullptr;
}

}  // namespace

namespace {

// The size keys hold off rebuilding the dab until a moment after the last press; a stroke begun
// within that moment is painted with the new size rather than refused.
TEST_F(BrushToolTest, AStrokeBegunRightAfterASizeKeyPaintsWithTheNewSize) {
  current_brush_variant.radius = 6.0f;
  build_test_brush();
  other_increase_brush_size_command(nullptr);
  ASSERT_EQ(dab_rebuild_enabled, 0) << "the key's commit waits";
  mouse_stroke({{40, 40}, {50, 40}, {60, 40}});
  EXPECT_FALSE(engine_points().empty());
  EXPECT_EQ(dab_rebuild_enabled, 1);
  EXPECT_EQ(brush_size_commit_timer.pending_timer_id, 0u);
  EXPECT_NEAR(the_brush_substitution().variant().radius, 7.0f, 0.01f);
}

// The wheel's size ring: it stays while Ctrl and Alt are held, and the size it shows becomes the
// brush's as soon as the keys change or the pen goes down.
TEST_F(BrushToolTest, TheSizeRingIsAppliedWhenTheSizeKeysAreLetGoOrThePenGoesDown) {
  struct Case {
    bool press;  // a press instead of a cursor update
    uint32_t modifiers;
    int32_t notches;
    float radius;  // afterwards; at 1:1 each notch is one document pixel
  };
  const Case cases[] = {
      {false, kCtrl | kAlt, 6, 6.0f},  // still held: the ring stays and the brush keeps its size
      {false, 0, 6, 12.0f},
      {false, kAlt, -2, 4.0f},
      {false, 0, 0, 6.0f},  // a ring that was not turned leaves the size as it was
      {true, 0, 6, 12.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.press << " " << c.modifiers << " " << c.notches);
    current_brush_variant.radius = 6.0f;
    build_test_brush();
    BrushSizeRing& ring = brush_size_ring();
    ring = BrushSizeRing{ShortRect{94, 94, 107, 107}, ShortPoint{100, 100}, c.notches, 1};
    DocMousePoint point = at(100, 100, c.modifiers);
    if (c.press) {
      tool.MouseDown(point);
      tool.MouseUp(point);
    } else {
      tool.AdjustCursor(point);
    }
    EXPECT_EQ(ring.shown, c.modifiers == (kCtrl | kAlt) ? 1 : 0);
    EXPECT_NEAR(the_brush_substitution().variant().radius, c.radius, 0.01f);
  }
  brush_size_ring() = BrushSizeRing{};
}

// Ctrl and Alt let go with the pointer off the picture: the ring goes and its size is the brush's.
TEST_F(BrushToolTest, TheSizeRingIsAppliedWhenTheSizeKeysAreLetGoOffThePicture) {
  current_brush_variant.radius = 6.0f;
  build_test_brush();
  BrushSizeRing& ring = brush_size_ring();
  ring = BrushSizeRing{ShortRect{94, 94, 107, 107}, ShortPoint{100, 100}, 6, 1};
  end_released_temporary_tools(kCtrl | kAlt);  // still held
  EXPECT_EQ(ring.shown, 1);
  EXPECT_NEAR(the_brush_substitution().variant().radius, 6.0f, 0.01f);
  end_released_temporary_tools(kCtrl);
  EXPECT_EQ(ring.shown, 0);
  EXPECT_NEAR(the_brush_substitution().variant().radius, 12.0f, 0.01f);
  brush_size_ring() = BrushSizeRing{};
}

}  // namespace
