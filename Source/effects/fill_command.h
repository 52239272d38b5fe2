// The Fill command: the area an edit acts on (the selection, the current layer or the whole
// canvas, or the selected mask channel) filled from the Fill With source at the fill opacity, as
// one undoable step; interactively with the Fill dialog first, which previews the fill.
#pragma once

#include <cstdint>

class canvas;

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kFillOperation = 48;
constexpr int16_t kFillOpcode = 48;          // "fill"
constexpr int16_t kFill3Opcode = 115;        // "fill_3"
constexpr int16_t kOpacityFillOpcode = 145;  // "opac_fill_3"
constexpr int16_t kOpacityFillRecordLength = 22;
constexpr int16_t kFillDialog = 222;

// source -1 takes fill_with_setting (and with interactive set asks the Fill dialog first), else
// that source for this fill only. An interactive fill is recorded to every recording session as
// "opac_fill_3"; a non-interactive one (the canvas code filling a picture it has just set up)
// records nothing and shows nothing. Returns whether pixels were filled.
bool run_fill(int16_t source, bool interactive);

// The target and area an edit of the canvas's pixels acts on, into the fill state: the canvas, or
// the current layer (committed to pixels first, when the user agrees). False when there is nothing
// to act on.
bool choose_fill_target(canvas* c);

// Puts the layers' preserve-transparency option back however an edit ends.
class PreserveTransparencyKept {
 public:
  PreserveTransparencyKept();
  ~PreserveTransparencyKept();
  PreserveTransparencyKept(const PreserveTransparencyKept&) = delete;
  PreserveTransparencyKept& operator=(const PreserveTransparencyKept&) = delete;
  uint8_t saved() const { return saved_; }

 private:
  uint8_t saved_;
};

// The Fill dialog (template 222): the source buttons, the opacity slider and the live preview.
// The fill state holds the target and area already, and run_fill has remembered both settings
// (given here): on OK the settings hold the choice; on Cancel they are restored, and so is the
// preserve-transparency option (to preserve_transparency). Nothing changes when the dialog
// cannot be built.
bool run_fill_dialog(int16_t remembered_source, double remembered_opacity,
                     uint8_t preserve_transparency);
// The user-item procedure of the slider (7) and the preview (8).
void draw_fill_dialog_item(void* dialog, int16_t item);
// The preview's fill into the effect preview; the slider's action while it is dragged.
int render_fill_preview();

// "fill", "fill_3" and "opac_fill_3".
bool fill_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool fill_3_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                   void* argument);
bool opac_fill_3_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                        void* argument);
