// Stroke records byte for byte, their text lines both ways, and playback through the stroke calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/dialogs/alerts.h"
#include "document/layers/layer_commit.h"
#include "desktop.h"
#include "Framework/StringTable.h"
#include "program_flipper.h"
#include "tbx_file_sandbox.h"
#include "document/tree/document_changes.h"
#include "effects/liquid_ink_layer.h"
#include "files/movies/movie_documents.h"
#include "files/movies/movie_frames.h"
#include "tbx_dialog_answers.h"
#include "user_answers.h"
#include "win32_comdlg.h"
#include "program_alerts.h"
#include "paint/water_color_commands.h"
#include "paint/water_color_layer.h"
#include "scripts/script_text.h"
#include "stroke_fixture.h"
#include "tbx_event.h"

namespace {

std::vector<uint8_t> encode(const std::vector<BrushSavePnt>& points) {
  ScriptSession s;
  encode_stroke_points(points.data(), static_cast<int16_t>(points.size()), &s);
  return s.bytes;
}

std::vector<BrushSavePnt> decode(const std::vector<uint8_t>& bytes) {
  ScriptSession s;
  s.bytes = bytes;
  std::vector<BrushSavePnt> out;
  ScriptRecordHeader h;
  while (session_get_bytes(&s, &h, sizeof h, kScriptHeader) == 0) {
    std::vector<BrushSavePnt> points;
    EXPECT_TRUE(read_point_record(&s, h, &points));
    out.insert(out.end(), points.begin(), points.end());
  }
  return out;
}

int32_t record_length(const std::vector<uint8_t>& b) {
  return static_cast<int32_t>(b[4] << 24 | b[5] << 16 | b[6] << 8 | b[7]);
}

TEST(StrokeRecordBytes, OneSampleIsAnEightValueRecordOf40Bytes) {
  const std::vector<uint8_t> got = encode({BrushSavePnt{0x10000, -0x20000, 5, 0x10000, 0x4000, 0x8000, 0x10000, 0x1234}});
  const std::vector<uint8_t> want = {0x01, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28,  // 334, 0, 40
                                     0x00, 0x01, 0x00, 0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,
                                     0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x80, 0x00,
                                     0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(encode({}).empty());
}

TEST(StrokeRecordBytes, ARunPacksDeltasFromTheRebuiltPositionAndFlagsChangedFields) {
  const BrushSavePnt p0{10 << 16, 20 << 16, 100, 0x8000, 0, 0, 0x10000, 0};
  const BrushSavePnt p1{p0.h + 0x1234, p0.v - 0x100, 103, 0x10000, 0x4000, 0, 0x10000, 0};
  const BrushSavePnt p2{p1.h + 0x80, p1.v, 400, 0, 0x4000, 0, 0x10000, 0};
  const std::vector<uint8_t> got = encode({p0, p1, p2});
  const std::vector<uint8_t> want = {
      0x01, 0x4F, 0x00, 0x04, 0x00, 0x00, 0x00, 0x3A,  // 335, tilt present, 42 + 2 * 8
      0x00, 0x03,                                      // count
      0x00, 0x0A, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x80, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x12, 0xFF, 0xFF, 0x03, 0xFF, 0x40, 0x00,  // +0x1200, -0x100, 3 ticks, 1.0, tilt
      0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x40, 0x00,  // 0xB4 short of a step, 297 ticks as 255
  };
  EXPECT_EQ(got, want);
  const std::vector<BrushSavePnt> back = decode(got);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].h, p0.h + 0x1200);
  EXPECT_EQ(back[1].pressure, 0x10000);  // 0xFF is exactly 1.0
  EXPECT_EQ(back[2].h, p0.h + 0x1200);   // within a step of the true position
  EXPECT_EQ(back[2].time, 103 + 255);    // playback runs 42 ticks behind here
  EXPECT_EQ(back[2].tilt, 0x4000);
  EXPECT_EQ(back[0].pressure, 0x8000);
}

TEST(StrokeRecordBytes, RunLengthsWidthsAndValueLimits) {
  // Unchanged tilt, bearing, wheel and rotation: 42 + 6 (n - 1).
  std::vector<BrushSavePnt> run;
  for (int i = 0; i < 20; ++i) run.push_back(BrushSavePnt{i * 0x1F3, i * 0x7FFFFE, i, 0x8000, 7, 8, 9, 10});
  std::vector<uint8_t> bytes = encode(run);
  EXPECT_EQ(record_length(bytes), 42 + 6 * 19);
  EXPECT_EQ(bytes.size(), static_cast<size_t>(42 + 6 * 19));
  EXPECT_EQ(bytes[3], 0x00);  // narrow at exactly 0x7FFFFE
  // Rounding against the rebuilt position never drifts by a whole step.
  const std::vector<BrushSavePnt> back = decode(bytes);
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_LT(std::abs(back[i].h - run[i].h), 256);
    EXPECT_EQ(back[i].pressure, 0x8000);
    EXPECT_EQ(back[i].wheel, 9);
  }
  // One step larger makes the vertical deltas wide for the whole run.
  run[5].v += 1;
  bytes = encode(run);
  EXPECT_EQ(bytes[3], kRunWideV);
  EXPECT_EQ(record_length(bytes), 42 + 8 * 19);
  EXPECT_EQ(decode(bytes)[19].v, run[19].v);  // wide deltas are exact
  // Each optional field present adds two bytes; 1.0 is 0xFFFF.
  run[3].wheel = 0x10000;
  run[4].rotation = 0x10000;
  run[6].bearing = -5;  // limited to 0
  bytes = encode(run);
  EXPECT_EQ(bytes[3], kRunWideV | kRunWheel | kRunRotation | kRunBearing);
  EXPECT_EQ(record_length(bytes), 42 + 14 * 19);
  const std::vector<BrushSavePnt> more = decode(bytes);
  EXPECT_EQ(more[3].wheel, 0x10000);
  EXPECT_EQ(more[4].rotation, 0x10000);
  EXPECT_EQ(more[6].bearing, 0);
  EXPECT_EQ(more[7].bearing, 8);
}

using StrokeRecords = StrokeTest;

TEST_F(StrokeRecords, TwentyOneSamplesGiveARunOfTwentyAndOneSinglePointRecord) {
  use_fake_engine();
  make_canvas();
  paint_stroke(10, 10, 50, 30, 20);
  EXPECT_EQ(opcodes(session_), (std::vector<int16_t>{kOpStrokeStart, kOpPnt9Run, kOpPnt9, kOpStrokeEnd}));
  EXPECT_EQ(recorded_points(session_).size(), 21u);
  // A single sample is one single-point record.
  session_.bytes.clear();
  BrushSavePnt p = sample(5, 5, 0);
  stroke_first_point(&p);
  finish_stroke();
  EXPECT_EQ(opcodes(session_), (std::vector<int16_t>{kOpStrokeStart, kOpPnt9, kOpStrokeEnd}));
  EXPECT_EQ(session_.bytes.size(), 8u + 40u + 8u);
}

TEST_F(StrokeRecords, PointLinesParseWithDefaultsAndReportTheirErrors) {
  ScriptSession built;
  EXPECT_TRUE(compile_script_string("stroke_start\npnt x 1.5 y -2 time 3\nstroke_end\n", &built));
  std::vector<BrushSavePnt> points = recorded_points(built);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].h, 0x18000);
  EXPECT_EQ(points[0].v, -0x20000);  // floor(v * 65536 + 0.5)
  EXPECT_EQ(points[0].time, 3);
  EXPECT_EQ(points[0].pressure, 0x10000);
  EXPECT_EQ(points[0].wheel, 0);
  EXPECT_EQ(opcodes(built), (std::vector<int16_t>{kOpStrokeStart, kOpPnt9, kOpStrokeEnd}));

  struct Bad {
    const char* text;
    int16_t error;
  } bad[] = {
      {"pnt x 1 y 2\n", kScriptErrorMissingKeyword},
      {"pnt x 1 y 2 prs 1\n", kScriptErrorWrongKeyword},
      {"pnt x 1 y 2 time 3 prs 0.5 tlt 0.1\n", kScriptErrorMissingKeyword},  // bearing must follow tilt
      {"pnt x 1 y 2 time 3 prs 1 tlt 0 brg 0 whl 1 rot 0 more\n", kScriptErrorExtraText},
      {"pnt x one y 2 time 3\n", kScriptErrorNotANumber},
      {"stroke_end now\n", kScriptErrorExtraText},
  };
  for (const Bad& b : bad) {
    ScriptSession s;
    set_script_error(0);
    recording_buffer.count = 0;
    EXPECT_FALSE(compile_script_string(b.text, &s)) << b.text;
    EXPECT_EQ(script_error_code, b.error) << b.text;
  }
  // Pressure is limited to 0 .. 1; "pnt6" and "pnt9" read alike.
  ScriptSession s;
  recording_buffer.count = 0;
  ASSERT_TRUE(compile_script_string("stroke_start\npnt9 x 0 y 0 time 0 prs 1.7\npnt6 x 1 y 0 time 2 prs 0.5 tlt 0.25 brg 0.75 whl 1 rot 0.5\nstroke_end\n", &s));
  points = recorded_points(s);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].pressure, 0x10000);
  EXPECT_EQ(points[1].pressure, 0x8000);
  EXPECT_EQ(points[1].bearing, 0xC000);
  EXPECT_EQ(points[1].rotation, 0x8000);
}

// A watercolour step between point lines compiles after the points before it, which make a run
// of their own, as the recording wrote them; the points after it start the next run.
TEST_F(StrokeRecords, AWatercolourStepBetweenPointLinesCompilesAfterThePointsBeforeIt) {
  ASSERT_TRUE(diffuse_water_color_layer_command(kScriptRegister, nullptr, nullptr, nullptr));
  ScriptSession built;
  recording_buffer.count = 0;
  ASSERT_TRUE(compile_script_string("stroke_start\npnt x 1 y 1 time 0\npnt x 2.5 y 1 time 1\n"
                                    "diffuse_water_color_layer\npnt x 3.25 y 1 time 2\nstroke_end\n"
                                    "diffuse_water_color_layer\n",
                                    &built));
  EXPECT_EQ(opcodes(built), (std::vector<int16_t>{kOpStrokeStart, kOpPnt9Run, kDiffuseWaterColorOpcode, kOpPnt9,
                                                  kOpStrokeEnd, kDiffuseWaterColorOpcode}));
  const std::vector<BrushSavePnt> points = recorded_points(built);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[2].h, 0x34000);
}

TEST_F(StrokeRecords, PrintedRecordsParseBackToTheSamePoints) {
  // An old six-value record prints with wheel 1.00 and comes back as an eight-value one.
  ScriptSession old;
  session_put_opcode(&old, kOpStrokeStart);
  const ScriptRecordHeader h{kOpPnt, 0, 32};
  const int32_t six[6] = {0x28000, 0x30000, 12, 0x8000, 0x4000, 0x2000};
  session_put_bytes(&old, &h, sizeof h, kScriptHeader);
  session_put_bytes(&old, six, sizeof six, kScriptLongs);
  session_put_opcode(&old, kOpStrokeEnd);
  std::string text;
  ASSERT_TRUE(print_session(&old, &text));
  // Two decimals where they read back as the value, more where they would not.
  EXPECT_EQ(text, "stroke_start\npnt x    2.50 y    3.00 time 12 prs 0.50 tlt 0.25 brg 0.125 whl 1.00 rot 0.00\nstroke_end\n");
  ScriptSession again;
  ASSERT_TRUE(compile_script_string(text, &again));
  EXPECT_EQ(opcodes(again), (std::vector<int16_t>{kOpStrokeStart, kOpPnt9, kOpStrokeEnd}));
  const std::vector<BrushSavePnt> back = recorded_points(again);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].wheel, 0x10000);
  EXPECT_EQ(back[0].h, 0x28000);
  EXPECT_EQ(back[0].bearing, 0x2000);

  // A recorded run survives printing value for value.
  use_fake_engine();
  make_canvas();
  paint_stroke(10, 10, 47.3, 31.9, 24);
  text.clear();
  session_.read_position = 0;
  ASSERT_TRUE(print_session(&session_, &text));
  ScriptSession parsed;
  ASSERT_TRUE(compile_script_string(text, &parsed));
  const std::vector<BrushSavePnt> a = recorded_points(session_), b = recorded_points(parsed);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].h, b[i].h);
    EXPECT_EQ(a[i].v, b[i].v);
    EXPECT_EQ(a[i].time, b[i].time);
    EXPECT_EQ(a[i].pressure, b[i].pressure);
  }

  // Values of either sign, from the smallest step to the largest, print in text that reads back
  // as them; a line of round values keeps its two decimals.
  for (int32_t value : {0, 1, -1, 0x8000, -0x8000, 0x147, -0x147, 0x28F5C, 0x10000, -0x10000, 0x7FFFFFFF,
                        -0x7FFFFFFF, static_cast<int32_t>(0x80000000)}) {
    SCOPED_TRACE(value);
    const ScriptRecordHeader one{kOpPnt9, 0, 40};
    const int32_t eight[8] = {value, ~value, 0, 0x10000 - (value & 0xFFFF), value & 0xFFFF, 0, 0x10000, value};
    ScriptSession single;
    session_put_bytes(&single, &one, sizeof one, kScriptHeader);
    session_put_bytes(&single, eight, sizeof eight, kScriptLongs);
    std::string line;
    ASSERT_TRUE(print_session(&single, &line));
    ScriptSession read;
    recording_buffer.count = 0;
    ASSERT_TRUE(compile_script_string("stroke_start\n" + line + "stroke_end\n", &read)) << line;
    const std::vector<BrushSavePnt> got = recorded_points(read);
    ASSERT_EQ(got.size(), 1u) << line;
    EXPECT_EQ(got[0].h, eight[0]) << line;
    EXPECT_EQ(got[0].v, eight[1]) << line;
    EXPECT_EQ(got[0].pressure, eight[3]) << line;
    EXPECT_EQ(got[0].tilt, eight[4]) << line;
    EXPECT_EQ(got[0].rotation, eight[7]) << line;
  }
}

TEST_F(StrokeRecords, PlaybackPaintsTheRecordedStrokeAgainOnTheCurrentTarget) {
  use_fake_engine();
  make_canvas();
  layer* l = add_layer(200, 150, 20, 10);
  (void)l;
  paint_stroke(30, 30, 90, 60, 25);
  const std::vector<EngineCall> live = fake_engine_log().calls;
  detach_recording_session(&session_);
  fake_engine_log() = FakeEngineLog{};
  PlaybackState state;
  session_.read_position = 0;
  ASSERT_TRUE(play_session(&session_, &state));
  const std::vector<EngineCall>& played = fake_engine_log().calls;
  ASSERT_EQ(played.size(), live.size());
  EXPECT_EQ(played[0].kind, 'f');
  for (size_t i = 0; i < live.size(); ++i) {
    EXPECT_NEAR(played[i].p.h, live[i].p.h, 256);
    EXPECT_NEAR(played[i].p.v, live[i].p.v, 256);
  }
  EXPECT_EQ(fake_engine_log().draw_ends, 1);
  EXPECT_EQ(state.stroke_open, 0);

  // Mapped playback: half size around the origin.
  fake_engine_log() = FakeEngineLog{};
  state = PlaybackState{};
  state.mapping_active = 1;
  state.scale_h = state.scale_v = 0x8000;
  session_.read_position = 0;
  ASSERT_TRUE(play_session(&session_, &state));
  EXPECT_NEAR(fake_engine_log().calls[0].p.h, (10 << 16) / 2, 256);  // recorded at 10 in the layer

  // Without the engine's buffers the first point fails with error 11 and the player stops.
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  fake_engine_log() = FakeEngineLog{};
  fake_engine_log().buffers = false;
  state = PlaybackState{};
  session_.read_position = 0;
  EXPECT_FALSE(play_session(&session_, &state));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  EXPECT_TRUE(fake_engine_log().calls.empty());
}

// A pen that reports positions finer than the record keeps (1/256 pixel) and pressure finer than
// its byte, on a curve whose dabs fall between hundredths of a pixel.
std::vector<BrushSavePnt> sub_pixel_pen() {
  std::vector<BrushSavePnt> pen;
  for (int32_t i = 0; i <= 40; ++i) {
    const double t = i / 40.0;
    pen.push_back(painttest::sample(40.0 + 200.0 * t + 0.0013 * i, 60.0 + 70.0 * t * t + 0.0029 * i, i,
                                    0x6000 + 0x1F3 * i));
  }
  pen.back().time = 40 + 300;  // a pause longer than a record's time step
  return pen;
}

// The replay on a twin document paints the very pixels of the recorded stroke.
TEST_F(StrokeRecords, AReplayOnATwinDocumentPaintsThePixelsOfTheRecordedStroke) {
  make_canvas();
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  const std::vector<BrushSavePnt> pen = sub_pixel_pen();
  paint_pen(pen);
  const std::vector<uint32_t> recorded = pixels(current_canvas);
  ASSERT_GT(std::count_if(recorded.begin(), recorded.end(), [&](uint32_t px) { return px != recorded[0]; }), 100);
  detach_recording_session(&session_);

  make_canvas();
  PlaybackState state;
  session_.read_position = 0;
  ASSERT_TRUE(play_session(&session_, &state));
  const std::vector<uint32_t> replayed = pixels(current_canvas);
  ASSERT_EQ(replayed.size(), recorded.size());
  size_t differing = 0;
  for (size_t i = 0; i < recorded.size(); ++i) differing += recorded[i] != replayed[i];
  EXPECT_EQ(differing, 0u) << "of " << std::count_if(recorded.begin(), recorded.end(), [&](uint32_t px) { return px != recorded[0]; });

  // Without a recording session the pen's own values are painted as they are.
  use_fake_engine();
  BrushSavePnt a = pen[0], b = pen[1];
  stroke_first_point(&a);
  stroke_next_point(&b);
  finish_stroke();
  EXPECT_EQ(fake_engine_log().calls.at(1).p.h, pen[1].h);
  EXPECT_EQ(fake_engine_log().calls.at(1).p.pressure, pen[1].pressure);
}

// The session printed as a script and compiled back plays the same pixels on a twin document as
// the recording itself.
TEST_F(StrokeRecords, AStrokeReplayedFromItsPrintedScriptPaintsThePixelsOfTheRecordedStroke) {
  make_canvas();
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  paint_pen(sub_pixel_pen());
  const std::vector<uint32_t> recorded = pixels(current_canvas);
  ASSERT_GT(std::count_if(recorded.begin(), recorded.end(), [&](uint32_t px) { return px != recorded[0]; }), 100);
  detach_recording_session(&session_);
  std::string text;
  session_.read_position = 0;
  ASSERT_TRUE(print_session(&session_, &text));
  ScriptSession compiled;
  recording_buffer.count = 0;
  ASSERT_TRUE(compile_script_string(text, &compiled));

  make_canvas();
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  const std::vector<uint32_t> replayed = pixels(current_canvas);
  ASSERT_EQ(replayed.size(), recorded.size());
  size_t differing = 0;
  for (size_t i = 0; i < recorded.size(); ++i) differing += recorded[i] != replayed[i];
  EXPECT_EQ(differing, 0u);
}

// A liquid-ink stroke played back on a twin document without ink lays its ink in a new liquid ink
// layer, which shows the pixels the recorded stroke showed.
TEST_F(StrokeRecords, AReplayedLiquidInkStrokeShowsTheRecordedInkInANewInkLayer) {
  use_camel_hair_ink();
  canvas* first = make_canvas();
  liquid_ink_layer* recorded_layer = add_liquid_ink_layer(first, false);
  ASSERT_NE(recorded_layer, nullptr);
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  std::vector<BrushSavePnt> pen;
  for (int32_t i = 0; i <= 30; ++i)
    pen.push_back(sample(50.0 + 6.0 * i, 70.0 + 1.5 * i, i, 0x8000 + 0x200 * i));
  paint_pen(pen);
  const std::vector<uint32_t> recorded = pixels(recorded_layer);
  ASSERT_GT(std::count_if(recorded.begin(), recorded.end(), [](uint32_t px) { return px >> 24 != 0xFF; }), 100);
  detach_recording_session(&session_);

  canvas* twin = make_canvas();
  PlaybackState state;
  session_.read_position = 0;
  ASSERT_TRUE(play_session(&session_, &state));
  liquid_ink_layer* replayed_layer = as_liquid_ink_layer(dynamic_cast<picture*>(twin->current_layer));
  ASSERT_NE(replayed_layer, nullptr);
  const std::vector<uint32_t> replayed = pixels(replayed_layer);
  ASSERT_EQ(replayed.size(), recorded.size());
  size_t differing = 0;
  for (size_t i = 0; i < recorded.size(); ++i) differing += recorded[i] != replayed[i];
  EXPECT_EQ(differing, 0u);
}

TEST_F(StrokeRecords, AMoviePlaysOnByAFrameBetweenThePointsOfARun) {
  use_fake_engine();
  canvas* c = make_canvas();
  paint_stroke(30, 30, 90, 60, 25);  // runs of 20 and 6
  detach_recording_session(&session_);
  // A new movie of no frames shown through the document: each step forward stores the frame and
  // makes a new one.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("stroke_movie_" + std::to_string(::getpid()) + ".frm")).string();
  ASSERT_TRUE(create_frame_stack_file(path, c->height, c->width, 1, 0));
  MovieRecord* movie = open_movie_record(path, true, 2, 1);
  ASSERT_NE(movie, nullptr);
  current_movie = movie;
  c->attach_to_frame_stack(movie);
  save_frames = 1;
  frame_interval_ticks = 0;
  PlaybackState state;
  session_.read_position = 0;
  ASSERT_TRUE(play_session(&session_, &state));
  EXPECT_EQ(movie->current_frame, 19 + 5);
  EXPECT_EQ(movie->header.frame_count, 19u + 5u);
  // Not yet due: no frame.
  frame_interval_ticks = 600;
  state = PlaybackState{};
  state.last_frame_ticks = tbx_ticks_since_start();
  session_.read_position = 0;
  ASSERT_TRUE(play_session(&session_, &state));
  EXPECT_EQ(movie->current_frame, 19 + 5);
  save_frames = 0;
  EXPECT_EQ(fake_engine_log().of('f').size(), 3u);  // the live stroke and the two plays
  c->frame_stack = nullptr;
  current_movie = nullptr;
  delete_onion_layers(movie);
  movie_close_file(movie);
  delete movie;
  std::filesystem::remove(path);
}

TEST_F(StrokeRecords, StrokeStartChecksStopOrSkipThePlayedStroke) {
  use_fake_engine();
  make_canvas();
  paint_stroke(30, 30, 90, 60, 5);
  detach_recording_session(&session_);
  // The first question is answered with button 2, the second with button 1.
  testkit::ProgramAlerts alerts({2, 1});
  ASSERT_TRUE(alerts.open());
  current_brush_variant.clone_sample = 1;
  fake_engine_log() = FakeEngineLog{};
  PlaybackState state;
  session_.read_position = 0;
  EXPECT_FALSE(play_session(&session_, &state));  // button 2: stop all playback
  EXPECT_EQ(stop_all_playback, 1);
  // Button 1: the stroke is passed over and playback goes on.
  state = PlaybackState{};
  session_.read_position = 0;
  EXPECT_TRUE(play_session(&session_, &state));
  EXPECT_TRUE(fake_engine_log().calls.empty());
  EXPECT_EQ(alerts.shown(), (std::vector<int16_t>{kAlertNeedsCloneSource, kAlertNeedsCloneSource}));

  current_brush_variant.clone_sample = 0;
  alerts.clear();
  alerts.answer({1});
  auto* g = new cruiser_group;
  g->kind = kind_group;
  canvas_->append_child(g);
  canvas_->current_layer = g;
  state = PlaybackState{};
  session_.read_position = 0;
  EXPECT_FALSE(play_session(&session_, &state));
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kErrorGroupLayer}));
  canvas_->current_layer = nullptr;
}

// Saving frames on playback: the movie is asked for when the playback starts, with the document
// as its first frame.
class SavedFrames : public StrokeTest {
 protected:
  void SetUp() override {
    StrokeTest::SetUp();
    // The program's resources hold the onion-skin dialog and the texts of the movie's messages.
    testkit::install_program_flipper();
    StringTable::Instance()->LoadFile(TQZStringUTF8(BRISAL_PAINT_STRINGS), false);
    ASSERT_TRUE(alerts_.open());
    path_ = (std::filesystem::temp_directory_path() / ("saved_frames_" + std::to_string(::getpid()) + ".frm")).string();
    save_frames = 1;
    frame_interval_ticks = 60;
  }
  void TearDown() override {
    stop_playback(true);
    save_frames = 0;
    frame_interval_ticks = 60;
    if (canvas_) close_document_movie(canvas_);
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
    StrokeTest::TearDown();
  }
  // The answers of the new-movie questions: the file, then OK in the onion-skin dialog.
  void answer_movie_file(const std::string& path) {
    plat::CommonDialogAnswer chosen;
    chosen.kind = plat::CommonDialogAnswer::Kind::File;
    chosen.path = std::wstring(path.begin(), path.end());
    plat::common_dialog_answers().push(chosen);
    tbxtest_push_answer(1);
  }
  static void fill_white(canvas* c) {
    std::vector<uint32_t> row(static_cast<size_t>(c->width), 0x00FFFFFF);
    for (int16_t y = 0; y < c->height; ++y) c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
  }
  int16_t next_opcode() const {
    const size_t at = session_.read_position;
    if (at + 2 > session_.bytes.size()) return -1;
    return static_cast<int16_t>(session_.bytes[at] << 8 | session_.bytes[at + 1]);
  }
  // The colours of the document or a stored frame (a frame keeps no alpha of its own).
  static std::vector<uint32_t> colours(picture* p) {
    std::vector<uint32_t> out = pixels(p);
    for (uint32_t& v : out) v &= 0x00FFFFFF;
    return out;
  }
  std::vector<uint32_t> stored_frame(int32_t index) {
    canvas* probe = painttest::new_canvas(canvas_->width, canvas_->height, 0);
    EXPECT_TRUE(movie_read_frame(current_movie, index, probe));
    std::vector<uint32_t> out = colours(probe);
    delete probe;
    return out;
  }
  plat::test::Desktop desktop_;
  testkit::ProgramAlerts alerts_;
  std::string path_;
};

TEST_F(SavedFrames, EachFrameStepStoresTheDocumentAsItIsThenAndTheEndStoresTheLast) {
  canvas* c = make_canvas(60, 40);
  paint_stroke(5, 8, 50, 8, 8);
  paint_stroke(5, 20, 50, 20, 8);
  paint_stroke(5, 32, 50, 32, 8);
  detach_recording_session(&session_);
  const std::vector<int16_t> recorded = opcodes(session_);
  ASSERT_EQ(std::count(recorded.begin(), recorded.end(), kOpStrokeStart), 3);
  fill_white(c);
  set_document_changed(c->document_changed, false);
  const std::vector<uint32_t> blank = colours(c);
  session_.read_position = 0;
  answer_movie_file(path_);
  ASSERT_TRUE(start_session_playback(&session_, kOrdinaryPlayback));
  ASSERT_NE(current_movie, nullptr);
  EXPECT_EQ(c->frame_stack, current_movie);
  EXPECT_EQ(current_movie->header.frame_count, 1u);
  // A frame falls due before the first two strokes' ends, while the document is not yet changed:
  // none is taken. It is still due before the next stroke, and the document as the strokes
  // before left it is taken.
  frame_interval_ticks = 600000;
  const auto make_due = [] {
    playback_stack()->last_frame_ticks = tbx_ticks_since_start() - static_cast<uint32_t>(frame_interval_ticks);
  };
  std::vector<std::vector<uint32_t>> due;
  int stroke_ends = 0;
  while (script_playing()) {
    const uint32_t frames = current_movie->header.frame_count;
    const int16_t opcode = next_opcode();
    if (opcode == kOpStrokeEnd && ++stroke_ends < 3) {
      ASSERT_FALSE(c->document_changed.changed);
      make_due();
    }
    if (opcode == kOpStrokeStart && c->document_changed.changed) due.push_back(colours(c));
    if (!playback_step(playback_stack(), false)) stop_playback(true);
    if (opcode == kOpStrokeEnd) {
      EXPECT_EQ(current_movie->header.frame_count, frames);
    }
  }
  ASSERT_EQ(due.size(), 2u);
  EXPECT_NE(due[0], blank);
  EXPECT_NE(due[0], due[1]);
  // The end of the playback stores what the last stroke left.
  due.push_back(colours(c));
  EXPECT_NE(due[2], due[1]);
  ASSERT_EQ(current_movie->header.frame_count, 3u);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(stored_frame(i), due[static_cast<size_t>(i)]) << "frame " << i;

  // Never due: only the first frame and the last.
  close_document_movie(c);
  fill_white(c);
  set_document_changed(c->document_changed, false);
  session_.read_position = 0;
  frame_interval_ticks = 600000;
  std::filesystem::remove(path_);
  answer_movie_file(path_);
  ASSERT_TRUE(start_session_playback(&session_, kOrdinaryPlayback));
  while (script_playing())
    if (!playback_step(playback_stack(), false)) stop_playback(true);
  EXPECT_EQ(current_movie->header.frame_count, 1u);
  EXPECT_EQ(stored_frame(0), due.back());
}

TEST_F(SavedFrames, WithoutItsMovieThePlaybackDoesNotStartAndTheDocumentStaysAsItWas) {
  canvas* c = make_canvas(60, 40);
  paint_stroke(5, 8, 50, 8, 8);
  detach_recording_session(&session_);
  const std::vector<uint32_t> before = colours(c);
  // The new movie's file is not given: nothing plays, and the document stays as it was.
  desktop_.answers().cancel_dialog();
  session_.read_position = 0;
  EXPECT_FALSE(start_session_playback(&session_, kOrdinaryPlayback));
  EXPECT_FALSE(script_playing());
  EXPECT_EQ(current_movie, nullptr);
  EXPECT_EQ(c->frame_stack, nullptr);
  EXPECT_EQ(colours(c), before);
  // Without a document there is nothing to take frames of.
  alerts_.answer({1});
  current_canvas = nullptr;
  EXPECT_FALSE(start_session_playback(&session_, kOrdinaryPlayback));
  EXPECT_EQ(alerts_.messages(), std::vector<int16_t>{kScriptErrorNeedsDocument});
  EXPECT_FALSE(script_playing());
  current_canvas = c;
}

int switching_records_played = 0;
bool switching_record(int16_t mode, ScriptSession*, ScriptRecordHeader*, void*) {
  if (mode == kScriptPlay) ++switching_records_played;
  return true;
}

TEST_F(SavedFrames, ARecordThatSwitchesDocumentsStopsThePlaybackWithItsMessage) {
  constexpr int16_t kSwitchingOpcode = 346;
  ASSERT_EQ(register_script_opcode(kSwitchingOpcode, switching_record, 0), 0);
  ASSERT_EQ(set_script_opcode_flags(kSwitchingOpcode, kOpcodeSwitchesDocument), 0);
  canvas* c = make_canvas(60, 40);
  paint_stroke(5, 8, 50, 8, 8);
  detach_recording_session(&session_);
  session_put_opcode(&session_, kSwitchingOpcode);
  paint_stroke(5, 32, 50, 32, 8);
  detach_recording_session(&session_);
  fill_white(c);
  const std::vector<uint32_t> white = colours(c);
  switching_records_played = 0;
  session_.read_position = 0;
  answer_movie_file(path_);
  alerts_.answer({1});
  ASSERT_TRUE(start_session_playback(&session_, kOrdinaryPlayback));
  int steps = 0;
  while (script_playing() && ++steps < 1000)
    if (!playback_step(playback_stack(), false)) stop_playback(true);
  EXPECT_FALSE(script_playing());
  EXPECT_EQ(switching_records_played, 0);
  EXPECT_EQ(alerts_.messages(), std::vector<int16_t>{kScriptErrorDocumentWhileFrames});
  // The stroke before the refused record was played and is in the movie.
  EXPECT_NE(colours(c), white);
  EXPECT_EQ(current_movie->header.frame_count, 1u);
  EXPECT_EQ(stored_frame(0), colours(c));
}

TEST_F(SavedFrames, InAMovieDocumentTheFramesGoIntoThatMovieFromItsCurrentFrame) {
  canvas* c = make_canvas(60, 40);
  paint_stroke(5, 8, 50, 8, 8);
  paint_stroke(5, 32, 50, 32, 8);
  detach_recording_session(&session_);
  fill_white(c);
  answer_movie_file(path_);
  ASSERT_TRUE(make_movie_from_document(1));
  MovieRecord* movie = current_movie;
  ASSERT_EQ(movie->header.frame_count, 1u);
  // No new file is asked for: the playback starts at once on the open movie.
  const size_t dialogs = plat::common_dialog_answers().shown().size();
  session_.read_position = 0;
  ASSERT_TRUE(start_session_playback(&session_, kOrdinaryPlayback));
  EXPECT_EQ(plat::common_dialog_answers().shown().size(), dialogs);
  EXPECT_EQ(current_movie, movie);
  frame_interval_ticks = 600000;
  std::vector<std::vector<uint32_t>> taken;
  int stroke_starts = 0;
  while (script_playing()) {
    if (next_opcode() == kOpStrokeStart && ++stroke_starts == 2) {
      playback_stack()->last_frame_ticks = tbx_ticks_since_start() - static_cast<uint32_t>(frame_interval_ticks);
      taken.push_back(colours(c));
    }
    if (!playback_step(playback_stack(), false)) stop_playback(true);
  }
  taken.push_back(colours(c));
  EXPECT_TRUE(alerts_.shown().empty());
  EXPECT_EQ(c->frame_stack, movie);
  // The first stroke went on frame 0, the second on a new frame of the paper colour.
  ASSERT_EQ(movie->header.frame_count, 2u);
  EXPECT_EQ(movie->current_frame, 2);
  EXPECT_EQ(stored_frame(0), taken[0]);
  EXPECT_EQ(stored_frame(1), taken[1]);
  EXPECT_NE(taken[0], taken[1]);
}

}  // namespace
