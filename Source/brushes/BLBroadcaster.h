// The brush creator's numbered messages: a broadcaster calls each of its listeners with a message
// number and a data pointer. A broadcaster and a listener that know each other may be destroyed
// in either order; each takes itself out of the other's list.
#pragma once

#include <cstdint>
#include <vector>

class BLBroadcaster;

class BLListener {
 public:
  BLListener() = default;
  virtual ~BLListener();
  BLListener(const BLListener&) = delete;
  BLListener& operator=(const BLListener&) = delete;
  virtual void ListenToMessage(int32_t message, void* data) = 0;

  std::vector<BLBroadcaster*> broadcasters;  // one entry per registration, not owned
};

class BLBroadcaster {
 public:
  BLBroadcaster() = default;
  virtual ~BLBroadcaster();
  BLBroadcaster(const BLBroadcaster&) = delete;
  BLBroadcaster& operator=(const BLBroadcaster&) = delete;

  void AddListener(BLListener* listener);
  void RemoveListener(BLListener* listener);
  // Every listener in list order; a listener may broadcast in turn.
  void BroadcastMessage(int32_t message, void* data);
  void SetMessage(int32_t value) { message = value; }
  // The stored message, when there is one.
  void BroadcastValue(void* data);

  std::vector<BLListener*> listeners;  // in registration order, not owned
  int32_t message = 0;
};
