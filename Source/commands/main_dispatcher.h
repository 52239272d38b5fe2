// The main event dispatcher: every event the run loop takes goes here; it chooses how long the
// next wait may sleep.
#pragma once

#include <cstdint>

#include "commands/IdleState.h"
#include "TbxEventRecord.h"

struct TbxWindowRecord;

// Ticks a wait may sleep while nothing happens; after an event the next wait does not sleep, so
// that a burst of events is taken without delay.
constexpr uint32_t kIdleSleepTicks = 6;

class MainDispatcher {
 public:
  // Created on first use, for the life of the process.
  static MainDispatcher* Instance();
  virtual ~MainDispatcher() = default;
  // 1: fetch the next event at once; anything else returns the run loop to its top.
  virtual int dispatch(TbxEventRecord event, IdleState* idle, bool modal);

  // The last global mouse position seen in an event.
  ShortPoint mousePosition() const { return mouse_; }

 protected:
  MainDispatcher() = default;

 private:
  ShortPoint mouse_{};
};

// Set by the stroke code at the end of every stroke: the document was painted since the
// dispatcher last looked.
uint8_t& document_painted();

// The background handler of modal dialogs: the dialog's event loop passes here every event that
// is not for the dialog itself. Other windows are redrawn (the update procedure, when given, after
// the front document's window), the dialog can be dragged, other windows' drag bars and grow
// boxes work, and the dialog is kept in front. Always true.
bool dispatch_event(const TbxEventRecord* event, TbxWindowRecord* dialog, int32_t unused,
                    void (*update)(const TbxEventRecord* event));
