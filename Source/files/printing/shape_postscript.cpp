/*
 * Writes shapes, and texts turned into shapes, as PostScript text, one block per shape with its
 * paths first and a single paint line after them. The layer section sets up a flipped coordinate
 * frame once, and the blocks inside it give coordinates in dots relative to the image. Short
 * operators such as m, c, cp, s and rgb are not built into PostScript, so they must be defined
 * earlier in the output. The plate number matters only for separations, where colours become
 * greys.
 */
#include "files/printing/shape_postscript.h"

#include <string>

#include "app/text/text_formatting.h"
#include "color/separation_tables.h"
#include "document/layers/current_layer.h"
#include "document/layers/vector_export_marks.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/shape.h"
#include "files/printing/postscript_page.h"
#include "files/printing/print_job.h"
#include "files/printing/print_settings.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_records.h"

namespace {

// Coordinates are 16.16 fixed point: 98304 is 1.5.
double fixed(int32_t v) { return v / 65536.0; }

void write(const std::string& text) { write_postscript_text(text.c_str()); }

// Ink is turned round because setgray takes 0 as black: an ink value of 255 gives 0 and no ink
// gives 1.
double plate_grey(uint32_t rgb, int16_t plate) { return (255 - rgb_to_ink(rgb & 0x00FFFFFF, plate)) / 255.0; }

// Shifts of 16, 8 and 0 pick red, green and blue, scaled to 0 ... 1.
double channel(uint32_t rgb, int shift) { return (rgb >> shift & 0xFF) / 255.0; }

}  // namespace

void write_shape_path_postscript(shape* s, float xs, float ys) {
  if (!s || !s->points || !*s->points || s->point_count < 1) return;
  // The pointer into the point block is used only between this call and shape_end_change, which
  // takes back the value returned here.
  const uint8_t began = static_cast<uint8_t>(shape_begin_change(*s));
  const auto* p = reinterpret_cast<const ShapeControlPoint*>(*s->points);
  const int16_t count = s->point_count;
  const bool open = (s->flags & SHAPE_OPEN) != 0;
  auto x = [&](int32_t v) { return fixed(v) * xs; };
  auto y = [&](int32_t v) { return fixed(v) * ys; };
  // A curve needs two control points and then its end. Each record holds its own outgoing control
  // and the incoming control of the next point, so every write leaves a curve half finished and
  // the next anchor completes it.
  write(string_printf("  %6.4f %6.4f m\r  %6.4f %6.4f %6.4f %6.4f", x(p[0].anchor[0]), y(p[0].anchor[1]),
                      x(p[0].out_control[0]), y(p[0].out_control[1]), x(p[0].in_control_next[0]),
                      y(p[0].in_control_next[1])));
  int16_t k = 1;
  for (; k < count; ++k) {
    // With 4 points, an open path stops here at k = 3, giving three curves. A closed one runs on
    // to k = 4, giving four, so its block must hold one record beyond point_count.
    if (k == count - 1 && open) break;
    write(string_printf(" %6.4f %6.4f c\r  %6.4f %6.4f %6.4f %6.4f", x(p[k].anchor[0]), y(p[k].anchor[1]),
                        x(p[k].out_control[0]), y(p[k].out_control[1]), x(p[k].in_control_next[0]),
                        y(p[k].in_control_next[1])));
  }
  // An open path ends at its last point; a closed one at the record that repeats the first.
  write(string_printf(" %6.4f %6.4f c\r", x(p[k].anchor[0]), y(p[k].anchor[1])));
  shape_end_change(*s, began);
  // The last curve already returns to the start; closing the path makes the stroke join there
  // instead of leaving two ends.
  if (!open) write("  cp\r");
}

void write_shape_paint_postscript(shape* s, float ys, int16_t plate) {
  const bool filled = (s->flags & SHAPE_FILL) != 0, stroked = (s->flags & SHAPE_STROKE) != 0;
  if (!filled && !stroked) return;
  const char* op = (s->flags & SHAPE_EVEN_ODD) ? "eofill" : "fill";
  // Stroke width is scaled by the vertical factor alone: a width of 131072 is 2 pixels, or 8 dots
  // at ys = 4.
  const double pw = fixed(static_cast<int32_t>(s->stroke_width)) * ys;
  // The two halves of the byte go out as separate integers, the low one first, so 0x21 is written
  // as 1 2.
  const int low = s->style_bytes[0] & 0xF, high = s->style_bytes[0] >> 4;
  const uint32_t f = s->fill_colour, k = s->stroke_colour;
  if (print_job().method == kPrintSeparations) {
    const double fg = plate_grey(f, plate), sg = plate_grey(k, plate);
    // Painting a fill uses up the current path, so it is wrapped in gsave and grestore to bring
    // the path back for the stroke. The stroke comes second and therefore lies over the fill's
    // edge.
    if (filled && stroked)
      write(string_printf("  gsave\r    %f setgray %s\r  grestore\r  %f setgray %d %d %f s\r", fg, op, sg, low, high, pw));
    else if (filled)
      write(string_printf("  %f setgray %s\r", fg, op));
    else
      write(string_printf("  %f setgray %d %d %f s\r", sg, low, high, pw));
    // The colour form below is for the other methods, where plate has no effect.
    return;
  }
  if (filled && stroked)
    write(string_printf("  gsave\r    %f %f %f rgb %s\r  grestore\r  %f %f %f rgb %d %d %f s\r", channel(f, 16),
                        channel(f, 8), channel(f, 0), op, channel(k, 16), channel(k, 8), channel(k, 0), low, high, pw));
  else if (filled)
    write(string_printf("  %f %f %f rgb %s\r", channel(f, 16), channel(f, 8), channel(f, 0), op));
  else
    write(string_printf("  %f %f %f rgb %d %d %f s\r", channel(k, 16), channel(k, 8), channel(k, 0), low, high, pw));
}

// The position arguments go unused because the layer section's translate has already placed the
// origin.
void write_shape_postscript(shape* s, float xs, float ys, int32_t, int32_t, int16_t plate) {
  if (!s) return;
  // The carriage return ends the PostScript comment, so the path operators after it are read as
  // code.
  if (!s->name.empty()) write("%% " + s->name + "\r");
  write("bs\r");
  write_shape_path_postscript(s, xs, ys);
  // Holes and compound parts share the one fill.
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    write_shape_path_postscript(static_cast<shape*>(cruiser::from_link(n)), xs, ys);
  // Must follow all the member paths; painting earlier would fill the holes and drop the paths
  // already collected.
  write_shape_paint_postscript(s, ys, plate);
  write("es\r");
}

void write_shape_group_postscript(cruiser* item, float xs, float ys, int32_t left, int32_t top, int16_t plate) {
  if (!item) return;
  if (item->kind == kind_shape) {
    write_shape_postscript(static_cast<shape*>(item), xs, ys, left, top, plate);
  } else if (item->kind == kind_group) {
    auto* group = static_cast<cruiser_group*>(item);
    // The list is a ring that ends back at its head; the null test covers one that was never
    // linked.
    for (ListNode* n = group->children.next; n && n != &group->children; n = n->next)
      write_shape_group_postscript(cruiser::from_link(n), xs, ys, left, top, plate);
  }
}

void write_shape_layers_postscript(canvas* doc, float xs, float ys, int32_t left, int32_t top, int16_t plate) {
  if (!doc) return;
  write("%% begin shape layer\r");
  // Moves the origin to left, top + height * fact and turns the y axis over, so shape coordinates
  // can run downwards from the image's top edge. The grestore at the end undoes this for whatever
  // follows.
  write(string_printf("gsave %d %d height fact mul add translate 1 -1 scale\r", left, top));
  LayerWalker walker;
  walker.Init(&doc->children, false, true);
  while (cruiser* item = walker.Next()) {
    // Items marked for rasterising are left out, as they belong to the image and would otherwise
    // print twice.
    if (item->flags & (kItemHidden | kItemRasterise)) continue;
    if (item->kind == kind_shape) {
      write_shape_postscript(static_cast<shape*>(item), xs, ys, left, top, plate);
    } else if (item->kind == kind_text) {
      // The outlines go into a temporary group that is written like any other and then released.
      // If it cannot be made, only this text is skipped and the walk goes on.
      cruiser_group* group = create_layer_group();
      if (!group) continue;
      convert_text_to_shape_groups_without_undo(item, group);
      write_shape_group_postscript(group, xs, ys, left, top, plate);
      release_cruiser(group);
    }
  }
  write("grestore\r%% end shape layer\r");
}
