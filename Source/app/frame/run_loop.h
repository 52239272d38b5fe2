// The program's one event loop outside modal dialogs.
#pragma once

#include <cstdint>

#include "commands/IdleState.h"
#include "tbx_region.h"
#include "TbxEventRecord.h"

struct RunLoopFlags {
  uint8_t quit = 0;            // set only by request_quit; ends the loop
  uint8_t shutdownDone = 0;    // request_quit finished its clean-up
  uint8_t runLoopStarted = 0;  // set before every wait
  uint8_t quitInProgress = 0;  // request_quit is closing the documents
};

RunLoopFlags& run_loop_flags();
IdleState& event_loop_idle_state();

// The regions of the loop, made at start-up and freed when the program quits.
struct RunLoopRegions {
  TbxRgnHandle desktopCopy = nullptr;
  TbxRgnHandle unionRegion = nullptr;
  TbxRgnHandle spare = nullptr;
  TbxRgnHandle mouse = nullptr;
  TbxRgnHandle scratch = nullptr;
};
RunLoopRegions& run_loop_regions();
void make_run_loop_regions();
void free_run_loop_regions();
// Frees the regions now, or, when a wait of the run loop is using the mouse region (a quit
// agreed while the wait handles a message), as soon as that wait returns.
void release_run_loop_regions();

void run_loop(int flag);
// True while the run loop waits for its next event: no event is being handled by the loop then.
bool run_loop_waiting();
void update_cursor_and_mouse_region(ShortPoint global);
void reset_idle_timer();
