// The progress window of long operations run on the interface thread: a diamond marker moving
// along a bar in dialog 99, Escape or Control+period to cancel. Progresses nest (at most 15
// deep); most are deferred, shown only once the operation has run past 90 ticks while less than
// three quarters done. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"
#include "tbx_port.h"
#include "tbx_region.h"

constexpr int16_t kProgressDialogId = 99;
constexpr int16_t kProgressBarItem = 3;
constexpr int16_t kProgressMaxDepth = 15;
constexpr uint32_t kProgressDeferTicks = 90;
constexpr uint16_t kProgressLateValue = 0xC000;  // a deferred progress this far along never shows
constexpr int32_t kProgressCursorId = 4;
constexpr uint32_t kProgressWindowTag = 0x47425245;  // 'GBRE'

// The window slot of a progress whose window is made later.
inline TbxDialogPtr const kProgressDeferredWindow = reinterpret_cast<TbxDialogPtr>(~uintptr_t(0));

struct ProgressFrame {
  TbxDialogPtr window = nullptr;  // the dialog, null, or kProgressDeferredWindow
  uint16_t value = 0;             // the highest value reported
  int16_t marker_position = 0;
  ShortRect bar_rect;
  TbxRgnHandle marker_region = nullptr;
  TbxRgnHandle scratch_region = nullptr;
  TbxGDHandle device = nullptr;  // current when the progress began
  uint8_t deferred = 0;
  uint32_t start_ticks = 0;
  PStr255 title = {};
};

struct ProgressState {
  ProgressFrame current;
  ProgressFrame saved[kProgressMaxDepth];
  int16_t depth = 0;
  uint8_t suppressed = 0;  // every routine here does nothing while set
};
ProgressState& progress_state();

void begin_progress(const unsigned char* title);
void begin_progress_mode(const unsigned char* title, bool deferred);
// A progress display titled by an item of a string list.
void begin_titled_progress(int16_t list, int16_t item);
// True only when check_abort was asked and the user asked to abort (nothing drawn then).
bool set_progress(uint16_t value, bool check_abort);
bool set_progress_fraction(float fraction, bool check_abort);
void end_progress();
// The drawing procedure of the bar item.
void draw_progress_marker(TbxDialogPtr dialog, int16_t item);
