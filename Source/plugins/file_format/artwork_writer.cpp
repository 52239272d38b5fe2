/*
 * Walks a document's art tree depth first and writes it to a file as EPS artwork text.
 * write_artwork_file opens the file, asks the host for the first layer's top object and its
 * bounds, and writes header, tree and trailer in that order. Below write_art_tree,
 * write_art_object and write_children call each other down the nesting until write_path puts out a
 * single outline. The style named last travels by reference through the whole walk and mirrors the
 * colours and stroke settings the file already holds, so that settings in force can be left out.
 */
#include "plugins/file_format/artwork_writer.h"

#include "tbx_memory.h"

#include <algorithm>
#include <cstring>

#include "plugins/file_format/artwork_writer_text.h"
#include "tbx_file.h"

namespace FileFormatAI {

namespace {

// Segments are fetched in batches of this size into an array on the stack, so the memory used does
// not grow with the path.
constexpr int16_t kSegmentBatch = 64;

// Writes child and the siblings after it. A null child writes nothing, so a group without children
// comes out as its two bracket lines alone. The first nonzero code, a cancel included, ends the
// loop and goes up unchanged.
int32_t write_children(const ArtworkSuites& suites, KmwArtHandle child, KmwPathStyle& last, int16_t file,
                       int32_t& counter, int32_t total) {
  while (child) {
    // The next one is asked first, so that a child written can never lose its place.
    KmwArtHandle next = nullptr;
    int32_t r = suites.art->kmwGetArtSibling(child, &next);
    if (r != 0) return r;
    r = write_art_object(suites, child, last, file, counter, total, false);
    if (r != 0) return r;
    child = next;
  }
  return 0;
}

}  // namespace

// The cancel is asked for once per path, before any of it is written, so a cancel never leaves
// half an outline behind.
int32_t write_path(const ArtworkSuites& suites, KmwArtHandle path, KmwPathStyle& last, int16_t file,
                   int32_t& counter, int32_t total) {
  if (suites.user && suites.user->kmwUserAborted()) return kArtworkCancelled;
  int16_t count = 0;
  uint8_t closed = 0;
  KmwPathStyle style;
  int32_t r = suites.path->kmwGetPathSegmentCount(path, &count);
  if (r == 0) r = suites.path_style->kmwGetPathStyle(path, &style);
  if (r == 0) r = suites.path->kmwGetPathClosed(path, &closed);
  if (r != 0) return r;
  // A path without points has nothing to draw and would leave a paint line without a path.
  if (count <= 0) {
    ++counter;
    return 0;
  }
  write_style_changes(file, style, last);

  KmwPathSegment batch[kSegmentBatch];
  KmwPathSegment first, previous;
  // A path of 150 points is read as 64, 64 and 22. Its first point becomes the moveto, which
  // leaves 63 segments of the first batch. From then on previous carries the last point of one
  // batch into the next, because a curve needs the outgoing handle of the point before it.
  for (int16_t at = 0; at < count; at += kSegmentBatch) {
    const int16_t n = static_cast<int16_t>(std::min<int32_t>(kSegmentBatch, count - at));
    if ((r = suites.path->kmwGetPathSegments(path, at, n, batch)) != 0) return r;
    int32_t written;
    if (at == 0) {
      first = batch[0];
      write_moveto(file, first);
      written = write_segments(file, batch + 1, n - 1, first);
    } else {
      written = write_segments(file, batch, n, previous);
    }
    previous = batch[n - 1];
    if (at > 0 && written != 0) return written;
  }
  if ((r = suites.path_style->kmwGetPathStyle(path, &style)) != 0) return r;
  // The way back to the start is a segment of its own, with the outgoing handle of the last point
  // and the incoming handle of the first; that is why first is kept beyond its batch. It has to
  // come before the paint operator, which ends the path.
  if (closed) write_segments(file, &first, 1, previous);
  r = write_paint_operator(file, style, closed != 0);
  ++counter;
  if (suites.user) suites.user->kmwUpdateProgress(counter, total);
  return r;
}

int32_t write_art_object(const ArtworkSuites& suites, KmwArtHandle object, KmwPathStyle& last, int16_t file,
                         int32_t& counter, int32_t total, bool top) {
  int16_t type = kArtOther;
  int32_t r = suites.art->kmwGetArtType(object, &type);
  if (r != 0) return r;
  if (type == kArtPath) return write_path(suites, object, last, file, counter, total);
  if (type == kArtGroup) {
    KmwArtHandle child = nullptr;
    uint8_t clipped = 0;
    if ((r = suites.art->kmwGetArtFirstChild(object, &child)) != 0) return r;
    // Without the group suite clipped stays 0 and the group is written as a plain one. The same
    // flag picks the closing operator, so the pair matches.
    if (suites.group) suites.group->kmwGetGroupAttribute(object, &clipped);
    if (!top) write_artwork_text(file, clipped ? "q\r" : "u\r");
    if ((r = write_children(suites, child, last, file, counter, total)) != 0) return r;
    return top ? 0 : write_artwork_text(file, clipped ? "Q\r" : "U\r");
  }
  if (type == kArtCompoundPath) {
    KmwArtHandle child = nullptr;
    if ((r = suites.art->kmwGetArtFirstChild(object, &child)) != 0) return r;
    write_artwork_text(file, "*u\r");
    // A compound path is its own first member: its own outline comes first.
    if (child == object) {
      if ((r = write_path(suites, object, last, file, counter, total)) != 0) return r;
      if ((r = suites.art->kmwGetArtSibling(object, &child)) != 0) return r;
    }
    if ((r = write_children(suites, child, last, file, counter, total)) != 0) return r;
    return write_artwork_text(file, "*U\r");
  }
  return 0;
}

int32_t write_art_tree(const ArtworkSuites& suites, KmwArtHandle top, int16_t file) {
  int32_t paths = 0;
  if (suites.matching_art) {
    const KmwMatchingArtSpec every_path;
    TbxHandle matches = nullptr;
    suites.matching_art->kmwGetMatchingArt(&every_path, 1, &matches, &paths);
    // Only the count sets the progress; the list is the plug-in's to free.
    if (matches) tbx_free_handle(matches);
  }
  // Two percent are added to the count: 50 paths give 51 and 200 give 204, while below 50 the
  // division rounds the addition away. The product is taken in 64 bits because it would leave the
  // 32-bit range from about 21 million paths on.
  const int32_t total = static_cast<int32_t>(static_cast<int64_t>(paths) * 102 / 100);
  if (suites.user) suites.user->kmwUpdateProgress(0, total);
  KmwPathStyle last;
  // The starting style is written with no previous one to compare against, so that last and the
  // file agree before the first path asks for its differences.
  suites.path_style->kmwGetInitialPathStyle(&last);
  write_fill_color(file, last.fill_color);
  const int32_t setup = write_stroke_attributes(file, last, nullptr);
  int32_t counter = 0;
  const int32_t walked = write_art_object(suites, top, last, file, counter, total, true);
  return setup != 0 || walked != 0 ? 1 : 0;
}

int32_t write_artwork_file(const ArtworkSuites& suites, const unsigned char* name, int16_t volume,
                           uint32_t directory_id) {
  char title[256] = {};
  // The first byte of the name is its length, at most 255, so both 256-byte buffers hold it and
  // the zeroed title keeps a NUL at its end.
  std::memcpy(title, name + 1, name[0]);
  unsigned char file_name[256];
  std::memcpy(file_name, name, static_cast<size_t>(name[0]) + 1);
  // The file may exist already: it is then written over.
  tbx_create_file(volume, directory_id, file_name, kArtworkFileCreator, kArtworkFileType);
  int16_t file = 0;
  if (tbx_open_file(volume, directory_id, file_name, kTbxPermReadWrite, &file) != 0) return kArtworkCannotWrite;

  KmwLayerHandle layer = nullptr;
  KmwArtHandle top = nullptr;
  KmwFixedRect bounds;
  int32_t r = suites.layer->kmwGetFirstLayer(&layer);
  if (r == 0) r = suites.art->kmwGetFirstArtOfLayer(layer, &top);
  if (r == 0) r = suites.art->kmwGetArtBounds(top, &bounds);
  if (r != 0) {
    tbx_close_file(file);
    return r;
  }
  write_eps_header(file, bounds, title);
  write_art_tree(suites, top, file);
  r = write_eps_trailer(file);
  // What an older, longer file held past the new end would follow the trailer as garbage.
  int32_t end = 0;
  if (tbx_get_file_position(file, &end) == 0) tbx_set_eof(file, end);
  tbx_close_file(file);
  return r;
}

}  // namespace FileFormatAI
