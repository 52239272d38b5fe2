/*
 * Links broadcasters and listeners through paired list entries, one on each side per registration,
 * so that adding or removing a listener always changes both lists together.
 */
#include "brushes/BLBroadcaster.h"

#include <algorithm>

namespace {

template <typename T>
void erase_first(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

BLListener::~BLListener() {
  // RemoveListener erases from broadcasters while this loop runs, so the loop walks a copy. A
  // listener registered twice with one broadcaster appears twice and is removed twice.
  const std::vector<BLBroadcaster*> copy = broadcasters;
  for (BLBroadcaster* b : copy) b->RemoveListener(this);
}

BLBroadcaster::~BLBroadcaster() {
  for (BLListener* l : listeners) erase_first(l->broadcasters, static_cast<BLBroadcaster*>(this));
}

void BLBroadcaster::AddListener(BLListener* listener) {
  if (!listener) return;
  listeners.push_back(listener);
  listener->broadcasters.push_back(this);
}

void BLBroadcaster::RemoveListener(BLListener* listener) {
  if (!listener) return;
  auto it = std::find(listeners.begin(), listeners.end(), listener);
  if (it == listeners.end()) return;
  listeners.erase(it);
  erase_first(listener->broadcasters, static_cast<BLBroadcaster*>(this));
}

void BLBroadcaster::BroadcastMessage(int32_t number, void* data) {
  // The end is read again after every call: a listener may add or remove listeners.
  for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->ListenToMessage(number, data);
}

void BLBroadcaster::BroadcastValue(void* data) {
  if (message != 0) BroadcastMessage(message, data);
}
