#include "commands/main_dispatcher.h"

#include "commands/menu_state_flags.h"
#include "tbx_event.h"
#include "tbx_window.h"

MenuStateFlags& menu_state_flags() {
  static MenuStateFlags flags;
  return flags;
}

MainDispatcher* MainDispatcher::Instance() {
  static MainDispatcher* instance = new MainDispatcher();
  return instance;
}

int MainDispatcher::dispatch(TbxEventRecord event, IdleState* idle, bool /*modal*/) {
  mouse_ = event.where;
  if (!idle) return 0;
  if (event.what == kTbxNullEvent) {
    idle->sleepTicks = kIdleSleepTicks;
    return 0;
  }
  // Anything but a mouse move counts as the user's activity.
  bool moved = event.what == kTbxOsEvent && (event.message & 0xFF000000u) == kTbxMouseMovedMessage;
  if (!moved) {
    idle->idle = 0;
    idle->lastActivityTicks = tbx_ticks_since_start();
  }
  idle->sleepTicks = 0;
  return 0;
}
