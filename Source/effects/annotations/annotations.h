// Colour annotations: each image (the canvas and every image layer) keeps a list of call-outs,
// a line from a point whose visible colour is named to the point where the label goes. The list
// moves, scales and is copied with its picture and is stored with it in native files as 40-byte
// records (four 16-bit values, then the first 32 bytes of the label), in memory order here; the
// resource layer turns the values to the file's order.
#pragma once

#include <cstdint>
#include <string>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "document/tree/Annotation.h"
#include "tbx_basics.h"

class BrslEditArea;
class canvas;
class cruiser;
class picture;

constexpr int32_t kAnnotationRecordBytes = 40;
constexpr int kAnnotationStoredLabelBytes = 32;
constexpr int16_t kAnnotationOpcode = 87;

// The annotation made or picked last (drawn with its label inverted) and the picture holding it.
extern Annotation* current_annotation;
extern picture* current_annotation_owner;

// A new annotation of the owner (the canvas or an image layer; anything else is ignored) from
// source to label, both canvas points: labelled with the colour set name of the visible colour at
// source, drawn, recorded to every recording session, and made current.
void add_annotation(BrslEditArea* area, picture* owner, ShortPoint source, ShortPoint label);
// Every annotation's points move by (dh, dv), wrapping at 16 bits.
void offset_annotations(picture* p, int16_t dh, int16_t dv);
// Every annotation's points follow the picture from old_height x old_width to the new size.
void scale_annotations(picture* p, int16_t old_height, int16_t old_width, int16_t new_height, int16_t new_width);
// Appends a copy of each of the source's annotations to the destination's list, in order.
void copy_annotations(picture* destination, const picture* source);
// The annotation names the colour (0x00RRGGBB) from now on; its old and new places are redrawn.
void relabel_annotation(BrslEditArea* area, picture* owner, Annotation& annotation, uint32_t colour);
// The item (kinds 0 and 1 only), or an image layer below it, has annotations.
bool has_annotations(const canvas* c, const cruiser* item);
// Appends the payload's whole records to the picture's list; trailing bytes are ignored.
void read_annotation_resource(picture* p, TbxHandle payload);
// A new handle with the picture's records (0 bytes when it has none); null without memory.
TbxHandle build_annotation_resource(const picture& p);

// The label naming the colour: the nearest colour set name, with "*" at min(length, 31) when it
// is not exact.
void set_annotation_label(Annotation& annotation, uint32_t colour);
// Where a label of width w goes for the line from S to D (window points): beside D along a
// mostly horizontal line, above or below it otherwise.
ShortRect annotation_label_rect(ShortPoint s, ShortPoint d, int16_t w);
// The annotation's points in the edit area's window: the owner's position added for a layer.
ShortPoint annotation_source_in_window(BrslEditArea* area, const picture* owner, const Annotation& a);
ShortPoint annotation_label_in_window(BrslEditArea* area, const picture* owner, const Annotation& a);
// The label's width in the interface font, measured in the edit area's window (the window's text
// left in font 0 at size 12, the previous port restored).
int16_t annotation_label_width(BrslEditArea* area, const Annotation& a);
// The window rectangle the annotation covers: its label and its line, a pixel grown.
ShortRect annotation_window_area(BrslEditArea* area, const picture* owner, const Annotation& a);
// Asks the document window to redraw what the annotation covers.
void invalidate_annotation(BrslEditArea* area, const picture* owner, const Annotation& a);
