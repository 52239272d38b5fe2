/*
 * Creates, loads, serialises and frees weave drafts, and computes from each draft the bitmap of
 * where the warp lies on top. A draft begins with default values, which stored resource data may
 * then replace. reevaluate_weave turns its four pattern texts into threading, treadling and colour
 * sequences, and build_drawdown combines the first two with the tie-up. After a text, the alphabet
 * or the colour table changes, reevaluate_weave has to run, and build_drawdown after it, because
 * neither calls the other. Evaluation goes through the pattern language's single working storage,
 * so it belongs on the interface thread.
 */
#include "effects/weaves/weave_draft.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/files/resource_files.h"
#include "app/text/string_lists.h"
#include "effects/weaves/pattern_language.h"
#include "content/library_entry_stamp.h"
#include "content/weaves/weave_library.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

// Entry n is the colour of the alphabet's symbol at index n + 1, because symbols convert to their
// index minus one: black, entry 0, belongs to the second symbol.
constexpr uint32_t kDefaultColours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0xFF8000, 0xFFFF00, 0x80FF00,
                                        0x00FF00, 0x00FFFF, 0x0000FF, 0x8000FF, 0xFF00FF};

// Takes the pointer by reference and nulls it, so freeing the same field twice does nothing the
// second time.
template <typename T>
void free_block(T*& block) {
  if (block) tbx_free_block(block);
  block = nullptr;
}

// Copies bytes instead of casting the pointer, so the offset need not be aligned. The value is
// taken in the machine's own byte order, and the caller must have checked that the data reaches
// that far.
int16_t read16(const uint8_t* data, int32_t at) {
  int16_t v = 0;
  std::memcpy(&v, data + at, 2);
  return v;
}

uint32_t read32(const uint8_t* data, int32_t at) {
  uint32_t v = 0;
  std::memcpy(&v, data + at, 4);
  return v;
}

void write16(uint8_t* data, int32_t at, int16_t v) { std::memcpy(data + at, &v, 2); }
void write32(uint8_t* data, int32_t at, uint32_t v) { std::memcpy(data + at, &v, 4); }

// A stored text field is read up to its first NUL, never past the field.
void text_from_field(char** field, const uint8_t* data, int32_t at) {
  // One byte longer than the field, so a field filled to its end without a NUL still gets a
  // terminator. set_weave_text then keeps at most kWeaveTextField - 1 characters, which drops the
  // last one of such a full field.
  char text[kWeaveTextField + 1] = {};
  std::memcpy(text, data + at, kWeaveTextField);
  text[kWeaveTextField] = 0;
  set_weave_text(field, text);
}

// Writes no terminator: the destination must already be zeroed, and the limit of one less than the
// field leaves at least one NUL. A null text leaves the field zeroed, so it reads back as an empty
// string.
void text_to_field(const char* text, uint8_t* data, int32_t at) {
  if (!text) return;
  const size_t length = std::min<size_t>(std::strlen(text), kWeaveTextField - 1);
  std::memcpy(data + at, text, length);
}

// The text evaluated with the alphabet into element values; the count is 0 without a result.
uint8_t* evaluate_values(const char* text, const char* alphabet, int16_t* count) {
  begin_pattern_evaluation();
  set_pattern_alphabet(alphabet);
  uint8_t* values = text ? evaluate_pattern(text) : nullptr;
  // The length must be measured before the conversion. Symbol '1' of the digit alphabet becomes 0,
  // which strlen would afterwards take for the end of the sequence. The result limit of 1020
  // elements keeps the length within 16 bits.
  const auto length = values ? static_cast<int16_t>(std::strlen(reinterpret_cast<char*>(values))) : int16_t{0};
  if (values) pattern_symbols_to_values(values, length);
  *count = length;
  return values;
}

// Looks up one colour per element. A value is a byte and the table has 256 entries, so even 255,
// given to a symbol missing from the alphabet, stays inside the table. The caller owns the block;
// an empty sequence or a failed allocation gives null.
uint32_t* colours_of(const WeaveDraft* weave, const uint8_t* values, int16_t count) {
  if (!values || count <= 0) return nullptr;
  auto* colours = reinterpret_cast<uint32_t*>(tbx_alloc_block(count * 4));
  if (!colours) return nullptr;
  for (int16_t i = 0; i < count; ++i) colours[i] = weave->colour_table[values[i]];
  return colours;
}

void set_default_name(WeaveDraft* weave) {
  unsigned char name[256] = {};
  get_indexed_pstring(name, kErrorMessageList, kDefaultWeaveNameItem);
  // Byte 0 of a Pascal string is its length, here capped at 63 characters, and no NUL is added
  // after the text.
  const size_t length = std::min<size_t>(name[0], 63);
  weave->name[0] = static_cast<unsigned char>(length);
  std::memcpy(weave->name + 1, name + 1, length);
}

void set_name(WeaveDraft* weave, const unsigned char* name) {
  // A null name leaves the draft with the name it already has.
  if (!name) return;
  const size_t length = std::min<size_t>(name[0], 63);
  weave->name[0] = static_cast<unsigned char>(length);
  std::memcpy(weave->name + 1, name + 1, length);
}

}  // namespace

// Replaces an owned text with a copy cut to kWeaveTextField - 1 characters. The old block is freed
// first, so text must not point into it, and *field must be null or a block of its own. A null
// text or a failed allocation leaves the field null.
void set_weave_text(char** field, const char* text) {
  free_block(*field);
  if (!text) return;
  const size_t length = std::min<size_t>(std::strlen(text), kWeaveTextField - 1);
  auto* copy = reinterpret_cast<char*>(tbx_alloc_block(static_cast<int32_t>(length) + 1));
  if (!copy) return;
  std::memcpy(copy, text, length);
  copy[length] = 0;
  *field = copy;
}

WeaveDraft* new_default_weave() {
  auto* weave = new (std::nothrow) WeaveDraft();
  if (!weave) return nullptr;
  set_default_name(weave);
  // A twill: treadle 0 raises shafts 0, 1 and 3, each next treadle the same shafts one higher.
  for (int16_t t = 0; t < kWeaveTreadles; ++t)
    for (int16_t s : {0, 1, 3}) weave->tieup[t][(s + t) % kWeaveShafts] = 1;
  std::strcpy(weave->colour_alphabet, kDefaultColourAlphabet);
  // Fills the first eleven entries; the rest keep what the construction of the draft gave them.
  std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), weave->colour_table);
  set_weave_text(&weave->warp_text, kDefaultWarpPattern);
  set_weave_text(&weave->weft_text, kDefaultWeftPattern);
  set_weave_text(&weave->warp_colour_text, kDefaultWarpColourPattern);
  set_weave_text(&weave->weft_colour_text, kDefaultWeftColourPattern);
  reevaluate_weave(weave);
  return weave;
}

// Starts from a complete default draft and overwrites it field by field, so a null name keeps the
// default one. Data shorter than kWeaveResourceSize is refused before any offset is read; longer
// data is accepted and its tail ignored. The result holds copies, not pointers into data.
WeaveDraft* weave_from_resource_data(const uint8_t* data, int32_t size, const unsigned char* name) {
  if (!data || size < kWeaveResourceSize) return nullptr;
  WeaveDraft* weave = new_default_weave();
  if (!weave) return nullptr;
  set_name(weave, name);
  weave->fiber_type = read16(data, kWeaveFiberAt);
  weave->reserved = read16(data, kWeaveReservedAt);
  weave->warp_width = read16(data, kWeaveWarpWidthAt);
  weave->warp_gap = read16(data, kWeaveWarpGapAt);
  weave->weft_height = read16(data, kWeaveWeftHeightAt);
  weave->weft_gap = read16(data, kWeaveWeftGapAt);
  text_from_field(&weave->warp_text, data, kWeaveWarpTextAt);
  text_from_field(&weave->warp_colour_text, data, kWeaveWarpColourTextAt);
  text_from_field(&weave->weft_text, data, kWeaveWeftTextAt);
  text_from_field(&weave->weft_colour_text, data, kWeaveWeftColourTextAt);
  weave->shafts = read16(data, kWeaveShaftsAt);
  weave->treadles = read16(data, kWeaveTreadlesAt);
  std::memcpy(weave->tieup, data + kWeaveTieupAt, sizeof weave->tieup);
  weave->background = read32(data, kWeaveBackgroundAt);
  std::memcpy(weave->colour_alphabet, data + kWeaveAlphabetAt, 256);
  // The stored 256 bytes may lack a terminator, and the alphabet is used as a C string.
  weave->colour_alphabet[255] = 0;
  for (int i = 0; i < 256; ++i) weave->colour_table[i] = read32(data, kWeaveColourTableAt + 4 * i);
  // The sequences still come from the default texts at this point, so they are computed again once
  // texts, alphabet and colour table are in place.
  reevaluate_weave(weave);
  return weave;
}

WeaveDraft* load_weave(const unsigned char* name) {
  const int16_t library = weaving_library_file();
  if (!name || library == kNoResourceFile) return nullptr;
  // The lookup below searches the current resource file, so the library has to be current while it
  // runs.
  ResFileScope scope(library);
  TbxHandle resource = tbx_find_named_resource_in_current_file(kWeaveResourceType, name);
  if (!resource) return nullptr;
  tbx_load_resource_data(resource);
  WeaveDraft* weave = nullptr;
  // The master pointer stays null when the data could not be loaded, in which case null is
  // returned.
  if (*resource)
    weave = weave_from_resource_data(reinterpret_cast<const uint8_t*>(*resource), tbx_get_handle_size(resource), name);
  tbx_release_resource_memory(resource);
  return weave;
}

// Derives a stamp from the library file, the resource id and the resource's bytes. 0 is returned
// when the name, the library or the entry is missing.
uint64_t weave_entry_stamp(const unsigned char* name) {
  const int16_t library = weaving_library_file();
  if (!name || library == kNoResourceFile) return 0;
  ResFileScope scope(library);
  TbxHandle resource = tbx_find_named_resource_in_current_file(kWeaveResourceType, name);
  if (!resource) return 0;
  tbx_load_resource_data(resource);
  int16_t id = 0;
  tbx_read_resource_info(resource, &id, nullptr, nullptr);
  const int32_t size = *resource ? tbx_get_handle_size(resource) : 0;
  // Data that did not load is passed as a null pointer with size 0, so the stamp then rests on the
  // file and id.
  const uint64_t stamp = library_entry_stamp({library, id}, size > 0 ? *resource : nullptr, static_cast<size_t>(size));
  tbx_release_resource_memory(resource);
  return stamp;
}

// Discards the old sequences and evaluates the texts again; a text that does not evaluate leaves a
// null sequence and a count of 0. The drawdown is not touched and shows the former draft until
// build_drawdown runs.
void reevaluate_weave(WeaveDraft* weave) {
  if (!weave) return;
  free_block(weave->threading);
  free_block(weave->treadling);
  free_block(weave->warp_colour_values);
  free_block(weave->weft_colour_values);
  free_block(weave->warp_colours);
  free_block(weave->weft_colours);
  weave->threading = evaluate_values(weave->warp_text, kPatternDigitAlphabet, &weave->threading_length);
  weave->end_count = weave->threading_length;
  weave->treadling = evaluate_values(weave->weft_text, kPatternDigitAlphabet, &weave->treadling_length);
  weave->pick_count = weave->treadling_length;
  weave->warp_colour_values =
      evaluate_values(weave->warp_colour_text, weave->colour_alphabet, &weave->warp_colour_count);
  // Must follow the evaluation above, whose values and count it reads.
  weave->warp_colours = colours_of(weave, weave->warp_colour_values, weave->warp_colour_count);
  weave->weft_colour_values =
      evaluate_values(weave->weft_colour_text, weave->colour_alphabet, &weave->weft_colour_count);
  weave->weft_colours = colours_of(weave, weave->weft_colour_values, weave->weft_colour_count);
}

void build_drawdown(WeaveDraft* weave) {
  if (!weave) return;
  const int16_t ends = std::max<int16_t>(weave->end_count, 0);
  const int16_t picks = std::max<int16_t>(weave->pick_count, 0);
  // Rows are rounded up to whole 32-bit words: 32 ends take one word, 33 take two.
  const int32_t words = (ends + 31) / 32;
  // The bitmap is reallocated when its size changes, but its contents are recomputed on every
  // call, so a changed tie-up is picked up too.
  if (!weave->drawdown || ends != weave->drawdown_ends || picks != weave->drawdown_picks) {
    free_block(weave->drawdown);
    // The sizes stay 0 until the allocation has succeeded, so after an early return
    // drawdown_warp_up answers false for every position.
    weave->drawdown_ends = 0;
    weave->drawdown_picks = 0;
    weave->drawdown_row_words = words;
    if (words == 0 || picks == 0) return;
    weave->drawdown = reinterpret_cast<uint32_t*>(tbx_alloc_block_clear(words * picks * 4));
    if (!weave->drawdown) return;
    weave->drawdown_ends = ends;
    weave->drawdown_picks = picks;
  }
  // One row per treadle, then every pick takes its treadle's row. Shafts outside the tie-up
  // and treadles outside the draft lower the warp.
  const int16_t treadles = std::clamp<int16_t>(weave->treadles, 0, kWeaveTieupSize);
  // The minimum of one word avoids a request for zero bytes when the draft has no treadles.
  auto* rows = reinterpret_cast<uint32_t*>(tbx_alloc_block_clear(std::max<int32_t>(1, words * treadles) * 4));
  if (!rows) {
    // A kept bitmap could still hold the previous pattern, so it is dropped rather than left out
    // of date.
    free_block(weave->drawdown);
    weave->drawdown_ends = weave->drawdown_picks = 0;
    return;
  }
  for (int16_t t = 0; t < treadles; ++t) {
    uint32_t* row = rows + t * words;
    for (int32_t c = 0; c < ends && weave->threading_length > 0; ++c) {
      const uint8_t shaft = weave->threading[c % weave->threading_length];
      // End c is bit c % 32 of word c / 32, lowest bit first: end 37 is bit 5 of word 1.
      if (shaft < kWeaveTieupSize && weave->tieup[t][shaft]) row[c / 32] |= 1u << (c % 32);
    }
  }
  for (int32_t r = 0; r < picks; ++r) {
    uint32_t* to = weave->drawdown + r * words;
    // Without a treadling the pick gets 255, the same value an unknown symbol converts to.
    const uint8_t treadle = weave->treadling_length > 0 ? weave->treadling[r % weave->treadling_length] : 255;
    if (treadle < treadles)
      std::memcpy(to, rows + treadle * words, static_cast<size_t>(words) * 4);
    else
      std::memset(to, 0, static_cast<size_t>(words) * 4);
  }
  tbx_free_block(rows);
}

// Tells whether the warp end lies on top at a pick; positions outside the built bitmap count as
// lowered. The weave itself must not be null. With two words a row, pick 2 and end 37 read bit 5
// of word 2 * 2 + 1 = 5.
bool drawdown_warp_up(const WeaveDraft* weave, int32_t pick, int32_t end) {
  if (!weave->drawdown || pick < 0 || end < 0 || pick >= weave->drawdown_picks || end >= weave->drawdown_ends)
    return false;
  return (weave->drawdown[pick * weave->drawdown_row_words + end / 32] >> (end % 32)) & 1u;
}

// Writes the layout that weave_from_resource_data reads, at the same offsets, into a new handle
// that passes to the caller. The name is not part of the data, so the caller has to store it
// separately. Sequences, resolved colours and drawdown are left out because they can be computed
// again.
TbxHandle weave_to_resource(const WeaveDraft* weave) {
  if (!weave) return nullptr;
  // The block has to be zeroed, since text_to_field relies on that for its terminators.
  TbxHandle block = tbx_alloc_handle_clear(kWeaveResourceSize);
  if (!block) return nullptr;
  auto* data = reinterpret_cast<uint8_t*>(*block);
  write16(data, kWeaveFiberAt, weave->fiber_type);
  write16(data, kWeaveReservedAt, weave->reserved);
  write16(data, kWeaveWarpWidthAt, weave->warp_width);
  write16(data, kWeaveWarpGapAt, weave->warp_gap);
  write16(data, kWeaveWeftHeightAt, weave->weft_height);
  write16(data, kWeaveWeftGapAt, weave->weft_gap);
  text_to_field(weave->warp_text, data, kWeaveWarpTextAt);
  text_to_field(weave->warp_colour_text, data, kWeaveWarpColourTextAt);
  text_to_field(weave->weft_text, data, kWeaveWeftTextAt);
  text_to_field(weave->weft_colour_text, data, kWeaveWeftColourTextAt);
  write16(data, kWeaveShaftsAt, weave->shafts);
  write16(data, kWeaveTreadlesAt, weave->treadles);
  std::memcpy(data + kWeaveTieupAt, weave->tieup, sizeof weave->tieup);
  write32(data, kWeaveBackgroundAt, weave->background);
  std::memcpy(data + kWeaveAlphabetAt, weave->colour_alphabet, 256);
  for (int i = 0; i < 256; ++i) write32(data, kWeaveColourTableAt + 4 * i, weave->colour_table[i]);
  return block;
}

// Releases the blocks the draft owns before the draft itself, whose fields hold the pointers to
// them. Null is accepted.
void free_weave(WeaveDraft* weave) {
  if (!weave) return;
  free_block(weave->drawdown);
  free_block(weave->warp_text);
  free_block(weave->warp_colour_text);
  free_block(weave->weft_text);
  free_block(weave->weft_colour_text);
  free_block(weave->threading);
  free_block(weave->treadling);
  free_block(weave->warp_colour_values);
  free_block(weave->weft_colour_values);
  free_block(weave->warp_colours);
  free_block(weave->weft_colours);
  delete weave;
}
