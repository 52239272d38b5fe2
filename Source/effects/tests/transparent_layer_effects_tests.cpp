// The Effects menu on a layer that is partly transparent, with and without a selection: what the
// layer's empty pixels become, that the selection bounds the change, that the canvas under the
// layer is left alone and that one undo puts the layer back exactly.
#include <gtest/gtest.h>

#include "document_window_test.h"
#include "focus_esoterica_effects.h"

#include <functional>
#include <string>
#include <vector>

#include "color/adjust/adjust_colors.h"
#include "color/adjust/adjust_selected_colors.h"
#include "color/adjust/brightness_contrast.h"
#include "color/adjust/ColorOverlaySettings.h"
#include "color/adjust/color_overlay.h"
#include "color/adjust/negative.h"
#include "color/adjust/tonal_tables.h"
#include "document/layers/layer_creation.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/apply_screen/apply_screen.h"
#include "effects/blobs/blobs.h"
#include "effects/depth_of_field/depth_of_field.h"
#include "effects/distress/distress.h"
#include "effects/dye_concentration/dye_concentration.h"
#include "effects/effect_entries.h"
#include "effects/equalize/equalize.h"
#include "effects/express_texture/express_texture.h"
#include "effects/focus/image_processor.h"
#include "effects/focus/motion_blur.h"
#include "effects/lighting/apply_lighting.h"
#include "effects/path_blur/path_blur.h"
#include "effects/posterize/posterize.h"
#include "effects/sketch/sketch.h"
#include "effects/quick_warp/quick_warp.h"
#include "effects/soften/super_soften.h"
#include "effects/surface_texture.h"
#include "effects/woodcut/WoodcutSettings.h"
#include "effects/woodcut/woodcut.h"
#include "effects/zoom_blur.h"
#include "selection/draw_mode.h"
#include "selection/selection_commands.h"
#include "view/GridSettings.h"
#include "view/grid_paper.h"

namespace {

class TransparentLayerEffects : public effectstest::DocumentWindowTest {
 protected:
  TransparentLayerEffects() : DocumentWindowTest(40, 60, 0x00808080) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // What the program allocates at start: the tone effects work through these tables.
    ASSERT_TRUE(allocate_tonal_tables());
    set_tonal_tables_identity();
  }

  // The layer: opaque colours on its left half, half covering in the middle, empty on the right.
  void make_layer() {
    l = create_layer_at_rect(c, 10, 5, 40, 30, false, false, kEmptyLayerPixel, true, false, false);
    ASSERT_NE(l, nullptr);
    for (int16_t y = 5; y < 35; ++y) {
      for (int16_t x = 10; x < 30; ++x) {
        const uint32_t rgb = static_cast<uint32_t>(((x - 10) * 12) << 16 | ((y - 5) * 8) << 8 | (255 - (x - 10) * 10));
        put(x, y, rgb);
      }
      for (int16_t x = 30; x < 35; ++x) put(x, y, 0x80000000u | 0x00C04020u);
    }
    update_layer_bounds(l, false);
    make_layer_current(c, l);
  }
  // At a point of the canvas.
  void put(int16_t x, int16_t y, uint32_t v) {
    l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x - l->origin_h), 1, &v);
  }
  // The canvas's rows above 20 selected (the layer's rows 0 to 14), but for the columns from
  // hole_left up to hole_right.
  void select_top(int16_t hole_left = 0, int16_t hole_right = 0) {
    std::vector<uint32_t> row(static_cast<size_t>(c->width));
    for (int16_t y = 0; y < c->height; ++y) {
      c->plane_database(plane_colour)->pb_get(y, 0, c->width, row.data());
      for (int16_t x = 0; x < c->width; ++x) {
        const bool selected = y < 20 && (x < hole_left || x >= hole_right);
        row[x] = (row[x] & 0x00FFFFFFu) | (selected ? 0u : 0xFF000000u);
      }
      c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
    }
    c->selection_state.mask_selection = 1;
    c->mask_bounds = ShortRect{0, 0, 20, c->width};
    apply_draw_mode(c, 2);  // as a new selection leaves it: paint inside
  }
  // The layer's pixel over the canvas point.
  uint32_t over(int16_t x, int16_t y) const {
    return at(l, static_cast<int16_t>(x - l->origin_h), static_cast<int16_t>(y - l->origin_v));
  }
  static std::vector<uint32_t> pixels(picture* p) {
    std::vector<uint32_t> all(static_cast<size_t>(p->width) * static_cast<size_t>(p->height));
    for (int16_t y = 0; y < p->height; ++y)
      p->plane_database(plane_colour)->pb_get(y, 0, p->width, all.data() + static_cast<size_t>(y) * p->width);
    return all;
  }

  layer* l = nullptr;
};

void woodcut_with(uint8_t black, uint8_t colour) {
  const WoodcutSettings kept = woodcut_settings();
  woodcut_settings() = WoodcutSettings{};
  woodcut_settings().output_black = black;
  woodcut_settings().output_color = colour;
  run_woodcut(1);
  woodcut_settings() = kept;
}

// How an effect treats the layer's transparency.
enum class Coverage {
  kept,    // every pixel keeps its top byte: the effect changes the colour only
  moved,   // the transparency moves or spreads with the colour
};

struct Effect {
  const char* name;
  Coverage coverage;
  bool bounded_by_selection;  // false: the effect works on the layer's whole bounds regardless
  std::function<void()> run;  // in playback, with the settings as they stand
};

// Each effect runs on the layer once without a selection and once with the canvas's rows above
// 20 selected. Wherever its transparency is kept, no pixel's top byte may change; a selection
// bounds the change to the layer's pixels over the selected canvas; the canvas under the layer
// never changes, and one undo puts the layer back exactly.
TEST_F(TransparentLayerEffects, EachEffectKeepsOrMovesTheTransparencyWithinTheSelectionAndUndoes) {
  const std::vector<Effect> effects = {
      {"Adjust Colors", Coverage::kept, true, [] { run_adjust_colors(1, 1, 0); }},
      {"Adjust Selected Colors", Coverage::kept, true, [] { run_adjust_selected_colors(1); }},
      {"Brightness/Contrast", Coverage::kept, true, [] {
         const int32_t brightness = 40000, contrast = 30000;
         run_brightness_contrast(1, &brightness, &contrast);
       }},
      {"Equalize", Coverage::kept, true, [] {
         EqualizeParameters& p = equalize_parameters();
         const int16_t black = p.black_point, white = p.white_point;
         p.black_point = 40;
         p.white_point = 200;
         equalize_levels(false);
         p.black_point = black;
         p.white_point = white;
       }},
      {"Negative", Coverage::kept, true, [] { run_negative(); }},
      {"Posterize", Coverage::kept, true, [] { posterize_command(true); }},
      {"Color Overlay", Coverage::kept, true, [] {
         const ColorOverlaySettings kept = color_overlay_settings();
         color_overlay_settings() = ColorOverlaySettings{1.0, kShiftUniform, kOverlayCover};
         color_overlay(1);
         color_overlay_settings() = kept;
       }},
      {"Dye Concentration", Coverage::kept, true, [] {
         const double maximum = dye_maximum, minimum = dye_minimum;
         const int16_t using_source = dye_using;
         dye_maximum = dye_minimum = 2.0;
         dye_using = kShiftUniform;
         dye_concentration_command(1);
         dye_maximum = maximum;
         dye_minimum = minimum;
         dye_using = using_source;
       }},
      {"Soften", Coverage::moved, true, [] { run_image_processor(kImageSoften, 1); }},
      {"Sharpen", Coverage::kept, true, [] { run_image_processor(kImageSharpen, 1); }},
      {"Motion Blur", Coverage::moved, true, [] { apply_motion_blur(1); }},
      {"Camera Motion Blur", Coverage::moved, true, [] { run_path_blur(true); }},
      {"Depth of Field", Coverage::moved, true, [] { depth_of_field_menu_action(1); }},
      {"Super Soften", Coverage::kept, true, [] { run_super_soften(1); }},
      {"Zoom Blur", Coverage::moved, true, [] {
         const ZoomBlurSettings kept = zoom_blur_settings();
         zoom_blur_settings().centre_x = 20 << 16;  // the middle of the opaque block
         zoom_blur_settings().centre_y = 20 << 16;
         run_zoom_blur(true);
         zoom_blur_settings() = kept;
       }},
      {"Apply Surface Texture", Coverage::kept, true, [] { run_surface_texture(true); }},
      {"Apply Lighting", Coverage::kept, true, [] { apply_lighting(1); }},
      {"Express Texture", Coverage::kept, true, [] { run_express_texture(1); }},
      {"Quick Warp", Coverage::moved, false, [] { run_quick_warp(true); }},
      // The print of either layer, or of both, takes over the transparency of what it prints.
      {"Woodcut", Coverage::kept, true, [] { woodcut_with(1, 1); }},
      {"Woodcut, black only", Coverage::kept, true, [] { woodcut_with(1, 0); }},
      {"Woodcut, colour only", Coverage::kept, true, [] { woodcut_with(0, 1); }},
      {"Distress", Coverage::kept, true, [] { run_distress(true); }},
      {"Apply Screen", Coverage::kept, true, [] { apply_screen_menu_action(1); }},
      {"Blobs", Coverage::kept, true, [] { run_blobs(true); }},
      {"Custom Tile", Coverage::kept, true, [] { run_custom_tile(1); }},
      {"Grid Paper", Coverage::kept, true, [] { apply_grid_paper(false); }},
      {"Highpass", Coverage::kept, true, [] { run_image_processor(kImageHighPass, 1); }},
      {"Sketch", Coverage::kept, true, [] { sketch_command(true); }},
  };
  for (const Effect& e : effects) {
    for (const bool selected : {false, true}) {
      SCOPED_TRACE(std::string(e.name) + (selected ? " with a selection" : " without a selection"));
      // Every case starts from a document of its own.
      close_all_documents(false);
      tbx_flush_events(kTbxEveryEvent, 0);
      c = create_canvas(40, 60, "/tmp/effects-document.rif", 0x00808080, false);
      ASSERT_NE(c, nullptr);
      c->paper_colour = 0x00808080;
      ASSERT_TRUE(open_document_window(c, false, ""));
      make_layer();
      if (selected) select_top();
      const std::vector<uint32_t> layer_before = pixels(l), canvas_before = pixels(c);
      e.run();
      const std::vector<uint32_t> after = pixels(l);
      ASSERT_EQ(after.size(), layer_before.size());
      int changed = 0, outside = 0, top_bytes = 0;
      for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] == layer_before[i]) continue;
        ++changed;
        const int x = static_cast<int>(i % l->width) + l->origin_h, y = static_cast<int>(i / l->width) + l->origin_v;
        // The selection is the canvas's: pixels of the layer beyond the canvas lie under none.
        const bool over_canvas = x >= 0 && x < c->width && y >= 0 && y < c->height;
        if (selected && over_canvas && y >= 20) ++outside;
        if (after[i] >> 24 != layer_before[i] >> 24) ++top_bytes;
      }
      EXPECT_GT(changed, 0) << "the effect did something";
      if (e.coverage == Coverage::kept) {
        EXPECT_EQ(top_bytes, 0) << "pixels whose transparency changed";
      }
      if (e.bounded_by_selection) {
        EXPECT_EQ(outside, 0) << "pixels changed outside the selection";
      }
      EXPECT_TRUE(pixels(c) == canvas_before) << "the canvas under the layer changed";
      undo_last_operation(false);
      EXPECT_TRUE(pixels(l) == layer_before) << "undo left the layer changed";
      EXPECT_TRUE(pixels(c) == canvas_before) << "undo left the canvas changed";
    }
  }
}

// On a layer the top byte is its transparency, not the selection: Grid Paper under a selection with
// a hole paints the selected pixels whatever their coverage, keeping it, and leaves the hole alone.
TEST_F(TransparentLayerEffects, GridPaperUnderASelectionFollowsTheSelectionNotTheLayersTransparency) {
  make_layer();
  select_top(15, 20);
  const GridSettings kept = grid_paper_settings();
  grid_paper_settings().kind = 0;  // the background only
  grid_paper_settings().background_colour = 0xFFFFFF;
  const uint32_t in_hole = over(17, 10), unselected = over(12, 25);
  ASSERT_TRUE(apply_grid_paper(false));
  grid_paper_settings() = kept;
  EXPECT_EQ(over(12, 10), 0x00FFFFFFu) << "opaque and selected";
  EXPECT_EQ(over(32, 10), 0x80FFFFFFu) << "half covering and selected: painted, still half covering";
  EXPECT_EQ(over(17, 10), in_hole) << "in the hole of the selection";
  EXPECT_EQ(over(12, 25), unselected) << "below the selection";
}

// With the painting set to go outside the selection, Grid Paper paints the unselected pixels of
// its area (the hole of the selection) and leaves the selected ones, on the canvas and on a layer.
TEST_F(TransparentLayerEffects, GridPaperPaintingOutsideTheSelectionPaintsItsHoleAndLeavesTheSelected) {
  const GridSettings kept = grid_paper_settings();
  for (const bool on_layer : {false, true}) {
    SCOPED_TRACE(on_layer ? "on a layer" : "on the canvas");
    close_all_documents(false);
    tbx_flush_events(kTbxEveryEvent, 0);
    c = create_canvas(40, 60, "/tmp/effects-document.rif", 0x00808080, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(open_document_window(c, false, ""));
    if (on_layer) make_layer();
    select_top(15, 20);
    apply_draw_mode(c, 1);
    grid_paper_settings().kind = 0;  // the background only
    grid_paper_settings().background_colour = 0xFFFFFF;
    const auto colour = [&](int16_t x, int16_t y) { return (on_layer ? over(x, y) : at(c, x, y)) & 0x00FFFFFFu; };
    const uint32_t selected = colour(12, 10), below = colour(12, 25);
    ASSERT_NE(selected, 0x00FFFFFFu);
    ASSERT_TRUE(apply_grid_paper(false));
    EXPECT_EQ(colour(17, 10), 0x00FFFFFFu) << "in the hole of the selection";
    EXPECT_EQ(colour(12, 10), selected) << "selected";
    EXPECT_EQ(colour(12, 25), below) << "below the selection's bounds";
  }
  grid_paper_settings() = kept;
}

}  // namespace

namespace {

// A selection with a hole bounds the Focus and Esoterica effects on a layer by its shape, not by
// its bounding rectangle: the layer's pixels in the hole stay as they were.
TEST_F(TransparentLayerEffects, TheFocusAndEsotericaEffectsLeaveTheHoleOfASelectionAlone) {
  const MarblingRecipe kept = current_marbling_recipe();
  current_marbling_recipe() = effectstest::one_pull_marbling_recipe();
  for (const bool on_layer : {true, false})
  for (const effectstest::Effect& e : effectstest::focus_and_esoterica_effects()) {
    SCOPED_TRACE(std::string(e.name) + (on_layer ? " on the layer" : " on the canvas"));
    close_all_documents(false);
    tbx_flush_events(kTbxEveryEvent, 0);
    c = create_canvas(40, 60, "/tmp/effects-document.rif", 0x00808080, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(open_document_window(c, false, ""));
    if (on_layer) {
      make_layer();
    } else {
      for (int16_t y = 0; y < c->height; ++y)
        for (int16_t x = 0; x < c->width; ++x) {
          const uint32_t rgb = static_cast<uint32_t>((x * 9 % 256) << 16 | (y * 11 % 256) << 8 | ((x * y) % 256));
          c->plane_database(plane_colour)->pb_put(y, x, 1, &rgb);
        }
    }
    select_top(15, 20);
    const auto in_hole = [&] {
      std::vector<uint32_t> out;
      for (int16_t y = 5; y < 20; ++y)
        for (int16_t x = 15; x < 20; ++x) out.push_back(on_layer ? over(x, y) : at(c, x, y));
      return out;
    };
    const std::vector<uint32_t> hole = in_hole();
    e.run();
    const std::vector<uint32_t> after = in_hole();
    int changed = 0;
    for (size_t i = 0; i < hole.size(); ++i) changed += after[i] != hole[i];
    EXPECT_EQ(changed, 0) << "pixels changed in the hole of the selection";
  }
  current_marbling_recipe() = kept;
}

}  // namespace
