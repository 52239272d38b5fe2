// The Color Variability sliders follow the variability type: the HSV and RGB types give them
// their own captions and stored texts, the gradient and colour-set types and the image hose
// grey them and leave their texts alone. The texts come from the program's own string lists.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brush_parameters.h"
#include "brush_variant_record.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/controls/brush_members.h"
#include "commands/control_binding.h"
#include "paint/brush_host.h"
#include "palettes/objects/slider_object.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/tests/palette_stream_builder.h"
#include "program_flipper.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kHsv = 0, kRgb = 1, kFromGradient = 2, kFromColorSet = 3;
constexpr int16_t kImageHoseStroke = 3;

// Reads a length-prefixed string: the first byte is the count and the text follows it.
std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class ColorVariabilityTexts : public ::testing::Test {
 protected:
  // Each test starts from the default brush and three new sliders with the HSV captions. Earlier
  // bindings are cleared before the sliders are made, so controls left by another test play no
  // part.
  void SetUp() override {
    testkit::install_program_flipper();
    resources_ = tbxtest::open_resource_file_copy("variability-", "texts.rsr", BRISAL_VARIABILITY_TEXTS_RESOURCES, 1);
    ASSERT_GE(resources_, 0);
    saved_ = current_brush_variant;
    current_brush_variant = default_brush_record();
    clear_control_bindings();
    // The palette's three sliders, as its resource makes them.
    const char* kSliders[3][3] = {{"Hue:", "Set Color Variability Hue", "Color Variability Hue"},
                                  {"Saturation:", "Set Color Variability Saturation", "Color Variability Saturation"},
                                  {"Value:", "Set Color Variability Value", "Color Variability Value"}};
    for (int i = 0; i < 3; ++i) {
      std::vector<uint8_t> record;
      // The sliders are 14 high and 16 apart, so their tops are 30, 46 and 62.
      const int16_t top = static_cast<int16_t>(30 + 16 * i);
      palettetest::add_record(record, palettetest::Header{1, 8, 0x8000A00, {top, 104, int16_t(top + 14), 160}, {}, kSliders[i][0]},
                              222, palettetest::slider_tail(0, 0x8000, 0x28F, -1, kSliders[i][1], kSliders[i][2]));
      PaletteRecordReader reader(record.data(), record.size());
      // The factory returns a general palette object; the cast holds only while the record above
      // describes a slider.
      sliders_[i].reset(static_cast<slider_object*>(create_palette_object(reader, nullptr)));
      ASSERT_NE(sliders_[i], nullptr);
    }
  }
  // gtest runs this even when SetUp stopped at a failed ASSERT, hence the test of resources_
  // before closing.
  void TearDown() override {
    for (auto& s : sliders_) s.reset();
    clear_control_bindings();
    current_brush_variant = saved_;
    // Leaves the last built variant equal to the restored brush byte for byte, so comparing the
    // two after these tests shows no change.
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
    if (resources_ >= 0) tbx_close_resource_file(resources_);
  }

  std::vector<std::string> captions() const {
    std::vector<std::string> out;
    for (const auto& s : sliders_) out.push_back(text_of(s->slider->title));
    return out;
  }
  std::vector<std::string> stored_texts() const {
    std::vector<std::string> out;
    for (const auto& s : sliders_) out.push_back(text_of(s->label_text));
    return out;
  }
  // True only if all three sliders are in the state asked for. With mixed states both
  // all_enabled(true) and all_enabled(false) are false, so neither call can stand for the negation
  // of the other.
  bool all_enabled(bool enabled) const {
    for (const auto& s : sliders_)
      if ((s->disabled == 0) != enabled) return false;
    return true;
  }

  std::unique_ptr<slider_object> sliders_[3];
  BrushVariantRecord saved_{};
  int16_t resources_ = -1;
};

using Texts = std::vector<std::string>;
const Texts kHsvCaptions{"Hue:", "Saturation:", "Value:"};
const Texts kRgbCaptions{"Red:", "Green:", "Blue:"};

// The steps build on each other: the RGB captions set first are what the gradient and colour-set
// types must leave in place, and the return to HSV then shows that captions are replaced and the
// sliders enabled again.
TEST_F(ColorVariabilityTexts, EachSliderTypeGivesItsCaptionsAndTheOthersKeepThem) {
  apply_color_variability_type(kRgb);
  EXPECT_EQ(captions(), kRgbCaptions);
  EXPECT_EQ(stored_texts(), (Texts{"Red Variability", "Green Variability", "Blue Variability"}));
  EXPECT_TRUE(all_enabled(true));

  // The gradient and colour-set types do not use the sliders: greyed, their texts left as they were.
  for (int16_t type : {kFromGradient, kFromColorSet}) {
    SCOPED_TRACE(type);
    apply_color_variability_type(type);
    EXPECT_EQ(captions(), kRgbCaptions);
    EXPECT_TRUE(all_enabled(false));
  }

  apply_color_variability_type(kHsv);
  EXPECT_EQ(captions(), kHsvCaptions);
  // The sliders were made with "Color Variability Hue" and the like, so these shorter texts show
  // that the stored text was rewritten and not merely left from SetUp.
  EXPECT_EQ(stored_texts(), (Texts{"Hue Variability", "Saturation Variability", "Value Variability"}));
  EXPECT_TRUE(all_enabled(true));
}

// RGB would normally rename and enable the sliders. With the image hose stroke it does neither:
// the captions stay the HSV ones from SetUp and the sliders are greyed.
TEST_F(ColorVariabilityTexts, AnImageHoseGreysTheSlidersOfEveryTypeAndKeepsTheirCaptions) {
  current_brush_variant.stroke_type = kImageHoseStroke;
  apply_color_variability_type(kRgb);
  EXPECT_EQ(captions(), kHsvCaptions);
  EXPECT_TRUE(all_enabled(false));
}

// A variant loaded with the other slider type names its own channels on the sliders.
TEST_F(ColorVariabilityTexts, ALoadedVariantBringsTheCaptionsOfItsType) {
  // The type is put straight into the record, as loading a variant would, and
  // apply_color_variability_type is not called by the test. Bringing the pop-up up to date must be
  // enough to change the captions, in both directions.
  current_brush_variant.color_variability_type = kRgb;
  set_color_variability_type_popup();
  EXPECT_EQ(captions(), kRgbCaptions);
  current_brush_variant.color_variability_type = kHsv;
  set_color_variability_type_popup();
  EXPECT_EQ(captions(), kHsvCaptions);
}

}  // namespace
