// Which brush plug-in serves the current variant, against a fake plug-in host that lists
// registered plug-ins and records every selector sent with its message bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/layers/dynamic_layers.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"

struct PluginEntry {
  unsigned char name[33];
  uint32_t flags;
  int16_t identifier;
  std::string pack_answer;  // what "Plugin Brush Pack" leaves after the message head
};

namespace {

struct Sent {
  PluginEntry* to;
  std::string selector;
  std::vector<uint8_t> message;
};

std::vector<PluginEntry> g_plugins;
std::vector<Sent> g_sent;

PluginEntry make(const char* name, uint32_t flags, int16_t id, std::string answer = {}) {
  PluginEntry e{};
  e.name[0] = static_cast<unsigned char>(std::strlen(name));
  std::memcpy(e.name + 1, name, e.name[0]);
  e.flags = flags;
  e.identifier = id;
  e.pack_answer = std::move(answer);
  return e;
}

std::vector<unsigned char> pstr(const std::string& s) {
  std::vector<unsigned char> out(s.size() + 1);
  out[0] = static_cast<unsigned char>(s.size());
  for (size_t i = 0; i < s.size(); ++i) out[i + 1] = static_cast<unsigned char>(s[i]);
  return out;
}

class BrushPluginsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent.clear();
    g_plugins = {make("Glow", kBrushPluginServesMethod | kBrushPluginHasOptions, 100),
                 make("Liquid", kBrushPluginServesMethod | kBrushPluginKeepsSettings, 101, "soft=3"),
                 make("Rake+", kBrushPluginServesStrokeType, 10),
                 make("Both", kBrushPluginServesMethod | kBrushPluginServesStrokeType, 11),
                 make("Glow2", kBrushPluginServesMethod, 100)};
    BrushPluginServices& s = brush_plugin_services();
    s.first_brush_plugin = []() -> PluginEntry* { return g_plugins.empty() ? nullptr : &g_plugins[0]; };
    s.next_brush_plugin = [](PluginEntry* e) -> PluginEntry* {
      const size_t i = static_cast<size_t>(e - g_plugins.data()) + 1;
      return i < g_plugins.size() ? &g_plugins[i] : nullptr;
    };
    s.plugin_flags = [](PluginEntry* e) { return e->flags; };
    s.plugin_identifier = [](PluginEntry* e) { return e->identifier; };
    DynamicLayerServices& d = dynamic_layer_services();
    d = DynamicLayerServices{};
    d.plugin_name = [](PluginEntry* e) -> const unsigned char* { return e->name; };
    d.send_plugin_selector = [](PluginEntry* e, const char* selector, void* message, int32_t bytes) -> int32_t {
      const auto* p = static_cast<const uint8_t*>(message);
      g_sent.push_back(Sent{e, selector, p ? std::vector<uint8_t>(p, p + bytes) : std::vector<uint8_t>{}});
      if (std::string(selector) == "Plugin Brush Pack" && message) {
        auto* answer = static_cast<unsigned char*>(message) + kPluginMessageHeadBytes;
        answer[0] = static_cast<unsigned char>(e->pack_answer.size());
        std::memcpy(answer + 1, e->pack_answer.data(), std::min<size_t>(e->pack_answer.size(), 51));
      }
      return 0;
    };
    current_brush_plugin = nullptr;
    current_brush_variant = BrushVariantRecord{};
  }
  void TearDown() override {
    brush_plugin_services() = BrushPluginServices{};
    dynamic_layer_services() = DynamicLayerServices{};
    current_brush_plugin = nullptr;
  }
  static void use(int16_t pen_type, int16_t stroke_type) {
    current_brush_variant.pen_type = pen_type;
    current_brush_variant.stroke_type = stroke_type;
    select_brush_plugin();
  }
  static std::vector<std::string> sends() {
    std::vector<std::string> out;
    for (const Sent& s : g_sent) out.push_back(s.selector + " " + std::string(s.to->name + 1, s.to->name + 1 + s.to->name[0]));
    return out;
  }
};

TEST_F(BrushPluginsTest, SelectionFindsTheServingPluginByMethodFirstThenStrokeType) {
  struct Case {
    int16_t pen_type, stroke_type;
    const char* expected;  // null: none
  } const cases[] = {
      {99, 9, nullptr},       {100, 0, "Glow"},   {101, 0, "Liquid"}, {2, 10, "Rake+"},
      {100, 10, "Glow"},      {105, 10, nullptr},  // a method of 100 or more is the only one looked for
      {2, 11, "Both"},        {11, 0, nullptr},     {2, 12, nullptr},
  };
  for (const Case& c : cases) {
    use(c.pen_type, c.stroke_type);
    const std::string got = current_brush_plugin
                                ? std::string(current_brush_plugin->name + 1, current_brush_plugin->name + 1 + current_brush_plugin->name[0])
                                : "";
    EXPECT_EQ(got, c.expected ? c.expected : "") << c.pen_type << "/" << c.stroke_type;
    EXPECT_EQ(plugin_brush_active(), c.expected != nullptr);
  }
}

TEST_F(BrushPluginsTest, AtMostOnePluginHoldsALockAndReselectingSendsNothing) {
  use(100, 0);
  use(100, 0);
  use(2, 10);
  use(2, 0);
  use(2, 0);
  EXPECT_EQ(sends(), (std::vector<std::string>{"AI Lock Plug-in Glow", "AI Unlock Plug-in Glow",
                                               "AI Lock Plug-in Rake+", "AI Unlock Plug-in Rake+"}));
  for (const Sent& s : g_sent) EXPECT_TRUE(s.message.empty());
  EXPECT_EQ(current_brush_plugin, nullptr);
}

TEST_F(BrushPluginsTest, SelectByNameTakesMethodPluginsOnly) {
  current_brush_variant.pen_type = 2;
  EXPECT_FALSE(select_brush_plugin_by_name(pstr("Rake+").data()));  // stroke type only
  EXPECT_FALSE(select_brush_plugin_by_name(pstr("Missing").data()));
  EXPECT_EQ(current_brush_variant.pen_type, 2);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(select_brush_plugin_by_name(pstr("Liquid").data()));
  EXPECT_EQ(current_brush_variant.pen_type, 101);
  EXPECT_EQ(current_brush_plugin, &g_plugins[1]);
  EXPECT_EQ(sends(), (std::vector<std::string>{"AI Lock Plug-in Liquid"}));
}

TEST_F(BrushPluginsTest, AssigningIdentifiersPrefersTheStrokeTypeAboveNine) {
  BrushVariantRecord v{};
  v.stroke_type = 10;
  v.pen_type = 120;
  EXPECT_TRUE(assign_brush_plugin_id(pstr("Both").data(), v));
  EXPECT_EQ(v.stroke_type, 11);
  EXPECT_EQ(v.pen_type, 120);
  v.stroke_type = 9;
  EXPECT_TRUE(assign_brush_plugin_id(pstr("Both").data(), v));
  EXPECT_EQ(v.pen_type, 11);
  v.pen_type = 99;
  EXPECT_FALSE(assign_brush_plugin_id(pstr("Both").data(), v));
  EXPECT_FALSE(assign_brush_plugin_id(pstr("Nope").data(), v));
  v.stroke_type = 12;
  EXPECT_FALSE(assign_brush_plugin_id(pstr("Glow").data(), v));  // methods only
  EXPECT_TRUE(brush_plugin_exists(pstr("Glow2").data()));
  EXPECT_FALSE(brush_plugin_exists(pstr("Glow3").data()));
  g_plugins.clear();
  EXPECT_FALSE(brush_plugin_exists(pstr("Glow").data()));
}

TEST_F(BrushPluginsTest, PackingStoresNameAndSettingsOfPluginsThatKeepThem) {
  BrushVariantRecord v{};
  pack_brush_plugin_data(v);  // no plug-in brush in use
  EXPECT_EQ(v.pen_control_flags, 0u);

  use(100, 0);  // Glow keeps no settings: marked and named, no pack sent
  g_sent.clear();
  pack_brush_plugin_data(v);
  EXPECT_EQ(v.pen_control_flags & kVariantCarriesBrushPluginData, kVariantCarriesBrushPluginData);
  EXPECT_EQ(std::string(v.identifier + 1, v.identifier + 1 + v.identifier[0]), "Glow");
  EXPECT_TRUE(g_sent.empty());

  use(101, 0);
  g_sent.clear();
  pack_brush_plugin_data(v);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].selector, "Plugin Brush Pack");
  EXPECT_EQ(g_sent[0].message, std::vector<uint8_t>(kPackMessageBytes, 0));
  EXPECT_EQ(std::string(v.private_data + 1, v.private_data + 1 + v.private_data[0]), "soft=3");

  // Answers too long for the variant are ignored, and the earlier settings stay.
  g_plugins[1].pack_answer = std::string(45, 'x');
  pack_brush_plugin_data(v);
  EXPECT_EQ(std::string(v.private_data + 1, v.private_data + 1 + v.private_data[0]), "soft=3");
  g_plugins[1].pack_answer = std::string(43, 'y');
  pack_brush_plugin_data(v);
  EXPECT_EQ(v.private_data[0], 43);
}

TEST_F(BrushPluginsTest, UnpackingHandsStoredSettingsToAPluginThatKeepsThem) {
  BrushVariantRecord v{};
  const auto data = pstr("soft=3");
  std::memcpy(v.private_data, data.data(), data.size());
  unpack_brush_plugin_data(v);  // nothing in use
  EXPECT_TRUE(g_sent.empty());
  use(100, 0);  // Glow keeps no settings
  g_sent.clear();
  unpack_brush_plugin_data(v);
  EXPECT_TRUE(g_sent.empty());
  use(101, 0);
  g_sent.clear();
  unpack_brush_plugin_data(v);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].selector, "Plugin Brush Unpack");
  ASSERT_EQ(g_sent[0].message.size(), static_cast<size_t>(kUnpackMessageBytes));
  std::vector<uint8_t> expected(kUnpackMessageBytes, 0);
  std::memcpy(expected.data() + kPluginMessageHeadBytes, data.data(), data.size());
  EXPECT_EQ(g_sent[0].message, expected);
  // A damaged length is never sent.
  v.private_data[0] = 60;
  g_sent.clear();
  unpack_brush_plugin_data(v);
  EXPECT_TRUE(g_sent.empty());
}

TEST_F(BrushPluginsTest, OptionsGoToTheCurrentPluginWhenItHasThem) {
  EXPECT_FALSE(current_brush_plugin_has_options());
  EXPECT_FALSE(show_brush_plugin_options());
  use(100, 0);
  EXPECT_TRUE(current_brush_plugin_has_options());
  g_sent.clear();
  EXPECT_TRUE(show_brush_plugin_options());
  EXPECT_EQ(sends(), (std::vector<std::string>{"Plugin Brush Options Glow"}));
  use(101, 0);
  EXPECT_FALSE(current_brush_plugin_has_options());
}

}  // namespace
