// The "Brush Method" and "Brush Submethod" pop-ups of the brush controls: a category and a
// method chosen through them as a person does (their commands performed by name with the pop-up
// holding the choice) make the current brush paint with that method, the plug-in methods
// included; what a recording session records of the choice plays back to the same brush.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brushes/method_categories.h"
#include "paint/brush_plugins.h"
#include "paint/dab_rebuild.h"
#include "palettes/popup_object.h"
#include "plugins/PluginEntry.h"
#include "plugins/plugin_host.h"
#include "plugins/tests/performed_palette_command.h"
#include "plugins/tests/plugin_brush_stroke_test.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"
#include "tbx_menu.h"

namespace {

using plugintest::pstr;

constexpr int16_t kW = 80, kH = 40;
constexpr const char* kHueBrush = "KMW BNX Hue Brush";

class MethodPopups : public plugintest::PluginBrushStrokeTest {
 protected:
  void SetUp() override {
    PluginBrushStrokeTest::SetUp();
    ASSERT_TRUE(init_script_tables());
    attach_recording_session(&session_);
    bind(method_, "Brush Method");
    bind(submethod_, "Brush Submethod");
    current_brush_variant.pen_type = brush::kMethodOpacity;
    set_method_controls(brush::kMethodOpacity);
    // The engine gave back the dab of the test before; the program holds one from start-up.
    ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  }
  void TearDown() override {
    method_.Bind(false);
    submethod_.Bind(false);
    set_method_category(1);
    set_method_subcategory(0);
    PluginBrushStrokeTest::TearDown();
  }
  static void bind(popup_object& popup, const char* name) {
    const std::vector<unsigned char> text = pstr(name);
    std::memcpy(popup.bind_name, text.data(), text.size());
    popup.Bind(true);
  }
  // The pop-up shows the item and performs its command, as a click that picked it does.
  static void pick(popup_object& popup, const char* command, int16_t item) {
    popup.item_value = item;
    plugintest::perform_palette_command(command, &popup);
  }
  // The method the plug-in named implements, learnt without leaving it current.
  static int16_t method_of_plugin(const char* name) {
    EXPECT_TRUE(select_brush_plugin_by_name(pstr(name).data()));
    const int16_t method = current_brush_variant.pen_type;
    current_brush_variant.pen_type = brush::kMethodOpacity;
    select_brush_plugin();
    return method;
  }
  canvas* red_canvas() {
    canvas* c = make_canvas(kW, kH);
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> row(kW, 0x00FF0000);
      c->plane_database(plane_colour)->pb_put_nomask(y, 0, kW, row.data());
    }
    return c;
  }
  // A stroke as the brush tool paints it: the brush brought up to date first.
  static void tool_stroke() {
    ASSERT_EQ(rebuild_brush_if_dab_changed(true), 0);
    paint_stroke(15, 20, 65, 20, 25);
  }
  std::string recorded() {
    std::string text;
    ScriptSession copy = session_;
    copy.read_position = 0;
    EXPECT_TRUE(print_session(&copy, &text));
    return text;
  }
  popup_object method_, submethod_;
};

TEST_F(MethodPopups, APluginCategoryAndItsHueVariantPaintTheHueStroke) {
  const int16_t hue = method_of_plugin(kHueBrush);
  ASSERT_GE(hue, kFirstPluginMethod);
  canvas* c = red_canvas();
  brush_host_globals.painting_colour[0] = 0x000000FF;

  pick(method_, "Set Brush Method", kMethodCategoryPlugin + 1);
  EXPECT_EQ(get_method_category(), kMethodCategoryPlugin);
  // The submethod pop-up now lists the plug-in methods, the first one chosen.
  ASSERT_EQ(submethod_.popup.menu, plugin_host_menus().brush_menu_a);
  EXPECT_EQ(submethod_.popup.menu_id, kPluginMethodsMenuId);
  EXPECT_EQ(current_brush_variant.pen_type, kFirstPluginMethod);

  pick(submethod_, "Set Brush Submethod", static_cast<int16_t>(hue - kFirstPluginMethod + 1));
  EXPECT_EQ(current_submethod_index, hue - kFirstPluginMethod);
  EXPECT_EQ(current_brush_variant.pen_type, hue);
  ASSERT_NE(current_brush_plugin, nullptr);

  tool_stroke();
  // Red under the stroke takes the paint's hue; away from it the canvas stays red.
  const uint32_t under = at(c, 40, 20);
  EXPECT_GT(under & 0xFF, (under >> 16) & 0xFF) << std::hex << under;
  EXPECT_EQ(at(c, 40, 2), 0x00FF0000u);
  // The choice was recorded by the plug-in's name.
  const std::string name(reinterpret_cast<const char*>(current_brush_plugin->identifier + 1), current_brush_plugin->identifier[0]);
  EXPECT_NE(recorded().find("plugin_method \"" + name + "\""), std::string::npos) << recorded();
}

TEST_F(MethodPopups, ACategoryAndMethodOfTheProgramPaintAndTheRecordPlaysThemBack) {
  canvas* c = red_canvas();
  brush_host_globals.painting_colour[0] = 0x000000FF;
  // Cover, whose first method comes with the category, then its second: Opacity.
  pick(method_, "Set Brush Method", 2);
  EXPECT_EQ(current_brush_variant.pen_type, 1);
  pick(submethod_, "Set Brush Submethod", 2);
  EXPECT_EQ(current_brush_variant.pen_type, 2);
  EXPECT_EQ(submethod_.popup.menu_id, kFirstSubmethodMenu + 1);
  tool_stroke();
  EXPECT_NE(at(c, 40, 20), 0x00FF0000u);
  const std::string text = recorded();
  EXPECT_NE(text.find("method 2\n"), std::string::npos) << text;

  // Another method, then the recorded choice played: the brush and both pop-ups come back.
  pick(method_, "Set Brush Method", 1);
  EXPECT_EQ(current_brush_variant.pen_type, 3);
  ScriptSession script;
  script.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("method 2\n", &script));
  script.read_position = 0;
  PlaybackState state;
  state.script_version = 10;
  ASSERT_TRUE(play_session(&script, &state));
  EXPECT_EQ(current_brush_variant.pen_type, 2);
  EXPECT_EQ(get_method_category(), 1);
  EXPECT_EQ(method_.GetShortValue(), 1);
  EXPECT_EQ(submethod_.GetShortValue(), 1);
}

TEST_F(MethodPopups, TheRecordedPluginChoicePlaysBackToTheSameVariant) {
  const int16_t hue = method_of_plugin(kHueBrush);
  pick(method_, "Set Brush Method", kMethodCategoryPlugin + 1);
  pick(submethod_, "Set Brush Submethod", static_cast<int16_t>(hue - kFirstPluginMethod + 1));
  ASSERT_NE(current_brush_plugin, nullptr);
  std::string text = recorded();
  const size_t line = text.rfind("plugin_method");
  ASSERT_NE(line, std::string::npos) << text;
  text = text.substr(line, text.find('\n', line) - line + 1);

  pick(method_, "Set Brush Method", 2);
  EXPECT_EQ(current_brush_variant.pen_type, 1);
  ScriptSession script;
  script.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(text, &script)) << text;
  script.read_position = 0;
  PlaybackState state;
  state.script_version = 10;
  ASSERT_TRUE(play_session(&script, &state));
  EXPECT_EQ(current_brush_variant.pen_type, hue);
  EXPECT_EQ(get_method_category(), kMethodCategoryPlugin);
  EXPECT_EQ(submethod_.GetShortValue(), hue - kFirstPluginMethod);
  EXPECT_EQ(submethod_.popup.menu, plugin_host_menus().brush_menu_a);
}

}  // namespace
