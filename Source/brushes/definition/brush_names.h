// The vocabulary of brush definitions: the names of every enumerated brush parameter and of the
// bits of every flag set, each table declared once as data and read both ways. The definition
// writer turns values into these names; the reader turns names back, reporting what it cannot
// read through the definition read in progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct BrushVariantRecord;

enum class BrushNameSet : uint8_t {
  kDabType,
  kBrushSource,
  kStrokeType,
  kMethod,
  kLiquidInkType,
  kProfile,
  kZDrawingType,
  kColorVariability,
  kCloneType,
  kExpressionSource,
  kDabFlags,
  kBehaviorFlags,
  kPenControlFlags,
  kZDrawingMask,
  kCloneFlags,
  kBrushControlFlags,
  kBrushControlFlags2,
};

// What an enumeration writes for a value that has no name.
enum class UnnamedValue : uint8_t {
  kEmpty,          // nothing
  kPlugin,         // "Plugin-" and the value less the table's plug-in base
  kFirstName,      // the first candidate's name
};

struct BrushName {
  uint32_t value;  // an enumeration's value, or a flag set's bit
  const char* name;
};

struct BrushNameTable {
  const char* attribute;            // the definition attribute it names
  bool flags;
  std::span<const BrushName> names; // in writing order
  // Enumerations: the candidates the reader tries, what an unnamed value is written as, the
  // value a plug-in number is added to, and the message of a name it does not know (for
  // "Plugin-" forms: the bad number, the number out of range, the name not recognised).
  int32_t first = 0;
  int32_t last = 0;
  UnnamedValue unnamed = UnnamedValue::kEmpty;
  int32_t plugin_base = 0;
  int16_t message = 0;
  int16_t plugin_number_message = 0;
  int16_t plugin_range_message = 0;
  // An empty text reads as this value when set (dab types: BlendCamelHair).
  bool empty_text_reads = false;
  int32_t empty_text_value = 0;
  // Flag sets: the bits the reader searches, the bits the writer considers, and the messages for
  // an unknown name and for a list it cannot read.
  int32_t search_bits = 32;
  uint32_t written_mask = 0xFFFFFFFFu;
  int16_t syntax_message = 0;
};

const BrushNameTable& brush_name_table(BrushNameSet set);

// The longest text a flag set produces is that of every brush-control flag, 401 characters.
constexpr size_t kBrushNameTextBytes = 512;

// The text the writer gives a value: the value's name, the table's form for an unnamed value, or
// for a flag set the names of its set bits joined by '|' in table order.
std::string brush_name_text(const BrushNameTable& table, int32_t value);

// Reads a name (or a flag list) into field, as the reader does: true when it converted; false
// after its message went to the read in progress, with field holding what the table says.
bool parse_brush_name(BrushVariantRecord& record, const BrushNameTable& table, const char* text,
                      int32_t* field);

// The writers by name; each fills buffer (kBrushNameTextBytes) and returns it.
char* dab_type_name(int32_t value, char* buffer);
char* brush_source_name(int32_t value, char* buffer);
char* stroke_type_name(int32_t value, char* buffer);
char* method_name(int32_t value, char* buffer);
char* liquid_ink_type_name(int32_t value, char* buffer);
char* profile_name(int32_t value, char* buffer);
char* z_drawing_type_name(int32_t value, char* buffer);
char* color_variability_name(int32_t value, char* buffer);
char* clone_type_name(int32_t value, char* buffer);         // the low 8 bits count
char* expression_source_name(int32_t value, char* buffer);  // the low 8 bits count
char* dab_flags_text(uint32_t value, char* buffer);
char* behavior_flags_text(uint32_t value, char* buffer);    // the low 24 bits count
char* pen_control_flags_text(uint32_t value, char* buffer);
char* z_drawing_mask_text(uint32_t value, char* buffer);
char* clone_flags_text(uint32_t value, char* buffer);
char* brush_control_flags_text(uint32_t value, char* buffer);
char* brush_control_flags2_text(uint32_t value, char* buffer);

// The readers by name, each into a field of the record's width.
bool parse_dab_type(BrushVariantRecord& record, const char* text, int32_t* field);
bool parse_brush_source(BrushVariantRecord& record, const char* text, int16_t* field);
bool parse_stroke_type(BrushVariantRecord& record, const char* text, int16_t* field);
bool parse_method(BrushVariantRecord& record, const char* text, int16_t* field);
bool parse_liquid_ink_type(BrushVariantRecord& record, const char* text, int16_t* field);
bool parse_profile(BrushVariantRecord& record, const char* text, int32_t* field);
bool parse_z_drawing_type(BrushVariantRecord& record, const char* text, int16_t* field);
bool parse_color_variability(BrushVariantRecord& record, const char* text, int16_t* field);
bool parse_clone_type(BrushVariantRecord& record, const char* text, uint8_t* field);
bool parse_expression_source(BrushVariantRecord& record, const char* text, int8_t* field);
bool parse_dab_flags(BrushVariantRecord& record, const char* text, uint32_t* field);
bool parse_behavior_flags(BrushVariantRecord& record, const char* text, uint32_t* field);
bool parse_pen_control_flags(BrushVariantRecord& record, const char* text, uint32_t* field);
bool parse_z_drawing_mask(BrushVariantRecord& record, const char* text, uint16_t* field);
bool parse_clone_flags(BrushVariantRecord& record, const char* text, uint8_t* field);
bool parse_brush_control_flags(BrushVariantRecord& record, const char* text, uint32_t* field);
bool parse_brush_control_flags2(BrushVariantRecord& record, const char* text, uint32_t* field);
