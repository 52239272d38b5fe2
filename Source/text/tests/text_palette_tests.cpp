// What the text palette's controls show of its state before any text layer was current.
#include <gtest/gtest.h>

#include "bound_control_spy.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_palette.h"
#include "text/text_record.h"

namespace {

using testkit::BoundControlSpy;

// The state's starting values shown through each control's own numbering: the text (not its
// shadow) as the settings target, left alignment, no shadow, and the curve centering and blur
// direction disabled while there is no curve and no directional blur.
TEST(TextPaletteChoices, TheControlsShowTheStateTheTextToolStartsWith) {
  const TextPaletteState saved = text_palette_state();
  text_palette_state() = TextPaletteState{};
  BoundControlSpy target(kTextSettingsForControl), align(kTextAlignControl), shadow(kTextShadowStateControl),
      curve(kTextCurveStyleControl), centering(kTextCurveCenteringControl), direction(kTextBlurDirectionControl),
      directional(kTextDirectionalBlurControl);
  show_text_palette_choices();
  EXPECT_EQ(target.values, std::vector<int16_t>{1});
  EXPECT_EQ(align.values, std::vector<int16_t>{2});
  EXPECT_EQ(shadow.values, std::vector<int16_t>{2});
  EXPECT_EQ(curve.values, std::vector<int16_t>{0});
  EXPECT_EQ(centering.enabled, std::vector<bool>{false});
  EXPECT_EQ(direction.enabled, std::vector<bool>{false});
  EXPECT_EQ(directional.bool_values, std::vector<bool>{false});

  // A drop shadow aimed at by the palette, centred text on a curve.
  text_palette_state().settings_target = 1;
  text_palette_state().justification = 1;
  text_palette_state().shadow_state = 1;
  text_palette_state().curve_style = 3;
  text_palette_state().directional_blur = 1;
  show_text_palette_choices();
  EXPECT_EQ(target.values.back(), 0);
  EXPECT_EQ(align.values.back(), 1);
  EXPECT_EQ(shadow.values.back(), 1);
  EXPECT_EQ(curve.values.back(), 3);
  EXPECT_TRUE(centering.enabled.back());
  EXPECT_TRUE(direction.enabled.back());
  text_palette_state() = saved;
}

// The palette shows the settings a new text starts with: before any text was current, a text
// made now has the point size, tracking, leading and opacity the palette's state holds.
TEST(TextPaletteChoices, ANewTextStartsWithWhatThePaletteShows) {
  const TextPaletteState saved = text_palette_state();
  text_palette_state() = TextPaletteState{};
  const TextPaletteState& shown = text_palette_state();
  canvas document;
  document.resolution = 72.0f;
  document.width = 200;
  document.height = 100;
  text_cruiser* layer = create_text_layer(10 << 16, 20 << 16, &document, nullptr);
  ASSERT_NE(layer, nullptr);
  const TextRecord& made = *layer->text_record;
  EXPECT_EQ(text_palette_fixed(made.point_size), shown.point_size);
  EXPECT_EQ(text_palette_fixed(made.tracking), shown.tracking);
  EXPECT_EQ(text_palette_fixed(made.leading), shown.leading);
  EXPECT_EQ(text_palette_fixed(made.opacity), shown.opacity);
  delete layer;
  text_palette_state() = saved;
}

// A new resolution gives every text of the document the pixel size of its point size there, the
// texts inside a group as well as those at the top.
TEST(TextPaletteChoices, ANewResolutionLaysOutTheTextsInsideGroupsToo) {
  const TextPaletteState saved = text_palette_state();
  canvas document;
  document.resolution = 72.0f;
  document.width = 200;
  document.height = 100;
  text_cruiser* top = create_text_layer(10 << 16, 20 << 16, &document, nullptr);
  text_cruiser* inside = create_text_layer(10 << 16, 60 << 16, &document, nullptr);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(inside, nullptr);
  auto* group = new cruiser_group;
  document.append_child(top);
  document.append_child(group);
  group->append_child(inside);
  document.resolution = 144.0f;
  relayout_text_layers(&document);
  for (const text_cruiser* t : {top, inside}) {
    SCOPED_TRACE(t == top ? "at the top" : "inside the group");
    EXPECT_FLOAT_EQ(t->text_record->pixel_size, t->text_record->pixel_size_for(t->text_record->point_size));
  }
  text_palette_state() = saved;
}

}  // namespace
