// The annotations of a picture as native files keep them: 40-byte records in memory order (four
// 16-bit values, then 32 bytes of text), converted to the file's order by the resource layer.
#pragma once

#include "tbx_basics.h"

class picture;

constexpr int32_t kAnnotationRecordBytes = 40;

// A block of the picture's annotations; an empty block when it has none; null without memory.
TbxHandle build_annotation_record(const picture& p);
// Replaces the picture's annotations by the block's whole records.
void load_annotations(picture* p, TbxHandle record);
// The source's annotations, replacing the target's.
void copy_annotations(picture* target, const picture* source);
// Moves every annotation's place (its first two values, vertical then horizontal) by the offsets.
void offset_annotations(picture* p, int16_t dh, int16_t dv);
