// Serigraphy: the dialog in which spot colours are picked on the document or with the colour
// picker and separated, each into a new layer, with a live preview; one opening is one undo
// step. The script command "spot_color" replays one separation.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"
#include "tools/delegates/event_delegate.h"

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kSerigraphyDialog = 533;
constexpr int16_t kAlreadySeparatedAlert = 531;
constexpr int16_t kSeparateFirstAlert = 537;
constexpr int kMaxSeparatedInks = 256;

// Dragging over the document while the dialog runs takes the colour under the pointer as both
// colours.
class ColorAffinityEventDelegate : public IEventDelegate {
 public:
  explicit ColorAffinityEventDelegate(bool* changed) : changed_(changed) {}
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override;

 private:
  bool* changed_;
};

// playback: one separation from the settings, without the dialog.
void run_spot_color(int16_t playback);
bool spot_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void spot_color_item_proc(TbxDialogPtr dialog, int16_t item);
