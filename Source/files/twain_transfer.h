// A scanned or photographed image, received from its source in strips by memory transfer, as a
// new document in a window of its own.
#pragma once

#include <cstdint>

struct TwainImageInfo;

constexpr int16_t kTwainDocumentNameList = 1;
constexpr int16_t kTwainDocumentNameItem = 6;

// Pulls the image from the open source strip by strip into a new document, shown in its window
// (and current) when the source finished the transfer; a failed or cancelled transfer keeps
// nothing.
void twain_memory_transfer(const TwainImageInfo& info);
