// Canvas Size: margins added to or taken from the four sides of the document, or of the current
// layer or group, from the menu (with its dialog), a played-back "canvas_size" or "crop" record,
// or the crop command. A pure reduction is recorded as "crop".
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;
class cruiser;

constexpr int16_t kCanvasSizeOpcode = 135;
constexpr int16_t kCropOpcode = 265;
constexpr int16_t kCanvasSizeRecordLength = 16;
constexpr int16_t kCanvasSizeDialog = 163;
constexpr int16_t kMarginMinimum = -10000;
constexpr int16_t kMarginMaximum = 32767;

// With use_given clear the dialog asks for the margins (top, left, bottom, right).
void change_canvas_size(bool use_given, int16_t top, int16_t left, int16_t bottom, int16_t right);
// The dialog for the target (a layer, a group or the canvas); true with the margins on OK.
bool run_canvas_size_dialog(cruiser* target, int16_t* top, int16_t* left, int16_t* bottom, int16_t* right);
// Reductions of a layer limited so that at least one row and one column stay: of two margins of
// one axis the more negative is raised.
void keep_one_row_and_column(int16_t height, int16_t width, int16_t* top, int16_t* left, int16_t* bottom,
                             int16_t* right);
void draw_canvas_size_frames(void* dialog, int16_t item);

void record_canvas_size(int16_t top, int16_t left, int16_t bottom, int16_t right);
void record_crop(int16_t top, int16_t left, int16_t bottom, int16_t right);
// The two records of four margins, "canvas_size" (the margins) and "crop" (the amounts cut, so
// played back negated): their text keywords, the smallest value, the first parameter label.
struct MarginRecordForm {
  int16_t opcode;
  const char* command;
  const char* keywords[4];
  int16_t minimum;
  int16_t first_label;
  int16_t sign;  // the margins played back are the values times this
};
bool margin_record_script(int16_t mode, ScriptSession* session, void* argument, const MarginRecordForm& form);
bool canvas_size_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
