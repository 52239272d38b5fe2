#include "app/files/resource_flipper.h"

#include <algorithm>
#include <cstring>

#include "ShortRect.h"
#include "brushes/legacy/legacy_variant.h"
#include "tbx_basics.h"
#include "tbx_fixed.h"

const uint32_t kFlipperTypeList[kFlipperTypeCount + 1] = {
    fourcc("nrct"), fourcc("SLDS"), fourcc("KWKT"), fourcc("KWVG"), fourcc("KWPG"), fourcc("PLOC"), fourcc("BRSQ"), fourcc("NEWP"),
    fourcc("PGIN"), fourcc("ARPL"), fourcc("PBDF"), fourcc("RECS"), fourcc("RECC"), fourcc("ENCV"), fourcc("SCRE"), fourcc("FHUF"),
    fourcc("FENC"), fourcc("PST2"), fourcc("LITP"), fourcc("LITE"), fourcc("BLKS"), fourcc("BLKC"), fourcc("BIWP"), fourcc("KWEP"),
    fourcc("KWMX"), fourcc("SVSF"), fourcc("ANNO"), fourcc("FLOT"), fourcc("FLO2"), fourcc("IPAR"), fourcc("ITEM"), fourcc("PCOL"),
    fourcc("EMAP"), fourcc("PPIC"), fourcc("J3BS"), fourcc("J3BB"), fourcc("J3PC"), fourcc("J3P8"), fourcc("X3IN"), fourcc("KWBI"),
    fourcc("KWPI"), fourcc("KWRI"), fourcc("SESP"), fourcc("KWRA"), fourcc("J3BP"), fourcc("NOTE"), fourcc("J3PA"), fourcc("SCDA"),
    fourcc("WEAV"), fourcc("KWWI"), fourcc("SESP"), fourcc("KWCM"), fourcc("J3IN"), fourcc("UNPR"), fourcc("RULR"), fourcc("GUID"),
    fourcc("SHPF"), fourcc("J5RE"), fourcc("POBJ"), fourcc("PGFL"), fourcc("J5LB"), fourcc("PFKY"), fourcc("MASK"), fourcc("INET"),
    fourcc("PICH"), fourcc("PLYT"), fourcc("PGDF"), fourcc("J6RD"), fourcc("STRK"), fourcc("BCVG"), fourcc("TRSL"), fourcc("BTST"),
    fourcc("WCPS"), fourcc("PGPS"), fourcc("KWVE"), fourcc("SKPS"), fourcc("PSTS"), fourcc("PRTS"), fourcc("BLSE"), fourcc("DDSS"),
    fourcc("ThSz"), fourcc("MRUB"), fourcc("SCKD"), fourcc("SCKT"), fourcc("SCKS"), fourcc("CBID"), fourcc("ABOU"), fourcc("SPLA"),
    fourcc("WELC"), fourcc("PDTA"), fourcc("ENVM"), fourcc("PICT"), fourcc("SBBD"), fourcc("SBBC"), fourcc("LONG"), fourcc("PNGf"),
    fourcc("BMP "), fourcc("SIZE"), fourcc("RETP"), fourcc("LIPR"), fourcc("GRST"), fourcc("GGPS"), fourcc("LGPS"), fourcc("UPPS"),
    fourcc("PLIB"), fourcc("SAPS"), fourcc("TJPG"), fourcc("JPIC"), fourcc("PIKT"),
    0,
};

namespace {

enum class Field : uint8_t {
  k16,       // one 16-bit value
  k32,       // one 32-bit value
  kFloat,    // 32-bit float
  kDouble,   // 64-bit float
  kRect,     // ShortRect
  kRun16,    // 16-bit values from the offset to the end
  kRun32,    // 32-bit values from the offset to the end
};

// count consecutive fields of one kind from offset (count 1 for runs).
struct FieldSwap {
  Field kind;
  int32_t offset;
  int32_t count;
};

struct Bytes {
  uint8_t* data;
  int32_t size;
  bool holds(int32_t offset, int32_t length) const {
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
  }
};

int32_t width_of(Field kind) {
  switch (kind) {
    case Field::k16: return 2;
    case Field::k32:
    case Field::kFloat: return 4;
    case Field::kDouble:
    case Field::kRect: return 8;
    default: return 0;
  }
}

void swap_field(Bytes b, Field kind, int32_t offset) {
  if (kind == Field::kRun16 || kind == Field::kRun32) {
    if (offset < 0 || offset >= b.size) return;
    if (kind == Field::kRun16) tbx_swap16_buffer(b.data + offset, b.size - offset);
    else tbx_swap32_buffer(b.data + offset, b.size - offset);
    return;
  }
  if (!b.holds(offset, width_of(kind))) return;
  void* p = b.data + offset;
  switch (kind) {
    case Field::k16: tbx_swap16(p); break;
    case Field::k32: tbx_swap32(p); break;
    case Field::kFloat: tbx_swap_float32(p); break;
    case Field::kDouble: tbx_swap_float64(p); break;
    case Field::kRect: {
      ShortRect r;
      std::memcpy(&r, p, sizeof r);
      tbx_swap_rect(&r);
      std::memcpy(p, &r, sizeof r);
      break;
    }
    default: break;
  }
}

void swap_fields(Bytes b, const FieldSwap* fields, int n, int32_t base = 0) {
  for (int i = 0; i < n; ++i)
    for (int32_t k = 0; k < fields[i].count; ++k)
      swap_field(b, fields[i].kind, base + fields[i].offset + k * width_of(fields[i].kind));
}

template <int N>
void swap_layout(Bytes b, const FieldSwap (&fields)[N], int32_t base = 0) {
  swap_fields(b, fields, N, base);
}

// A count or rectangle inside the record, swapped and read in memory order whichever way the
// record goes.
int16_t swap_count16(Bytes b, int32_t offset, int direction) {
  if (!b.holds(offset, 2)) return 0;
  int16_t value;
  if (direction != 0) swap_field(b, Field::k16, offset);
  std::memcpy(&value, b.data + offset, 2);
  if (direction == 0) swap_field(b, Field::k16, offset);
  return value;
}

ShortRect swap_rect_read(Bytes b, int32_t offset, int direction) {
  ShortRect r{};
  if (!b.holds(offset, 8)) return r;
  if (direction != 0) swap_field(b, Field::kRect, offset);
  std::memcpy(&r, b.data + offset, sizeof r);
  if (direction == 0) swap_field(b, Field::kRect, offset);
  return r;
}

// ---- Whole-record and field rules, declared once as data. ----

constexpr FieldSwap kRun16All[] = {{Field::kRun16, 0, 1}};
constexpr FieldSwap kRun32All[] = {{Field::kRun32, 0, 1}};
constexpr FieldSwap kPpic[] = {{Field::k16, 0, 10}};
constexpr FieldSwap kOne32[] = {{Field::k32, 0, 1}};
constexpr FieldSwap kOne16[] = {{Field::k16, 0, 1}};
constexpr FieldSwap kOneRect[] = {{Field::kRect, 0, 1}};
constexpr FieldSwap kBrsq[] = {
    {Field::k16, 2, 1},    {Field::k16, 68, 1},   {Field::k32, 644, 1},    {Field::k16, 648, 2},
    {Field::kFloat, 656, 1}, {Field::k32, 664, 3}, {Field::k32, 678, 3},   {Field::k16, 690, 1},
    {Field::k32, 692, 1},  {Field::k16, 698, 1},  {Field::kFloat, 700, 1}, {Field::k16, 706, 1}};
constexpr FieldSwap kSlds[] = {{Field::k16, 0, 2}};
constexpr FieldSwap kMask[] = {{Field::k16, 2, 1}, {Field::k32, 4, 1}};
constexpr FieldSwap kSkps[] = {{Field::k32, 0, 5}};
constexpr FieldSwap kPsts[] = {{Field::k16, 0, 5}, {Field::k32, 12, 1}};
constexpr FieldSwap kUpps[] = {{Field::kDouble, 0, 6}};
constexpr FieldSwap kWcps[] = {{Field::k16, 2, 3}, {Field::kFloat, 8, 4}};
constexpr FieldSwap kPst2[] = {{Field::k16, 0, 1}, {Field::kRun32, 2, 1}};
constexpr FieldSwap kFlot[] = {{Field::k16, 0, 2}, {Field::k16, 6, 1}, {Field::k32, 8, 1},
                               {Field::k16, 12, 2}, {Field::kRun16, 16, 1}};
constexpr FieldSwap kScda[] = {{Field::k16, 0, 8}, {Field::kRun32, 16, 1}};
constexpr FieldSwap kJ3in[] = {{Field::k16, 0, 6}, {Field::k32, 12, 2}};
constexpr FieldSwap kWeav[] = {{Field::k16, 0, 6}, {Field::k16, 4108, 2}, {Field::k32, 5136, 1},
                               {Field::k32, 5396, 256}};
constexpr FieldSwap kShpf[] = {{Field::k32, 0, 12}, {Field::k16, 48, 4}, {Field::k32, 56, 1}};
constexpr FieldSwap kNewp[] = {{Field::k32, 0, 2}, {Field::k16, 8, 2}, {Field::k32, 12, 1},
                               {Field::k16, 16, 1}, {Field::k32, 18, 1}};
constexpr FieldSwap kKwpg[] = {{Field::k16, 0, 5}, {Field::k32, 10, 3}};
// The current grid: five reals, two colours, four 16-bit values, then the perspective geometry
// and values and its two colours; the flags and the perspective state are bytes.
// The composition grids' presets: packed records with single pad bytes, so many fields are odd.
constexpr FieldSwap kGgps[] = {{Field::kDouble, 2, 2}, {Field::k32, 20, 1}, {Field::k32, 26, 1},
                               {Field::k32, 32, 1}, {Field::kDouble, 36, 2}, {Field::k16, 52, 2}};
constexpr FieldSwap kLgps[] = {{Field::k16, 2, 2}, {Field::kDouble, 8, 5}, {Field::k32, 50, 1},
                               {Field::k32, 56, 1}, {Field::k16, 60, 1}};
constexpr FieldSwap kGrst[] = {{Field::kFloat, 0, 5}, {Field::k32, 20, 2}, {Field::k16, 28, 4},
                               {Field::k16, 38, 4}, {Field::k16, 48, 2}, {Field::k32, 52, 2}};

// A light set: reserved and count, the exposure, the ambient light and reserved words, then
// twenty words a light for as many whole lights as the length holds.
constexpr FieldSwap kLiteHead[] = {{Field::k16, 0, 2}, {Field::k32, 4, 14}};
constexpr FieldSwap kLiteLight[] = {{Field::k32, 0, 20}};
constexpr int32_t kLiteHeadSize = 60, kLiteLightSize = 80;
// A light set's thumbnail: the picture's size and frame.
constexpr FieldSwap kPictureHead[] = {{Field::k16, 0, 5}};

// Element layouts of the counted and repeated records.
constexpr FieldSwap kKwcmElement[] = {{Field::k32, 0, 2}, {Field::k16, 10, 2}};
constexpr int32_t kKwcmElementSize = 46;
constexpr FieldSwap kEncvElement[] = {{Field::k32, 8, 1}, {Field::k16, 12, 2}};
constexpr int32_t kEncvElementSize = 20;
constexpr FieldSwap kPlocHead[] = {{Field::kRect, 4, 2}, {Field::k16, 20, 1}, {Field::kRect, 22, 1},
                                   {Field::k16, 32, 1}};
constexpr int32_t kPlocHeadSize = 34;
constexpr FieldSwap kPlocEntry[] = {{Field::k16, 0, 3}, {Field::k16, 8, 1}, {Field::kRect, 10, 1},
                                    {Field::k16, 488, 2}};
constexpr int32_t kPlocEntrySize = 492;
constexpr FieldSwap kPlocItem[] = {{Field::k32, 0, 1}, {Field::k16, 6, 2}};
constexpr int32_t kPlocItemCount = 47, kPlocItemSize = 10, kPlocItemsOffset = 18;
constexpr FieldSwap kSckt[] = {{Field::k32, 64, 1}};
constexpr int32_t kScktEntrySize = 68;
constexpr FieldSwap kAnno[] = {{Field::k16, 0, 4}};
constexpr int32_t kAnnoElementSize = 40;
constexpr FieldSwap kJ3bp[] = {{Field::k32, 2, 2}, {Field::k16, 10, 2}};
// The native file's layer parameters: the reference position at 288 and 292 stays as it is.
constexpr FieldSwap kIpar[] = {{Field::k32, 0, 1},   {Field::k16, 12, 1},  {Field::k16, 18, 1},
                               {Field::k16, 28, 2},  {Field::k32, 296, 8}, {Field::k32, 328, 3},
                               {Field::k16, 346, 1}};
// The liquid-ink parameters; a record of the older 53-byte form is kept as stored.
constexpr FieldSwap kLipr[] = {{Field::k32, 0, 8}, {Field::k16, 32, 3}, {Field::k32, 40, 1}, {Field::k16, 44, 3}};
constexpr int32_t kLiprBytes = 54;
// The plug-in layer record: flags, the four parameters and the private data's length.
constexpr FieldSwap kPgfl[] = {{Field::k32, 34, 1}, {Field::k16, 38, 4}, {Field::k32, 46, 1}};
// The guides: two shown bytes, the two counts, then each guide's position and colour.
void flip_kwcm(Bytes b, int direction) {
  const int16_t count = swap_count16(b, 0, direction);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t base = 2 + i * kKwcmElementSize;
    if (!b.holds(base, kKwcmElementSize)) break;
    swap_layout(b, kKwcmElement, base);
  }
}

void flip_encv(Bytes b, int direction) {
  const int16_t count = swap_count16(b, 0, direction);
  swap_field(b, Field::k16, 2);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t base = 4 + i * kEncvElementSize;
    if (!b.holds(base, kEncvElementSize)) break;
    swap_layout(b, kEncvElement, base);
  }
}

void flip_ploc(Bytes b, int direction) {
  if (b.size < kPlocHeadSize) return;
  const int16_t count = swap_count16(b, 2, direction);
  swap_layout(b, kPlocHead);
  if (count <= 0 || int64_t(count) * kPlocEntrySize > int64_t(b.size) - kPlocHeadSize) return;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t entry = kPlocHeadSize + i * kPlocEntrySize;
    swap_layout(b, kPlocEntry, entry);
    for (int32_t k = 0; k < kPlocItemCount; ++k)
      swap_layout(b, kPlocItem, entry + kPlocItemsOffset + k * kPlocItemSize);
  }
}

// The separation setup ('KWEP') and its lattice ('KWMX'): 16-bit fields and 12-byte extended
// reals, each real reversed as a whole; the setup's text and the unread spans stay as they are.
void swap_extended(Bytes b, int32_t offset, int32_t count) {
  for (int32_t k = 0; k < count; ++k)
    if (b.holds(offset + 12 * k, 12)) tbx_swap_extended(b.data + offset + 12 * k);
}

void swap_shorts(Bytes b, int32_t offset, int32_t count) {
  for (int32_t k = 0; k < count; ++k) swap_field(b, Field::k16, offset + 2 * k);
}

void flip_separation_setup(Bytes b) {
  swap_shorts(b, 0, 2);
  swap_extended(b, 4, 8);
  swap_shorts(b, 100, 10);
  for (int32_t block = 478; block < 478 + 4 * 174; block += 174) {
    swap_shorts(b, block, 1);
    swap_extended(b, block + 2, 3);
    swap_extended(b, block + 42, 11);
  }
  for (int32_t block = 1174; block < 1174 + 4 * 294; block += 294) {
    swap_shorts(b, block, 1);
    swap_extended(b, block + 2, 3);
    swap_extended(b, block + 42, 21);
  }
  swap_shorts(b, 2350, 1024);
  swap_shorts(b, 4398, 1);
}

void flip_separation_lattice(Bytes b) {
  swap_shorts(b, 0, 2);
  swap_extended(b, 68, 6);
  swap_extended(b, 204, 48);
  swap_extended(b, 780, 12);
  swap_shorts(b, 924, 4);
  swap_extended(b, 932, 1);
  swap_field(b, Field::kRun16, 1436);
}

// A gradient: its head (four 16-bit fields, two and four 32-bit words), then by kind every
// 32-bit colour or, for control points (n = (size - 24) / 24), each point as 16, 16, 32, 32, 32
// bits and each of the n - 1 segments as 16, 16, 32 bits. The kind counts as control points
// when it reads 3 before or after swapping.
constexpr FieldSwap kKwraHead[] = {{Field::k16, 0, 4}, {Field::k32, 8, 6}};
constexpr FieldSwap kKwraPoint[] = {{Field::k16, 0, 2}, {Field::k32, 4, 3}};
constexpr FieldSwap kKwraSegment[] = {{Field::k16, 0, 2}, {Field::k32, 4, 1}};
constexpr int32_t kKwraHeadSize = 32, kKwraPointSize = 16, kKwraSegmentSize = 8;

void flip_kwra(Bytes b) {
  if (!b.holds(0, kKwraHeadSize)) return;
  const bool points = (b.data[0] == 0 && b.data[1] == 3) || (b.data[0] == 3 && b.data[1] == 0);
  swap_layout(b, kKwraHead);
  if (!points) {
    swap_field(b, Field::kRun32, kKwraHeadSize);
    return;
  }
  const int32_t n = (b.size - 24) / 24;
  for (int32_t i = 0; i < n; ++i) swap_layout(b, kKwraPoint, kKwraHeadSize + i * kKwraPointSize);
  const int32_t segments = kKwraHeadSize + n * kKwraPointSize;
  for (int32_t i = 0; i + 1 < n; ++i) swap_layout(b, kKwraSegment, segments + i * kKwraSegmentSize);
}

void flip_lipr(Bytes b) {
  if (b.size >= kLiprBytes) swap_layout(b, kLipr);
}

void flip_lite(Bytes b) {
  if (!b.holds(0, kLiteHeadSize)) return;
  swap_layout(b, kLiteHead);
  const int32_t lights = (b.size - kLiteHeadSize) / kLiteLightSize;
  for (int32_t i = 0; i < lights; ++i) swap_layout(b, kLiteLight, kLiteHeadSize + i * kLiteLightSize);
}

void flip_repeated(Bytes b, const FieldSwap* fields, int n, int32_t element_size) {
  for (int32_t base = 0; b.holds(base, element_size); base += element_size) swap_fields(b, fields, n, base);
}

void flip_j3bp(Bytes b) {
  swap_layout(b, kJ3bp);
  if (b.holds(0, 2) && b.data[0] == 0 && b.data[1] == 0) swap_field(b, Field::kRun32, 14);
}

// A rectangle, then the pixels from byte 8: 32-bit when the rest holds 4 bytes per pixel of the
// rectangle, else 16-bit when it holds 2.
// An environment map: its two counts, then the pixels as 32-bit words when they are all there,
// else as 16-bit words.
void flip_env_map(Bytes b, int direction) {
  if (!b.holds(0, 4)) return;
  const int16_t rows = swap_count16(b, 0, direction);
  const int16_t cols = swap_count16(b, 2, direction);
  const int64_t pixels = (rows > 0 && cols > 0) ? int64_t(rows) * cols : 0;
  if (b.size - 4 >= 4 * pixels) swap_field(b, Field::kRun32, 4);
  else swap_field(b, Field::kRun16, 4);
}

void flip_pixel_record(Bytes b, int direction) {
  if (!b.holds(0, 8)) return;
  const ShortRect r = swap_rect_read(b, 0, direction);
  const int64_t width = int64_t(r.right) - r.left;
  const int64_t height = int64_t(r.bottom) - r.top;
  const int64_t pixels = (width > 0 && height > 0) ? width * height : 0;
  const int64_t rest = b.size - 8;
  if (rest >= 4 * pixels) swap_field(b, Field::kRun32, 8);
  else if (rest >= 2 * pixels) swap_field(b, Field::kRun16, 8);
}

enum class Rule : uint8_t {
  kFields, kRepeated, kPixels, kKwcm, kEncv, kPloc, kJ3bp, kLegacyVariant, kLipr, kKwra, kSeparationSetup,
  kSeparationLattice, kLite, kEnvMap
};

struct TypeRule {
  uint32_t type;
  Rule rule;
  const FieldSwap* fields = nullptr;
  int count = 0;
  int32_t element_size = 0;  // kRepeated: the fields apply to each whole element
};

template <int N>
constexpr TypeRule fields(uint32_t type, const FieldSwap (&f)[N]) {
  return {type, Rule::kFields, f, N};
}
template <int N>
constexpr TypeRule repeated(uint32_t type, const FieldSwap (&f)[N], int32_t element_size) {
  return {type, Rule::kRepeated, f, N, element_size};
}
constexpr TypeRule special(uint32_t type, Rule rule) { return {type, rule}; }

// Every type with a rule; a type not named here stays as it is.
constexpr TypeRule kTypeRules[] = {
    fields(fourcc("nrct"), kRun16All),   fields(fourcc("FHUF"), kRun16All),
    fields(fourcc("PLYT"), kRun16All),   fields(fourcc("KWKT"), kRun32All),
    fields(fourcc("ITEM"), kRun32All),   fields(fourcc("BTST"), kRun32All),
    fields(fourcc("ThSz"), kRun32All),   fields(fourcc("PDTA"), kRun32All),
    fields(fourcc("SIZE"), kRun32All),   fields(fourcc("BMP "), kRun32All),
    fields(fourcc("PPIC"), kPpic),       fields(fourcc("PCOL"), kOne32),
    fields(fourcc("LONG"), kOne32),      fields(fourcc("SCKS"), kOne16),
    fields(fourcc("J3BS"), kOneRect),    fields(fourcc("J3P8"), kOneRect),
    special(fourcc("J3PC"), Rule::kPixels), special(fourcc("J3BB"), Rule::kPixels),
    special(fourcc("X3IN"), Rule::kPixels), special(fourcc("KWBI"), Rule::kPixels),
    special(fourcc("KWPI"), Rule::kPixels), special(fourcc("KWRI"), Rule::kPixels),
    special(fourcc("KWWI"), Rule::kPixels), special(fourcc("SESP"), Rule::kPixels),
    special(fourcc("PICH"), Rule::kPixels), special(fourcc("RETP"), Rule::kPixels),
    fields(fourcc("BRSQ"), kBrsq),       fields(fourcc("SLDS"), kSlds),
    fields(fourcc("MASK"), kMask),
    fields(fourcc("SKPS"), kSkps),       fields(fourcc("PSTS"), kPsts),
    fields(fourcc("UPPS"), kUpps),       special(fourcc("KWCM"), Rule::kKwcm),
    fields(fourcc("WCPS"), kWcps),
    special(fourcc("PLOC"), Rule::kPloc), repeated(fourcc("SCKT"), kSckt, kScktEntrySize),
    special(fourcc("ENCV"), Rule::kEncv), fields(fourcc("PST2"), kPst2),
    fields(fourcc("FLOT"), kFlot),       fields(fourcc("FLO2"), kFlot),
    repeated(fourcc("ANNO"), kAnno, kAnnoElementSize), fields(fourcc("SCDA"), kScda),
    special(fourcc("J3BP"), Rule::kJ3bp), fields(fourcc("J3IN"), kJ3in),
    fields(fourcc("WEAV"), kWeav),       fields(fourcc("SHPF"), kShpf),
    fields(fourcc("NEWP"), kNewp),       fields(fourcc("KWPG"), kKwpg),
    fields(fourcc("GRST"), kGrst),       fields(fourcc("IPAR"), kIpar),
    fields(fourcc("GGPS"), kGgps),       fields(fourcc("LGPS"), kLgps),
    fields(fourcc("PGPS"), kRun32All),
    special(fourcc("LIPR"), Rule::kLipr), fields(fourcc("PGFL"), kPgfl),
    special(fourcc("KWRA"), Rule::kKwra),
    special(fourcc("LITE"), Rule::kLite), fields(fourcc("LITP"), kPictureHead),
    // The rulers' and guides' records ('RULR', 'GUID') keep memory order in the file: no rule.
    // Brush libraries: a stroke is a 16-bit count and 32-bit sample words, a legacy picture a
    // header of ten 16-bit fields before its grey bytes, a look's preview a small pixel map.
    fields(fourcc("STRK"), kPst2),       fields(fourcc("JPIC"), kPpic),
    special(fourcc("PIKT"), Rule::kPixels),
    special(fourcc("KWEP"), Rule::kSeparationSetup), special(fourcc("KWMX"), Rule::kSeparationLattice),
    special(fourcc("KWVG"), Rule::kLegacyVariant), special(fourcc("BCVG"), Rule::kLegacyVariant),
    special(fourcc("ENVM"), Rule::kEnvMap),
};

void flip(int direction, uint32_t type, Bytes b) {
  for (const TypeRule& r : kTypeRules) {
    if (r.type != type) continue;
    switch (r.rule) {
      case Rule::kFields: return swap_fields(b, r.fields, r.count);
      case Rule::kRepeated: return flip_repeated(b, r.fields, r.count, r.element_size);
      case Rule::kPixels: return flip_pixel_record(b, direction);
      case Rule::kKwcm: return flip_kwcm(b, direction);
      case Rule::kEncv: return flip_encv(b, direction);
      case Rule::kPloc: return flip_ploc(b, direction);
      case Rule::kJ3bp: return flip_j3bp(b);
      case Rule::kLegacyVariant: return swap_legacy_variant_bytes(b.data, b.size);
      case Rule::kLipr: return flip_lipr(b);
      case Rule::kSeparationSetup: return flip_separation_setup(b);
      case Rule::kSeparationLattice: return flip_separation_lattice(b);
      case Rule::kKwra: return flip_kwra(b);
      case Rule::kLite: return flip_lite(b);
      case Rule::kEnvMap: return flip_env_map(b, direction);
    }
  }
}

}  // namespace

int16_t flipper_type_index(uint32_t type) {
  for (int16_t i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == type) return i;
  return -1;
}

int flip_resource_by_kind(int direction, int16_t type_index, int32_t byte_count, void* data) {
  if (data == nullptr || byte_count <= 0 || type_index < 0 || type_index >= kFlipperTypeCount) return 1;
  flip(direction, kFlipperTypeList[type_index], Bytes{static_cast<uint8_t*>(data), byte_count});
  return 1;
}

int flipper_callback(int direction, int16_t type_index, int32_t byte_count, void* data) {
  return flip_resource_by_kind(direction, type_index, byte_count, data);
}
