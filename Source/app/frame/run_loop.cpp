/*
 * Waits for events and hands them to the main dispatcher until the quit flag is set, refreshing
 * the mouse region first when the wait may sleep. Flags, idle state and regions are function-local
 * statics, so they survive a pass cut short by an exception and are shared with the quit code. The
 * regions must be made before the mouse region can be computed, and a quit does not free them
 * while a wait is using one.
 */
#include "app/frame/run_loop.h"

#include <initializer_list>

#include "app/frame/crash_recovery.h"
#include "app/frame/emergency.h"
#include "app/frame/host_globals.h"
#include "app/frame/main_window.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/dispatcher_services.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state_flags.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_window.h"

RunLoopFlags& run_loop_flags() {
  static RunLoopFlags flags;
  return flags;
}

IdleState& event_loop_idle_state() {
  static IdleState state;
  return state;
}

RunLoopRegions& run_loop_regions() {
  static RunLoopRegions regions;
  return regions;
}

void make_run_loop_regions() {
  RunLoopRegions& r = run_loop_regions();
  // Frees what an earlier call made, so that making the regions again does not leak them.
  free_run_loop_regions();
  r.desktopCopy = tbx_new_region();
  tbx_copy_region(tbx_desktop_region(), r.desktopCopy);
  r.unionRegion = tbx_new_region();
  r.spare = tbx_new_region();
  r.mouse = tbx_new_region();
  r.scratch = tbx_new_region();
}

void free_run_loop_regions() {
  RunLoopRegions& r = run_loop_regions();
  for (TbxRgnHandle* region : {&r.desktopCopy, &r.unionRegion, &r.spare, &r.mouse, &r.scratch}) {
    if (*region) tbx_free_region(*region);
    *region = nullptr;
  }
}

namespace {
bool g_waiting = false;
bool g_release_after_wait = false;
}  // namespace

bool run_loop_waiting() { return g_waiting; }

void release_run_loop_regions() {
  if (g_waiting) g_release_after_wait = true;
  else free_run_loop_regions();
}

void reset_idle_timer() {
  IdleState& idle = event_loop_idle_state();
  idle.idle = 0;
  idle.lastActivityTicks = tbx_ticks_since_start();
}

// Gathers the handlers' cursor regions in unionRegion and leaves the desktop less that union in
// the mouse region; if no handler gives one, that is the whole desktop. Does nothing when the
// regions it needs are not there.
void update_cursor_and_mouse_region(ShortPoint global) {
  RunLoopRegions& regions = run_loop_regions();
  if (!regions.mouse || !regions.unionRegion || !regions.scratch) return;
  TbxWindowRecord* under = nullptr;
  tbx_window_at_point(global, &under);
  tbx_make_region_empty(regions.unionRegion);
  ShortPoint local = global;
  TbxCGrafPort* saved = tbx_current_port();
  if (under) {
    tbx_set_current_port(&under->port);
    tbx_screen_to_port_point(&local);
  }
  WindowHandlerRecord* head = background_record();
  for (WindowHandlerRecord* r = head->next; r && r != head; r = r->next) {
    if (!r->window || !r->cursorRegion) continue;
    tbx_copy_region(r->window->port.visRgn, regions.scratch);
    if (tbx_region_is_empty(regions.scratch)) continue;
    // The point is local to the window under the pointer, whichever window this handler has; over
    // no window it stays global.
    int16_t result = r->cursorRegion(r, local, r->window == under, regions.mouse);
    if (result != kCursorRegionGiven && result != kCursorRegionGivenStop) continue;
    ShortPoint origin{};
    tbx_set_current_port(&r->window->port);
    tbx_port_to_screen_point(&origin);
    // The handler's region is in its port's coordinates: with the port's zero point at h 200 on
    // the screen, an edge at 10 moves to 210.
    tbx_offset_region(regions.mouse, origin.h, origin.v);
    if (result == kCursorRegionGivenStop) break;
    tbx_union_region(regions.unionRegion, regions.mouse, regions.unionRegion);
  }
  tbx_set_current_port(saved);
  tbx_diff_region(tbx_desktop_region(), regions.unionRegion, regions.mouse);
}

namespace {

// Marks the wait, and frees the regions a quit released meanwhile once it has returned (also
// when a handler's exception leaves it).
struct WaitScope {
  WaitScope() { g_waiting = true; }
  ~WaitScope() {
    g_waiting = false;
    if (g_release_after_wait) {
      g_release_after_wait = false;
      free_run_loop_regions();
    }
  }
};

void run_loop_body() {
  RunLoopFlags& flags = run_loop_flags();
  IdleState& idle = event_loop_idle_state();
  while (!flags.quit) {
    // A quit signal (SIGTERM, SIGINT, SIGHUP) or the display going away: nobody may be there to
    // answer a question, so the quit keeps the changed documents as recovery copies instead of
    // asking about them, and then ends the run as the main window's close box does.
    if (take_quit_request() && host_globals().mainWindow)
      PostMessageA(host_globals().mainWindow, WM_CLOSE, kUnattendedCloseRequest, 0);
    TbxEventRecord event;
    event.what = kTbxNullEvent;
    // A paused playback waits for the person like the rest of the program.
    if (playback_running()) idle.sleepTicks = 0;
    if (menu_state_flags().menuBarDirty) {
      // Cleared before drawing, so that a change made while the bar is drawn is kept for the next
      // pass.
      menu_state_flags().menuBarDirty = 0;
      tbx_draw_menu_bar();
    }
    // Skipped after shutdown, when the regions are released, and for a zero sleep, as while a
    // script plays.
    if (!flags.shutdownDone && idle.sleepTicks > 0) update_cursor_and_mouse_region(last_idle_mouse_point());
    int result;
    do {
      idle.waitStartTicks = tbx_ticks_since_start();
      idle.lastSleepTicks = idle.sleepTicks;
      flags.runLoopStarted = 1;
      safe_to_quit() = 1;
      {
        // The inner block ends the scope before Dispatch: a quit made there frees the regions at
        // once, while one agreed inside the wait leaves them until it returns.
        WaitScope scope;
        tbx_wait_next_event(kTbxEveryEvent, &event, idle.sleepTicks, run_loop_regions().mouse);
      }
      result = MainDispatcher::Instance()->Dispatch(event, &idle, false);
    } while (result == 1);
  }
}

}  // namespace

void run_loop(int /*flag*/) {
  for (;;) {
    try {
      run_loop_body();
      return;
    } catch (const EmergencyEnd&) {
      // Caught ahead of the general handlers, so the crash hook does not see it.
      throw;
    } catch (const std::exception& e) {
      // A hook result of 1 starts the loop body again with the flags and idle state as they stand;
      // any other passes the exception to the caller.
      if (crash_exception_hook(CrashReport{e.what(), 0}) != 1) throw;
    } catch (...) {
      if (crash_exception_hook(CrashReport{"unknown exception", 0}) != 1) throw;
    }
  }
}
