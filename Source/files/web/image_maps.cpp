/*
 * Writes the linked layers of a document as text into up to three image-map files. Each writer
 * opens its file with open_map, walks the layer tree while counting layers, puts out the areas of
 * the linked ones, then the default link if there is one and a summary of the counts, and hands
 * the stream to close_map. Single writes are not checked: a failure stays in the stream's state,
 * and close_map turns it into the result. write_flagged_image_maps runs the chosen writers in turn
 * while the document carries a borrowed name.
 */
#include "files/web/image_maps.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/files/volumes.h"
#include "app/text/text_formatting.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/shape.h"
#include "files/output_file.h"
#include "shapes/ShapeControlPoint.h"
#include "tbx_basics.h"

namespace {

constexpr int32_t kMapEstimate = 1028;
constexpr uint32_t kTextType = fourcc("TEXT");
constexpr uint32_t kTextCreator = fourcc("ttxt");
constexpr double kCircleTolerance = 0.2;

enum class AreaShape { kNone, kRectangle, kOval, kPolygon };

// The flags are tested in a fixed order, so a layer with both the rectangle and the polygon flag
// is a rectangle. kNone can also come back for a linked layer: it is counted as linked but gets no
// area.
AreaShape area_shape(const cruiser* item) {
  if (item->flags & kItemMapRectangle) return AreaShape::kRectangle;
  if (item->flags & kItemMapOval) return AreaShape::kOval;
  if (item->flags & kItemMapPolygon) return AreaShape::kPolygon;
  return AreaShape::kNone;
}

bool is_linked(const cruiser* item) { return !item->link_text.empty() && (item->flags & kItemMapArea); }

bool has_default_link(const canvas* c) { return (c->flags & kItemCanvasAttribute) && !c->link_text.empty(); }

// The centre, half sizes and radius of an oval area.
struct Oval {
  int32_t cx, cy, hw, hh, r;
};

// Integer halves of the bounds. Left 10, top 20, right 50, bottom 56 give the centre (30,38), half
// sizes 20 and 18 and the radius 18, the smaller of the two, so the circle does not reach past the
// shorter side.
Oval oval_of(const ShortRect& b) {
  Oval o;
  o.cx = (b.left + b.right) / 2;
  o.cy = (b.top + b.bottom) / 2;
  o.hw = (b.right - b.left) / 2;
  o.hh = std::abs((b.bottom - b.top) / 2);
  o.r = std::min(o.hh, o.hw);
  return o;
}

bool oval_is_circle(const Oval& o) {
  return o.hh != 0 && std::fabs(1.0 - static_cast<double>(o.hw) / o.hh) < kCircleTolerance;
}

// Rounds a 16.16 fixed-point value to the nearest integer, halves upwards: 1.5 (0x18000) gives 2,
// -1.5 gives -1. The sum is made in 64 bits because adding 0x8000 could overflow a value near the
// 32-bit limit.
int32_t whole(int32_t fixed) { return static_cast<int32_t>((static_cast<int64_t>(fixed) + 0x8000) >> 16); }

// Calls f(h, v) for every contour point of a shape layer.
template <typename F>
void for_each_point(const cruiser* item, F f) {
  // The kind must be tested before the cast below, which checks nothing itself.
  if (item->kind != kind_shape) return;
  const auto* s = static_cast<const shape*>(item);
  // points is dereferenced twice, so both levels are tested; if either is null, f is not called at
  // all.
  if (!s->points || !*s->points) return;
  const auto* p = reinterpret_cast<const ShapeControlPoint*>(*s->points);
  for (int16_t i = 0; i < s->point_count; ++i) f(whole(p[i].anchor[0]), whole(p[i].anchor[1]));
}

// An attribute value of the HTML map: the characters that would end or break it as entities.
std::string attribute(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // Each source character is looked at once, so the ampersands added here are not escaped again.
    // An apostrophe passes unchanged, which is enough only while the values stand between double
    // quotes.
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

void line(std::ostream& out, const std::string& text) { write_text_line(out, text.c_str()); }
// Adds no line end, so a polygon can be built up point by point and closed with line().
void piece(std::ostream& out, const std::string& text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); }

// The map file NAME + suffix: created under that name, the document's own name back at once.
std::ostream* open_map(canvas* c, const char* suffix) {
  // A copy, since the document's name is replaced on the next line and is needed again afterwards.
  const std::string name = c->file_name;
  c->set_file_name(name + suffix);
  // The output file's own message has told why; a lack of memory was none of it.
  std::ostream* out = create_document_output_file(c, kMapEstimate, kTextType, kTextCreator);
  if (!out) return nullptr;
  c->set_file_name(name);
  return out;
}

int16_t close_map(canvas* c, std::ostream* out) {
  bool good = !out->fail();
  // Buffered bytes may fail only when they are flushed, so the state is tested once more
  // afterwards, and the commit runs only for a stream that is still good.
  if (good) out->flush();
  good = good && !out->fail() && commit_document_output(out);
  // Released on success and on failure alike; the writers must not touch the stream after
  // close_map.
  release_document_output(out);
  if (!good) {
    error_alert(kWriteFailedMessage);
    flush_document_volume(c);
    return 1;
  }
  return 0;
}

// total grows for each layer the walk yields, linked only for those that pass is_linked, with or
// without a shape flag.
struct Counts {
  int32_t total = 0;
  int32_t linked = 0;
};

// Every layer from the top down (the client-side order).
template <typename F>
void walk_top_down(canvas* c, F f) {
  LayerTreeIterator walk;
  walk.Init(&c->children, false, false);
  while (cruiser* item = walk.Next()) f(item);
}

// Every layer from the bottom up (the server-side order).
template <typename F>
void walk_bottom_up(canvas* c, F f) {
  LayerWalker walk;
  walk.Init(&c->children, false, true);
  while (cruiser* item = walk.Next()) f(item);
}

}  // namespace

// A null text gives an empty line.
void write_text_line(std::ostream& out, const char* text) {
  if (text) out.write(text, static_cast<std::streamsize>(std::char_traits<char>::length(text)));
  out.write("\r\n", 2);
}

int16_t write_client_side_image_map(canvas* c) {
  if (!c) return -1;
  std::ostream* out_stream = open_map(c, "CS.htm");
  if (!out_stream) return -1;
  std::ostream& out = *out_stream;
  // Read after open_map has put the plain name back, so the image tag names the picture and not
  // the map: with the name "photo.jpg" the file is "photo.jpgCS.htm" and the tag refers to
  // "photo.jpg".
  const std::string name = c->file_name;
  const std::string quoted_name = attribute(name);
  line(out, "<!--");
  line(out, string_printf(" WWW Client Side Image Map file for '%s'", name.c_str()));
  line(out, "");
  line(out, "");
  line(out, "-->");
  line(out, string_printf("<img src=\"%s\" usemap=\"#%s\">", quoted_name.c_str(), quoted_name.c_str()));
  line(out, "");
  line(out, "");
  line(out, string_printf("<map name=\"%s\">", quoted_name.c_str()));
  Counts n;
  // The order matters here: where areas overlap, HTML takes the first one listed.
  walk_top_down(c, [&](cruiser* item) {
    ++n.total;
    if (!is_linked(item)) return;
    ++n.linked;
    const std::string link = attribute(item->link_text);
    const ShortRect& b = item->bounds;
    // Built before the switch because two cases use it: the rectangle itself and an oval too far
    // from round. HTML has no ellipse area, so such an oval becomes its bounding box.
    const std::string rect = string_printf("<area shape=\"rect\" href=\"%s\" coords=\"%d,%d,%d,%d\">", link.c_str(), b.left,
                                     b.top, b.right, b.bottom);
    switch (area_shape(item)) {
      case AreaShape::kRectangle: line(out, rect); break;
      case AreaShape::kOval: {
        const Oval o = oval_of(b);
        if (oval_is_circle(o))
          line(out, string_printf("<area shape=\"circle\" href=\"%s\" coords=\"%d,%d,%d\">", link.c_str(), o.cx, o.cy, o.r));
        else
          line(out, rect);
        break;
      }
      case AreaShape::kPolygon:
        if (item->kind == kind_shape) {
          piece(out, string_printf("<area shape=\"poly\" href=\"%s\" coords=", link.c_str()));
          piece(out, "\"");
          for_each_point(item, [&](int32_t h, int32_t v) { piece(out, string_printf("%d,%d,", h, v)); });
        }
        line(out, "\">");
        line(out, "");
        break;
      case AreaShape::kNone: break;
    }
  });
  // The default area covers the whole picture, so it has to follow the others or it would hide
  // them.
  if (has_default_link(c)) line(out, string_printf("<area shape=\"default\" href=\"%s\">", attribute(c->link_text).c_str()));
  line(out, "</map>");
  line(out, "");
  line(out, string_printf("<!-- %d total floaters, %d have URLs -->", n.total, n.linked));
  line(out, "");
  return close_map(c, out_stream);
}

int16_t write_cern_image_map(canvas* c) {
  if (!c) return -1;
  std::ostream* out_stream = open_map(c, "CERN.map");
  if (!out_stream) return -1;
  std::ostream& out = *out_stream;
  const std::string name = c->file_name;
  line(out, "#");
  line(out, string_printf("# WWW CERN Image Map file for '%s'", name.c_str()));
  line(out, "#");
  line(out, "#");
  line(out, "#");
  line(out, "");
  line(out, "default");
  Counts n;
  walk_bottom_up(c, [&](cruiser* item) {
    ++n.total;
    if (!is_linked(item)) return;
    ++n.linked;
    const char* link = item->link_text.c_str();
    const ShortRect& b = item->bounds;
    // The name is written before the shape is known, so a linked layer without a shape flag still
    // leaves this comment line.
    line(out, string_printf("# %s", item->name.c_str()));
    switch (area_shape(item)) {
      case AreaShape::kRectangle:
        line(out, string_printf("rectangle (%d,%d) (%d,%d) %s", b.left, b.top, b.right, b.bottom, link));
        break;
      case AreaShape::kOval: {
        // No roundness test here, unlike the client-side map: a flat oval also becomes a circle.
        // Bounds 10,20 to 110,60 give centre (60,40) and radius 20.
        const Oval o = oval_of(b);
        line(out, string_printf("circle (%d,%d) %d %s", o.cx, o.cy, o.r, link));
        break;
      }
      case AreaShape::kPolygon:
        if (item->kind == kind_shape) {
          piece(out, "polygon ");
          for_each_point(item, [&](int32_t h, int32_t v) { piece(out, string_printf("(%d,%d) ", h, v)); });
        }
        line(out, link);
        break;
      case AreaShape::kNone: break;
    }
  });
  if (has_default_link(c)) line(out, string_printf("default %s", c->link_text.c_str()));
  line(out, string_printf("# %d total floaters, %d have URLs", n.total, n.linked));
  line(out, "");
  return close_map(c, out_stream);
}

int16_t write_ncsa_image_map(canvas* c) {
  if (!c) return -1;
  std::ostream* out_stream = open_map(c, "NCSA.map");
  if (!out_stream) return -1;
  std::ostream& out = *out_stream;
  Counts n;
  walk_bottom_up(c, [&](cruiser* item) {
    ++n.total;
    if (!is_linked(item)) return;
    ++n.linked;
    const char* link = item->link_text.c_str();
    const ShortRect& b = item->bounds;
    line(out, string_printf("# %s", item->name.c_str()));
    switch (area_shape(item)) {
      case AreaShape::kRectangle:
        line(out, string_printf("rect %s %d,%d %d,%d", link, b.left, b.top, b.right, b.bottom));
        break;
      case AreaShape::kOval: {
        const Oval o = oval_of(b);
        // This format takes the centre and a point on the edge instead of a radius, so the radius
        // is added to the horizontal position: centre (60,40) with radius 20 gives 60,40 80,40.
        line(out, string_printf("circle %s %d,%d %d,%d", link, o.cx, o.cy, o.cx + o.r, o.cy));
        break;
      }
      case AreaShape::kPolygon:
        if (item->kind == kind_shape) {
          piece(out, string_printf("poly %s ", link));
          for_each_point(item, [&](int32_t h, int32_t v) { piece(out, string_printf("%d,%d ", h, v)); });
        }
        line(out, "");
        break;
      case AreaShape::kNone: break;
    }
  });
  if (has_default_link(c)) line(out, string_printf("default %s", c->link_text.c_str()));
  line(out, "");
  line(out, string_printf("# %d total floaters, %d have URLs", n.total, n.linked));
  line(out, "");
  return close_map(c, out_stream);
}

ImageMapFlags& web_image_map_flags() {
  static ImageMapFlags flags;
  return flags;
}

int16_t write_flagged_image_maps(canvas* c, const std::string& map_name) {
  if (!c) return 0;
  const ImageMapFlags& f = web_image_map_flags();
  if (!f.ncsa && !f.cern && !f.client_side) return 0;
  const std::string own = c->file_name;
  // The writers build their file names from the document's name, so lending it map_name directs
  // all of them without a further parameter.
  c->set_file_name(map_name);
  int16_t result = 0;
  if (f.ncsa) result = write_ncsa_image_map(c);
  if (result == 0 && f.cern) result = write_cern_image_map(c);
  if (result == 0 && f.client_side) result = write_client_side_image_map(c);
  c->set_file_name(own);
  return result;
}
