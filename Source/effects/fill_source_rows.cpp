/*
 * Turns a fill source into a function that writes one row of pixels, and runs a fill with it.
 * fill_area_from_setting finds out what the target is, hands the row function to one of three
 * kernels and reports that kernel's answer. The fill state's canvas, target, bounds, colour and
 * centre have to be in place before it runs.
 */
#include "effects/fill_source_rows.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "effects/fill_command.h"
#include "document/tree/document_globals.h"
#include "effects/fill_settings.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_render.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/ChannelEntry.h"
#include "selection/operation_rect.h"
#include "selection/seed_fill.h"
#include "color/current_colours.h"
#include "document/tree/canvas.h"
#include "tbx_event.h"

FillSourceRow fill_source_row(int16_t source, const picture* target) {
  switch (source) {
    case kFillWithGradient:
      return [](int16_t y, int16_t left, int16_t count, uint32_t* out) {
        gradient_fill_span(out, left, y, count);
      };
    case kFillWithCloneSource:
      return clone_fill_source_row(target, true);
    case kFillWithWeave:
      // The weave is anchored at the fill's corner, which weave_fill_begin remembered.
      return [](int16_t y, int16_t left, int16_t count, uint32_t* out) {
        weave_fill_row(y, left, count, out);
        for (int16_t i = 0; i < count; ++i) out[i] &= 0x00FFFFFF;
      };
    default: {
      // The colour is copied into the row function, so a later change of the fill state does not
      // reach rows still to come. Unknown sources end up here too.
      const uint32_t colour = fill_state().colour & 0x00FFFFFF;
      return [colour](int16_t, int16_t, int16_t count, uint32_t* out) {
        std::fill(out, out + count, colour);
      };
    }
  }
}

bool fill_source_available(int16_t source) {
  if (source == kFillWithCloneSource && !clone_source) {
    show_alert(kNoCloneSourceToFillAlert);
    return false;
  }
  // Without a current weave there is no cloth to fill with: the weave's set-up would fail, and
  // the fill would take that for a shortage of memory.
  if (source == kFillWithWeave && !current_weave()) {
    tbx_beep(1);
    return false;
  }
  // Refuses numbers outside 0 to 3, which fill_source_row would otherwise paint as the plain
  // colour.
  return source >= kFillWithColour && source <= kFillWithWeave;
}

void set_fill_colour_and_centre() {
  FillState& s = fill_state();
  s.colour = painting_colour();
  centre_fill_on_area();
}

bool fill_area_from_setting(bool preview) {
  FillState& s = fill_state();
  canvas* c = s.fill_canvas;
  uint8_t plain = 0, on_layer = 0, on_channel = 0;
  compute_operation_rect(c, &plain, &on_layer, &on_channel, nullptr, false);
  s.channel_target = on_channel != 0;
  s.channel_entry = on_channel ? c->current_channel : nullptr;
  const FillSourceRow source = fill_source_row(fill_with_setting, s.fill_target);
  // A stored opacity of 1.5 fills as 1.0, a negative one as 0.
  const double opacity = std::clamp(fill_opacity_setting, 0.0, 1.0);
  // A weave fill prepares the weave's drawdown for the area and frees it afterwards.
  const bool weave = fill_with_setting == kFillWithWeave;
  // A failure here leaves before a pixel is written. From here on there must be no early return,
  // or weave_fill_end would be skipped.
  if (weave && !weave_fill_begin(s.fill_bounds)) return false;
  bool filled = false;
  if (plain || on_channel) {
    if (fill_with_setting == kFillWithGradient) setup_gradient_geometry();
    filled = on_channel
                 ? fill_channel(s.fill_bounds, source, opacity, kFillOperation, !plain, preview)
                 : fill_rect(s.fill_bounds, source, opacity, kFillOperation, preview);
  } else if (fill_with_setting != kFillWithGradient || measure_gradient_extent_in_selection()) {
    // For a selection of another shape the gradient is measured inside it first; if that fails,
    // nothing is painted and the answer is false.
    filled = fill_rect_masked(s.fill_bounds, source, false, opacity, kFillOperation, preview);
  }
  if (weave) weave_fill_end();
  return filled;
}
