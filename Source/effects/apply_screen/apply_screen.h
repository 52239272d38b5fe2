// Effects > Surface Control > Apply Screen: the area posterised into three flat colours. A tone
// from the chosen source is added to each pixel's own luminance, and the sum against two
// thresholds picks the first, the second or the third colour. Undoable, recorded as
// "apply_screen" (opcode 15); the dialog previews it live.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kApplyScreenOpcode = 15;
constexpr int16_t kApplyScreenDialog = 44;
constexpr int16_t kApplyScreenMenu = 95;
constexpr int32_t kApplyScreenRecordLength = 46;
// The header's sub-code of a record compiled from a text line.
constexpr int16_t kApplyScreenParsedSubCode = 15;

// The sources as the dialog's menu numbers them; 4 is its separator, 5 and up channel n - 4.
enum : int16_t { kScreenPaperGrain = 1, kScreenLuminance = 2, kScreenCloneLuminance = 3, kScreenFirstChannel = 5 };

struct ApplyScreenParams {
  uint32_t first_colour = 0xFFFFFF;  // above threshold 1
  uint32_t second_colour = 0x008000;
  uint32_t third_colour = 0x000000;  // at or below threshold 2
  double threshold1 = 1.1;           // 1.0 stands for a sum of 255
  double threshold2 = 0.8;
  int16_t using_source = kScreenPaperGrain;
};
// The whole run of the program; the dialog changes them and puts them back on Cancel.
ApplyScreenParams& apply_screen_params();

// The colour (low 24 bits) a pixel takes for its tone, the thresholds scaled to sums.
uint32_t screen_colour(uint32_t pixel, int32_t tone, int16_t t1, int16_t t2, const ApplyScreenParams& p);
// A threshold as a sum: trunc(t x 255 + 0.5) in 16 bits.
int16_t screen_threshold(double t);

void apply_screen_menu_action(int16_t flag);
void run_apply_screen(bool from_script);
// False after message 11 or when the user stopped it (abort flag set, the rows undone).
bool render_apply_screen(picture* target, const ShortRect& rect, uint32_t first_colour, double threshold1,
                         double threshold2, uint32_t second_colour, uint32_t third_colour, int16_t using_source,
                         bool merge, bool preview);
void draw_apply_screen_dialog_item(TbxDialogPtr dialog, int16_t item);
int apply_screen_slider_moved();

bool apply_screen_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
