// Showing the annotations: drawn over a document's view, the window area they cover, the label
// under a point, the show/hide switch of the Annotations menu and the PostScript lines an EPS
// export carries. Every routine walks a picture's own annotations and then, recursively, those
// of the image layers in its child list; groups and other layers are passed over with everything
// below them.
#pragma once

#include <cstdint>
#include <string>

#include "ShortPoint.h"
#include "ShortRect.h"

class BrslEditArea;
class picture;
struct Annotation;

// On from start-up; the views and EPS exports show annotations only while it is on.
extern uint8_t annotations_shown;

void draw_annotations(BrslEditArea* area, picture* p);
// The window rectangle the annotations cover, clipped to the edit area; all zero when there are
// none. Nothing is touched for a null picture or one that is not an image.
void annotations_area(BrslEditArea* area, picture* p, ShortRect* out);
// The first annotation in walk order whose label holds the window point, with its owner.
Annotation* find_annotation_at(BrslEditArea* area, picture* p, ShortPoint window_point, picture** owner);
// The row "Show Annotations": with a current document, the switch turns over and the document
// window is drawn again.
void toggle_show_annotations();
// The row's text: "Hide Annotations" while they are shown, else "Show Annotations".
void show_annotations_menu_text(std::wstring& text);

// Where the PostScript lines go: each is one carriage-return-ended line.
using AnnotationOutputProc = void (*)(void* context, const char* line);
// The annotations of the picture and its image layers as PostScript, in canvas coordinates; the
// canvas's own listing starts with the prologue. Labels are measured in the view's window and
// widened for the page's scale; pass goes to the recursive calls unread.
void write_annotations_postscript(void* context, BrslEditArea* view, picture* p, AnnotationOutputProc out, double scale,
                                  int64_t pass);

class canvas;
class cruiser;
// What a layer's outline takes in beyond its bounds: its annotations, or for a group those of
// its image layers. The rectangle is in window coordinates, all zero when there is nothing.
bool layer_has_outline_extra(const canvas* c, const cruiser* item);
void layer_outline_extra_rect(BrslEditArea* area, const cruiser* item, ShortRect* out);
