// Serigraphy: the command of the Surface Control menu, its dialog (six sliders, the colour to
// separate and the ink colour, a live preview, as many separations as wanted, each into a new
// layer; OK keeps them, Cancel undoes them) and the script command "spot_color".
#pragma once

#include <cstdint>

#include "tbx_dialog.h"
#include "tools/delegates/event_delegate.h"

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kSerigraphyDialog = 533;
constexpr int16_t kSeparatedAlreadyAlert = 531;
constexpr int16_t kNotSeparatedAlert = 537;

// While the dialog runs, a drag on the document takes the colour under the pointer as both the
// colour to separate and the ink colour.
class ColorAffinityEventDelegate : public IEventDelegate {
 public:
  explicit ColorAffinityEventDelegate(uint8_t* changed) : changed_(changed) {}
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override { return HandleMouseDown(point); }
  int32_t HandleMouseDown(Vantyr::Brisal::Tools::DocMousePoint& point);

 private:
  uint8_t* changed_;
};

// playback 1: one separation from the parameters as they stand, without the dialog.
void run_spot_color(int16_t playback);
bool spot_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void spot_color_item_proc(TbxDialogPtr dialog, int16_t item);
void redraw_spot_color_preview();
void dispose_spot_color_sliders();
