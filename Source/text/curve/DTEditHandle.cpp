/*
 * Keeps the handle list in the order of adding and hit-tests it with a square around each
 * position, edges included.
 */
#include "text/curve/DTEditHandle.h"

void DTEditHandle::AddHandle(int32_t key, ShortPoint position, uint32_t value) {
  handles.push_back(EditHandleEntry{position, key, value});
}

void DTEditHandle::RemoveHandle(int32_t key) {
  for (auto it = handles.begin(); it != handles.end(); ++it) {
    if (it->key == key) {
      handles.erase(it);
      return;
    }
  }
}

int32_t DTEditHandle::FindHandle(ShortPoint point) const {
  int32_t r = static_cast<int32_t>(static_cast<float>(hit_radius) * scale);
  // Radius 10 at scale 0.05 is cut to 0; a radius of 1 still leaves a 3 by 3 square to hit.
  if (r == 0) r = 1;
  for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
    const int32_t h = it->position.h, v = it->position.v;
    if (h - r <= point.h && point.h <= h + r && v - r <= point.v && point.v <= v + r) return it->key;
  }
  return -1;
}
