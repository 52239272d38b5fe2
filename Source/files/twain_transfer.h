// A scanned or photographed image, received from its source in strips by memory transfer, as a
// new document in a window of its own.
#pragma once

#include <cstdint>

struct TwainImageInfo;
class canvas;

constexpr int16_t kTwainDocumentNameList = 1;
constexpr int16_t kTwainDocumentNameItem = 6;

// The new document (current afterwards), or null when it could not be made or no row arrived.
canvas* twain_memory_transfer(const TwainImageInfo& info);
