// The host's suites as plug-ins reach them: the basic suite's lookup by name and version, the
// memory blocks, the dynamic-layer suite's layers, source pixels and checks, the picture suite's
// runs and composite reads; and the integrated plug-ins' frame (suite discipline, Unload and
// Reload, dispatch by exact selector name).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include <cstring>
#include <string>
#include <vector>

#include "document/layers/current_layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/cruiser_group.h"
#include "selection/selection_state.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "effects/tests/document_window_test.h"
#include "plugins/tests/plugin_test_support.h"
#include "plugins/integrated/integrated_frame.h"
#include "plugins/suites/art_material_suite.h"
#include "plugins/suites/picture_suite.h"
#include "content/current_paper.h"
#include "document/tree/document_globals.h"
#include "QZStringUTF8.h"
#include "rip.h"

namespace {

struct SuiteCase {
  const char* name;
  int32_t version;
  bool found;
};

TEST(BasicSuite, SuitesAreFoundByExactNameUpToTheirHighestVersion) {
  const SuiteCase cases[] = {
      {"AI Block Suite", 2, true},           {"AI Block Suite", 0, true},
      {"AI Block Suite", -1, true},          {"AI Block Suite", 3, false},
      {"ai block suite", 2, false},          {"KMW Plugin Floater Suite", 1, true},
      {"KMW Plugin Floater Suite", 2, false}, {"KMW Picture Suite", 2, true},
      {"AI KMW User Suite", 1, true},        {"AI KMW User Suite", 2, false},
      {"No Such Suite", 1, false},          {"KMW Art Material Suite", 1, true},
      {"KMW Art Material Suite", 2, false},
  };
  const BasicSuite& basic = integrated_basic_suite();
  for (const SuiteCase& c : cases) {
    const void* suite = reinterpret_cast<const void*>(1);
    const int32_t result = basic.acquire(c.name, c.version, &suite);
    EXPECT_EQ(result, c.found ? 0 : kPluginErrorSuite) << c.name << " " << c.version;
    EXPECT_EQ(suite != nullptr, c.found) << c.name << " " << c.version;
  }
  EXPECT_EQ(basic.acquire("AI Block Suite", 2, nullptr), kPluginErrorParameter);
  // Built once and kept; plug-ins from files get tables of their own.
  EXPECT_EQ(find_suite("KMW Picture Suite", 1), find_suite("KMW Picture Suite", 2));
  const void* from_file = nullptr;
  EXPECT_EQ(file_basic_suite().acquire("KMW Picture Suite", 2, &from_file), 0);
  EXPECT_NE(from_file, find_suite("KMW Picture Suite", 2));
  EXPECT_EQ(basic.release_suite(from_file), 0);
}

TEST(BlockSuite, BlocksKnowTheirSizeAndKeepTheirBytesWhenTheyGrow) {
  void* block = nullptr;
  ASSERT_EQ(kmwAllocateBlock(100, &block), 0);
  ASSERT_NE(block, nullptr);
  int32_t size = 0;
  EXPECT_EQ(kmwGetBlockSize(block, &size), 0);
  EXPECT_EQ(size, 100);
  for (int i = 0; i < 100; ++i) static_cast<uint8_t*>(block)[i] = static_cast<uint8_t>(i * 7);
  void* same = nullptr;
  EXPECT_EQ(kmwReallocateBlock(block, 100, &same), 0);
  EXPECT_EQ(same, block);
  void* grown = nullptr;
  ASSERT_EQ(kmwReallocateBlock(block, 5000, &grown), 0);
  // Plug-ins keep pointers and doubles in their blocks: both stay aligned as malloc's are.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(kmwGetBlockSize(grown, &size), 0);
  EXPECT_EQ(size, 5000);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(static_cast<uint8_t*>(grown)[i], static_cast<uint8_t>(i * 7)) << i;
  // Past the large-request line the tile engine is asked for room first.
  void* large = nullptr;
  ASSERT_EQ(kmwReallocateBlock(grown, kLargeBlockRequest * 3, &large), 0);
  EXPECT_EQ(static_cast<uint8_t*>(large)[99], static_cast<uint8_t>(99 * 7));
  EXPECT_EQ(kmwDisposeBlock(large), 0);

  void* fresh = nullptr;
  ASSERT_EQ(kmwReallocateBlock(nullptr, 16, &fresh), 0);
  EXPECT_EQ(kmwGetBlockSize(fresh, &size), 0);
  EXPECT_EQ(size, 16);
  kmwDisposeBlock(fresh);
  EXPECT_EQ(kmwDisposeBlock(nullptr), 0);
  EXPECT_EQ(kmwGetBlockSize(nullptr, &size), kPluginErrorParameter);
  int32_t a = 5, b = 6;
  EXPECT_EQ(kmwGetBlockUsage(&a, &b), 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  TbxHandle h = nullptr;
  ASSERT_EQ(kmwNewHandle(12, &h), 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(kmwDisposeHandle(h), 0);
  EXPECT_EQ(kmwDisposeHandle(nullptr), kPluginErrorParameter);
}

// ---- The frame ------------------------------------------------------------------------------

// A basic suite that counts what it hands out and refuses the suite it is told to.
struct CountingBasic {
  static std::vector<std::string>& acquired() {
    static std::vector<std::string> names;
    return names;
  }
  static int& released() {
    static int n = 0;
    return n;
  }
  static std::string& refused() {
    static std::string name;
    return name;
  }
  static int32_t acquire(const char* name, int32_t version, const void** suite) {
    if (refused() == name) return kPluginErrorSuite;
    acquired().push_back(name);
    return integrated_basic_suite().acquire(name, version, suite);
  }
  static int32_t release(const void*) {
    ++released();
    return 0;
  }
  static const BasicSuite& suite() {
    static const BasicSuite s{acquire, release};
    return s;
  }
};

int options_calls = 0;
int32_t count_options(PluginMessage*) {
  ++options_calls;
  return 0;
}

const FloaterPluginTraits kPerCall{"Test Layer", -1, "Plugins|Test", 1, true, false, false, false,
                                 nullptr,      count_options, nullptr, nullptr};
const FloaterPluginTraits kStartToShutdown{"Test Layer", -1, "Plugins|Test", 1, false, false, false, false,
                                         nullptr,      count_options, nullptr, nullptr};

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    CountingBasic::acquired().clear();
    CountingBasic::released() = 0;
    CountingBasic::refused().clear();
    options_calls = 0;
    message.basic_suite = &CountingBasic::suite();
  }
  PluginMessage message;
};

TEST_F(Frame, UnloadAndReloadNeverTouchTheSuitesAndTheGlobalsTravelInWordOne) {
  FloaterPluginFrame frame(kPerCall);
  message.globals = 77;
  EXPECT_EQ(frame.entry(kUnloadSelector, &message), 0);
  EXPECT_EQ(message.globals, 0u) << "no globals yet";
  message.globals = 0;
  EXPECT_EQ(frame.entry(kReloadSelector, &message), 0);
  EXPECT_TRUE(CountingBasic::acquired().empty());
  EXPECT_EQ(CountingBasic::released(), 0);
  EXPECT_EQ(frame.suites.block, nullptr) << "a null globals word restores nothing";

  // A plug-in that holds its suites from Startup restores them from its block on reload.
  FloaterPluginFrame held(kStartToShutdown);
  FloaterPluginGlobals block;
  block.block = static_cast<const BlockSuite*>(find_suite("AI Block Suite", 2));
  message.globals = reinterpret_cast<uintptr_t>(&block);
  EXPECT_EQ(held.entry(kReloadSelector, &message), 0);
  EXPECT_EQ(held.suites.block, block.block);
  EXPECT_EQ(held.entry(kUnloadSelector, &message), 0);
  EXPECT_EQ(message.globals, reinterpret_cast<uintptr_t>(&block));
}

TEST_F(Frame, PerCallPluginsAcquireAroundEverySelectorAndMatchSelectorsExactly) {
  FloaterPluginFrame frame(kPerCall);
  EXPECT_EQ(frame.entry("Plugin Floater Frobnicate", &message), 0);
  EXPECT_EQ(CountingBasic::acquired().size(), 4u);
  EXPECT_EQ(CountingBasic::released(), 4);
  EXPECT_EQ(frame.entry("plugin floater options", &message), 0);
  EXPECT_EQ(options_calls, 0) << "a selector that differs only in case matches none";
  EXPECT_EQ(frame.entry(kFloaterOptionsSelector, &message), 0);
  EXPECT_EQ(options_calls, 1);
  EXPECT_EQ(frame.entry(kAboutSelector, &message), 0);
  EXPECT_EQ(frame.entry(kShutdownSelector, &message), 0);
}

TEST_F(Frame, ASuiteThatCannotBeHadStopsTheCallWithItsErrorAndReleasesNothing) {
  FloaterPluginFrame frame(kPerCall);
  CountingBasic::refused() = "KMW Plugin Floater Suite";
  EXPECT_EQ(frame.entry(kFloaterOptionsSelector, &message), kPluginErrorSuite);
  EXPECT_EQ(CountingBasic::acquired(), std::vector<std::string>{"AI Block Suite"});
  EXPECT_EQ(CountingBasic::released(), 0);
  EXPECT_EQ(options_calls, 0);
  EXPECT_NE(frame.suites.block, nullptr) << "the first row stays acquired";
  // The same through Startup of a plug-in that holds its suites: nothing is registered.
  FloaterPluginFrame held(kStartToShutdown);
  EXPECT_EQ(held.entry(kStartupSelector, &message), kPluginErrorSuite);
  EXPECT_EQ(held.globals_block, nullptr);
}

// ---- Suites over a document -------------------------------------------------------------------

constexpr uint32_t kWhite = 0x00FFFFFF;

class SuitesOverDocument : public effectstest::DocumentWindowTest {
 protected:
  SuitesOverDocument() : DocumentWindowTest(100, 100, kWhite) {}
  cruiser_plugin* new_floater(uint32_t flags, int16_t height = 0, int16_t width = 0) {
    cruiser_plugin* d = nullptr;
    const TQZStringUTF8 name("Glow");
    EXPECT_EQ(kmwNewFloater(0, &d, &name, flags, height, width, nullptr), 0);
    return d;
  }
};

TEST_F(SuitesOverDocument, ANewFloaterWithoutASizeCoversTheDocumentAndIsNamedAndCurrent) {
  cruiser_plugin* d = new_floater(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kind_dynamic_layer);
  EXPECT_EQ(d->bounds, (ShortRect{0, 0, 100, 100}));
  EXPECT_EQ(d->name, "Glow 1");
  EXPECT_EQ(c->current_layer, d);
  EXPECT_EQ(d->input_area, ShortRect{}) << "no live rectangle without its flag";
  EXPECT_EQ(validate_plugin_layer(d), 0);
  ShortRect size{};
  EXPECT_EQ(kmwGetFloaterSize(d, &size), 0);
  EXPECT_EQ(size, (ShortRect{0, 0, 100, 100}));
  cruiser_plugin* second = new_floater(kFloaterLive | kFloaterOwnSource, 20, 40);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name, "Glow 2");
  EXPECT_EQ(second->input_area, (ShortRect{0, 0, 20, 40}));
  ASSERT_NE(second->source_layer, nullptr);
  EXPECT_EQ(second->source_layer->bounds, second->bounds);
  // A plain image layer is no floater of the document.
  layer* image = add_layer(0, 0, 10, 10, 0xFF000000);
  EXPECT_EQ(validate_plugin_layer(reinterpret_cast<cruiser_plugin*>(image)), kPluginErrorParameter);
  EXPECT_EQ(validate_plugin_layer(nullptr), kPluginErrorParameter);
}

TEST_F(SuitesOverDocument, ANewFloaterGoesJustAboveTheCurrentLayer) {
  layer* lower = add_layer(0, 0, 10, 10, 0xFF000000);
  layer* upper = add_layer(0, 0, 10, 10, 0xFF000000);
  c->current_layer = lower;
  cruiser_plugin* d = new_floater(0, 10, 10);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(lower->link.next, &d->link);
  EXPECT_EQ(d->link.next, &upper->link);
  EXPECT_EQ(c->current_layer, d);
  // With the canvas itself current the new layer goes right above the canvas, beneath the others.
  for (cruiser* canvas_current : {static_cast<cruiser*>(nullptr), static_cast<cruiser*>(c)}) {
    c->current_layer = canvas_current;
    ListNode* was_bottom = c->children.next;
    cruiser_plugin* bottom = new_floater(0, 10, 10);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(c->children.next, &bottom->link);
    EXPECT_EQ(bottom->link.next, was_bottom);
    EXPECT_EQ(c->current_layer, bottom);
  }
}

// A member of a group is as much the layer the user is on: the new layer goes just above it,
// inside the group, as a new image layer does, and taking it back leaves the group as it was.
TEST_F(SuitesOverDocument, ANewFloaterGoesJustAboveTheCurrentMemberInsideItsGroup) {
  layer* below = add_layer(0, 0, 10, 10, 0xFF000000);
  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  c->append_child(group);
  layer* lower = add_layer(0, 0, 10, 10, 0xFF000000);
  layer* upper = add_layer(0, 0, 10, 10, 0xFF000000);
  for (layer* member : {lower, upper}) {
    list_unlink(member->link);
    group->append_child(member);
  }
  c->current_layer = lower;
  cruiser_plugin* d = new_floater(0, 10, 10);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(find_layer_parent_group(*c, d), group);
  EXPECT_EQ(lower->link.next, &d->link);
  EXPECT_EQ(d->link.next, &upper->link);
  EXPECT_EQ(c->children.prev, &group->link) << "nothing new on top of the stack";
  EXPECT_EQ(below->link.next, &group->link);
  EXPECT_EQ(c->current_layer, d);
  ASSERT_EQ(kmwUndo(), 0);
  EXPECT_EQ(lower->link.next, &upper->link);
  EXPECT_EQ(c->children.prev, &group->link);
}

// The selection a new layer takes its place from goes, and undoing the layer puts it back in force
// with its marquee; redoing it switches it off again.
TEST_F(SuitesOverDocument, UndoingAFloaterMadeOverASelectionGivesTheSelectionBack) {
  c->selection_active = 1;
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{10, 20, 40, 70};
  c->selection_state.marquee_shown = 1;
  cruiser_plugin* d = new_floater(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->bounds, (ShortRect{10, 20, 40, 70}));
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
  ASSERT_EQ(kmwUndo(), 0);
  uint8_t rectangle = 0;
  EXPECT_TRUE(canvas_has_selection(c, &rectangle));
  EXPECT_EQ(rectangle, 1);
  EXPECT_EQ(c->selection_state.marquee, (ShortRect{10, 20, 40, 70}));
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  ASSERT_EQ(kmwRedo(), 0);
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
}

// A painted layer's planes keep the place it was made at while its bounds follow its paint; a
// floater made from it reads its source from the bounds' top-left, as the source is then planed.
TEST_F(SuitesOverDocument, AFloaterFromAPaintedLayerReadsItsSourceFromTheLayersBounds) {
  layer* painted = add_layer(0, 0, 100, 100, 0xFF000000);
  for (int16_t v = 20; v < 40; ++v) {
    std::vector<uint32_t> row(30);
    for (int16_t h = 30; h < 60; ++h) row[static_cast<size_t>(h - 30)] = static_cast<uint32_t>(v * 1000 + h);
    painted->plane_database(plane_colour)->pb_put(v, 30, 30, row.data());
  }
  update_layer_bounds(painted, false);
  ASSERT_EQ(painted->bounds, (ShortRect{20, 30, 40, 60}));
  select_layer(c, painted, true, false, false);
  c->current_layer = painted;
  cruiser_plugin* d = new_floater(kFloaterFromCurrentLayer);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->source_layer, painted);
  EXPECT_EQ(d->bounds, (ShortRect{20, 30, 40, 60}));
  // Row 0, column 0 of the source is the floater's top-left pixel, and so on across the layer.
  picture* source = nullptr;
  ASSERT_EQ(kmwGetLayerSource(d, &source), 0);
  for (const auto& [v, h] : {std::pair<int16_t, int16_t>{0, 0}, {19, 29}, {7, 11}}) {
    uint32_t value = 0;
    ASSERT_EQ(kmwGetPlaneRow(source, kPictureSuiteColour, v, h, 1, &value), 0);
    EXPECT_EQ(value, static_cast<uint32_t>((20 + v) * 1000 + 30 + h)) << v << "," << h;
  }
  std::vector<uint32_t> pixels(20 * 30, 7);
  KmwPixelBuffer buffer{0, 20, 30, pixels.data()};
  const ShortRect whole{0, 0, 20, 30};
  ASSERT_EQ(kmwGetSourcePixels(d, &whole, &buffer), 0);
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 20030u);
  EXPECT_EQ(pixels[19 * 30 + 29] & 0xFFFFFF, 39059u);
  // Undo gives the layer back with its paint where it was.
  ASSERT_EQ(kmwUndo(), 0);
  EXPECT_EQ(c->current_layer, painted);
  EXPECT_EQ(painted->bounds, (ShortRect{20, 30, 40, 60}));
  for (const auto& [v, h] : {std::pair<int16_t, int16_t>{20, 30}, {39, 59}, {27, 41}}) {
    uint32_t value = 0;
    kmwGetPlaneRow(painted, kPictureSuiteColour, static_cast<int16_t>(v - painted->origin_v),
                   static_cast<int16_t>(h - painted->origin_h), 1, &value);
    EXPECT_EQ(value, static_cast<uint32_t>(v * 1000 + h)) << v << "," << h;
  }
}

TEST_F(SuitesOverDocument, SourcePixelsAreReadClippedToTheSourceAndPixelsAreWrittenOnlyWhenValid) {
  cruiser_plugin* d = new_floater(kFloaterOwnSource, 100, 100);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->source_layer, nullptr);
  for (int16_t v = 0; v < 100; ++v) {
    std::vector<uint32_t> row(100);
    for (int16_t h = 0; h < 100; ++h) row[static_cast<size_t>(h)] = static_cast<uint32_t>(v * 1000 + h);
    d->source_layer->plane_database(plane_colour)->pb_put_nomask(v, 0, 100, row.data());
  }
  std::vector<uint32_t> pixels(20 * 40, 7);
  KmwPixelBuffer buffer{0, 20, 40, pixels.data()};
  const ShortRect rect{10, 20, 30, 60};
  ASSERT_EQ(kmwGetSourcePixels(d, &rect, &buffer), 0);
  EXPECT_EQ(buffer.valid, 1);
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 10020u);
  EXPECT_EQ(pixels[19 * 40 + 39] & 0xFFFFFF, 29059u);
  // Rows past the source's bottom stay as they were.
  std::fill(pixels.begin(), pixels.end(), 7u);
  const ShortRect low{90, 0, 110, 40};
  ASSERT_EQ(kmwGetSourcePixels(d, &low, &buffer), 0);
  EXPECT_EQ(pixels[9 * 40] & 0xFFFFFF, 99000u);
  EXPECT_EQ(pixels[10 * 40], 7u);
  const ShortRect wrong{0, 0, 5, 5};
  EXPECT_EQ(kmwGetSourcePixels(d, &wrong, &buffer), kPluginErrorParameter);
  // An invalid buffer is left alone whatever its size.
  KmwPixelBuffer unused{0, 3, 3, pixels.data()};
  EXPECT_EQ(kmwPutFloaterPixels(d, &unused), 0);
  unused.valid = 1;
  EXPECT_EQ(kmwPutFloaterPixels(d, &unused), kPluginErrorCannot);
}

TEST_F(SuitesOverDocument, RunsOfPlanesAndOfTheCompositeAnswerForWhatLiesOutside) {
  cruiser_plugin* d = new_floater(0, 10, 10);
  ASSERT_NE(d, nullptr);
  uint32_t run[8];
  // Three columns left of the document read as outside, the rest is the paper.
  ASSERT_EQ(kmwGetCompositeRow(nullptr, 5, -3, 8, run), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run[i], 0xFFFFFFFFu) << i;
  for (int i = 3; i < 8; ++i) EXPECT_EQ(run[i] & 0xFFFFFF, kWhite) << i;
  EXPECT_EQ(kmwGetCompositeRow(nullptr, 100, 0, 8, run), kPluginErrorParameter);
  for (uint32_t v : run) EXPECT_EQ(v, 0xFFFFFFFFu);
  // No wet plane: zeros, and writing it changes nothing.
  ASSERT_EQ(kmwGetPlaneRow(d, kPictureSuiteWet, 0, 0, 8, run), 0);
  for (uint32_t v : run) EXPECT_EQ(v, 0u);
  EXPECT_EQ(kmwPutPlaneRow(d, kPictureSuiteWet, 0, 0, 8, run), 0);
  EXPECT_EQ(kmwPutPlaneRow(d, kPictureSuiteMask, 0, 0, 8, run), kPluginErrorNotImplemented);
  EXPECT_EQ(kmwPutPlaneRow(d, kPictureSuiteDocument, 0, 0, 8, run), kPluginErrorParameter);
  // Plane 5 over a layer half outside the document.
  d->origin_h = 96;
  ASSERT_EQ(kmwGetPlaneRow(d, kPictureSuiteDocument, 0, 0, 8, run), 0);
  EXPECT_EQ(run[0] & 0xFFFFFF, kWhite);
  EXPECT_EQ(run[4], 0xFF000000u);
  picture* checked_layer = nullptr;
  EXPECT_EQ(kmwCheckLayer(d, &checked_layer), 0);
  EXPECT_EQ(checked_layer, d);
  EXPECT_EQ(kmwUndo(), 0);
  EXPECT_EQ(kmwRedo(), 0);
}

// A plug-in's bilinear sample of a plane or of the composite below its layer gives the
// document's last column and row whole on and past their centres, in every byte.
TEST_F(SuitesOverDocument, SamplesGiveTheLastColumnAndRowWhole) {
  constexpr uint32_t kInside = 0x10203040, kEdge = 0xC0D0E0F0, kHalfway = 0x68788898;
  paint(c, ShortRect{0, 0, 100, 100}, kInside, true);
  paint(c, ShortRect{0, 99, 100, 100}, kEdge, true);
  paint(c, ShortRect{99, 0, 100, 100}, kEdge, true);
  cruiser_plugin* d = new_floater(0);
  ASSERT_NE(d, nullptr);
  PictureSuite suite{};
  fill_picture_suite(suite);
  constexpr int32_t kOne = 0x10000, kLast = 99 * kOne + 0x8000, kMiddle = 50 * kOne + 0x8000;
  const struct {
    int32_t h, v;
    uint32_t want;
  } cases[] = {{kLast, kMiddle, kEdge},
               {kLast + 0x7000, kMiddle, kEdge},
               {104 * kOne, kMiddle, kEdge},
               {kMiddle, kLast, kEdge},
               {kMiddle, kLast + 0x7000, kEdge},
               {kMiddle, 104 * kOne, kEdge},
               {kLast, kLast, kEdge},
               {110 * kOne, 110 * kOne, kEdge},
               {kLast - kOne, kMiddle, kInside},
               {99 * kOne, kMiddle, kHalfway}};
  for (const auto& at : cases) {
    SCOPED_TRACE(testing::Message() << "at " << at.h / double(kOne) << ", " << at.v / double(kOne));
    uint32_t value = 0;
    ASSERT_EQ(suite.kmwSamplePlanePixel(c, kPictureSuiteColour, &value, at.h, at.v), 0);
    EXPECT_EQ(value, at.want);
    value = 0;
    ASSERT_EQ(suite.kmwSampleCompositePixel(d, &value, at.h, at.v), 0);
    EXPECT_EQ(value, at.want);
  }
}

// A plane the picture lacks samples as 0, as its pixels read, never as what the stack held.
TEST_F(SuitesOverDocument, ASampleOfAPlaneThePictureLacksIsZero) {
  PictureSuite suite{};
  fill_picture_suite(suite);
  paint(c, ShortRect{0, 0, 100, 100}, 0x80604020, true);
  for (int32_t plane : {kPictureSuiteSecond, kPictureSuiteWet}) {
    // A colour sample just before, so that what a sample of the missing plane could take up from
    // the one before is not 0.
    uint32_t value = 7;
    ASSERT_EQ(suite.kmwSamplePlanePixel(c, kPictureSuiteColour, &value, 0x328000, 0x328000), 0);
    ASSERT_EQ(value, 0x80604020u);
    EXPECT_EQ(suite.kmwSamplePlanePixel(c, plane, &value, 0x328000, 0x328000), 0);
    EXPECT_EQ(value, 0u) << plane;
  }
}

// A plug-in's sample of the second, wet or depth plane mixes the values as the depth plane's
// data type holds them, halfway between two pixels of each kind.
TEST_F(SuitesOverDocument, PlaneSamplesMixByTheDepthPlanesDataType) {
  PictureSuite suite{};
  fill_picture_suite(suite);
  auto bits = [](float f) {
    uint32_t out;
    std::memcpy(&out, &f, sizeof out);
    return out;
  };
  const struct {
    const char* name;
    tile_data_type type;
    uint32_t left, right, halfway;
  } cases[] = {
      {"pixels, every byte", tdt_pixel32, 0x10203040, 0x30405060, 0x20304050},
      {"10-bit channels", tdt_pixel10, 1000u << 20 | 10u << 10 | 500, 0u << 20 | 20u << 10 | 600,
       500u << 20 | 15u << 10 | 550},
      {"signed integers", tdt_int32, static_cast<uint32_t>(-1000), 3000, 1000},
      {"floats", tdt_float32, bits(1.0f), bits(3.0f), bits(2.0f)},
  };
  for (const auto& kind : cases) {
    SCOPED_TRACE(kind.name);
    for (int16_t member : {plane_depth, plane_extra}) {
      IPictureDatabase* db = IRIP::CreatePictureDatabase(100, 100, 0, kind.type, -1.0e6, 1.0e6);
      ASSERT_NE(db, nullptr);
      c->planes[member].release();
      ASSERT_TRUE(c->planes[member].adopt(db, c));
    }
    for (IPictureDatabase* db : {c->plane_database(plane_depth), c->plane_database(plane_extra)}) {
      db->pb_put(30, 40, 1, &kind.left);
      db->pb_put(30, 41, 1, &kind.right);
    }
    for (int32_t plane : {kPictureSuiteDepth, kPictureSuiteSecond}) {
      uint32_t value = 0;
      // Column 41's left edge lies halfway between the centres of columns 40 and 41.
      ASSERT_EQ(suite.kmwSamplePlanePixel(c, plane, &value, 41 << 16, (30 << 16) + 0x8000), 0);
      EXPECT_EQ(value, kind.halfway) << "plane " << plane;
    }
  }
}

TEST_F(SuitesOverDocument, ArtMaterialRowsAreCheckedAndTheCloneSourceIsAskedFor) {
  uint8_t grain[2 * 6];
  std::memset(grain, 7, sizeof grain);
  KmwMaterialRect empty{ShortRect{10, 0, 10, 6}, grain};
  EXPECT_EQ(kmwGetPaperGrainRect(&empty), kPluginErrorParameter);
  KmwMaterialRect no_buffer{ShortRect{0, 0, 2, 6}, nullptr};
  EXPECT_EQ(kmwGetPaperGrainRect(&no_buffer), kPluginErrorParameter);
  KmwMaterialRect upside_down{ShortRect{12, 0, 10, 6}, grain};
  EXPECT_EQ(kmwGetPaperGrainRect(&upside_down), 0);
  EXPECT_EQ(grain[0], 7) << "nothing written";
  // Two rows, each as the paper's own row reader gives it.
  KmwMaterialRect rows{ShortRect{3, 5, 5, 11}, grain};
  EXPECT_EQ(kmwGetPaperGrainRect(&rows), 0);
  uint8_t expected[6];
  for (int16_t v = 3; v < 5; ++v) {
    read_paper_grain_row(v, 5, 6, expected);
    EXPECT_EQ(std::memcmp(grain + (v - 3) * 6, expected, 6), 0) << v;
  }
  // Without a clone source the clone rows are refused and the buffer stays.
  clone_source = nullptr;
  uint32_t clone[4] = {1, 2, 3, 4};
  KmwMaterialRect clone_rows{ShortRect{0, 0, 1, 4}, clone};
  EXPECT_EQ(kmwGetCloneSourceRect(&clone_rows), kPluginErrorNoDocument);
  EXPECT_EQ(kmwGetCloneSourceLumRect(&clone_rows), kPluginErrorNoDocument);
  EXPECT_EQ(clone[0], 1u);
  EXPECT_EQ(kmwEndWeave(), kPluginErrorParameter) << "no weave session is open";
  uint32_t colour = 0;
  EXPECT_EQ(kmwGetBackgroundColor(&colour), 0);
}

}  // namespace
