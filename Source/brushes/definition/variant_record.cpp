/*
 * These helpers answer questions about a whole record and format its less ordinary values.
 * Comparison walks the engine's parameter table, so a new table entry is compared unless its name
 * is listed as an exception, while the grain test and the plug-in clearing read the record's
 * members directly. The formatters write into the caller's buffer and return it, which lets a call
 * stand inside an expression.
 */
#include "brushes/definition/variant_record.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "brush_parameters.h"
#include "brushes/definition/record_fields.h"

namespace {

// Fields that say how a record was stored rather than what the brush is.
constexpr std::string_view kNotCompared[] = {
    "version-number", "reserved-word", "variant-name", "pf-identifier", "pf-res-type",
    "pf-private-data", "identifier", "res-type", "private-data",
};

bool compared(const BrushParameter& p) {
  for (std::string_view name : kNotCompared)
    if (p.name == name) return false;
  return true;
}

// The first byte is the length. Checking it first means memcmp covers equally long names, and
// leftover bytes after the name do not matter.
bool same_name(const BrushVariantRecord& a, const BrushVariantRecord& b) {
  return a.variant_name[0] == b.variant_name[0] &&
         std::memcmp(a.variant_name + 1, b.variant_name + 1, a.variant_name[0]) == 0;
}

// Methods that lay paint without regard to the paper grain.
constexpr int16_t kGrainlessMethods[] = {1, 2, 3, 11, 13, 15, 16, 19, 20, 23, 28, 29, 36};

constexpr int32_t kDabRendered = 13;
constexpr int16_t kSourcePatternOpacity = 5;
constexpr int32_t kDabBlendCamelHair = 24;
constexpr int32_t kDabBlendFlat = 25;
constexpr int32_t kDabDigitalOilTool = 26;

void clear_block_unless_carried(BrushVariantRecord& r, uint32_t flag, uint8_t* name, size_t name_bytes,
                                uint32_t* code, uint8_t* data, size_t data_bytes) {
  // Both conditions are needed: a set flag does not save the block when the dab type is 5 or
  // above. Otherwise name, code and data are cleared together, so no half-filled block remains.
  if (r.dab_type < kFirstDabTypeWithoutPlugins && (r.pen_control_flags & flag) != 0) return;
  std::memset(name, 0, name_bytes);
  *code = 0;
  std::memset(data, 0, data_bytes);
}

}  // namespace

int32_t differs_from(const BrushVariantRecord& a, const BrushVariantRecord& b) {
  if (!same_name(a, b)) return 1;
  for (const BrushParameter& p : brush_parameters()) {
    if (!compared(p)) continue;
    const double x = field_number(a, p);
    const double y = field_number(b, p);
    if (p.kind == BrushParameterKind::kFloat || p.kind == BrushParameterKind::kAngle) {
      // The test is negated so that a NaN on either side counts as a difference. With the
      // tolerance, 0.5 and 0.500005 match while 0.5 and 0.5001 do not.
      if (!(std::fabs(static_cast<float>(x) - static_cast<float>(y)) <= kVariantRealTolerance)) return 1;
    } else if (x != y) {
      return 1;
    }
  }
  return 0;
}

bool is_unset(const BrushVariantRecord& record) { return record.radius == 0.0f; }

// The dab type is judged first: 24 and 25 ignore grain, and 26 uses it whatever the method. Types
// below 5, and type 13 with brush source 5, depend on the method list; the rest do not use grain.
bool uses_grain(const BrushVariantRecord& r) {
  if (r.dab_type == kDabBlendCamelHair || r.dab_type == kDabBlendFlat) return false;
  if (r.dab_type == kDabDigitalOilTool) return true;
  const bool candidate = r.dab_type < kFirstDabTypeWithoutPlugins ||
                         (r.dab_type == kDabRendered && r.brush_source == kSourcePatternOpacity);
  if (!candidate) return false;
  for (int16_t m : kGrainlessMethods)
    if (r.pen_type == m) return false;
  return true;
}

void clear_floater_plugin_data(BrushVariantRecord& r) {
  clear_block_unless_carried(r, kPenControlPluginFloater, r.pf_identifier, sizeof r.pf_identifier,
                             &r.pf_res_type, r.pf_private_data, sizeof r.pf_private_data);
}

void clear_brush_plugin_data(BrushVariantRecord& r) {
  clear_block_unless_carried(r, kPenControlPluginBrush, r.identifier, sizeof r.identifier, &r.res_type,
                             r.private_data, sizeof r.private_data);
}

char* format_color(uint32_t color, char* buffer) {
  // The longest text, "(255,255,255)", takes 14 bytes with its terminator. The top byte is
  // ignored, so 0x00FF8000 gives "(255,128,0)".
  std::snprintf(buffer, 16, "(%u,%u,%u)", (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  return buffer;
}

char* format_res_type(uint32_t code, char* buffer) {
  char* out = buffer;
  // Four escaped characters and the terminator make the 9 bytes needed. The code 0x41220042
  // becomes A, a backslash and a double quote, a blank, then B.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<unsigned char>(code >> shift);
    if (c < 0x20 || c > 0x7E) {
      *out++ = ' ';
      continue;
    }
    if (c == '"' || c == '\'' || c == '\\') *out++ = '\\';
    *out++ = static_cast<char>(c);
  }
  *out = '\0';
  return buffer;
}

char* format_hex_bytes(const uint8_t* bytes, int16_t count, char* buffer) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char* out = buffer;
  // The high half of each byte comes first, so 0x3F is written as "3F", the order parse_hex_data
  // reads back.
  for (int16_t i = 0; i < count; ++i) {
    *out++ = kDigits[bytes[i] >> 4];
    *out++ = kDigits[bytes[i] & 0xF];
  }
  *out = '\0';
  return buffer;
}
