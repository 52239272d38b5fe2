// Mirroring a rectangle of a document in place: its pixels left to right or top to bottom, or
// the values of the mask being edited. Long flips show a progress the user can cancel; a cancel
// undoes the operation at once and sets flip_cancelled for the command that started it.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class picture;

// Titles of the flips' progress, items of string list 1.
constexpr int16_t kFlipHorizontalTitle = 48;
constexpr int16_t kFlipVerticalTitle = 49;

// Set when the user cancelled a flip's progress and the operation was undone; the command that
// sees it clears it and records nothing.
extern uint8_t flip_cancelled;

// The colour plane's mask byte stays where it was (the selection does not move); the depth and
// wet-paint planes move whole. A document's friskets are mirrored about the rectangle's centre and
// the selection mask cleared; a flip of the whole picture mirrors its mask channels too.
void flip_area_horizontal(picture* target, const ShortRect& rect);
void flip_area_vertical(picture* target, const ShortRect& rect);
// The mask the channel list has chosen for editing, mirrored inside the rectangle (canvas
// coordinates); nothing without one.
void flip_mask_area_horizontal(canvas* c, const ShortRect& rect);
void flip_mask_area_vertical(canvas* c, const ShortRect& rect);

// The progress of one flip pass (title from string list 1); step reports the share done and
// answers false when the user cancelled, after undoing the operation.
class FlipProgress {
 public:
  explicit FlipProgress(int16_t title);
  ~FlipProgress();
  FlipProgress(const FlipProgress&) = delete;
  FlipProgress& operator=(const FlipProgress&) = delete;
  bool step(int32_t done, int32_t total);

 private:
  bool open_ = true;
};
