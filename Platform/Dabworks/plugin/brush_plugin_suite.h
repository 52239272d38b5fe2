// The brush suite that brush plug-ins paint through: the table of operations the host hands
// them as "KMW Go Plugin Brush", the records the engine passes to the procedures a plug-in
// installs, and the procedures' shapes. The host owns three slots of the table (registering a
// variant, tracking a drag, the brush enables); the engine fills the others.
//
// The engine calls an installed procedure while a brush whose method is a plug-in method paints:
//  - a pixel procedure once for every run of a row of the dab that the dab covers, with the
//    pixels of the paint target in place, one coverage byte per pixel (the dab's shape, the
//    paper grain's shaping and the selection folded in; the opacity is the state's), and with
//    kind 2 also one paper-grain byte per pixel (128 neutral);
//  - a dab procedure once per dab instead of painting it. Inside it, the dab's rectangle is the
//    footprint of the built dab at the dab's place in picture coordinates; the dab buffer holds
//    one 32-bit pixel per pixel of that rectangle, row after row, the rectangle's width a row;
//    the run buffer holds twice the rectangle's width, its second half starting at the run
//    offset. The walk hands the setup procedure the rectangle clipped to the bounds with walk
//    coordinates equal to picture coordinates less the rectangle's top left (area {0, 0,
//    height, width} before clipping), the offsets being that top left; row indices and columns
//    are walk coordinates, so that dab buffer row r starts at dab + r * stride.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "brush_save_pnt.h"

class canvas;
class picture;
struct TbxEventRecord;

// The record of one pixel run.
struct PixelRun {
  uint16_t flags = 0;  // the low 4 bits: the mask mode 1 (none), 2 (mask) or 3 (inverted mask)
  int16_t count = 0;   // below 1: nothing to do
  uint32_t* pixels = nullptr;  // 0xTTRRGGBB, changed in place
  const uint8_t* coverage = nullptr;  // 0 leaves the pixel as it is
  const uint8_t* grain = nullptr;     // procedures of kind 2 only
  const uint32_t* mask = nullptr;     // modes 2 and 3: the mask value in each entry's top byte
};

constexpr uint16_t kPixelRunModeBits = 0x000F;
constexpr uint16_t kMaskModeNone = 1;
constexpr uint16_t kMaskModeMask = 2;
constexpr uint16_t kMaskModeInverted = 3;

// What the engine tells a procedure about the dab it paints.
struct DabState {
  uint32_t colour = 0;          // 0x00RRGGBB
  int32_t displacement = 0;     // 16.16
  uint16_t saturation_offset = 0x8000;  // the high byte counts, 128 meaning none
  uint16_t opacity = 0;         // the unmasked opacity of the glow and relief families
  uint16_t masked_opacity = 0;  // their opacity in mask modes 2 and 3
  uint16_t offset = 0x8000;     // the high byte counts, 128 meaning none
  uint16_t strength = 0;
  int32_t amount = 0;           // 16.16
  int32_t mask_mode = kMaskModeNone;  // of a dab procedure
  uint8_t option = 0;           // a dab procedure first calls kmwPrepareDabOption
  uint8_t transparency = 0;     // the target's top byte is its transparency, to be kept up
  uint8_t canvas_mask = 0;      // a dab procedure takes its mask values from plane 5
};

// The opacity fields at full opacity: the weight of coverage 255 is then 32768 (15 bits).
constexpr uint16_t kFullDabOpacity = 16448;
constexpr uint16_t kFullMaskedDabOpacity = 516;

// The record a variant is registered with.
struct BrushRegistration {
  uint16_t name[128] = {};          // UTF-16, NUL-terminated, at most 127 units
  unsigned char identifier[40] = {};  // length-prefixed
  uint32_t options = 0;             // 1: a dab method; 2: a brush category
};
static_assert(sizeof(BrushRegistration) == 300);
constexpr uint32_t kRegisterAsMethod = 1;
constexpr uint32_t kRegisterAsCategory = 2;
constexpr int32_t kRegistrationNameUnits = 127;

// The head every row context begins with; setup_dab_rows writes it.
struct DabRowHead {
  int16_t stride = 0;
  int16_t row = 0;      // the current picture row
  ShortRect area{};
  int16_t offset_v = 0;
  int16_t offset_h = 0;
};

constexpr int32_t kPixelProcPlain = 1;
constexpr int32_t kPixelProcGrain = 2;

using BrushPixelProc = void (*)(PixelRun* run, DabState* state);
using BrushDabProc = void (*)(void* a1, void* a2, int32_t* centre, picture* target, DabState* state);
using DabRowSetup = void (*)(int32_t ignored, const ShortRect* area, int32_t offsets, int32_t ignored2,
                             int32_t ignored3, void* context);
using DabRowStart = void* (*)(int16_t row, void* context);
using DabRowProc = void (*)(const uint8_t* coverage, int16_t count, int16_t first_column, int32_t ignored,
                            void* context);
using BrushFirstPointProc = void (*)(BrushSavePnt* point, uint16_t modifiers);
using BrushNextPointProc = void (*)(BrushSavePnt* point);
using BrushEndProc = void (*)();
using UnprovidedBrushOperation = int32_t (*)();

// The table, slot by slot; the slot positions are the interface.
struct AIBrushSuite {
  int32_t (*kmwRegisterBrush)(uint32_t variant, const BrushRegistration* registration);  // 0
  UnprovidedBrushOperation slot1;
  int32_t (*kmwSetPixelProc)(BrushPixelProc proc, int32_t kind);  // 2
  UnprovidedBrushOperation slot3;
  int32_t (*kmwSetDabProc)(BrushDabProc proc);  // 4
  UnprovidedBrushOperation slots5_10[6];
  int32_t (*kmwGetDabRect)(void* a1, void* a2, ShortRect* out);  // 11
  UnprovidedBrushOperation slot12;
  int32_t (*kmwGetBrushSourcePicture)(picture** out, int32_t* a, int32_t* b, int32_t* c);  // 13
  int32_t (*kmwGetDabBuffers)(uint32_t** dab, int32_t* first, int32_t* second, uint32_t** run,
                              int16_t* run_offset);  // 14
  UnprovidedBrushOperation slot15;
  int32_t (*kmwGetBrushSize)();         // 16: 16.16
  int32_t (*kmwGetStrokeDirection)();   // 17: 16.16 radians, 100.0 without one
  int32_t (*kmwPrepareDabOption)(void* a2);  // 18
  int32_t (*kmwPrepareDab)();                // 19
  int32_t (*kmwStartDab)(void* a2, int32_t zero);  // 20
  int32_t (*kmwWalkDabRows)(void* a1, void* a2, const ShortRect* bounds, void* context, DabRowSetup setup,
                            DabRowStart row_start, DabRowProc row);  // 21
  UnprovidedBrushOperation slots22_29[8];
  int32_t (*kmwTrackDrag)(const TbxEventRecord* event, canvas* document, BrushFirstPointProc first,
                          BrushNextPointProc next, BrushEndProc end);  // 30
  UnprovidedBrushOperation slot31;
  int32_t (*SetBrushEnables)();  // 32
  UnprovidedBrushOperation slots33_34[2];
};
static_assert(sizeof(AIBrushSuite) == 35 * sizeof(void*));

// Fills the engine's slots: every slot but 0, 30 and 32.
void Dabworks_kmwBrushInit(AIBrushSuite* suite);
// Forgets the installed procedure (a plug-in method then paints nothing until the next Lock).
void Dabworks_kmwClearBrushProcs();

// What the engine answers for a slot it has no operation for: '!IMP'.
constexpr int32_t kBrushOperationUnprovided = 0x21494D50;
