// The rulers and guides of a document as native files keep them. 'RULR': the shown byte, a
// byte, the unit (16-bit) and the two origin values (32-bit), two bytes; 'GUID': the record's two
// flag bytes, the counts of vertical and horizontal guides (16-bit), two zero bytes, then each
// guide: its 16.16 position and colour (32-bit), its locked byte and three zero bytes. Both are
// built in memory order; the resource layer converts them.
#pragma once

#include "tbx_basics.h"

class canvas;

constexpr int32_t kRulerRecordBytes = 14;

// Null when the canvas keeps none (or memory is short).
TbxHandle build_ruler_record(const canvas& c);
void load_rulers(canvas* c, TbxHandle record);
TbxHandle build_guide_record(const canvas& c);
// The record's guides replace the canvas's.
void load_guides(canvas* c, TbxHandle record);
