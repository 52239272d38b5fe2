// What the plug-in brush stroke tests share: the integrated plug-ins started over the stroke
// fixture, a variant chosen by its plug-in item's name as the method pop-up does, and the
// brush engine given back to its own methods afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "paint/brush_plugins.h"
#include "paint/tests/stroke_fixture.h"
#include "plugin/brush_plugin_engine.h"
#include "main_resources.h"
#include "plugins/plugin_host.h"

namespace plugintest {

inline std::vector<unsigned char> pstr(const char* s) {
  std::vector<unsigned char> out(1, static_cast<unsigned char>(std::strlen(s)));
  for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

class PluginBrushStrokeTest : public StrokeTest {
 protected:
  void SetUp() override {
    StrokeTest::SetUp();
    reset_plugin_host();
    start_integrated_plugins();
  }
  void TearDown() override {
    current_brush_variant.pen_type = brush::kMethodOpacity;
    select_brush_plugin();
    Dabworks_kmwClearBrushProcs();
    reset_plugin_host();
    StrokeTest::TearDown();
  }
  // The variant of the plug-in item named made current, its procedure installed and the brush
  // built.
  void choose_variant(const char* identifier) {
    ASSERT_TRUE(select_brush_plugin_by_name(pstr(identifier).data())) << identifier;
    set_pen_type();
    ASSERT_TRUE(dabworks::plugin_brush_installed());
    ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  }
  static uint32_t at(picture* p, int16_t x, int16_t y) {
    uint32_t v = 0;
    p->plane_database(plane_colour)->pb_get(y, x, 1, &v);
    return v;
  }

  // The dynamic-layer plug-ins' reload, before each is shut down, looks for the busy cursor there.
  testkit::MainResources resources_;
};

}  // namespace plugintest
