// What the program remembers for every tablet pointer that has come near the tablet (the pen's
// tip, its eraser end, an airbrush, a puck): the tool, the sub-tool, the two current colours and
// the brush variant that were in use with it, put back when that pointer comes into proximity
// again. A pointer seen for the first time starts with the eraser (an eraser end) or the brush
// tool with the brush named in the program's string list 29. A pointer change in the middle of
// a stroke ends the stroke with the old pointer's tool and resumes it with the new one.
#pragma once

#include <cstdint>

#include "QZTabletEventData.h"

constexpr int32_t kMaxPointerEntries = 100;
constexpr int16_t kPointerDefaultsList = 29;
constexpr uint32_t kPointerEnteredProximity = 1;
constexpr uint32_t kPointerLeftProximity = 2;

struct PointerToolEntry {
  int16_t tool_id = 0;
  int16_t sub_tool = 0;
  uint32_t main_colour = 0;
  uint32_t additional_colour = 0;
  unsigned char library[64] = {};   // length-prefixed, at most 63 characters
  unsigned char category[64] = {};
  unsigned char variant[68] = {};   // at most 67
  uint32_t pointer[6] = {};         // the event record that made the entry
};

// The entry point: every tablet event the core library reports.
void handle_tablet_pointer_event(const TQZTabletEventData& event);
// The present state into an entry / an entry's state made the present one.
void store_pointer_state(PointerToolEntry& entry);
void restore_pointer_state(PointerToolEntry& entry);

// The memory as it stands, for the tests.
struct TabletPointerMemory {
  PointerToolEntry* entries[kMaxPointerEntries] = {};
  int32_t count = 0;
  PointerToolEntry* current = nullptr;
  bool stroke_interrupted = false;
  int16_t resume_point[2] = {0, 0};  // window-local h, v
};
TabletPointerMemory& tablet_pointer_memory();
// Every entry let go, as at the start of a process.
void forget_tablet_pointers();
// The string-list index of a pointer kind (1, 3, 5 or 7), 0 for kinds without defaults.
int16_t pointer_defaults_index(uint32_t kind);
