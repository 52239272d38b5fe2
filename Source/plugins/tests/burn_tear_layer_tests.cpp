// The burn, tear and bevel layers: the stored record's byte order and defaults, the numeric
// routines against the library's, the bevel's profile and lighting against values worked out
// by hand, the test pattern's flame against an independent kernel, random burns that stay inside
// the outline, too small and empty layers, the menu with its dialog, options undone and redone,
// and the layer through a native file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "dialog_answer.h"
#include "tbx_menu.h"
#include "plugins/plugin_commands.h"
#include "plugins/modules/module_menus.h"
#include "commands/menu_table.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_plugin.h"
#include "effects/tests/document_window_test.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "plugins/integrated/burn_tear_layer.h"
#include "plugins/plugin_host.h"
#include "plugins/tests/plugin_test_support.h"
#include "QZStringUTF8.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

using namespace BurnAndTear;

constexpr int16_t kSide = 80;
constexpr int16_t kBurnItems = 16, kTearItems = 12, kBevelItems = 29;
constexpr uint32_t kClear = 0xFF000000;

TEST(BurnTearRecord, StoredFieldsAreBigEndianAndComeBackAlike) {
  BurnAndTearParams r;
  r.kind = kBurn;
  ASSERT_EQ(set_builtin_defaults(r), 0);
  r.rows = 0x0102;
  BurnAndTearParams stored = r;
  swap_stored_record(stored);
  const auto* b = reinterpret_cast<const uint8_t*>(&stored);
  EXPECT_EQ(b[18], 0x01);
  EXPECT_EQ(b[19], 0x02);
  // width 0x3333 at byte 28, the burn colour's red 0xC0C0 at 40, direction (0) at 52.
  EXPECT_EQ((std::vector<int>{b[28], b[29], b[30], b[31]}), (std::vector<int>{0, 0, 0x33, 0x33}));
  EXPECT_EQ(b[40], 0xC0);
  EXPECT_EQ(b[10], 1) << "byte fields are stored as they are";
  swap_stored_record(stored);
  EXPECT_EQ(std::memcmp(&stored, &r, sizeof r), 0);
}

TEST(BurnTearRecord, EachKindHasItsBuiltInDefaults) {
  struct Case {
    int32_t kind, width, strength;
    RgbColor16 colour;
    uint8_t grain;
  };
  for (const Case& k : {Case{kBurn, 0x3333, 0x8000, {0xC0C0, 0x9090, 0x4040}, 0},
                        Case{kTear, 0x3333, 0x8000, {0xD2D2, 0xCDCD, 0xC2C2}, 1},
                        Case{kBevelWorld, 0x4000, 0x10000, {0xE0E0, 0x1010, 0x1010}, 0}}) {
    BurnAndTearParams r;
    r.kind = k.kind;
    ASSERT_EQ(set_builtin_defaults(r), 0) << k.kind;
    EXPECT_EQ(r.width, k.width);
    EXPECT_EQ(r.strength, k.strength);
    EXPECT_EQ(r.color.red, k.colour.red);
    EXPECT_EQ(r.color.blue, k.colour.blue);
    EXPECT_EQ(r.paperGrain, k.grain);
    EXPECT_EQ(r.dialogH, -1);
    EXPECT_EQ(r.outsidePortion, 0);
  }
  BurnAndTearParams bevel;
  bevel.kind = kBevelWorld;
  set_builtin_defaults(bevel);
  EXPECT_EQ(bevel.direction, 0x780000);
  EXPECT_EQ(bevel.lightHeight, 0x3C0000);
  BurnAndTearParams other;
  other.kind = 4;
  EXPECT_EQ(set_builtin_defaults(other), kPluginErrorParameter);
}

TEST(BurnTearNumbers, TablesHypotAndAnglesFollowTheLibrary) {
  build_trig_tables();
  for (int d = -180; d <= 360; d += 7) {
    EXPECT_NEAR(table_sin(d), std::sin(d * M_PI / 180), 2e-4) << d;
    EXPECT_NEAR(table_cos(d), std::cos(d * M_PI / 180), 2e-4) << d;
  }
  for (const auto& [a, b] : {std::pair{3.0f, 4.0f}, std::pair{-7.5f, 0.25f}, std::pair{0.0f, -2.0f}, std::pair{1.0f, 1.0f}})
    EXPECT_NEAR(fast_hypot(a, b), std::hypot(a, b), 1e-4 * std::hypot(a, b)) << a << "," << b;
  EXPECT_EQ(fast_hypot(0, 0), 0.0f);
  for (const auto& [x, y] : {std::pair{1.0f, 0.0f}, std::pair{1.0f, 1.0f}, std::pair{-1.0f, 0.2f}, std::pair{-0.3f, -2.0f},
                             std::pair{0.5f, -0.5f}, std::pair{0.0f, 1.0f}, std::pair{2.0f, 0.7f}}) {
    double expected = std::atan2(y, x) * 180 / M_PI;
    if (expected < 0) expected += 360;
    EXPECT_NEAR(vector_angle_degrees(x, y), expected, 1.0) << x << "," << y;
  }
  EXPECT_EQ(vector_angle_degrees(0, 0), 0);
}

TEST(BurnTearNumbers, TheTentBlurKeepsLevelsAndSpreadsAnImpulse) {
  float flat[6] = {2, 2, 2, 2, 2, 2}, scratch[6];
  tent_blur_line(3, flat, 1, 6, scratch);
  for (float v : flat) EXPECT_FLOAT_EQ(v, 2);
  float impulse[5] = {0, 0, 4, 0, 0};
  tent_blur_line(0, impulse, 1, 5, scratch);
  EXPECT_FLOAT_EQ(impulse[2], 4);
  tent_blur_line(1, impulse, 1, 5, scratch);
  EXPECT_FLOAT_EQ(impulse[1], 1);
  EXPECT_FLOAT_EQ(impulse[2], 2);
  EXPECT_FLOAT_EQ(impulse[3], 1);
  EXPECT_FLOAT_EQ(impulse[0], 0);
}

TEST(BurnTearNumbers, TheBevelProfileJoinsItsCliffAndRim) {
  build_trig_tables();
  BurnAndTearParams r;
  r.kind = kBevelWorld;
  set_builtin_defaults(r);
  r.rimSlope = 20 * 0x10000;
  const BevelProfile p = bevel_profile_coefficients(r);
  const float K = 0.5f, h = 0.5f;
  EXPECT_NEAR(bevel_profile(p, K - 1e-4f), h, 1e-3);
  EXPECT_NEAR(bevel_profile(p, K), h, 1e-4);
  EXPECT_NEAR((bevel_profile(p, 1e-3f) - bevel_profile(p, 0)) / 1e-3f, 1.0, 1e-2) << "leaves the base at 45 degrees";
  EXPECT_NEAR((bevel_profile(p, 1.0f) - bevel_profile(p, 0.999f)) / 1e-3f, 0.0, 1e-2) << "flat at the rim's end";
  EXPECT_EQ(bevel_profile(p, -1), 0);
  EXPECT_EQ(bevel_profile(p, 2), p.c4);
  r.cliffPortion = 0x10000;
  const BevelProfile cliff = bevel_profile_coefficients(r);
  EXPECT_EQ(cliff.c5, 0);
  EXPECT_FLOAT_EQ(cliff.c4, h);
  r.cliffPortion = 0;
  const BevelProfile rim = bevel_profile_coefficients(r);
  EXPECT_EQ(rim.c1, 0);
  EXPECT_EQ(rim.c3, 0);
  EXPECT_NEAR(bevel_profile(rim, 0.001f), rim.c4 + rim.c5 * 0.999f * 0.999f, 1e-5);
}

class BurnTearLayer : public effectstest::DocumentWindowTest {
 protected:
  BurnTearLayer() : DocumentWindowTest(kSide + 40, kSide + 40, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
  }
  void TearDown() override {
    close_all_documents(false);
    reset_plugin_host();
    DocumentWindowTest::TearDown();
  }
  // Whole pixels, transparency byte included (the painting helper keeps a layer's).
  static void put(picture* p, ShortRect r, uint32_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left), value);
    for (int16_t y = r.top; y < r.bottom; ++y) p->plane_database(plane_colour)->pb_put(y, r.left, r.right - r.left, row.data());
  }
  PluginEntry* entry(int32_t kind) { return plugintest::started_plugin(kind_identifier(kind)); }
  // An opaque grey square in the middle of a transparent layer, current, for the menu to take.
  layer* source_layer(uint32_t grey = 0x00808080) {
    layer* l = add_layer(20, 20, kSide, kSide, kClear);
    if (!l) return nullptr;
    put(l, ShortRect{10, 10, kSide - 10, kSide - 10}, grey);
    select_layer(c, l, true, false, false);
    c->current_layer = l;
    return l;
  }
  cruiser_plugin* made_with(int32_t kind, int16_t items, std::vector<int16_t> clicks) {
    return plugintest::layer_from_menu(desktop_, items, kind_identifier(kind), std::move(clicks));
  }
  static BurnAndTearParams record_of(cruiser_plugin* d) {
    BurnAndTearParams r;
    if (d && d->plugin_data && *d->plugin_data) std::memcpy(&r, *d->plugin_data, sizeof r);
    swap_stored_record(r);
    return r;
  }
  static void store(cruiser_plugin* d, BurnAndTearParams r) {
    swap_stored_record(r);
    std::memcpy(*d->plugin_data, &r, sizeof r);
  }
  static int32_t render(cruiser_plugin* d, BurnAndTearParams r) {
    build_trig_tables();
    return render_burn_tear(d, r);
  }
};

TEST_F(BurnTearLayer, ThreeKindsAreRegisteredAndListed) {
  for (int32_t kind : {kBurn, kTear, kBevelWorld}) {
    PluginEntry* e = entry(kind);
    ASSERT_NE(e, nullptr) << kind;
    EXPECT_EQ(e->plugin_value, static_cast<uint32_t>(kind));
    EXPECT_NE(plugintest::floater_menu_item(kind_identifier(kind)), 0);
  }
}

TEST_F(BurnTearLayer, OkMakesABurntLayerWhoseFlamesStayInsideTheOutline) {
  ASSERT_NE(source_layer(), nullptr);
  cruiser_plugin* d = made_with(kBurn, kBurnItems, {1});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->plugin, entry(kBurn));
  const BurnAndTearParams r = record_of(d);
  EXPECT_EQ(r.kind, kBurn);
  EXPECT_EQ(r.renderedOk, 1);
  EXPECT_EQ(r.rows, kSide);
  EXPECT_EQ(r.size, kSide);
  int burnt = 0, scorched = 0;
  for (int16_t v = 0; v < kSide; ++v)
    for (int16_t h = 0; h < kSide; ++h) {
      const uint32_t p = at(d, h, v);
      const bool in_square = v >= 10 && v < kSide - 10 && h >= 10 && h < kSide - 10;
      if (!in_square) {
        ASSERT_EQ(p >> 24, 0xFFu) << "outside the outline stays clear at " << h << "," << v;
        continue;
      }
      if (p >> 24 == 0xFF) ++burnt;
      else if ((p & 0x00FFFFFF) != 0x00808080) ++scorched;
    }
  EXPECT_GT(burnt, 0) << "a margin burns holes into the edge";
  EXPECT_GT(scorched, 0);
  // The middle is farther from the edge than any flame reaches.
  EXPECT_EQ(at(d, kSide / 2, kSide / 2), 0x00808080u);
}

// A burn made from a dynamic layer needs that layer's pixels as an image layer: the person is
// asked first, and a Cancel leaves the layer as it was and makes nothing.
TEST_F(BurnTearLayer, ADynamicLayerCurrentIsOfferedForCommittingBeforeItIsBurnt) {
  constexpr int16_t kCommitItems = 4, kCommitCancel = 2;
  ASSERT_NE(source_layer(), nullptr);
  cruiser_plugin* first = made_with(kBurn, kBurnItems, {1});
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(c->current_layer, first);
  testkit::DialogAnswer answer(desktop_, kCommitItems);
  answer.clicks({kCommitCancel});
  invoke_plugin_menu_item(plugintest::floater_menu_item(kind_identifier(kBurn)));
  EXPECT_TRUE(answer.seen()) << "the commit confirmation";
  EXPECT_EQ(c->current_layer, first) << "cancelled: the dynamic layer stays";
  EXPECT_EQ(first->kind, kind_dynamic_layer);
}

// The three kinds take their pixels from a layer or the selection: their items of the
// dynamic-layer menu are dimmed while the document has neither, and the other plug-ins' stay.
TEST_F(BurnTearLayer, TheirMenuItemsWaitForALayerOrASelection) {
  static const unsigned char kTitle[] = "\x07" "Dynamic";
  TbxMenuHandle menu = tbx_create_menu(3311, kTitle);
  reset_plugin_host();
  plugin_host_menus().dynamic_layer_menu = menu;
  start_integrated_plugins();
  ASSERT_EQ(tbx_count_menu_items(menu), plugin_count());
  build_effects_menu();
  const int16_t burn = plugintest::floater_menu_item(kind_identifier(kBurn));
  const int16_t metal = plugintest::floater_menu_item("KMW TWQ Liquid Metal");
  ASSERT_GT(burn, 0);
  ASSERT_GT(metal, 0);

  c->current_layer = nullptr;
  update_menu_state();
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu, burn)) << "nothing to burn";
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu, metal));
  ASSERT_NE(source_layer(), nullptr);
  update_menu_state();
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu, burn)) << "the current layer burns";
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu, metal));

  plugin_host_menus().dynamic_layer_menu = nullptr;
  remove_menu_from_manager(3311);
  tbx_free_menu(menu);
}

TEST_F(BurnTearLayer, TheTestPatternBurnsOneFlameAndADashedCross) {
  layer* l = source_layer();
  ASSERT_NE(l, nullptr);
  put(l, ShortRect{0, 0, kSide, kSide}, 0x00808080);
  cruiser_plugin* d = made_with(kTear, kTearItems, {1});
  ASSERT_NE(d, nullptr);
  BurnAndTearParams r = record_of(d);
  r.testPattern = 1;
  r.jaggedness = 0x10000;
  r.paperGrain = 0;
  ASSERT_EQ(render(d, r), 0);
  // An independent tear kernel: burnt through in the hole (radius 1), else falling from 1 at
  // the hole's rim to 0 a flame breadth out, bent by the flame's shape term; stamped at full size
  // at the centre. The tear then makes the strongest part transparent and fades the rest.
  const double R = 0x3333 / 65536.0 * kSide, H = 1.0;
  const int half = static_cast<int>(H + R);
  auto kernel = [&](double u, double w) {
    const double e = std::hypot(u, w) - H;
    if (e <= 0) return -1.0;
    if (e >= R) return 0.0;
    return (R - e + e * (1 - e * e / (R * R)) / 4) / R;
  };
  double fmax = 0;
  for (int i = -half; i <= half; ++i)
    for (int j = -half; j <= half; ++j) fmax = std::max(fmax, kernel(j + 0.5, i + 0.5));
  int checked = 0;
  for (int v = 0; v < kSide; ++v)
    for (int h = 0; h < kSide; ++h) {
      if (v == kSide / 2 - 1 || v == kSide / 2 || h == kSide / 2 - 1 || h == kSide / 2) continue;
      const int dx = h - kSide / 2, dy = v - kSide / 2;
      const uint32_t p = at(d, static_cast<int16_t>(h), static_cast<int16_t>(v));
      const double value = std::abs(dx) > half || std::abs(dy) > half ? 0.0 : kernel(dx + 0.5, dy + 0.5);
      if (value == 0) {
        ASSERT_EQ(p, 0x00808080u) << "untouched at " << h << "," << v;
      } else if (value < 0 || value > 0.81 * fmax) {
        ASSERT_EQ(p >> 24, 0xFFu) << "torn at " << h << "," << v;
      } else if (value < 0.79 * fmax) {
        const double moved = value * 0.5 / fmax;
        EXPECT_NEAR(static_cast<double>(p >> 24), 255 * moved, 2.0) << h << "," << v;
        if (std::abs(moved - 0.16 * fmax) > 0.01) {
          EXPECT_EQ(p & 0x00FFFFFF, moved > 0.16 * fmax ? 0x00D2CDC2u : 0x00808080u) << h << "," << v;
        }
        ++checked;
      }
    }
  EXPECT_GT(checked, 100);
  // The dashes of the cross: every other pair of pixels of the middle row is torn away.
  EXPECT_EQ(at(d, 4, kSide / 2) >> 24, 0xFFu);
  EXPECT_EQ(at(d, 0, kSide / 2), 0x00808080u);
}

TEST_F(BurnTearLayer, TheBevelLightsItsFlatTopAndFacesTowardsTheLightAreBrighter) {
  ASSERT_NE(source_layer(), nullptr);
  cruiser_plugin* d = made_with(kBevelWorld, kBevelItems, {1});
  ASSERT_NE(d, nullptr);
  // Worked out by hand for the defaults: light 60 degrees up, brightness 1, shine and scatter
  // 0.5, so on the flat top diffuse = sin 60 and specular = 0.25 / ((1 - sin 60) x 5 + 0.5).
  const double lz = std::sin(M_PI / 3), specular = 0.25 / ((1 - lz) * 5 + 0.5);
  const double grey = 128 / 255.0;
  const int red = static_cast<int>(std::min(1.0, grey * lz + specular) * 255.999);
  const int blue = static_cast<int>(std::min(1.0, grey * (0xF0F0 / 65535.0) * lz + (0xF0F0 / 65535.0) * specular) * 255.999);
  const uint32_t top = at(d, kSide / 2, kSide / 2);
  EXPECT_NEAR(static_cast<int>((top >> 16) & 0xFF), red, 1);
  EXPECT_NEAR(static_cast<int>(top & 0xFF), blue, 1);
  // The light comes from the upper left (120 degrees): the left and top slopes face it.
  auto brightness = [&](int16_t h, int16_t v) { return static_cast<int>((at(d, h, v) >> 8) & 0xFF); };
  EXPECT_GT(brightness(12, kSide / 2), brightness(kSide - 13, kSide / 2));
  EXPECT_GT(brightness(kSide / 2, 12), brightness(kSide / 2, kSide - 13));
  EXPECT_EQ(at(d, 2, 2) >> 24, 0xFFu) << "outside the outline stays clear";
}

TEST_F(BurnTearLayer, ATooSmallLayerIsRefusedAndAnEmptyOneLeftAsItIs) {
  ASSERT_NE(source_layer(), nullptr);
  cruiser_plugin* d = made_with(kBurn, kBurnItems, {1});
  ASSERT_NE(d, nullptr);
  BurnAndTearParams r = record_of(d);
  r.rows = 1, r.columns = 3;
  EXPECT_EQ(render(d, r), kPluginErrorCannot);
  EXPECT_EQ(at(d, kSide / 2, kSide / 2), 0x00808080u) << "the layer shows its source";
  // A wholly clear source has no outline: nothing is traced and nothing changes.
  put(d->source_layer, ShortRect{0, 0, kSide, kSide}, kClear);
  r = record_of(d);
  EXPECT_EQ(render(d, r), 0);
  for (int16_t v = 0; v < kSide; v += 5)
    for (int16_t h = 0; h < kSide; h += 5) ASSERT_EQ(at(d, h, v), kClear);
}

TEST_F(BurnTearLayer, CancelTakesTheNewLayerAwayAndRendersLeaveTheLayerAlone) {
  layer* l = source_layer();
  ASSERT_NE(l, nullptr);
  made_with(kBurn, kBurnItems, {16});
  cruiser_plugin* none = dynamic_cast<cruiser_plugin*>(c->current_layer);
  EXPECT_EQ(none, nullptr) << "no burn layer after cancel";

  cruiser_plugin* d = made_with(kTear, kTearItems, {1});
  ASSERT_NE(d, nullptr);
  const uint32_t before = at(d, 12, 40);
  for (const char* selector : {kFloaterRenderSelector, kFloaterResizeSelector, kFloaterUpdateRectSelector}) {
    PluginFloaterLayerMessage m;
    m.layer = d;
    EXPECT_EQ(send_plugin_selector(entry(kTear), selector, &m), 0) << selector;
  }
  EXPECT_EQ(at(d, 12, 40), before);
}

TEST_F(BurnTearLayer, OptionsAreAnUndoStepThatRendersTheRecordItRestores) {
  ASSERT_NE(source_layer(), nullptr);
  cruiser_plugin* d = made_with(kBurn, kBurnItems, {1});
  ASSERT_NE(d, nullptr);
  const BurnAndTearParams first = record_of(d);
  {
    // "burn interior edges" and "use paper grain" switched, then OK.
    testkit::DialogAnswer answer(desktop_, kBurnItems);
    answer.clicks({6, 9, 1});
    PluginFloaterLayerMessage m;
    m.layer = d;
    EXPECT_EQ(send_plugin_selector(entry(kBurn), kFloaterOptionsSelector, &m), 0);
    EXPECT_TRUE(answer.seen());
  }
  const BurnAndTearParams second = record_of(d);
  EXPECT_EQ(second.interiorEdges, 0);
  EXPECT_EQ(second.paperGrain, 1);
  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(record_of(d).interiorEdges, first.interiorEdges);
  EXPECT_EQ(record_of(d).paperGrain, 0);
  EXPECT_EQ(at(d, kSide / 2, kSide / 2), 0x00808080u);
  EXPECT_EQ(kmwRedo(), 0);
  EXPECT_EQ(record_of(d).paperGrain, 1);

  // Options of a layer whose last render failed are refused.
  BurnAndTearParams failed = record_of(d);
  failed.renderedOk = 0;
  store(d, failed);
  PluginFloaterLayerMessage m;
  m.layer = d;
  tbxtest_push_answer(1);
  EXPECT_EQ(send_plugin_selector(entry(kBurn), kFloaterOptionsSelector, &m), kPluginErrorCannot);
  EXPECT_EQ(tbxtest_pending_answers(), 0u) << "the failure was told";
}

TEST_F(BurnTearLayer, SavedDefaultsAreUsedUnlessTooShort) {
  // The presets go to a resource file of the test's own.
  const int16_t presets = tbxtest::open_new_resource_file(tbxtest::test_folder("burn-presets-"), "presets.rsr", 3);
  ASSERT_GT(presets, 0);
  set_floater_preset_file(presets);
  auto save = [](int32_t bytes, const BurnAndTearParams& r) {
    unsigned char name[32] = {0};
    name[0] = static_cast<unsigned char>(std::strlen(kind_identifier(kTear)));
    std::memcpy(name + 1, kind_identifier(kTear), name[0]);
    TbxHandle h = tbx_alloc_handle(bytes);
    std::memcpy(*h, &r, static_cast<size_t>(bytes));
    EXPECT_EQ(kmwStoreData(name, h), 0);
    tbx_free_handle(h);
  };
  BurnAndTearParams mine;
  mine.kind = kTear;
  set_builtin_defaults(mine);
  mine.strength = 0x4000;
  mine.rows = 77;
  save(kRecordBytes - 1, mine);
  BurnAndTearParams r;
  r.kind = kTear;
  EXPECT_EQ(burn_tear_set_defaults(r), 0);
  EXPECT_EQ(r.strength, 0x8000) << "a short copy is ignored";
  save(kRecordBytes, mine);
  r.rows = 5;
  EXPECT_EQ(burn_tear_set_defaults(r), 0);
  EXPECT_EQ(r.strength, 0x4000);
  EXPECT_EQ(r.rows, 5) << "the size is the layer's own";
  set_floater_preset_file(-1);
  tbx_close_resource_file(presets);
}

TEST_F(BurnTearLayer, TheLayerComesBackFromANativeFile) {
  ASSERT_NE(source_layer(), nullptr);
  cruiser_plugin* d = made_with(kBevelWorld, kBevelItems, {1});
  ASSERT_NE(d, nullptr);
  std::stringstream out;
  ASSERT_EQ(write_native_document(&out, c, false, false), 0);
  std::istringstream in(out.str());
  canvas* back = read_native_document(in, TQZStringUTF8("/tmp/burn.rif"), false, true, false, false, false, false, true);
  ASSERT_NE(back, nullptr);
  cruiser_plugin* again = nullptr;
  for (ListNode* n = back->children.next; n != &back->children; n = n->next)
    if (auto* p = dynamic_cast<cruiser_plugin*>(cruiser::from_link(n))) again = p;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->plugin, entry(kBevelWorld));
  ASSERT_NE(again->plugin_data, nullptr);
  ASSERT_EQ(tbx_get_handle_size(again->plugin_data), kRecordBytes);
  EXPECT_EQ(std::memcmp(*again->plugin_data, *d->plugin_data, kRecordBytes), 0);
  for (int16_t v = 0; v < kSide; v += 7)
    for (int16_t h = 0; h < kSide; h += 9) ASSERT_EQ(at(again, h, v), at(d, h, v)) << h << "," << v;
  release_cruiser(back);
}

// An outside part chosen in the options grows the layer. Undo and redo render the record they
// give back, and the layer shrinks and grows again with it, in place: the steps being undone and
// redone stand for that, and no new step comes into the lists meanwhile.
TEST_F(BurnTearLayer, UndoAndRedoOfAnOutsidePartShrinkAndGrowTheLayerInPlace) {
  ASSERT_NE(source_layer(), nullptr);
  cruiser_plugin* d = made_with(kBevelWorld, kBevelItems, {1});
  ASSERT_NE(d, nullptr);
  const ShortRect before = d->bounds;
  const uint32_t middle = at(d, kSide / 2, kSide / 2);
  auto steps = [&](const ListHead& list) {
    int n = 0;
    for (const ListNode* r = list.next; r != &list; r = r->next) ++n;
    return n;
  };
  const int steps_before = steps(c->undo_records);
  {
    // A click on the outside portion's slider track, well right of its thumb at 0, then OK, in
    // the options the layer's menu item opens.
    testkit::DialogAnswer answer(desktop_, kBevelItems);
    answer.answer({{10, {}, {330, 4}}, {1, {}}});
    show_dynamic_layer_options(d);
    EXPECT_TRUE(answer.seen());
  }
  ASSERT_GT(record_of(d).outsidePortion, 0.0f);
  const ShortRect grown = d->bounds;
  ASSERT_LT(grown.top, before.top);
  ASSERT_LT(grown.left, before.left);
  const int16_t dv = static_cast<int16_t>(before.top - grown.top), dh = static_cast<int16_t>(before.left - grown.left);
  const uint32_t grown_middle = at(d, static_cast<int16_t>(kSide / 2 + dh), static_cast<int16_t>(kSide / 2 + dv));
  // The outside part rings the square (10 to kSide - 10 of the source) on all four sides, a few
  // pixels out from each edge, and leaves the grown layer's corners clear.
  const int16_t centre_h = static_cast<int16_t>(kSide / 2 + dh), centre_v = static_cast<int16_t>(kSide / 2 + dv);
  const int16_t last_v = static_cast<int16_t>(d->height - 1), last_h = static_cast<int16_t>(d->width - 1);
  for (const auto& [h, v] : {std::pair<int16_t, int16_t>{centre_h, static_cast<int16_t>(dv + 10 - 4)},
                             {centre_h, static_cast<int16_t>(dv + kSide - 10 + 3)},
                             {static_cast<int16_t>(dh + 10 - 4), centre_v},
                             {static_cast<int16_t>(dh + kSide - 10 + 3), centre_v}})
    EXPECT_NE(at(d, h, v) >> 24, 0xFFu) << "outside part at " << h << "," << v;
  for (const auto& [h, v] : {std::pair<int16_t, int16_t>{0, 0}, {last_h, last_v}})
    EXPECT_EQ(at(d, h, v) >> 24, 0xFFu) << "corner " << h << "," << v;
  const int undo_steps = steps(c->undo_records);

  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(record_of(d).outsidePortion, 0.0f);
  EXPECT_EQ(d->bounds, before);
  EXPECT_EQ(at(d, kSide / 2, kSide / 2), middle);
  EXPECT_EQ(steps(c->undo_records), steps_before) << "one undo takes the whole change back";
  EXPECT_EQ(steps(c->redo_records), undo_steps - steps_before);

  EXPECT_EQ(kmwRedo(), 0);
  EXPECT_GT(record_of(d).outsidePortion, 0.0f);
  EXPECT_EQ(d->bounds, grown);
  EXPECT_EQ(at(d, static_cast<int16_t>(kSide / 2 + dh), static_cast<int16_t>(kSide / 2 + dv)), grown_middle);
  EXPECT_EQ(steps(c->undo_records), undo_steps);
  EXPECT_EQ(steps(c->redo_records), 0);
}

}  // namespace
