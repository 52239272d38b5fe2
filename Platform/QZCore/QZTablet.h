// The tablet object: queues the pen samples the window layer hands over and gives them to the
// program as scaled packets, per stroke and while the pen hovers.
//
// Feed: the window layer calls qz::tablet_deliver_sample for every tablet event the display
// backend reports (on the interface thread) and posts the message it answers, when not 0, to
// the program's main frame window (TWIN_QZGlobals::ghMainFrame); the program's window procedure
// hands such messages (0x7FF0-0x7FFF) to TWIN_QZTablet::WinTabMessageHook, which turns
// proximity changes into TQZTabletEventData. Pen packets themselves wait in the queues until the
// program reads them.
#pragma once

#include <cstdint>

#include "QZScaledTabletPacket.h"
#include "QZTabletEventData.h"
#include "QZTabletNotice.h"
#include "backend.h"
#include "win32_types.h"

constexpr UINT kWTMessageFirst = 0x7FF0;
constexpr UINT kWTPacket = 0x7FF0;
constexpr UINT kWTProximity = 0x7FF5;
constexpr UINT kWTMessageLast = 0x7FFF;

constexpr uint16_t kQZTabletPressureLevels = 1024;

class TWIN_QZTablet;

class TQZTablet {
 public:
  // queueCapacity: packets kept per queue (older ones are dropped); packetLifeMs: a stroke
  // whose packets are older than this when a stroke starts is stale and discarded. Null when
  // the arguments are not positive. The object is this platform's tablet, so callers may keep
  // it as either type.
  static TWIN_QZTablet* Create(int32_t queueCapacity, int32_t packetLifeMs);

  // Application switches: in the background nothing is collected and the queues are emptied.
  virtual void ApplicationToBackground();
  virtual void ApplicationToForeground();
  // A stroke starts at the given tick and screen point; true when packets for it will follow.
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
  // True when the message was a proximity change and data was filled.
  static bool WinTabMessageHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                TQZTabletEventData* data);

 private:
  friend class TQZTablet;
  using TQZTablet::TQZTablet;
};

namespace qz {

// Called by the window layer, on the interface thread, for every tablet event of the backend.
TabletNotice tablet_deliver_sample(const plat::TabletEvent& sample);
// The window layer's knowledge that a tablet device exists (also learnt from the first sample).
void tablet_set_device_present(bool present);
// Empties every queue and forgets the pen state (tests, and a tablet that went away).
void tablet_reset();

}  // namespace qz
