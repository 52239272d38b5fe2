// Which brush plug-in serves the current variant, against brush plug-ins registered with the
// real plug-in host by a recording plug-in: the host numbers method brushes from 100 and
// stroke-type brushes from 10, in registration order.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "plugins/plugin_host.h"
#include "recording_plugin.h"

namespace {

using testkit::RecordingPlugin;

// One message as the recording plug-in saw it. The bytes are copied while the message is being
// handled, because a pack answer is then written over the same place.
struct Sent {
  std::string selector;
  std::string to;
  std::vector<uint8_t> data;  // the message after the host's head (the host's own block for none)
};

// Grows in order of arrival. Selecting a plug-in also sends lock messages, so tests that look at a
// later message clear this after use().
std::vector<Sent> g_sent;
// A plug-in without an entry here answers with an empty string, that is a length byte of 0.
std::map<std::string, std::string> g_pack_answers;  // what "Plugin Brush Pack" leaves, by plug-in

// Indexed by the plug-in value a message carries, so the order must match the last field (0 to 4)
// of the items registered in plugin_.
const char* const kNames[] = {"Glow", "Liquid", "Rake+", "Both", "Glow2"};

// Builds a length-prefixed string with no terminator: "soft=3" becomes 7 bytes, a 6 and then the
// characters. The length has to fit one byte. A temporary passed as pstr(...).data() lives until
// the call it is passed to has returned.
std::vector<unsigned char> pstr(const std::string& s) {
  std::vector<unsigned char> out(s.size() + 1);
  out[0] = static_cast<unsigned char>(s.size());
  for (size_t i = 0; i < s.size(); ++i) out[i + 1] = static_cast<unsigned char>(s[i]);
  return out;
}

// Reads the length-prefixed identifier back; no plug-in gives the empty string, which the
// selection test uses for "none".
std::string name_of(const PluginEntry* e) {
  return e ? std::string(reinterpret_cast<const char*>(e->identifier + 1), e->identifier[0]) : "";
}

class BrushPluginsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent.clear();
    g_pack_answers = {{"Liquid", "soft=3"}};
    // Stands in for the plug-ins' own code: it records every message under the name of the plug-in
    // it was meant for and returns 0.
    plugin_.answer = [](const char* selector, void* message) -> int32_t {
      auto* bytes = static_cast<unsigned char*>(message);
      const std::string to = kNames[static_cast<const PluginMessage*>(message)->plugin_value];
      // The message does not come with its size, so the selector decides how many bytes may be
      // read. Anything other than pack and unpack is read as the head and one 4-byte word.
      const size_t size = std::string(selector) == "Plugin Brush Pack" ? kPackMessageBytes
                          : std::string(selector) == "Plugin Brush Unpack" ? kUnpackMessageBytes
                                                                          : kPluginMessageHeadBytes + 4;
      // Recorded before the pack answer is filled in, so the test sees what the host sent and not
      // what the plug-in left.
      g_sent.push_back(Sent{selector, to, std::vector<uint8_t>(bytes + kPluginMessageHeadBytes, bytes + size)});
      if (std::string(selector) == "Plugin Brush Pack") {
        const std::string& answer = g_pack_answers[to];
        unsigned char* out = bytes + kPluginMessageHeadBytes;
        // The length byte states the whole answer while the copy stops at 51 characters. The
        // longest answer used here, 45, is still copied whole.
        out[0] = static_cast<unsigned char>(answer.size());
        std::memcpy(out + 1, answer.data(), std::min<size_t>(answer.size(), 51));
      }
      return 0;
    };
    // Dropped without an unlock, so no message from an earlier selection gets into this test's
    // record.
    current_brush_plugin = nullptr;
    current_brush_variant = BrushVariantRecord{};
  }
  void TearDown() override { current_brush_plugin = nullptr; }
  // Changes the two numbers selection goes by and then selects, which may unlock the plug-in in
  // use and lock another.
  static void use(int16_t pen_type, int16_t stroke_type) {
    current_brush_variant.pen_type = pen_type;
    current_brush_variant.stroke_type = stroke_type;
    select_brush_plugin();
  }
  static std::vector<std::string> sends() {
    std::vector<std::string> out;
    for (const Sent& s : g_sent) out.push_back(s.selector + " " + s.to);
    return out;
  }
  // Registered in this order: Glow 100, Liquid 101, Rake+ 10, Both 102, Glow2 103.
  RecordingPlugin plugin_{{
      {kPluginItemBrush, L"Glow", "Glow", kBrushPluginServesMethod | kBrushPluginHasOptions, 0},
      {kPluginItemBrush, L"Liquid", "Liquid", kBrushPluginServesMethod | kBrushPluginKeepsSettings, 1},
      {kPluginItemBrush, L"Rake+", "Rake+", kBrushPluginServesStrokeType, 2},
      {kPluginItemBrush, L"Both", "Both", kBrushPluginServesMethod | kBrushPluginServesStrokeType, 3},
      {kPluginItemBrush, L"Glow2", "Glow2", kBrushPluginServesMethod, 4},
  }};
};

TEST_F(BrushPluginsTest, SelectionFindsTheServingPluginByMethodFirstThenStrokeType) {
  struct Case {
    int16_t pen_type, stroke_type;
    const char* expected;  // null: none
  } const cases[] = {
      {99, 9, nullptr},       {100, 0, "Glow"},   {101, 0, "Liquid"}, {2, 10, "Rake+"},
      {100, 10, "Glow"},      {105, 10, nullptr},  // a method of 100 or more is the only one looked for
      {102, 0, "Both"},       {2, 102, "Both"},     {103, 0, "Glow2"},  {11, 0, nullptr},
      {2, 12, nullptr},
  };
  for (const Case& c : cases) {
    // The cases run on from one another without a reset, so a case that expects none also proves
    // that the plug-in chosen before it is let go.
    use(c.pen_type, c.stroke_type);
    EXPECT_EQ(name_of(current_brush_plugin), c.expected ? c.expected : "") << c.pen_type << "/" << c.stroke_type;
    EXPECT_EQ(plugin_brush_active(), c.expected != nullptr);
  }
}

TEST_F(BrushPluginsTest, AtMostOnePluginHoldsALockAndReselectingSendsNothing) {
  // The second call finds Glow already serving and sends nothing. Stroke type 10 then releases
  // Glow before Rake+ is loaded, and stroke type 0 releases Rake+ with nothing to follow it.
  use(100, 0);
  use(100, 0);
  use(2, 10);
  use(2, 0);
  use(2, 0);
  // The first lock loads the plug-in and the last unlock unloads it again.
  EXPECT_EQ(sends(), (std::vector<std::string>{"AI Reload Plug-in Glow", "AI Lock Plug-in Glow",
                                               "AI Unlock Plug-in Glow", "AI Unload Plug-in Glow",
                                               "AI Reload Plug-in Rake+", "AI Lock Plug-in Rake+",
                                               "AI Unlock Plug-in Rake+", "AI Unload Plug-in Rake+"}));
  // Locks carry no data: the host's own block, whose word after the head is zero.
  for (const Sent& s : g_sent) EXPECT_EQ(s.data, std::vector<uint8_t>(4, 0));
  EXPECT_EQ(RecordingPlugin::entry("Glow")->owner->lock_count, 0);
  EXPECT_EQ(current_brush_plugin, nullptr);
}

TEST_F(BrushPluginsTest, SelectByNameTakesMethodPluginsOnly) {
  // A number below 100 that no plug-in has, so a failed lookup that wrote to the variant would
  // show.
  current_brush_variant.pen_type = 2;
  EXPECT_FALSE(select_brush_plugin_by_name(pstr("Rake+").data()));  // stroke type only
  EXPECT_FALSE(select_brush_plugin_by_name(pstr("Missing").data()));
  EXPECT_EQ(current_brush_variant.pen_type, 2);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(select_brush_plugin_by_name(pstr("Liquid").data()));
  EXPECT_EQ(current_brush_variant.pen_type, 101);
  EXPECT_EQ(current_brush_plugin, RecordingPlugin::entry("Liquid"));
  EXPECT_EQ(sends(), (std::vector<std::string>{"AI Reload Plug-in Liquid", "AI Lock Plug-in Liquid"}));
  EXPECT_EQ(current_brush_plugin->owner->lock_count, 1);  // held while it serves the variant
}

TEST_F(BrushPluginsTest, AssigningIdentifiersPrefersTheStrokeTypeAboveNine) {
  BrushVariantRecord v{};
  // Both numbers are in plug-in range here. The stroke type is above 9, so it takes Both's number
  // 102 and the method stays at 120.
  v.stroke_type = 10;
  v.pen_type = 120;
  EXPECT_TRUE(assign_brush_plugin_id(pstr("Both").data(), v));
  EXPECT_EQ(v.stroke_type, 102);
  EXPECT_EQ(v.pen_type, 120);
  // At 9 the stroke type no longer counts, so the method, still 120, is the one replaced.
  v.stroke_type = 9;
  EXPECT_TRUE(assign_brush_plugin_id(pstr("Both").data(), v));
  EXPECT_EQ(v.pen_type, 102);
  // Now neither number is in plug-in range (99 and 9), so there is no place to put the identifier,
  // even for a plug-in that exists.
  v.pen_type = 99;
  EXPECT_FALSE(assign_brush_plugin_id(pstr("Both").data(), v));
  EXPECT_FALSE(assign_brush_plugin_id(pstr("Nope").data(), v));
  // Stroke type 12 asks for a stroke-type plug-in, which Glow is not, so the assignment fails.
  v.stroke_type = 12;
  EXPECT_FALSE(assign_brush_plugin_id(pstr("Glow").data(), v));  // methods only
  EXPECT_TRUE(brush_plugin_exists(pstr("Glow2").data()));
  EXPECT_FALSE(brush_plugin_exists(pstr("Glow3").data()));
  reset_plugin_host();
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
  EXPECT_EQ(g_sent[0].to, "Liquid");
  // The settings area reaches the plug-in zeroed; nothing stored in the variant is passed along
  // with a pack request.
  EXPECT_EQ(g_sent[0].data, std::vector<uint8_t>(kPackMessageBytes - kPluginMessageHeadBytes, 0));
  EXPECT_EQ(std::string(v.private_data + 1, v.private_data + 1 + v.private_data[0]), "soft=3");

  // Answers too long for the variant are ignored, and the earlier settings stay.
  g_pack_answers["Liquid"] = std::string(45, 'x');
  pack_brush_plugin_data(v);
  EXPECT_EQ(std::string(v.private_data + 1, v.private_data + 1 + v.private_data[0]), "soft=3");
  // 43 characters still fit, and they replace the settings that the refused answer of 45 left in
  // place.
  g_pack_answers["Liquid"] = std::string(43, 'y');
  pack_brush_plugin_data(v);
  EXPECT_EQ(v.private_data[0], 43);
}

TEST_F(BrushPluginsTest, UnpackingHandsStoredSettingsToAPluginThatKeepsThem) {
  BrushVariantRecord v{};
  const auto data = pstr("soft=3");
  // Copies the length byte along with the characters, 7 bytes in all, which is the form packing
  // leaves in the variant.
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
  EXPECT_EQ(g_sent[0].to, "Liquid");
  // The stored string stands directly after the head and the rest of the message is zero, so stray
  // bytes behind the settings would fail the comparison.
  std::vector<uint8_t> expected(kUnpackMessageBytes - kPluginMessageHeadBytes, 0);
  std::memcpy(expected.data(), data.data(), data.size());
  EXPECT_EQ(g_sent[0].data, expected);
  // A damaged length is never sent.
  v.private_data[0] = 60;
  g_sent.clear();
  unpack_brush_plugin_data(v);
  EXPECT_TRUE(g_sent.empty());
}

TEST_F(BrushPluginsTest, OptionsGoToTheCurrentPluginWhenItHasThem) {
  // With no plug-in in use both calls answer false instead of failing.
  EXPECT_FALSE(current_brush_plugin_has_options());
  EXPECT_FALSE(show_brush_plugin_options());
  use(100, 0);
  EXPECT_TRUE(current_brush_plugin_has_options());
  g_sent.clear();
  EXPECT_TRUE(show_brush_plugin_options());
  EXPECT_EQ(sends(), (std::vector<std::string>{"Plugin Brush Options Glow"}));
  // Liquid is registered without the options flag, so the answer follows the plug-in now in use
  // and not the one before it.
  use(101, 0);
  EXPECT_FALSE(current_brush_plugin_has_options());
}

}  // namespace
