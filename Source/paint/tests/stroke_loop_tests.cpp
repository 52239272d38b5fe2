// The stroke loop between the brush tool and the engine: what reaches the engine, what is stored
// and recorded, when the screen follows, and how stored strokes replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/files/preferences.h"
#include "app/values/random_numbers.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/strokes/auto_playback.h"
#include "brushes/method_categories.h"
#include "color_converter.h"
#include "desktop.h"
#include "direzazida.h"
#include "effects/liquid_ink_layer.h"
#include "exhausted_tiles.h"
#include "paint/paint_commands.h"
#include "paint/water_color_layer.h"
#include "port_pixels.h"
#include "program_alerts.h"
#include "scoped_override.h"
#include "scoped_tool.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "stroke_fixture.h"
#include "tbx_fixed.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "win32_user.h"
#include "windows/BrslWinEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

using StrokeLoop = StrokeTest;

TEST_F(StrokeLoop, SamplesReachTheEngineRelativeToTheLayerAndPenUpEndsTheStroke) {
  use_fake_engine();
  make_canvas();
  layer* l = add_layer(200, 150, 37, 21);
  BrushSavePnt p = sample(100.5, 50.25, 0);
  stroke_first_point(&p);
  EXPECT_EQ(paint_target, l);
  EXPECT_EQ(p.h, static_cast<int32_t>((100.5 - 37) * 65536));  // changed in place
  EXPECT_EQ(p.v, static_cast<int32_t>((50.25 - 21) * 65536));
  BrushSavePnt q = sample(110, 60, 1);
  stroke_next_point(&q);
  finish_stroke();
  const FakeEngineLog& log = fake_engine_log();
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].kind, 'f');
  EXPECT_EQ(log.calls[0].p.h, p.h);
  EXPECT_EQ(log.calls[1].p.h, (110 - 37) << 16);
  EXPECT_EQ(log.calls[1].params.stroke_direction, &brush_host_globals.stroke_direction);
  EXPECT_EQ(log.well_inits, 1);
  EXPECT_EQ(log.draw_ends, 1);
  EXPECT_EQ(l->being_painted, 0);  // cleared again at pen-up
  // The stroke was recorded relative to the target, framed by its start and end records.
  EXPECT_EQ(opcodes(session_), (std::vector<int16_t>{kOpStrokeStart, kOpPnt9Run, kOpStrokeEnd}));
  const std::vector<BrushSavePnt> rec = recorded_points(session_);
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(rec[0].h, p.h);
  EXPECT_EQ(rec[1].v, (60 - 21) << 16);
}

TEST_F(StrokeLoop, ALiveStrokeIsNotMovedByWhatTheLastReplayLeft) {
  use_fake_engine();
  make_canvas();
  stroke_params.stroke_offset_h = 50 << 16;
  stroke_params.stroke_jitter_v = 3 << 16;
  stroke_params.stroke_colour = 0x123456;
  paint_stroke(10, 10, 20, 10, 2);
  for (const EngineCall& c : fake_engine_log().calls) {
    EXPECT_EQ(c.params.stroke_offset_h, 0);
    EXPECT_EQ(c.params.stroke_jitter_v, 0);
    EXPECT_EQ(c.params.replaying_stored_stroke, 0);
  }
  EXPECT_EQ(stroke_params.stroke_offset_h, 50 << 16);  // the globals themselves stay
}

TEST_F(StrokeLoop, RecordStrokeKeepsTheFirst1200SamplesAndTheSessionKeepsAll) {
  use_fake_engine();
  fake_engine_log().dab_radius = 0;
  make_canvas();
  stroke_state.record_stroke_armed = 1;
  // The menus read the stroke kept through these: armed, the stroke to come is not one to play.
  EXPECT_EQ(stroke_recording_active(), 1);
  paint_stroke(10, 10, 200, 150, 1299);
  EXPECT_EQ(stored_stroke.count, kStoredStrokeCapacity);
  EXPECT_EQ(stroke_state.record_stroke_armed, 0);
  EXPECT_EQ(stroke_recording_active(), 0);
  EXPECT_EQ(recorded_stroke_point_count(), kStoredStrokeCapacity);
  EXPECT_EQ(recorded_points(session_).size(), 1300u);
  // Stored positions are relative to the centre of the first 1200 samples.
  const double last_x = 10 + 190.0 * 1199 / 1299, last_y = 10 + 140.0 * 1199 / 1299;
  // The session records the stroke, so the stored samples are the recorded ones, within
  // 1/256 pixel of the pen's.
  const std::vector<BrushSavePnt> recorded = recorded_points(session_);
  EXPECT_NEAR(recorded[1199].h, std::lround(last_x * 65536), 255);
  EXPECT_EQ(stored_stroke.centre_h, static_cast<int32_t>((std::lround(10 * 65536.0) + recorded[1199].h) / 2));
  EXPECT_EQ(stored_stroke.points[0].h + stored_stroke.centre_h, 10 << 16);
  EXPECT_EQ(stored_stroke.first_to_centre_h, stored_stroke.centre_h - (10 << 16));
  EXPECT_EQ(stored_stroke.bounds_left, (10 << 16) - stored_stroke.centre_h);
  ShortRect b;
  stored_stroke_bounds(&b);
  // Rounded to pixels and grown by one on each side.
  EXPECT_NEAR(b.right - b.left, last_x - 10 + 2, 1.0);
  EXPECT_NEAR(b.bottom - b.top, last_y - 10 + 2, 1.0);
  EXPECT_LE(b.left, (stored_stroke.bounds_left >> 16) - 1 + 1);
  // A stroke without "Record Stroke" leaves the stored one alone.
  paint_stroke(5, 5, 6, 6, 3);
  EXPECT_EQ(stored_stroke.count, kStoredStrokeCapacity);
}

TEST_F(StrokeLoop, EscapeStopsTheDabsButPenUpStillEndsAndRecordsTheStroke) {
  use_fake_engine();
  make_canvas();
  testkit::ScopedTool<testkit::RecordingTool> tool;
  tool->calls.clear();
  BrushSavePnt p = sample(10, 10, 0);
  stroke_first_point(&p);
  for (int i = 1; i <= 6; ++i) {
    if (i == 4) keys_down() = {kAbortKeyEscape};
    BrushSavePnt q = sample(10 + i, 10, i);
    stroke_next_point(&q);
  }
  finish_stroke();
  EXPECT_EQ(fake_engine_log().of('n').size(), 3u);
  // The current tool is told once to end its stroke; later samples see the aborted stroke.
  EXPECT_EQ(tool->calls, std::vector<std::string>{"end stroke"});
  EXPECT_EQ(fake_engine_log().draw_ends, 1);
  EXPECT_EQ(recorded_points(session_).size(), 7u);
  EXPECT_EQ(opcodes(session_).back(), kOpStrokeEnd);

  // Control with the full stop aborts as well; Control alone does not.
  fake_engine_log() = FakeEngineLog{};
  keys_down() = {kAbortKeyControl};
  paint_stroke(10, 10, 20, 10, 4);
  EXPECT_EQ(fake_engine_log().of('n').size(), 4u);
  fake_engine_log() = FakeEngineLog{};
  keys_down() = {kAbortKeyControl, kAbortKeyFullStop};
  paint_stroke(10, 10, 20, 10, 4);
  EXPECT_EQ(fake_engine_log().of('n').size(), 0u);
}

TEST_F(StrokeLoop, UseStrokeDataTakesPenValuesFromTheStoredStrokeThenPressureZero) {
  use_fake_engine();
  make_canvas();
  stored_stroke.count = 10;
  for (int i = 0; i < 10; ++i)
    stored_stroke.points[i] = BrushSavePnt{0, 0, i, 0x1000 * (i + 1), 0x100 * i, 0x200 * i, 0x300 * i, 0x400 * i};
  stroke_state.use_stroke_data = 1;
  paint_stroke(10, 10, 40, 10, 11);
  const std::vector<EngineCall>& calls = fake_engine_log().calls;
  const std::vector<BrushSavePnt> recorded = recorded_points(session_);
  ASSERT_EQ(calls.size(), 12u);
  ASSERT_EQ(recorded.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const BrushSavePnt& got = calls[static_cast<size_t>(i)].p;
    EXPECT_EQ(got.time, i);  // position and time stay the pen's (as the session records them)
    EXPECT_EQ(got.h, recorded[static_cast<size_t>(i)].h);
    EXPECT_NEAR(got.h, std::lround((10 + 30.0 * i / 11) * 65536), 255);
    const int from = std::min(i, 9);
    EXPECT_EQ(got.pressure, i < 10 ? 0x1000 * (i + 1) : 0) << i;
    EXPECT_EQ(got.tilt, 0x100 * from);
    EXPECT_EQ(got.rotation, 0x400 * from);
  }
  EXPECT_EQ(stored_stroke.replay_index, 10);
  // The recorded samples are the pen's own.
  EXPECT_EQ(recorded_points(session_)[3].pressure, 0x10000);
}

TEST_F(StrokeLoop, TheScreenFollowsAtMostOncePerTickAndPenUpFlushesTheRest) {
  use_fake_engine();
  canvas* c = make_canvas();
  layer* l = add_layer(200, 150, 20, 10);
  l->bounds = ShortRect{10, 20, 10, 20};  // nothing painted yet
  BrushSavePnt p = sample(50, 50, 0);
  stroke_first_point(&p);
  EXPECT_FALSE(stroke_state.pending_empty);  // the first dab waits for the next tick
  EXPECT_FALSE(c->document_changed.changed);  // nothing reported yet
  for (int i = 1; i <= 3; ++i) {
    BrushSavePnt q = sample(50 + i, 50, i);
    stroke_next_point(&q);
  }
  EXPECT_EQ(stroke_state.dabs_since_update, 4);
  EXPECT_TRUE(stroke_state.stroke_first);
  plat::Clock::instance().advance(40);  // more than one tick
  BrushSavePnt q = sample(60, 50, 4);
  stroke_next_point(&q);
  EXPECT_TRUE(stroke_state.pending_empty);
  EXPECT_EQ(stroke_state.dabs_since_update, 0);
  ASSERT_FALSE(stroke_state.stroke_first);
  // Target coordinates: the dabs lie around (30 .. 40, 40).
  EXPECT_EQ(stroke_state.stroke_rect.left, 30 - 2);
  EXPECT_EQ(stroke_state.stroke_rect.right, 40 + 2);
  EXPECT_EQ(l->changed, 1);
  EXPECT_TRUE(c->document_changed.changed);  // reported pixels make a changed document
  EXPECT_EQ(l->bounds.left, 50 - 2);  // grown in canvas coordinates
  // A forced report updates at once.
  const Rect r{5, 5, 9, 9};
  report_dab_rect(&r, 0, true);
  EXPECT_TRUE(stroke_state.pending_empty);
  BrushSavePnt last = sample(70, 50, 5);
  stroke_next_point(&last);
  EXPECT_FALSE(stroke_state.pending_empty);
  finish_stroke();
  EXPECT_TRUE(stroke_state.pending_empty);
  EXPECT_EQ(stroke_reported_rect().left, 5 + 20);
  EXPECT_EQ(stroke_reported_rect().right, 70 + 2);
}

TEST_F(StrokeLoop, AMultiStrokePaintsItsCopiesAtPenUpInOneUndoRecord) {
  use_fake_engine();
  make_canvas();
  current_brush_variant.stroke_type = brush::kStrokeMulti;
  current_brush_variant.njitter = 0;
  paint_stroke(10, 10, 30, 20, 5);
  EXPECT_TRUE(fake_engine_log().calls.empty());  // nothing while the pen moves, nothing at pen-up
  EXPECT_EQ(stored_stroke.count, 0);              // the deferred points are forgotten
  UndoRecord* r = newest_undo_record(canvas_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->operation, kStrokeStartOpcode);
  EXPECT_EQ(r->tiles_aliased, 0);  // and closed

  // Each copy draws its angle and then its distance from the program's generator.
  constexpr int32_t kSeed = 4242;
  g_random_state = kSeed;
  g_random_seeded = 1;
  current_brush_variant.njitter = 3;
  current_brush_variant.jitter = 4.0f;
  paint_stroke(10, 10, 30, 20, 5);
  g_random_state = kSeed;
  std::vector<double> distances;
  for (int n = 0; n < 3; ++n) {
    random16();
    distances.push_back(tbx_fixed_mul(random_centre_distance16(), 4 << 16) / 65536.0);
  }
  const std::vector<EngineCall> firsts = fake_engine_log().of('f');
  ASSERT_EQ(firsts.size(), 3u);
  for (size_t n = 0; n < firsts.size(); ++n) {
    const EngineCall& c = firsts[n];
    EXPECT_EQ(c.params.replaying_stored_stroke, 1);
    EXPECT_EQ(c.p.h, 10 << 16);  // the stored stroke is painted where it was drawn
    const double jitter = std::hypot(c.params.stroke_jitter_h / 65536.0, c.params.stroke_jitter_v / 65536.0);
    EXPECT_NEAR(jitter, distances[n], 0.01);  // within the spread, as drawn
    EXPECT_EQ(c.params.stroke_colour, 0x00C03010);
  }
  EXPECT_NE(firsts[0].params.stroke_jitter_h, firsts[1].params.stroke_jitter_h);
  EXPECT_EQ(fake_engine_log().of('n').size(), 3u * 5u);
  // Each copy's first dab met the record the stroke had opened.
  EXPECT_EQ(stroke_undo_held, 0);
}

TEST_F(StrokeLoop, AMultiStrokeShowsItsLinePreviewAndTakesTheCloneColourAtPenDown) {
  use_fake_engine();
  make_canvas();
  layer source;
  source.width = 100;
  source.height = 100;
  ASSERT_TRUE(source.planes[plane_colour].adopt(
      IRIP::CreatePictureDatabase(100, 100, 0x00336699, tdt_pixel32, 0.0, 0.0), &source));
  clone_source = &source;
  refigure_clone_mapping();
  current_brush_variant.stroke_type = brush::kStrokeMulti;
  current_brush_variant.clone_sample = 1;
  current_brush_variant.njitter = 1;
  current_brush_variant.jitter = 0.0f;
  // The front document's window at zoom 2, its top-left corner showing the canvas's.
  plat::test::Desktop desktop;
  const ShortRect bounds{40, 40, 440, 640};
  TbxWindowRecord* window = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01" "D"), true,
                                           kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  BrslWinEditArea area(LongRect{0, 0, 600, 400}, canvas_, window, false);
  canvas_->view.zoom = 0x20000;
  canvas_->view.docCentre = FixedPoint{};
  canvas_->view.viewCentre = FixedPoint{};
  canvas_->build_view();
  set_current_edit_area(&area);
  HWND native = tbx_get_native_window(window);
  desktop.run_until_idle();
  ValidateRect(native, nullptr);
  paint_stroke(10, 10, 30, 20, 2);
  // The line preview ran from the pen-down point to the last one, in window coordinates.
  const ShortRect& preview = stroke_state.preview_bounds;
  EXPECT_EQ(preview.left, 20);
  EXPECT_EQ(preview.top, 20);
  EXPECT_EQ(preview.right, 60);
  EXPECT_EQ(preview.bottom, 40);
  // At the end the preview's area, one more to the right and bottom, waits to be painted.
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(native, &update, FALSE));
  EXPECT_EQ(update.left, 20);
  EXPECT_EQ(update.top, 20);
  EXPECT_EQ(update.right, 61);
  EXPECT_EQ(update.bottom, 41);
  auto shown = [&](int x, int y) { return testkit::port_pixel(desktop, window, x, y); };
  EXPECT_EQ(shown(20, 20), 0u);  // drawn with the port's black pen
  EXPECT_EQ(shown(60, 40), 0u);
  EXPECT_EQ(shown(20, 40), 0x00FFFFFFu);
  set_current_edit_area(nullptr);
  tbx_dispose_window(window);
  ASSERT_EQ(fake_engine_log().of('f').size(), 1u);
  EXPECT_EQ(fake_engine_log().of('f')[0].params.stroke_colour, 0x00336699);
  clone_source = nullptr;
}

TEST_F(StrokeLoop, ReplaysSkipPointsOnlyAfterTheWholeDurationHasPassed) {
  use_fake_engine();
  make_canvas();
  stored_stroke.count = 40;
  for (int i = 0; i < 40; ++i) stored_stroke.points[i] = BrushSavePnt{i << 16, 0, i, 0x10000, 0, 0, 0, 0};
  struct Case {
    int16_t duration;
    uint64_t ms_per_point;
    bool completes;
    size_t next_points;
  } cases[] = {
      {0, 1000, true, 39},  // no duration: every point, however slow
      {60, 0, true, 39},    // the clock stands: within the duration
      {30, 100, false, 0},  // far behind: steps grow until the rest is skipped
  };
  for (const Case& c : cases) {
    fake_engine_log() = FakeEngineLog{};
    fake_engine_log().ms_per_point = c.ms_per_point;
    ASSERT_TRUE(set_paint_target());
    const bool ok = replay_stored_stroke(100 << 16, 5 << 16, 0, 0, 0x00FF00, false, 1, c.duration);
    EXPECT_EQ(ok, c.completes) << c.duration;
    const std::vector<EngineCall>& calls = fake_engine_log().calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].params.stroke_offset_h, 100 << 16);
    EXPECT_EQ(calls[0].params.stroke_colour, 0x00FF00);
    if (c.completes) {
      EXPECT_EQ(fake_engine_log().of('n').size(), c.next_points);
      EXPECT_EQ(calls.back().p.h, 39 << 16);
    } else {
      EXPECT_LT(fake_engine_log().of('n').size(), 39u);
    }
  }
}

TEST_F(StrokeLoop, PlaybackStrokePlacesTheFirstPointAtTheClickAndPutsTheStrokeBack) {
  use_fake_engine();
  make_canvas();
  layer* l = add_layer(200, 150, 20, 10);
  (void)l;
  stroke_state.record_stroke_armed = 1;
  paint_stroke(40, 40, 60, 50, 4);
  const std::vector<BrushSavePnt> before(stored_stroke.points, stored_stroke.points + stored_stroke.count);
  fake_engine_log() = FakeEngineLog{};
  stroke_state.playback_stroke_on = 1;
  ASSERT_TRUE(play_stored_stroke_at(EnginePoint{100, 120}, false, false, 1, 0));
  const std::vector<EngineCall>& calls = fake_engine_log().calls;
  ASSERT_EQ(calls.size(), 5u);
  // Offset (target coordinates) plus the first point's position relative to the click is zero.
  EXPECT_EQ(calls[0].params.stroke_offset_h + calls[0].p.h, (120 - 20) << 16);
  EXPECT_EQ(calls[0].params.stroke_offset_v + calls[0].p.v, (100 - 10) << 16);
  EXPECT_EQ(fake_engine_log().draw_ends, 1);  // "Playback Stroke" ends each replay
  for (int i = 0; i < stored_stroke.count; ++i) EXPECT_EQ(stored_stroke.points[i].h, before[static_cast<size_t>(i)].h);
  // From the start: the centre lies at the click.
  fake_engine_log() = FakeEngineLog{};
  ASSERT_TRUE(play_stored_stroke_at(EnginePoint{100, 120}, true, false, 1, 0));
  EXPECT_EQ(fake_engine_log().calls[0].p.h, before[0].h);

  const int32_t centre_h = stored_stroke.centre_h;
  recentre_stored_stroke(true);
  EXPECT_EQ(stored_stroke.points[0].h, before[0].h + centre_h);
  recentre_stored_stroke(false);
  EXPECT_EQ(stored_stroke.points[0].h, before[0].h);
  // Without a target nothing is replayed and error 606 is shown.
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  current_canvas = nullptr;
  EXPECT_FALSE(play_stored_stroke_at(EnginePoint{1, 1}, true, false, 1, 0));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kErrorNoPaintTarget});
  current_canvas = canvas_;
}

// Auto playback replays recorded strokes point by point and a run's random strokes every third
// point; the artist's stop key ends the stroke being painted, not only the next one.
TEST_F(StrokeLoop, AutoPlaybackPacesRandomStrokesAndStopsWithinAStroke) {
  use_fake_engine();
  canvas* c = make_canvas();
  const ShortRect area{0, 0, 200, 300};
  AutoPaintingSettings& settings = auto_painting_settings();
  const AutoPaintingSettings saved = settings;
  settings.speed = 0x10000;  // no wait between strokes
  settings.smart_stroke = 0;
  auto fill_stroke = [] {
    stored_stroke.count = 40;
    for (int i = 0; i < 40; ++i) stored_stroke.points[i] = BrushSavePnt{i << 16, 0, i, 0x10000, 0, 0, 0, 0};
  };
  auto next_points_for_step = [](int32_t count, int32_t step) {
    return static_cast<size_t>((count - 2 + step - 1) / step + 1);
  };
  struct Case {
    uint8_t running;
    int32_t step;
  } cases[] = {{0, 1}, {1, 3}};
  for (const Case& k : cases) {
    fill_stroke();
    settings.running = k.running;
    fake_engine_log() = FakeEngineLog{};
    ShortRect changed;
    EXPECT_EQ(paint_auto_playback_strokes(c, area, &changed, false, 0), 1) << int{k.running};
    EXPECT_EQ(fake_engine_log().of('n').size(), next_points_for_step(stored_stroke.count, k.step)) << int{k.running};
  }
  settings.running = 0;

  // Escape goes down after the third point of the first stroke: that stroke ends there.
  fill_stroke();
  fake_engine_log() = FakeEngineLog{};
  stroke_engine().next_point = [](BrushSavePnt* p, StrokeParams& params, StructuredCloneParams&, bool option) {
    fake_engine_log().calls.push_back({'n', *p, params, option});
    if (fake_engine_log().of('n').size() == 3) keys_down().push_back(kAbortKeyEscape);
  };
  ShortRect changed;
  EXPECT_EQ(paint_auto_playback_strokes(c, area, &changed, false, 0), 0);
  EXPECT_EQ(fake_engine_log().of('n').size(), 3u);
  keys_down().clear();
  settings = saved;
}

// A plane whose second tile the engine cannot read back, read by the third stroke of a run as the
// engine reads its sources; every stroke marks its first point black, as the engine would.
IPictureDatabase*& unservable_plane() {
  static IPictureDatabase* db = nullptr;
  return db;
}

void marking_first_point(BrushSavePnt* p, StrokeParams& params, StructuredCloneParams&, bool option) {
  fake_engine_log().calls.push_back({'f', *p, params, option});
  const auto h = static_cast<int16_t>((static_cast<int64_t>(p->h) + params.stroke_offset_h) >> 16);
  const auto v = static_cast<int16_t>((static_cast<int64_t>(p->v) + params.stroke_offset_v) >> 16);
  const uint32_t black = 0;
  if (h >= 0 && v >= 0 && h < current_canvas->width && v < current_canvas->height) {
    // The engine saves a tile for the open undo step before it first paints there.
    IPictureDatabase* db = current_canvas->plane_database(plane_colour);
    touch_tile_for_undo(db, static_cast<int16_t>(h / RIP::kTileSide), static_cast<int16_t>(v / RIP::kTileSide), true,
                        nullptr);
    db->pb_put(v, h, 1, &black);
  }
  if (fake_engine_log().of('f').size() == 3) (void)unservable_plane()->GetPixel(20, 300);
}

// The run's strokes share one undo step: the stroke the tile engine could not serve ends the run,
// and the step takes every stroke back, with the memory message and nothing counted as painted.
TEST_F(StrokeLoop, AnAutoPlaybackThatLosesRowsEndsThereAndIsTakenBackWhole) {
  use_fake_engine();
  stroke_engine().first_point = marking_first_point;
  canvas* c = make_canvas();
  const std::vector<uint32_t> before = pixels(c);
  stored_stroke.count = 10;
  for (int i = 0; i < 10; ++i) stored_stroke.points[i] = BrushSavePnt{i << 16, 0, i, 0x10000, 0, 0, 0, 0};
  unservable_plane() = IRIP::CreatePictureDatabase(400, 40, 0, tdt_pixel32, 0.0, 0.0);
  ASSERT_NE(unservable_plane(), nullptr);
  const uint32_t odd = 0x00123456;
  unservable_plane()->pb_put(20, 300, 1, &odd);  // a tile of more than one colour
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(unservable_plane()));
  ShortRect changed;
  EXPECT_EQ(paint_auto_playback_strokes(c, ShortRect{0, 0, 200, 300}, &changed, true, 20), 0);
  EXPECT_EQ(fake_engine_log().of('f').size(), 3u) << "no stroke after the one that lost rows";
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_EQ(stroke_undo_open, 0);
  exhausted.release();
  unservable_plane()->dispose_database();
  unservable_plane() = nullptr;
  EXPECT_EQ(pixels(c), before);
}

TEST_F(StrokeLoop, CloneBrushesWithoutASourceDoNotPaintAndTool27SamplesItsOwnCanvas) {
  use_fake_engine();
  make_canvas();
  current_brush_variant.clone_sample = 1;
  paint_stroke(10, 10, 20, 10, 3);
  EXPECT_TRUE(fake_engine_log().of('f').empty());
  EXPECT_EQ(fake_engine_log().well_inits, 0);
  static picture* seen = nullptr;
  StrokeEngine e = stroke_engine();
  e.first_point = [](BrushSavePnt*, StrokeParams&, StructuredCloneParams&, bool) { seen = clone_source; };
  stroke_engine() = e;
  testkit::ScopedTool<Vantyr::Brisal::Tools::CTool> stamp(Vantyr::Brisal::Tools::kRubberStampTool);
  paint_stroke(10, 10, 20, 10, 3);
  EXPECT_EQ(seen, canvas_);
  EXPECT_EQ(clone_source, nullptr);  // put back after every call
}

TEST_F(StrokeLoop, PenUpWarnsAboutPaintOutsideTheSelectionAndKeepsPaintedSelectionBounds) {
  use_fake_engine();
  make_canvas();
  // The user asked to be warned (the legacy preference record's second byte).
  testkit::ScopedOverride warn(preference_record().level, kPrefWarnOutsideSelection);
  testkit::ProgramAlerts alerts({1, 1});
  ASSERT_TRUE(alerts.open());
  // The selection: an active frisket rasterised into the mask, not painted since.
  auto* frisket = new Frisket;
  frisket->flags = kFrisketActive;
  list_append(canvas_->frisket_list, frisket->link);
  canvas_->selection_state.friskets_rasterised = 1;
  canvas_->mask_bounds = ShortRect{50, 50, 100, 100};
  paint_stroke(60, 60, 90, 90, 3);  // inside
  paint_stroke(30, 70, 45, 80, 3);  // just beyond the left edge, within the slack
  EXPECT_TRUE(alerts.shown().empty());
  paint_stroke(10, 70, 30, 80, 3);  // more than ten pixels outside
  EXPECT_EQ(alerts.shown(), (std::vector<int16_t>{kAlertPaintOutsideSelection}));
  frisket->flags = 0;  // no active frisket: always
  paint_stroke(60, 60, 90, 90, 3);
  EXPECT_EQ(alerts.shown().size(), 2u);
  current_brush_variant.pen_type = brush::kMethodFrisket;  // painting friskets: never
  paint_stroke(10, 70, 30, 80, 3);
  EXPECT_EQ(alerts.shown().size(), 2u);

  // A brush that paints the selection of a layer leaves the layer's selection bounds on what
  // the stroke covered.
  layer* l = add_layer(120, 100, 40, 30);
  set_method_category(kMethodCategorySelection);  // a cloning brush
  current_brush_variant.clone_flags = kCloneFlagSelectionBounds;
  // The canvas paints inside a selection that no longer exists: no frisket, nothing in the mask.
  free_frisket_list(canvas_->frisket_list);
  ShortRect whole{0, 0, canvas_->height, canvas_->width};
  fill_mask_rect(canvas_, &whole);
  apply_draw_mode(canvas_, 2);
  ASSERT_EQ(selection_draw_mode(), 2);
  plat::Clock::instance().advance(100);
  paint_stroke(50, 40, 70, 45, 4);
  // The layer's selection is its own now, and the draw mode followed the selection: off.
  EXPECT_EQ(l->selection_switches[kSelectionEditedSwitch], 1);
  EXPECT_EQ(selection_draw_mode(), 0);
  // Dabs around (10 .. 30, 10 .. 15) in the layer.
  EXPECT_EQ(l->mask_bounds.left, 10 - 2);
  EXPECT_EQ(l->mask_bounds.right, 30 + 2);
  EXPECT_EQ(l->mask_bounds.top, 10 - 2);
  EXPECT_EQ(l->mask_bounds.bottom, 15 + 2);
}

TEST_F(StrokeLoop, TilesThatCouldNotBeSavedForUndoAreReportedAtPenUp) {
  use_fake_engine();
  make_canvas();
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  paint_stroke(10, 10, 20, 20, 2);
  EXPECT_TRUE(alerts.messages().empty());
  BrushSavePnt p = sample(10, 10, 0);
  stroke_first_point(&p);
  undo_tiles_not_saved = 2;
  finish_stroke();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kErrorTilesNotSaved});
  undo_tiles_not_saved = 0;
}

TEST_F(StrokeLoop, WatercolourAndLiquidInkLayersAreBroughtUpToDateBeforeTheScreen) {
  use_fake_engine();
  canvas* c = make_canvas();
  water_color_layer* wc = create_water_color_layer(c, false);
  ASSERT_NE(wc, nullptr);
  ASSERT_EQ(c->current_layer, wc);
  const int16_t oh = wc->origin_h, ov = wc->origin_v;
  // Pigment under the stroke and beside it, in the layer's coordinates.
  IPictureDatabase* deposited = wc->plane_database(kDepositedPlane);
  const uint32_t red_pigment = 512u << 20;
  const uint32_t under[1] = {red_pigment};
  deposited->pb_put(static_cast<int16_t>(50 - ov), static_cast<int16_t>(55 - oh), 1, under);
  deposited->pb_put(static_cast<int16_t>(120 - ov), static_cast<int16_t>(55 - oh), 1, under);
  const uint32_t red_shown = (static_cast<uint32_t>(ColorConverter::m_dtab[512]) << 16) | 0x00FFFF;
  current_brush_variant.wet = 1;
  current_brush_variant.delayed_diffuse = 0;
  paint_stroke(50, 50, 60, 50, 2);
  // Every dab grew the wet rectangle, in the layer's coordinates.
  EXPECT_EQ(wc->wet_rect.left, 50 - oh - 2);
  EXPECT_EQ(wc->wet_rect.right, 60 - oh + 2);
  // One pass of the wet paint found no water (the engine laid none): dry, the dab taken care of.
  EXPECT_EQ(wc->dry, 1);
  EXPECT_EQ(wc->rect_empty, 1);
  // The painted area was composited from the pigment; pigment elsewhere waits for its turn.
  EXPECT_EQ(wc->plane_database(0)->GetPixel(static_cast<int16_t>(50 - ov), static_cast<int16_t>(55 - oh)), red_shown);
  EXPECT_EQ(wc->plane_database(0)->GetPixel(static_cast<int16_t>(120 - ov), static_cast<int16_t>(55 - oh)),
            0xFFFFFFFFu);
  // A delayed watercolour brush leaves the step to the idle time and notes when it painted, but
  // what it painted shows at once; the layer stays wet.
  current_brush_variant.delayed_diffuse = 1;
  deposited->pb_put(static_cast<int16_t>(50 - ov), static_cast<int16_t>(57 - oh), 1, under);
  wc->last_paint_time = 0xFFFFFFFFu;
  paint_stroke(50, 50, 60, 50, 2);
  EXPECT_NE(wc->last_paint_time, 0xFFFFFFFFu);
  EXPECT_EQ(wc->dry, 0);
  EXPECT_EQ(wc->plane_database(0)->GetPixel(static_cast<int16_t>(50 - ov), static_cast<int16_t>(57 - oh)), red_shown);
  // A liquid-ink layer renders what was painted; its dabs are not wet ones.
  liquid_ink_layer* ink = add_liquid_ink_layer(c, true);
  ASSERT_NE(ink, nullptr);
  ASSERT_EQ(c->current_layer, ink);
  current_brush_variant.wet = 0;
  const ShortRect wet_before = wc->wet_rect;
  const float one = 1.0f;
  uint32_t amount[3];
  std::memcpy(&amount[0], &one, 4);
  amount[1] = amount[2] = amount[0];
  const uint32_t blue[3] = {0x000000FF, 0x000000FF, 0x000000FF};
  for (int16_t v : {54, 55, 56, 124, 125, 126}) {
    ink->plane_database(kInkAmountPlane)->pb_put(static_cast<int16_t>(v - ov), static_cast<int16_t>(54 - oh), 3, amount);
    ink->plane_database(kInkColourPlane)->pb_put(static_cast<int16_t>(v - ov), static_cast<int16_t>(54 - oh), 3, blue);
  }
  paint_stroke(50, 55, 60, 55, 2);
  EXPECT_EQ(wc->wet_rect.left, wet_before.left);
  EXPECT_EQ(wc->wet_rect.right, wet_before.right);
  EXPECT_EQ(ink->plane_database(0)->GetPixel(static_cast<int16_t>(55 - ov), static_cast<int16_t>(55 - oh)),
            0x000000FFu);  // inked all round: opaque ink colour
  EXPECT_EQ(ink->plane_database(0)->GetPixel(static_cast<int16_t>(125 - ov), static_cast<int16_t>(55 - oh)),
            0xFF000000u);  // ink outside the stroke is not rendered yet
}

// The eraser on a watercolour layer takes away the pigment under it whether it raises the
// pixels' transparency or, with transparency preserved, whitens their colour: what the stroke
// leaves is what the next composite of the pigment shows, and undo gives the pigment back.
class WatercolourEraser : public StrokeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WatercolourEraser, TakesThePigmentAwaySoTheNextCompositeKeepsTheErasure) {
  canvas* c = make_canvas();
  water_color_layer* wc = create_water_color_layer(c, false);
  ASSERT_NE(wc, nullptr);
  const int16_t oh = wc->origin_h, ov = wc->origin_v;
  IPictureDatabase* deposited = wc->plane_database(kDepositedPlane);
  const uint32_t pigment = pack_pigment(700, 400, 100);
  const std::vector<uint32_t> band(160, pigment);
  for (int16_t v = 40; v < 60; ++v)
    deposited->pb_put(static_cast<int16_t>(v - ov), static_cast<int16_t>(40 - oh), 160, band.data());
  wc->composite_rect(nullptr, false);
  const auto deposit_at = [&](int16_t v, int16_t h) {
    return deposited->GetPixel(static_cast<int16_t>(v - ov), static_cast<int16_t>(h - oh));
  };
  const auto density = [](uint32_t p) { return ((p >> 20) & 0x3FF) + ((p >> 10) & 0x3FF) + (p & 0x3FF); };
  layer_preserve_transparency = GetParam() ? 1 : 0;
  current_brush_variant.dab_type = brush::kDabEraser;
  current_brush_variant.pen_type = brush::kMethodEraser;
  current_brush_variant.opacity = 1.0f;
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  paint_stroke(60, 50, 180, 50, 16);
  layer_preserve_transparency = 0;
  EXPECT_LT(density(deposit_at(50, 120)), density(pigment) / 4) << "the erased pigment stayed";
  EXPECT_EQ(deposit_at(40, 120), pigment) << "pigment beyond the eraser's reach went";
  int partly = 0;
  for (int16_t v = 40; v < 60; ++v) partly += deposit_at(v, 120) != pigment && density(deposit_at(v, 120)) > 0;
  EXPECT_GT(partly, 0) << "the eraser's soft edge took some pigment";
  const std::vector<uint32_t> erased = pixels(wc);
  wc->composite_rect(nullptr, false);
  EXPECT_EQ(pixels(wc), erased) << "the next composite brought erased paint back";
  undo_last_operation(false);
  EXPECT_EQ(deposit_at(50, 120), pigment);
}

INSTANTIATE_TEST_SUITE_P(PreserveTransparency, WatercolourEraser, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Preserved" : "Free"); });

// The real engine painting through the stroke calls into a canvas and an offset layer.
class StrokeLoopRealEngine : public StrokeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StrokeLoopRealEngine, AStrokeThroughTheHostPaintsInsideTheReportedAreaAndUndoes) {
  canvas* c = make_canvas();
  picture* target = c;
  if (GetParam()) target = add_layer(220, 160, 30, 17);
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  const std::vector<uint32_t> before = pixels(target);
  paint_stroke(60, 60, 180, 90, 16);
  const std::vector<uint32_t> after = pixels(target);
  UndoRecord* r = newest_undo_record(c);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->operation, kStrokeStartOpcode);
  EXPECT_EQ(r->target, target);
  const ShortRect reported = stroke_reported_rect();
  const int32_t oh = GetParam() ? 30 : 0, ov = GetParam() ? 17 : 0;
  int changed = 0;
  for (int32_t y = 0; y < target->height; ++y)
    for (int32_t x = 0; x < target->width; ++x) {
      const size_t i = static_cast<size_t>(y) * target->width + x;
      if (before[i] == after[i]) continue;
      ++changed;
      ASSERT_TRUE(x + oh >= reported.left && x + oh < reported.right && y + ov >= reported.top && y + ov < reported.bottom)
          << x << "," << y;
    }
  EXPECT_GT(changed, 200);
  // The pixel under the middle of the stroke took the painting colour (over white, within the
  // last bit of coverage).
  const size_t mid = static_cast<size_t>(75 - ov) * target->width + static_cast<size_t>(120 - oh);
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(static_cast<int>((after[mid] >> shift) & 0xFF), static_cast<int>((0x00C03010u >> shift) & 0xFF), 3);
  undo_last_operation(false);
  EXPECT_EQ(pixels(target), before);
  redo_last_operation();
  EXPECT_EQ(pixels(target), after);
}

// The engine saves a liquid-ink layer's ink planes; the pixels the stroke loop rendered from them
// follow the ink back on undo and forward again on redo.
TEST_F(StrokeTest, UndoAndRedoOfAnInkStrokeTakeItsRenderedPixelsWithTheInk) {
  canvas* c = make_canvas();
  liquid_ink_layer* ink = add_liquid_ink_layer(c, true);
  ASSERT_NE(ink, nullptr);
  use_camel_hair_ink();
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  const std::vector<uint32_t> before = pixels(ink);
  paint_stroke(60, 60, 180, 90, 16);
  const std::vector<uint32_t> after = pixels(ink);
  int inked = 0;
  for (size_t i = 0; i < after.size(); ++i) inked += after[i] != before[i];
  ASSERT_GT(inked, 200);
  undo_last_operation(false);
  EXPECT_EQ(pixels(ink), before);
  redo_last_operation();
  EXPECT_EQ(pixels(ink), after);
}

// A pixel is drawn from the ink at its own corner and at the corners right of and below it, so
// new ink also changes the pixels above and left of it: what a stroke shows is what drawing the
// whole layer again from its ink gives, with and without relief.
TEST_F(StrokeTest, AnInkStrokeShowsWhatTheWholeLayerDrawnAgainFromItsInkShows) {
  canvas* c = make_canvas();
  liquid_ink_layer* ink = add_liquid_ink_layer(c, true);
  ASSERT_NE(ink, nullptr);
  use_camel_hair_ink();
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  for (const float amount : {0.0f, 2.0f}) {
    ink->amount = amount;
    render_liquid_ink_layer(ink, nullptr);
    paint_stroke(60, 60 + amount * 20, 180, 90 + amount * 20, 16);
    const std::vector<uint32_t> shown = pixels(ink);
    render_liquid_ink_layer(ink, nullptr);
    const std::vector<uint32_t> drawn_again = pixels(ink);
    int differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != drawn_again[i];
    EXPECT_EQ(differing, 0) << "amount " << amount;
  }
}

// A digital watercolour stroke with diffusion runs past its dabs when it ends: the layer's bounds
// take in the paint that ran, and undo and redo give back the wet paint as it was.
TEST_F(StrokeTest, ADiffusingWetStrokeGrowsTheLayerToWhereItsPaintRan) {
  canvas* c = make_canvas();
  layer* l = add_layer(220, 160, 30, 17);
  l->bounds = ShortRect{0, 0, 0, 0};  // nothing painted on it yet
  current_brush_variant.pen_type = 35;  // the grainy digital wet method
  current_brush_variant.wetness = 38.0f;
  current_brush_variant.opacity = 1.0f;
  current_brush_variant.post_diffuse = 10;
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  paint_stroke(60, 90, 180, 90, 16);
  ASSERT_NE(l->wet_layer, nullptr);
  EXPECT_EQ(l->wet_layer->effects_pending, 0) << "the stroke's end ran the effects";
  const ShortRect reported = stroke_reported_rect();
  IPictureDatabase* wet = l->plane_database(plane_wet_1);
  const auto wet_plane = [&] {
    std::vector<uint32_t> out(static_cast<size_t>(l->width) * l->height);
    for (int16_t y = 0; y < l->height; ++y) wet->pb_get(y, 0, l->width, out.data() + static_cast<size_t>(y) * l->width);
    return out;
  };
  const std::vector<uint32_t> after = wet_plane();
  int ran = 0;
  for (int16_t y = 0; y < l->height; ++y)
    for (int16_t x = 0; x < l->width; ++x) {
      const uint32_t w = after[static_cast<size_t>(y) * l->width + x];
      if (w == 0 || w == 0xFFFFFFFFu || (w >> 24) == 0) continue;
      const int16_t h = static_cast<int16_t>(x + 30), v = static_cast<int16_t>(y + 17);
      if (v < reported.top || v >= reported.bottom) ++ran;
      ASSERT_TRUE(h >= l->bounds.left && h < l->bounds.right && v >= l->bounds.top && v < l->bounds.bottom)
          << "wet paint at " << h << "," << v << " outside the layer's bounds";
    }
  EXPECT_GT(ran, 100) << "the paint ran past the dabs";
  undo_last_operation(false);
  const std::vector<uint32_t> undone = wet_plane();
  EXPECT_TRUE(std::all_of(undone.begin(), undone.end(), [](uint32_t w) { return w == 0 || w == 0xFFFFFFFFu; }));
  redo_last_operation();
  EXPECT_EQ(wet_plane(), after);
  (void)c;
}

INSTANTIATE_TEST_SUITE_P(CanvasAndLayer, StrokeLoopRealEngine, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Layer" : "Canvas"); });

}  // namespace

namespace {

// A mask method paints the canvas's selection, whatever the target layer: at pen-up the painted
// mask is the selection in force with its marquee, painting is kept inside it, and Undo and Redo
// take the selection with the mask.
class MaskStroke : public StrokeTest, public ::testing::WithParamInterface<int16_t> {};

// A document's canvas starts with nothing selected: every mask byte 255.
canvas* unselected(canvas* c) {
  ShortRect whole{0, 0, c->height, c->width};
  fill_mask_rect(c, &whole);
  return c;
}

uint8_t mask_at(const canvas* c, int16_t x, int16_t y) {
  return static_cast<uint8_t>(c->plane_database(0)->GetPixel(y, x) >> 24);
}

TEST_P(MaskStroke, PaintsTheSelectionInForceAndUndoTakesItBack) {
  for (const bool over_layer : {false, true}) {
    SCOPED_TRACE(over_layer ? "over a layer" : "on the canvas");
    canvas* c = unselected(make_canvas());
    picture* target = over_layer ? static_cast<picture*>(add_layer(220, 160, 30, 17)) : c;
    current_brush_variant.pen_type = GetParam();
    brush_host_globals.painting_colour[0] = 0;
    ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
    const std::vector<uint32_t> target_before = pixels(target);
    ASSERT_FALSE(canvas_has_selection(c, nullptr));
    paint_stroke(60, 60, 180, 90, 16);
    if (over_layer) { EXPECT_EQ(pixels(target), target_before); }  // the layer's pixels are not painted
    EXPECT_LT(mask_at(c, 120, 75), 128);                       // under the stroke: selected
    EXPECT_EQ(mask_at(c, 20, 20), 255);
    EXPECT_EQ(c->plane_database(0)->GetPixel(75, 120) & 0x00FFFFFF, 0x00FFFFFFu);  // no colour
    EXPECT_TRUE(canvas_has_selection(c, nullptr));
    EXPECT_EQ(c->has_sel_rect, 0);
    EXPECT_EQ(c->selection_state.marquee_shown, 1);
    EXPECT_GT(selection_outline_length(c), 0);
    EXPECT_EQ(selection_draw_mode(), 2);
    const ShortRect& m = c->mask_bounds;
    EXPECT_TRUE(m.left <= 60 && m.right > 180 && m.top <= 60 && m.bottom > 90)
        << m.top << "," << m.left << "," << m.bottom << "," << m.right;
    const std::vector<uint32_t> canvas_after = pixels(c);

    undo_last_operation(false);
    EXPECT_EQ(mask_at(c, 120, 75), 255);
    EXPECT_FALSE(canvas_has_selection(c, nullptr));
    EXPECT_EQ(c->selection_state.mask_selection, 0);  // the empty mask given back selects nothing
    EXPECT_EQ(selection_outline_length(c), 0);
    EXPECT_EQ(c->selection_state.marquee_shown, 0);
    EXPECT_EQ(selection_draw_mode(), 0);
    EXPECT_EQ(pixels(target), target_before);
    redo_last_operation();
    EXPECT_EQ(pixels(c), canvas_after);
    EXPECT_TRUE(canvas_has_selection(c, nullptr));
    EXPECT_EQ(c->selection_state.mask_selection, 1);
    EXPECT_GT(selection_outline_length(c), 0);
    EXPECT_EQ(c->selection_state.marquee_shown, 1);
    EXPECT_EQ(selection_draw_mode(), 2);
  }
}

// Painting the mask away with white leaves no selection: the marquee and the draw mode go.
TEST_P(MaskStroke, PaintingTheWholeMaskAwayLeavesNoSelection) {
  canvas* c = unselected(make_canvas());
  current_brush_variant.pen_type = GetParam();
  brush_host_globals.painting_colour[0] = 0;
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  paint_stroke(60, 60, 180, 90, 16);
  ASSERT_TRUE(canvas_has_selection(c, nullptr));
  brush_host_globals.painting_colour[0] = 0x00FFFFFF;
  current_brush_variant.radius = 30.0f;
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  for (int i = 0; i < 3; ++i) paint_stroke(60, 60, 180, 90, 40);
  int inside = 0;
  for (int16_t y = 0; y < c->height; ++y)
    for (int16_t x = 0; x < c->width; ++x) inside += mask_at(c, x, y) < 128;
  EXPECT_EQ(inside, 0);
  EXPECT_GE(mask_at(c, 120, 75), 250);
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
  EXPECT_EQ(selection_draw_mode(), 0);
  EXPECT_EQ(c->selection_state.marquee_shown, 0);
}

// A stroke over a rectangle selection adds to it: the rectangle stays selected beside the paint,
// and Undo gives the rectangle back as it was.
TEST_P(MaskStroke, AddsToARectangleSelection) {
  canvas* c = unselected(make_canvas());
  ASSERT_TRUE(select_rect_shape(c, ShortRect{40, 40, 120, 140}, true));
  end_undo_checkpoint();
  ASSERT_EQ(c->has_sel_rect, 1);
  const std::vector<uint32_t> before = pixels(c);
  current_brush_variant.pen_type = GetParam();
  brush_host_globals.painting_colour[0] = 0;
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  paint_stroke(120, 150, 260, 150, 16);
  EXPECT_LT(mask_at(c, 60, 60), 128);    // the rectangle, away from the stroke
  EXPECT_LT(mask_at(c, 200, 150), 128);  // the stroke, outside the rectangle
  EXPECT_EQ(mask_at(c, 200, 60), 255);
  EXPECT_TRUE(point_in_selection(c, 60, 60, nullptr));
  EXPECT_TRUE(point_in_selection(c, 200, 150, nullptr));
  EXPECT_EQ(c->has_sel_rect, 0);
  const ShortRect& m = c->mask_bounds;
  EXPECT_TRUE(m.left <= 40 && m.top <= 40 && m.right > 260 && m.bottom > 150)
      << m.top << "," << m.left << "," << m.bottom << "," << m.right;
  undo_last_operation(false);
  EXPECT_EQ(pixels(c), before);
  EXPECT_EQ(c->has_sel_rect, 1);
  EXPECT_TRUE(point_in_selection(c, 60, 60, nullptr));
  EXPECT_FALSE(point_in_selection(c, 200, 150, nullptr));
}

// "Playback Stroke" with a masking brush ends as a stroke painted by hand: the replayed mask is
// the selection in force with its marquee.
TEST_P(MaskStroke, APlayedBackStrokePutsItsMaskInForce) {
  canvas* c = unselected(make_canvas());
  brush_host_globals.painting_colour[0] = 0;
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  stroke_state.record_stroke_armed = 1;
  paint_stroke(60, 60, 180, 90, 16);  // a pixel method: recorded, nothing selected
  ASSERT_GT(stored_stroke.count, 0);
  ASSERT_FALSE(canvas_has_selection(c, nullptr));
  current_brush_variant.pen_type = GetParam();
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  stroke_state.playback_stroke_on = 1;
  ASSERT_TRUE(play_stored_stroke_at(EnginePoint{75, 120}, true, false, 1, 0));
  stroke_state.playback_stroke_on = 0;
  end_undo_checkpoint();
  EXPECT_LT(mask_at(c, 120, 75), 128);
  EXPECT_TRUE(canvas_has_selection(c, nullptr));
  EXPECT_GT(selection_outline_length(c), 0);
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_EQ(selection_draw_mode(), 2);
  undo_last_operation(false);
  EXPECT_EQ(mask_at(c, 120, 75), 255);
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
  EXPECT_EQ(c->selection_state.marquee_shown, 0);
}

INSTANTIATE_TEST_SUITE_P(MaskMethods, MaskStroke, ::testing::Values(28, 29, 31),
                         [](const auto& info) { return "Method" + std::to_string(info.param); });

}  // namespace
