/*
 * Translates between the numbers a brush variant stores and the names its definition uses for
 * them. Each attribute has one table, either of single values or of flag bits, with the rules for
 * values that have no name. Writing and reading share brush_name_text: the parser produces the
 * text of one candidate after another and compares it with the input, so both directions follow
 * the same table. The small functions at the end pick the table and adapt the field's width. Bad
 * text is reported against the record being read.
 */
#include "brushes/definition/brush_names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "brushes/definition/definition_reader.h"

namespace {

// Lookup goes by the number in each entry and not by its position, so a table may have gaps or
// another order. For flag sets the order of the entries does matter, since it is the order in
// which names are written.
constexpr BrushName kDabTypes[] = {
    {0, "Circular"},
    {1, "SinglePixel"},
    {2, "StaticBristle"},
    {3, "Captured"},
    {4, "Eraser"},
    {5, "CamelHair"},
    {6, "Flat"},
    {7, "PaletteKnife"},
    {8, "BristleSpray"},
    {9, "Airbrush"},
    {10, "PixelAirbrush"},
    {11, "LineAirbrush"},
    {12, "Projection"},
    {13, "Rendered"},
    {14, "LiquidInkCamelHair"},
    {15, "LiquidInkFlat"},
    {16, "LiquidInkPaletteKnife"},
    {17, "LiquidInkBristleSpray"},
    {18, "LiquidInkAirbrush"},
    {19, "WaterColorCamelHair"},
    {20, "WaterColorFlat"},
    {21, "WaterColorPaletteKnife"},
    {22, "WaterColorBristleSpray"},
    {23, "WaterColorAirbrush"},
    {24, "BlendCamelHair"},
    {25, "BlendFlat"},
    {26, "DigitalOilTool"},
};

constexpr BrushName kBrushSources[] = {
    {0, "Color"}, {1, "Gradient"}, {2, "GradientRepeat"}, {3, "Pattern"}, {4, "PatternWithMask"}, {5, "PatternOpacity"},
};

constexpr BrushName kStrokeTypes[] = {{0, "Single"}, {1, "Multi"}, {2, "Rake"}, {3, "ImageHose"}};

// Method 5 has no name.
constexpr BrushName kMethods[] = {
    {1, "FlatOverwrite"},
    {2, "Opacity"},
    {3, "Subtractive"},
    {4, "GrainFlatOpacity"},
    {6, "GrainPenSubtractive"},
    {7, "GrainThresholdOverwrite"},
    {8, "GrainBandpassOpacity"},
    {9, "GrainBandpassSubtractive"},
    {10, "BandpassSubtractive"},
    {11, "CloneOpacity"},
    {12, "GrainCloneOpacity"},
    {13, "CloneFlatOverwrite"},
    {14, "GrainCloneBandpassOpacity"},
    {15, "Eraser"},
    {16, "MaskColorize"},
    {17, "Drop"},
    {18, "CloneDrop"},
    {19, "RemoveDensity"},
    {20, "IncreaseDensity"},
    {21, "GrainThresholdSubtractive"},
    {22, "GrainWetSubtractive"},
    {23, "WetRemoveDensity"},
    {24, "WetDiffuseSubtractive"},
    {25, "GrainDrop"},
    {26, "HardDrop"},
    {27, "HardGrainDrop"},
    {28, "Frisket"},
    {29, "FlatFrisket"},
    {30, "GrainBandpassOpacityMask"},
    {31, "GrainThresholdOverwriteMask"},
    {32, "GrainPenOpacityMask"},
    {33, "Linoleum"},
    {34, "GrainColorize"},
    {35, "GrainDirezazIdaSubtractive"},
    {36, "DirezazIdaRemoveDensity"},
    {37, "DirezazIdaDiffuseSubtractive"},
    {38, "GrainMarkerSubtractive"},
    {39, "GrainMarkerOpacity"},
};

constexpr BrushName kLiquidInkTypes[] = {
    {1, "InkPlusColor"},  {2, "InkOnly"}, {3, "ColorOnly"}, {4, "SoftenInkPlusColor"}, {5, "SoftenInkOnly"},
    {6, "SoftenColorOnly"}, {7, "Resist"}, {8, "Erase"},     {9, "PresoftenedInkPlusColor"},
};

constexpr BrushName kProfiles[] = {
    {1, "Cusp"},     {2, "Cubic"},       {3, "Linear"},    {4, "Rounded"}, {5, "WaterColor"},
    {6, "Trapezoid"}, {7, "Pencil"},     {8, "SoftRound"}, {9, "PointedRake"}, {10, "FlatRake"},
    {11, "Flat"},    {12, "Chisel"},     {13, "Wedge"},
};

constexpr BrushName kZDrawingTypes[] = {
    {0, "Default"}, {1, "Pen"}, {2, "PenLimit"}, {3, "PenGrain"}, {4, "PenOriginalLum"}, {5, "PenWeaving"},
};

constexpr BrushName kColorVariability[] = {{0, "HSV"}, {1, "RGB"}, {2, "Gradient"}, {3, "ColorSet"}};

constexpr BrushName kCloneTypes[] = {
    {0, "NoOffsetClone0"},      {1, "NormalClone1"},          {2, "RotateScaleClone2"},
    {3, "ScaleClone2"},         {4, "RotateClone2"},          {5, "RotateMirrorClone2"},
    {6, "RotateScaleShearClone3"}, {7, "BilinearClone4"},     {8, "PerspectiveClone4"},
};

// Numbers without an entry are written as None, the first name, because the animator table asks
// for that.
constexpr BrushName kExpressionSources[] = {
    {1, "None"},  {2, "Velocity"}, {3, "Angle"}, {4, "Pressure"}, {5, "Wheel"},     {6, "Tilt"},
    {7, "Bearing"}, {8, "Rotation"}, {9, "Clone"}, {10, "Random"}, {11, "Sequential"},
};

constexpr BrushName kDabFlags[] = {
    {0x1, "SinglePixel"},        {0x2, "NewFormat"},          {0x4, "PenPicture"}, {0x8, "PenSpeckle"},
    {0x10, "PenStructuredClone"}, {0x20, "SaveRestoreDamping"}, {0x40, "SaveRestoreMouseParams"},
};

// The writing order puts MultiColorBrush among the low bits; bits 20 and 23 have no name.
constexpr BrushName kBehaviorFlags[] = {
    {0x1, "Grain"},
    {0x2, "BristleModel"},
    {0x4, "RandomGrainLookup"},
    {0x8, "SizeInvert"},
    {0x10, "RandomCloneLookup"},
    {0x20, "FullEdge"},
    {0x200000, "MultiColorBrush"},
    {0x40, "TwoDimensionalWell"},
    {0x80, "JitterInvert"},
    {0x100, "OpacityInvert"},
    {0x200, "GrainInvert"},
    {0x400, "ColorInvert"},
    {0x800, "AngleInvert"},
    {0x1000, "ResaturationInvert"},
    {0x2000, "BleedInvert"},
    {0x4000, "FeatureSizeInvert"},
    {0x8000, "FlowInvert"},
    {0x10000, "DepthInvert"},
    {0x20000, "Rank1Invert"},
    {0x40000, "Rank2Invert"},
    {0x80000, "Rank3Invert"},
    {0x400000, "DeformableBrush"},
};

// Listed from the high bit down, and written that way: 0x101 becomes "PluginBrush|CurrentVariant".
constexpr BrushName kPenControlFlags[] = {
    {0x200, "PluginFloater"}, {0x100, "PluginBrush"}, {0x2, "SaveColors"}, {0x1, "CurrentVariant"},
};

// The value 5 is written as "Invert|DrawColor". Reading accepts the names in either order.
constexpr BrushName kZDrawingMask[] = {{0x8, "Subtract"}, {0x4, "Invert"}, {0x2, "DrawDepth"}, {0x1, "DrawColor"}};

constexpr BrushName kCloneFlags[] = {
    {0x1, "CloneObeySourceSelection"}, {0x2, "CloneCopySourceSelection"}, {0x4, "Clone4PtTiling"},
};

// All 32 bits have a name here, so no bit is lost when the value is written and read again.
constexpr BrushName kBrushControlFlags[] = {
    {0x80000000u, "SpacingSize"},     {0x40000000, "MinSpacing"},       {0x20000000, "BristlesNo"},
    {0x10000000, "DabLocPlacement"},  {0x8000000, "CloneLocVar"},       {0x4000000, "CloneLocTime"},
    {0x2000000, "RandBrushGrain"},    {0x1000000, "RandCloneSrc"},      {0x800000, "BristleThickness"},
    {0x400000, "BristleClumpiness"},  {0x200000, "BristleHairScale"},   {0x100000, "BristleScaleSize"},
    {0x80000, "RakeContactAngle"},    {0x40000, "RakeBrushScale"},      {0x20000, "RakeTurnAmount"},
    {0x10000, "RakeSpreadBristle"},   {0x8000, "RakeSoftenBrEdge"},     {0x4000, "Resaturation"},
    {0x2000, "Bleed"},                {0x1000, "Dryout"},               {0x800, "Diffusion"},
    {0x400, "WetFringe"},             {0x200, "HCVar"},                 {0x100, "SCVar"},
    {0x80, "VCVar"},                  {0x40, "UseCloneColor"},          {0x20, "NozzleScale"},
    {0x10, "UseBrushGrid"},           {0x8, "AddToMask"},               {0x4, "CloneType"},
    {0x2, "UseCloneSel"},             {0x1, "CopyCloneSel"},
};

// Bit 9 is spelled "AitbrushFlow" in every file there is; bits 0 to 7 have no name.
constexpr BrushName kBrushControlFlags2[] = {
    {0x80000000u, "Size"},            {0x40000000, "PlusMinusSize"},    {0x20000000, "SizeStep"},
    {0x10000000, "Squeeze"},          {0x8000000, "Angle"},             {0x4000000, "AngRng"},
    {0x2000000, "AngStep"},           {0x1000000, "4PointCloning"},     {0x800000, "BrushLoading"},
    {0x400000, "Damping"},            {0x200000, "ContinuousTimeDeposition"}, {0x100000, "Source"},
    {0x80000, "MinSize"},             {0x40000, "Feature"},             {0x20000, "ImpastoDrawTo"},
    {0x10000, "ImpastoDrawMethod"},   {0x8000, "ImpastoInvert"},        {0x4000, "ImpastoNegativeDepth"},
    {0x2000, "ImpastoDepth"},         {0x1000, "ImpastoSmoothing"},     {0x800, "ImpastoPlow"},
    {0x400, "AirbrushSpread"},        {0x200, "AitbrushFlow"},          {0x100, "AirbrushMinFlow"},
};

// Describes an attribute that holds one value. The parser tries first to last, both included, so a
// name whose number lies outside that range could be written but not read. The message is the
// error reported for an unknown name.
BrushNameTable enumeration(const char* attribute, std::span<const BrushName> names, int32_t first,
                           int32_t last, UnnamedValue unnamed, int16_t message) {
  BrushNameTable t;
  t.attribute = attribute;
  t.flags = false;
  t.names = names;
  t.first = first;
  t.last = last;
  t.unnamed = unnamed;
  t.message = message;
  return t;
}

// Adds the plug-in form to an enumeration: a number n is stored as plugin_base + n and written as
// "Plugin-n". It has three errors, in this order: a character that is no digit, a number out of
// range, and an unknown name.
BrushNameTable plugin_enumeration(const char* attribute, std::span<const BrushName> names, int32_t first,
                                  int32_t last, int32_t plugin_base, int16_t bad_number,
                                  int16_t out_of_range, int16_t unknown) {
  BrushNameTable t = enumeration(attribute, names, first, last, UnnamedValue::kPlugin, unknown);
  t.plugin_base = plugin_base;
  t.plugin_number_message = bad_number;
  t.plugin_range_message = out_of_range;
  return t;
}

// Describes an attribute made of bits. The parser tries search_bits bits from the lowest up, so
// the count must not exceed the 32 bits of the mask it shifts. Bits outside written_mask are left
// out of the text.
BrushNameTable flag_set(const char* attribute, std::span<const BrushName> names, int32_t search_bits,
                        int16_t unknown, int16_t syntax, uint32_t written_mask = 0xFFFFFFFFu) {
  BrushNameTable t;
  t.attribute = attribute;
  t.flags = true;
  t.names = names;
  t.search_bits = search_bits;
  t.written_mask = written_mask;
  t.message = unknown;
  t.syntax_message = syntax;
  return t;
}

// An empty dab type reads as BlendCamelHair.
BrushNameTable dab_types() {
  BrushNameTable t = enumeration("dab-type", kDabTypes, 0, 26, UnnamedValue::kEmpty, 17);
  t.empty_text_reads = true;
  t.empty_text_value = 24;
  return t;
}

// brush_name_table uses the BrushNameSet value as an index, so these rows have to keep the order
// of that enumeration. The array is built at the first call and then stays, which lets callers
// hold references to its rows.
const std::array<BrushNameTable, 17>& tables() {
  static const std::array<BrushNameTable, 17> kTables = {
      dab_types(),
      enumeration("brush-source", kBrushSources, 0, 5, UnnamedValue::kEmpty, 20),
      plugin_enumeration("stroke-type", kStrokeTypes, 0, 3, 10, 21, 22, 23),
      plugin_enumeration("pen-type", kMethods, 1, 39, 100, 24, 25, 26),
      enumeration("liquid-ink-type", kLiquidInkTypes, 1, 9, UnnamedValue::kFirstName, 27),
      enumeration("profile", kProfiles, 1, 13, UnnamedValue::kEmpty, 32),
      enumeration("z-drawing-type", kZDrawingTypes, 0, 5, UnnamedValue::kEmpty, 33),
      enumeration("color-variability-type", kColorVariability, 0, 3, UnnamedValue::kEmpty, 36),
      enumeration("clone-type", kCloneTypes, 0, 8, UnnamedValue::kEmpty, 38),
      enumeration("animator", kExpressionSources, 1, 11, UnnamedValue::kFirstName, 37),
      flag_set("dab-flags", kDabFlags, 32, 18, 19),
      flag_set("behavior-flags", kBehaviorFlags, 32, 28, 29, 0x00FFFFFFu),
      flag_set("pen-control-flags", kPenControlFlags, 32, 30, 31),
      flag_set("z-drawing-mask", kZDrawingMask, 16, 34, 35),
      flag_set("clone-flags", kCloneFlags, 8, 39, 40),
      flag_set("brush-control-flags", kBrushControlFlags, 32, 45, 46),
      flag_set("brush-control-flags2", kBrushControlFlags2, 32, 47, 48),
  };
  return kTables;
}

constexpr char kPluginPrefix[] = "Plugin-";
// The closing NUL is not counted, since strncmp must compare only the seven visible characters.
constexpr size_t kPluginPrefixLength = sizeof kPluginPrefix - 1;
constexpr size_t kComparedNameLength = 63;

// Decides where a flag name ends. The bar, a space and the NUL are not among these characters, so
// each of them stops the scan.
bool name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Finds an exact value only; null tells the caller to apply the table's rule for unnamed values.
const char* named(const BrushNameTable& table, uint32_t value) {
  for (const BrushName& n : table.names)
    if (n.value == value) return n.name;
  return nullptr;
}

bool parse_enumeration(BrushVariantRecord& record, const BrushNameTable& t, const char* text, int32_t* field) {
  *field = t.first;
  // The field counts along with the candidate, so a match leaves the right number in it. If
  // nothing matches it stands at last + 1, which for pen-type is 40, and an unknown name leaves it
  // there.
  for (int32_t candidate = t.first; candidate <= t.last; ++candidate, ++*field) {
    // Unnamed numbers inside the range take part as well. Method 5 is written as "Plugin--95" (5 -
    // 100), and that text matches here, before the plug-in branch could refuse its second hyphen.
    if (brush_name_text(t, candidate) == text) return true;
  }
  // Only the dab-type table sets this. In the other enumerations an empty text falls through to
  // the unknown-name error.
  if (t.empty_text_reads && *text == '\0') {
    *field = t.empty_text_value;
    return true;
  }
  if (t.unnamed == UnnamedValue::kPlugin && std::strncmp(text, kPluginPrefix, kPluginPrefixLength) == 0) {
    // The number is gathered in the field's 16 bits, wrapping as the field does.
    int16_t number = 0;
    // "Plugin-7" gives 7, stored as 107 for pen-type and as 17 for stroke-type. With no digits
    // after the prefix the loop does not run and the number is 0.
    for (const char* c = text + kPluginPrefixLength; *c; ++c) {
      if (*c < '0' || *c > '9') {
        *field = number;
        // The field keeps the digits gathered before the bad character: "Plugin-12x" leaves 12,
        // without the plug-in base.
        report_definition_error(record, t.plugin_number_message);
        return false;
      }
      number = static_cast<int16_t>(number * 10 + (*c - '0'));
    }
    *field = number;
    // A minus sign has already been refused as no digit, so a negative number can only come from
    // wrapping: 40000 becomes -25536 in 16 bits. The limits 0 and 100 are both accepted.
    if (number < 0 || number > 100) {
      report_definition_error(record, t.plugin_range_message);
      return false;
    }
    *field = number + t.plugin_base;
    return true;
  }
  report_definition_error(record, t.message);
  return false;
}

// Reads names joined by bars into a bit set. Repeated names do no harm because the bits are or-ed.
// An empty text gives 0 and succeeds, so an attribute without flags is valid.
bool parse_flags(BrushVariantRecord& record, const BrushNameTable& t, const char* text, int32_t* field) {
  uint32_t bits = 0;
  const char* c = text;
  while (name_char(*c)) {
    const char* start = c;
    while (name_char(*c)) ++c;
    // Longer names are cut to 63 characters for the comparison, but the scan has already passed
    // the whole name.
    const std::string name(start, std::min<size_t>(static_cast<size_t>(c - start), kComparedNameLength));
    bool found = false;
    for (int32_t bit = 0; bit < t.search_bits && !found; ++bit) {
      const uint32_t mask = 1u << bit;
      // A bit without a name, or one outside the written mask, yields an empty text, which cannot
      // equal a name of at least one character.
      if (brush_name_text(t, static_cast<int32_t>(mask)) == name) {
        bits |= mask;
        found = true;
      }
    }
    // An unknown name is reported and skipped. The names after it are still read, and the function
    // can still return true; only broken syntax makes it return false.
    if (!found) report_definition_error(record, t.message);
    // For "Grain BleedInvert" the scan stops at the space with the bit of Grain set. The field
    // receives that bit, and the syntax error follows because the text has not ended.
    if (*c != '|') break;
    ++c;
  }
  *field = static_cast<int32_t>(bits);
  if (*c == '\0') return true;
  report_definition_error(record, t.syntax_message);
  return false;
}

// Cuts the text to what fits with its closing NUL, so a long flag list may end in the middle of a
// name. The buffer has to offer kBrushNameTextBytes bytes.
char* into(const std::string& text, char* buffer) {
  const size_t n = std::min(text.size(), kBrushNameTextBytes - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

char* name_into(BrushNameSet set, int32_t value, char* buffer) {
  return into(brush_name_text(brush_name_table(set), value), buffer);
}

// Lets one parser working on 32 bits serve fields of several widths and signs. The value is
// narrowed and stored even when parsing fails, so a caller that wants its old value back after
// false must have saved it.
template <typename Field>
bool parse_into(BrushVariantRecord& record, BrushNameSet set, const char* text, Field* field) {
  int32_t value = static_cast<int32_t>(*field);
  const bool ok = parse_brush_name(record, brush_name_table(set), text, &value);
  *field = static_cast<Field>(value);
  return ok;
}

}  // namespace

// The set is used as an index without a range check, so it must be one of the enumeration's named
// sets.
const BrushNameTable& brush_name_table(BrushNameSet set) { return tables()[static_cast<size_t>(set)]; }

std::string brush_name_text(const BrushNameTable& t, int32_t value) {
  if (t.flags) {
    std::string text;
    // The mask goes on before the names are looked up. For behavior-flags it clears the top eight
    // bits, so they never reach the text.
    const uint32_t bits = static_cast<uint32_t>(value) & t.written_mask;
    // Follows the order of the table, not of the bits: behavior-flags 0x200041 becomes
    // "Grain|MultiColorBrush|TwoDimensionalWell". A set bit without an entry leaves no trace in
    // the text.
    for (const BrushName& n : t.names) {
      if ((bits & n.value) == 0) continue;
      if (!text.empty()) text += '|';
      text += n.name;
    }
    return text;
  }
  if (const char* name = named(t, static_cast<uint32_t>(value))) return name;
  // Three rules for a number without a name: brush-source 9 gives an empty text, liquid-ink-type 0
  // gives "InkPlusColor", and pen-type 107 gives "Plugin-7".
  switch (t.unnamed) {
    case UnnamedValue::kEmpty: return std::string();
    case UnnamedValue::kFirstName: return t.names.front().name;
    case UnnamedValue::kPlugin: return kPluginPrefix + std::to_string(value - t.plugin_base);
  }
  return std::string();
}

// True means that the text was read to its end in a valid form. For flags that includes texts with
// unknown names, which have been reported by then.
bool parse_brush_name(BrushVariantRecord& record, const BrushNameTable& table, const char* text, int32_t* field) {
  return table.flags ? parse_flags(record, table, text, field) : parse_enumeration(record, table, text, field);
}

// This function and the similar ones below fill the caller's buffer and return it, so the result
// lives only as long as that buffer. Each needs room for kBrushNameTextBytes bytes.
char* dab_type_name(int32_t value, char* buffer) { return name_into(BrushNameSet::kDabType, value, buffer); }
char* brush_source_name(int32_t value, char* buffer) { return name_into(BrushNameSet::kBrushSource, value, buffer); }
char* stroke_type_name(int32_t value, char* buffer) { return name_into(BrushNameSet::kStrokeType, value, buffer); }
char* method_name(int32_t value, char* buffer) { return name_into(BrushNameSet::kMethod, value, buffer); }
char* liquid_ink_type_name(int32_t value, char* buffer) {
  return name_into(BrushNameSet::kLiquidInkType, value, buffer);
}
char* profile_name(int32_t value, char* buffer) { return name_into(BrushNameSet::kProfile, value, buffer); }
char* z_drawing_type_name(int32_t value, char* buffer) {
  return name_into(BrushNameSet::kZDrawingType, value, buffer);
}
char* color_variability_name(int32_t value, char* buffer) {
  return name_into(BrushNameSet::kColorVariability, value, buffer);
}
// Only the low byte is looked up, matching the 8-bit field that parse_clone_type fills: 258 is
// written as 2, "RotateScaleClone2".
char* clone_type_name(int32_t value, char* buffer) {
  return name_into(BrushNameSet::kCloneType, value & 0xFF, buffer);
}
// Bits above the low byte are ignored, so 0x104 is written as 4, "Pressure". A negative source
// such as -1 becomes 255, has no entry and is written as "None".
char* expression_source_name(int32_t value, char* buffer) {
  return name_into(BrushNameSet::kExpressionSource, value & 0xFF, buffer);
}
char* dab_flags_text(uint32_t value, char* buffer) {
  return name_into(BrushNameSet::kDabFlags, static_cast<int32_t>(value), buffer);
}
char* behavior_flags_text(uint32_t value, char* buffer) {
  return name_into(BrushNameSet::kBehaviorFlags, static_cast<int32_t>(value), buffer);
}
char* pen_control_flags_text(uint32_t value, char* buffer) {
  return name_into(BrushNameSet::kPenControlFlags, static_cast<int32_t>(value), buffer);
}
char* z_drawing_mask_text(uint32_t value, char* buffer) {
  return name_into(BrushNameSet::kZDrawingMask, static_cast<int32_t>(value), buffer);
}
char* clone_flags_text(uint32_t value, char* buffer) {
  return name_into(BrushNameSet::kCloneFlags, static_cast<int32_t>(value), buffer);
}
// The cast to a signed number keeps the bit pattern, and brush_name_text casts it back, so bit 31
// (SpacingSize) survives the trip.
char* brush_control_flags_text(uint32_t value, char* buffer) {
  return name_into(BrushNameSet::kBrushControlFlags, static_cast<int32_t>(value), buffer);
}
char* brush_control_flags2_text(uint32_t value, char* buffer) {
  return name_into(BrushNameSet::kBrushControlFlags2, static_cast<int32_t>(value), buffer);
}

// The readers from here on differ only in their table and in the width of the field they fill. The
// field is read and written through its own type, so the pointer must refer to a member of exactly
// that size.
bool parse_dab_type(BrushVariantRecord& r, const char* text, int32_t* field) {
  return parse_into(r, BrushNameSet::kDabType, text, field);
}
bool parse_brush_source(BrushVariantRecord& r, const char* text, int16_t* field) {
  return parse_into(r, BrushNameSet::kBrushSource, text, field);
}
bool parse_stroke_type(BrushVariantRecord& r, const char* text, int16_t* field) {
  return parse_into(r, BrushNameSet::kStrokeType, text, field);
}
bool parse_method(BrushVariantRecord& r, const char* text, int16_t* field) {
  return parse_into(r, BrushNameSet::kMethod, text, field);
}
bool parse_liquid_ink_type(BrushVariantRecord& r, const char* text, int16_t* field) {
  return parse_into(r, BrushNameSet::kLiquidInkType, text, field);
}
bool parse_profile(BrushVariantRecord& r, const char* text, int32_t* field) {
  return parse_into(r, BrushNameSet::kProfile, text, field);
}
bool parse_z_drawing_type(BrushVariantRecord& r, const char* text, int16_t* field) {
  return parse_into(r, BrushNameSet::kZDrawingType, text, field);
}
bool parse_color_variability(BrushVariantRecord& r, const char* text, int16_t* field) {
  return parse_into(r, BrushNameSet::kColorVariability, text, field);
}
bool parse_clone_type(BrushVariantRecord& r, const char* text, uint8_t* field) {
  return parse_into(r, BrushNameSet::kCloneType, text, field);
}
// The field is a signed byte, wide enough for the sources 1 to 11 and for the 12 that an unknown
// name leaves behind.
bool parse_expression_source(BrushVariantRecord& r, const char* text, int8_t* field) {
  return parse_into(r, BrushNameSet::kExpressionSource, text, field);
}
bool parse_dab_flags(BrushVariantRecord& r, const char* text, uint32_t* field) {
  return parse_into(r, BrushNameSet::kDabFlags, text, field);
}
bool parse_behavior_flags(BrushVariantRecord& r, const char* text, uint32_t* field) {
  return parse_into(r, BrushNameSet::kBehaviorFlags, text, field);
}
bool parse_pen_control_flags(BrushVariantRecord& r, const char* text, uint32_t* field) {
  return parse_into(r, BrushNameSet::kPenControlFlags, text, field);
}
// The table searches 16 bits, as many as this field has, so a bit that is found always fits.
bool parse_z_drawing_mask(BrushVariantRecord& r, const char* text, uint16_t* field) {
  return parse_into(r, BrushNameSet::kZDrawingMask, text, field);
}
// Eight bits are searched for this 8-bit field, so narrowing the result loses none of them.
bool parse_clone_flags(BrushVariantRecord& r, const char* text, uint8_t* field) {
  return parse_into(r, BrushNameSet::kCloneFlags, text, field);
}
bool parse_brush_control_flags(BrushVariantRecord& r, const char* text, uint32_t* field) {
  return parse_into(r, BrushNameSet::kBrushControlFlags, text, field);
}
bool parse_brush_control_flags2(BrushVariantRecord& r, const char* text, uint32_t* field) {
  return parse_into(r, BrushNameSet::kBrushControlFlags2, text, field);
}
