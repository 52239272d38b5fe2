// The strokes file: the content item (content kind 17) whose resource file keeps the user's
// named strokes, in the user's content folder; made empty when the user has none yet.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr int16_t kStrokesContentKind = 17;
// The presets file's type. The file is also the light library that start-up opens, and the
// library open dialogs take it beside their own library types.
constexpr uint32_t kStrokesFileType = fourcc("JPRE");

// The reference number of the open strokes file, opened (or made) on first use; -1 when it
// cannot be had.
int16_t strokes_resource_file();
// Writes it and closes it; the next use opens it again.
void close_strokes_resource_file();
