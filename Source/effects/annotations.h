// The annotations of a picture as native files keep them: 40-byte records in memory order (four
// 16-bit values, then 32 bytes of text), converted to the file's order by the resource layer.
#pragma once

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"

class BrslEditArea;
class canvas;
class cruiser;
class picture;
struct PictureAnnotation;

constexpr int32_t kAnnotationRecordBytes = 40;

// A block of the picture's annotations; an empty block when it has none; null without memory.
TbxHandle build_annotation_record(const picture& p);
// Replaces the picture's annotations by the block's whole records.
void load_annotations(picture* p, TbxHandle record);
// The source's annotations, replacing the target's.
void copy_annotations(picture* target, const picture* source);
// Moves every annotation's place (its first two values, vertical then horizontal) by the offsets.
void offset_annotations(picture* p, int16_t dh, int16_t dv);

// An annotation's four values: the sampled point (vertical, horizontal) and the label's point,
// relative to the picture that owns it.
ShortPoint annotation_source(const PictureAnnotation& a);
ShortPoint annotation_label_point(const PictureAnnotation& a);
// Where a label of width w goes for the line from S to D (window points): beside D along a
// mostly horizontal line, above or below it along a mostly vertical one.
ShortRect annotation_label_rect(ShortPoint s, ShortPoint d, int16_t w);
// The item, or an image layer below it, has annotations (items of kinds 0 and 1 only).
bool has_annotations(const canvas* c, const cruiser* item);
// The window rectangle the picture's annotations and those of its image layers cover (each the
// label and the line, a pixel grown), clipped to the edit area; all zero when there are none.
// Nothing is touched for a null picture or one that is not an image.
void annotations_area(BrslEditArea* area, picture* p, ShortRect* out);
// The annotation takes the name of the colour (0x00RRGGBB) from the current colour set, with "*"
// after it when the set has no such colour; where it was and where it is now are drawn again.
void relabel_annotation(BrslEditArea* area, picture* owner, PictureAnnotation& annotation, uint32_t colour);
