// The small expression language in which a weave's threading, treadling and colour sequences are
// written ("1-8 -> 400", "K -> 400"): a text is scanned, parsed with operator precedence and
// evaluated into a sequence of at most 1020 one-byte elements, which the caller then turns into
// numbers through an alphabet. A caller always prepares, sets the alphabet, evaluates and then
// converts the result. Interface thread only: the working storage is one for the program.
#pragma once

#include <cstdint>

// Results never hold more elements than this (a block's result one fewer).
constexpr int32_t kPatternResultLimit = 1020;
// Threading and treadling: '1' is shaft 0 ... '8' shaft 7, '9' 8, '0' 9, 'A' 10.
constexpr const char* kPatternDigitAlphabet = ".1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// A number element: the top bit set, the number (0 to 127) in the low seven bits.
constexpr uint8_t kPatternNumberElement = 0x80;

// The items of string list 1 that name the text being checked, for the reporting evaluation.
constexpr int16_t kWarpPatternContext = 448;
constexpr int16_t kWarpColourPatternContext = 449;
constexpr int16_t kWeftPatternContext = 450;
constexpr int16_t kWeftColourPatternContext = 451;

// The errors of the language (items of string list 1).
enum PatternError : int16_t {
  kPatternNoError = 0,
  kPatternEmpty = 417,
  kPatternTwoPatterns = 418,
  kPatternMissingOperand = 419,
  kPatternMissingLeftOperand = 420,
  kPatternEmptyParentheses = 421,
  kPatternCrowdedParentheses = 422,
  kPatternUnclosedParenthesis = 424,
  kPatternDashBetweenEquals = 425,
  kPatternBadBlockCount = 426,
  kPatternBadRepeatText = 427,
  kPatternRepeatOutOfRange = 428,
  kPatternBadCount = 429,
  kPatternStorageFull = 430,
  kPatternBlockListCountTooLarge = 431,
  kPatternBlockListWithoutCount = 432,
  kPatternBadBlockListCharacter = 433,
  kPatternBlockTooLong = 434,
  kPatternTemplateTooLong = 435,
  kPatternRepeatTooLong = 436,
  kPatternPalindromeTooLong = 437,
  kPatternReverseTooLong = 438,
  kPatternRotateTooLong = 439,
  kPatternUpRunTooLong = 440,
  kPatternDownRunTooLong = 441,
  kPatternInterleaveTooLong = 442,
  kPatternUnmatchedClose = 447,
  kPatternOperatorFirst = 454,
  // Not a message of its own: the character itself is shown.
  kPatternInvalidCharacter = -1,
};
// The alert that reports an error: ^0 names the text, ^1 the error.
constexpr int16_t kPatternErrorAlert = 128;

// Creates the working storage on first use, empties it and builds the character classes.
void begin_pattern_evaluation();
// The alphabet (at most 255 symbols; an upper-case letter also stands for its lower-case form)
// becomes the current one.
void set_pattern_alphabet(const char* alphabet);
// A new NUL-terminated sequence (freed with tbx_free_block), or null when the text does not
// evaluate. Nothing is shown.
uint8_t* evaluate_pattern(const char* text);
// The same with every error shown in alert 128, the context item naming the text.
uint8_t* evaluate_pattern_reporting(const char* text, int16_t context);
// The first length bytes become their values under the current alphabet (index - 1, so a symbol
// that is not in it becomes 255, as the alphabet's first symbol does).
void pattern_symbols_to_values(uint8_t* sequence, int32_t length);
// The error of the last evaluation (kPatternNoError also after a reported overflow, which still
// gives its result), and the last overflow it met.
int16_t last_pattern_error();
int16_t last_pattern_overflow();
// The index of a symbol under the current alphabet.
int16_t pattern_symbol_index(uint8_t symbol);
