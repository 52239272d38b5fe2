/*
 * Checks what a stack item gives up when release_cruiser destroys it: use counts on a transform
 * source, a shared image pyramid and a plug-in, and the shape members or text record that it owns.
 * Tests set the counts by hand, release one item and read what is left, so whatever they inspect
 * afterwards must start with a spare use. Plug-in tests go through HeldPlugin, which takes its
 * uses first and then watches the selectors sent to the plug-in. The document log is reset before
 * each test.
 */
#include <gtest/gtest.h>

#include "document/tree/cruiser_plugin.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "document_fixture.h"
#include "recording_plugin.h"
#include "tbx_memory.h"
#include "text/text_record.h"
#include "text/TextRecord.h"
#include "transform/ReferenceRecord.h"

using doctest::log;

namespace {

class StackItemTest : public ::testing::Test {
 protected:
  void SetUp() override { doctest::reset_document_log(); }
};

// A dynamic-layer plug-in of the real host, holding `uses` layer uses (and so one lock).
struct HeldPlugin {
  explicit HeldPlugin(int32_t uses) : plugin({{kPluginItemFloater, L"Lens", "Lens"}}) {
    for (int32_t i = 0; i < uses; ++i) take_plugin_use(entry());
    // Forgets the selectors sent while the uses were taken, so unloads() counts only what a later
    // release causes.
    plugin.sent.clear();
  }
  PluginEntry* entry() const { return testkit::RecordingPlugin::entry("Lens"); }
  int32_t uses() const { return entry()->owner->layer_use_count; }
  size_t unloads() const {
    size_t n = 0;
    // The comparison yields 0 or 1, so n grows by one for each unload selector in the list.
    for (const std::string& s : plugin.selectors()) n += s == kUnloadSelector;
    return n;
  }
  testkit::RecordingPlugin plugin;
};

TEST_F(StackItemTest, NewLayerFieldsAreZero) {
  layer l;
  EXPECT_EQ(l.composite_method, 0);
  EXPECT_EQ(l.depth_composite_method, 0);
  EXPECT_EQ(l.resolution, 0.0f);
  EXPECT_EQ(l.transform_state, transform_none);
  EXPECT_EQ(l.extra_plane(0), nullptr);
  EXPECT_EQ(l.transform_values.words[11], 0u);
  EXPECT_EQ(l.use_count, 0);
}

TEST_F(StackItemTest, TransformSourceIsReleasedOnlyForAFramedLayer) {
  auto* source = new layer;
  // Two uses, so that the source outlives the framed layer's release and its count can still be
  // read: it stays 2 after the unframed layer and falls to 1 after the framed one.
  source->use_count = 2;
  auto* unframed = new layer;
  unframed->transform_state = transform_in_progress;
  unframed->transform_source = source;
  release_cruiser(unframed);
  EXPECT_EQ(source->use_count, 2);

  auto* framed = new layer;
  framed->framed = 1;
  framed->transform_state = transform_in_progress;
  framed->transform_source = source;
  release_cruiser(framed);
  EXPECT_EQ(source->use_count, 1);
  release_cruiser(source);

  // A placed image's pyramid that another layer shows as well loses this layer's use.
  auto* pyramid = reinterpret_cast<ReferenceRecord*>(tbx_alloc_block_clear(sizeof(ReferenceRecord)));
  ASSERT_NE(pyramid, nullptr);
  pyramid->use_count = 2;
  pyramid->level_count = 1;
  pyramid->levels[0] = new layer;
  auto* placed = new layer;
  placed->framed = 1;
  placed->transform_state = transform_reference;
  placed->reference_record = pyramid;
  release_cruiser(placed);
  EXPECT_EQ(pyramid->use_count, 1);
  release_image_pyramid(pyramid);  // the last use frees it with its levels
}

// One row of the flag table: the plugin_flags a layer starts with, and what its release must
// change.
struct PluginCase {
  uint32_t flags;
  int32_t live_change;  // of the live-layer count when the layer goes
  int32_t uses_given_back;
};

class DynamicLayerTest : public StackItemTest, public ::testing::WithParamInterface<PluginCase> {};

TEST_P(DynamicLayerTest, GivesBackWhatItHolds) {
  const PluginCase& c = GetParam();
  HeldPlugin plugin(5);
  auto* source = new layer;
  source->use_count = 2;
  auto* dyn = new cruiser_plugin;
  dyn->kind = kind_dynamic_layer;
  dyn->plugin = plugin.entry();
  dyn->plugin_flags = c.flags;
  dyn->source_layer = source;
  dyn->plugin_data = tbx_alloc_handle(16);
  dyn->plugin_data2 = tbx_alloc_handle(8);
  // The release of a live layer takes one off the global count, so the layer is counted in first;
  // the starting value is read after this step.
  if (c.flags & kPluginLayerLive) count_live_dynamic_layer(1);
  int32_t live = live_dynamic_layer_count();
  release_cruiser(dyn);
  EXPECT_EQ(live_dynamic_layer_count(), live + c.live_change);
  // HeldPlugin starts with 5 uses. With flags 0x84 both bits are set, yet one use goes back, not
  // two, which leaves 4.
  EXPECT_EQ(plugin.uses(), 5 - c.uses_given_back);
  // At least 4 uses remain in every row, so the plug-in must stay loaded.
  EXPECT_EQ(plugin.unloads(), 0u);
  // The source layer loses its use whatever the flags are.
  EXPECT_EQ(source->use_count, 1);
  release_cruiser(source);
}

INSTANTIATE_TEST_SUITE_P(Flags, DynamicLayerTest,
                         ::testing::Values(PluginCase{0, 0, 0}, PluginCase{0x04, -1, 1},
                                           PluginCase{0x80, 0, 1}, PluginCase{0x84, -1, 1},
                                           PluginCase{0x01, 0, 0}));

// Two layers give back one use each, 2 to 1 to 0, and the single unload comes with the last. A
// layer with both flags set but no plug-in must leave the live count and the unload count alone.
TEST_F(StackItemTest, LastDynamicLayerOfAPluginUnlocksItOnceAndOneWithoutPluginUnlocksNothing) {
  HeldPlugin plugin(2);
  for (int i = 0; i < 2; ++i) {
    auto* dyn = new cruiser_plugin;
    dyn->plugin = plugin.entry();
    dyn->plugin_flags = kPluginLayerHoldsUse;
    release_cruiser(dyn);
  }
  EXPECT_EQ(plugin.uses(), 0);
  EXPECT_EQ(plugin.unloads(), 1u);
  EXPECT_EQ(plugin.entry()->owner->lock_count, 0);
  auto* orphan = new cruiser_plugin;
  orphan->plugin_flags = kPluginLayerLive | kPluginLayerHoldsUse;
  int32_t live = live_dynamic_layer_count();
  release_cruiser(orphan);
  EXPECT_EQ(live_dynamic_layer_count(), live);
  EXPECT_EQ(plugin.unloads(), 1u);
}

// Counts its destructions, to see a shape group take its members with it.
class CountedShape : public shape {
 public:
  // The counter belongs to the caller and must outlive the shape, since the destructor writes
  // through this pointer.
  explicit CountedShape(int* count) : count_(count) {}
  ~CountedShape() override { ++*count_; }

 private:
  int* count_;
};

TEST_F(StackItemTest, ShapeGroupFreesItsMembersAndPoints) {
  int destroyed = 0;
  auto* group = new CountedShape(&destroyed);
  group->points = tbx_alloc_handle(32);
  auto* inner = new CountedShape(&destroyed);
  inner->append_member(new CountedShape(&destroyed));
  group->append_member(inner);
  group->append_member(new CountedShape(&destroyed));
  EXPECT_EQ(group->kind, kind_shape);
  release_cruiser(group);
  // Only the group is released by hand. The 4 are the group, the inner shape, the inner shape's
  // own member and the group's second member, so ownership reaches down through nested groups.
  EXPECT_EQ(destroyed, 4);
}

TEST_F(StackItemTest, TextItemDeletesItsRecord) {
  auto* text = new text_cruiser;
  EXPECT_EQ(text->kind, kind_text);
  release_cruiser(text);
  EXPECT_TRUE(log().calls.empty());
  // The record goes with the layer (a leak checker reports it otherwise).
  text = new text_cruiser;
  text->text_record = new TextRecord();
  // construct ties the record to its layer, and the check on text_record->layer below confirms
  // that back link before the layer is released.
  text->text_record->construct(text, nullptr, nullptr);
  ASSERT_NE(text->text_record, nullptr);
  EXPECT_EQ(text->text_record->layer, text);
  release_cruiser(text);
  EXPECT_TRUE(log().calls.empty());
}

}  // namespace
