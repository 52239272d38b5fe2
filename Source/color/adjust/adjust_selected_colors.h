// Adjust Selected Colors: the hue, saturation and lightness shift of Adjust Colors applied only to
// the colours near a colour picked on the document, with soft edges in hue, saturation and
// lightness; a dialog with nine sliders, a source pop-up and a preview, and the script command
// "adjust_selected_colors".
#pragma once

#include <cstdint>

#include "color/adjust/colour_shift.h"
#include "tbx_dialog.h"
#include "tools/delegates/event_delegate.h"

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kAdjustSelectedColorsOpcode = 111;
constexpr int32_t kAdjustSelectedColorsRecordLength = 50;
constexpr int16_t kAdjustSelectedColorsDialog = 138;
constexpr int16_t kSelectedColorsSourceMenu = 94;

// Kept between uses; the extents are fractions of the whole 12-bit range, the feathers
// fractions of their extents.
struct SelectedColorsSettings {
  double hue = 0, saturation = 0, lightness = 0;
  double hue_extent = 0.2, hue_feather = 0.1;
  double saturation_extent = 1.0, saturation_feather = 0.5;
  double lightness_extent = 1.0, lightness_feather = 0.5;
  uint32_t picked = 0;  // 0x00RRGGBB
  ShiftSource source = kShiftUniform;
};
SelectedColorsSettings& selected_colors_settings();

// Picks the colour under a click on the document while the dialog runs.
class ColorCorrectEventDelegate : public IEventDelegate {
 public:
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override;
};

// playback: the recorded settings are applied without the dialog or questions.
void run_adjust_selected_colors(int16_t playback);
// The weight tables from the settings' extents, feathers and picked colour.
void update_selected_colors_weights();
void record_adjust_selected_colors();
bool adjust_selected_colors_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void adjust_selected_colors_item_proc(TbxDialogPtr dialog, int16_t item);
