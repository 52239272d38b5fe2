// The Huespeak sentence compiler: the words' codes read left to right by an operator-precedence
// parser into a program of clauses, with its messages shown under the offending words while the
// dialog is open and as alerts otherwise.
#pragma once

#include <cstdint>

#include "color/huespeak/HuespeakClause.h"
#include "color/huespeak/HuespeakWord.h"

constexpr int16_t kHuespeakMessageList = 12;
constexpr int16_t kHuespeakWordTextList = 13;
constexpr int kHuespeakMaxClauses = 64;
constexpr int kHuespeakMaxFrames = 32;
constexpr int kHuespeakFrameSlots = 10;
constexpr int16_t kHuespeakLastCode = 90;

// Messages of the Huespeak string list.
enum : int16_t {
  kHuespeakTooManyOperands = 4,
  kHuespeakAssignmentNeedsTwo = 5,
  kHuespeakArithmeticNeedsTwo = 6,
  kHuespeakCompoundNeedsTwo = 7,
  kHuespeakTooLong = 8,  // more clauses or deeper nesting than a program holds
  kHuespeakTooManyOperators = 9,
  kHuespeakWrongArgumentCount = 10,
  kHuespeakValueUnused = 11,
  kHuespeakGroupNeedsOne = 12,
  kHuespeakNoUnderneath = 13,
};

// True when no error was counted; an empty sentence gives no clauses and true. A sentence longer
// or deeper than the buffers hold is refused (false) whether or not the dialog is open, so that
// a program is never cut short silently. The clauses stay valid until the next compilation.
bool compile_huespeak_sentence(ListHead& sentence, const HuespeakClause** program, int16_t* clause_count);

// Message n of the Huespeak list: under the current word while the dialog is open (counted as an
// error), in the message alert otherwise.
void show_huespeak_message(int16_t n);

// The message state the sentence check shares with the compiler: the register counter reset, the
// dialog flag taken, the error count cleared and the first word's position set.
void begin_huespeak_messages();
// Messages from here on go under the word after w.
void advance_huespeak_word(const HuespeakWord& w);
void end_huespeak_messages();
int16_t huespeak_error_count();
