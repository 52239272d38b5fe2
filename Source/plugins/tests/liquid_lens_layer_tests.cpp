// The liquid lens: a new lens from the menu (canvas-sized, empty, gone again on Cancel), its
// render against the image read pixel by pixel, the dab kernels against their offsets worked out
// apart, the stroke's spacing and its dab limit, the editor's buttons, undo and the layer through
// a native file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <sstream>

#include "dialog_answer.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "effects/tests/document_window_test.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "plugins/integrated/liquid_lens_layer.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "plugins/tests/plugin_test_support.h"
#include "QZStringUTF8.h"
#include "app/values/random_numbers.h"
#include "tbx_memory.h"
#include "TbxEventRecord.h"

namespace {

using namespace LiquidLens;

constexpr int16_t kHeight = 48, kWidth = 64;
constexpr int16_t kDialogItems = 16;
constexpr int16_t kOk = 1, kReset = 2, kClear = 3, kCancel = 16;

class LiquidLensLayer : public effectstest::DocumentWindowTest {
 protected:
  LiquidLensLayer() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
    entry = plugintest::started_plugin(kIdentifier);
    saved_settings = liquid_lens_state();
    for (int16_t v = 0; v < kHeight; ++v)
      for (int16_t h = 0; h < kWidth; ++h) {
        const uint32_t value = 0xAB000000u | static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(h) << 8 |
                               static_cast<uint32_t>((v * 7 + h) & 0xFF);
        c->plane_database(plane_colour)->pb_put_nomask(v, h, 1, &value);
      }
  }
  void TearDown() override {
    liquid_lens_state() = saved_settings;
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
  }
  cruiser_plugin* made_with(std::vector<int16_t> clicks) {
    return plugintest::layer_from_menu(desktop_, kDialogItems, kIdentifier, std::move(clicks));
  }
  int32_t options(cruiser_plugin* d, std::vector<int16_t> clicks) {
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.clicks(std::move(clicks));
    PluginFloaterLayerMessage m;
    m.layer = d;
    const int32_t result = send_plugin_selector(entry, kFloaterOptionsSelector, &m);
    EXPECT_TRUE(answer.seen());
    return result;
  }
  static float field(cruiser_plugin* d, int32_t plane, int16_t h, int16_t v) {
    uint32_t bits = 0;
    kmwGetPlaneRow(d->source_layer, plane, v, h, 1, &bits);
    return std::bit_cast<float>(bits);
  }
  static void set_field(cruiser_plugin* d, int16_t h, int16_t v, float dx, float dy) {
    const uint32_t a = std::bit_cast<uint32_t>(dx), b = std::bit_cast<uint32_t>(dy);
    kmwPutPlaneRow(d->source_layer, kHorizontalPlane, v, h, 1, &a);
    kmwPutPlaneRow(d->source_layer, kVerticalPlane, v, h, 1, &b);
  }
  // The image beneath the lens: the canvas, the lens being its only layer.
  uint32_t image(int h, int v) const { return at(c, static_cast<int16_t>(h), static_cast<int16_t>(v)) & 0x00FFFFFF; }
  // The state a dab works in, as the editor fills it, with a scratch buffer made on demand.
  void work_on(cruiser_plugin* d) {
    ASSERT_TRUE(fill_lens_state(d));
    ASSERT_EQ(allocate_lens_rows(), 0);
  }

  PluginEntry* entry = nullptr;
  LiquidLensState saved_settings;
};

TEST_F(LiquidLensLayer, TheMenuMakesAnEmptyCanvasSizedLensAndCancelTakesItAway) {
  ASSERT_NE(entry, nullptr);
  made_with({kCancel});
  EXPECT_EQ(c->children.next, &c->children) << "a cancelled lens leaves no layer";

  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kind_dynamic_layer);
  EXPECT_EQ(d->plugin, entry);
  EXPECT_EQ(d->bounds, (ShortRect{0, 0, kHeight, kWidth}));
  EXPECT_NE(d->plugin_flags & kFloaterFixedSize, 0u);
  ASSERT_NE(d->source_layer, nullptr);
  EXPECT_EQ(d->name.rfind("Liquid Lens", 0), 0u) << d->name;
  for (int16_t v = 0; v < kHeight; v += 5)
    for (int16_t h = 0; h < kWidth; h += 7) {
      ASSERT_EQ(at(d, h, v), kEmptyPixel) << h << "," << v;
      ASSERT_EQ(field(d, kHorizontalPlane, h, v), 0.0f);
      ASSERT_EQ(field(d, kVerticalPlane, h, v), 0.0f);
    }
  // The settings went with the lens, big-endian, tool first.
  ASSERT_NE(d->plugin_data, nullptr);
  EXPECT_EQ(tbx_get_handle_size(d->plugin_data), 24);
  EXPECT_EQ((*d->plugin_data)[0], liquid_lens_state().lens_type);
  EXPECT_EQ(lens_state().busy, 0);

  // Whatever changes beneath, the whole lens is recomputed.
  ShortRect answer{};
  const ShortRect corner{0, 0, 1, 1};
  PluginFloaterUpdateRectMessage m;
  m.layer = d;
  m.changed = &corner;
  m.answer = &answer;
  EXPECT_EQ(send_plugin_selector(entry, kFloaterUpdateRectSelector, &m), 0);
  EXPECT_EQ(answer, (ShortRect{0, 0, kHeight, kWidth}));

  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(c->children.next, &c->children);
}

TEST_F(LiquidLensLayer, EscapeCancelsTheEditorAndTakesTheNewLensAway) {
  ASSERT_NE(entry, nullptr);
  plugintest::layer_from_menu_steps(desktop_, kDialogItems, kIdentifier, plugintest::escape_steps());
  plugintest::drop_stray_return(desktop_);
  EXPECT_EQ(c->children.next, &c->children) << "escape leaves no layer";
  EXPECT_EQ(lens_state().busy, 0);

  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  set_field(d, 10, 10, 3.0f, -2.0f);
  testkit::DialogAnswer answer(desktop_, kDialogItems);
  answer.answer(plugintest::escape_steps(kClear));
  PluginFloaterLayerMessage m;
  m.layer = d;
  EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), kPluginStopped);
  EXPECT_TRUE(answer.seen());
  plugintest::drop_stray_return(desktop_);
  EXPECT_EQ(c->current_layer, d) << "an existing lens stays";
  EXPECT_EQ(field(d, kHorizontalPlane, 10, 10), 3.0f) << "with the field Clear had emptied";
  EXPECT_EQ(field(d, kVerticalPlane, 10, 10), -2.0f);
}

TEST_F(LiquidLensLayer, EachDisplacedPixelShowsTheImageAtItsDisplacedPlace) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  auto dx_of = [](int h, int v) { return static_cast<float>((h * 3 + v) % 5 - 2); };
  auto dy_of = [](int h, int v) { return static_cast<float>((v * 2 + h) % 7 - 3); };
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; ++h) set_field(d, h, v, dx_of(h, v), dy_of(h, v));
  set_field(d, 5, 5, 0.0f, -0.0f);  // negative zero is no displacement either
  // The rectangle the host names is ignored: every pixel is rendered again.
  render_dynamic_layer_rect(d, ShortRect{0, 0, 1, 1});
  for (int v = 0; v < kHeight; ++v)
    for (int h = 0; h < kWidth; ++h) {
      const float dx = h == 5 && v == 5 ? 0.0f : dx_of(h, v), dy = h == 5 && v == 5 ? 0.0f : dy_of(h, v);
      const int sh = h + static_cast<int>(dx), sv = v + static_cast<int>(dy);
      const bool still = dx == 0.0f && dy == 0.0f;
      // The host's interpolated read is exact inside the document; at its last column and row it
      // is the host's own affair.
      if (!still && (sh < 0 || sv < 0 || sh >= kWidth - 1 || sv >= kHeight - 1)) continue;
      ASSERT_EQ(at(d, static_cast<int16_t>(h), static_cast<int16_t>(v)), still ? kEmptyPixel : image(sh, sv))
          << h << "," << v;
    }

  // While the editor (or another render) runs, a render leaves the lens alone.
  set_field(d, 10, 10, 1.0f, 1.0f);
  const uint32_t before = at(d, 10, 10);
  lens_state().busy = 1;
  render_dynamic_layer_rect(d, ShortRect{0, 0, kHeight, kWidth});
  lens_state().busy = 0;
  EXPECT_EQ(at(d, 10, 10), before);
  render_dynamic_layer_rect(d, ShortRect{0, 0, kHeight, kWidth});
  EXPECT_EQ(at(d, 10, 10), image(11, 11));
}

// With no displacement before the dab, a pixel's new displacement is just the dab's offset there.
struct KernelCase {
  uint8_t kind;
  uint8_t option;
  int32_t strength;  // 16.16
  float px, py;      // the pixel, relative to the dab's centre
};

TEST_F(LiquidLensLayer, EveryKernelAddsItsOwnOffsetToAnEmptyField) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  const float cx = 30.0f, cy = 20.0f, r = 6.0f, s = 0.5f;  // inner radius 3, outer 9
  const KernelCase cases[] = {
      {kPushDab, 0, 0x10000, 0, 0},     {kPushDab, 0, 0x10000, 4, 0},    {kPushDab, 1, 0x10000, 0, -2},
      {kTwirlDab, 0, 0x8000, 2, 1},     {kTwirlDab, 1, -0x8000, 2, 1},   {kTwirlBackDab, 0, 0x8000, -1, 2},
      {kBulgeDab, 0, 0x4000, 2, -2},    {kBulgeDab, 0, 0x4000, 5, 3},    {kPinchDab, 1, 0x4000, -2, 1},
      {kTwirlDab, 0, 0, 2, 2},          {kPinchDab, 0, 0, 2, 2},
  };
  for (const KernelCase& k : cases) {
    work_on(d);
    clear_lens_field();
    liquid_lens_state().params[kLensStrength] = k.strength;
    LensDab dab;
    dab.cx = cx;
    dab.cy = cy;
    dab.vx = 2.0f;
    dab.vy = -1.0f;
    dab.radius = r;
    dab.smoothness = s;
    dab.option = k.option;
    dab.kind = k.kind;
    prepare_lens_dab(dab);
    EXPECT_FLOAT_EQ(dab.inner, 3.0f);
    EXPECT_FLOAT_EQ(dab.outer, 9.0f);
    apply_lens_dab(dab);
    // The weights worked out here from the distance alone.
    const double dist = std::hypot(k.px, k.py);
    const double u = dist < 3.0 ? 0.0 : (dist - 3.0) / 6.0;
    const double linear = 1.0 - u, smooth = 1.0 - u * u * (3.0 - 2.0 * u);
    const double t = (k.option ? -smooth : smooth) * (k.strength / 65536.0);
    double ox = 0, oy = 0;
    switch (k.kind) {
      case kPushDab:
        ox = (k.option ? -2.0 : 2.0) * linear;
        oy = (k.option ? 1.0 : -1.0) * linear;
        break;
      case kTwirlDab:
        ox = t * k.py;
        oy = -t * k.px;
        break;
      case kTwirlBackDab:
        ox = -t * k.py;
        oy = t * k.px;
        break;
      case kBulgeDab:
        ox = -t * k.px;
        oy = -t * k.py;
        break;
      case kPinchDab:
        ox = t * k.px;
        oy = t * k.py;
        break;
    }
    const auto h = static_cast<int16_t>(cx + k.px), v = static_cast<int16_t>(cy + k.py);
    EXPECT_NEAR(field(d, kHorizontalPlane, h, v), ox, 1e-4) << int(k.kind) << " at " << k.px << "," << k.py;
    EXPECT_NEAR(field(d, kVerticalPlane, h, v), oy, 1e-4) << int(k.kind) << " at " << k.px << "," << k.py;
    // Beyond the outer radius nothing moves.
    EXPECT_EQ(field(d, kHorizontalPlane, static_cast<int16_t>(cx + 10), static_cast<int16_t>(cy)), 0.0f);
    free_lens_buffers();
  }
}

TEST_F(LiquidLensLayer, RelaxHalvesTheDisplacementAtTheCentreAndTheOptionKeyGrowsIt) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  for (const auto& [option, factor] : {std::pair{uint8_t{0}, 0.5f}, std::pair{uint8_t{1}, 1.5f}}) {
    work_on(d);
    for (int16_t v = 10; v < 30; ++v)
      for (int16_t h = 20; h < 40; ++h) set_field(d, h, v, 4.0f, -2.0f);
    LensDab dab;
    dab.cx = 30.0f;
    dab.cy = 20.0f;
    dab.radius = 4.0f;
    dab.smoothness = 1.0f;  // inner radius 0, the footprint twice the radius
    dab.option = option;
    dab.kind = kRelaxDab;
    lay_lens_dab(dab);
    EXPECT_FLOAT_EQ(field(d, kHorizontalPlane, 30, 20), 4.0f * factor);
    EXPECT_FLOAT_EQ(field(d, kVerticalPlane, 30, 20), -2.0f * factor);
    EXPECT_FLOAT_EQ(field(d, kHorizontalPlane, 39, 20), 4.0f) << "outside the footprint";
    // The dab's rectangle was rendered at once: the centre shows the image it now points at.
    EXPECT_EQ(at(d, 30, 20), image(30 + static_cast<int>(4.0f * factor), 20 + static_cast<int>(-2.0f * factor)));
    free_lens_buffers();
  }
}

TEST_F(LiquidLensLayer, ADabThatMissesTheLensChangesAndAllocatesNothing) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  work_on(d);
  LensDab dab;
  dab.cx = -30.0f;
  dab.cy = 10.0f;
  dab.vx = 5.0f;
  dab.radius = 5.0f;
  dab.smoothness = 1.0f;
  lay_lens_dab(dab);
  EXPECT_EQ(lens_state().scratch, nullptr);
  EXPECT_EQ(field(d, kHorizontalPlane, 0, 10), 0.0f);
  free_lens_buffers();
}

TEST_F(LiquidLensLayer, AStrokeLaysDabsASpacingApartAndAtMostAHundredAndOnePerSegment) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  work_on(d);
  LiquidLensState& s = liquid_lens_state();
  LensStroke& k = lens_state().stroke;
  set_lens_size(10 << 16);
  s.params[kLensSpacing] = 0x8000;  // half the radius
  s.dab_kind = kPushDab;
  auto point = [](float x, float y, int32_t pressure) {
    BrushSavePnt p{};
    p.h = static_cast<int32_t>(x * 65536.0f);
    p.v = static_cast<int32_t>(y * 65536.0f);
    p.pressure = pressure;
    return p;
  };
  BrushSavePnt p = point(10, 24, 0x10000);
  lens_stroke_first_point(&p, 0);
  EXPECT_FLOAT_EQ(k.to_next_dab, 5.0f);
  // Shorter than the way to the first dab: nothing is laid, the way gets shorter.
  p = point(13, 24, 0x10000);
  lens_stroke_next_point(&p);
  EXPECT_FLOAT_EQ(k.to_next_dab, 2.0f);
  for (int16_t h = 0; h < kWidth; ++h) ASSERT_EQ(field(d, kHorizontalPlane, h, 24), 0.0f);
  // Twelve more pixels: dabs at 15 and 20; the 5 left are not more than a step, so the next dab
  // lies 0 further on.
  p = point(25, 24, 0x10000);
  lens_stroke_next_point(&p);
  EXPECT_FLOAT_EQ(k.to_next_dab, 0.0f);
  EXPECT_NE(field(d, kHorizontalPlane, 20, 24), 0.0f);
  // The push vector points against the motion: the image is dragged along it.
  EXPECT_LT(field(d, kHorizontalPlane, 25, 24), 0.0f);

  // No pressure: the smallest radius still; a tiny spacing stops at 101 dabs in one segment.
  s.params[kLensSpacing] = 65;  // about 0.001
  p = point(10, 10, 0);
  lens_stroke_first_point(&p, 0);
  const float first = k.to_next_dab;
  p = point(40, 10, 0);
  lens_stroke_next_point(&p);
  const float step = k.spacing * kSmallestStrokeRadius;
  EXPECT_NEAR(k.to_next_dab, step - (30.0f - first - 100 * step), 1e-3);
  EXPECT_LT(k.to_next_dab, 0.0f) << "the rest of the segment is left behind";
  free_lens_buffers();
}

TEST_F(LiquidLensLayer, TheEditorsButtonsChooseTheToolResetAndClear) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  LiquidLensState& s = liquid_lens_state();
  s.lens_type = 3;
  // The seventh tool's button, then OK: the lens keeps that tool.
  EXPECT_EQ(options(d, {15, kOk}), 0);
  EXPECT_EQ(s.lens_type, 7);
  EXPECT_EQ((*d->plugin_data)[0], 7);
  // Another tool, then Reset: back to the tool the editor opened with.
  EXPECT_EQ(options(d, {10, kReset, kOk}), 0);
  EXPECT_EQ(s.lens_type, 7);

  // Clear removes every displacement and leaves the lens transparent; OK is an undo step.
  for (int16_t v = 0; v < kHeight; ++v) set_field(d, 3, v, 2.0f, 1.0f);
  render_dynamic_layer_rect(d, ShortRect{0, 0, kHeight, kWidth});
  const uint32_t shown = at(d, 3, 4);
  ASSERT_NE(shown, kEmptyPixel);
  auto undo_steps = [this] {
    int n = 0;
    for (ListNode* r = c->undo_records.next; r != &c->undo_records; r = r->next) ++n;
    return n;
  };
  const int steps = undo_steps();
  EXPECT_EQ(options(d, {kClear, kOk}), 0);
  EXPECT_EQ(field(d, kHorizontalPlane, 3, 4), 0.0f);
  EXPECT_EQ(at(d, 3, 4), kEmptyPixel);
  EXPECT_EQ(undo_steps(), steps + 1) << "changing a lens is one undo step";
  // Undo brings back the field and pixels from before the editor, both planes; redo the cleared.
  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(field(d, kHorizontalPlane, 3, 4), 2.0f);
  EXPECT_EQ(field(d, kVerticalPlane, 3, 4), 1.0f);
  EXPECT_EQ(at(d, 3, 4), shown);
  EXPECT_EQ(kmwRedo(), 0);
  EXPECT_EQ(field(d, kHorizontalPlane, 3, 4), 0.0f);
  EXPECT_EQ(field(d, kVerticalPlane, 3, 4), 0.0f);
  EXPECT_EQ(at(d, 3, 4), kEmptyPixel);

  // Cancel leaves the lens as it was, cleared field or not, and remembers where the dialog was.
  set_field(d, 8, 8, 2.0f, 0.0f);
  // Further right than any screen: the dialog is kept on the screen and its place remembered.
  s.dialog_left = 30000;
  EXPECT_EQ(options(d, {kClear, kCancel}), kPluginStopped);
  EXPECT_EQ(field(d, kHorizontalPlane, 8, 8), 2.0f);
  EXPECT_LT(s.dialog_left, 30000);
  EXPECT_EQ(lens_state().busy, 0);
  EXPECT_EQ(lens_state().scratch, nullptr) << "the editor gives its buffers back";

  // "a" renders the whole lens again from its field; Return is OK.
  set_field(d, 12, 12, 1.0f, 0.0f);
  {
    testkit::DialogAnswer answer(desktop_, kDialogItems);
    answer.answer({{9, L"a\r"}});
    PluginFloaterLayerMessage m;
    m.layer = d;
    EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(s.lens_type, 1);
  EXPECT_EQ(at(d, 12, 12), image(13, 12));
}

TEST_F(LiquidLensLayer, ALensComesBackFromANativeFileWithItsFieldAndSettings) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  for (int16_t v = 0; v < kHeight; ++v)
    for (int16_t h = 0; h < kWidth; h += 3) set_field(d, h, v, 1.0f, -1.0f);
  render_dynamic_layer_rect(d, ShortRect{0, 0, kHeight, kWidth});
  std::stringstream out;
  ASSERT_EQ(write_native_document(&out, c, false, false), 0);
  std::istringstream in(out.str());
  canvas* back = read_native_document(in, TQZStringUTF8("/tmp/liquid-lens.rif"), false, true, false, false, false,
                                      false, true);
  ASSERT_NE(back, nullptr);
  cruiser_plugin* again = nullptr;
  for (ListNode* n = back->children.next; n != &back->children; n = n->next)
    if (auto* p = dynamic_cast<cruiser_plugin*>(cruiser::from_link(n))) again = p;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->plugin, entry);
  EXPECT_EQ(again->bounds, d->bounds);
  ASSERT_NE(again->source_layer, nullptr);
  ASSERT_NE(again->plugin_data, nullptr);
  EXPECT_EQ(std::memcmp(*again->plugin_data, *d->plugin_data, 24), 0);
  for (int16_t v = 0; v < kHeight; v += 5)
    for (int16_t h = 0; h < kWidth; h += 2) {
      ASSERT_EQ(field(again, kHorizontalPlane, h, v), field(d, kHorizontalPlane, h, v)) << h << "," << v;
      ASSERT_EQ(field(again, kVerticalPlane, h, v), field(d, kVerticalPlane, h, v)) << h << "," << v;
      ASSERT_EQ(at(again, h, v), at(d, h, v)) << h << "," << v;
    }
  release_cruiser(back);
}

TEST_F(LiquidLensLayer, TheCircleToolPushesByTheDragAndTheOptionKeyPullsInstead) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  for (const auto& [modifiers, sign] : {std::pair{0u, -1.0f}, std::pair{uint32_t{kTbxOptionKey}, 1.0f}}) {
    work_on(d);
    clear_lens_field();
    liquid_lens_state().smoothness_copy = 0.5f;
    // The strength plays no part in this tool.
    liquid_lens_state().params[kLensStrength] = 0x30000;
    circle_tool_dab(30.0f, 20.0f, 6.0f, 8.0f, modifiers);  // a radius of 10
    EXPECT_FLOAT_EQ(field(d, kHorizontalPlane, 30, 20), sign * 6.0f);
    EXPECT_FLOAT_EQ(field(d, kVerticalPlane, 30, 20), sign * 8.0f);
    EXPECT_EQ(field(d, kHorizontalPlane, 30, 36), 0.0f) << "past one and a half radii";
    free_lens_buffers();
  }
}

// A quick click comes and goes between two looks at the button; it still ends the rain, and is
// taken there: the tool button clicked to stop it does not change the tool.
TEST_F(LiquidLensLayer, AQuickClickStopsTheRainAndDoesNothingElse) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  constexpr int16_t kRain = 4, kCircleTool = 9;
  liquid_lens_state().lens_type = 3;
  EXPECT_EQ(options(d, {kRain, kCircleTool, kOk}), 0);
  EXPECT_EQ(liquid_lens_state().lens_type, 3);
  EXPECT_EQ(lens_state().busy, 0);
}

// Rain falls at a pace a person can follow, one drop a tick, and stops at the press: each drop
// draws three numbers from the program's generator, so its steps count the drops.
TEST_F(LiquidLensLayer, RainLaysADropATickUntilThePress) {
  cruiser_plugin* d = made_with({kOk});
  ASSERT_NE(d, nullptr);
  constexpr int16_t kRain = 4, kCircleTool = 9;
  const int32_t before = random_seed_value();
  testkit::DialogAnswer answer(desktop_, kDialogItems);
  // The Shift key does nothing to the rain: five of them let it fall for about 300 ms, until the
  // click that stops it; Return then ends the editor.
  std::vector<testkit::DialogAnswer::Step> steps{{kRain, {}}};
  for (int i = 0; i < 5; ++i) steps.push_back({0, {}, {-1, -1}, 0, VK_SHIFT, 0});
  steps.push_back({kCircleTool, {}});
  steps.push_back({0, {}, {-1, -1}, 0, VK_RETURN, L'\r'});
  answer.answer(steps);
  PluginFloaterLayerMessage m;
  m.layer = d;
  EXPECT_EQ(send_plugin_selector(entry, kFloaterOptionsSelector, &m), 0);
  EXPECT_TRUE(answer.seen());
  const int32_t after = g_random_state;
  g_random_state = before;
  int draws = 0;
  while (g_random_state != after && draws < 100000) {
    advance_random_seed();
    ++draws;
  }
  EXPECT_EQ(draws % 3, 0);
  EXPECT_GE(draws / 3, 10) << "300 ms of rain";
  EXPECT_LE(draws / 3, 24) << "300 ms of rain";
}

}  // namespace
