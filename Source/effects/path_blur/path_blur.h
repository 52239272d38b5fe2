// Effects > Focus > Camera Motion Blur: the target blurred as if the camera had moved along a
// path while the picture was taken. Every pixel becomes the mean of the target sampled at the
// offsets of the path's points from one reference point of the path, which the bias chooses
// (0 the first point, 1 the last). The user draws the path on the document while the dialog is
// open; the script command "path_blur" (opcode 259) keeps the bias and the whole path.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kPathBlurOpcode = 259;
constexpr int16_t kPathBlurDialog = 402;
constexpr int16_t kMostBlurPathPoints = 500;

struct BlurPathPoint {
  int32_t x = 0, y = 0;  // 16.16 document coordinates
};
struct BlurPath {
  BlurPathPoint* points = nullptr;  // room for 500, made on first use
  int16_t count = 0;
};
// The program-wide path; null when its points cannot be had.
BlurPath* blur_path();
double& path_blur_bias();
// The index of the reference point for the path's count and the bias.
int16_t blur_path_reference(int16_t count, double bias);

// The blur of area (the target's own coordinates), reading source_area's values where the area
// was grown beyond it; masked blends each row with the row as it was by the selection; preview
// writes into the effect preview. False when memory ran out or the user stopped it (the final
// form has then undone the caller's step).
bool render_path_blur(picture* target, const ShortRect& area, const ShortRect& source_area, bool masked, bool preview);
// The effect: the dialog unless played back, the area grown by the path's reach, one undo step,
// recorded when it completes.
void run_path_blur(bool play_back);
void draw_path_blur_item(TbxDialogPtr dialog, int16_t item);
// The dialog over the document of view; a drag on the document draws the path. True on OK;
// Cancel puts back the bias it opened with.
class BrslEditArea;
bool run_path_blur_dialog(picture* target, const ShortRect& area, bool masked, BrslEditArea* view);

// The path from a record's point block (big-endian x and y words); a block that holds no whole
// point leaves the path as it was, and at most 500 points are taken.
void load_blur_path(const uint8_t* block, int32_t size);
void record_path_blur();
bool path_blur_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Follows a drag on the document (window-local press point) until the button goes up and
// replaces the path with its smoothed samples; a press without movement keeps the old path.
void track_blur_path(BrslEditArea* view, TbxWindowRecord* window, int32_t window_h, int32_t window_v, uint32_t ticks);
