// The base of an object that shows draggable handles on the canvas: each handle is a position
// with a key its owner chooses. Later handles lie over earlier ones, so the hit test walks the
// list from the back.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortPoint.h"

struct EditHandleEntry {
  ShortPoint position;
  int32_t key = 0;
  uint32_t value = 0;
};

class DTEditHandle {
 public:
  DTEditHandle() = default;
  DTEditHandle(const DTEditHandle&) = default;
  DTEditHandle& operator=(const DTEditHandle&) = default;
  virtual ~DTEditHandle() = default;

  // Moves what the handle stands for; mirror and toggle come from the modifier keys.
  virtual int32_t MoveHandle(int32_t key, ShortPoint target, uint8_t mirror, uint8_t toggle) = 0;
  int32_t DragHandle(int32_t key, ShortPoint target, uint8_t mirror, uint8_t toggle) {
    return MoveHandle(key, target, mirror, toggle);
  }

  void AddHandle(int32_t key, ShortPoint position, uint32_t value);
  // Removes the first handle with the key; nothing when none has it.
  void RemoveHandle(int32_t key);
  void ClearHandles() { handles.clear(); }
  // The key of the topmost handle whose hit square holds the point, or -1.
  int32_t FindHandle(ShortPoint point) const;

  // Multiplies the hit radius, so that the hit square keeps its size in window pixels.
  float scale = 1.0f;
  // When set, dragging the origin's handle moves the whole curve.
  uint8_t whole_curve = 0;
  std::vector<EditHandleEntry> handles;
  int32_t hit_radius = 10;
};
