// A picture's friskets as native files keep them ('KWKT' "Friskets"): 32-bit words throughout,
// so the resource layer converts them as a run: the check word 'KWKT', the count, one offset (from
// the start of the data) per frisket, then each frisket with its members inline.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "tbx_basics.h"

class canvas;
class picture;

constexpr uint32_t kFrisketRecordCheck = fourcc("KWKT");

// Null for an empty list or without memory. The two options are the callers' (the native
// writer passes 0 and 1) and change nothing in the record.
TbxHandle build_frisket_record(const ListHead& friskets, int32_t option1, int32_t option2);
// The record's friskets replace the list's; false (the list left empty) for a record that does
// not hold friskets.
bool load_frisket_record(ListHead& friskets, TbxHandle record);
bool load_item_friskets(picture* item, TbxHandle record);
bool load_canvas_friskets(canvas* c, TbxHandle record);
