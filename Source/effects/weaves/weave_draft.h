// A weave: a weaving draft of 8 shafts and 8 treadles, its threading, treadling and colour
// sequences written in the pattern language, its tie-up, colour alphabet and colour table, the
// thread sizes and the fibre type; its stored form is a 6420-byte 'WEAV' resource of a weaving
// library. Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr uint32_t kWeaveResourceType = fourcc("WEAV");
constexpr int32_t kWeaveResourceSize = 6420;
constexpr int32_t kWeaveTextField = 1024;
constexpr int16_t kWeaveTieupSize = 32;
constexpr int16_t kWeaveShafts = 8;
constexpr int16_t kWeaveTreadles = 8;
constexpr int16_t kFlatFiber = 1;
constexpr int16_t kShadedFiber = 2;
constexpr const char* kDefaultColourAlphabet = ".KWROYLGCBPM";
constexpr const char* kDefaultWarpPattern = "1-8 -> 400";
constexpr const char* kDefaultWeftPattern = "1-8 -> 400";
constexpr const char* kDefaultWarpColourPattern = "K -> 400";
constexpr const char* kDefaultWeftColourPattern = "W -> 400";
// The default weave's name: an item of string list 1.
constexpr int16_t kDefaultWeaveNameItem = 6;

// Where the stored form keeps each field.
enum WeaveResourceOffset : int32_t {
  kWeaveFiberAt = 0,
  kWeaveReservedAt = 2,
  kWeaveWarpWidthAt = 4,
  kWeaveWarpGapAt = 6,
  kWeaveWeftHeightAt = 8,
  kWeaveWeftGapAt = 10,
  kWeaveWarpTextAt = 12,
  kWeaveWarpColourTextAt = 1036,
  kWeaveWeftTextAt = 2060,
  kWeaveWeftColourTextAt = 3084,
  kWeaveShaftsAt = 4108,
  kWeaveTreadlesAt = 4110,
  kWeaveTieupAt = 4112,
  kWeaveBackgroundAt = 5136,
  kWeaveAlphabetAt = 5140,
  kWeaveColourTableAt = 5396,
};

struct WeaveDraft {
  unsigned char name[64] = {};  // length-prefixed, at most 63 characters
  int16_t fiber_type = kFlatFiber;
  int16_t reserved = 3;  // kept as loaded, read by nothing
  int16_t warp_width = 2;
  int16_t warp_gap = 1;
  int16_t weft_height = 2;
  int16_t weft_gap = 1;
  // The drawdown: bit c of row r set where end c lies over pick r; a cache, rebuilt on demand.
  int16_t drawdown_picks = 0;
  int16_t drawdown_ends = 0;
  uint32_t* drawdown = nullptr;
  int32_t drawdown_row_words = 0;
  char* warp_text = nullptr;
  char* warp_colour_text = nullptr;
  uint8_t* threading = nullptr;
  int16_t end_count = 0;
  int16_t threading_length = 0;
  uint8_t* warp_colour_values = nullptr;
  int16_t warp_colour_count = 0;
  uint32_t* warp_colours = nullptr;
  char* weft_text = nullptr;
  char* weft_colour_text = nullptr;
  uint8_t* treadling = nullptr;
  int16_t pick_count = 0;
  int16_t treadling_length = 0;
  uint8_t* weft_colour_values = nullptr;
  int16_t weft_colour_count = 0;
  uint32_t* weft_colours = nullptr;
  int16_t shafts = kWeaveShafts;
  int16_t treadles = kWeaveTreadles;
  uint8_t tieup[kWeaveTieupSize][kWeaveTieupSize] = {};  // [treadle][shaft]; 1 raises the shaft
  uint32_t background = 0x80808080;
  char colour_alphabet[256] = {};
  uint32_t colour_table[256] = {};
};

// The default twill of black ends and white picks, evaluated; null when memory is short.
WeaveDraft* new_default_weave();
// The named weave of the current weaving library, evaluated; null when the library has no weave
// of that name or memory is short.
WeaveDraft* load_weave(const unsigned char* name);
// The stamp of the named weave's entry as the current weaving library holds it (content/
// library_entry_stamp.h); 0 when the library has no weave of that name.
uint64_t weave_entry_stamp(const unsigned char* name);
// A weave from stored data (native byte order, kWeaveResourceSize bytes) under the name given.
WeaveDraft* weave_from_resource_data(const uint8_t* data, int32_t size, const unsigned char* name);
// The four texts evaluated again into the threading, treadling and colour sequences. A text that
// does not evaluate leaves its sequence empty (the weave then shows its background there).
void reevaluate_weave(WeaveDraft* weave);
// The drawdown for the draft's end and pick counts; absent when it cannot be allocated.
void build_drawdown(WeaveDraft* weave);
// Whether end c lies over pick r in the drawdown (which must cover them).
bool drawdown_warp_up(const WeaveDraft* weave, int32_t pick, int32_t end);
// The stored form in native byte order, a new relocatable block; null when memory is short.
TbxHandle weave_to_resource(const WeaveDraft* weave);
void free_weave(WeaveDraft* weave);
// A text of the draft replaced by a copy (texts longer than a stored field holds are cut there).
void set_weave_text(char** field, const char* text);
