// Wet media and depth through the whole program: a watercolour brush paints into the watercolour
// layer it makes, the wet paint spreads while the program idles, and the Layers menu's Dry
// Watercolor Layer settles it; a digital wet stroke lays wet paint the canvas shows until the
// Dry Digital Watercolor command dries it into the pixels; an impasto stroke raises relief that
// the canvas shows lit.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

#include "brush_parameters.h"
#include "commands/command_table.h"
#include "dabworks.h"
#include "direzazida.h"
#include "effects/wet_layer_drying.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/composited_sampling.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::screen_of;
using e2e::Ticker;

constexpr int16_t kW = 200, kH = 150;

float water_at(water_color_layer* l, int16_t v, int16_t h) {
  const uint32_t b = l->plane_database(kWaterPlane)->GetPixel(static_cast<int16_t>(v - l->origin_v),
                                                              static_cast<int16_t>(h - l->origin_h));
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

// Document pixels of the layer (canvas coordinates) that show pigment.
int painted_pixels(water_color_layer* l, ShortRect* box) {
  int n = 0;
  *box = ShortRect{kH, kW, 0, 0};
  for (int16_t v = 0; v < kH; ++v)
    for (int16_t h = 0; h < kW; ++h) {
      const uint32_t p = l->plane_database(0)->GetPixel(static_cast<int16_t>(v - l->origin_v),
                                                        static_cast<int16_t>(h - l->origin_h));
      if (p == 0xFFFFFFFFu) continue;
      ++n;
      box->top = std::min(box->top, v), box->left = std::min(box->left, h);
      box->bottom = std::max<int16_t>(box->bottom, static_cast<int16_t>(v + 1));
      box->right = std::max<int16_t>(box->right, static_cast<int16_t>(h + 1));
    }
  return n;
}

class WetMedia : public ProgramRun {
 protected:
  // The built brush, with the brush tool, from (40, 70) to (160, 70) as the view hands it over.
  static void paint_with_brush_tool(BrslEditArea* area) { e2e::brush_tool_stroke(area, 70, 40, 160, 10); }
  // The brush every test starts from: a round dab, small spacing.
  static void start_brush(int32_t dab_type, int16_t method, float radius) {
    current_brush_variant = default_brush_record();
    current_brush_variant.dab_type = dab_type;
    current_brush_variant.pen_type = method;
    current_brush_variant.radius = radius;
    current_brush_variant.advance = 0.2f;
    current_brush_variant.min_advance = 0.1f;
  }
  // The shipped watercolour camel hair (grainy wet subtractive), wet and at 80%, in one blue.
  static void choose_wet_camel_hair() {
    start_brush(19, 22, 6.0f);
    current_brush_variant.opacity = 0.8f;
    current_brush_variant.wet = 1;
    current_brush_variant.wetness = 38.0f;
    brush_host_globals.painting_colour[0] = 0x00204090;
  }
  static void build_current_brush() {
    ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  }
};

TEST_F(WetMedia, AWatercolourStrokeSpreadsAtIdleAndDriesOnTheCommand) {
  int step = 0;
  canvas* c = nullptr;
  water_color_layer* wc = nullptr;
  int painted = 0, spread = 0, dried_painted = 0;
  ShortRect painted_box{}, spread_box{};
  float water_in_stroke = 0, water_after_dry = 1;
  bool wet_after_stroke = false, dry_after_command = false, dry_enabled = false;
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(kH, kW, e2e::scratch_document("wet"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        BrslEditArea* area = current_edit_area();
        ASSERT_NE(area, nullptr);
        choose_wet_camel_hair();
        current_brush_variant.delayed_diffuse = 0;
        current_brush_variant.diffuse_accurate = 1;
        build_current_brush();
        paint_with_brush_tool(area);
        wc = as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)));
        ASSERT_NE(wc, nullptr);  // the brush made the layer it paints into
        painted = painted_pixels(wc, &painted_box);
        water_in_stroke = water_at(wc, 70, 100);
        wet_after_stroke = wc->dry == 0;
        return;
      }
      case 2:
      case 3:
      case 4:
        return;  // the program idles, and the wet paint moves on
      case 5:
        spread = painted_pixels(wc, &spread_box);
        dry_enabled = is_named_command_enabled("MenuLayers|Dry_Watercolor_Layer");
        run_command_by_name("MenuLayers|Dry_Watercolor_Layer", nullptr);
        dry_after_command = wc->dry == 1;
        water_after_dry = water_at(wc, 70, 100);
        dried_painted = painted_pixels(wc, &spread_box);
        return;
      default:
        step = 100;
        tbxtest_push_answer(3);  // the painted document closes without saving
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  // The stroke laid water and pigment along its path.
  EXPECT_TRUE(wet_after_stroke);
  EXPECT_GT(water_in_stroke, 0.0f);
  EXPECT_GT(painted, 600);
  EXPECT_GE(painted_box.left, 40 - 10);
  EXPECT_LE(painted_box.right, 160 + 10);
  // At idle the paint ran further over the paper.
  EXPECT_GT(spread, painted);
  EXPECT_LE(spread_box.top, painted_box.top);
  // Dry settles what is left: no water, the paint stays where it lay.
  EXPECT_TRUE(dry_enabled);
  EXPECT_TRUE(dry_after_command);
  EXPECT_EQ(water_after_dry, 0.0f);
  EXPECT_EQ(dried_painted, spread);
}

TEST_F(WetMedia, ADigitalWetStrokeShowsWetAndDriesIntoTheCanvas) {
  int step = 0;
  bool wet_after_stroke = false, effects_done = false, dry_after_command = false;
  uint32_t plane_before = 0, shown_wet = 0, plane_dried = 0, plane_outside = 0;
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        canvas* c = create_canvas(kH, kW, e2e::scratch_document("digital_wet"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        BrslEditArea* area = current_edit_area();
        ASSERT_NE(area, nullptr);
        plane_before = c->plane_database(0)->GetPixel(70, 100);
        start_brush(0, 35, 6.0f);  // a round dab with grainy digital wet paint
        current_brush_variant.opacity = 0.8f;
        current_brush_variant.wetness = 38.0f;
        brush_host_globals.painting_colour[0] = 0x00204090;
        build_current_brush();
        paint_with_brush_tool(area);
        wet_after_stroke = c->wet_layer && !c->wet_layer->AllDry();
        effects_done = c->wet_layer && c->wet_layer->effects_pending == 0;
        shown_wet = sample_composited_pixel(c, 100, 70);
        // The colour plane keeps the dry paint until the paint dries.
        EXPECT_EQ(c->plane_database(0)->GetPixel(70, 100), plane_before);
        return;
      }
      case 2: {
        canvas* c = current_canvas;
        ASSERT_NE(c, nullptr);
        dry_wet_layer_menu_action();
        dry_after_command = c->wet_layer && c->wet_layer->AllDry();
        plane_dried = c->plane_database(0)->GetPixel(70, 100);
        plane_outside = c->plane_database(0)->GetPixel(10, 10);
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);  // the painted document closes without saving
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_TRUE(wet_after_stroke);
  EXPECT_TRUE(effects_done) << "the stroke's end spread the paint";
  EXPECT_NE(shown_wet & 0x00FFFFFFu, plane_before & 0x00FFFFFFu) << "the wet paint shows";
  EXPECT_TRUE(dry_after_command);
  EXPECT_EQ(plane_dried & 0x00FFFFFFu, shown_wet & 0x00FFFFFFu) << "dried as it showed";
  EXPECT_EQ(plane_outside, plane_before) << "the paper away from the stroke stays";
}

TEST_F(WetMedia, AnImpastoStrokeShowsItsReliefLit) {
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  bool impasto_shown = false;
  uint32_t colour_above = 0, colour_below = 0, shown_above = 0, shown_below = 0, shown_paper = 0;
  int32_t relief_above = 0, relief_below = 0;
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(kH, kW, e2e::scratch_document("impasto"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        start_brush(brush::kDabCircular, brush::kMethodOpacity, 10.0f);
        current_brush_variant.profile = brush::kProfileCubic;
        current_brush_variant.opacity = 1.0f;
        current_brush_variant.z_drawing_type = 1;  // pen
        current_brush_variant.z_drawing_mask = brush::kZDrawColor | brush::kZDrawDepth;
        current_brush_variant.depth = 2.0f;
        current_brush_variant.smoothing = 0.0f;
        current_brush_variant.plow = 0.0f;
        brush_host_globals.painting_colour[0] = 0x00808080;
        build_current_brush();
        paint_with_brush_tool(area);
        return;
      }
      case 2: {
        // The redraw after the stroke has reached the screen. The stroke's middle lies between
        // rows 69 and 70: rows 64 and 75 are its two flanks.
        impasto_shown = c->impasto_lit != 0;
        IPictureDatabase* colour = c->plane_database(plane_colour);
        IPictureDatabase* depth = c->plane_database(plane_depth);
        ASSERT_NE(depth, nullptr);
        colour_above = colour->GetPixel(64, 100) & 0xFFFFFF;
        colour_below = colour->GetPixel(75, 100) & 0xFFFFFF;
        relief_above = static_cast<int32_t>(depth->GetPixel(64, 100)) - 0x8000;
        relief_below = static_cast<int32_t>(depth->GetPixel(75, 100)) - 0x8000;
        shown_above = desktop->screen_pixel(screen_of(area, 100, 64)) & 0xFFFFFF;
        shown_below = desktop->screen_pixel(screen_of(area, 100, 75)) & 0xFFFFFF;
        shown_paper = desktop->screen_pixel(screen_of(area, 100, 120)) & 0xFFFFFF;
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_TRUE(impasto_shown);
  // The paint is the same grey on both flanks of the stroke, and the relief rises on both...
  EXPECT_EQ(colour_above, colour_below);
  EXPECT_GT(relief_above, 500);
  EXPECT_GT(relief_below, 500);
  // ...but the light falls on one flank and not the other.
  const auto brightness = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
  EXPECT_GT(std::abs(static_cast<int>(brightness(shown_above)) - static_cast<int>(brightness(shown_below))), 30)
      << std::hex << shown_above << " " << shown_below;
  EXPECT_EQ(shown_paper, 0xFFFFFFu);  // flat paper is lit as it is
}

// The eraser over dried watercolour takes its pigment away: wetting the layer again afterwards
// does not bring the erased paint back, and undoing the eraser does.
TEST_F(WetMedia, ErasedWatercolourStaysErasedWhenTheLayerIsWettedAgain) {
  int step = 0;
  canvas* c = nullptr;
  water_color_layer* wc = nullptr;
  int painted = 0, erased = 0, rewetted = 0, undone = 0;
  // Pixels of the stroke's row, canvas columns 60 to 139, that show paint.
  const auto shown_on_row = [&] {
    int n = 0;
    for (int16_t h = 60; h < 140; ++h) {
      const uint32_t p = wc->plane_database(plane_colour)
                             ->GetPixel(static_cast<int16_t>(70 - wc->origin_v), static_cast<int16_t>(h - wc->origin_h));
      // Paint shows where the pixel is opaque and not near the white of the paper.
      const uint32_t darkest = std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
      n += (p >> 24) < 0x80 && darkest < 0xF0;
    }
    return n;
  };
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(kH, kW, e2e::scratch_document("wet_erased"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        BrslEditArea* area = current_edit_area();
        ASSERT_NE(area, nullptr);
        choose_wet_camel_hair();
        build_current_brush();
        paint_with_brush_tool(area);
        wc = as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)));
        ASSERT_NE(wc, nullptr);
        run_command_by_name("MenuLayers|Dry_Watercolor_Layer", nullptr);
        painted = shown_on_row();
        start_brush(brush::kDabEraser, brush::kMethodEraser, 12.0f);
        current_brush_variant.opacity = 1.0f;
        build_current_brush();
        paint_with_brush_tool(area);
        erased = shown_on_row();
        run_command_by_name("MenuLayers|Wet_Entire_WC_Layer", nullptr);
        return;
      }
      case 2:
      case 3:
      case 4:
        return;  // the wetted paint moves on at idle
      case 5:
        run_command_by_name("MenuLayers|Dry_Watercolor_Layer", nullptr);
        rewetted = shown_on_row();
        run_command_by_name("MenuEdit|Undo", nullptr);  // the dry
        run_command_by_name("MenuEdit|Undo", nullptr);  // the wetting
        run_command_by_name("MenuEdit|Undo", nullptr);  // the eraser
        undone = shown_on_row();
        return;
      default:
        step = 100;
        tbxtest_push_answer(3);  // the painted document closes without saving
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_GT(painted, 70);
  EXPECT_LT(erased, 10);
  EXPECT_LT(rewetted, 10) << "the erased paint came back";
  EXPECT_EQ(undone, painted);
}

}  // namespace
