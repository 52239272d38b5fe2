// The main event dispatcher: every event the run loop takes goes here, and here is chosen how
// long the next wait may sleep; the background handler of modal dialogs; and the idle cursor
// step on its own for the modal loops that preview on a document. Interface thread only.
#pragma once

#include <cstdint>

#include "commands/IdleState.h"
#include "ShortPoint.h"
#include "TbxEventRecord.h"

struct TbxWindowRecord;
struct WindowHandlerRecord;

// Sleeps of the idle passes, in ticks.
constexpr uint32_t kIdleSleepTicks = 30;
constexpr uint32_t kIdleWorkDueTicks = 150;

class Dispatcher {
 public:
  virtual ~Dispatcher() = default;
  virtual int32_t Dispatch(TbxEventRecord event, EventLoopIdleState* idle, bool flag) = 0;
};

class MainDispatcher : public Dispatcher {
 public:
  // Made on first use, for the life of the process.
  static MainDispatcher* Instance();
  // 1 when a null event came before the requested sleep ran out: the caller waits again at once
  // (the sleep then holds the ticks that remain). 0 otherwise.
  int32_t Dispatch(TbxEventRecord event, EventLoopIdleState* idle, bool flag) override;

 protected:
  MainDispatcher() = default;
};

// Set by the stroke code at the end of every stroke; the next update event refreshes only the
// current thumbnails for it.
uint8_t& document_painted();

// A change since the last update refreshes the lists of layers and masks once the button is up:
// after a stroke only their current entries. The canvas is redrawn in place rather than through
// update events, so the idle work runs it too: a fill or an undo shows in the lists at once.
void refresh_changed_lists();

// The handler record whose click took the latest content mouse-down; mouse-ups go to it.
WindowHandlerRecord*& mouse_up_target();
// Where the mouse was and which window it was over at the latest idle cursor step.
ShortPoint& last_idle_mouse_point();
TbxWindowRecord*& last_idle_window();
// Cleared by every real event, set after the first marquee step that follows.
uint8_t& marquee_animation_running();
// Set while the background handler runs another window's procedure for a modal dialog.
uint8_t& modal_background_event();

// The background handler of modal dialogs: the dialog's event loop passes here every event that
// is not for the dialog. Other windows are redrawn (the update procedure, when given, after the
// front document's window), the dialog can be dragged, other windows' drag bars, grow and zoom
// boxes work, only the preferences item of the application menu is taken, and the dialog is
// kept in front. True while the dialog may stay open; false once the session is ending, which the
// dialog's loop takes as its Cancel.
bool dispatch_event(const TbxEventRecord* event, TbxWindowRecord* dialog, int32_t unused,
                    void (*update)(const TbxEventRecord* event));
// The idle cursor step alone: the cursor, the marquees and the crop frame; the sleep it allows.
uint32_t update_cursor_on_idle(TbxEventRecord* event);
