// The tablet object: queues the pen samples the window layer reports and gives them to the
// program as scaled packets, per stroke and while the pen hovers.
//
// Feed: the window layer posts the tablet messages (0x7FF0-0x7FFF, user_tablet.h) to the
// top-level window that owns the one under the pen, and the program's main window procedure
// hands every message of that range to TWIN_QZTablet::WinTabMessageHook. The hook reads each
// packet back from the window layer's store by the serial the message carries and queues it;
// proximity changes and a new pointer become TQZTabletEventData for the caller. Packets wait in
// the queues until the program reads them.
//
// Units: the window layer hands the backend's units on unchanged; this is the one place that
// converts them: pressure 0..1 to levels 0..kQZTabletPressureLevels-1 (and 0..1 kept beside),
// the tilt of both axes to one lean from 0 upright to 1 flat, bearing and rotation from degrees
// to turns clockwise from up, the wheel clamped to 0..1.
#pragma once

#include <cstdint>

#include "QZScaledTabletPacket.h"
#include "QZTabletEventData.h"
#include "user_tablet.h"
#include "win32_types.h"

constexpr uint16_t kQZTabletPressureLevels = 1024;

class TWIN_QZTablet;

class TQZTablet {
 public:
  // queueCapacity: packets kept per queue (older ones are dropped); packetLifeMs: an ended
  // stroke that began longer than this before the press starting a stroke is stale and
  // discarded. Null when
  // the arguments are not positive. The object is this platform's tablet, so callers may keep
  // it as either type.
  static TWIN_QZTablet* Create(int32_t queueCapacity, int32_t packetLifeMs);

  // Application switches: in the background nothing is collected and the queues are emptied.
  virtual void ApplicationToBackground();
  virtual void ApplicationToForeground();
  // A stroke starts with the press made at the given tick (sixtieths of a second, the Toolbox
  // count) and screen point; true when packets for it will follow.
  virtual bool StrokeStart(uint32_t tick, int16_t h, int16_t v);
  virtual bool ReadScaledPacket(TQZScaledTabletPacket* packet);
  virtual bool ReadScaledHoverPacket(TQZScaledTabletPacket* packet);
  virtual ~TQZTablet();

  bool TabletPresent() const { return fTabletPresent != 0; }
  uint16_t PressureLevels() const { return fPressureLevels; }

 protected:
  TQZTablet(int32_t queueCapacity, int32_t packetLifeMs);

  // The program reads these two by offset (10 and 12); they stay where they are.
  uint8_t fReserved8[2] = {};
  uint8_t fTabletPresent = 0;
  uint8_t fReserved11 = 0;
  uint16_t fPressureLevels = kQZTabletPressureLevels;
};

class TWIN_QZTablet : public TQZTablet {
 public:
  // Hover packets are queued from now on (until the application goes to the background).
  virtual void EnablePacketCollection();
  // Takes one message of the tablet range (others are ignored): a packet is queued; a proximity
  // change, or a new pointer while in proximity, fills data (when given) and answers true.
  // Nothing is taken while the application is in the background.
  static bool WinTabMessageHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                TQZTabletEventData* data);

 private:
  friend class TQZTablet;
  using TQZTablet::TQZTablet;
};

namespace qz {

// What the host knows of a tablet device before its first sample (a sample tells it too); the
// tablet objects made afterwards report it.
void tablet_set_device_present(bool present);
// Empties every queue and forgets the pen state (tests, and a tablet that went away).
void tablet_reset();

}  // namespace qz
