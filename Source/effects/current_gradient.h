// The program's one current gradient and the options fills use, with the open gradient library
// it came from. The record block is owned here; type, angle and spirality live both in the record
// and here, and fills read them here; the order lives only in the record. Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

struct GradientRecord;

constexpr int16_t kGradientNameLimit = 63;
constexpr int32_t kInitialGradientAngle = 102944;  // pi / 2

struct GradientState {
  TbxHandle current = nullptr;  // a GradientRecord block, or none
  PStr255 name = {};            // under which the current gradient was loaded or stored
  PStr255 library_name = {};
  int16_t library_volume = 0;
  uint32_t library_folder = 0;
  int16_t library_file = -1;    // the open library's resource file
  char library_path[514] = {};  // the library the user opened, empty for the default one
  int16_t type = 1;
  int32_t angle = kInitialGradientAngle;  // 16.16 radians
  int32_t spirality = 0x10000;            // 16.16
  // The library entry the current record was loaded from (the library code's stamp), 0 once the
  // record came from anywhere else: tells a reload whether the library still holds that entry.
  uint64_t library_entry = 0;
  // Counts the records made current in place of another: a dialog working on the current
  // gradient tells by it that the palettes put another in its place while it was open.
  uint32_t replacements = 0;
};

GradientState& gradient_state();
// The record freed and the options back to where a run starts (the library stays open).
void reset_gradient_state();
// The current record, or null.
GradientRecord* current_gradient_record();
// The block becomes the current gradient; the one before is freed. The ramp goes stale.
void replace_current_gradient(TbxHandle record);
// The current gradient's name (length-prefixed), as the gradient palette shows it.
unsigned char* current_gradient_name();
// The angle becomes the current one, and the current record's.
void set_current_gradient_angle(int32_t angle);
// The default two-point gradient of the working colours when there is none (named by item 339
// of string list 1); false without memory.
bool ensure_default_gradient();
// What fills use: the options' type (negative as 0), angle and spirality and the record's order
// (0 without a record).
int16_t current_gradient_type();
int16_t current_gradient_order();
int32_t current_gradient_spirality();
int32_t current_gradient_angle();
