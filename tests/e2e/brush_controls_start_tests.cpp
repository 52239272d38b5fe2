// The brush-control palettes through the whole program: the variant the program starts with was
// read before its palettes were made, and the palettes still show that variant from the start,
// greying what does not apply to it, as after any later choice of a variant.
#include <cstdint>

#include "brush_variant_record.h"
#include "commands/control_binding.h"
#include "commands/control_names.h"
#include "paint/brush_host.h"
#include "palettes/popup_object.h"
#include "program_run.h"

namespace {

using e2e::ProgramRun;

// The dab types that take their colour from a source image or pattern.
bool takes_a_source(int32_t dab_type) { return dab_type >= 11 && dab_type <= 13; }

class BrushControlsAtStart : public ProgramRun {};

TEST_F(BrushControlsAtStart, TheGeneralPalettesSourcePopUpFollowsTheVariantOfTheStart) {
  const int16_t source = control_id_from_name("Brush Source");
  ASSERT_GE(source, 0);
  int32_t dab_type = -1;
  int popups = 0, out_of_step = 0;
  const bool done = run_steps({[&] {
    dab_type = current_brush_variant.dab_type;
    for (palette_obj* o = next_bound_control(nullptr, source); o; o = next_bound_control(o, source)) {
      auto* popup = dynamic_cast<popup_object*>(o);
      if (!popup) continue;
      ++popups;
      if ((popup->disabled == 0) != takes_a_source(dab_type)) ++out_of_step;
    }
    return true;
  }});
  ASSERT_TRUE(done);
  // The default variant paints with its own colour: the pop-up starts greyed.
  EXPECT_FALSE(takes_a_source(dab_type));
  EXPECT_GT(popups, 0);
  EXPECT_EQ(out_of_step, 0);
}

}  // namespace
