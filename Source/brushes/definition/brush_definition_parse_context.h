// The state of one brush-definition read, handed to the XML parser as its user data. A reader that
// embeds definitions in a file of its own puts this record at the start of its own context, so
// the order of the fields is fixed.
#pragma once

#include <cstdint>

struct BrushVariantRecord;

constexpr int32_t kDefinitionLabelBytes = 257;  // a NUL-terminated label of at most 256 characters

struct BrushDefinitionParseContext {
  int16_t level = 0;           // 0 before the root element, 1 inside it, 2 inside a section
  int16_t section = 0;         // the section being read
  int16_t attribute_code = 0;  // the attribute being handled
  uint8_t content_read = 0;    // a section started since the last error report
  char name[kDefinitionLabelBytes] = {};  // shown in every error location
  BrushVariantRecord* record = nullptr;   // being filled, not owned
  uint8_t seen[20] = {};       // bit n (byte n / 8, lowest bit first): code n was handled
  int16_t problems_shown = 0;  // alerts this read has shown (see kMaxShownReadProblems)
};

// A file can hold any number of bad values; the first ones name the trouble well enough, and a
// hostile file must not keep the user dismissing alerts. Later problems still count.
constexpr int16_t kMaxShownReadProblems = 10;
