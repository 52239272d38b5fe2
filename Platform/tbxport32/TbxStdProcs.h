// A port's drawing procedures that the program may replace: where picture data comes from
// during playback, and where picture comments go. A port without a record (or with the
// standard procedures) reads a picture from its handle and drops comments.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// Delivers the next byte_count bytes of the picture being drawn into destination.
using TbxGetPicProc = void (*)(void* destination, int16_t byte_count);
// Receives a picture comment (kind, data size, data handle or null).
using TbxCommentProc = void (*)(int16_t kind, int16_t size, TbxHandle data);

struct TbxStdProcs {
  TbxCommentProc comment_proc = nullptr;
  TbxGetPicProc get_pic_proc = nullptr;
};
