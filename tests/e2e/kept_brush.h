// The brush as a run found it, put back before the run ends, for a test whose run changes the
// brush through its controls, commands or the round brush of the kit. The next run in this
// process would keep what the run left where a new process starts afresh: a run's start chooses
// its variant by name, and a choice of the variant already current keeps its record. So would the
// values the brush sliders hold for their commits, and the opacity and grain that they committed
// to the brush engine for its next stroke, which would then be another test's.
//
//   e2e::KeptBrush brush;
//   ... at the run's first tick:  brush.take();
//   ... at its last, before the quit:  brush.put_back();
#pragma once

#include <cstdint>
#include <cstring>

#include "brush_variant_record.h"
#include "brushes/brush_building.h"
#include "brushes/brush_controls.h"
#include "brushes/controls/brush_members.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "dabworks.h"
#include "paint/brush_host.h"

namespace e2e {

class KeptBrush {
 public:
  void take() {
    std::memcpy(library_, current_brush_library_name, sizeof library_);
    std::memcpy(category_, current_category_name, sizeof category_);
    std::memcpy(variant_, current_variant_name, sizeof variant_);
    record_ = current_brush_variant;
    controls_ = brush_controls_state();
    pending_opacity_ = pending_brush_opacity();
    for (int16_t setting = 0; setting < kSettings; ++setting)
      members_[setting] = brush_member_value(setting);
  }
  void put_back() const {
    select_brush_variant_by_names(library_, category_, variant_, true);
    // A member's value goes back with its field, which the record then overwrites.
    for (int16_t setting = 0; setting < kSettings; ++setting)
      if (is_brush_member(setting) && brush_member_value(setting) != members_[setting])
        apply_brush_member(setting, members_[setting]);
    brush_controls_state() = controls_;
    pending_brush_opacity() = pending_opacity_;
    // The controls, their values and the dab follow the record as after a choice of the variant.
    current_brush_variant = record_;
    build_current_variant(true);
    // The engine drops what was committed only at a stroke or when it is handed the program's
    // tables, as at the program's start.
    BrisalGlobalContext context = build_brush_host_context();
    BrisalGlobalFunctions functions = build_brush_host_functions();
    BEInit(context, functions);
  }

 private:
  static constexpr int16_t kSettings = 256;  // past the brush members' settings
  unsigned char library_[sizeof current_brush_library_name] = {};
  PStr255 category_ = {}, variant_ = {};
  BrushVariantRecord record_{};
  BrushControlsState controls_{};
  int32_t pending_opacity_ = 0;
  int32_t members_[kSettings] = {};
};

}  // namespace e2e
