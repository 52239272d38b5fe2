/*
 * Keeps the edited colour's RGB and HLS pair, the brush engine and the palette controls in step. A
 * change of the current colour source reaches DataChanged, which copies the HLS into the pair and
 * passes it on; set_current_color starts from RGB instead and does not write to the source. Both
 * use the edited colour to decide whether the current or the background side of the engine is set.
 */
#include "color/colour_sources.h"

#include "color/edited_colour.h"
#include "color/colour_controls.h"
#include "color/packed_hls.h"
#include "color/printable_colours.h"
#include "color/working_colours.h"
#include "effects/working_colours_gradient.h"
#include "paint/brush_host.h"
#include "text/text_record.h"
#include "dabworks.h"
#include "Framework/SharedNames.h"

namespace {

constexpr int32_t kEditedColourMode = 0;

}  // namespace

// The static inside the function is built on first call, so the listener registration during
// start-up finds a finished source whatever the order of the program's static objects.
Vantyr::Brisal::Framework::DataSource<unsigned long>& current_color_source() {
  static Vantyr::Brisal::Framework::DataSource<unsigned long> source(
      Vantyr::Brisal::Framework::kCurrentColorSource, kInitialCurrentColorValue, false);
  return source;
}

// The source carries packed HLS, and RGB is derived from it only when the HLS differs from the
// stored one. An equal value leaves the pair alone but still updates the engine, text, recording
// and controls.
void Absolutely_Random_ClassName_92::DataChanged(Vantyr::Brisal::Framework::IDataSource*) {
  EditedColour& edited = edited_colour();
  if (!edited.IsSet()) return;
  const auto hls = static_cast<uint32_t>(current_color_source().GetValue());
  if (hls != *edited.hls) {
    *edited.hls = hls;
    *edited.rgb = hls_to_rgb(hls) & 0x00FFFFFFu;
  }
  const bool main = editing_current_colour();
  if (main) {
    set_brush_state_cur_color(*edited.rgb);
    // Only the engine's copy is made printable; the edited pair keeps the colour that was asked
    // for. The clamp has to follow the call that sets the engine colour, which would otherwise
    // overwrite it.
    clamp_to_printable_color(&brush_host_globals.painting_colour[0]);
    redraw_color_controls(true, false);
  } else {
    set_brush_state_bkg_color(*edited.rgb);
    clamp_to_printable_color(&brush_host_globals.painting_colour[1]);
    redraw_color_controls(false, false);
  }
  brush_color_change();
  text_layer_color_changed(false);
  record_active_color();
  push_color_readouts(false);
  redraw_color_controls(main, false);
  refresh_current_colors_gradient();
}

void reset_colors() {
  // The writes below go through the edited colour's pointers, so these must be aimed at a colour
  // first.
  if (!edited_colour().hls) edit_current_colour();
  *edited_colour().rgb = 0;
  *edited_colour().hls = 0;
  set_brush_state_cur_color(0x000000);
  set_brush_state_bkg_color(0xFFFFFF);
}

void reset_colors_and_refresh() {
  // The reset comes first so that the change applied next works on the new values.
  reset_colors();
  apply_color_change(kEditedColourMode);
}

namespace {

// The source and its listener are made with the program's static objects; the listener's first
// call, when it is added, finds no edited colour and changes nothing.
Absolutely_Random_ClassName_92 g_current_color_listener;
// Exists for its initializer, which registers the listener at start-up. It must stay below the
// listener, as static objects in one source file are initialized in order of definition.
[[maybe_unused]] const bool g_listening = [] {
  current_color_source().AddListener(&g_current_color_listener, true);
  return true;
}();

}  // namespace

// Stores RGB and derives HLS from it, the reverse of DataChanged. The top byte is dropped first,
// so 0xFF336699 is stored as 0x336699.
void set_current_color(uint32_t colour, bool update) {
  EditedColour& edited = edited_colour();
  // With no colour being edited, the current one is chosen, which gives the pointers written below
  // a target.
  if (!edited.IsSet()) edit_current_colour();
  colour &= 0x00FFFFFFu;
  *edited.rgb = colour;
  *edited.hls = rgb_to_hls(colour);
  const bool main = editing_current_colour();
  if (main) set_brush_state_cur_color(colour);
  else set_brush_state_bkg_color(colour);
  brush_color_change();
  // Without update the pair and the engine are already changed, but readouts and swatches keep
  // showing the former colour until something else refreshes them.
  if (!update) return;
  push_color_readouts(false);
  redraw_color_controls(main, false);
}
