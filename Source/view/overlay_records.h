// The rulers and guides of a document as native files keep them, multi-byte fields in
// little-endian order inside the big-endian resource headers.
//   'RULR' (14 bytes): rulers shown, snap to ticks (bytes), the unit (16-bit), origin x and y
//   (16.16), then the guide set's shown and snap bytes.
//   'GUID': one 10-byte entry per guide, vertical guides first, each ring in its order: the kind
//   (1 vertical, 0 horizontal), the 16.16 position, the colour 0x00RRGGBB and the locked byte.
#pragma once

#include "tbx_basics.h"

class canvas;

constexpr int32_t kRulersResourceBytes = 14;
constexpr int32_t kGuideEntryBytes = 10;

// Null when the canvas keeps no ruler record or memory is short; the caller frees it.
TbxHandle build_rulers_resource(const canvas& c);
// The ruler fields and the two guide flags from the resource; a shorter one changes nothing.
void read_rulers_resource(canvas* c, TbxHandle resource);
// Null when the canvas keeps no guide set or memory is short; the caller frees it.
TbxHandle build_guides_resource(const canvas& c);
// Appends the stored guides to the canvas's rings (the reader empties them first); a remainder
// shorter than an entry is ignored, and reading stops where memory runs out.
void read_guides_resource(canvas* c, TbxHandle resource);
