// What the palette windows set up at start-up: the plug-in icons kept in the preferences, the
// slider pictures, the outline text engine, and the palette-object services of the text entry.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/files/preferences.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_start_services.h"
#include "palettes/palette_text_entry.h"
#include "preferences_file.h"
#include "shapes/outline_engine.h"
#include "shapes/raster/scan_converter.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

// A block starting with the rectangle (0, 0, bottom, right), then `extra` bytes.
TbxHandle sized_picture(int16_t bottom, int16_t right, int32_t extra = 4) {
  TbxHandle h = tbx_alloc_handle_clear(8 + extra);
  const int16_t rect[4] = {0, 0, bottom, right};
  std::memcpy(*h, rect, sizeof rect);
  return h;
}

class PaletteStartServices : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(prefs_.ref(), 0); }
  void TearDown() override {
    release_slider_pictures();
    release_plugin_icons();
  }
  void add(uint32_t type, int16_t id, TbxHandle data) {
    const int16_t previous = tbx_selected_resource_file();
    tbx_select_resource_file(prefs_.ref());
    tbx_add_resource_to_file(data, type, id, reinterpret_cast<const unsigned char*>("\0"));
    tbx_save_resource(data);
    tbx_select_resource_file(previous);
  }
  PreferencesFile prefs_{"start-services-"};
};

TEST_F(PaletteStartServices, PluginIconsAreStoredUnderIdsFromOneReplacingAnEarlierRun) {
  std::vector<uint8_t> earlier(12, 0xEE);
  store_preference_resource(kPluginIconType, 2, earlier.data(), static_cast<int32_t>(earlier.size()));
  init_plugin_icon_list();
  for (int16_t n = 1; n <= 3; ++n) {
    const unsigned char name[] = {4, 'P', 'l', 'u', static_cast<unsigned char>('0' + n)};
    const PluginIcon* icon = store_plugin_icon(static_cast<uint8_t>(n), sized_picture(n, n), name);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, &plugin_icons().front());  // the newest first
    EXPECT_EQ(icon->flag, n);
    EXPECT_EQ(std::memcmp(icon->name, name, 5), 0);
  }
  ASSERT_EQ(plugin_icons().size(), 3u);
  for (int16_t id = 1; id <= 3; ++id) {
    const std::vector<uint8_t> stored = read_preference_resource(kPluginIconType, id);
    ASSERT_EQ(stored.size(), 12u) << id;
    int16_t rect[4];
    std::memcpy(rect, stored.data(), sizeof rect);
    EXPECT_EQ(rect[2], id);  // the picture stored under that id, not the earlier run's
  }
  // Without a picture and without the program's default icon, the icon is kept but not stored.
  EXPECT_NE(store_plugin_icon(0, nullptr, nullptr), nullptr);
  EXPECT_TRUE(read_preference_resource(kPluginIconType, 4).empty());
  init_plugin_icon_list();
  EXPECT_TRUE(plugin_icons().empty());
}

TEST_F(PaletteStartServices, SliderPicturesLoadInTheirOrderAndStopAtTheFirstMissing) {
  add(kSliderPictureType, 1, sized_picture(12, 40));
  add(kSliderPictureType, 3, sized_picture(1, 1));
  add(kSliderPictureType, 4, sized_picture(9, 7));
  add(kSliderShadowType, 4, sized_picture(1, 5));
  load_slider_pictures(prefs_.ref());
  EXPECT_NE(slider_pictures().bars[0], nullptr);
  EXPECT_EQ(slider_pictures().bar_height, 12);
  EXPECT_EQ(slider_pictures().bar_width, 40);
  // The second bar is missing: nothing after it, so the narrow slider has no picture of it.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(slider_pictures().bars[i], nullptr) << i;
  EXPECT_EQ(slider_pictures().shadows[0], nullptr);
  EXPECT_EQ(slider_pictures().narrow_width, 0);
  // With it there, the whole chain up to the first missing shadow.
  add(kSliderPictureType, 2, sized_picture(3, 30));
  load_slider_pictures(prefs_.ref());
  EXPECT_EQ(slider_pictures().second_bar_width, 30);
  EXPECT_EQ(slider_pictures().narrow_height, 9);
  EXPECT_EQ(slider_pictures().narrow_width, 7);
  EXPECT_EQ(slider_pictures().shadow_widths[0], 5);
  EXPECT_EQ(slider_pictures().shadows[1], nullptr);
}

TEST(OutlineTextEngine, StartUpMakesTheConverterTheDepthNineCurvesAndTheFontCache) {
  ASSERT_TRUE(init_outline_text_engine());
  OutlineTextEngine& engine = outline_text_engine();
  ASSERT_TRUE(engine.converter && engine.curves && engine.fonts);
  EXPECT_EQ(program_scan_converter, engine.converter.get());
  EXPECT_EQ(engine.curves->Depth(), kOutlineSubdivisionDepth);
  EXPECT_EQ(engine.curves->PointsPerBuffer(), 513u);
  EXPECT_NE(engine.font_number, 0);
  release_outline_text_engine();
  EXPECT_FALSE(engine.converter);
  EXPECT_EQ(program_scan_converter, nullptr);
  curve_work_area curves(2, -1);
  EXPECT_FALSE(curves.SetDepth(-1));
  EXPECT_EQ(curves.Depth(), -1);
}

TEST(PaletteTextEntryServices, ObjectsWithoutACommandGiveAnEmptyTextAndTheActiveEntryIsTheField) {
  unsigned char text[64] = {5, 'x', 'x', 'x', 'x', 'x'};
  palette_object_command_text(nullptr, text);
  EXPECT_EQ(text[0], 0);
  const ShortRect r{0, 0, 10, 10};
  palette_obj area(1, 20, 0, nullptr, &r, nullptr);
  text[0] = 3;
  palette_object_command_text(&area, text);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(active_palette_text_entry(), nullptr);
}

}  // namespace
