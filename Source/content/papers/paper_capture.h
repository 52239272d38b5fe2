// Turning a part of the picture into a new paper: the area an edit command would act on becomes
// a grey texture whose opposite edges are cross-faded, so that it repeats without a seam, and is
// stored in the paper library under a name the artist gives. Interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

class canvas;

constexpr int16_t kPaperCaptureDialog = 98;
constexpr int16_t kPaperExistsAlert = 97;
constexpr int16_t kPaperNameTooLongAlert = 335;
constexpr int16_t kPaperNotAddedMessage = 562;
constexpr int16_t kPaperVolumeFullMessage = 563;
constexpr size_t kPaperNameLimitChars = 31;

// The cross-fade band the dialog proposes: the last one given in this run, 16 at first.
int16_t& paper_crossfade_width();

// Menu item "Capture Paper".
void capture_paper();
// The dialog: the name (in: proposed, out: chosen, at most 31 characters) and the cross-fade
// width; true on OK.
bool ask_paper_name_and_crossfade(unsigned char* name, int16_t* width);
// The area's grey texture with its edges cross-faded across a band of the width (at most half the
// area's width and height); the result is (W - band) x (H - band) texels. Null when memory is short.
TbxHandle capture_paper_texture(canvas* c, const ShortRect& area, int16_t width);
// Stores the texture (consumed) in the paper library under the name; a paper of that name is
// replaced, after asking when interactive. With rebuild, the icons, the selector and the recorded
// choice follow.
bool add_paper_to_library(TbxHandle texture, const unsigned char* name, bool rebuild, bool interactive);
