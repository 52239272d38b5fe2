// One row of the Script List as a describing handler or the row walk reports it: a command or
// control-setting record, or one parameter of a record, with where its bytes stand in the
// session and what the value editor may do with it.
#pragma once

#include <cstdint>

// Row kinds: how the value in the stream is stored and shown.
enum ScriptParamKind : int16_t {
  kParamRecord = 0,         // a whole record (a command row)
  kParamByteFlag = 1,       // 1 byte, on/off
  kParamFlag = 2,           // 16-bit on/off
  kParamChoice = 3,         // 16-bit choice among word_b labels from word_a
  kParamMenuItem = 4,       // 16-bit item of menu word_a, counted from long_a
  kParamShort = 5,          // 16-bit integer within word_a .. word_b
  kParamFixed = 6,          // 16.16 within long_a .. long_b
  kParamExtended = 7,       // 12-byte extended real within real_a .. real_b
  kParamScaledShort = 8,    // 16-bit integer, limits kept as 16.16
  kParamFixedFloat = 9,     // 32-bit float, limits also as 16.16
  kParamInt = 10,           // 16.16 shown as a whole number
  kParamLong = 11,          // 32-bit integer within long_a .. long_b
  kParamFract = 12,         // 2.30 fixed point
  kParamFloat = 13,         // 32-bit float within real_a .. real_b
  kParamDouble = 14,        // 12-byte extended real within real_a .. real_b
  kParamColor = 15,         // 32-bit 0x00RRGGBB
  kParamDataBlock = 16,     // a block of bytes, mostly a length-prefixed text
  kParamWeaveBlock = 17,    // a block of bytes of the weaving records
  kParamSetting = 18,       // a whole control-setting record (a setting row)
  kParamTextBlock = 20,     // a block of bytes of text-layer and path records
  kParamUnsignedShort = 21, // 16-bit unsigned integer within long_a .. long_b
};

// Row flags, from bits 15 and 14 of the stored header's sub-code.
constexpr uint16_t kRowFlagExpanded = 0x0001;
constexpr uint16_t kRowFlagSelected = 0x0002;

constexpr int kParamLabelLimit = 63;

struct ScriptParamDescription {
  unsigned char label[kParamLabelLimit + 1] = {};  // length-prefixed
  int32_t position = 0;  // session position of the record's first header byte, or of the value
  int32_t length = 0;    // bytes the row covers
  uint16_t flags = 0;
  int16_t kind = 0;
  int16_t depth = 0;
  int16_t word_a = 0;
  uint16_t word_b = 0;
  int32_t long_a = 0;
  int32_t long_b = 0;
  double real_a = 0.0;
  double real_b = 0.0;
};

// Command and setting rows carry the display bits; parameter rows have none.
inline bool is_record_row(const ScriptParamDescription& d) { return d.kind == kParamRecord || d.kind == kParamSetting; }
