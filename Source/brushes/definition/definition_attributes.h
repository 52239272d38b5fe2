// The attributes of a brush-definition file as data: for every attribute its section, its reader
// code, how its value is written and read, whether a definition must carry it and the value it
// takes when it is absent. The rows stand in writing order; rows the writer never writes (kept
// for files of other versions) stand where the reader meets them. The writer, the reader, the
// comparison and the library's authoring all walk this one table; where each field lies in the
// record comes from the brush engine's parameter table.
#pragma once

#include <cstdint>
#include <span>

#include "brushes/definition/brush_names.h"

struct BrushParameter;

// The section elements, by the index the reader knows them by.
constexpr int16_t kDefinitionSectionCount = 12;
constexpr int16_t kWrittenSectionCount = 11;
extern const char* const kDefinitionSectionNames[kDefinitionSectionCount];

// Reader codes run from 0 to 159; "diffuse-direction-accentuation" has code -1.
constexpr int16_t kDefinitionCodeCount = 160;
constexpr int16_t kStopsElementCode = -1;
constexpr int16_t kVersionNumberCode = 0;
constexpr int16_t kRadiusCode = 10;
constexpr int16_t kBrushHashCode = 133;
constexpr int16_t kWrittenVersionNumber = 10;

enum class DefinitionForm : uint8_t {
  kInteger,       // a signed 16-bit number
  kReal,          // a real, written with the row's printf format
  kDegrees,       // radians in the record, degrees in the file
  kBoolean,       // "True" or "False"
  kNames,         // an enumeration or a flag set of the vocabulary
  kText,          // a length-prefixed string
  kColor,         // "(r,g,b)"
  kCode,          // a four-character code
  kHexData,       // 44 bytes as 88 capital hexadecimal digits
  kVersion,       // the layout version: always written as 10
  kIgnored,       // read and passed over
  kStopsElement,  // ends the handling of its element
};

struct DefinitionAttribute {
  const char* name;
  int16_t code;
  int8_t section;
  DefinitionForm form;
  const char* format;  // reals and degrees
  BrushNameSet names;  // kNames
  bool written;
  bool required;
  float fallback;      // stored when the attribute is absent (optional attributes)
};

std::span<const DefinitionAttribute> definition_attributes();
// The attribute of a reader code (0 to 159), or null.
const DefinitionAttribute* definition_attribute_by_code(int16_t code);
// The attribute of a name in any section, or null (names are unique over all sections).
const DefinitionAttribute* definition_attribute_by_name(const char* name);
// Whether the attribute names a field of the record (all but the ignored and stopping ones).
bool has_record_field(const DefinitionAttribute& attribute);
// The field of an attribute that has one.
const BrushParameter& definition_field(const DefinitionAttribute& attribute);
