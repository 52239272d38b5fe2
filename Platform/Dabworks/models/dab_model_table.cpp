// The engine's 22 dab models in the host's table order, and the holder.
#include <array>

#include "dab_models.h"
#include "engine.h"
#include "models/bristle_tuft.h"
#include "models/knife_and_oil_tool.h"
#include "models/spray_models.h"

namespace dabworks {

const BrushVariantRecord& current_model_record() {
  Engine& engine = Engine::instance();
  engine.take_brush();
  return engine.brush();
}

}  // namespace dabworks

namespace {

using dabworks::Airbrush;
using dabworks::BristleTuft;
using Shape = dabworks::BristleTuft::Shape;
using Droplet = dabworks::Airbrush::Droplet;

// The models live for the whole run.
BristleTuft camel_hair(5, Shape::kRound, false), flat(6, Shape::kFlat, false), bristle_spray(8, Shape::kSpray, false);
Airbrush airbrush(9, Droplet::kRound), pixel_airbrush(10, Droplet::kPixel), line_airbrush(11, Droplet::kLine);
dabworks::SourceDab projection(12, true), rendered(13, false);
dabworks::PaletteKnife palette_knife(7);
// The liquid-ink and watercolour dab types have the shapes of their dry counterparts; what they
// deposit into the wet layers belongs to the wet media.
BristleTuft ink_camel_hair(14, Shape::kRound, false), ink_flat(15, Shape::kFlat, false), ink_spray(17, Shape::kSpray, false);
dabworks::PaletteKnife ink_knife(16);
Airbrush ink_airbrush(18, Droplet::kRound);
BristleTuft water_camel_hair(19, Shape::kRound, false), water_flat(20, Shape::kFlat, false), water_spray(22, Shape::kSpray, false);
dabworks::PaletteKnife water_knife(21);
Airbrush water_airbrush(23, Droplet::kRound);
BristleTuft blend_camel_hair(24, Shape::kRound, true), blend_flat(25, Shape::kFlat, true);
dabworks::OilTool digital_oil_tool(26);

std::array<DabModel*, kDabModelCount> table = {
    &camel_hair,     &flat,          &airbrush,       &pixel_airbrush,   &projection,       &rendered,
    &palette_knife,  &bristle_spray, &line_airbrush,  &ink_camel_hair,   &ink_flat,         &ink_knife,
    &ink_spray,      &ink_airbrush,  &water_camel_hair, &water_flat,     &water_knife,      &water_spray,
    &water_airbrush, &blend_camel_hair, &blend_flat,  &digital_oil_tool,
};

DabModelHolder holder;

}  // namespace

int32_t dab_model_entry(int32_t dab_type) {
  switch (dab_type) {
    case 5: return 0;
    case 6: return 1;
    case 7: return 6;
    case 8: return 7;
    case 9: return 2;
    case 10: return 3;
    case 11: return 8;
    case 12: return 4;
    case 13: return 5;
    default: return dab_type >= 14 && dab_type <= 26 ? dab_type - 5 : -1;
  }
}

DabModel** dab_model_table() { return table.data(); }
DabModelHolder& dab_model_holder() { return holder; }
