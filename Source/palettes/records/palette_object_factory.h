// Making palette objects from their resource records: the kind in the common header chooses the
// class, whose constructor reads the header and its own tail.
#pragma once

#include <cstdint>

class palette_obj;
class PaletteRecordReader;
struct PaletteRecord;

// The tail size of a kind the reader accepts; -1 for any other kind (10, 14, 15, 16 and the
// score card, 28, among them).
int32_t palette_object_tail_size(int16_t kind, uint32_t flags);

// The object of the record at the cursor, placed on the palette (not yet linked into a list);
// the cursor moves past the record. A refused kind, or a record that the block does not hold
// whole, or one there is no memory for, shows alert 11 and yields null with the cursor failed
// (the list ends there).
palette_obj* create_palette_object(PaletteRecordReader& reader, PaletteRecord* palette);
