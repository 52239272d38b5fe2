#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "brush_variant_record.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_plugin.h"
#include "document_fixture.h"
#include "scoped_override.h"
#include "tbx_memory.h"

namespace {

using doctest::DocumentTest;

// A plug-in host that records what it is sent and answers Update Rect from a script.
struct FakeHost {
  struct Sent {
    std::string selector;
    cruiser_plugin* layer;
    ShortRect rect;
  };
  std::vector<Sent> sent;
  std::vector<ShortRect> answers;
  PluginEntry* current = nullptr;
};
FakeHost& host() {
  static FakeHost h;
  return h;
}

class DynamicLayerTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    host() = FakeHost{};
    dynamic_layer_services() = DynamicLayerServices{};
    dynamic_layer_services().current_plugin = &host().current;
    dynamic_layer_services().send_plugin_selector = [](PluginEntry*, const char* selector,
                                                       void* message, int32_t) -> int32_t {
      // Sending makes the addressed plug-in current; the caller must put the old one back.
      host().current = reinterpret_cast<PluginEntry*>(0x1234);
      const std::string name = selector;
      if (name == "Plugin Floater Update Rect") {
        auto* m = static_cast<PluginFloaterUpdateRectMessage*>(message);
        host().sent.push_back({name, m->layer, *m->changed});
        if (!host().answers.empty()) {
          *m->answer = host().answers.front();
          host().answers.erase(host().answers.begin());
        }
      } else {
        auto* m = static_cast<PluginFloaterRenderMessage*>(message);
        host().sent.push_back({name, m->layer, *m->rect});
      }
      return 0;
    };
    c = create_canvas(300, 500, "doc", 0, false);
    current_canvas = c;
  }
  void TearDown() override {
    release_cruiser(c);
    current_canvas = nullptr;
    count_live_dynamic_layer(-live);
    dynamic_layer_services() = DynamicLayerServices{};
    DocumentTest::TearDown();
  }
  cruiser_plugin* add_dynamic(int16_t v, int16_t h) {
    auto* d = new cruiser_plugin;
    d->kind = kind_dynamic_layer;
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
  canvas* c = nullptr;
  int32_t live = 0;
};

TEST_F(DynamicLayerTest, ChangesReachTheLayersAboveAndWidenForThoseHigherUp) {
  cruiser_plugin* low = add_dynamic(0, 0);
  cruiser_plugin* high = add_dynamic(50, 50);
  host().answers = {ShortRect{10, 10, 90, 95}, ShortRect{}};
  const ShortRect changed{20, 20, 30, 30};
  update_canvas_rect(c, nullptr, &changed, false, false);
  ASSERT_EQ(host().sent.size(), 2u);
  EXPECT_EQ(host().sent[0].layer, low);
  EXPECT_EQ(host().sent[0].rect.top, 20);
  // The upper layer hears of the area the lower one will change, in its own coordinates.
  EXPECT_EQ(host().sent[1].layer, high);
  EXPECT_EQ(host().sent[1].rect.top, -40);
  EXPECT_EQ(host().sent[1].rect.bottom, 40);
  EXPECT_EQ(host().sent[1].rect.right, 45);
  EXPECT_EQ(low->dirty_rect.bottom, 90);
  EXPECT_EQ(host().current, nullptr);  // kept as it was
}

TEST_F(DynamicLayerTest, WalkStartsAboveTheGivenLayerUnlessIncluded) {
  cruiser_plugin* low = add_dynamic(0, 0);
  add_dynamic(0, 0);
  const ShortRect changed{0, 0, 10, 10};
  update_canvas_rect(c, low, &changed, false, false);
  EXPECT_EQ(host().sent.size(), 1u);
  host().sent.clear();
  update_canvas_rect(c, low, &changed, false, true);
  EXPECT_EQ(host().sent.size(), 2u);
}

TEST_F(DynamicLayerTest, RenderWalkRendersDirtyLayersAndGrowsTheArea) {
  cruiser_plugin* d = add_dynamic(100, 200);
  add_dynamic(0, 0);  // nothing pending
  d->dirty_rect = ShortRect{5, 6, 15, 16};
  ShortRect area{0, 0, 10, 10};
  update_dynamic_layers_in_rect(c, &area, false);
  ASSERT_EQ(host().sent.size(), 1u);
  EXPECT_EQ(host().sent[0].selector, "Plugin Floater Render");
  EXPECT_EQ(host().sent[0].rect.left, 6);
  EXPECT_EQ(d->dirty_rect.bottom, 0);
  EXPECT_EQ(area.bottom, 115);
  EXPECT_EQ(area.right, 216);
}

TEST_F(DynamicLayerTest, LayerBoundsChangeIsReportedToTheLayersAbove) {
  layer* l = create_layer(100, 100, kEmptyLayerPixel);
  l->bounds = ShortRect{0, 0, 100, 100};
  c->append_child(l);
  add_dynamic(0, 0);
  uint32_t px = 0x00FF0000;
  l->plane_database(plane_colour)->pb_put(40, 40, 1, &px);
  update_layer_bounds(l, true);
  EXPECT_EQ(l->bounds.top, 40);
  ASSERT_EQ(host().sent.size(), 1u);
  // The union of the old and new bounds.
  EXPECT_EQ(host().sent[0].rect.bottom, 100);
}

}  // namespace

namespace {

PluginEntry* const kPlugin = reinterpret_cast<PluginEntry*>(0x5000);
const unsigned char kPluginName[] = "\x0bLiquid Lens";

class DynamicRecordTest : public DynamicLayerTest {
 protected:
  void SetUp() override {
    DynamicLayerTest::SetUp();
    dynamic_layer_services().plugin_name = [](PluginEntry*) { return kPluginName; };
    dynamic_layer_services().find_plugin_by_name = [](const unsigned char* name) -> PluginEntry* {
      return name[0] == kPluginName[0] && std::memcmp(name + 1, kPluginName + 1, name[0]) == 0
                 ? kPlugin : nullptr;
    };
  }
};

TEST_F(DynamicRecordTest, RecordLayoutIsExactAndReadsBack) {
  cruiser_plugin d;
  d.plugin = kPlugin;
  d.plugin_flags = 0x01;  // not live: no use, no count
  d.input_area = ShortRect{-3, 4, 200, 300};
  d.plugin_data = tbx_alloc_handle(3);
  std::memcpy(*d.plugin_data, "abc", 3);
  TbxHandle record = dynamic_layer_record_size(&d);
  ASSERT_EQ(tbx_get_handle_size(record), 3 + 51);
  write_dynamic_layer_record(&d, record, 7, 9);
  const auto* b = reinterpret_cast<const uint8_t*>(*record);
  const std::vector<uint8_t> head(b, b + 54);
  EXPECT_EQ(head[0], 7);
  EXPECT_EQ(head[1], 9);
  EXPECT_EQ(head[2], 11);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 3), 11), "Liquid Lens");
  EXPECT_EQ(head[14], 0);
  EXPECT_EQ(head[34], 0x01);
  EXPECT_EQ(head[38], 0xFD);  // -3, little-endian
  EXPECT_EQ(head[39], 0xFF);
  EXPECT_EQ(head[46], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 50), 3), "abc");

  cruiser_plugin back;
  uint8_t first = 0, second = 0, legacy = 0;
  ASSERT_TRUE(read_dynamic_layer_record(record, &back, &first, &second, &legacy));
  EXPECT_EQ(back.plugin, kPlugin);
  EXPECT_EQ(back.input_area.top, -3);
  EXPECT_EQ(back.input_area.right, 300);
  EXPECT_EQ(tbx_get_handle_size(back.plugin_data), 3);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(legacy, 0);
  back.plugin = nullptr;
  d.plugin = nullptr;
  tbx_free_handle(record);
}

TEST_F(DynamicRecordTest, MissingPluginOrOverlongSizeIsRefused) {
  TbxHandle record = tbx_alloc_handle_clear(51);
  auto* b = reinterpret_cast<uint8_t*>(*record);
  b[2] = 4;
  std::memcpy(b + 3, "Gone", 4);
  cruiser_plugin d;
  EXPECT_FALSE(read_dynamic_layer_record(record, &d, nullptr, nullptr, nullptr));
  std::memcpy(b + 2, kPluginName, 12);
  b[46] = 200;  // more data than the record holds
  EXPECT_FALSE(read_dynamic_layer_record(record, &d, nullptr, nullptr, nullptr));
  d.plugin = nullptr;
  tbx_free_handle(record);
}

TEST_F(DynamicRecordTest, ResizeSendsTheValuesInTheHostsOrder) {
  static int16_t values[4];
  dynamic_layer_services().send_plugin_selector = [](PluginEntry*, const char*, void* message,
                                                     int32_t) -> int32_t {
    std::memcpy(values, static_cast<PluginFloaterResizeMessage*>(message)->values, sizeof values);
    return 0;
  };
  cruiser_plugin d;
  EXPECT_TRUE(resize_dynamic_layer(&d, 1, 2, 3, 4));
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 3);
  EXPECT_EQ(values[2], 4);
  EXPECT_EQ(values[3], 2);
}

}  // namespace

namespace {

class DynamicCommandTest : public DynamicRecordTest {
 protected:
  void TearDown() override {
    dynamic_layer_command_services() = DynamicLayerCommandServices{};
    dynamic_layer_wide_name().clear();
    DynamicRecordTest::TearDown();
  }
};

TEST_F(DynamicCommandTest, DuplicateCopiesTheLayerItsHandlesAndRendersOnce) {
  static int uses;
  uses = 0;
  dynamic_layer_services().take_plugin_use = [](PluginEntry* p) {
    EXPECT_EQ(p, kPlugin);
    ++uses;
  };
  dynamic_layer_command_services().copy_layer_into = [](layer* target, layer* source, const ShortRect*) {
    // The general copy sees two image layers.
    EXPECT_EQ(target->kind, kind_image_layer);
    EXPECT_EQ(source->kind, kind_image_layer);
  };
  cruiser_plugin* d = add_dynamic(10, 20);
  d->plugin = kPlugin;
  d->plugin_flags = kPluginLayerLive | kPluginLayerHoldsUse;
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
  EXPECT_EQ(n->plugin, kPlugin);
  EXPECT_EQ(uses, 1);
  EXPECT_EQ(n->bounds.top, 10);
  EXPECT_EQ(n->dirty_rect.bottom, 110);
  EXPECT_EQ(n->dirty_rect.right, 120);
  ASSERT_NE(n->plugin_data, nullptr);
  EXPECT_NE(n->plugin_data, d->plugin_data);
  EXPECT_EQ(std::memcmp(*n->plugin_data, "abcdef", 6), 0);
  EXPECT_EQ(n->plugin_data2, nullptr);
  release_cruiser(n);  // gives its live count back
  d->plugin = nullptr;  // the fixture counts the original itself
}

TEST_F(DynamicCommandTest, DuplicateStoppedByTheUserMakesNothing) {
  // The user pressed Escape during the copy: the flag stays set until a progress begins.
  testkit::ScopedOverride aborted(user_abort_requested, uint8_t{1});
  cruiser_plugin* d = add_dynamic(0, 0);
  EXPECT_EQ(duplicate_dynamic_layer(d), nullptr);
  EXPECT_EQ(live_dynamic_layer_count(), live);
}

TEST_F(DynamicCommandTest, VariantDataGoesToItsPluginOnlyWhenFlaggedAndShortEnough) {
  static std::vector<std::string> unpacked;
  unpacked.clear();
  dynamic_layer_services().send_plugin_selector = [](PluginEntry* p, const char* selector, void* message,
                                                     int32_t) -> int32_t {
    EXPECT_EQ(p, kPlugin);
    EXPECT_STREQ(selector, "Plugin Floater Unpack");
    const auto* m = static_cast<PluginFloaterUnpackMessage*>(message);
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
  v.pf_private_data[0] = 60;  // longer than the field
  unpack_variant_floater_data(v);
  v.pf_private_data[0] = 5;
  v.pf_identifier[1] = 'X';  // not installed
  unpack_variant_floater_data(v);
  EXPECT_EQ(unpacked, std::vector<std::string>{"hello"});
}

TEST_F(DynamicCommandTest, WideNameLookupsFindTheFirstMatchingEntry) {
  static const std::u16string names[] = {u"Blur", u"", u"Lens", u""};
  DynamicLayerCommandServices& s = dynamic_layer_command_services();
  EXPECT_EQ(plugin_index_by_wide_name(), -1);  // no plug-in list
  s.plugin_count = []() -> int16_t { return 4; };
  s.plugin_at = [](int16_t i) { return reinterpret_cast<PluginEntry*>(0x100 + i); };
  s.plugin_wide_name = [](PluginEntry* p) { return names[reinterpret_cast<uintptr_t>(p) - 0x100]; };
  // The second entry is not registered, the fourth is, with flag bit 0.
  s.plugin_registration = [](PluginEntry* p) -> uint16_t { return reinterpret_cast<uintptr_t>(p) == 0x101 ? 0 : 7; };
  s.plugin_entry_flags = [](PluginEntry* p) -> uint32_t { return reinterpret_cast<uintptr_t>(p) == 0x103 ? 1 : 0; };
  EXPECT_EQ(plugin_index_by_wide_name(), 1);
  EXPECT_TRUE(plugin_flag_by_wide_name());
  dynamic_layer_wide_name() = u"Lens";
  EXPECT_EQ(plugin_index_by_wide_name(), 2);
  EXPECT_FALSE(plugin_flag_by_wide_name());
  dynamic_layer_wide_name() = u"Len";
  EXPECT_EQ(plugin_index_by_wide_name(), -1);
}

TEST_F(DynamicCommandTest, MenuEntryPointsSetTheControlThenApply) {
  static std::vector<std::string> calls;
  calls.clear();
  DynamicLayerCommandServices& s = dynamic_layer_command_services();
  s.set_composite_method_choice = [](int16_t m) { calls.push_back("method " + std::to_string(m)); };
  s.apply_composite_method_to_current_layer = [] { calls.push_back("apply method"); };
  s.set_layer_opacity_control = [](int16_t o) { calls.push_back("opacity " + std::to_string(o)); };
  s.apply_opacity_to_selected_layers = [] { calls.push_back("apply opacity"); };
  s.bring_current_layer_to_front = [] { calls.push_back("front"); };
  apply_composite_method_by_menu(12);
  apply_opacity_by_menu(40);
  bring_layer_to_front_by_menu();
  const std::vector<std::string> want = {"method 12", "apply method", "opacity 40", "apply opacity", "front"};
  EXPECT_EQ(calls, want);
}

}  // namespace
