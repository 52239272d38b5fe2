// The four tonal tables through which tonal commands express their change: while a dialog is
// open the screen shows the current canvas through them (nothing changes in the pixels), and on
// confirming apply_tonal_tables writes the same mapping into the operation area under an undo
// record. Pixels are 0xMMRRGGBB: the red, green and blue tables map bytes 2, 1 and 0; the master
// table maps byte 3 when a command acts on the mask byte and shows a mask channel as grey.
#pragma once

#include <cstdint>

#include "color/adjust/colour_target.h"
#include "ShortRect.h"

constexpr int kTonalTableSize = 256;

// One block of 1024 bytes: red, green, blue, master.
struct TonalTables {
  uint8_t* red = nullptr;
  uint8_t* green = nullptr;
  uint8_t* blue = nullptr;
  uint8_t* master = nullptr;
};

extern TonalTables tonal_tables;
// True while all four tables map every value to itself; whoever fills them keeps it true.
extern uint8_t tonal_tables_identity;

// Allocates the block once, at start-up; false when it cannot be had (nothing set then).
bool allocate_tonal_tables();
// The master table becomes the identity and is copied into the other three.
void set_tonal_tables_identity();
// The master table copied into the red, green and blue tables.
void copy_master_tonal_table();
// Whether the tables change what the screen shows: allocated and not the identity.
bool tonal_tables_shown();

// What the display passes through the shown tables: the part of the canvas that applying them
// would change, so that the preview shows what confirming does.
struct TonalPreviewArea {
  ShortRect area{};           // canvas coordinates; empty: nothing is shown through them
  bool by_selection = false;  // a selection that is not a plain rectangle weighs the change
  bool outside = false;       // painting is held to the outside of the selection
};
// The canvas's operation rectangle, as the command worked it out before showing its preview.
TonalPreviewArea tonal_preview_area(const canvas* c);

// count values (nothing for 0 or less): bytes 0, 1 and 2 through the blue, green and red tables;
// byte 3 of the destination is not written. src and dst may be the same run.
void map_rgb_through_tonal_tables(const uint32_t* src, uint32_t* dst, int16_t count);
// Byte 3 through the master table; bytes 0-2 of the destination are not written.
void map_mask_through_master_table(const uint32_t* src, uint32_t* dst, int16_t count);

// Applies the tables to the operation area of the current canvas (the colour bytes, the mask
// byte or the selected mask channel, as colour_target.h tells). A non-zero undo kind (the
// command's opcode) opens an undo step and shows a progress that Escape stops, undoing the
// partial change and leaving the abort flag set; 0 changes the pixels without either.
void apply_tonal_tables(int16_t undo_kind);
// The tables applied to the rows of a target already chosen, under an undo step of the kind
// with a progress of the title (an item of string list 1) that Escape stops; kind 0 changes the
// pixels without either. Nothing is redrawn.
RowPass apply_tonal_tables_to_target(ColourTarget& t, int16_t undo_kind, int16_t progress_title);
