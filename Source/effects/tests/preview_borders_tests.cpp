// The previews of the effects whose result pixels read the picture around them (smoothings,
// high passes): over the area the preview shows they hold what the applied result holds there,
// contours near the preview's borders included.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/effect_preview.h"
#include "color/serigraphy/serigraphy_command.h"
#include "color/serigraphy/spot_color.h"
#include "document/compositing/layer_composite.h"
#include "document/tree/layer.h"
#include "document/layers/layer_commands.h"
#include "effects/distress/distress.h"
#include "effects/focus/image_processor.h"
#include "effects/glass/glass_distortion.h"
#include "effects/glass/glass_passes.h"
#include "effects/woodcut/woodcut.h"
#include "tbx_dialog.h"
#include "tbx_window.h"

namespace {

// Runs a table of effects twice over the same painted picture, once into a dialog's preview and
// once for real, and compares the two pixel by pixel over the area the preview shows. Each case
// supplies closures that set the effect's global settings, draw its preview, apply it and read a
// result pixel. The order matters: the preview is drawn and read while the picture is untouched,
// and only then is the effect applied. The fixture keeps the settings it finds and puts them back,
// since they outlive a test.
constexpr uint32_t kWhite = 0x00FFFFFF, kRed = 0x00FF0000, kGreen = 0x0000FF00;

class PreviewBorders : public effectstest::DocumentWindowTest {
 protected:
  PreviewBorders() : DocumentWindowTest(100, 300, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_distress_ = distress_settings();
    kept_woodcut_ = woodcut_settings();
    kept_spot_ = spot_color_params();
    kept_spot_merge_ = spot_color_merge_by_mask();
    kept_image_processor_ = image_processor_settings();
    kept_glass_ = glass_distortion_settings();
    // Merging by mask is switched off, so the spot colour cases do not depend on what an earlier
    // test left there.
    spot_color_merge_by_mask() = 0;
  }
  // The settings go back through the same accessors, which return references to the shared state,
  // before the base class takes the document down.
  void TearDown() override {
    distress_settings() = kept_distress_;
    woodcut_settings() = kept_woodcut_;
    spot_color_params() = kept_spot_;
    spot_color_merge_by_mask() = kept_spot_merge_;
    image_processor_settings() = kept_image_processor_;
    glass_distortion_settings() = kept_glass_;
    DocumentWindowTest::TearDown();
  }
  // Blocks of reds and greys whose edges run through the shown area and along its borders.
  void paint_blocks() {
    // Starting from white wipes out what the previous case applied, so every case sees the same
    // picture.
    paint(c, ShortRect{0, 0, 100, 300}, kWhite);
    for (int16_t i = 0; i < 12; ++i) {
      // Blocks are 17 wide at a pitch of 23, leaving 6 columns of white between them. The last one
      // starts at 256 and ends at 273, and the tops stay below 60, so the 30-row blocks fit the
      // 100 by 300 canvas.
      const auto left = static_cast<int16_t>(23 * i + 3), top = static_cast<int16_t>((i * 37) % 60);
      const auto level = static_cast<uint32_t>((i * 53) % 200);
      // Every third block is red, with a little green and blue: for i = 3 the level is 159 and the
      // colour 0xFF0909. The others are greys.
      const uint32_t colour = i % 3 == 0 ? 0x00FF0000u | (level / 16 * 0x0101u) : 0x00010101u * level;
      paint(c, ShortRect{top, left, static_cast<int16_t>(top + 30), static_cast<int16_t>(left + 17)}, colour);
    }
  }
  DistressSettings kept_distress_;
  WoodcutSettings kept_woodcut_;
  SpotColorParams kept_spot_;
  uint8_t kept_spot_merge_ = 0;
  ImageProcessorSettings kept_image_processor_;
  GlassDistortionSettings kept_glass_;
};

// An effect that reads neighbouring pixels goes wrong at the preview's border if it treats that
// border as the picture's edge. The applied result has real neighbours there, so any such shortcut
// appears as a difference.
TEST_F(PreviewBorders, ThePreviewShowsTheResultOverTheShownArea) {
  TbxDialogPtr dialog = tbx::make_dialog(ShortRect{100, 100, 200, 300}, kTbxPlainBoxProc,
                                         reinterpret_cast<const unsigned char*>("\x01P"), false, 0, nullptr, 0,
                                         kTbxInFront, 0);
  ASSERT_NE(dialog, nullptr);
  tbx_show_window(dialog);
  // The part leaves picture on all four sides of the operation, so the edge of the rectangle is
  // tested apart from the edge of the canvas.
  constexpr ShortRect kWhole{0, 0, 100, 300}, kPart{10, 70, 90, 230};
  struct Case {
    const char* name;
    ShortRect operation;
    uint8_t direct_result;  // as the effect's dialog begins its preview
    // Called once per case, before the preview; the apply then runs from the same settings,
    // including whatever the preview stored in them.
    std::function<void()> settle;
    std::function<void()> preview;
    // The effect applied over the rectangle; then what it made of a point of the picture.
    std::function<void(const ShortRect&)> apply;
    // The point is in canvas coordinates, h the column and v the row.
    std::function<uint32_t(int16_t h, int16_t v)> result;
  };
  // The settings are captured by value, so the closure still holds its own copy when the loop
  // calls it later.
  const auto distress_with = [](DistressSettings s) { return [s] { distress_settings() = s; }; };
  const auto spot_with_edge = [](float edge) {
    return [edge] { spot_color_params() = SpotColorParams{edge, 0.28f, 1.0f, 0.0f, 0.0f, 0.0f, kRed, kGreen}; };
  };
  const auto distress_preview = [] { render_distress_preview(false); };
  const auto distress_apply = [this](const ShortRect& r) { distress_effect(c, r, false, false); };
  const auto spot_apply = [this](const ShortRect& r) { separate_spot_color(c, r); };
  const auto image_processor_with = [](ImageProcessorSettings s) { return [s] { image_processor_settings() = s; }; };
  const auto image_processor_apply = [this](const ShortRect& r) { filter_image_rect(c, r, 0, 0); };
  // The image's luminance as the map; the result keeps the mean the preview measured.
  const auto glass_with = [](float scale, int16_t soften) {
    return [scale, soften] {
      glass_distortion_settings() = GlassDistortionSettings{};
      glass_distortion_settings().using_source = 3;
      glass_distortion_settings().scale = scale;
      // The softness is stored with 16 fraction bits: 3 becomes 196608.
      glass_distortion_settings().soften = soften * 65536;
    };
  };
  const auto glass_apply = [this](const ShortRect& r) {
    GlassDistortionSettings& s = glass_distortion_settings();
    // Apply depends on the preview having run first, because settle has just reset these settings.
    // A failed assertion here leaves only this lambda; the loop goes on, and its check that the
    // effect changed something then fails too.
    ASSERT_NE(s.normalize, 0.0f) << "the preview measured the map's mean";
    GlassPassInput in;
    in.scale = s.scale;
    in.using_source = s.using_source;
    in.soften = s.soften;
    in.nsamples = s.nsamples;
    in.map = s.map;
    in.normalize = &s.normalize;
    in.quality = s.quality;
    glass_distortion_softened_pass(c, c, r, in);
  };
  const auto on_canvas = [this](int16_t h, int16_t v) { return at(c, h, v) & 0xFFFFFF; };
  // A separation leaves the picture and makes an ink layer over it: the preview shows the two as
  // the document composites them.
  const auto ink_over_canvas = [this](int16_t h, int16_t v) {
    uint32_t shown = 0;
    read_composite_row(c, v, h, 1, &shown);
    return shown & 0xFFFFFF;
  };
  const Case cases[] = {
      {"glass distortion, softened", kWhole, 0, glass_with(8.0f, 3), render_glass_distortion_preview, glass_apply,
       on_canvas},
      {"glass distortion, softened more, within a part", kPart, 0, glass_with(4.0f, 6),
       render_glass_distortion_preview, glass_apply, on_canvas},
      {"distress, edges and smoothing", kWhole, 0, distress_with(DistressSettings{12.0f, 0.5f, 3.0f, 0.0f, 0.5f, 3}),
       distress_preview, distress_apply, on_canvas},
      {"distress, smoothing only, within a part", kPart, 0,
       distress_with(DistressSettings{12.0f, 0.0f, 6.0f, 0.0f, 0.4f, 3}), distress_preview, distress_apply, on_canvas},
      {"spot colour, smoothed", kWhole, 1, spot_with_edge(8.0f), [] { redraw_spot_color_preview(); }, spot_apply,
       ink_over_canvas},
      {"spot colour, smoothed, within a part", kPart, 1, spot_with_edge(3.0f), [] { redraw_spot_color_preview(); },
       spot_apply, ink_over_canvas},
      {"soften, cascade aperture", kWhole, 0, image_processor_with(ImageProcessorSettings{kImageSoften, 0, 25.0f}),
       render_image_processor_preview, image_processor_apply, on_canvas},
      {"high pass, cascade aperture, within a part", kPart, 0,
       image_processor_with(ImageProcessorSettings{kImageHighPass, 0, 25.0f}), render_image_processor_preview,
       image_processor_apply, on_canvas},
      {"sharpen, circular aperture", kWhole, 0, image_processor_with(ImageProcessorSettings{kImageSharpen, 1, 25.0f}),
       render_image_processor_preview, image_processor_apply, on_canvas},
      {"woodcut, both layers", kWhole, 0,
       [] {
         woodcut_settings() = WoodcutSettings{};
         woodcut_settings().color_source = kWoodcutColorsExplicit;
         woodcut_settings().n_colors = 3;
         // Each fill differs from the match at the same index, white included, so a replaced pixel
         // cannot be mistaken for an untouched one.
         const PackedRgb matches[3] = {0x000000, 0x808080, kWhite}, fills[3] = {kRed, kGreen, 0x0000FF};
         std::copy(matches, matches + 3, woodcut_match_colors());
         std::copy(fills, fills + 3, woodcut_fill_colors());
       },
       [] { render_woodcut_preview(false); }, [this](const ShortRect& r) { render_woodcut(c, r, false, false); },
       on_canvas},
  };
  for (const Case& k : cases) {
    // Adds the case name to any failure below, since the cases share the same assertions.
    SCOPED_TRACE(k.name);
    paint_blocks();
    k.settle();
    constexpr ShortRect kPreview{10, 10, 50, 90};
    ASSERT_TRUE(begin_effect_preview(dialog, c, &k.operation, &kPreview, 0, k.direct_result, 0));
    picture* shown_picture = nullptr;
    ShortRect visible{};
    preview_source_rect(&shown_picture, &visible, false);
    ASSERT_EQ(shown_picture, c);
    // Without picture of the operation beyond the shown area to the left and right, there would be
    // no hidden neighbours to read and the comparison would prove little.
    ASSERT_LT(k.operation.left, visible.left) << "the shown area lies inside the rectangle";
    ASSERT_GT(k.operation.right, visible.right);
    k.preview();
    const int16_t w = static_cast<int16_t>(visible.right - visible.left);
    std::vector<uint32_t> shown;
    for (int16_t y = visible.top; y < visible.bottom; ++y)
      for (int16_t x = visible.left; x < visible.right; ++x) {
        uint32_t pixel = 0;
        // The preview is read at one dialog pixel per picture pixel: visible.left lands on dialog
        // column 10 and visible.left + 5 on column 15.
        ASSERT_TRUE(get_preview_pixel(ShortPoint{static_cast<int16_t>(kPreview.top + y - visible.top),
                                                 static_cast<int16_t>(kPreview.left + x - visible.left)},
                                      &pixel));
        shown.push_back(pixel);
      }
    end_effect_preview();
    // Walks the area row by row in the order used for shown, so that equal indexes mean the same
    // pixel.
    const auto result = [&] {
      std::vector<uint32_t> pixels;
      for (int16_t y = visible.top; y < visible.bottom; ++y)
        for (int16_t x = visible.left; x < visible.right; ++x) pixels.push_back(k.result(x, y));
      return pixels;
    };
    const std::vector<uint32_t> before = result();
    // A separation makes its new layer current, so the old pointer later tells whether there is a
    // layer to remove.
    cruiser* const current = c->current_layer;
    k.apply(k.operation);
    const std::vector<uint32_t> applied = result();
    // Guards against an empty success: if neither the preview nor the effect did anything, the two
    // would agree.
    EXPECT_NE(applied, before) << "the effect changes what the preview shows";
    int differ = 0;
    std::string first;
    // The && stops before differ++ when the pixels match, so only mismatches count, and the first
    // alone is described. The index turns back into a point through the width: with w = 80, index
    // 85 is column 5 of the second row.
    for (size_t i = 0; i < shown.size(); ++i)
      if ((shown[i] & 0xFFFFFF) != applied[i] && differ++ == 0)
        first = std::to_string(visible.left + i % w) + ", " + std::to_string(visible.top + i / w) + ": preview " +
                std::to_string(shown[i] & 0xFFFFFF) + ", applied " + std::to_string(applied[i]);
    EXPECT_EQ(differ, 0) << "first at " << first;
    // A separation's ink layer goes, so that the next case starts from the picture alone.
    if (c->current_layer != current) delete_current_layer(1);
    ASSERT_EQ(c->current_layer, current);
  }
  tbx_free_dialog(dialog);
}

}  // namespace
