// The watercolour layer's diffusion and drying step: the wind weights, the flow potential and
// transfer, one step's exact single-pixel cases and seeded multi-step runs in both modes.
#include <omp.h>

#include <cmath>
#include <utility>
#include <vector>

#include "clock.h"
#include "tbx_event.h"
#include "commands/control_binding.h"
#include "content/papers/paper_grain.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layers_palette.h"
#include "document/undo/undo_redo.h"
#include "paint/water_color_commands.h"
#include "paint/water_color_icon_animation.h"
#include "palettes/quickdraw_rect_object.h"
#include "app/graphics/interface_drawing.h"
#include "port_pixels.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "water_color_fixture.h"

namespace {

float water_at(water_color_layer* l, int16_t row, int16_t column) {
  return water_value(l->plane_database(kWaterPlane)->GetPixel(row, column));
}

uint32_t red(uint32_t pigment) { return (pigment >> 20) & 0x3FF; }

class Diffusion : public WaterColourFixture {
 protected:
  void SetUp() override {
    WaterColourFixture::SetUp();
    l = create_water_color_layer(c, false);
    ASSERT_NE(l, nullptr);
  }
  void wet(int16_t row, int16_t column, float water, uint32_t suspended) {
    const uint32_t w[1] = {water_bits(water)}, s[1] = {suspended};
    l->plane_database(kWaterPlane)->pb_put(row, column, 1, w);
    l->plane_database(kSuspendedPlane)->pb_put(row, column, 1, s);
    l->grow_wet_rect(ShortRect{row, column, static_cast<int16_t>(row + 1), static_cast<int16_t>(column + 1)});
  }
  // Totals over the layer's first tile: water, and red pigment in both planes.
  void totals(double& water, uint64_t& pigment) {
    water = 0;
    pigment = 0;
    for (int16_t v = 0; v < 240; ++v)
      for (int16_t h = 0; h < 240; ++h) {
        water += water_at(l, v, h);
        pigment += red(l->plane_database(kSuspendedPlane)->GetPixel(v, h)) +
                   red(l->plane_database(kDepositedPlane)->GetPixel(v, h));
      }
  }
  water_color_layer* l = nullptr;
};

TEST_F(Diffusion, WindWeightsSplitBetweenTheTwoDirectionsAroundTheWind) {
  struct Case {
    float degrees;
    bool accurate;
    int first;
    float first_weight;
    int second;
    float second_weight;
  };
  const Case cases[] = {
      {0.0f, true, 0, 1.0f, 2, 0.0f},
      {90.0f, true, 4, 1.0f, 2, 0.0f},
      {13.28f, false, 0, 0.5f, 1, 0.5f},
      {270.0f, false, 12, 1.0f, 11, 0.0f},
      {350.0f, true, 0, 0.7778f, 14, 0.2222f},  // the last pair, 14 and back to 0
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.degrees);
    current_brush_variant.diffuse_direction = static_cast<float>(k.degrees * M_PI / 180.0);
    current_brush_variant.diffuse_accurate = k.accurate;
    update_wind_table();
    const WindTable& t = wind_table();
    EXPECT_NEAR(t.weights[k.first], k.first_weight, 0.002);
    EXPECT_NEAR(t.weights[k.second], k.second_weight, 0.002);
    float sum = 0;
    for (float w : t.weights) sum += w;
    EXPECT_NEAR(sum, 1.0f, 1e-5);
  }
}

TEST_F(Diffusion, PotentialAddsTheWindOnlyWhereItsWeightBeatsTheRandomValue) {
  current_brush_variant.diffuse_direction = 0.0f;
  current_brush_variant.diffuse_direction_amount = 0.5f;
  current_brush_variant.capillary_factor = 0.01f;
  current_brush_variant.diffuse_accurate = false;
  update_wind_table();
  water_color_random_reseter.reset(77);
  const float x0 = next_water_color_random(), x1 = next_water_color_random();
  water_color_random_reseter.reset(77);
  EXPECT_FLOAT_EQ(flow_potential(1.0f, 10, 0), x0 + 1.0f + 0.1f + 20.0f);  // weight 1 > x
  EXPECT_FLOAT_EQ(flow_potential(1.0f, -10, 4), x1 + 1.0f - 0.1f);          // weight 0
}

TEST_F(Diffusion, TransferMovesTheWaterShareAndClampsTheNeighboursPigment) {
  current_brush_variant.diffusion_amount = 0.5f;
  uint32_t centre = pack_pigment(100, 40, 0), neighbour = pack_pigment(1020, 0, 0);
  float centre_water = 4.0f, neighbour_water = 2.0f;
  transfer_water_and_pigment(centre, 4.0f, centre, centre_water, 2.0f, neighbour, neighbour_water);
  // u = 1, f = 0.25: 25 red and 10 green move; the neighbour's red stops at 1023.
  EXPECT_FLOAT_EQ(centre_water, 3.0f);
  EXPECT_FLOAT_EQ(neighbour_water, 3.0f);
  EXPECT_EQ(centre, pack_pigment(75, 30, 0));
  EXPECT_EQ(neighbour, pack_pigment(1023, 10, 0));
  // Towards as much water or more nothing moves.
  uint32_t a = pack_pigment(5, 5, 5), b = 0;
  float wa = 2.0f, wb = 2.0f;
  transfer_water_and_pigment(a, 2.0f, a, wa, 2.0f, b, wb);
  EXPECT_EQ(a, pack_pigment(5, 5, 5));
  EXPECT_FLOAT_EQ(wa, 2.0f);
}

TEST_F(Diffusion, ADryLayerDoesNothing) {
  ShortRect changed{1, 1, 1, 1};
  EXPECT_FALSE(l->diffuse_step(changed));
  EXPECT_EQ(changed.top, 0);
  EXPECT_EQ(changed.right, 0);
}

// The Layers list's area as the step finds it: bound to the list control, drawing into a window
// of its own while it shows, into nothing while it does not.
class ListArea : public quickdraw_rect_object {
 public:
  explicit ListArea(TbxWindowRecord* shown_in) : quickdraw_rect_object(kControlLayerList, kControlLayerList, frame(), frame()) {
    port = shown_in ? &shown_in->port : nullptr;
    bind_control_by_id(true, kControlLayerList, this);
  }
  ~ListArea() override { bind_control_by_id(false, kControlLayerList, this); }
  static ShortRect frame() { return ShortRect{0, 0, 300, 200}; }
  // A shown window of the list's size for the list to draw in.
  static TbxWindowRecord* new_window() {
    ShortRect bounds = frame();
    return tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01L"), true, kTbxPopupProc, kTbxInFront,
                          false, 0);
  }
};

TEST_F(Diffusion, TheLayersRowShowsTheWetPaintMovingUntilItIsDry) {
  plat::test::Desktop desktop;
  TbxWindowRecord* window = ListArea::new_window();
  ASSERT_NE(window, nullptr);
  plat::Clock::instance().set_virtual(true, 1000);
  current_brush_variant.evaporation_threshold = 0.5f;
  wet(60, 70, 3.0f, pack_pigment(200, 100, 50));
  ShortRect changed;
  {
    ListArea hidden(nullptr);
    ASSERT_TRUE(l->diffuse_step(changed));
    EXPECT_EQ(water_color_layer_icon(l), kDryWaterColorIcon) << "a list not shown is not animated";
  }
  ListArea area(window);
  // The row's eye box shows when the row is drawn; white until then.
  const LayerRowParts row = CFloThumbList::Instance().RowParts(ListArea::frame(), 0, 1);
  const ShortPoint eye{static_cast<int16_t>(row.line.bottom - 2), static_cast<int16_t>(row.line.left)};
  auto wipe = [&] {
    tbx_set_current_port(&window->port);
    paint_rect_packed(&window->port, &row.line, 0x00FFFFFF);
  };
  auto drawn = [&] { return testkit::port_pixel(desktop, window, eye.h, eye.v) != 0x00FFFFFFu; };
  wipe();
  ASSERT_FALSE(drawn());
  ASSERT_TRUE(l->diffuse_step(changed));
  ASSERT_EQ(l->dry, 0);
  const int16_t frame = water_color_step_icon(false, tbx_ticks_since_start());
  EXPECT_GE(frame, kFirstWetWaterColorIcon);
  EXPECT_LT(frame, kFirstWetWaterColorIcon + kWetWaterColorIconFrames);
  EXPECT_EQ(water_color_layer_icon(l), frame);
  EXPECT_TRUE(drawn());
  // Drawn rows go back to the list's own icon.
  EXPECT_EQ(CFloThumbList::KindIconId(l), kDryWaterColorIcon);
  // The same frame is not drawn twice; a later tick shows the next one.
  wipe();
  ASSERT_TRUE(l->diffuse_step(changed));
  EXPECT_FALSE(drawn());
  plat::Clock::instance().advance(1000 / 60 + 1);
  ASSERT_TRUE(l->diffuse_step(changed));
  EXPECT_EQ(water_color_layer_icon(l), water_color_step_icon(false, tbx_ticks_since_start()));
  EXPECT_TRUE(drawn());
  // Dry again, the row shows the plain icon.
  for (int i = 0; i < 200 && !l->dry; ++i) l->diffuse_step(changed);
  ASSERT_EQ(l->dry, 1);
  EXPECT_EQ(water_color_layer_icon(l), kDryWaterColorIcon);
  plat::Clock::instance().set_virtual(false);
  tbx_dispose_window(window);
}

// Dry Watercolor Layer, and an undo or redo that leaves the layer dry or wet, show it in the
// layer's row at once: the row would otherwise keep the moving-paint frame of the last step.
TEST_F(Diffusion, TheLayersRowShowsDryOrWetOnceTheDryCommandOrItsUndoChangesTheLayer) {
  plat::test::Desktop desktop;
  TbxWindowRecord* window = ListArea::new_window();
  ASSERT_NE(window, nullptr);
  ListArea area(window);
  c->set_current_layer(l);
  current_brush_variant.evaporation_threshold = 0.5f;
  wet(60, 70, 3.0f, pack_pigment(200, 100, 50));
  ShortRect changed;
  ASSERT_TRUE(l->diffuse_step(changed));
  ASSERT_EQ(l->dry, 0);
  ASSERT_GE(water_color_layer_icon(l), kFirstWetWaterColorIcon);
  dry_water_color_layer_now();
  ASSERT_EQ(l->dry, 1);
  EXPECT_EQ(water_color_layer_icon(l), kDryWaterColorIcon) << "dried, the row still shows the paint moving";
  undo_last_operation(false);
  ASSERT_EQ(l->dry, 0);
  EXPECT_GE(water_color_layer_icon(l), kFirstWetWaterColorIcon) << "the undone drying left the row dry";
  redo_last_operation();
  ASSERT_EQ(l->dry, 1);
  EXPECT_EQ(water_color_layer_icon(l), kDryWaterColorIcon);
  tbx_dispose_window(window);
}

TEST_F(Diffusion, TheOnlyWetPixelBelowTheThresholdDriesAndKeepsTheRectangle) {
  current_brush_variant.evaporation_threshold = 0.5f;
  current_brush_variant.pickup = 0.0f;
  wet(60, 70, 0.3f, pack_pigment(200, 100, 50));
  ShortRect changed;
  ASSERT_TRUE(l->diffuse_step(changed));
  EXPECT_EQ(l->dry, 1);
  EXPECT_EQ(l->wet_rect.top, 60);  // left as it was
  EXPECT_EQ(l->wet_rect.right, 71);
  EXPECT_EQ(l->plane_database(kDepositedPlane)->GetPixel(60, 70), pack_pigment(200, 100, 50));
  EXPECT_EQ(l->plane_database(kSuspendedPlane)->GetPixel(60, 70), 0u);
  EXPECT_EQ(water_at(l, 60, 70), 0.0f);
}

TEST_F(Diffusion, OneStepEvaporatesDepositsAndFlowsToOneNeighbour) {
  BrushVariantRecord& b = current_brush_variant;
  b.evaporation_threshold = 0.5f;
  b.dry_rate = 0.25f;
  b.pickup = 0.0f;
  b.grain_soak_in = 0.0f;
  b.diffusion_amount = 0.5f;
  b.capillary_factor = 0.0f;
  b.diffuse_direction_amount = 0.0f;
  b.diffuse_accurate = true;
  wet(60, 70, 4.5f, pack_pigment(400, 0, 0));
  ShortRect changed;
  ASSERT_TRUE(l->diffuse_step(changed));
  // Evaporation: E = 0.5 + 4 * 0.25 = 1.5, H = 1/3: 133 red settle, 3.0 water and 267 red stay.
  EXPECT_EQ(red(l->plane_database(kDepositedPlane)->GetPixel(60, 70)), 133u);
  // Then half the water (1.5) flows to one neighbour with the same share of the pigment.
  int moved_to = 0;
  for (int dv = -1; dv <= 1; ++dv)
    for (int dh = -1; dh <= 1; ++dh) {
      if (!dv && !dh) continue;
      const float w = water_at(l, static_cast<int16_t>(60 + dv), static_cast<int16_t>(70 + dh));
      if (w == 0.0f) continue;
      ++moved_to;
      EXPECT_FLOAT_EQ(w, 1.5f);
      EXPECT_EQ(red(l->plane_database(kSuspendedPlane)->GetPixel(static_cast<int16_t>(60 + dv), static_cast<int16_t>(70 + dh))),
                133u);
    }
  EXPECT_EQ(moved_to, 1);
  EXPECT_FLOAT_EQ(water_at(l, 60, 70), 1.5f);
  EXPECT_EQ(red(l->plane_database(kSuspendedPlane)->GetPixel(60, 70)), 134u);
  // The wet rectangle shrank to the pixel, then grew by the reach of the flow.
  EXPECT_EQ(l->wet_rect.top, 59);
  EXPECT_EQ(l->wet_rect.left, 69);
  EXPECT_EQ(l->wet_rect.bottom, 62);
  EXPECT_EQ(l->wet_rect.right, 72);
  EXPECT_EQ(changed.top, 59);
}

// The paper's tooth soaks up the settling pigment where it lies: moved by its grain origin (a
// played grain_position or a movie's grain step), the paper takes the pixel it moved under along.
TEST_F(Diffusion, TheGrainOriginMovesThePaperThePigmentSettlesInto) {
  BrushVariantRecord& b = current_brush_variant;
  b.evaporation_threshold = 0.5f;
  b.dry_rate = 0.25f;
  b.pickup = 0.0f;
  b.grain_soak_in = 1.0f;
  b.diffusion_amount = 0.0f;
  // Stripes four columns wide: bare tooth, then none.
  std::vector<uint8_t> paper(16 * 16);
  for (size_t i = 0; i < paper.size(); ++i) paper[i] = (i % 16) / 4 % 2 ? 0 : 255;
  uint8_t* paper_bytes = paper.data();
  brush_host_globals.grain_pixels = &paper_bytes;
  brush_host_globals.grain_width = brush_host_globals.grain_height = brush_host_globals.grain_row_bytes = 16;
  const auto settled = [&](int16_t column_offset) {
    installed_grain_origin() = PaperGrainOrigin{0, column_offset};
    l = create_water_color_layer(c, false);
    wet(60, 70, 4.5f, pack_pigment(400, 0, 0));
    wet(60, 74, 4.5f, pack_pigment(400, 0, 0));
    ShortRect changed;
    EXPECT_TRUE(l->diffuse_step(changed));
    return std::pair{red(l->plane_database(kDepositedPlane)->GetPixel(60, 70)),
                     red(l->plane_database(kDepositedPlane)->GetPixel(60, 74))};
  };
  const auto still = settled(0), moved = settled(4);
  installed_grain_origin() = PaperGrainOrigin{};
  brush_host_globals.grain_pixels = nullptr;
  EXPECT_NE(still.first, still.second);
  EXPECT_EQ(moved.first, still.second);
  EXPECT_EQ(moved.second, still.first);
}

TEST_F(Diffusion, TheWindDecidesTheDirectionOfEqualNeighbours) {
  BrushVariantRecord& b = current_brush_variant;
  b.evaporation_threshold = 0.1f;
  b.dry_rate = 0.0f;
  b.pickup = 0.0f;
  b.diffusion_amount = 0.5f;
  b.capillary_factor = 0.0f;
  b.diffuse_direction = static_cast<float>(M_PI / 2);  // up the screen
  b.diffuse_direction_amount = 1.0f;
  for (const auto& [accurate, dry_every] : {std::pair{true, 7u}, std::pair{false, 7u}, std::pair{true, 0u}, std::pair{false, 0u}}) {
    SCOPED_TRACE(testing::Message() << "accurate " << accurate << ", dry every " << dry_every);
    b.diffuse_accurate = accurate;
    const int16_t row = 100, column = accurate ? 40 : 140;
    wet(row, column, 2.1f, pack_pigment(90, 0, 0));
    l->wet_rect = ShortRect{row, column, static_cast<int16_t>(row + 1), static_cast<int16_t>(column + 1)};
    ShortRect changed;
    ASSERT_TRUE(l->diffuse_step(changed));
    EXPECT_GT(water_at(l, static_cast<int16_t>(row - (accurate ? 1 : 2)), column), 0.9f);
  }
}

// Five seeded steps of a 16 by 16 wet patch in each mode: water only leaves by evaporation,
// pigment is never lost while no channel reaches the densest, and the result is the same on
// every run from the same seed.
TEST_F(Diffusion, SeededStepsConservePigmentAndRepeatExactly) {
  BrushVariantRecord& b = current_brush_variant;
  b.pickup = 0.05f;
  b.diffuse_direction_amount = 0.2f;
  for (const auto& [accurate, dry_every] : {std::pair{true, 7u}, std::pair{false, 7u}, std::pair{true, 0u}, std::pair{false, 0u}}) {
    SCOPED_TRACE(testing::Message() << "accurate " << accurate << ", dry every " << dry_every);
    b.diffuse_accurate = accurate;
    uint64_t fingerprint[2] = {};
    for (int run = 0; run < 2; ++run) {
      l = create_water_color_layer(c, false);  // a fresh layer; the canvas frees them all
      ASSERT_NE(l, nullptr);
      water_color_random_reseter.reset(99);
      for (int16_t v = 0; v < 16; ++v)
        for (int16_t h = 0; h < 16; ++h)
          wet(static_cast<int16_t>(100 + v), static_cast<int16_t>(100 + h), 1.0f + static_cast<float>((v * 7 + h * 3) % 11),
              pack_pigment(static_cast<uint32_t>(h * 10), static_cast<uint32_t>(v * 30), 500));
      double water_before;
      uint64_t pigment_before;
      totals(water_before, pigment_before);
      for (int step = 0; step < 5; ++step) {
        ShortRect changed;
        ASSERT_TRUE(l->diffuse_step(changed));
      }
      double water_after;
      uint64_t pigment_after;
      totals(water_after, pigment_after);
      EXPECT_EQ(pigment_after, pigment_before);
      EXPECT_LT(water_after, water_before);
      EXPECT_GT(l->wet_rect.bottom - l->wet_rect.top, 16);  // the paint spread
      uint64_t hash = 1469598103934665603ull;
      for (int16_t v = 90; v < 126; ++v)
        for (int16_t h = 90; h < 126; ++h)
          for (int16_t member : {kWaterPlane, kDepositedPlane, kSuspendedPlane})
            hash = (hash ^ l->plane_database(member)->GetPixel(v, h)) * 1099511628211ull;
      fingerprint[run] = hash;
    }
    EXPECT_EQ(fingerprint[0], fingerprint[1]);
    // The planes after the five steps, pinned: any change to the step's arithmetic or order shows.
    EXPECT_EQ(fingerprint[0], accurate ? 17356137755584583983ull : 11404290814449887583ull);
  }
}

// The flow pass works the whole wet area at once, on several threads; it must give exactly what
// handling the centres one after another gives, with the transfer of the step itself: here over
// an area across tile seams, with pigment at the densest (so that the clamps' order matters),
// wind, and random values wrapping many times; once with dry pixels among the wet ones and once
// with every pixel wet (where eight centres' draws follow one another).
TEST_F(Diffusion, AWideFlowPassIsTheCentresHandledOneAfterAnother) {
  canvas* big = create_canvas(560, 560, "/tmp/wc_wide.rif", 0x00FFFFFF, false);
  ASSERT_NE(big, nullptr);
  current_canvas = big;
  BrushVariantRecord& b = current_brush_variant;
  b.diffuse_direction = 0.7f;
  b.diffuse_direction_amount = 0.3f;
  const ShortRect area{200, 190, 500, 490};  // crosses the seams at 240 and 480 both ways
  // A paper whose size divides nothing here, with a row stride wider than its width, so that
  // every centre and cell finds its own byte.
  constexpr int16_t kPaperWidth = 97, kPaperHeight = 61, kPaperStride = 100;
  std::vector<uint8_t> paper(static_cast<size_t>(kPaperStride) * kPaperHeight);
  for (size_t i = 0; i < paper.size(); ++i) paper[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  uint8_t* paper_bytes = paper.data();
  brush_host_globals.grain_pixels = &paper_bytes;
  brush_host_globals.grain_width = kPaperWidth, brush_host_globals.grain_height = kPaperHeight;
  brush_host_globals.grain_row_bytes = kPaperStride;
  b.capillary_factor = 0.004f;
  const int saved_threads = omp_get_max_threads();
  omp_set_num_threads(4);
  for (const auto& [accurate, dry_every] : {std::pair{true, 7u}, std::pair{false, 7u}, std::pair{true, 0u}, std::pair{false, 0u}}) {
    SCOPED_TRACE(testing::Message() << "accurate " << accurate << ", dry every " << dry_every);
    b.diffuse_accurate = accurate;
    // Above 1 a centre may send more than it holds (the shares then need 64-bit products).
    b.diffusion_amount = accurate ? 0.8f : 1.5f;
    const int reach = accurate ? 1 : 2;
    water_color_layer* wide = create_water_color_layer(big, false);  // a fresh layer; the canvas frees them all
    ASSERT_NE(wide, nullptr);
    const int32_t height = wide->height, width = wide->width;
    std::vector<float> water(static_cast<size_t>(height) * width, 0.0f);
    std::vector<uint32_t> pigment(water.size(), 0);
    for (int16_t v = area.top; v < area.bottom; ++v) {
      for (int16_t h = area.left; h < area.right; ++h) {
        const uint32_t n = (static_cast<uint32_t>(h) * 2654435761u) ^ (static_cast<uint32_t>(v) * 40503u);
        const size_t i = static_cast<size_t>(v) * width + h;
        water[i] = dry_every && n % dry_every == 0 ? 0.0f : 0.5f + static_cast<float>(n % 900) / 100.0f;
        pigment[i] = pack_pigment(1000 + n % 24, n % 1024, (n >> 12) % 300);
      }
      wide->plane_database(kWaterPlane)->pb_put(v, area.left, static_cast<int16_t>(area.right - area.left),
                                                reinterpret_cast<const uint32_t*>(water.data() + static_cast<size_t>(v) * width + area.left));
      wide->plane_database(kSuspendedPlane)->pb_put(v, area.left, static_cast<int16_t>(area.right - area.left),
                                                    pigment.data() + static_cast<size_t>(v) * width + area.left);
    }
    // The centres one after another, in rows top to bottom, each row left to right: first each
    // one's choice, then (knowing how many chose each neighbour) the transfers in that order.
    water_color_random_reseter.reset(7);
    update_wind_table();
    const std::vector<float> snapshot_water = water;
    const std::vector<uint32_t> snapshot_pigment = pigment;
    const uint16_t accurate_order[8] = {4, 0, 12, 8, 6, 2, 14, 10};
    struct Flow {
      size_t centre;
      int32_t v, h;  // the chosen neighbour, which may lie outside the layer
    };
    std::vector<Flow> flows;
    // The centres that send to each cell of the layer with a border of the reach.
    const int32_t border_width = width + 2 * reach;
    std::vector<int32_t> senders(static_cast<size_t>(height + 2 * reach) * border_width, 0);
    auto senders_at = [&](int32_t v, int32_t h) -> int32_t& {
      return senders[static_cast<size_t>(v + reach) * border_width + static_cast<size_t>(h + reach)];
    };
    for (int32_t v = area.top; v < area.bottom; ++v)
      for (int32_t h = area.left; h < area.right; ++h) {
        const size_t c = static_cast<size_t>(v) * width + h;
        const float w = snapshot_water[c];
        if (!(w > 0.0f)) continue;
        int best = -1, best_v = 0, best_h = 0;
        float best_potential = 0;
        for (int k = 0; k < (accurate ? 8 : 16); ++k) {
          const uint16_t i = accurate ? accurate_order[k] : static_cast<uint16_t>(k);
          const int32_t nv = v + kDiffusionRing[i].row / (accurate ? 2 : 1), nh = h + kDiffusionRing[i].column / (accurate ? 2 : 1);
          const bool inside = nv >= 0 && nh >= 0 && nv < height && nh < width;
          // Without offsets the paper lies from the layer's origin, wrapped.
          const auto paper_at = [&](int32_t pv, int32_t ph) {
            return static_cast<int32_t>(paper[static_cast<size_t>(pv % kPaperHeight) * kPaperStride + static_cast<size_t>(ph % kPaperWidth)]);
          };
          const int16_t dp = static_cast<int16_t>(paper_at(nv, nh) - paper_at(v, h));
          const float p = flow_potential(w - (inside ? snapshot_water[static_cast<size_t>(nv) * width + nh] : 0.0f), dp, i);
          if (best < 0 || p > best_potential) best = i, best_potential = p, best_v = nv, best_h = nh;
        }
        const bool inside = best_v >= 0 && best_h >= 0 && best_v < height && best_h < width;
        if (!((w - (inside ? snapshot_water[static_cast<size_t>(best_v) * width + best_h] : 0.0f)) * b.diffusion_amount > 0.0f))
          continue;
        flows.push_back(Flow{c, best_v, best_h});
        ++senders_at(best_v, best_h);
      }
    float lost_water = 0;
    uint32_t lost_pigment = 0;
    for (const Flow& f : flows) {
      const bool inside = f.v >= 0 && f.h >= 0 && f.v < height && f.h < width;
      const size_t n = inside ? static_cast<size_t>(f.v) * width + f.h : 0;
      lost_water = 0, lost_pigment = 0;
      transfer_water_and_pigment(snapshot_pigment[f.centre], snapshot_water[f.centre], pigment[f.centre], water[f.centre],
                                 inside ? snapshot_water[n] : 0.0f, inside ? pigment[n] : lost_pigment,
                                 inside ? water[n] : lost_water, senders_at(f.v, f.h));
    }
    const int32_t expected_draws = water_color_random_cursor();

    water_color_random_reseter.reset(7);
    wide->wet_rect = area;
    wide->dry = 0;
    if (accurate)
      wide->diffuse_accurate();
    else
      wide->diffuse_fast();
    EXPECT_EQ(water_color_random_cursor(), expected_draws);
    EXPECT_EQ(wide->wet_rect.top, area.top - reach);
    int mismatches = 0;
    for (int16_t v = static_cast<int16_t>(area.top - reach); v < area.bottom + reach; ++v)
      for (int16_t h = static_cast<int16_t>(area.left - reach); h < area.right + reach; ++h) {
        const size_t i = static_cast<size_t>(v) * width + h;
        uint32_t bits;
        std::memcpy(&bits, &water[i], sizeof bits);
        mismatches += wide->plane_database(kWaterPlane)->GetPixel(v, h) != bits;
        mismatches += wide->plane_database(kSuspendedPlane)->GetPixel(v, h) != pigment[i];
      }
    EXPECT_EQ(mismatches, 0);
  }
  omp_set_num_threads(saved_threads);
  brush_host_globals.grain_pixels = nullptr;
  current_canvas = c;
  release_cruiser(big);
}

// An even wash has no water differences inside it: however the paper steers the flow and
// however many steps it takes to dry, its inside settles evenly, with no speck, and only its
// edges run. Laid in both modes over a grainy paper, with the pigment's channels apart.
TEST_F(Diffusion, AnEvenWashDriesEvenlyAwayFromItsEdges) {
  std::vector<uint8_t> paper(64 * 64);
  for (size_t i = 0; i < paper.size(); ++i) paper[i] = static_cast<uint8_t>((i * 2654435761u) >> 11);
  uint8_t* paper_bytes = paper.data();
  brush_host_globals.grain_pixels = &paper_bytes;
  brush_host_globals.grain_width = 64, brush_host_globals.grain_height = 64, brush_host_globals.grain_row_bytes = 64;
  for (const bool accurate : {true, false}) {
    SCOPED_TRACE(testing::Message() << "accurate " << accurate);
    current_brush_variant.diffuse_accurate = accurate;
    l = create_water_color_layer(c, false);  // a fresh layer; the canvas frees them all
    ASSERT_NE(l, nullptr);
    const uint32_t laid = pack_pigment(600, 400, 200);
    const ShortRect wash{40, 40, 200, 200};
    const std::vector<uint32_t> water_row(static_cast<size_t>(wash.right - wash.left), water_bits(19.0f)),
        pigment_row(water_row.size(), laid);
    for (int16_t v = wash.top; v < wash.bottom; ++v) {
      l->plane_database(kWaterPlane)->pb_put(v, wash.left, static_cast<int16_t>(water_row.size()), water_row.data());
      l->plane_database(kSuspendedPlane)->pb_put(v, wash.left, static_cast<int16_t>(pigment_row.size()), pigment_row.data());
    }
    l->grow_wet_rect(wash);
    int steps = 0;
    ShortRect changed;
    while (steps < 500 && l->diffuse_step(changed)) ++steps;
    EXPECT_EQ(l->dry, 1);
    int uneven = 0;
    for (int16_t v = 105; v < 135; ++v)
      for (int16_t h = 105; h < 135; ++h) {
        uneven += l->plane_database(kDepositedPlane)->GetPixel(v, h) != laid;
        uneven += l->plane_database(kSuspendedPlane)->GetPixel(v, h) != 0;
      }
    EXPECT_EQ(uneven, 0) << "after " << steps << " steps";
  }
  brush_host_globals.grain_pixels = nullptr;
}

// A stroke's wash: water and pigment fall off from its middle towards its edges, over a grainy
// paper. Where several centres chose the same drier pixel in one pass, each poured its whole
// difference into it; the pixel stood far above them all, the blob wandered, and as it dried its
// pigment settled in dark specks, denser than anything laid. Now the wash settles along its
// profile, in both modes.
TEST_F(Diffusion, AStrokesWashDriesWithoutDarkSpecks) {
  std::vector<uint8_t> noise(128 * 128), paper(128 * 128);
  uint32_t seed = 12345;
  for (uint8_t& v : noise) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<uint8_t>(seed >> 24);
  }
  // A paper of soft grains: the noise blurred over three by three and its contrast raised.
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      int sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) sum += noise[static_cast<size_t>(((y + dy) & 127) * 128 + ((x + dx) & 127))];
      paper[static_cast<size_t>(y * 128 + x)] = static_cast<uint8_t>(std::clamp(128 + (sum / 9 - 128) * 3, 0, 255));
    }
  uint8_t* paper_bytes = paper.data();
  brush_host_globals.grain_pixels = &paper_bytes;
  brush_host_globals.grain_width = 128, brush_host_globals.grain_height = 128, brush_host_globals.grain_row_bytes = 128;
  const int16_t top = 40, bottom = 100, left = 30, right = 210;
  constexpr uint32_t kDensestLaid = 290;
  for (const bool accurate : {true, false}) {
    SCOPED_TRACE(testing::Message() << "accurate " << accurate);
    current_brush_variant.diffuse_accurate = accurate;
    l = create_water_color_layer(c, false);  // a fresh layer; the canvas frees them all
    ASSERT_NE(l, nullptr);
    for (int16_t v = top; v < bottom; ++v) {
      const double d = (v - 70) / 30.0, fall = 1 - d * d;
      const auto r = static_cast<uint32_t>(180 + (kDensestLaid - 180) * fall);
      const std::vector<uint32_t> water_row(right - left, water_bits(static_cast<float>(10.0 + 6.0 * fall))),
          pigment_row(water_row.size(), pack_pigment(r, r / 2, r / 3));
      l->plane_database(kWaterPlane)->pb_put(v, left, static_cast<int16_t>(water_row.size()), water_row.data());
      l->plane_database(kSuspendedPlane)->pb_put(v, left, static_cast<int16_t>(pigment_row.size()), pigment_row.data());
    }
    l->grow_wet_rect(ShortRect{top, left, bottom, right});
    int steps = 0;
    ShortRect changed;
    while (steps < 500 && l->diffuse_step(changed)) ++steps;
    EXPECT_EQ(l->dry, 1);
    auto settled = [&](int16_t v, int16_t h) {
      return red(l->plane_database(kDepositedPlane)->GetPixel(v, h)) + red(l->plane_database(kSuspendedPlane)->GetPixel(v, h));
    };
    uint32_t densest = 0;
    int specks = 0;
    for (int16_t v = top + 8; v < bottom - 8; ++v)
      for (int16_t h = left + 8; h < right - 8; ++h) {
        const uint32_t x = settled(v, h);
        densest = std::max(densest, x);
        bool above_all = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) above_all = above_all && x > settled(static_cast<int16_t>(v + dy), static_cast<int16_t>(h + dx)) + 40;
        specks += above_all;
      }
    EXPECT_EQ(specks, 0) << "after " << steps << " steps";
    EXPECT_LE(densest, kDensestLaid + 10);
  }
  brush_host_globals.grain_pixels = nullptr;
}

}  // namespace

