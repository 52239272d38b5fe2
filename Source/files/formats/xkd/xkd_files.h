// Layered XKD images open as one flattened picture: the layered-image library gives the file's
// facts and its composite row by row; layers and masks are not read, and nothing writes XKD.
#pragma once

#include <cstdint>

class canvas;
class TQZStringUTF8;

// The largest side a layered image may have to open.
constexpr uint32_t kXkdMaxSide = 16382;

// A new canvas (no window) named by name, or the current canvas refilled when reverting; null
// after the message that says why (32 unreadable, 11 too large, 73 no memory). A file whose rows
// end early opens with the rows it held, after message 32.
canvas* xkd_read_document(const char* path, const TQZStringUTF8& name, bool revert, bool placing);
// The file's pixel size, or 0 x 0 when its facts cannot be read or a side is too large.
void xkd_probe_size(const char* path, int16_t* height, int16_t* width);
