// The auto-painting settings: one program-wide record whose first 11812 bytes are the persistent
// block every canvas keeps a copy of and native documents store as 'APST', so the block's layout
// is a file format. A new block takes the first style of the style folder (or the custom style
// while it is chosen) and the passes of its smart-stroke style.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brushes/smart_stroke_style.h"

#pragma pack(push, 1)
struct AutoPaintingBlock {
  char brush_category[256];         // 0: empty keeps the current brush
  char brush_variant[256];          // 256
  uint8_t copy_source;              // 512: stroke mode 1
  uint8_t smart_stroke;             // 513: "AP Enable Smart Stroke"
  uint8_t smart_settings;           // 514: "AP Enable Smart Settings"
  uint8_t reserved_515;             // 515
  int16_t smart_stroke_style;       // 516: 1-based
  int16_t reserved_518;             // 518
  int32_t smart_stroke_detail;      // 520: 16.16
  SmartStrokeStyle smart_stroke_passes;  // 524
  uint8_t random_strokes;           // 11668: stroke mode 3, "AP Random Strokes"
  uint8_t stroke_name[101];         // 11669: length-prefixed, at most 100 characters
  int16_t shape;                    // 11770: 1-based item of the stroke menu
  int32_t randomness;               // 11772: 16.16, 0 to 1
  uint8_t random_pressure;          // 11776
  uint8_t reserved_11777[3];
  int32_t pressure;                 // 11780: 16.16, 0 to 1
  uint8_t random_length;            // 11784
  uint8_t reserved_11785[3];
  int32_t length;                   // 11788: 16.16, 0 to 1
  uint8_t random_rotation;          // 11792
  uint8_t reserved_11793[3];
  int32_t rotation;                 // 11796: 16.16 radians, 0 to 2 pi
  int32_t brush_size;               // 11800: 16.16, 0.01 to 1
  int32_t speed;                    // 11804: 16.16
  int32_t number_of_strokes;        // 11808: 16.16, 0.01 to 1
};
#pragma pack(pop)

inline constexpr size_t kAutoPaintingBlockSize = 11812;
static_assert(sizeof(AutoPaintingBlock) == kAutoPaintingBlockSize);
static_assert(offsetof(AutoPaintingBlock, smart_stroke_passes) == 524);
static_assert(offsetof(AutoPaintingBlock, random_strokes) == 11668);
static_assert(offsetof(AutoPaintingBlock, number_of_strokes) == 11808);

struct BrushSavePnt;

// The singleton: the block, then the fields that are never stored.
struct AutoPaintingSettings : AutoPaintingBlock {
  BrushSavePnt* stroke_samples = nullptr;  // the stroke template's samples
  uint8_t running = 0;                     // a run is in progress
  int16_t current_stroke_item = 1;         // 1-based item of the stroke menu

  // Fills a persistent block (the singleton's or a new canvas's) with its starting values.
  static void init(AutoPaintingBlock& block);
  // A document's block becomes current (its window was activated): the stroke item is found
  // again by its name and, unless a run is in progress, the palette shows the values.
  static void load_from(const AutoPaintingBlock& block);
  // The current stroke item's text into the stroke name; returns the singleton.
  static AutoPaintingSettings& store_stroke_name();
  // The persistent block of the program-wide settings, as a document keeps its copy, and back.
  static void Snapshot(AutoPaintingBlock& out);
  static void Restore(const AutoPaintingBlock& in);
};

// The singleton, made on first use with its starting values, the running flag off and the
// current stroke item 1.
AutoPaintingSettings& auto_painting_settings();
