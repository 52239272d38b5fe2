// The view state each canvas keeps for its document window: zoom, scroll space, the view and
// visible-image rectangles, the centres, the rotation and the transform built from them. The
// edit area reads and changes it; the canvas owns it and outlives the window.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "windows/view/ViewTransform.h"

// A block hung on the view by whoever needs to free something with the window: the window's
// disposal calls its release procedure with the block, then frees the block.
struct ViewAttachedBlock {
  void (*release)(ViewAttachedBlock* block) = nullptr;
};

struct CanvasViewState {
  ViewAttachedBlock* attachedBlock = nullptr;
  int32_t zoom = 0x10000;        // 16.16, window pixels per document pixel
  int32_t zoomExponent = 0;      // 16.16 log10 of the zoom: the scale slider's value
  int16_t scrollStep = 1;        // pixels per scroll-bar unit
  LongBounds scrollExtent;       // {0, 0, height, width} of the scroll space
  LongBounds scrollRect;         // the part of the scroll space the view shows
  ShortRect viewRect{100, 100, 300, 300};
  ShortRect visibleImageRect;    // window rectangle the image covers, within viewRect
  int32_t marginV = 0;
  int32_t marginH = 0;
  FixedPoint viewCentre{200 * 0x10000, 200 * 0x10000};
  FixedPoint docCentre;          // the document point shown at viewCentre
  int32_t rotationAngle = 0;     // 16.16 radians
  int32_t rotation[4] = {0x10000, 0, 0, 0x10000};
  ViewTransform viewTransform;
  // The frame's and the child's maximised states from before full-screen mode.
  int16_t fullScreenSaved[2] = {0, 0};
};
