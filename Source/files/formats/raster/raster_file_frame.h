// What the flat raster readers and writers (BMP, PCX, TGA, PICT) share around their pixel
// loops: the numbered messages of string list 1, the canvas a reader fills, the progress of a
// row loop, exact reads from a stream that a damaged file may end early, and the checks a writer
// makes before its first byte and after its last.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

class canvas;
class IPictureDatabase;

constexpr int16_t kRasterEmptyCanvasAlert = 43;
constexpr int16_t kRasterNoCanvasAlert = 73;
constexpr int16_t kRasterBusyCursor = 4;
constexpr int16_t kImageTooLargeAlert = 1224;

// True after the message that gives the largest side a document can have, when a side of the
// image is larger than that: every reader tells a person the same thing for a picture it cannot
// hold, rather than blame memory or the file.
bool refuse_image_larger_than_a_canvas(int64_t height, int64_t width);

// The canvas a reader draws into: the current one made afresh (into_current, as a revert does)
// or a new one named after the file; null after alert 73.
canvas* raster_reader_canvas(int16_t height, int16_t width, const std::string& name, bool into_current);
// Undoes raster_reader_canvas when the file turns out to be damaged after the canvas was made:
// a new canvas is released; the current one keeps what was read so far.
void discard_reader_canvas(canvas* c, bool into_current);

// Exactly n bytes, or false (the stream then is failed); a damaged file never yields a guess.
bool read_exact(std::istream& in, void* out, std::streamsize n);
// The stream's length in bytes, the position left at 0 and the state cleared; -1 when it cannot
// be told.
int64_t stream_length(std::istream& in);

// A progress display titled by item `title_item` of string list 1.
void begin_row_progress(int16_t title_item);
// Row i of height rows done: i * 65536 / height, at most 65535, with the user's abort asked.
void report_row_progress(int32_t i, int32_t height);

// The writers' checks before the file: the busy cursor, then a canvas of at least one pixel
// each way (alert 43 otherwise).
bool begin_raster_write(const canvas* c);
// After the last row: the stream flushed and committed under the document's name; on failure
// alert 20 and the document's volume flushed. The stream is released either way. With write
// info, a successful save runs the document-info step.
bool finish_raster_write(canvas* c, std::ostream* out, bool write_info);
// The composite row y of the visible document, as every writer takes it.
void composited_row(canvas* c, int16_t y, uint32_t* row);
// The row's pixels packed in place into blue, green, red bytes (three bytes never overtake the
// four they come from); the packed bytes begin at the row's start.
uint8_t* pack_bgr_in_place(uint32_t* row, int32_t width);
// The database of the canvas's first mask channel (the head of its list), or null when the
// canvas has none or it has no database: what the writers take as the alpha of their pixels.
IPictureDatabase* first_mask_channel_database(canvas* c);
// The top byte of each of the width pixels of the row replaced by that row's value of the
// packed mask database (not inverted).
void merge_mask_into_top_bytes(IPictureDatabase* mask, int16_t row, int16_t width, uint32_t* pixels);
// The canvas's selection kept as a new mask channel, as files that carry alpha bring it: the
// selection switch on over the whole canvas. False when no channel could be made.
bool keep_selection_as_channel(canvas* c);

// Compressed rows read through a window that is topped up in one large read when less than half
// of it is unread, and again whenever a row needs more than is left, so that a row of many short
// packets never runs past it.
class StreamWindow {
 public:
  StreamWindow(std::istream& in, size_t size) : in_(in), bytes_(size) {}
  // Before each row.
  void top_up();
  // The next byte, or false at the end of the data.
  bool next(uint8_t& b);
  bool take(uint8_t* out, size_t n);

 private:
  void fill();
  std::istream& in_;
  std::vector<uint8_t> bytes_;
  size_t at_ = 0, end_ = 0;
};
