// One pass of a compiled Huespeak program over the rows of a target picture and, when the
// program names it, an underneath picture (the canvas under a layer, a clone-source frame).
#pragma once

#include <cstdint>
#include <functional>

#include "color/huespeak/HuespeakClause.h"
#include "color/huespeak/HuespeakTarget.h"

constexpr int16_t kHuespeakProgressTitle = 298;  // of string list 1

// What the program does with the pictures, from its clauses.
struct HuespeakUse {
  int16_t registers = 0;
  bool reads_target = false, writes_target = false;
  bool reads_underneath = false, writes_underneath = false;
  bool inks = false, grain = false, angle = false, distance = false;
};
HuespeakUse scan_huespeak_program(const HuespeakClause* program, int16_t count);

// Receives every row the clauses have run over: the row's number in the target, and the
// target's and underneath's rows (none when the program does not read them).
using HuespeakRowSink = std::function<void(int16_t y, const uint32_t* target_row, const uint32_t* underneath_row)>;

// The pass over the target's bounds, the rows handed to sink. False after a message (no
// separations, no underneath for a program that needs one, no memory, a variable read before
// it was set) or an abort; rows handed on before it keep their changes.
bool run_huespeak_pass(const HuespeakTarget* target, const HuespeakTarget* underneath, const HuespeakClause* program,
                       int16_t count, const HuespeakUse& use, const HuespeakRowSink& sink);

// The pass writing back into the pictures: true when every row was done.
bool apply_huespeak_program(const HuespeakTarget* target, const HuespeakTarget* underneath,
                            const HuespeakClause* program, int16_t count);
