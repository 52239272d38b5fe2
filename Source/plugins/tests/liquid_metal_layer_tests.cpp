// The liquid metal layer: the drop pool's next-fit cells and its errors, the height field of
// drops against a direct sum, the rendered coverage and colour against an independent reference,
// the stored record, the sliders over the selection, brush strokes, and the layer through its
// menu, its dialog, undo and a native file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_conditions.h"
#include "dialog_answer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commands.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "effects/tests/document_window_test.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "plugins/integrated/liquid_metal_layer.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "plugins/suites/picture_suite.h"
#include "paint/brush_host.h"
#include "document/tree/document_globals.h"
#include "plugins/tests/plugin_test_support.h"
#include "QZStringUTF8.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

using namespace LiquidMetal;

// A height and width that differ let a swapped row and column show up in the tests. They also
// bound every loop below and the whole-layer rectangle {0, 0, 80, 96}, which runs top, left,
// bottom, right.
constexpr int16_t kHeight = 80, kWidth = 96;
constexpr int16_t kDialogItems = 18;
constexpr int16_t kOk = 1, kClear = 3, kCancel = 18;

// Walks two pools through their cell order. The first is filled to its 200 cells so that one more
// allocation must open a new chunk. The second stays half full, so that a freed cell lies behind
// the point where the search goes on.
TEST(DropPool, TakesCellsNextFitGrowsByAChunkAndRefusesBadFrees) {
  DropPool* pool = drop_pool_create(kDropCellBytes, 200);
  ASSERT_NE(pool, nullptr);
  constexpr int link = sizeof(void*);
  // A cell is its payload rounded up to a whole number of pointers, plus one pointer in front of
  // it. That is why the addresses handed out lie one link past the start of a cell, here and in
  // the checks below.
  const int stride = (kDropCellBytes + link - 1) / link * link + link;
  EXPECT_EQ(pool->stride, stride);
  std::vector<void*> cells;
  for (int i = 0; i < 200; ++i) cells.push_back(drop_pool_alloc(pool));
  for (int i = 1; i < 200; ++i)
    ASSERT_EQ(static_cast<uint8_t*>(cells[i]) - static_cast<uint8_t*>(cells[i - 1]), stride) << "consecutive cells";
  void* grown = drop_pool_alloc(pool);
  // The chunks form a ring, so a pool with a single chunk has first_chunk->next pointing back at
  // itself. The 201st allocation must break that.
  ASSERT_NE(pool->first_chunk->next, pool->first_chunk) << "a second chunk";
  EXPECT_EQ(static_cast<uint8_t*>(grown), pool->first_chunk->next->cells + link) << "cell 0 of the new chunk";

  DropPool* small = drop_pool_create(kDropCellBytes, 20);
  std::vector<void*> s;
  for (int i = 0; i < 10; ++i) s.push_back(drop_pool_alloc(small));
  // The codes checked here are 0 for a cell taken back, 3 for one that is already free and 1 for
  // an address that belongs to another pool. The refusals must leave the pools usable, as the
  // calls after them show.
  EXPECT_EQ(drop_pool_free(small, s[5]), 0);
  EXPECT_EQ(drop_pool_free(small, s[5]), 3) << "already free";
  EXPECT_EQ(drop_pool_alloc(small), small->embedded.cells + 10 * stride + link) << "the search goes on from the last cell";
  // Cells 0 to 9 and 10 are taken, so these nine calls use up 11 to 19. The one free cell left is
  // number 5, which the next call can reach only by starting again from the front.
  for (int i = 11; i < 20; ++i) drop_pool_alloc(small);
  EXPECT_EQ(drop_pool_alloc(small), s[5]) << "found once the search wrapped round";
  EXPECT_EQ(drop_pool_free(pool, s[0]), 1) << "a cell of another pool";
  EXPECT_EQ(drop_pool_free(small, s[0]), 0);
  drop_pool_dispose(small);
  drop_pool_dispose(pool);
}

// The tests work in two ways. Those on the field, the record and strokes call begin_work and then
// change metal_state() directly. Those on the menu, the dialog and the host go through
// options_with, options_answered and render_selector, where the plug-in sets up its own state, so
// layer_with_drops calls end_work before it renders.
class LiquidMetalLayer : public effectstest::DocumentWindowTest {
 protected:
  // The maps come in native order, as the program's resource layer hands them over.
  LiquidMetalLayer() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) { flip_resources_ = true; }
  // The plug-ins are started after the host is reset, and the entry is looked up once they run.
  // metal_state() is shared by all tests in the program, so the options and slider defaults are
  // put back here; the expected numbers for radius 10, falloff 1 and weight 0.83 depend on them.
  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
    entry = plugintest::started_plugin(kIdentifier);
    metal_state().options = LiquidMetalOptions{};
    metal_state().size.default_value = 10.0f;
    metal_state().falloff.default_value = 1.0f;
    metal_state().weight.default_value = 0.83f;
    for (int16_t v = 0; v < kHeight; ++v)
      for (int16_t h = 0; h < kWidth; ++h) {
        // The largest values are 79 * 3 = 237 and 95 * 2 = 190, so neither part spills out of its
        // byte, and the row and the column can both be read back from a pixel.
        const uint32_t value = static_cast<uint32_t>(v * 3) << 16 | static_cast<uint32_t>(h * 2) << 8 | 0x40;
        c->plane_database(plane_colour)->pb_put_nomask(v, h, 1, &value);
      }
  }
  // end_work comes first so that the drops, the pool and the map are given back even when an
  // assertion ended the test early, and while the document and the plug-in still exist.
  void TearDown() override {
    end_work();
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
  }
  cruiser_plugin* made_with(std::vector<int16_t> clicks) {
    return plugintest::layer_from_menu(desktop_, kDialogItems, kIdentifier, std::move(clicks));
  }
  // The state the editor and render work in, for a layer, with the first map and an empty list.
  void begin_work(cruiser_plugin* d) {
    // An ASSERT here leaves begin_work but not the calling test. The working flag is set last, so
    // it is true only when the list, the map and the pool have all been made.
    ASSERT_TRUE(set_up_for_layer(d));
    // The maps are counted before one is loaded; env_count then also gives the number of the
    // custom item, env_count + 1.
    count_map_resources(false);
    ASSERT_EQ(load_environment_map(1), 1);
    init_ball_list();
    metal_state().node_pool = drop_pool_create(kDropCellBytes, kEditorPoolCells);
    working = true;
  }
  void end_work() {
    // Makes a second call harmless: a test may end its work itself, as layer_with_drops does, and
    // TearDown calls this again.
    if (!working) return;
    // The drops live in cells of node_pool, so they must leave the list before the pool is
    // disposed of.
    free_all_balls();
    drop_pool_dispose(metal_state().node_pool);
    metal_state().node_pool = nullptr;
    release_environment_map();
    working = false;
  }
  // The field is kept as the bit pattern of a float in plane 0 of the source layer, so it is read
  // as a 32-bit word and reinterpreted, not converted.
  static float field(cruiser_plugin* d, int16_t h, int16_t v) {
    uint32_t bits = 0;
    kmwGetPlanePixel(d->source_layer, 0, &bits, h, v);
    return std::bit_cast<float>(bits);
  }
  // Places a drop by hand. The derived radii and rectangle come from compute_drop_geometry, so it
  // must run after the centre, radius and falloff are set and before the drop is added to the
  // field. Tests that look at pixels ask for a render themselves.
  static MetaBall* drop(float x, float y, float r, float b, float w, bool negative = false, bool selected = false) {
    auto* ball = static_cast<MetaBall*>(drop_pool_alloc(metal_state().node_pool));
    *ball = MetaBall{};
    ball->centre_x = x;
    ball->centre_y = y;
    ball->radius = r;
    ball->falloff = b;
    ball->weight = w;
    ball->negative = negative ? 1 : 0;
    ball->selected = selected ? 1 : 0;
    compute_drop_geometry(ball);
    append_ball(ball);
    add_ball_field(ball);
    return ball;
  }
  // w (1 - 3q^2 + 2q^3) over the band, in double, summed straight from the drops.
  static double reference_field(const std::vector<MetaBall>& drops, double x, double y) {
    // The field starts at -0.5, so a point counts as inside where the drops add up to more than
    // 0.5.
    double f = -0.5;
    for (const MetaBall& b : drops) {
      // For radius 10 and falloff 0.5 the band runs from 5 to 15; at distance 10, q is 0.5 and the
      // drop gives 1 - 0.75 + 0.25 = half its weight. A falloff above 1 would make the inner
      // radius negative: radius 5 and falloff 2 give -5, held at 0, and an outer radius of 15.
      const double ri = std::max(0.0, b.radius * (1.0 - b.falloff)), ro = b.radius * (1.0 + b.falloff);
      const double d = std::hypot(x - b.centre_x, y - b.centre_y);
      double c = 0;
      // With an inner radius of 0 the centre itself falls into the band below, where q = 0 still
      // gives the full weight.
      if (d < ri) c = b.weight;
      else if (d <= ro) {
        const double q = (d - ri) / (ro - ri);
        c = b.weight * (1 - 3 * q * q + 2 * q * q * q);
      }
      f += b.negative ? -c : c;
    }
    return f;
  }
  // The inside area of the unit square from the sign crossings, by walking its edges (shoelace);
  // a saddle counts its two corner triangles apart.
  static double reference_coverage(double tl, double tr, double bl, double br) {
    // The corners are put in order round the square, so that i and (i + 1) % 4 share an edge. The
    // arguments come row by row, which is why br stands before bl here.
    const double v[4] = {tl, tr, br, bl};
    const double cx[4] = {0, 1, 1, 0}, cy[4] = {0, 0, 1, 1};
    // A corner at exactly 0 counts as outside. Two corners on different sides therefore never have
    // equal values, and the divisions by their difference below are never by 0.
    const bool in[4] = {tl > 0, tr > 0, br > 0, bl > 0};
    // A saddle has opposite corners alike and neighbours different, so a single outline cannot
    // separate inside from outside.
    const bool saddle = in[0] == in[2] && in[1] == in[3] && in[0] != in[1];
    if (saddle) {
      double area = 0;
      for (int i = 0; i < 4; ++i) {
        if (!in[i]) continue;
        const int a = (i + 1) % 4, b = (i + 3) % 4;
        // Each inside corner cuts off a right triangle whose legs end at the crossings with its
        // two neighbours. With 1 at two opposite corners and -1 at the others, each leg is 0.5,
        // each triangle 0.125 and the area 0.25.
        area += 0.5 * (v[i] / (v[i] - v[a])) * (v[i] / (v[i] - v[b]));
      }
      return area;
    }
    std::vector<std::pair<double, double>> poly;
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      // Each edge adds its first corner if that is inside, then its crossing if the sign changes.
      // With tl = 1 and the rest -1 the outline is (0,0), (0.5,0), (0,0.5), and the area is 0.125.
      if (in[i]) poly.emplace_back(cx[i], cy[i]);
      if (in[i] != in[j]) {
        // The share of the edge at which the value, taken as linear between the corners, reaches
        // 0: from 3 to -1 it is 3 / 4.
        const double t = v[i] / (v[i] - v[j]);
        poly.emplace_back(cx[i] + t * (cx[j] - cx[i]), cy[i] + t * (cy[j] - cy[i]));
      }
    }
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& p = poly[i];
      const auto& q = poly[(i + 1) % poly.size()];
      area += p.first * q.second - q.first * p.second;
    }
    return std::fabs(area) / 2;
  }
  // A layer holding two drops, rendered by the host's call.
  cruiser_plugin* layer_with_drops() {
    // Returns null when the menu gave no layer; the callers assert on that.
    cruiser_plugin* d = made_with({kOk});
    if (!d) return nullptr;
    begin_work(d);
    // The centre of this drop reads 1 - 0.5 = 0.5 in the field. The negative drop lies 25 away and
    // reaches 8 * 1.6 = 12.8, so it doesn't change that value, which later tests check at (40,
    // 40).
    drop(40, 40, 14, 1, 1);
    drop(20, 25, 8, 0.6f, 0.9f, true);
    // The record is made from the list of drops, so it must be written before end_work frees them.
    // The render below then starts from the stored record and not from the state left by this
    // helper.
    TbxHandle record = write_liquid_metal_params();
    end_work();
    kmwSetFloaterData(d, record, nullptr);
    EXPECT_EQ(render_selector(d, nullptr), 0);
    return d;
  }
  int32_t options_with(cruiser_plugin* d, std::vector<int16_t> clicks) {
    std::vector<testkit::DialogAnswer::Step> steps;
    for (int16_t item : clicks) steps.push_back({item, {}});
    return options_answered(d, std::move(steps));
  }
  int32_t options_answered(cruiser_plugin* d, std::vector<testkit::DialogAnswer::Step> steps) {
    // The answer has to be in place before the selector is sent, because the dialog runs inside
    // that call. seen() then proves that the dialog really opened. OK gives 0 and Cancel
    // kPluginStopped.
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.answer(std::move(steps));
    PluginFloaterLayerMessage m;
    m.layer = d;
    const int32_t result = send_plugin_selector(entry, kFloaterOptionsSelector, &m);
    EXPECT_TRUE(answer.seen());
    return result;
  }
  int32_t render_selector(cruiser_plugin* d, const ShortRect* rect) {
    PluginFloaterRenderMessage m;
    m.layer = d;
    m.rect = rect;
    return send_plugin_selector(entry, kFloaterRenderSelector, &m);
  }

  PluginEntry* entry = nullptr;
  // True from the end of begin_work to end_work; it tells TearDown whether there is anything to
  // give back.
  bool working = false;
};

// The last item of the map menu reflects the brush engine's picture (the clone source here);
// without a picture the first map serves and the fallback is noted.
TEST_F(LiquidMetalLayer, TheCustomMapIsTheBrushEnginesPictureOrElseTheFirstMap) {
  init_brush_engine();
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  begin_work(d);
  LiquidMetalState& s = metal_state();
  // clone_source and paint_target are globals that outlive this test, so both are saved and put
  // back at its end.
  picture* saved = clone_source;
  clone_source = c;
  ASSERT_EQ(load_environment_map(static_cast<int16_t>(s.env_count + 1)), 1);
  EXPECT_EQ(s.env_fallback, 0);
  EXPECT_EQ(s.env_loaded, 0);  // made afresh for every render
  // A map starts with two 16-bit numbers, its rows and then its columns, with the pixels after
  // them. The picture's map must have the canvas's own size.
  const auto* counts = reinterpret_cast<const int16_t*>(*s.env_handle);
  EXPECT_EQ(counts[0], kHeight);
  EXPECT_EQ(counts[1], kWidth);
  uint32_t expected = 0;
  c->plane_database(plane_colour)->pb_get(7, 5, 1, &expected);
  // The canvas colours tell rows from columns: (7, 5) holds 21 and 10 in its upper two colour
  // bytes, (5, 7) holds 15 and 14. A transposed map would fail here.
  EXPECT_EQ(env_pixel(7, 5), expected);
  clone_source = nullptr;
  // The paint target is taken away as well as the clone source, so that neither global offers a
  // picture when the map is loaded again.
  picture* saved_target = paint_target;
  paint_target = nullptr;
  ASSERT_EQ(load_environment_map(static_cast<int16_t>(s.env_count + 1)), 1);
  EXPECT_EQ(s.env_fallback, 1);
  EXPECT_EQ(s.env_loaded, 1);
  paint_target = saved_target;
  clone_source = saved;
}

TEST_F(LiquidMetalLayer, TheMenuMakesAnEmptyLayerWithItsFieldAndCancelTakesItAway) {
  ASSERT_NE(entry, nullptr);
  made_with({kCancel});
  EXPECT_EQ(c->children.next, &c->children) << "cancel leaves no layer";
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->plugin, entry);
  EXPECT_EQ(d->plugin_flags, kNewLayerFlags);
  ASSERT_NE(d->source_layer, nullptr);
  EXPECT_EQ(d->bounds, (ShortRect{0, 0, kHeight, kWidth}));
  for (int16_t v = 0; v < kHeight; v += 9)
    for (int16_t h = 0; h < kWidth; h += 7) {
      // Compared exactly, not within a tolerance: nothing has been added to the field yet, so it
      // must still hold the very value it was filled with.
      ASSERT_EQ(field(d, h, v), kEmptyField);
      ASSERT_EQ(at(d, h, v), kEmptyPixel);
    }
  ASSERT_NE(d->plugin_data, nullptr);
  EXPECT_EQ(tbx_get_handle_size(d->plugin_data), kParamsHeaderBytes + kParamsTrailerBytes) << "no drops";
  ShortRect answer{};
  const ShortRect one{3, 3, 4, 4};
  PluginFloaterUpdateRectMessage m;
  m.layer = d;
  m.changed = &one;
  m.answer = &answer;
  EXPECT_EQ(send_plugin_selector(entry, kFloaterUpdateRectSelector, &m), 0);
  EXPECT_EQ(answer, (ShortRect{0, 0, kHeight, kWidth})) << "the whole layer for any change";
  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(c->children.next, &c->children) << "undo takes the new layer away";
}

TEST_F(LiquidMetalLayer, DropsAddUpInTheFieldAndANegativeTwinTakesOneOut) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  begin_work(d);
  const MetaBall* a = drop(30, 30, 10, 1, 0.83f);
  // At the centre the drop gives its full weight: 0.83 - 0.5 = 0.33.
  EXPECT_NEAR(field(d, 30, 30), 0.33f, 1e-6);
  EXPECT_EQ(field(d, 50, 30), kEmptyField) << "distance 20 is the outer radius";
  // The list is a ring through ball_list itself, so prev of the head is the last drop and next the
  // first.
  EXPECT_EQ(a, metal_state().ball_list.prev) << "a new drop is the last";
  drop(60, 40, 10, 0.5f, 0.7f);
  drop(200, 200, 10, 1, 1);  // wholly outside: changes nothing
  // Copies of the first two drops alone. The third is left out, so the comparison also proves that
  // a drop outside the layer added nothing.
  const std::vector<MetaBall> placed{*metal_state().ball_list.next, *metal_state().ball_list.next->next};
  for (int16_t v = 0; v < kHeight; v += 3)
    for (int16_t h = 0; h < kWidth; h += 3)
      ASSERT_NEAR(field(d, h, v), reference_field(placed, h, v), 1e-5) << h << "," << v;
  // The point lies 3 from the centre of the second drop, inside its core, and about 34 from the
  // first, whose reach is 20. Only the weight of 0.7 counts.
  EXPECT_NEAR(field(d, 63, 40), -0.5 + 0.7, 1e-6) << "inside the core of radius 5";
  // The twins are added to the list and the field while the first drops stay where they are.
  // Adding and subtracting floats may leave a rounding rest, hence the tolerance.
  drop(30, 30, 10, 1, 0.83f, true);
  drop(60, 40, 10, 0.5f, 0.7f, true);
  for (int16_t v = 0; v < kHeight; v += 4)
    for (int16_t h = 0; h < kWidth; h += 4) ASSERT_NEAR(field(d, h, v), kEmptyField, 1e-6);
}

TEST_F(LiquidMetalLayer, RenderingMatchesTheCoverageAndTheMapOfAnIndependentReference) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  begin_work(d);
  metal_state().options.signed_root = 0;
  drop(40, 30, 12, 0.8f, 1.2f);
  drop(58, 38, 8, 1, 0.9f);
  // Its outer radius of 12 about (93, 77) passes column 95 and row 79. The pixels on the border
  // need corner values at column 96 and row 80, beyond the layer, and the reference works these
  // out from the drops.
  drop(kWidth - 3, kHeight - 3, 6, 1, 1);  // over the last row and column
  std::vector<MetaBall> placed;
  for (MetaBall* b = metal_state().ball_list.next; b != &metal_state().ball_list; b = b->next) placed.push_back(*b);
  render_layer_rect(metal_state().clip);
  const auto* map = reinterpret_cast<const int16_t*>(*metal_state().env_handle);
  const int cols = map[1], rows = map[0];
  const auto* pixels = reinterpret_cast<const uint32_t*>(map + 2);
  int edge = 0, full = 0;
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h) {
      // A pixel is treated as a square whose four corners are its own field point and those to the
      // right, below and diagonally below.
      const double tl = reference_field(placed, h, v), tr = reference_field(placed, h + 1, v);
      const double bl = reference_field(placed, h, v + 1), br = reference_field(placed, h + 1, v + 1);
      const uint32_t p = at(d, h, v);
      if (tl <= 0 && tr <= 0 && bl <= 0 && br <= 0) {
        ASSERT_EQ(p, kEmptyPixel) << h << "," << v;
        continue;
      }
      const double g = (tl > 0 && tr > 0 && bl > 0 && br > 0) ? 1.0 : reference_coverage(tl, tr, bl, br);
      // The top byte is transparency: 0 for a covered pixel, 255 for an empty one. A pixel a
      // quarter covered should hold about 0.75 * 255 = 191.
      ASSERT_NEAR(static_cast<double>(p >> 24), (1 - g) * 255, 1.5) << h << "," << v;
      (g == 1.0 ? full : edge)++;
      // Equal values to the right and below mean no slope. This happens round (40, 30): the first
      // drop's core has radius 12 * 0.2 = 2.4, the second drop doesn't reach it, and the field is
      // 1.2 - 0.5 = 0.7 throughout.
      if (tr == tl && bl == tl) {
        // A flat normal looks at the middle of the map, between its four centre pixels.
        const int x = (cols - 1) / 2, y = (rows - 1) / 2;
        // For an even size such as 128 the middle pair is 63 and 64, which is (128 - 1) / 2 and
        // the one after it. Each colour byte is averaged apart from the others.
        for (int shift = 0; shift <= 16; shift += 8) {
          const auto ch = [&](int yy, int xx) { return static_cast<int>((pixels[yy * cols + xx] >> shift) & 0xFF); };
          const double mean = (ch(y, x) + ch(y + 1, x) + ch(y, x + 1) + ch(y + 1, x + 1)) / 4.0;
          ASSERT_NEAR(static_cast<int>((p >> shift) & 0xFF), mean, 2.0);
        }
      }
    }
  // Makes sure that the loop really met partly and wholly covered pixels; with nothing drawn and
  // nothing expected it would pass without testing them.
  EXPECT_GT(edge, 50);
  EXPECT_GT(full, 200);
  // The corner pixel's field point lies about 2.83 from the drop's centre, where the field is
  // about 0.36, well above 0.
  EXPECT_NE(at(d, kWidth - 1, kHeight - 1) >> 24, 255u) << "a drop at the corner is drawn to the edge";
}

// Each drop re-renders only its own rectangle while the editor runs; the guides of the drops
// that reach into it must not be drawn over the finished metal outside it, or the layer would
// hold bare guide pixels that a render of the whole layer does not give.
TEST_F(LiquidMetalLayer, RenderingPartOfTheLayerWithGuidesAgreesWithAWholeRender) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  begin_work(d);
  metal_state().options.show_guides = 1;
  drop(40, 40, 14, 1, 1, false, true);
  drop(56, 40, 10, 1, 1);
  // The whole render is kept as the pattern. The partial render that follows must leave the pixels
  // outside its rectangle untouched and give the same ones inside it.
  render_layer_rect(metal_state().clip);
  std::vector<uint32_t> whole;
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h) whole.push_back(at(d, h, v));
  // A small part at the first drop's centre, inside both drops' rectangles.
  render_layer_rect(ShortRect{36, 36, 44, 44});
  size_t i = 0;
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h, ++i) ASSERT_EQ(at(d, h, v), whole[i]) << h << "," << v;
}

// The stored layout, field by field: every multi-byte field big-endian at its offset, the zero
// fields zero whatever the memory held, and decoding gives back what was encoded.
TEST(LiquidMetalParamsLayout, EachFieldSitsAtItsOffsetBigEndian) {
  LiquidMetalParams h;
  // Most multi-byte fields get four different bytes, so a swapped byte order or two exchanged
  // fields would show. The negative values test the sign: -2 is stored as 0xFE and -0x10000 as FF
  // FF 00 00.
  h.show_guides = 1;
  h.tool_mode = -2;
  h.signed_root = 1;
  h.ball_count = 0x01020304;
  h.env_index = 0x0506;
  h.surface_scale = -0x10000;
  h.falloff_default = 0x11121314;
  h.size_default = 0x21222324;
  h.weight_default = 0x31323334;
  h.spacing = 0x41424344;
  h.refraction = 0x51525354;
  uint8_t bytes[kParamsHeaderBytes];
  // The fill makes a byte that the encoder skips stand out as 0xAA instead of passing for a zero
  // by chance. The nine groups of four below cover all 36 bytes of the header.
  std::memset(bytes, 0xAA, sizeof bytes);
  encode_params_header(h, bytes);
  const struct {
    int offset;
    std::vector<uint8_t> expected;
  } fields[] = {{0, {1, 0xFE, 1, 0}},         {4, {1, 2, 3, 4}},         {8, {5, 6, 0, 0}},
                {12, {0xFF, 0xFF, 0, 0}},     {16, {0x11, 0x12, 0x13, 0x14}}, {20, {0x21, 0x22, 0x23, 0x24}},
                {24, {0x31, 0x32, 0x33, 0x34}}, {28, {0x41, 0x42, 0x43, 0x44}}, {32, {0x51, 0x52, 0x53, 0x54}}};
  for (const auto& f : fields)
    EXPECT_EQ(std::vector<uint8_t>(bytes + f.offset, bytes + f.offset + 4), f.expected) << "offset " << f.offset;
  const LiquidMetalParams back = decode_params_header(bytes);
  EXPECT_EQ(back.tool_mode, -2) << "the tool is a signed byte";
  EXPECT_EQ(back.ball_count, h.ball_count);
  EXPECT_EQ(back.env_index, h.env_index);
  EXPECT_EQ(back.surface_scale, h.surface_scale);
  EXPECT_EQ(back.refraction, h.refraction);

  LiquidMetalParamsBall ball;
  // The fields of a stored drop hold the bits of a float, not a number to convert, so 1.0f is
  // written as 3F 80 00 00.
  ball.centre_x = 0x3F800000;  // 1.0f
  ball.reserved = 0xCAFEF00D;
  ball.weight = 0x40000000;
  ball.negative = 7;  // any non-zero flag is stored as 1
  ball.selected = 1;
  uint8_t record[kParamsBallBytes];
  std::memset(record, 0xAA, sizeof record);
  encode_params_ball(ball, record);
  EXPECT_EQ(std::vector<uint8_t>(record, record + 4), (std::vector<uint8_t>{0x3F, 0x80, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(record + 8, record + 12), (std::vector<uint8_t>{0xCA, 0xFE, 0xF0, 0x0D}));
  EXPECT_EQ(std::vector<uint8_t>(record + 24, record + 28), (std::vector<uint8_t>{1, 1, 0, 0}));
  const LiquidMetalParamsBall read = decode_params_ball(record);
  EXPECT_EQ(read.reserved, ball.reserved);
  EXPECT_EQ(read.weight, ball.weight);
  // centre_y was never set and the buffer was filled with 0xAA, so reading 0 shows that the
  // encoder wrote the field.
  EXPECT_EQ(read.centre_y, 0u);
}

TEST_F(LiquidMetalLayer, TheRecordKeepsDropsFlagsAndPositionAndToleratesOddBlocks) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  begin_work(d);
  drop(10.5f, 12.25f, 7, 0.4f, 0.9f, true, false)->reserved = 0xDEADBEEF;
  drop(50, 20, 3, 1.5f, 2, false, true);
  metal_state().options.dialog_h = 321;
  metal_state().options.show_guides = 1;
  metal_state().options.refraction = 0x8000;
  TbxHandle h = write_liquid_metal_params();
  ASSERT_NE(h, nullptr);
  // A header of 36 bytes, a trailer of 4 and two drops of 28 make 96 bytes.
  ASSERT_EQ(tbx_get_handle_size(h), 40 + 2 * 28);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
  EXPECT_EQ(bytes[7], 2) << "the count, big-endian";
  // Refraction is the 16.16 number 0x00008000 at offset 32, so big-endian its bytes are 00 00 80
  // 00 and the one that is not zero lies at 34.
  EXPECT_EQ(bytes[32], 0x00);
  EXPECT_EQ(bytes[34], 0x80) << "refraction 0.5, big-endian";
  // The drops and options are cleared first, so whatever is found after the read can only have
  // come from the record.
  free_all_balls();
  metal_state().options = LiquidMetalOptions{};
  ASSERT_EQ(read_liquid_metal_params(h), 0);
  const MetaBall* a = metal_state().ball_list.next;
  const MetaBall* b = a->next;
  ASSERT_EQ(b->next, &metal_state().ball_list);
  EXPECT_EQ(a->centre_y, 12.25f);
  EXPECT_EQ(a->reserved, 0xDEADBEEFu);
  EXPECT_TRUE(a->negative);
  EXPECT_FALSE(a->selected);
  EXPECT_TRUE(b->selected);
  EXPECT_EQ(b->falloff, 1.5f);
  // The outer radius isn't taken from the record; it follows from radius 3 and falloff 1.5 as 3 *
  // 2.5 = 7.5.
  EXPECT_EQ(b->outer_radius, 7.5f) << "the derived fields are made again";
  EXPECT_EQ(metal_state().options.dialog_h, 321);
  EXPECT_EQ(metal_state().options.show_guides, 1);

  // Flag bytes read as 1; without the trailer the position falls back.
  auto* w = reinterpret_cast<uint8_t*>(*h);
  w[0] = 255;
  w[2] = 2;
  // Cuts off the 4 bytes of the trailer, which hold the dialog's position, and leaves 92 bytes.
  tbx_set_handle_size(h, 36 + 2 * 28);
  free_all_balls();
  ASSERT_EQ(read_liquid_metal_params(h), 0);
  EXPECT_EQ(metal_state().options.show_guides, 1);
  EXPECT_EQ(metal_state().options.signed_root, 1);
  EXPECT_EQ(metal_state().options.dialog_h, 100);
  // A count beyond the block reads only the records it holds.
  w = reinterpret_cast<uint8_t*>(*h);
  // 200 drops would need 36 + 200 * 28 = 5636 bytes, but the block has 92, room for (92 - 36) / 28
  // = 2. The pointer is fetched again above because resizing a handle may move its block.
  w[7] = 200;
  free_all_balls();
  ASSERT_EQ(read_liquid_metal_params(h), 0);
  int n = 0;
  for (MetaBall* x = metal_state().ball_list.next; x != &metal_state().ball_list; x = x->next) ++n;
  EXPECT_EQ(n, 2);
  tbx_free_handle(h);
}

TEST_F(LiquidMetalLayer, TheSlidersFollowTheSelectionAndScaleIt) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  begin_work(d);
  MetaBall* a = drop(20, 20, 5, 2.0f, 0.5f, false, true);
  MetaBall* b = drop(50, 30, 10, 1.0f, 0.9f, false, true);
  MetaBall* e = drop(70, 50, 20, 1.0f, 0.7f, false, true);
  drop(10, 60, 40, 1, 1);  // not selected: never scaled, never counted
  sync_ball_sliders();
  LiquidMetalOptions& o = metal_state().options;
  // Each slider shows the largest value in the selection, and here each comes from a different
  // drop: the size from e, the weight from b and the falloff from a. The values are 16.16 numbers.
  EXPECT_EQ(o.size_default, 20 * 65536);
  EXPECT_EQ(o.weight_default, static_cast<int32_t>(0.9 * 65536 + 0.5));
  EXPECT_EQ(o.falloff_default, 2 * 65536);
  o.size_default = 30 * 65536;
  // The slider goes from 20 to 30, so every selected radius grows by the factor 1.5 and the drops
  // keep their proportions.
  apply_size_to_selection();
  EXPECT_FLOAT_EQ(a->radius, 7.5f);
  EXPECT_FLOAT_EQ(b->radius, 15.0f);
  EXPECT_FLOAT_EQ(e->radius, 30.0f);
  // Copied after the change, so the reference uses the new radii. The field agrees only if the old
  // share of each scaled drop was taken out before the new one was added.
  std::vector<MetaBall> placed;
  for (MetaBall* x = metal_state().ball_list.next; x != &metal_state().ball_list; x = x->next) placed.push_back(*x);
  for (int16_t v = 0; v < kHeight; v += 5)
    for (int16_t h = 0; h < kWidth; h += 5) ASSERT_NEAR(field(d, h, v), reference_field(placed, h, v), 1e-4);

  delete_selected_drops();
  o.size_default = 12 * 65536;
  apply_size_to_selection();
  EXPECT_EQ(metal_state().size.default_value, 12.0f) << "after Delete the slider sets the default";
  sync_ball_sliders();
  o.falloff_default = 0x8000;
  apply_smoothness_to_selection();
  EXPECT_EQ(metal_state().falloff.default_value, 0.5f);
  // A falloff of 0 would make the inner and outer radius equal and leave a band of no width, so
  // the default must keep its former 0.5.
  o.falloff_default = 0;
  apply_smoothness_to_selection();
  EXPECT_EQ(metal_state().falloff.default_value, 0.5f) << "0 is never applied";
}

TEST_F(LiquidMetalLayer, StrokesSpaceTheirDropsByPressureAndSize) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  begin_work(d);
  BrushSavePnt first{10 * 65536, 40 * 65536, 0, 0x10000, 0, 0, 0, 0};
  metal_stroke_first_point(&first, 0);
  // The same place with half the pressure. The stroke must keep the first sample's pressure, so a
  // pen resting on the spot neither lays a drop nor changes the size of the next ones.
  BrushSavePnt same{10 * 65536, 40 * 65536, 0, 0x8000, 0, 0, 0, 0};
  metal_stroke_next_point(&same);
  EXPECT_EQ(metal_state().stroke.last_pressure, 1.0f) << "a sample at the last point changes nothing";
  BrushSavePnt next{60 * 65536, 40 * 65536, 0, 0x10000, 0, 0, 0, 0};
  metal_stroke_next_point(&next);
  std::vector<float> xs;
  for (MetaBall* b = metal_state().ball_list.next; b != &metal_state().ball_list; b = b->next) xs.push_back(b->centre_x);
  // The first point lays a drop at 10 and the segment adds six, the last at 58.48. The next would
  // lie at 66.56, past the end at 60, which leaves the 6.56 checked below.
  ASSERT_EQ(xs.size(), 7u) << "10 + 6 x 8.08 < 60";
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 8.08, 1e-3);
  EXPECT_NEAR(metal_state().stroke.distance_to_next, 8.08 * 7 - 50, 1e-3);

  free_all_balls();
  BrushSavePnt light{10 * 65536, 10 * 65536, 0, 0, 0, 0, 0, 0};
  metal_stroke_first_point(&light, 0x0800);
  // Pressure 0 doesn't give a drop of radius 0: the radius is held at the smallest one.
  EXPECT_EQ(metal_state().ball_list.next->radius, kSmallestRadius);
  EXPECT_TRUE(metal_state().ball_list.next->negative) << "Alt makes the stroke's drops negative";
  EXPECT_EQ(metal_state().stroke.distance_to_next, 0.0f);
}

TEST_F(LiquidMetalLayer, RendersWaitForTheEditorAndTheLayerComesBackFromANativeFile) {
  cruiser_plugin* d = layer_with_drops();
  ASSERT_NE(d, nullptr);
  const uint32_t covered = at(d, 40, 40);
  const std::vector<uint32_t> empty(20, kEmptyPixel);
  // Wipes columns 30 to 49 of row 40, so that a render which draws nothing can be told from one
  // that does. The rectangle used further down covers exactly these columns.
  kmwPutPlaneRow(d, 0, 40, 30, 20, empty.data());
  metal_state().busy = true;
  EXPECT_EQ(render_selector(d, nullptr), 0);
  EXPECT_EQ(at(d, 40, 40), kEmptyPixel) << "nothing drawn while the editor runs";
  metal_state().busy = false;
  const ShortRect part{38, 30, 42, 50};
  EXPECT_EQ(render_selector(d, &part), 0);
  EXPECT_EQ(at(d, 40, 40), covered) << "the asked part drawn again";
  EXPECT_EQ(at(d, 40, 40) >> 24, 0u) << "the centre of a drop is covered";

  std::stringstream out;
  ASSERT_EQ(write_native_document(&out, c, false, false), 0);
  std::istringstream in(out.str());
  canvas* back =
      read_native_document(in, TQZStringUTF8("/tmp/liquid_metal.rif"), false, true, false, false, false, false, true);
  ASSERT_NE(back, nullptr);
  cruiser_plugin* again = nullptr;
  // Walks the children of the document that was read and keeps the plug-in layer among them; the
  // links are list nodes, so each is turned back into its owner first.
  for (ListNode* n = back->children.next; n != &back->children; n = n->next)
    if (auto* p = dynamic_cast<cruiser_plugin*>(cruiser::from_link(n))) again = p;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->plugin, entry);
  ASSERT_NE(again->plugin_data, nullptr);
  ASSERT_EQ(tbx_get_handle_size(again->plugin_data), tbx_get_handle_size(d->plugin_data));
  EXPECT_EQ(std::memcmp(*again->plugin_data, *d->plugin_data, tbx_get_handle_size(d->plugin_data)), 0);
  ASSERT_NE(again->source_layer, nullptr);
  for (int16_t v = 0; v < kHeight; v += 3)
    for (int16_t h = 0; h < kWidth; h += 3) {
      ASSERT_EQ(at(again, h, v), at(d, h, v)) << h << "," << v;
      // The bits are compared rather than the floats, so even a change from 0 to -0 on the way
      // through the file would be noticed.
      ASSERT_EQ(std::bit_cast<uint32_t>(field(again, h, v)), std::bit_cast<uint32_t>(field(d, h, v)));
    }
  release_cruiser(back);
}

TEST_F(LiquidMetalLayer, ClearInTheOptionsIsOneUndoStepAndCancelKeepsTheLayer) {
  cruiser_plugin* d = layer_with_drops();
  ASSERT_NE(d, nullptr);
  const int32_t two = kParamsHeaderBytes + 2 * kParamsBallBytes + kParamsTrailerBytes;
  ASSERT_EQ(tbx_get_handle_size(d->plugin_data), two);
  const uint32_t covered = at(d, 40, 40);
  ASSERT_NE(covered, kEmptyPixel);

  // Clear acts on the layer at once, before the dialog ends, so Cancel has to bring back the
  // pixels and the field. The record is written on OK alone and needs no repair.
  EXPECT_EQ(options_with(d, {kClear, kCancel}), kPluginStopped);
  EXPECT_EQ(tbx_get_handle_size(d->plugin_data), two) << "cancel stores nothing";
  EXPECT_EQ(at(d, 40, 40), covered) << "and takes the cleared pixels back";
  EXPECT_NEAR(field(d, 40, 40), 0.5f, 1e-6);

  EXPECT_EQ(options_with(d, {kClear, kOk}), 0);
  EXPECT_EQ(tbx_get_handle_size(d->plugin_data), kParamsHeaderBytes + kParamsTrailerBytes);
  EXPECT_EQ(at(d, 40, 40), kEmptyPixel);
  EXPECT_EQ(field(d, 40, 40), kEmptyField);
  // One undo must bring back three things together: the record with its drops, the pixels and the
  // field. The record's handle is read from the layer again afterwards, since undo may have put
  // another in its place.
  EXPECT_EQ(kmwUndo(), 0);
  ASSERT_NE(d->plugin_data, nullptr);
  EXPECT_EQ(tbx_get_handle_size(d->plugin_data), two) << "undo gives the drops back";
  EXPECT_EQ(at(d, 40, 40), covered);
  EXPECT_NEAR(field(d, 40, 40), 0.5f, 1e-6);
  EXPECT_EQ(kmwRedo(), 0);
  EXPECT_EQ(tbx_get_handle_size(d->plugin_data), kParamsHeaderBytes + kParamsTrailerBytes);
  EXPECT_EQ(at(d, 40, 40), kEmptyPixel) << "redo clears again";
}

// Escape is Cancel: a new layer goes again with everything done to it, an existing one keeps
// its record and gets its pixels back.
TEST_F(LiquidMetalLayer, EscapeCancelsTheEditorAsCancelDoes) {
  ASSERT_NE(entry, nullptr);
  plugintest::layer_from_menu_steps(desktop_, kDialogItems, kIdentifier, plugintest::escape_steps());
  plugintest::drop_stray_return(desktop_);
  EXPECT_EQ(c->children.next, &c->children) << "escape leaves no layer";
  EXPECT_FALSE(metal_state().busy);

  cruiser_plugin* d = layer_with_drops();
  ASSERT_NE(d, nullptr);
  const int32_t two = kParamsHeaderBytes + 2 * kParamsBallBytes + kParamsTrailerBytes;
  const uint32_t covered = at(d, 40, 40);
  ASSERT_NE(covered, kEmptyPixel);
  // Clear is pressed before Escape, so there is a change for Escape to take back.
  EXPECT_EQ(options_answered(d, plugintest::escape_steps(kClear)), kPluginStopped);
  plugintest::drop_stray_return(desktop_);
  ASSERT_NE(d->plugin_data, nullptr);
  EXPECT_EQ(tbx_get_handle_size(d->plugin_data), two) << "escape stores nothing";
  EXPECT_EQ(at(d, 40, 40), covered) << "and takes the cleared pixels back";
  EXPECT_NEAR(field(d, 40, 40), 0.5f, 1e-6);
}

// While the layer is current its plug-in is the current one, so the Layers menu's Options item
// (condition 43) is offered and, run as the menu runs it, opens the layer's own dialog; with an
// image layer current the item stays dimmed and no plug-in counts as current.
TEST_F(LiquidMetalLayer, LayersOptionsIsOfferedForTheLayerAndOpensItsDialog) {
  constexpr int16_t kOptionsCondition = 43;
  cruiser_plugin* d = layer_with_drops();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(c->current_layer, d);
  // The index counts from 0 and the menu's items from 1, hence the added 1; -1 means that no
  // plug-in is current.
  EXPECT_EQ(current_plugin_menu_index() + 1, plugintest::floater_menu_item(kIdentifier));
  EXPECT_EQ(query_menu_condition(kOptionsCondition), 1);

  CommandInvocation invocation{};
  invocation.perform = 1;
  {
    // The answer must exist before the command runs, since the dialog opens and closes inside
    // run_command_by_name; the block ends it before the layer is changed below.
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.clicks({kClear, kOk});
    run_command_by_name("MenuLayers|Options", &invocation);
    EXPECT_TRUE(answer.seen()) << "the layer's options dialog";
  }
  EXPECT_EQ(tbx_get_handle_size(d->plugin_data), kParamsHeaderBytes + kParamsTrailerBytes) << "Clear took the drops";

  new_image_layer(0, 1, -16777216);
  ASSERT_NE(c->current_layer, nullptr);
  ASSERT_EQ(c->current_layer->kind, kind_image_layer);
  EXPECT_EQ(current_plugin_menu_index(), -1);
  EXPECT_EQ(query_menu_condition(kOptionsCondition), 0);
}

TEST_F(LiquidMetalLayer, APenJumpLaysAtMostOneHundredAndOneDrops) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  begin_work(d);
  metal_state().options.spacing = 0x10000;
  BrushSavePnt first{0, 10 * 65536, 0, 0x10000, 0, 0, 0, 0};
  metal_stroke_first_point(&first, 0);
  // A jump of 2000 pixels in one sample, far past the layer's 96 columns. The limit counts the
  // drops laid, whether or not they lie on the layer.
  BrushSavePnt far{2000 * 65536, 10 * 65536, 0, 0x10000, 0, 0, 0, 0};
  metal_stroke_next_point(&far);
  int n = 0;
  for (MetaBall* b = metal_state().ball_list.next; b != &metal_state().ball_list; b = b->next) ++n;
  EXPECT_EQ(n, 1 + 101);
  // The first point's drop isn't part of the limit, so there are 102 in all. The way not yet
  // covered stays behind as a negative distance.
  EXPECT_LT(metal_state().stroke.distance_to_next, 0.0f) << "the next sample goes on laying drops at once";
}


// The suites the started plug-in holds, in its table's order.
std::vector<const void*> held_suites() {
  std::vector<const void*> held;
  for (const PluginSuiteEntry& row : liquid_metal_suite_table) held.push_back(*row.receiver);
  return held;
}

// Refuses one suite by name and hands every other request on to the real acquire_suite, so that
// start-up fails at a known place, the third row of the table.
int32_t acquire_all_but_art_materials(const char* name, int32_t version, const void** suite) {
  if (std::strcmp(name, "KMW Art Material Suite") == 0) {
    *suite = nullptr;
    return kPluginErrorSuite;
  }
  return acquire_suite(name, version, suite);
}

TEST_F(LiquidMetalLayer, StartUpHoldsItsSixSuitesUnloadParksThemAndShutdownReleasesThem) {
  ASSERT_NE(entry, nullptr);
  const std::vector<const void*> started = held_suites();
  const char* names[] = {"AI Block Suite", "KMW Plugin Floater Suite", "KMW Art Material Suite",
                         "KMW Picture Suite", "KMW Go Plugin Brush", "AI KMW User Suite"};
  for (size_t i = 0; i < kLiquidMetalSuiteCount; ++i) {
    EXPECT_STREQ(liquid_metal_suite_table[i].name, names[i]);
    EXPECT_EQ(started[i], find_suite(names[i], liquid_metal_suite_table[i].version)) << names[i];
  }

  PluginMessage m;
  m.basic_suite = &integrated_basic_suite();
  // Unload parks the suite pointers in a block whose address goes into m.globals. The same message
  // is used again below, because a reload takes the pointers back from that block.
  ASSERT_EQ(liquid_metal_plugin_entry(kUnloadSelector, &m), 0);
  const auto* block = reinterpret_cast<const LiquidMetalGlobals*>(m.globals);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->art_material_suite, started[2]) << "the block keeps the art materials before the pictures";
  EXPECT_EQ(block->picture_suite, started[3]);
  EXPECT_EQ(block->user_suite, started[5]);

  EXPECT_EQ(liquid_metal_plugin_entry("AI Shutdown Plug-in", &m), 0);
  for (const void* held : held_suites()) EXPECT_EQ(held, nullptr) << "released and cleared";
  // The last name differs from the start-up selector by a trailing space. Selectors are thus
  // matched in full, and an unknown one returns 0 without touching the suites.
  for (const char* other : {"AI Lock Plug-in", "AI Unlock Plug-in", "AI Startup Plug-in "})
    EXPECT_EQ(liquid_metal_plugin_entry(other, &m), 0) << other;
  EXPECT_EQ(held_suites()[0], nullptr) << "a near-miss of the start-up selector does nothing";

  PluginMessage empty;
  EXPECT_EQ(liquid_metal_plugin_entry(kReloadSelector, &empty), 0);
  EXPECT_EQ(held_suites()[0], nullptr) << "a reload without a block leaves the suites";
  ASSERT_EQ(liquid_metal_plugin_entry(kReloadSelector, &m), 0);
  EXPECT_EQ(held_suites(), started) << "reload puts back the same six";

  // The third suite refused: start-up stops with its code, the first two stay held.
  liquid_metal_plugin_entry("AI Shutdown Plug-in", &m);
  // Static, so the table stays valid for as long as the plug-in may keep its address.
  static const BasicSuite refusing{acquire_all_but_art_materials, release_suite};
  PluginMessage failing;
  failing.basic_suite = &refusing;
  EXPECT_EQ(liquid_metal_plugin_entry(kStartupSelector, &failing), kPluginErrorSuite);
  const std::vector<const void*> partial = held_suites();
  EXPECT_EQ(partial[0], started[0]);
  EXPECT_EQ(partial[1], started[1]);
  for (size_t i = 2; i < kLiquidMetalSuiteCount; ++i) EXPECT_EQ(partial[i], nullptr) << names[i];
  // Puts the six suites back from the block in m, so that TearDown meets the plug-in as SetUp left
  // it.
  liquid_metal_plugin_entry(kReloadSelector, &m);
}

// Rain falls one drop a tick until the press that stops it: about 300 ms of it lays about 18
// drops, all kept by OK.
TEST_F(LiquidMetalLayer, RainLaysADropATickUntilThePress) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  constexpr int16_t kRain = 4, kDropTool = 11;
  // The Shift key does nothing to the rain; the tool button's click stops it, Return ends the editor.
  std::vector<testkit::DialogAnswer::Step> steps{{kRain, {}}};
  // The five keys spread over about 300 ms, some 60 ms each. At 60 ticks a second that is about 18
  // drops.
  for (int i = 0; i < 5; ++i) steps.push_back({0, {}, {-1, -1}, 0, VK_SHIFT, 0});
  steps.push_back({kDropTool, {}});
  steps.push_back({0, {}, {-1, -1}, 0, VK_RETURN, L'\r'});
  EXPECT_EQ(options_answered(d, std::move(steps)), 0);
  ASSERT_NE(d->plugin_data, nullptr);
  // The count follows from the size of the stored record: 18 drops would give 40 + 18 * 28 = 544
  // bytes, and 504 / 28 = 18. The limits are wide because the number depends on how the steps and
  // ticks fall in time.
  const int32_t drops = (tbx_get_handle_size(d->plugin_data) - kParamsHeaderBytes - kParamsTrailerBytes) / kParamsBallBytes;
  EXPECT_GE(drops, 10);
  EXPECT_LE(drops, 24);
}

}  // namespace
