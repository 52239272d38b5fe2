// Auto clone over real documents with a counting engine (every dab_of_paint call and its
// arguments), the program's generator from a known seed, a scripted mouse and memory budget, and
// the program's own alerts; one run paints with the real engine and is undone.
#include <gtest/gtest.h>

#include "shown_document.h"

#include "described_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "app/values/random_numbers.h"
#include "brush_parameters.h"
#include "clock.h"
#include "commands/menu_state_flags.h"
#include "content/loaded_nozzle.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "kernel_memory.h"
#include "modal_state_watch.h"
#include "paint/auto_clone.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "paint/paint_faults.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "paint/stroke_records.h"
#include "paint_fixture.h"
#include "PicDB/picture_database.h"
#include "plugins/plugin_flags.h"
#include "program_alerts.h"
#include "recording_plugin.h"
#include "rip.h"
#include "scoped_override.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"
#include "Tiles/tile_manager.h"

namespace {

struct DabCall {
  DabPosition at;
  int32_t values[7];
  bool absolute;
};

// Field by field: the bytes that pad the record after `absolute` hold whatever was there before.
bool same_call(const DabCall& a, const DabCall& b) {
  return a.at.h == b.at.h && a.at.v == b.at.v && std::equal(std::begin(a.values), std::end(a.values), b.values) &&
         a.absolute == b.absolute;
}

// What the fakes saw, reset for every test.
struct Seen {
  std::vector<DabCall> dabs;
  std::vector<std::string> selectors;
  uint64_t memory = UINT64_MAX;
  int32_t mouse_polls = 0;
  int32_t mouse_held_after_polls = -1;  // never
  int32_t mouse_held_after_dabs = -1;   // never
  uint32_t ms_per_dab = 0;
};
Seen seen;
ScriptSession g_recording;
constexpr int32_t kSeed = 97531;

// The generator's values from the seed on, in the order the runs draw them.
std::vector<uint16_t> randoms_from_seed(size_t count) {
  const int32_t state = g_random_state;
  g_random_state = kSeed;
  std::vector<uint16_t> values;
  for (size_t i = 0; i < count; ++i) values.push_back(random16());
  g_random_state = state;
  return values;
}

// The records the runs left in the recording session, 12 bytes each.
std::vector<std::vector<uint8_t>> recorded() {
  std::vector<std::vector<uint8_t>> out;
  for (size_t at = 0; at + 12 <= g_recording.bytes.size(); at += 12)
    out.emplace_back(g_recording.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     g_recording.bytes.begin() + static_cast<std::ptrdiff_t>(at + 12));
  return out;
}

void counting_dab(DabPosition at, Rect* out, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                  int32_t f, int32_t g, bool absolute, StructuredCloneParams&) {
  seen.dabs.push_back(DabCall{at, {a, b, c, d, e, f, g}, absolute});
  const int16_t h = static_cast<int16_t>(at.h >> 16), v = static_cast<int16_t>(at.v >> 16);
  *out = Rect{static_cast<int16_t>(v - 5), static_cast<int16_t>(h - 5), static_cast<int16_t>(v + 5),
              static_cast<int16_t>(h + 5)};
  if (seen.ms_per_dab) plat::Clock::instance().advance(seen.ms_per_dab);
}

void five_pixel_extent(Rect* out, int16_t, int16_t) { *out = Rect{-5, -5, 5, 5}; }

class AutoCloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("auto_clone"));
    painttest::start_painting();
    seen = Seen{};
    current_brush_variant = default_brush_record();
    current_brush_variant.dab_type = brush::kDabCircular;
    current_brush_variant.pen_type = brush::kMethodOpacity;
    current_brush_variant.stroke_type = brush::kStrokeSingle;
    current_brush_variant.radius = 6.0f;
    current_brush_variant.clone_type = 0;
    current_brush_variant.wet = 0;
    clone_points = ClonePoints{};
    clone_source = nullptr;

    // The engine's dabs counted in place of painted, the memory and the mouse as each test says.
    PaintFaults& f = paint_faults();
    dab_ = std::make_unique<Override<decltype(f.dab_of_paint)>>(f.dab_of_paint, counting_dab);
    extent_ = std::make_unique<Override<decltype(f.dab_max_rect)>>(f.dab_max_rect, five_pixel_extent);
    memory_ = std::make_unique<Override<decltype(f.total_memory_for_app)>>(f.total_memory_for_app,
                                                                            [] { return seen.memory; });
    mouse_ = std::make_unique<Override<decltype(f.mouse_button_held)>>(f.mouse_button_held, [] {
      ++seen.mouse_polls;
      return (seen.mouse_held_after_polls >= 0 && seen.mouse_polls >= seen.mouse_held_after_polls) ||
             (seen.mouse_held_after_dabs >= 0 &&
              static_cast<int32_t>(seen.dabs.size()) >= seen.mouse_held_after_dabs);
    });
    g_random_state = kSeed;
    g_random_seeded = 1;
    nozzle_params = StructuredCloneParams{};
    nozzle_params.cell_width = 8;
    nozzle_params.cell_height = 6;
    g_recording = ScriptSession{};
    g_recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&g_recording);

    // The cursors asked for from here on; the default one is current.
    cursor_registry().bw_cursors.clear();
    set_cursor_by_id(kDefaultCursorId, 0);
    menu_state_flags() = MenuStateFlags{};
  }
  void TearDown() override {
    current_nozzle_state() = CurrentNozzleState{};
    mouse_.reset();
    memory_.reset();
    extent_.reset();
    dab_.reset();
    dynamic_layer_painted_by_plugin = 0;
    nozzle_params = StructuredCloneParams{};
    detach_recording_session(&g_recording);
    painttest::end_painting();
    clone_source = nullptr;
    current_canvas = nullptr;
    delete source_;
    if (shown_.shown()) shown_.close();
    else delete canvas_;
    tiles_.stop();
  }

  static canvas* new_canvas(int16_t w, int16_t h, uint32_t fill) { return painttest::new_canvas(w, h, fill); }
  // A rectangle selection in force on the canvas: the area the run acts on.
  void select_rectangle(const ShortRect& r) {
    canvas_->selection_active = 1;
    canvas_->has_sel_rect = 1;
    canvas_->selection_state.marquee = r;
  }
  // Shown in its window, as the run acts only on documents open in one.
  canvas* make_canvas(int16_t w, int16_t h) {
    canvas_ = new_canvas(w, h, 0x00FFFFFF);
    EXPECT_TRUE(shown_.show(canvas_));
    current_canvas = canvas_;
    // What opening the window recorded is not the run's.
    detach_recording_session(&g_recording);
    g_recording = ScriptSession{};
    g_recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&g_recording);
    return canvas_;
  }
  template <typename Item = layer>
  Item* add_layer(int16_t w, int16_t h, int16_t origin_h, int16_t origin_v) {
    return painttest::add_layer<Item>(canvas_, w, h, origin_h, origin_v);
  }
  testkit::ShownDocument shown_;
  canvas* canvas_ = nullptr;
  canvas* source_ = nullptr;
  painttest::TileEngineRun tiles_;
  testkit::ModalStateWatch modal_;
  template <typename T>
  using Override = testkit::ScopedOverride<T>;
  std::unique_ptr<Override<decltype(PaintFaults::dab_of_paint)>> dab_;
  std::unique_ptr<Override<decltype(PaintFaults::dab_max_rect)>> extent_;
  std::unique_ptr<Override<decltype(PaintFaults::total_memory_for_app)>> memory_;
  std::unique_ptr<Override<decltype(PaintFaults::mouse_button_held)>> mouse_;
};

// A record as sessions store it: big-endian header {73, 0, 12}, then the count.
void expect_head(const std::vector<uint8_t>& record, int32_t count) {
  ASSERT_EQ(record.size(), 12u);
  auto be = [&](size_t at, size_t n) {
    uint32_t v = 0;
    for (size_t k = 0; k < n; ++k) v = (v << 8) | record[at + k];
    return v;
  };
  const auto opcode = static_cast<int16_t>(be(0, 2)), sub = static_cast<int16_t>(be(2, 2));
  const auto length = static_cast<int32_t>(be(4, 4)), n = static_cast<int32_t>(be(8, 4));
  EXPECT_EQ(opcode, 73);
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(length, 12);
  EXPECT_EQ(n, count);
}

TEST_F(AutoCloneTest, PlaybackPaintsTheRecordedCountWithRandomsInTheirFixedOrder) {
  make_canvas(500, 300);
  layer* l = add_layer(200, 100, 40, 30);  // the area is the layer's: dabs land in its coordinates
  play_auto_clone(500);
  ASSERT_EQ(seen.dabs.size(), 500u);
  const std::vector<uint16_t> randoms = randoms_from_seed(500u * 7);
  // Nothing else drew from the generator.
  const int32_t after_run = g_random_state;
  g_random_state = kSeed;
  for (int i = 0; i < 500 * 7; ++i) random16();
  EXPECT_EQ(after_run, g_random_state);
  for (size_t k = 0; k < seen.dabs.size(); ++k) {
    const DabCall& d = seen.dabs[k];
    const uint16_t* r = &randoms[7 * k];
    EXPECT_EQ(d.at.h, 0 + tbx_fixed_mul(r[0], 200 << 16));
    EXPECT_EQ(d.at.v, 0 + tbx_fixed_mul(r[1], 100 << 16));
    const int32_t expected[7] = {r[2], r[3], 0x10000, 0x10000, r[4], r[5], r[6]};
    EXPECT_EQ(std::memcmp(d.values, expected, sizeof expected), 0) << "dab " << k;
    EXPECT_FALSE(d.absolute);
  }
  ASSERT_EQ(recorded().size(), 1u);
  expect_head(recorded()[0], 500);
  // The run is modal, shows the busy cursor, and is one undo step under its own operation code.
  EXPECT_EQ(cursor_registry().bw_cursors.count(kBusyCursorId), 1u);
  EXPECT_EQ(cursor_registry().current_id, kDefaultCursorId);
  EXPECT_EQ(modal_.changes(), (std::vector<bool>{true, false}));
  ASSERT_NE(newest_undo_record(canvas_), nullptr);
  EXPECT_EQ(newest_undo_record(canvas_)->operation, kAutoCloneOpcode);
  EXPECT_EQ(stroke_undo_open, 0);
  EXPECT_EQ(menu_state_flags().menuBarDirty, 1);  // the menus' state was computed again
  EXPECT_EQ(paint_target, static_cast<picture*>(l));
  EXPECT_EQ(auto_clone_running, 0);
}

TEST_F(AutoCloneTest, MouseButtonEndsAnInteractiveRunAndTheCountPaintedIsRecorded) {
  make_canvas(400, 300);
  seen.mouse_held_after_dabs = 37;
  seen.ms_per_dab = 100;  // six ticks a dab: the screen is updated every tenth dab or so
  auto_clone();
  EXPECT_EQ(seen.dabs.size(), 37u);
  ASSERT_EQ(recorded().size(), 1u);
  expect_head(recorded()[0], 37);
  EXPECT_TRUE(canvas_->document_changed.changed);
  for (const DabCall& d : seen.dabs) {
    EXPECT_GE(d.at.h, 0);
    EXPECT_LT(d.at.h, 400 << 16);
    EXPECT_LT(d.at.v, 300 << 16);
  }
}

TEST_F(AutoCloneTest, InteractiveRunPaintsTheWholeCanvasWhenPaintingIsLimitedToTheSelection) {
  make_canvas(400, 300);
  canvas_->selection_state.draw_mode = kDrawInsideSelection;
  select_rectangle(ShortRect{10, 10, 20, 20});
  seen.mouse_held_after_dabs = 400;
  auto_clone();
  int32_t right = 0, bottom = 0;
  for (const DabCall& d : seen.dabs) {
    right = std::max(right, d.at.h >> 16);
    bottom = std::max(bottom, d.at.v >> 16);
  }
  EXPECT_GT(right, 300);
  EXPECT_GT(bottom, 200);
  // Playback keeps to the operation rectangle.
  seen.dabs.clear();
  play_auto_clone(50);
  ASSERT_EQ(seen.dabs.size(), 50u);
  for (const DabCall& d : seen.dabs) {
    EXPECT_GE(d.at.h, 10 << 16);
    EXPECT_LT(d.at.h, 20 << 16);
  }
}

TEST_F(AutoCloneTest, DabTypesBeyondTheClassicOnesDoNothingAndRecordNothing) {
  make_canvas(100, 100);
  current_brush_variant.dab_type = 5;  // camel hair
  auto_clone();
  EXPECT_TRUE(seen.dabs.empty());
  EXPECT_TRUE(recorded().empty());
  EXPECT_FALSE(canvas_->document_changed.changed);
  current_canvas = nullptr;
  current_brush_variant.dab_type = 0;
  auto_clone();
  EXPECT_TRUE(recorded().empty());
}

TEST_F(AutoCloneTest, CountLimitedBlocksCalibrateOnTheFirstBlock) {
  // 960 x 960 is 4 x 4 tiles; a budget nothing fits makes the grid one block per tile.
  make_canvas(960, 960);
  seen.memory = 0;
  play_auto_clone(10);  // 10 / 16 = 0 per block, so the first block paints one and so do all
  ASSERT_EQ(seen.dabs.size(), 16u);
  for (int32_t k = 0; k < 16; ++k) {
    const int32_t column = k % 4, row = k / 4;
    EXPECT_EQ((seen.dabs[k].at.h >> 16) / 240, column) << k;
    EXPECT_EQ((seen.dabs[k].at.v >> 16) / 240, row) << k;
  }
  expect_head(recorded().at(0), 16);

  seen = Seen{};
  g_recording.bytes.clear();
  seen.memory = 0;
  play_auto_clone(64);  // 4 a block
  EXPECT_EQ(seen.dabs.size(), 64u);
}

TEST_F(AutoCloneTest, GridGrowsUntilEveryBlockFits) {
  // 1000 x 1000 over 5 x 5 tiles; a block of about 500 x 500 (grown by the reach) touches at
  // most 9 tiles, so a 2 x 2 grid is enough for a budget of 9 tiles but 1 x 1 is not.
  make_canvas(1000, 1000);
  seen.memory = 9 * kAutoCloneTileBytes;
  play_auto_clone(4);
  ASSERT_EQ(seen.dabs.size(), 4u);
  std::vector<std::pair<int32_t, int32_t>> quadrants;
  for (const DabCall& d : seen.dabs) quadrants.emplace_back((d.at.h >> 16) / 500, (d.at.v >> 16) / 500);
  EXPECT_EQ(quadrants, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST_F(AutoCloneTest, UnlimitedBlocksTakeTheFirstBlocksCountUntilTheMouseIsPressed) {
  make_canvas(480, 240);  // 2 x 1 tiles
  seen.memory = 0;
  seen.ms_per_dab = 17;  // about one tick a dab: the first block paints for 60 ticks
  seen.mouse_held_after_polls = 3;  // polled after each block: the second pass ends after one block
  auto_clone();
  ASSERT_GE(seen.dabs.size(), 3u);
  const size_t first = seen.dabs.size() / 3;
  EXPECT_EQ(seen.dabs.size(), first * 3);
  EXPECT_GE(first, 55u);
  EXPECT_LE(first, 62u);
  for (size_t k = 0; k < first; ++k) EXPECT_LT(seen.dabs[k].at.h >> 16, 240);
  for (size_t k = first; k < 2 * first; ++k) EXPECT_GE(seen.dabs[k].at.h >> 16, 240);
  expect_head(recorded().at(0), static_cast<int32_t>(seen.dabs.size()));
}

TEST_F(AutoCloneTest, MemoryTestCountsTargetAndCloneSourceTiles) {
  make_canvas(500, 500);
  ShortRect affected;
  // (100, 100, 200, 200) grows to (94, 94, 206, 206): one tile.
  seen.memory = kAutoCloneTileBytes;
  EXPECT_TRUE(auto_clone_area_fits_memory(ShortRect{100, 100, 200, 200}, &affected));
  EXPECT_EQ(affected.top, 94);
  EXPECT_EQ(affected.right, 206);
  // (200, 200, 260, 260) grows across a tile corner: four tiles.
  seen.memory = 4 * kAutoCloneTileBytes - 1;
  EXPECT_FALSE(auto_clone_area_fits_memory(ShortRect{200, 200, 260, 260}, &affected));
  seen.memory = 4 * kAutoCloneTileBytes;
  EXPECT_TRUE(auto_clone_area_fits_memory(ShortRect{200, 200, 260, 260}, &affected));
  // Outside the target nothing is counted.
  seen.memory = 0;
  EXPECT_TRUE(auto_clone_area_fits_memory(ShortRect{800, 800, 900, 900}, &affected));

  // A clone source shifted by the clone offset adds its own tiles; a brush that does not clone
  // adds none.
  source_ = new_canvas(600, 600, 0x00102030);
  clone_source = source_;
  clone_points.offset_h = 100;
  clone_points.offset_v = 0;
  seen.memory = kAutoCloneTileBytes;
  EXPECT_TRUE(auto_clone_area_fits_memory(ShortRect{100, 100, 200, 200}, &affected));
  current_brush_variant.pen_type = brush::kMethodCloneOpacity;
  EXPECT_FALSE(auto_clone_area_fits_memory(ShortRect{100, 100, 200, 200}, &affected));
  seen.memory = 3 * kAutoCloneTileBytes;  // 1 on the target, 2 on the source (194..306 across 240)
  EXPECT_TRUE(auto_clone_area_fits_memory(ShortRect{100, 100, 200, 200}, &affected));
}

TEST_F(AutoCloneTest, CloneSourceAppliesForCloneMethodsAndCloneSampling) {
  struct Case {
    int16_t pen_type;
    uint8_t clone_sample;
    bool with_source;
    bool applies;
  };
  const Case cases[] = {{2, 0, true, false},  {11, 0, true, true}, {12, 0, true, true},
                        {13, 0, true, true},  {14, 0, true, true}, {15, 0, true, false},
                        {2, 1, true, true},   {11, 0, false, false}};
  make_canvas(10, 10);
  for (const Case& c : cases) {
    current_brush_variant.pen_type = c.pen_type;
    current_brush_variant.clone_sample = c.clone_sample;
    clone_source = c.with_source ? canvas_ : nullptr;
    EXPECT_EQ(clone_source_applies(), c.applies) << c.pen_type << " " << int(c.clone_sample);
  }
  clone_source = nullptr;
}

TEST_F(AutoCloneTest, RefusalsPaintNothingAndSayWhy) {
  make_canvas(300, 300);
  testkit::ProgramAlerts alerts({1, 1});
  ASSERT_TRUE(alerts.open());
  // A wet brush needs a watercolour layer.
  current_brush_variant.wet = 1;
  play_auto_clone(5);
  EXPECT_EQ(alerts.shown(), (std::vector<int16_t>{kAlertWetBrushNeedsWatercolour}));
  // A watercolour layer needs a wet brush.
  layer* wc = add_layer(100, 100, 0, 0);
  wc->kind = kind_watercolour_layer;
  current_brush_variant.wet = 0;
  alerts.clear();
  play_auto_clone(5);
  EXPECT_EQ(alerts.shown(), (std::vector<int16_t>{kAlertNotWatercolourBrush}));
  // A group has no pixels: nothing, silently.
  auto* group = new cruiser_group;
  group->kind = kind_group;
  group->bounds = ShortRect{0, 0, 50, 50};
  canvas_->append_child(group);
  canvas_->current_layer = group;
  alerts.clear();
  play_auto_clone(5);
  EXPECT_TRUE(alerts.shown().empty());
  EXPECT_TRUE(seen.dabs.empty());
  // Each refusal still records what it painted: nothing.
  ASSERT_EQ(recorded().size(), 3u);
  for (const auto& r : recorded()) expect_head(r, 0);
  // None got as far as the modal part: the program was held only while each alert was up.
  EXPECT_EQ(cursor_registry().bw_cursors.count(kBusyCursorId), 0u);
  EXPECT_EQ(modal_.changes(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(AutoCloneTest, CloneDestinationPointsStillToPlaceBeepAndPaintNothing) {
  make_canvas(300, 300);
  source_ = new_canvas(300, 300, 0);
  clone_source = source_;
  current_brush_variant.pen_type = brush::kMethodCloneOpacity;
  current_brush_variant.clone_type = 2;
  clone_points.dest_remaining = 1;
  play_auto_clone(5);
  EXPECT_TRUE(seen.dabs.empty());
  // Clone type 0 forgets the offsets and the points still to place, and paints.
  current_brush_variant.clone_type = 0;
  clone_points.offset_h = 12;
  play_auto_clone(5);
  EXPECT_EQ(seen.dabs.size(), 5u);
  EXPECT_EQ(clone_points.dest_remaining, 0);
  EXPECT_EQ(clone_points.offset_h, 0);
}

TEST_F(AutoCloneTest, ImageHoseWithoutNozzleAsksToLoadOne) {
  make_canvas(300, 300);
  // The library's current nozzle: 4 items of 8 by 6 in a picture of 2 by 2 cells.
  picture nozzle;
  nozzle.width = 16;
  nozzle.height = 12;
  CurrentNozzleState& current = current_nozzle_state();
  current.nozzle = &nozzle;
  current.layout.item_count[0] = 4;
  current.layout.cell_width = 8;
  current.layout.cell_height = 6;
  testkit::ProgramAlerts alerts({2, 1});
  ASSERT_TRUE(alerts.open());
  current_brush_variant.stroke_type = brush::kStrokeImageHose;
  play_auto_clone(5);
  EXPECT_EQ(alerts.shown(), (std::vector<int16_t>{kAlertNoNozzle}));
  EXPECT_TRUE(seen.dabs.empty());
  EXPECT_EQ(nozzle_params.nozzle, nullptr);
  // Answered with Load Nozzle the file dialog comes; cancelled, nothing is painted.
  shown_.desktop().answers().cancel_dialog();
  play_auto_clone(5);
  EXPECT_EQ(alerts.shown().size(), 2u);
  EXPECT_EQ(nozzle_params.nozzle, nullptr);
  EXPECT_TRUE(seen.dabs.empty());
  ASSERT_TRUE(use_library_nozzle());
  EXPECT_EQ(nozzle_params.cells_across, 2);
  EXPECT_EQ(nozzle_params.rank[1], 4);
  play_auto_clone(5);  // loaded now: no question
  EXPECT_EQ(seen.dabs.size(), 5u);
  EXPECT_EQ(alerts.shown().size(), 2u);
  release_loaded_nozzle();
}

// A dynamic layer whose plug-in (of the real host) notes at which dab it is locked and unlocked.
struct PaintedByPlugin {
  explicit PaintedByPlugin(cruiser_plugin* d) : layer(d) {
    d->kind = kind_dynamic_layer;
    d->plugin = testkit::RecordingPlugin::entry("Lens");
    dynamic_layer_painted_by_plugin = 1;
    plugin.answer = [](const char* selector, void*) -> int32_t {
      const std::string name = selector;
      if (name == kLockSelector) seen.selectors.push_back("lock@" + std::to_string(seen.dabs.size()));
      if (name == kUnlockSelector) seen.selectors.push_back("unlock@" + std::to_string(seen.dabs.size()));
      return 0;
    };
  }
  ~PaintedByPlugin() { layer->plugin = nullptr; }
  int32_t locks() const { return layer->plugin->owner->lock_count; }
  testkit::RecordingPlugin plugin{{{kPluginItemFloater, L"Lens", "Lens"}}};
  cruiser_plugin* layer;
};

TEST_F(AutoCloneTest, NoPaintTargetShowsErrorAndGivesThePluginLockBack) {
  make_canvas(300, 300);
  auto* d = add_layer<cruiser_plugin>(100, 100, 0, 0);
  d->flags |= kItemLocked;  // a locked layer cannot be the target
  PaintedByPlugin painted(d);
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  play_auto_clone(5);
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kErrorNoPaintTarget}));
  EXPECT_EQ(seen.selectors, (std::vector<std::string>{"lock@0", "unlock@0"}));
  EXPECT_EQ(painted.locks(), 0);
  EXPECT_TRUE(seen.dabs.empty());
}

TEST_F(AutoCloneTest, DynamicLayerPaintedByItsPluginIsLockedForTheRun) {
  make_canvas(300, 300);
  PaintedByPlugin painted(add_layer<cruiser_plugin>(100, 100, 0, 0));
  play_auto_clone(7);
  EXPECT_EQ(seen.selectors, (std::vector<std::string>{"lock@0", "unlock@7"}));
  EXPECT_EQ(painted.locks(), 0);
}

TEST_F(AutoCloneTest, ScriptCommandRegistersParsesPrintsDescribesAndPlays) {
  make_canvas(200, 200);
  ASSERT_TRUE(auto_clone_command(kScriptRegister, nullptr, nullptr, nullptr));
  EXPECT_EQ(script_command_handler("auto_clone"), &auto_clone_command);
  EXPECT_EQ(script_opcode_handler(kAutoCloneOpcode), &auto_clone_command);
  EXPECT_EQ(script_opcode_flags(kAutoCloneOpcode), kOpcodeNeedsDocument);

  ScriptSession session;
  const std::string parsed_line = " 1234";
  ScriptTextCursor text = script_cursor(parsed_line, &session);
  ASSERT_TRUE(auto_clone_command(kScriptParse, &session, nullptr, &text));
  expect_head(session.bytes, 1234);
  ScriptSession refused;
  const std::string extra_line = " 12 x";
  ScriptTextCursor trailing = script_cursor(extra_line, &refused);
  EXPECT_FALSE(auto_clone_command(kScriptParse, &refused, nullptr, &trailing));
  EXPECT_TRUE(refused.bytes.empty());

  session.read_position = 8;  // the player has read the header
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(auto_clone_command(kScriptPrint, &session, nullptr, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, "auto_clone 1234\n");
  session.read_position = 8;
  {
    DescribedRows described;
    EXPECT_TRUE(auto_clone_command(kScriptDescribe, &session, nullptr, nullptr));
    ASSERT_EQ(described.rows.size(), 1u);
    const ScriptParamDescription& row = described.rows[0];
    EXPECT_EQ((std::vector<int32_t>{row.kind, row.position, row.length, row.long_a, row.long_b}),
              (std::vector<int32_t>{kParamLong, 8, 4, 1, 1000000000}));
  }

  ScriptSession play;
  const std::string played_line = "25";
  ScriptTextCursor count = script_cursor(played_line, &play);
  ASSERT_TRUE(auto_clone_command(kScriptParse, &play, nullptr, &count));
  play.read_position = 8;
  EXPECT_TRUE(auto_clone_command(kScriptPlay, &play, nullptr, nullptr));
  EXPECT_EQ(seen.dabs.size(), 25u);
  expect_head(recorded().at(0), 25);
}

TEST_F(AutoCloneTest, SameGeneratorStateRepeatsTheRun) {
  make_canvas(300, 200);
  play_auto_clone(20);
  const std::vector<DabCall> first = seen.dabs;
  seen.dabs.clear();
  g_random_state = kSeed;
  play_auto_clone(20);
  ASSERT_EQ(seen.dabs.size(), first.size());
  for (size_t k = 0; k < first.size(); ++k) EXPECT_TRUE(same_call(seen.dabs[k], first[k])) << k;
}

TEST_F(AutoCloneTest, RealEnginePaintsTheCloneSourceIntoTheAreaAndUndoRestoresIt) {
  make_canvas(300, 200);
  source_ = new_canvas(300, 200, 0x00204080);
  clone_source = source_;
  dab_.reset();  // the brush engine itself
  extent_.reset();
  current_brush_variant.pen_type = brush::kMethodCloneOpacity;
  current_brush_variant.clone_type = 0;
  ASSERT_TRUE(set_paint_target());
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  select_rectangle(ShortRect{50, 60, 120, 160});
  play_auto_clone(300);
  std::vector<uint32_t> row(300);
  int32_t cloned = 0, outside = 0;
  ShortRect reach;
  auto_clone_area_fits_memory(ShortRect{50, 60, 120, 160}, &reach);
  for (int16_t y = 0; y < 200; ++y) {
    canvas_->current_pixels()->pb_get(y, 0, 300, row.data());
    for (int16_t x = 0; x < 300; ++x) {
      if ((row[x] & 0x00FFFFFF) == 0x00FFFFFF) continue;
      const bool inside = y >= reach.top && y < reach.bottom && x >= reach.left && x < reach.right;
      (inside ? cloned : outside) += 1;
    }
  }
  EXPECT_GT(cloned, 1000);  // random sizes: dabs of up to the full radius over a 70 x 100 area
  EXPECT_EQ(outside, 0);
  undo_last_operation(false);
  for (int16_t y = 0; y < 200; ++y) {
    canvas_->current_pixels()->pb_get(y, 0, 300, row.data());
    for (int16_t x = 0; x < 300; ++x) ASSERT_EQ(row[x] & 0x00FFFFFF, 0x00FFFFFFu) << x << "," << y;
  }
}

}  // namespace
