/*
 * Smooths chosen bytes of a picture or its mask plane with passes of a small kernel whose taps
 * spread to 1, 2, 4 and so on, then fades in a last pass for the rest of the radius. The blur,
 * high-pass and unsharp methods describe their work in an Operation and go through run, which
 * binds the planes and picks the passes. A pass filters columns from source into scratch, then
 * rows from scratch back into source. Combining runs save the source first and mix it with the
 * smoothing afterwards. Progress goes through one shared relay.
 */
#include "effects/atrous/atrous_channel_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "color/numeric_rounding.h"
#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "tbx_memory.h"

namespace {

// Byte 3 at 255 means no opacity, so this pixel has weight 0 in the coverage-weighted kernel.
constexpr uint32_t kEmptyPixel = 0xFF000000u;
// Spare pixels that bind adds to the longer side. The colour passes need 2 * s more than the
// rectangle, so spacings up to 100 fit without a new allocation.
constexpr int16_t kLineSlack = 200;

// One relay for the whole program: run sets it and the passes report through it, so two runs must
// not overlap.
FilterProgressRelay g_relay;

int32_t byte_of(uint32_t v, int b) { return static_cast<int32_t>(v >> (8 * b) & 0xFF); }
// Keeps only the low 8 bits of x, so 260 would be stored as 4; callers clamp first where a result
// can leave 0 to 255.
uint32_t set_byte(uint32_t v, int b, int32_t x) {
  const uint32_t m = 0xFFu << (8 * b);
  return (v & ~m) | ((static_cast<uint32_t>(x) & 0xFF) << (8 * b));
}
int32_t clamp_byte(int32_t x) { return std::clamp(x, 0, 255); }

// The 16.16 weight of a fraction, rounded in double precision and cut toward zero.
int32_t weight_of(float f) { return static_cast<int32_t>(static_cast<double>(f) * 65536.0 + 0.5); }

// b moved toward y by the weight; the shift takes the floor, so a half goes up.
int32_t blend(int32_t b, int32_t y, int32_t w) {
  return b + static_cast<int32_t>((static_cast<int64_t>(y - b) * w + 32768) >> 16);
}

// The [1 2 1]/4 kernel with taps s apart over the bytes in `bytes` (a mask of byte numbers),
// a line's end samples standing in for the taps beyond it.
void filter_line(const uint32_t* x, uint32_t* y, int32_t n, int32_t s, uint32_t bytes) {
  for (int32_t j = 0; j < n; ++j) {
    // With samples 10, 20, 40 and s = 1, the middle becomes (10 + 40 + 40 + 2) >> 2 = 23; the
    // first uses itself as its left tap and becomes (10 + 20 + 20 + 2) >> 2 = 13.
    const uint32_t l = j >= s ? x[j - s] : x[0];
    const uint32_t r = j + s < n ? x[j + s] : x[n - 1];
    const uint32_t c = x[j];
    uint32_t out = y[j];
    for (int b = 0; b < 4; ++b)
      if (bytes >> b & 1) out = set_byte(out, b, (byte_of(l, b) + 2 * byte_of(c, b) + byte_of(r, b) + 2) >> 2);
    y[j] = out;
  }
}

// The kernel with colours weighted by opacity (255 minus byte 3); beyond the line's ends lie
// empty pixels, which carry no weight.
void filter_covered_line(const uint32_t* x, uint32_t* y, int32_t n, int32_t s) {
  for (int32_t j = 0; j < n; ++j) {
    const uint32_t l = j >= s ? x[j - s] : kEmptyPixel;
    const uint32_t r = j + s < n ? x[j + s] : kEmptyPixel;
    const uint32_t c = x[j];
    // The centre counts twice as in the plain kernel, so the weights sum to at most 4 x 255 =
    // 1020.
    const int32_t wl = 255 - byte_of(l, 3), wc = 2 * (255 - byte_of(c, 3)), wr = 255 - byte_of(r, 3);
    const int32_t total = wl + wc + wr;
    // No sample has any opacity, so there is no colour to average and the division would be by
    // zero.
    if (total == 0) {
      y[j] = kEmptyPixel;
      continue;
    }
    // An opaque neighbour of value 200 beside two empty pixels gives colour (200 x 255 + 127) /
    // 255 = 200, not a darkened 50, while byte 3 becomes (0 + 510 + 255 + 2) >> 2 = 191.
    uint32_t out = 0;
    for (int b = 0; b < 3; ++b)
      out = set_byte(out, b, (byte_of(l, b) * wl + byte_of(c, b) * wc + byte_of(r, b) * wr + total / 2) / total);
    y[j] = set_byte(out, 3, (byte_of(l, 3) + 2 * byte_of(c, 3) + byte_of(r, 3) + 2) >> 2);
  }
}

// A source pixel blended toward its coverage-weighted smoothing.
uint32_t blend_covered(uint32_t source, uint32_t filtered, int32_t w) {
  const int32_t s3 = byte_of(source, 3), f3 = byte_of(filtered, 3);
  // Byte 3 is blended first, because the result decides what happens to the colour. A fully empty
  // result gets colour 0, which makes it equal to kEmptyPixel.
  const int32_t top = clamp_byte(blend(s3, f3, w));
  uint32_t out = source;
  if (top == 255) {
    out = 0;
  } else if (s3 == 255) {
    // An empty source has no colour worth mixing, so the filtered colour is taken whole: source
    // byte 3 of 255 and filtered 191 at half weight give 223, with the colour unchanged.
    out = filtered;
  } else if (f3 != 255) {
    // When the filtered pixel is empty instead, this step is passed over and the source keeps its
    // own colour.
    for (int b = 0; b < 3; ++b) out = set_byte(out, b, clamp_byte(blend(byte_of(source, b), byte_of(filtered, b), w)));
  }
  return set_byte(out, 3, top);
}

// Counts the calls of one pass and hands each its share: k * step, summed in single precision.
class PassProgress {
 public:
  PassProgress(FilterProgressFn fn, int32_t calls) : fn_(fn), step_(1.0f / static_cast<float>(calls)) {}
  // Reports before adding, so five calls give 0, 0.2, 0.4, 0.6 and 0.8, and 1 is never sent. The
  // count given to the constructor must not be zero.
  void operator()() {
    if (fn_) fn_(done_);
    done_ += step_;
  }

 private:
  FilterProgressFn fn_;
  float step_;
  float done_ = 0.0f;
};

enum class RunAxis { column, row };

// Reads a run along one axis at line index c, starting at a, n long; what lies beyond the
// picture repeats the run's end values, or wraps round with the picture's wrap flag.
void read_run(const picture* p, IPictureDatabase* db, RunAxis axis, bool mask, int16_t c, int16_t a, int16_t n,
              uint32_t* buffer) {
  if (!p || !db || n <= 0) return;
  const bool column = axis == RunAxis::column;
  const int32_t along = column ? p->height : p->width;
  const int32_t across = column ? p->width : p->height;
  const bool wrap = p->wrap_around != 0;
  int32_t index = c;
  // The index is moved by one picture size at most, so c may lie no further than that outside the
  // picture when it wraps.
  if (index < 0) index = wrap ? index + across : 0;
  else if (index >= across) index = wrap ? index - across : across - 1;
  // Both axes hand the database the row first and the column second; for a column run that makes
  // the run's start the first argument, for a row run the line index.
  const auto get = [&](int32_t from, int32_t count, uint32_t* into) {
    if (count <= 0) return;
    const auto line = static_cast<int16_t>(index), first = static_cast<int16_t>(from),
               many = static_cast<int16_t>(count);
    if (column) {
      if (mask) db->pb_get_mask_column(first, line, many, into, 0);
      else db->pb_get_column(first, line, many, into);
    } else {
      if (mask) db->pb_get_mask(line, first, many, into, 0, false);
      else db->pb_get(line, first, many, into);
    }
  };
  // A run of 8 from -3 in a picture 10 long has head 3 and reads 5 values into buffer + 3. The
  // three before them come from positions 7 to 9 when wrapping, or else repeat buffer[3].
  const int32_t head = a < 0 ? -a : 0;
  const int32_t start = std::max<int32_t>(a, 0);
  const int32_t end = std::min<int32_t>(along, a + n);
  const int32_t middle = end - start;
  if (middle <= 0) return;  // a run wholly outside the picture: no caller makes one
  get(start, middle, buffer + head);
  if (head > 0) {
    if (wrap) get(along - head, head, buffer);
    else std::fill(buffer, buffer + head, buffer[head]);
  }
  // A run of 8 from 6 in the same picture has tail 4: values 4 to 7 of the buffer come from
  // positions 0 to 3, or repeat buffer[3]. The middle must be read before either fill, since the
  // fills copy its end values.
  const int32_t tail = a + n - along;
  if (tail > 0) {
    if (wrap) get(0, tail, buffer + n - tail);
    else std::fill(buffer + n - tail, buffer + n, buffer[n - tail - 1]);
  }
}

// Writes a run, clipped to the picture; nothing wraps.
void write_run(const picture* p, IPictureDatabase* db, RunAxis axis, bool mask, int16_t c, int16_t a, int16_t n,
               const uint32_t* buffer) {
  if (!p || !db) return;
  const bool column = axis == RunAxis::column;
  const int32_t along = column ? p->height : p->width;
  const int32_t across = column ? p->width : p->height;
  // A line outside the picture is dropped, so the extra columns of a colour pass may be passed in
  // without a check.
  if (c < 0 || c >= across) return;
  int32_t start = a, count = n;
  // For a start of -3 the first three values are skipped and the count shrinks by three, so the
  // remaining values land at their own positions.
  if (start < 0) {
    buffer += -start;
    count += start;
    start = 0;
  }
  if (start >= along || start + count <= 0) return;
  count = std::min(count, along - start);
  const auto first = static_cast<int16_t>(start), many = static_cast<int16_t>(count);
  if (column) {
    if (mask) db->pb_put_mask_column(first, c, many, buffer, 0);
    else db->pb_put_column(first, c, many, buffer);
  } else {
    if (mask) db->pb_put_mask(c, first, many, buffer, 0, false);
    else db->pb_put(c, first, many, buffer);
  }
}

}  // namespace

FilterProgressRelay& filter_progress_relay() { return g_relay; }

// Turns one pass's fraction into the whole run's: with three equal shares, half of the second pass
// is 1/3 + 1/3 x 0.5 = 0.5.
void report_filter_progress(float fraction) {
  if (g_relay.callback) g_relay.callback(g_relay.base + g_relay.scale * fraction);
}

// The margin is the floor of 1.25 radii plus one pixel: radius 10 gives 12.5, then 12 + 1 = 13.
// Radius 0 needs none.
int16_t smoothing_margin(float radius) {
  if (radius == 0.0f) return 0;
  const float reach = radius + radius * 0.25f;
  return static_cast<int16_t>(floor_to_short(reach) + 1);
}

AtrousChannelFilter::AtrousChannelFilter() = default;

AtrousChannelFilter::~AtrousChannelFilter() {
  if (line) tbx_free_block(line);
  if (work) tbx_free_block(work);
  line = work = nullptr;
  scratch.release();
  source.release();
}

// The members are set even when the lines cannot be allocated, and run reads rect before it looks
// at the result. The type is written ::picture because the member named picture hides it here.
bool AtrousChannelFilter::bind(::picture* target, picture_database source_plane, picture_database scratch_plane,
                               const ShortRect* area) {
  picture = target;
  source = source_plane;
  scratch = scratch_plane;
  rect = *area;
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  const auto height = static_cast<int16_t>(rect.bottom - rect.top);
  return reserve_lines(static_cast<int16_t>(std::max(height, width) + kLineSlack));
}

// Sizes are in pixels of 4 bytes, and the lines only grow. A larger request discards their
// contents, so call it before filling them. On failure both pointers are null and capacity is 0,
// never one line without the other.
bool AtrousChannelFilter::reserve_lines(int32_t n) {
  if (capacity >= n) return true;
  if (line) tbx_free_block(line);
  if (work) tbx_free_block(work);
  line = work = nullptr;
  capacity = 0;
  if (n <= 0) return false;
  line = reinterpret_cast<uint32_t*>(tbx_alloc_block(n * 4));
  if (line) work = reinterpret_cast<uint32_t*>(tbx_alloc_block(n * 4));
  if (!line || !work) {
    if (line) tbx_free_block(line);
    line = nullptr;
    return false;
  }
  capacity = n;
  return true;
}

// This wrapper and its seven siblings take row before column for either axis, while read_run and
// write_run want the line index first, so the two are swapped for columns. The plane handle comes
// in by value and is released here.
void AtrousChannelFilter::get_pixel_column(::picture* target, picture_database plane, int16_t row, int16_t column,
                                           int16_t count, uint32_t* buffer) {
  read_run(target, plane.database(), RunAxis::column, false, column, row, count, buffer);
  plane.release();
}

void AtrousChannelFilter::get_pixel_row(::picture* target, picture_database plane, int16_t row, int16_t column,
                                        int16_t count, uint32_t* buffer) {
  read_run(target, plane.database(), RunAxis::row, false, row, column, count, buffer);
  plane.release();
}

void AtrousChannelFilter::put_pixel_column(::picture* target, picture_database plane, int16_t row, int16_t column,
                                           int16_t count, const uint32_t* buffer) {
  write_run(target, plane.database(), RunAxis::column, false, column, row, count, buffer);
  plane.release();
}

void AtrousChannelFilter::put_pixel_row(::picture* target, picture_database plane, int16_t row, int16_t column,
                                        int16_t count, const uint32_t* buffer) {
  write_run(target, plane.database(), RunAxis::row, false, row, column, count, buffer);
  plane.release();
}

void AtrousChannelFilter::get_mask_column(::picture* target, picture_database plane, int16_t row, int16_t column,
                                          int16_t count, uint32_t* buffer) {
  read_run(target, plane.database(), RunAxis::column, true, column, row, count, buffer);
  plane.release();
}

void AtrousChannelFilter::get_mask_row(::picture* target, picture_database plane, int16_t row, int16_t column,
                                       int16_t count, uint32_t* buffer) {
  read_run(target, plane.database(), RunAxis::row, true, row, column, count, buffer);
  plane.release();
}

void AtrousChannelFilter::put_mask_column(::picture* target, picture_database plane, int16_t row, int16_t column,
                                          int16_t count, const uint32_t* buffer) {
  write_run(target, plane.database(), RunAxis::column, true, column, row, count, buffer);
  plane.release();
}

void AtrousChannelFilter::put_mask_row(::picture* target, picture_database plane, int16_t row, int16_t column,
                                       int16_t count, const uint32_t* buffer) {
  write_run(target, plane.database(), RunAxis::row, true, row, column, count, buffer);
  plane.release();
}

// The top-byte, mask-plane and coverage-weighted passes: down the rectangle's columns into the
// scratch plane, then along its rows back into the source; weight < 0 is a full pass.
void AtrousChannelFilter::edge_pass(bool mask, int16_t s, int32_t weight, FilterProgressFn progress, bool covered) {
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  const auto height = static_cast<int16_t>(rect.bottom - rect.top);
  // The lines are not grown here, so they must already hold the longer side; bind reserves that.
  // If they do not, the pass leaves both planes alone.
  if (!line || !work || width <= 0 || height <= 0 || capacity < std::max(width, height)) return;
  // The mask plane keeps its value in byte 0, while the top-byte pass works on byte 3. The covered
  // kernel handles all four bytes and ignores this mask.
  const uint32_t bytes = mask ? 0x1u : 0x8u;
  const auto get_column = mask ? &AtrousChannelFilter::get_mask_column : &AtrousChannelFilter::get_pixel_column;
  const auto put_column = mask ? &AtrousChannelFilter::put_mask_column : &AtrousChannelFilter::put_pixel_column;
  const auto get_row = mask ? &AtrousChannelFilter::get_mask_row : &AtrousChannelFilter::get_pixel_row;
  const auto put_row = mask ? &AtrousChannelFilter::put_mask_row : &AtrousChannelFilter::put_pixel_row;
  const auto smooth = [&](int32_t n) {
    if (covered) {
      filter_covered_line(line, work, n, s);
    } else {
      // filter_line writes one byte per pixel here; the copy supplies the other three, which would
      // otherwise be left from an earlier line.
      std::memcpy(work, line, static_cast<size_t>(n) * 4);
      filter_line(line, work, n, s, bytes);
    }
  };
  PassProgress step(progress, width + height);
  // The columns stay inside the rectangle, so the kernel's own end rule decides what its border
  // pixels see: repeated ends, or empty pixels for the covered pass.
  for (int16_t i = 0; i < width; ++i) {
    const auto c = static_cast<int16_t>(rect.left + i);
    (this->*get_column)(picture, source, rect.top, c, height, line);
    smooth(height);
    (this->*put_column)(picture, scratch, rect.top, c, height, work);
    step();
  }
  for (int16_t j = 0; j < height; ++j) {
    const auto r = static_cast<int16_t>(rect.top + j);
    (this->*get_row)(picture, scratch, r, rect.left, width, line);
    smooth(width);
    // The smoothed row is already in work, so line can be reused for the source row. That row is
    // still unsmoothed, since the column loop wrote only to scratch and this row is put back after
    // the blend.
    if (weight >= 0) {
      (this->*get_row)(picture, source, r, rect.left, width, line);
      for (int16_t k = 0; k < width; ++k) {
        if (covered) {
          line[k] = blend_covered(line[k], work[k], weight);
        } else {
          const int b = mask ? 0 : 3;
          // No clamp is needed: run holds the weight between 0 and 65536, so the blend stays
          // between its two byte values.
          line[k] = set_byte(line[k], b, blend(byte_of(line[k], b), byte_of(work[k], b), weight));
        }
      }
      (this->*put_row)(picture, source, r, rect.left, width, line);
    } else {
      (this->*put_row)(picture, source, r, rect.left, width, work);
    }
    step();
  }
}

// The colour passes: each line is read s beyond the rectangle at both ends so that every pixel
// written has its real neighbours.
void AtrousChannelFilter::color_stage(int16_t s, int32_t weight, FilterProgressFn progress, uint8_t top,
                                      bool fraction) {
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  const auto height = static_cast<int16_t>(rect.bottom - rect.top);
  if (width <= 0 || height <= 0) return;
  const uint32_t bytes = top ? 0xFu : 0x7u;
  const int16_t margin = fraction ? 0 : s;
  const auto tall = static_cast<int16_t>(height + 2 * s), wide = static_cast<int16_t>(width + 2 * s);
  // The count matches the loops below: a full pass filters width + 2 * s columns and height rows,
  // and a fraction pass width columns.
  PassProgress step(progress, fraction ? width + height : width + 2 * s + height);
  if (!reserve_lines(tall)) return;
  // A full pass also filters the s columns on either side of the rectangle, because the row loop
  // reads them back from scratch as neighbours.
  for (int32_t i = -margin; i < width + margin; ++i) {
    const auto c = static_cast<int16_t>(rect.left + i);
    get_pixel_column(picture, source, static_cast<int16_t>(rect.top - s), c, tall, line);
    std::memcpy(work, line, static_cast<size_t>(tall) * 4);
    filter_line(line, work, tall, s, bytes);
    // The line starts s rows above the rectangle, so work + s is the pixel at rect.top. Only the
    // rectangle's height is written.
    put_pixel_column(picture, scratch, rect.top, c, height, work + s);
    step();
  }
  // Rows may need longer lines than columns did. The old contents can go, as the column results
  // are already in scratch.
  if (!reserve_lines(wide)) return;
  for (int16_t j = 0; j < height; ++j) {
    const auto r = static_cast<int16_t>(rect.top + j);
    get_pixel_row(picture, scratch, r, static_cast<int16_t>(rect.left - s), wide, line);
    std::memcpy(work, line, static_cast<size_t>(wide) * 4);
    filter_line(line, work, wide, s, bytes);
    // The filtered values are in work, so line is free to take the original row at the same offset
    // s, keeping out[k] and work[s + k] on the same pixel. Bytes outside the mask stay those of
    // the source.
    if (fraction) {
      uint32_t* out = line + s;
      get_pixel_row(picture, source, r, rect.left, width, out);
      for (int16_t k = 0; k < width; ++k)
        for (int b = 0; b < 4; ++b)
          if (bytes >> b & 1)
            out[k] = set_byte(out[k], b, clamp_byte(blend(byte_of(out[k], b), byte_of(work[s + k], b), weight)));
      put_pixel_row(picture, source, r, rect.left, width, out);
    } else {
      put_pixel_row(picture, source, r, rect.left, width, work + s);
    }
    step();
  }
}

// A negative weight asks edge_pass for a full pass, which writes the smoothed row without reading
// the source again.
void AtrousChannelFilter::smooth_top_pass(int16_t s, FilterProgressFn progress) { edge_pass(false, s, -1, progress, false); }
void AtrousChannelFilter::smooth_top_fraction(int16_t s, float f, FilterProgressFn progress) {
  edge_pass(false, s, weight_of(f), progress, false);
}
void AtrousChannelFilter::smooth_mask_pass(int16_t s, FilterProgressFn progress) { edge_pass(true, s, -1, progress, false); }
void AtrousChannelFilter::smooth_mask_fraction(int16_t s, float f, FilterProgressFn progress) {
  edge_pass(true, s, weight_of(f), progress, false);
}
// The weight of 0 is not read here: the false flag selects the full pass, unlike edge_pass, where
// the sign of the weight does.
void AtrousChannelFilter::smooth_color_pass(int16_t s, FilterProgressFn progress, uint8_t top) {
  color_stage(s, 0, progress, top, false);
}
void AtrousChannelFilter::smooth_color_fraction(int16_t s, float f, FilterProgressFn progress, uint8_t top) {
  color_stage(s, weight_of(f), progress, top, true);
}
void AtrousChannelFilter::smooth_covered_pass(int16_t s, FilterProgressFn progress) {
  edge_pass(false, s, -1, progress, true);
}
void AtrousChannelFilter::smooth_covered_fraction(int16_t s, float f, FilterProgressFn progress) {
  edge_pass(false, s, weight_of(f), progress, true);
}

// What an operation smooths and how it combines the smoothing with the plane as it was.
struct AtrousChannelFilter::Operation {
  Family family;
  // When this is false, no copy is saved and combine_rows does not run, so combine, bytes,
  // highlight and shadow go unread.
  bool combines;
  Combine combine;
  uint32_t bytes;   // the bytes processed (mask byte 0 for the mask plane)
  uint8_t top;      // the colour passes smooth byte 3 too
  // Gains in 16.16, so 65536 adds the whole difference between the original and the smoothing.
  int32_t highlight, shadow;
};

// top matters to the colour family alone; the other families fix their bytes themselves.
void AtrousChannelFilter::full_pass(Family family, int16_t s, FilterProgressFn progress, uint8_t top) {
  switch (family) {
    case Family::top: smooth_top_pass(s, progress); break;
    case Family::mask: smooth_mask_pass(s, progress); break;
    case Family::color: smooth_color_pass(s, progress, top); break;
    case Family::covered: smooth_covered_pass(s, progress); break;
  }
}

void AtrousChannelFilter::fraction_pass(Family family, int16_t s, float f, FilterProgressFn progress, uint8_t top) {
  switch (family) {
    case Family::top: smooth_top_fraction(s, f, progress); break;
    case Family::mask: smooth_mask_fraction(s, f, progress); break;
    case Family::color: smooth_color_fraction(s, f, progress, top); break;
    case Family::covered: smooth_covered_fraction(s, f, progress); break;
  }
}

// Uses line as its row buffer and reads the rectangle as given, without the clipping of read_run.
// It reports to the caller's callback directly, so it applies the relay's base and scale itself.
void AtrousChannelFilter::copy_rows(picture_database from, picture_database to, bool mask, FilterProgressFn callback) {
  IPictureDatabase* in = from.database();
  IPictureDatabase* out = to.database();
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  const auto height = static_cast<int16_t>(rect.bottom - rect.top);
  for (int16_t j = 0; in && out && j < height; ++j) {
    const auto r = static_cast<int16_t>(rect.top + j);
    if (mask) {
      in->pb_get_mask(r, rect.left, width, line, 0, false);
      out->pb_put_mask(r, rect.left, width, line, 0, false);
    } else {
      in->pb_get(r, rect.left, width, line);
      out->pb_put(r, rect.left, width, line);
    }
    if (callback) callback(static_cast<float>(j) / static_cast<float>(height) * g_relay.scale + g_relay.base);
  }
}

// source now holds the smoothed values and saved the original ones; the combined row replaces the
// smoothed row in source.
void AtrousChannelFilter::combine_rows(const Operation& op, picture_database saved, FilterProgressFn callback) {
  IPictureDatabase* now = source.database();
  IPictureDatabase* before = saved.database();
  const bool mask = op.family == Family::mask;
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  const auto height = static_cast<int16_t>(rect.bottom - rect.top);
  for (int16_t j = 0; now && before && j < height; ++j) {
    const auto r = static_cast<int16_t>(rect.top + j);
    if (mask) {
      now->pb_get_mask(r, rect.left, width, line, 0, false);
      before->pb_get_mask(r, rect.left, width, work, 0, false);
    } else {
      now->pb_get(r, rect.left, width, line);
      before->pb_get(r, rect.left, width, work);
    }
    for (int16_t k = 0; k < width; ++k) {
      // Starts from the smoothed pixel, so a byte that is skipped below without being restored
      // keeps the value source has now.
      uint32_t out = line[k];
      for (int b = 0; b < 4; ++b) {
        const int32_t o = byte_of(work[k], b);
        if (!(op.bytes >> b & 1)) {
          // The colour operations give back what they did not process; the top-byte family
          // never touched the colour bytes.
          if (op.family == Family::color) out = set_byte(out, b, o);
          continue;
        }
        const int32_t m = byte_of(line[k], b);
        const int32_t d = o - m;
        int32_t v = 0;
        if (op.combine == Combine::high_pass) {
          // Equal values give mid-grey 128. An original of 120 over a smoothing of 100 gives 148,
          // and 250 over 50 gives 328, which the clamp holds at 255.
          v = d + 128;
        } else {
          // Pixels brighter than their smoothing use the highlight gain, the others the shadow
          // gain. With 1.5, 120 over 100 becomes 120 + 30 = 150; with 0.5, 80 over 100 becomes 80
          // - 10 = 70. The shift takes the floor, so at gain 0.5 a difference of 1 adds 0 and -1
          // subtracts 1.
          const int64_t gain = d >= 1 ? op.highlight : op.shadow;
          v = o + static_cast<int32_t>((static_cast<int64_t>(d) * gain) >> 16);
        }
        out = set_byte(out, b, clamp_byte(v));
      }
      line[k] = out;
    }
    if (mask) now->pb_put_mask(r, rect.left, width, line, 0, false);
    else now->pb_put(r, rect.left, width, line);
    if (callback) callback(static_cast<float>(j) / static_cast<float>(height) * g_relay.scale + g_relay.base);
  }
}

void AtrousChannelFilter::run(const Operation& op, ::picture* target, picture_database source_plane,
                              picture_database scratch_plane, picture_database* saved, const ShortRect* area,
                              float radius, FilterProgressFn callback) {
  // bind stores its own handles in the members, which the passes use from here on; the two
  // parameters can therefore be released at once, before the early return.
  const bool bound = bind(target, source_plane, scratch_plane, area);
  source_plane.release();
  scratch_plane.release();
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  const auto height = static_cast<int16_t>(rect.bottom - rect.top);
  // A rectangle narrower than two pixels has no pass that fits it, and without lines nothing
  // may be filtered: both leave the plane as it is.
  if (!bound || radius == 0.0f || width < 2 || height < 2) return;
  // Limits the tap spacing to half the shorter side: a 100 x 60 rectangle gives log2(30) = 4.9, so
  // 4, and the widest spacing is 16.
  const int16_t size_levels =
      floor_to_short(std::log(std::min(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f)) /
                     std::log(2.0f));
  // Each full pass doubles the spacing, so the radius counts as its base-2 logarithm. In that
  // rectangle radius 6 gives 2.585: passes at 1 and 2, then one at 4 with weight 0.585. A radius
  // of 1 or less gives 0, so no full pass runs and the last one has weight 0.
  const float g = std::max(0.0f, std::log(radius) / std::log(2.0f));
  const int16_t levels = std::min(size_levels, floor_to_short(g));
  // A radius beyond what the rectangle allows would blend the last pass in by more than one
  // whole pass and overshoot; it is held at one.
  const float f = std::min(g - static_cast<float>(levels), 1.0f);
  g_relay.callback = callback;
  // The shares are equal: one for each full pass, one for the fraction pass, and two more for
  // saving and combining. Two levels with combining make fifths.
  g_relay.scale = 1.0f / static_cast<float>(levels + (op.combines ? 3 : 1));
  g_relay.base = 0.0f;
  if (op.combines) {
    // The copy must come before the first pass, because the passes write their result back into
    // source.
    copy_rows(source, *saved, op.family == Family::mask, callback);
    g_relay.base = g_relay.scale;
  }
  for (int16_t i = 0; i < levels; ++i) {
    full_pass(op.family, static_cast<int16_t>(1 << i), report_filter_progress, op.top);
    g_relay.base += g_relay.scale;
  }
  // Runs even when no full pass did; the spacing is the next power of two after the last full
  // pass.
  fraction_pass(op.family, static_cast<int16_t>(1 << levels), f, report_filter_progress, op.top);
  g_relay.base += g_relay.scale;
  if (op.combines) combine_rows(op, *saved, callback);
}

// Combine::high_pass only fills the field here: without combining it is not read, which is also
// why saved can be null.
void AtrousChannelFilter::blur_top(::picture* target, picture_database source_plane, picture_database scratch_plane,
                                   const ShortRect* area, float radius, FilterProgressFn callback) {
  run(Operation{Family::top, false, Combine::high_pass, 0x8, 0, 0, 0}, target, source_plane, scratch_plane, nullptr,
      area, radius, callback);
}

void AtrousChannelFilter::blur_mask_plane(::picture* target, picture_database source_plane,
                                          picture_database scratch_plane, const ShortRect* area, float radius,
                                          FilterProgressFn callback) {
  run(Operation{Family::mask, false, Combine::high_pass, 0x1, 0, 0, 0}, target, source_plane, scratch_plane, nullptr,
      area, radius, callback);
}

void AtrousChannelFilter::blur_color(::picture* target, picture_database source_plane, picture_database scratch_plane,
                                     const ShortRect* area, float radius, FilterProgressFn callback, uint8_t top) {
  run(Operation{Family::color, false, Combine::high_pass, top ? 0xFu : 0x7u, top, 0, 0}, target, source_plane,
      scratch_plane, nullptr, area, radius, callback);
}

// The covered family smooths colour and byte 3 together, so transparent neighbours do not bleed
// their colour into the result.
void AtrousChannelFilter::blur_covered_color(::picture* target, picture_database source_plane,
                                             picture_database scratch_plane, const ShortRect* area, float radius,
                                             FilterProgressFn callback) {
  run(Operation{Family::covered, false, Combine::high_pass, 0xF, 0, 0, 0}, target, source_plane, scratch_plane,
      nullptr, area, radius, callback);
}

void AtrousChannelFilter::high_pass_top(::picture* target, picture_database source_plane,
                                        picture_database scratch_plane, picture_database saved, const ShortRect* area,
                                        float radius, FilterProgressFn callback) {
  run(Operation{Family::top, true, Combine::high_pass, 0x8, 0, 0, 0}, target, source_plane, scratch_plane, &saved,
      area, radius, callback);
}

void AtrousChannelFilter::high_pass_mask_plane(::picture* target, picture_database source_plane,
                                               picture_database scratch_plane, picture_database saved,
                                               const ShortRect* area, float radius, FilterProgressFn callback) {
  run(Operation{Family::mask, true, Combine::high_pass, 0x1, 0, 0, 0}, target, source_plane, scratch_plane, &saved,
      area, radius, callback);
}

// The same byte choice goes in twice: top decides what the passes smooth, and the mask decides
// what combine_rows turns into a difference.
void AtrousChannelFilter::high_pass_color(::picture* target, picture_database source_plane,
                                          picture_database scratch_plane, picture_database saved,
                                          const ShortRect* area, float radius, FilterProgressFn callback, uint8_t top) {
  run(Operation{Family::color, true, Combine::high_pass, top ? 0xFu : 0x7u, top, 0, 0}, target, source_plane,
      scratch_plane, &saved, area, radius, callback);
}

void AtrousChannelFilter::unsharp_top(::picture* target, picture_database source_plane, picture_database scratch_plane,
                                      picture_database saved, const ShortRect* area, float radius, float highlight,
                                      float shadow, FilterProgressFn callback) {
  run(Operation{Family::top, true, Combine::unsharp, 0x8, 0, weight_of(highlight), weight_of(shadow)}, target,
      source_plane, scratch_plane, &saved, area, radius, callback);
}

void AtrousChannelFilter::unsharp_mask_plane(::picture* target, picture_database source_plane,
                                             picture_database scratch_plane, picture_database saved,
                                             const ShortRect* area, float radius, float highlight, float shadow,
                                             FilterProgressFn callback) {
  run(Operation{Family::mask, true, Combine::unsharp, 0x1, 0, weight_of(highlight), weight_of(shadow)}, target,
      source_plane, scratch_plane, &saved, area, radius, callback);
}

void AtrousChannelFilter::unsharp_color(::picture* target, picture_database source_plane,
                                        picture_database scratch_plane, picture_database saved, const ShortRect* area,
                                        float radius, float highlight, float shadow, uint8_t red, uint8_t green,
                                        uint8_t blue, FilterProgressFn callback, uint8_t top) {
  // Bit 0 is blue, 1 green, 2 red and 3 the top byte. With red alone the mask is 0x4; the passes
  // still smooth all three colours, and combine_rows puts the original blue and green back.
  const uint32_t bytes = (blue ? 0x1u : 0) | (green ? 0x2u : 0) | (red ? 0x4u : 0) | (top ? 0x8u : 0);
  run(Operation{Family::color, true, Combine::unsharp, bytes, top, weight_of(highlight), weight_of(shadow)}, target,
      source_plane, scratch_plane, &saved, area, radius, callback);
}
