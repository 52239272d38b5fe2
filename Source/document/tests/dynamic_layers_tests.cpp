/*
 * Exercises layers whose content comes from a plug-in: how they hear of changes below them,
 * render, are written to and read from a record, resized, duplicated and reached from the menus. A
 * recording plug-in answers in place of a real one. Its callback notes each update or render
 * message in a static log and takes its replies from a queue, so a test queues replies, calls the
 * host function and then reads the log. The later fixtures build on the first one and share its
 * canvas and live-layer bookkeeping. The log, the wide name and the live count outlast a test, so
 * they have to be reset or given back around each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "brush_variant_record.h"
#include "desktop.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_plugin.h"
#include "document_fixture.h"
#include "plugins/plugin_selectors.h"
#include "recording_plugin.h"
#include "scoped_override.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"

namespace {

using doctest::DocumentTest;

// A length byte of 11 followed by the name. With the terminator the array has 13 bytes; the length
// and name alone take 12.
const unsigned char kPluginName[] = "\x0bLiquid Lens";

// What the layer's plug-in was sent, with the layer and the rectangle the message names; Update
// Rect is answered from a script.
struct Heard {
  // The rectangle is copied out, because the messages carry only pointers to theirs and the log is
  // read after the send has returned.
  struct Sent {
    std::string selector;
    cruiser_plugin* layer;
    ShortRect rect;
    uint32_t item = 0;  // the plug-in value of the item the send was addressed by
  };
  std::vector<Sent> sent;
  std::vector<ShortRect> answers;
};
// Static storage lets the plug-in's callback reach the log, since a lambda without captures cannot
// see the fixture's members.
Heard& heard() {
  static Heard h;
  return h;
}

// Gives each test a canvas and a plug-in that logs what it is sent. Tests that install an answer
// of their own replace the logging, and heard() then stays empty for them.
class DynamicLayerTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Taken before any layer is added, as the level TearDown has to return to.
    live_before_ = live_dynamic_layer_count();
    heard() = Heard{};
    plugin_.answer = [](const char* selector, void* message) -> int32_t {
      const std::string name = selector;
      if (name == "Plugin Floater Update Rect") {
        auto* m = static_cast<PluginFloaterUpdateRectMessage*>(message);
        heard().sent.push_back({name, m->layer, *m->changed, m->head.plugin_value});
        // Each queued rectangle answers one send, in order. With the queue empty the answer is
        // left as the host set it up.
        if (!heard().answers.empty()) {
          *m->answer = heard().answers.front();
          heard().answers.erase(heard().answers.begin());
        }
      } else if (name == "Plugin Floater Render") {
        auto* m = static_cast<PluginFloaterRenderMessage*>(message);
        heard().sent.push_back({name, m->layer, *m->rect, m->head.plugin_value});
      }
      return 0;
    };
    c = create_canvas(300, 500, "doc", 0, false);
    current_canvas = c;
  }
  void TearDown() override {
    // Layers released with the canvas give their own count back; the rest are undone here, so
    // that the next test starts from the count this one found.
    release_cruiser(c);
    // The canvas has just been released, so the global must not go on pointing at it.
    current_canvas = nullptr;
    current_plugin_target = nullptr;
    // Runs after the release, so that counts given back there are not taken off twice. If the test
    // began at 0 and 2 are still counted, this adds -2.
    count_live_dynamic_layer(live_before_ - live_dynamic_layer_count());
    DocumentTest::TearDown();
  }
  static PluginEntry* lens() { return testkit::RecordingPlugin::entry("Liquid Lens"); }
  // Adds a live 100 x 100 layer on top of those already there. The vertical position comes first.
  // The fields are filled in by hand, so nothing is sent to the plug-in and the live count must be
  // raised here as well.
  cruiser_plugin* add_dynamic(int16_t v, int16_t h) {
    auto* d = new cruiser_plugin;
    init_layer(d, 100, 100, kEmptyLayerPixel);
    d->kind = kind_dynamic_layer;
    d->plugin = lens();
    // Live, but without the flag for holding a use, as no use of the plug-in is taken here.
    d->plugin_flags = kPluginLayerLive;
    d->origin_v = v;
    d->origin_h = h;
    d->input_area = ShortRect{0, 0, 100, 100};
    d->bounds = ShortRect{v, h, static_cast<int16_t>(v + 100), static_cast<int16_t>(h + 100)};
    c->append_child(d);
    count_live_dynamic_layer(1);
    ++live;
    return d;
  }
  // The last value, 0x77, is the item's plug-in value, by which the tests recognise that a send
  // was addressed to this item.
  testkit::RecordingPlugin plugin_{{{kPluginItemFloater, L"Liquid Lens", "Liquid Lens", 0, 0x77}}};
  canvas* c = nullptr;
  // The number of layers this test has added through add_dynamic.
  int32_t live = 0;
  int32_t live_before_ = 0;
};

TEST_F(DynamicLayerTest, ChangesReachTheLayersAboveAndWidenForThoseHigherUp) {
  cruiser_plugin* low = add_dynamic(0, 0);
  cruiser_plugin* high = add_dynamic(50, 50);
  // One answer for each layer, from the bottom up: the lower one will change 10, 10, 90, 95, the
  // upper one nothing.
  heard().answers = {ShortRect{10, 10, 90, 95}, ShortRect{}};
  PluginEntry* other = lens();  // the host's target before: the sends must leave it so
  current_plugin_target = other;
  // This area ends at 30 and the upper layer starts at 50, so that layer is reached only because
  // the lower one's answer widens the area.
  const ShortRect changed{20, 20, 30, 30};
  update_canvas_rect(c, nullptr, &changed, false, false);
  ASSERT_EQ(heard().sent.size(), 2u);
  EXPECT_EQ(heard().sent[0].layer, low);
  EXPECT_EQ(heard().sent[0].rect.top, 20);
  // The upper layer hears of the area the lower one will change, in its own coordinates.
  EXPECT_EQ(heard().sent[1].layer, high);
  // The changed area joined with the lower layer's answer is 10, 10, 90, 95. Less the upper
  // layer's origin of 50, 50 that becomes -40, -40, 40, 45; the rectangle is not clipped to the
  // layer.
  EXPECT_EQ(heard().sent[1].rect.top, -40);
  EXPECT_EQ(heard().sent[1].rect.bottom, 40);
  EXPECT_EQ(heard().sent[1].rect.right, 45);
  // The plug-in's answer, not the area it was told of, is what stays pending for rendering.
  EXPECT_EQ(low->dirty_rect.bottom, 90);
  EXPECT_EQ(current_plugin_target, other);
  EXPECT_EQ(heard().sent[0].item, 0x77u);  // each send names the layer's own item
}

TEST_F(DynamicLayerTest, WalkStartsAboveTheGivenLayerUnlessIncluded) {
  cruiser_plugin* low = add_dynamic(0, 0);
  add_dynamic(0, 0);
  const ShortRect changed{0, 0, 10, 10};
  update_canvas_rect(c, low, &changed, false, false);
  EXPECT_EQ(heard().sent.size(), 1u);
  // Emptied so that the second walk is counted by itself.
  heard().sent.clear();
  update_canvas_rect(c, low, &changed, false, true);
  EXPECT_EQ(heard().sent.size(), 2u);
}

TEST_F(DynamicLayerTest, RenderWalkRendersDirtyLayersAndGrowsTheArea) {
  cruiser_plugin* d = add_dynamic(100, 200);
  add_dynamic(0, 0);  // nothing pending
  // The pending area is in the layer's own coordinates. With the layer at 100, 200 it is 105, 206,
  // 115, 216 on the canvas.
  d->dirty_rect = ShortRect{5, 6, 15, 16};
  ShortRect area{0, 0, 10, 10};
  update_dynamic_layers_in_rect(c, &area, false);
  ASSERT_EQ(heard().sent.size(), 1u);
  EXPECT_EQ(heard().sent[0].selector, "Plugin Floater Render");
  EXPECT_EQ(heard().sent[0].rect.left, 6);
  // Rendering clears the pending area; otherwise the next walk would render the layer again.
  EXPECT_EQ(d->dirty_rect.bottom, 0);
  // The caller's area grows to the union of 0, 0, 10, 10 and the rendered part, so its bottom
  // becomes 115 and its right edge 216.
  EXPECT_EQ(area.bottom, 115);
  EXPECT_EQ(area.right, 216);
}

TEST_F(DynamicLayerTest, LayerBoundsChangeIsReportedToTheLayersAbove) {
  layer* l = create_layer(100, 100, kEmptyLayerPixel);
  l->bounds = ShortRect{0, 0, 100, 100};
  c->append_child(l);
  add_dynamic(0, 0);
  uint32_t px = 0x00FF0000;
  // The one painted pixel of an otherwise empty layer, so the bounds shrink from 100 x 100 to
  // start at 40, 40.
  l->plane_database(plane_colour)->pb_put(40, 40, 1, &px);
  update_layer_bounds(l, true);
  EXPECT_EQ(l->bounds.top, 40);
  // The new bounds alone would end at 41. The area the layer no longer covers has to be reported
  // too, or what the layers above made from it would stay out of date.
  ASSERT_EQ(heard().sent.size(), 1u);
  // The union of the old and new bounds.
  EXPECT_EQ(heard().sent[0].rect.bottom, 100);
}

}  // namespace

namespace {

using DynamicRecordTest = DynamicLayerTest;

TEST_F(DynamicRecordTest, RecordLayoutIsExactAndReadsBack) {
  cruiser_plugin d;
  d.plugin = lens();
  d.plugin_flags = 0x01;  // not live: no use, no count
  d.input_area = ShortRect{-3, 4, 200, 300};
  d.plugin_data = tbx_alloc_handle(3);
  std::memcpy(*d.plugin_data, "abc", 3);
  // The function returns a new handle of the right size, not a number: 51 bytes and the plug-in's
  // data, here 54. The caller fills it with write_dynamic_layer_record and frees it.
  TbxHandle record = dynamic_layer_record_size(&d);
  ASSERT_EQ(tbx_get_handle_size(record), 3 + 51);
  write_dynamic_layer_record(&d, record, 7, 9);
  const auto* b = reinterpret_cast<const uint8_t*>(*record);
  const std::vector<uint8_t> head(b, b + 54);
  // The layout: the two caller's bytes at 0 and 1, the name with its length byte from 2, the flags
  // at 34, the input area from 38, the data size at 46 and the data itself from 50.
  EXPECT_EQ(head[0], 7);
  EXPECT_EQ(head[1], 9);
  EXPECT_EQ(head[2], 11);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 3), 11), "Liquid Lens");
  EXPECT_EQ(head[14], 0);
  EXPECT_EQ(head[34], 0x01);
  // The area's top is a 16-bit value: -3 is 0xFFFD, stored low byte first as FD, FF.
  EXPECT_EQ(head[38], 0xFD);  // -3, little-endian
  EXPECT_EQ(head[39], 0xFF);
  EXPECT_EQ(head[46], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 50), 3), "abc");

  cruiser_plugin back;
  uint8_t first = 0, second = 0, legacy = 0;
  ASSERT_TRUE(read_dynamic_layer_record(record, &back, &first, &second, &legacy));
  EXPECT_EQ(back.plugin, lens());
  EXPECT_EQ(back.input_area.top, -3);
  EXPECT_EQ(back.input_area.right, 300);
  EXPECT_EQ(tbx_get_handle_size(back.plugin_data), 3);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(legacy, 0);
  // Both layers live on the stack and borrowed the plug-in without taking a use, so the pointers
  // are cleared before the layers are destroyed.
  back.plugin = nullptr;
  d.plugin = nullptr;
  tbx_free_handle(record);
}

TEST_F(DynamicRecordTest, MissingPluginOrOverlongSizeIsRefused) {
  // A cleared record of the smallest size, which claims no plug-in data. Its name is then the
  // reason for the first refusal.
  TbxHandle record = tbx_alloc_handle_clear(51);
  auto* b = reinterpret_cast<uint8_t*>(*record);
  b[2] = 4;
  std::memcpy(b + 3, "Gone", 4);
  cruiser_plugin d;
  // The three outputs may be null when the caller does not want them.
  EXPECT_FALSE(read_dynamic_layer_record(record, &d, nullptr, nullptr, nullptr));
  // Twelve bytes, the length and the eleven characters, put an installed name in place, so that
  // the second refusal comes from the size alone.
  std::memcpy(b + 2, kPluginName, 12);
  // The record has 51 bytes in all; trusting the size of 200 would read far past its end.
  b[46] = 200;  // more data than the record holds
  EXPECT_FALSE(read_dynamic_layer_record(record, &d, nullptr, nullptr, nullptr));
  d.plugin = nullptr;
  tbx_free_handle(record);
}

TEST_F(DynamicRecordTest, ResizeSendsTheValuesInTheHostsOrder) {
  // Static so that the callback, which captures nothing, can write to it.
  static int16_t values[4];
  plugin_.answer = [](const char* selector, void* message) -> int32_t {
    if (std::string(selector) == "Plugin Floater Resize")
      std::memcpy(values, static_cast<PluginFloaterResizeMessage*>(message)->values, sizeof values);
    return 0;
  };
  cruiser_plugin d;
  d.plugin = lens();
  EXPECT_TRUE(resize_dynamic_layer(&d, 1, 2, 3, 4));
  // The four arguments are not sent in the order they are passed: 1, 2, 3, 4 arrives as 1, 3, 4,
  // 2, the second argument going last.
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 3);
  EXPECT_EQ(values[2], 4);
  EXPECT_EQ(values[3], 2);
  // The plug-in is loaded for the one call.
  EXPECT_EQ(plugin_.selectors(), (std::vector<std::string>{kReloadSelector, "Plugin Floater Resize", kUnloadSelector}));
  d.plugin = nullptr;
}

}  // namespace

namespace {

class DynamicCommandTest : public DynamicRecordTest {
 protected:
  void TearDown() override {
    // The name is shared by the whole process, and a leftover one would steer the lookups of later
    // tests.
    dynamic_layer_wide_name().clear();
    DynamicRecordTest::TearDown();
  }
};

TEST_F(DynamicCommandTest, DuplicateCopiesTheLayerItsHandlesAndRendersOnce) {
  cruiser_plugin* d = add_dynamic(10, 20);
  const uint32_t px = 0x00123456;
  d->plane_database(plane_colour)->pb_put(7, 9, 1, &px);
  // The flag is set by hand and no use is counted for it, so the count of 1 found further down
  // belongs to the copy alone.
  d->plugin_flags = kPluginLayerLive | kPluginLayerHoldsUse;
  // Forgets earlier sends, so that the selectors compared below are those of the duplication.
  plugin_.sent.clear();
  d->name = "Lens";
  d->set_note("kept");
  d->plugin_data = tbx_alloc_handle(6);
  std::memcpy(*d->plugin_data, "abcdef", 6);
  cruiser_plugin* n = duplicate_dynamic_layer(d);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(live_dynamic_layer_count(), live + 1);  // the copy is live too
  EXPECT_EQ(d->kind, kind_dynamic_layer);
  EXPECT_EQ(n->kind, kind_dynamic_layer);
  EXPECT_EQ(n->name, "Lens");
  EXPECT_EQ(n->note, "kept");
  EXPECT_EQ(n->plugin, lens());
  // The copy holds a use of the plug-in: the first one loads it.
  EXPECT_EQ(lens()->owner->layer_use_count, 1);
  EXPECT_EQ(plugin_.selectors(), std::vector<std::string>{kReloadSelector});
  EXPECT_EQ(n->bounds.top, 10);
  // The whole copy is left pending: the edges are 10 + 100 and 20 + 100. Nothing has been rendered
  // yet, as the reload is the only selector sent.
  EXPECT_EQ(n->dirty_rect.bottom, 110);
  EXPECT_EQ(n->dirty_rect.right, 120);
  ASSERT_NE(n->plugin_data, nullptr);
  // The data must be a separate block, since each layer releases its own.
  EXPECT_NE(n->plugin_data, d->plugin_data);
  EXPECT_EQ(std::memcmp(*n->plugin_data, "abcdef", 6), 0);
  EXPECT_EQ(n->plugin_data2, nullptr);
  // The general layer copy gave it planes of its own holding the layer's pixels.
  ASSERT_NE(n->plane_database(plane_colour), nullptr);
  EXPECT_NE(n->plane_database(plane_colour), d->plane_database(plane_colour));
  EXPECT_EQ(n->plane_database(plane_colour)->GetPixel(7, 9), px);
  // Released by hand because the copy's effect on the counts is under test. It held the last
  // counted use, so the plug-in is unloaded.
  release_cruiser(n);  // gives its live count and its use back
  EXPECT_EQ(lens()->owner->layer_use_count, 0);
  EXPECT_EQ(plugin_.selectors().back(), kUnloadSelector);
  d->plugin = nullptr;  // the fixture counts the original itself
}

TEST_F(DynamicCommandTest, DuplicateStoppedByTheUserMakesNothing) {
  // The user holds Escape down while the copy runs.
  plat::test::Desktop desktop;
  desktop.input().at(plat::test::ms(0)).key_down(VK_ESCAPE);
  // Lets the key press arrive before the copy starts; the key then stays down throughout.
  desktop.run_until_idle();
  cruiser_plugin* d = add_dynamic(0, 0);
  EXPECT_EQ(duplicate_dynamic_layer(d), nullptr);
  // A stopped copy must not leave the live count raised.
  EXPECT_EQ(live_dynamic_layer_count(), live);
  // Lets the key go again, so that it is not still down for whatever runs next.
  desktop.input().at(plat::test::ms(0)).key_up(VK_ESCAPE);
  desktop.run_until_idle();
}

// Makes four calls, of which only the second meets every condition. Each of the others fails for
// one reason, and the single "hello" at the end shows that none of them got through.
TEST_F(DynamicCommandTest, VariantDataGoesToItsPluginOnlyWhenFlaggedAndShortEnough) {
  static std::vector<std::string> unpacked;
  unpacked.clear();
  plugin_.answer = [](const char* selector, void* message) -> int32_t {
    if (std::string(selector) != "Plugin Floater Unpack") return 0;
    const auto* m = static_cast<PluginFloaterUnpackMessage*>(message);
    // The data starts with its length, so the text begins one byte in and needs no terminator.
    unpacked.emplace_back(reinterpret_cast<const char*>(m->data + 1), m->data[0]);
    return 0;
  };
  BrushVariantRecord v{};
  std::memcpy(v.pf_identifier, kPluginName, sizeof kPluginName);
  v.pf_private_data[0] = 5;
  std::memcpy(v.pf_private_data + 1, "hello", 5);
  unpack_variant_floater_data(v);  // flag clear
  v.pen_control_flags = kVariantCarriesFloaterData;
  unpack_variant_floater_data(v);
  // The length byte is checked against the size of the field before anything is sent; a count of
  // 60 would run past its end.
  v.pf_private_data[0] = 60;  // longer than the field
  unpack_variant_floater_data(v);
  v.pf_private_data[0] = 5;
  // Index 0 is the length byte, so this changes the first letter. The data length has just been
  // put back to 5, which leaves the name as the only fault.
  v.pf_identifier[1] = 'X';  // not installed
  unpack_variant_floater_data(v);
  EXPECT_EQ(unpacked, std::vector<std::string>{"hello"});
  EXPECT_EQ(plugin_.sent.back().plugin_value, 0x77u);
}

TEST(DynamicLayerLookups, WideNameLookupsFindTheFirstMatchingEntry) {
  {
    // Kept in a block of its own so that this plug-in is gone before the next one is set up.
    testkit::RecordingPlugin none({});
    EXPECT_EQ(plugin_index_by_wide_name(), -1);  // no plug-in list
  }
  // Without a dynamic-layer menu each item goes to the front: the list reads Blur, "", Lens, "".
  testkit::RecordingPlugin plugin({{kPluginItemFloater, L"", "d", 1},
                                   {kPluginItemFloater, L"Lens", "c"},
                                   {kPluginItemFloater, L"", "b"},
                                   {kPluginItemFloater, L"Blur", "a"}});
  ASSERT_EQ(plugin_list().first, testkit::RecordingPlugin::entry("a"));
  testkit::RecordingPlugin::entry("b")->menu_flag = 0;  // listed but not registered
  // The index counts listed entries whether registered or not, so the entry "b" is found at
  // position 1 although its flag was just cleared.
  EXPECT_EQ(plugin_index_by_wide_name(), 1);
  // The flag lookup goes on past the unregistered "b" to "d", which was given the flag 1.
  EXPECT_TRUE(plugin_flag_by_wide_name());
  dynamic_layer_wide_name() = L"Lens";
  EXPECT_EQ(plugin_index_by_wide_name(), 2);
  EXPECT_FALSE(plugin_flag_by_wide_name());
  // The name must match as a whole: a leading part of "Lens" finds nothing, and the index is -1.
  dynamic_layer_wide_name() = L"Len";
  EXPECT_EQ(plugin_index_by_wide_name(), -1);
  dynamic_layer_wide_name().clear();
}

TEST_F(DynamicCommandTest, MenuEntryPointsSetTheChoiceThenApplyIt) {
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  layer* l = create_layer(50, 50, kEmptyLayerPixel);
  l->bounds = ShortRect{0, 0, 50, 50};
  c->append_child(l);
  // Added after the other layer and so in front of it, which gives the move to the front something
  // to do. It is also the unselected layer that must keep its opacity.
  layer* above = create_layer(50, 50, kEmptyLayerPixel);
  c->append_child(above);
  l->selected = 1;
  c->current_layer = l;
  apply_composite_method_by_menu(12);
  // The menu call changes both the stored choice and the selected layer, so both are checked.
  EXPECT_EQ(composite_method_choice(), 12);
  EXPECT_EQ(l->composite_method, 12);
  apply_opacity_by_menu(40);
  EXPECT_EQ(FloaterOpacity::Instance().Value(), 40);
  EXPECT_EQ(l->attributes.opacity, 40);
  EXPECT_EQ(above->attributes.opacity, 0xFFFF);  // not selected
  bring_layer_to_front_by_menu();
  // The end of the child list is the front, so the layer's link must now be the one before the
  // list head.
  EXPECT_EQ(c->children.prev, &l->link);
  // The session is a local object and must be detached before it goes out of scope.
  detach_recording_session(&recording);
  // Setting 74 with the method, opcode 98 with the opacity, opcode 94 "bring to front".
  const std::vector<uint8_t> want = {0, 6, 0, 74, 0, 0, 0, 10, 0, 12,
                                     0, 98, 0, 0, 0, 0, 0, 12, 0, 0, 0, 40,
                                     0, 94, 0, 1, 0, 0, 0, 8};
  EXPECT_EQ(recording.bytes, want);
  // The opacity control is a single shared object, so the 40 set here would otherwise carry over
  // to other tests.
  FloaterOpacity::Instance().SetValueQuietly(kOpaqueLayer);
}

// A dynamic layer scaled with the canvas tells its plug-in with every value zero; any other
// item is left alone.
TEST_F(DynamicRecordTest, ALayerScaledWithTheCanvasTellsItsPluginWithZeroValues) {
  static int16_t values[4];
  static int sends = 0;
  sends = 0;
  // Filled with 7 so that the zeros found later must have come from the message and not from the
  // array's initial state.
  std::fill(std::begin(values), std::end(values), int16_t{7});
  plugin_.answer = [](const char* selector, void* message) -> int32_t {
    if (std::string(selector) == "Plugin Floater Resize") {
      ++sends;
      std::memcpy(values, static_cast<PluginFloaterResizeMessage*>(message)->values, sizeof values);
    }
    return 0;
  };
  cruiser_plugin d;
  d.plugin = lens();
  d.kind = kind_dynamic_layer;
  EXPECT_EQ(notify_plugin_layer_resize(&d), 1);
  EXPECT_EQ(sends, 1);
  for (int16_t v : values) EXPECT_EQ(v, 0);
  // The same layer under another kind: the call still returns 1, but the number of sends stays at
  // 1, so the return value does not tell whether the plug-in was told.
  d.kind = kind_image_layer;
  EXPECT_EQ(notify_plugin_layer_resize(&d), 1);
  EXPECT_EQ(sends, 1);
  d.plugin = nullptr;
}

}  // namespace
