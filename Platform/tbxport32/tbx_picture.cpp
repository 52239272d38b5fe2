/*
 * Captures drawing as a picture and plays pictures back into the current port. Recording swaps the
 * port's pixel map for a 32-bit canvas kept in a static record; ending it puts the old map back
 * and stores the canvas as a bottom-up bitmap behind the picture header. Playback saves the port,
 * tries that bitmap form first, and otherwise feeds the data through a big-endian reader to an
 * interpreter of version 1 and 2 opcodes, which maps frame coordinates onto the destination.
 * Opening must come before ending, and one recording runs at a time. The read procedure reports
 * the end of its data through a second static record.
 */
#include "tbx_picture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_paint.h"
#include "tbx_picture_internal.h"
#include "tbx_port.h"
#include "tbx_region.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
// This and the pixel count limit work together: 16384 by 16384 passes the side test but is over
// 64000000 pixels, while 8000 by 8000 is exactly the limit and is accepted.
constexpr int32_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = 64000000;
constexpr uint32_t kDibInfoHeaderBytes = 40;

// ---------------------------------------------------------------------------------------
// Recording.

struct Recording {
  bool active = false;
  TbxCGrafPort* port = nullptr;
  TbxHandle picture = nullptr;
  ShortRect frame;
  // Backing store of the canvas. The canvas holds a raw pointer into it, so it must not be resized
  // while a recording is active.
  std::vector<uint32_t> pixels;
  TbxPixMap canvas;
  // A map handle is a pointer to a pointer, so the address of this member serves as the handle
  // installed in the port.
  TbxPixMap* canvas_ptr = &canvas;
  TbxPixMapHandle saved_map = nullptr;  // the port's map before the recording
  TbxPixMap* saved_record = nullptr;    // what it pointed at, for copies aimed at it
};

// The record is a function static, which keeps the address of canvas_ptr fixed for as long as a
// port may hold it.
Recording& rec() {
  static Recording r;
  return r;
}

TbxPixMapHandle canvas_handle() { return &rec().canvas_ptr; }

// The header's size field has 16 bits, so larger sizes wrap: 70000 is stored as 4464. Playback
// takes the length from the handle instead.
int16_t pic_size_of(int32_t bytes) { return static_cast<int16_t>(static_cast<uint16_t>(bytes & 0xFFFF)); }

// Writing byte by byte gives the little-endian layout on any host and needs no alignment of the
// target.
void put_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put_le32(uint8_t* p, uint32_t v) {
  put_le16(p, static_cast<uint16_t>(v));
  put_le16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Shared by the normal end and by the loss of the port. The picture handle is neither freed nor
// cleared here; it stays with whoever opened the picture.
void stop_recording() {
  Recording& r = rec();
  // The old map goes back only if the canvas is still installed, so a map set by someone else
  // during the recording is left in place.
  if (r.port && r.port->portPixMap == canvas_handle()) r.port->portPixMap = r.saved_map;
  r.active = false;
  r.port = nullptr;
  r.saved_map = nullptr;
  r.saved_record = nullptr;
  r.pixels.clear();
  // clear() alone keeps the capacity, and a canvas at the pixel limit takes 256000000 bytes.
  r.pixels.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------
// Picture data: from the handle, or through the port's read procedure.

struct StandardProcs {
  static void get_pic(void*, int16_t) {}  // marks the standard procedures; never called
  static void comment(int16_t, int16_t, TbxHandle) {}
};

// These flags are static because the exported functions that set them receive no pointer to a
// running playback.
struct PlaybackState {
  bool keep_alpha = false;
  bool data_ended = false;  // the read procedure has no more picture data
};
PlaybackState& playback() {
  static PlaybackState s;
  return s;
}

// Reads the big-endian picture stream from memory or from a read procedure. Failure is sticky and
// yields zeros, so a caller can read several fields in a row and test ok() once before using them.
class Source {
 public:
  Source(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit Source(TbxGetPicProc proc) : proc_(proc) {}

  // False once the data ran out (what was asked for then reads as zeros).
  bool ok() const { return ok_; }
  size_t consumed() const { return consumed_; }

  void read(void* out, size_t n) {
    auto* o = static_cast<uint8_t*>(out);
    if (proc_) {
      while (n > 0) {
        // The procedure takes a signed 16-bit count, so large reads are split: 40000 bytes become
        // 16384, 16384 and 7232.
        int16_t chunk = static_cast<int16_t>(std::min<size_t>(n, 0x4000));
        // After a failure the procedure is not called again; the loop goes on just to zero the
        // rest of the output.
        if (ok_) proc_(o, chunk);
        // Data the procedure says it does not have ends the picture like data a handle lacks.
        if (!ok_ || playback().data_ended) {
          std::memset(o, 0, static_cast<size_t>(chunk));
          ok_ = false;
        }
        o += chunk;
        n -= static_cast<size_t>(chunk);
        consumed_ += static_cast<size_t>(chunk);
      }
      return;
    }
    // A short read keeps what exists: with 3 bytes left and 8 requested, 3 are copied, 5 become
    // zero and the source is marked as ended.
    size_t have = ok_ && pos_ < size_ ? std::min(n, size_ - pos_) : 0;
    if (have) std::memcpy(o, data_ + pos_, have);
    if (have < n) {
      std::memset(o + have, 0, n - have);
      ok_ = false;
    }
    pos_ += have;
    // This counts the bytes requested, including those that were zeroed, whereas pos_ counts the
    // bytes really taken from memory.
    consumed_ += n;
  }
  // A read procedure cannot seek, so skipped data is really read, in pieces of up to 512 bytes.
  // The loop stops at the end of the data, which keeps a huge damaged length from spinning.
  void skip(size_t n) {
    uint8_t buf[512];
    while (n > 0 && ok_) {
      size_t c = std::min(n, sizeof buf);
      read(buf, c);
      n -= c;
    }
  }
  uint8_t u8() {
    uint8_t b = 0;
    read(&b, 1);
    return b;
  }
  uint16_t u16() {
    uint8_t b[2];
    read(b, 2);
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
  }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() {
    // The high half is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated.
    uint32_t hi = u16();
    return hi << 16 | u16();
  }
  ShortRect rect() {
    ShortRect r;
    r.top = i16();
    r.left = i16();
    r.bottom = i16();
    r.right = i16();
    return r;
  }
  ShortPoint point() {
    ShortPoint p;
    // Points are stored with the vertical coordinate first.
    p.v = i16();
    p.h = i16();
    return p;
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  TbxGetPicProc proc_ = nullptr;
  bool ok_ = true;
  size_t consumed_ = 0;
};

// Picture coordinates (the frame) -> the destination rectangle of the port.
struct Mapping {
  ShortRect frame;
  ShortRect dst;
  int32_t fw() const { return frame.right - frame.left; }
  int32_t fh() const { return frame.bottom - frame.top; }
  // x(), y(), width() and height() divide by the frame's extent, so this must hold before any of
  // them is called.
  bool maps() const { return fw() > 0 && fh() > 0; }
  // Scales the offset from the frame's left edge: with a frame of 0 to 200 and a destination of 10
  // to 110, 50 becomes 10 + 50 * 100 / 200 = 35. Points outside the frame map outside the
  // destination. The 64-bit product cannot overflow.
  int32_t x(int32_t px) const {
    return dst.left + static_cast<int32_t>(int64_t(px - frame.left) * (dst.right - dst.left) / fw());
  }
  int32_t y(int32_t py) const {
    return dst.top + static_cast<int32_t>(int64_t(py - frame.top) * (dst.bottom - dst.top) / fh());
  }
  ShortRect rect(const ShortRect& r) const {
    return ShortRect{clamp16(y(r.top)), clamp16(x(r.left)), clamp16(y(r.bottom)), clamp16(x(r.right))};
  }
  // Sizes are scaled without the frame's origin, unlike positions.
  int16_t width(int32_t w) const { return scaled(w, dst.right - dst.left, fw()); }
  int16_t height(int32_t h) const { return scaled(h, dst.bottom - dst.top, fh()); }
  TbxRegion region(const TbxRegion& r) const {
    TbxRegion out;
    for (const TbxRegion::Band& b : r.bands) {
      TbxRegion::Band nb{y(b.top), y(b.bottom), {}};
      // Shrinking can collapse a thin band to no rows; it is dropped, as are intervals that lose
      // their width below.
      if (nb.bottom <= nb.top) continue;
      for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
        int32_t l = x(b.xs[i]), rr = x(b.xs[i + 1]);
        if (rr > l) {
          nb.xs.push_back(l);
          nb.xs.push_back(rr);
        }
      }
      if (!nb.xs.empty()) out.bands.push_back(std::move(nb));
    }
    // Neighbouring intervals may touch after scaling: rebuild the canonical form.
    TbxRegion merged;
    for (const TbxRegion::Band& b : out.bands)
      for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
        merged = TbxRegion::combine(merged, TbxRegion::from_rect(b.xs[i], b.top, b.xs[i + 1], b.bottom),
                                    TbxRegion::Op::Union);
    return merged;
  }
  // Keeps the range symmetric, so -32768 is not produced and a mapped value can be negated in 16
  // bits.
  static int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }
  // A positive size does not shrink to nothing: a pen 1 wide scaled from 200 to 100 would be 0 and
  // is raised to 1. Zero and negative sizes give 0.
  static int16_t scaled(int32_t v, int32_t to, int32_t from) {
    if (v <= 0) return 0;
    return static_cast<int16_t>(std::clamp<int64_t>(int64_t(v) * to / from, 1, 32767));
  }
};

// A region as pictures store it: size, bounds, then for each row where the region changes its
// y and the x positions where it changes, each list ended by 0x7FFF, the whole by 0x7FFF.
TbxRegion read_region(Source& s) {
  uint16_t size = s.u16();
  ShortRect box = s.rect();
  // Ten bytes are the size word and the bounds alone, which means the region is just that
  // rectangle.
  if (size <= 10) {
    return TbxRegion::from_rect(box.left, box.top, box.right, box.bottom);
  }
  // Bytes of the record still to be read. Both loops below respect it, so a list without its end
  // mark cannot run on into the next opcode.
  int32_t left = size - 10;
  std::vector<int32_t> inversions;  // sorted x positions where the row flips, running
  std::vector<std::pair<int32_t, std::vector<int32_t>>> rows;
  while (left >= 2 && s.ok()) {
    int16_t y = s.i16();
    left -= 2;
    if (y == 0x7FFF) break;
    std::vector<int32_t> xs;
    while (left >= 2 && s.ok()) {
      int16_t x = s.i16();
      left -= 2;
      if (x == 0x7FFF) break;
      xs.push_back(x);
    }
    // A listed x toggles its presence in the running set. If one row lists 5 and 20 and the next
    // lists 20 and 30, then 20 cancels out and the second row covers 5 to 30.
    for (int32_t x : xs) {
      auto it = std::lower_bound(inversions.begin(), inversions.end(), x);
      if (it != inversions.end() && *it == x) inversions.erase(it);
      else inversions.insert(it, x);
    }
    // A copy of the running set is stored, as the set goes on changing with later rows.
    rows.emplace_back(y, inversions);
  }
  // Whatever follows the end mark inside the record, or an odd last byte, is passed over so that
  // the next read starts after the region.
  if (left > 0) s.skip(static_cast<size_t>(left));
  TbxRegion out;
  // A row's intervals hold down to the y of the next row, so the last row merely closes the
  // region. Rows whose y does not increase add nothing.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    int32_t top = rows[i].first, bottom = rows[i + 1].first;
    const std::vector<int32_t>& xs = rows[i].second;
    if (bottom <= top || xs.size() < 2) continue;
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      out = TbxRegion::combine(out, TbxRegion::from_rect(xs[k], top, xs[k + 1], bottom), TbxRegion::Op::Union);
  }
  return out;
}

// Keeps the high byte of each component, so 0xFFFF becomes 0xFF and 0x80FF becomes 0x80.
uint32_t rgb_of_16(uint16_t r, uint16_t g, uint16_t b) {
  return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

// The eight colours of the old colour opcodes.
RgbColor16 old_color(uint32_t value) {
  switch (value) {
    case 30: return {0xFFFF, 0xFFFF, 0xFFFF};
    case 69: return {0xFFFF, 0xFFFF, 0};
    case 137: return {0xFFFF, 0, 0xFFFF};
    case 205: return {0xFFFF, 0, 0};
    case 273: return {0, 0xFFFF, 0xFFFF};
    case 341: return {0, 0xFFFF, 0};
    case 409: return {0, 0, 0xFFFF};
    // Values not listed above are drawn as black.
    default: return {0, 0, 0};
  }
}

// Unpacks one run-length packed row in units of 1 or 2 bytes; false when the data is damaged.
bool unpack_row(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t out_bytes, int unit) {
  // The row starts as zeros and has its full length even when the data turns out damaged.
  out.assign(out_bytes, 0);
  size_t i = 0, o = 0;
  while (o < out_bytes && i < in.size()) {
    int8_t n = static_cast<int8_t>(in[i++]);
    if (n >= 0) {
      // A count of 2 copies the next 3 units as they are; with 2-byte units that is 6 bytes. The
      // lengths are checked against both buffers before the copy.
      size_t len = (static_cast<size_t>(n) + 1) * unit;
      if (i + len > in.size() || o + len > out_bytes) return false;
      std::memcpy(out.data() + o, in.data() + i, len);
      i += len;
      o += len;
    } else if (n != -128) {
      // A count of -3 repeats the next unit 1 - (-3) = 4 times. The value -128 matches neither
      // branch and just consumes its own byte.
      size_t times = static_cast<size_t>(1 - n);
      if (i + unit > in.size() || o + times * unit > out_bytes) return false;
      for (size_t t = 0; t < times; ++t, o += unit) std::memcpy(out.data() + o, in.data() + i, unit);
      i += unit;
    }
  }
  // The row must be filled exactly; input that ends early counts as damage, while surplus input is
  // ignored.
  return o == out_bytes;
}

// ---------------------------------------------------------------------------------------
// Playback.

class Player {
 public:
  Player(TbxCGrafPort* port, Source& src, const Mapping& map, bool keep_alpha)
      : port_(port), s_(src), map_(map), keep_alpha_(keep_alpha) {
    // This is the caller's clip, kept apart because later clips from the picture are intersected
    // with it rather than with each other. A port without a clip region gets the widest 16-bit
    // rectangle.
    base_clip_ = port->clipRgn ? *port->clipRgn : TbxRegion::from_rect(-32767, -32767, 32767, 32767);
    // Until the picture sets its own clip, its frame bounds the drawing. The frame maps onto the
    // destination, which is taken as it stands: a frame too small to map (a picture of a few
    // pixels at a high resolution rounds to no points) is replaced by the extended header's
    // rectangle, and the drawing must not be clipped to nothing before that.
    if (port_->clipRgn)
      *port_->clipRgn = TbxRegion::combine(
          base_clip_, TbxRegion::from_rect(map.dst.left, map.dst.top, map.dst.right, map.dst.bottom),
          TbxRegion::Op::Intersect);
  }

  // Recognises the version and then runs opcodes until the end opcode, an unknown or damaged one,
  // or the end of the data. Version 1 starts with the bytes 11 01, version 2 with 00 11 02 FF;
  // other data draws nothing.
  void run() {
    uint8_t first = s_.u8();
    if (first == 0x11) {  // version 1: one-byte opcodes
      if (s_.u8() != 0x01) return;
      version_ = 1;
    } else if (first == 0x00) {
      if (s_.u8() != 0x11 || s_.u16() != 0x02FF) return;
      version_ = 2;
    } else {
      return;
    }
    while (s_.ok()) {
      // Version 2 opcodes start at even offsets. A 4-character string drawn by 0x0028 takes 2 + 4
      // + 1 + 4 = 11 bytes, so one pad byte is dropped before the next opcode.
      if (version_ == 2 && (s_.consumed() & 1)) s_.skip(1);
      uint16_t op = version_ == 2 ? s_.u16() : s_.u8();
      // Nothing maps through an empty frame: only the header may still give the picture its own.
      if (op != 0x0C00 && !map_.maps()) break;
      // The source is tested before the opcode is used, because an opcode read past the end of the
      // data comes back as 0, a valid no-op.
      if (!s_.ok() || !step(op)) break;
    }
  }

 private:
  // One opcode; false ends the picture.
  bool step(uint16_t op) {
    // A case that returns true has to consume exactly its opcode's data, even if it draws nothing;
    // otherwise the following opcodes are read from the wrong offset.
    switch (op) {
      case 0x0000: return true;
      case 0x0001: set_clip(read_region(s_)); return true;
      case 0x0002: port_->bkPat = pattern(); return true;
      case 0x0003: port_->txFont = s_.i16(); return true;
      case 0x0004: port_->txFace = s_.u8(); return true;
      case 0x0005: port_->txMode = s_.i16(); return true;
      case 0x0006: s_.skip(4); return true;
      case 0x0007: {
        ShortPoint p = s_.point();
        // Width comes from h and height from v, although v is stored first.
        tbx_set_pen_size(map_.width(p.h), map_.height(p.v));
        return true;
      }
      case 0x0008: tbx_set_pen_mode(s_.i16()); return true;
      case 0x0009: port_->pnPat = pattern(); return true;
      case 0x000A: port_->fillPat = pattern(); return true;
      case 0x000B: oval_ = s_.point(); return true;
      case 0x000C: {
        // Shifts the frame instead of the destination: with a frame of 0 to 100 and dh = 10, the
        // frame becomes 10 to 110 and coordinate 10 now lands on the left edge. The horizontal
        // offset comes first here, unlike in points.
        int16_t dh = s_.i16(), dv = s_.i16();
        map_.frame.left = static_cast<int16_t>(map_.frame.left + dh);
        map_.frame.right = static_cast<int16_t>(map_.frame.right + dh);
        map_.frame.top = static_cast<int16_t>(map_.frame.top + dv);
        map_.frame.bottom = static_cast<int16_t>(map_.frame.bottom + dv);
        return true;
      }
      case 0x000D: port_->txSize = s_.i16(); return true;
      case 0x000E: {
        RgbColor16 c = old_color(s_.u32());
        tbx_set_fore_color(&c);
        return true;
      }
      case 0x000F: {
        RgbColor16 c = old_color(s_.u32());
        tbx_set_back_color(&c);
        return true;
      }
      case 0x0010: s_.skip(8); return true;
      case 0x0011: s_.skip(version_ == 2 ? 2 : 1); return true;
      case 0x0012:
      case 0x0013:
      case 0x0014: return pixel_pattern(op);
      case 0x0015:
      case 0x0016: s_.skip(2); return true;
      case 0x001A:
      case 0x001B: {
        RgbColor16 c;
        c.red = s_.u16();
        c.green = s_.u16();
        c.blue = s_.u16();
        if (op == 0x001A) tbx_set_fore_color(&c);
        else tbx_set_back_color(&c);
        return true;
      }
      case 0x001C:
      case 0x001E: return true;
      case 0x001D:
      case 0x001F: s_.skip(6); return true;
      case 0x0020: {
        // Declarators in one declaration are evaluated left to right, so a is read before b.
        ShortPoint a = s_.point(), b = s_.point();
        line(a, b);
        return true;
      }
      // The relative forms start at pen_, the end of the last line in picture coordinates, not at
      // the port's mapped pen position.
      case 0x0021: line(pen_, s_.point()); return true;
      case 0x0022: {
        ShortPoint a = s_.point();
        // Short line offsets are signed bytes, from -128 to 127, with the horizontal one first.
        int8_t dh = static_cast<int8_t>(s_.u8()), dv = static_cast<int8_t>(s_.u8());
        line(a, ShortPoint{static_cast<int16_t>(a.v + dv), static_cast<int16_t>(a.h + dh)});
        return true;
      }
      case 0x0023: {
        int8_t dh = static_cast<int8_t>(s_.u8()), dv = static_cast<int8_t>(s_.u8());
        line(pen_, ShortPoint{static_cast<int16_t>(pen_.v + dv), static_cast<int16_t>(pen_.h + dh)});
        return true;
      }
      case 0x0028: {
        text_at_ = s_.point();
        text();
        return true;
      }
      // Text offsets are unsigned, from 0 to 255, and count from the start of the previous text,
      // not from where its last character ended.
      case 0x0029: text_at_.h = static_cast<int16_t>(text_at_.h + s_.u8()); text(); return true;
      case 0x002A: text_at_.v = static_cast<int16_t>(text_at_.v + s_.u8()); text(); return true;
      case 0x002B:
        text_at_.h = static_cast<int16_t>(text_at_.h + s_.u8());
        text_at_.v = static_cast<int16_t>(text_at_.v + s_.u8());
        text();
        return true;
      case 0x002C:
      case 0x002D:
      case 0x002E: s_.skip(s_.u16()); return true;
      case 0x0090:
      case 0x0091:
      case 0x0098:
      case 0x0099:
      case 0x009A:
      case 0x009B: return bits(op);
      case 0x00A0: s_.skip(2); return true;
      case 0x00A1: {
        s_.skip(2);
        // Comment data is read past and is not handed to the port's comment procedure.
        s_.skip(s_.u16());
        return true;
      }
      case 0x00FF: return false;
      case 0x0C00: return extended_header();
      default: break;
    }
    // The opcode is split into fields: the high nibble is the shape, bit 3 means reuse the last
    // rectangle, and the low three bits are the verb. 0x0051 paints a new oval, 0x0059 paints one
    // in the last rectangle. Verbs 5 to 7 fall through to reserved().
    if (op >= 0x0030 && op <= 0x005F && (op & 0x7) <= 4) {
      if ((op & 0x8) == 0) shape_rect_ = map_.rect(s_.rect());
      shape(op >> 4, op & 0x7);
      return true;
    }
    if (op >= 0x0060 && op <= 0x006F && (op & 0x7) <= 4) {
      // The "same" forms reuse the rectangle of the last rectangle, oval or arc.
      if ((op & 0x8) == 0) shape_rect_ = map_.rect(s_.rect());
      const int16_t start = s_.i16(), arc = s_.i16();
      // Angles that were cut off would read as zeros, so the arc is drawn only if they arrived.
      if (s_.ok()) arc_shape(op & 0x7, start, arc);
      return true;
    }
    if (op >= 0x0070 && op <= 0x0074) {
      if (!read_polygon()) return false;
      draw_polygon(op & 0x7);
      return true;
    }
    if (op >= 0x0078 && op <= 0x007C) {
      draw_polygon(op & 0x7);
      return true;
    }
    if (op >= 0x0080 && op <= 0x0084) {
      // The region is kept already mapped, so a later origin change does not move its "same
      // region" uses. The polygon, by contrast, is kept as recorded and mapped at drawing time.
      last_region_ = map_.region(read_region(s_));
      fill_area(last_region_, op & 0x7, false);
      return true;
    }
    if (op >= 0x0088 && op <= 0x008C) {
      fill_area(last_region_, op & 0x7, false);
      return true;
    }
    // The data size of an unknown opcode cannot be told in version 1, so the picture ends there.
    return version_ == 2 && reserved(op);
  }

  // Opcodes a version-2 picture may carry that draw nothing here, with their data sizes.
  bool reserved(uint16_t op) {
    auto in = [op](uint16_t a, uint16_t b) { return op >= a && op <= b; };
    if (in(0x0017, 0x0019) || in(0x003D, 0x003F) || in(0x004D, 0x004F) || in(0x005D, 0x005F) ||
        in(0x007D, 0x007F) || in(0x008D, 0x008F) || in(0x00B0, 0x00CF) || in(0x8000, 0x80FF))
      return true;
    // The reserved "same arc" forms carry the two angles like the ones that draw.
    if (in(0x006D, 0x006F)) return s_.skip(4), true;
    if (in(0x0035, 0x0037) || in(0x0045, 0x0047) || in(0x0055, 0x0057)) return s_.skip(8), true;
    if (in(0x0065, 0x0067)) return s_.skip(12), true;
    // These opcodes start with a 16-bit length that does not count itself.
    if (in(0x0024, 0x0027) || op == 0x002F || in(0x0075, 0x0077) || in(0x0085, 0x0087) ||
        in(0x0092, 0x0097) || in(0x009C, 0x009F) || in(0x00A2, 0x00AF))
      return s_.skip(s_.u16()), true;
    if (in(0x00D0, 0x00FE) || in(0x8100, 0xFFFF)) {
      uint32_t n = s_.u32();
      // A length above 64 MiB is taken as damage and ends the picture rather than being read
      // through.
      if (n > 0x4000000) return false;
      s_.skip(n);
      return true;
    }
    // The high byte gives the size in words: 0x0300 carries 3 * 2 = 6 bytes.
    if (in(0x0100, 0x7FFF)) return s_.skip(static_cast<size_t>(op >> 8) * 2), true;
    return false;
  }

  TbxPattern pattern() {
    TbxPattern p;
    s_.read(p.rows, 8);
    return p;
  }

  void set_clip(const TbxRegion& picture_clip) {
    // The new clip replaces the picture's previous one, so it may grow again, but not beyond the
    // caller's clip. The port's region is changed in place.
    if (!port_->clipRgn) return;
    *port_->clipRgn = TbxRegion::combine(base_clip_, map_.region(picture_clip), TbxRegion::Op::Intersect);
  }

  void line(ShortPoint a, ShortPoint b) {
    tbx_move_pen_to(Mapping::clamp16(map_.x(a.h)), Mapping::clamp16(map_.y(a.v)));
    tbx_draw_line_to(Mapping::clamp16(map_.x(b.h)), Mapping::clamp16(map_.y(b.v)));
    // The end point is kept unmapped, so a chain of relative lines does not build up rounding
    // errors.
    pen_ = b;
  }

  void text() {
    uint8_t n = s_.u8();
    // The length is one byte, at most 255, so the buffer holds the longest string.
    char buf[256];
    s_.read(buf, n);
    tbx_move_pen_to(Mapping::clamp16(map_.x(text_at_.h)), Mapping::clamp16(map_.y(text_at_.v)));
    tbx_draw_text(buf, n);
  }

  // verb: 0 frame, 1 paint, 2 erase, 3 invert, 4 fill.
  void fill_area(const TbxRegion& area, int verb, bool framed_already) {
    // Shared by shapes, polygons and regions once they have been turned into an area. Painting
    // uses the pen's pattern and mode; erasing and filling copy their own pattern whatever the pen
    // mode is.
    switch (verb) {
      case 0:
        if (!framed_already) {
          // The framing call takes a pointer to a non-const region, so it gets a copy and the
          // stored region stays as it was.
          TbxRegion r = area;
          tbx_frame_region(&r);
        }
        break;
      case 1: tbx::paint_region(port_, area, port_->pnPat, port_->pnMode); break;
      case 2: tbx::paint_region(port_, area, port_->bkPat, kTbxPatCopy); break;
      case 3: tbx::invert_region(port_, area); break;
      case 4: tbx::paint_region(port_, area, port_->fillPat, kTbxPatCopy); break;
    }
  }

  // kind: 3 rectangle, 4 rounded rectangle, 5 oval (the opcode's high nibble).
  void shape(int kind, int verb) {
    // The rectangle was mapped when it was read, but the corner size in oval_ is still in picture
    // units and is scaled at each use.
    const ShortRect& r = shape_rect_;
    if (verb == 0) {
      if (kind == 3) tbx_frame_rect(&r);
      else if (kind == 4) tbx_frame_round_rect(&r, map_.width(oval_.h), map_.height(oval_.v));
      else tbx_frame_oval(&r);
      return;
    }
    TbxRegion area = kind == 3   ? TbxRegion::from_rect(r.left, r.top, r.right, r.bottom)
                     : kind == 4 ? tbx::round_rect_region(r, map_.width(oval_.h), map_.height(oval_.v))
                                 : tbx::oval_region(r);
    fill_area(area, verb, true);
  }

  // The rectangle is already mapped, and the two angles are passed on as recorded, without
  // scaling.
  void arc_shape(int verb, int16_t start, int16_t arc) {
    const ShortRect& r = shape_rect_;
    switch (verb) {
      case 0: tbx_frame_arc(&r, start, arc); break;
      case 1: tbx_paint_arc(&r, start, arc); break;
      case 2: tbx_erase_arc(&r, start, arc); break;
      case 3: tbx_invert_arc(&r, start, arc); break;
      case 4: tbx_fill_arc(&r, start, arc, &port_->fillPat); break;
    }
  }

  // The polygon is kept for the "same polygon" opcodes that may follow.
  bool read_polygon() {
    uint16_t size = s_.u16();
    // The size counts its own 2 bytes and the 8 bytes of bounds, then 4 per point: a size of 26
    // means 4 points.
    if (size < 10) return false;
    s_.rect();
    size_t n = (size - 10) / 4;
    polygon_.assign(n, ShortPoint{});
    for (ShortPoint& p : polygon_) p = s_.point();
    if ((size - 10) % 4) s_.skip((size - 10) % 4);
    return s_.ok();
  }

  void draw_polygon(int verb) {
    const std::vector<ShortPoint>& pts = polygon_;
    const size_t n = pts.size();
    if (n < 2) return;
    if (verb == 0) {
      // An outline joins the points in order and does not close itself: three points give two
      // lines here, but three edges when filled below. Going through line() also moves pen_.
      for (size_t i = 1; i < n; ++i) line(pts[i - 1], pts[i]);
      return;
    }
    std::vector<TbxRegion::Edge> edges;
    for (size_t i = 0; i < n; ++i) {
      const ShortPoint& a = pts[i];
      // The index wraps from the last point to the first, which closes the area.
      const ShortPoint& b = pts[(i + 1) % n];
      edges.push_back({map_.x(a.h), map_.y(a.v), map_.x(b.h), map_.y(b.v)});
    }
    fill_area(TbxRegion::from_edges(edges), verb, true);
  }

  struct PixelHeader {
    bool pixmap = false;
    uint16_t row_bytes = 0;
    ShortRect bounds;
    int16_t pack_type = 0;
    int16_t pixel_size = 1;
    int16_t cmp_count = 1;
    std::vector<uint32_t> table;  // index -> 0x00RRGGBB
  };

  bool read_pixel_header(PixelHeader& h, bool direct) {
    // The top bit marks a pixel map and the low 14 bits are the row length: 0x8010 is a pixel map
    // with 16-byte rows.
    uint16_t rb = s_.u16();
    h.pixmap = (rb & 0x8000) != 0;
    h.row_bytes = rb & 0x3FFF;
    h.bounds = s_.rect();
    if (h.pixmap) {
      s_.skip(2);  // version
      h.pack_type = s_.i16();
      s_.skip(4 + 8);  // pack size, resolutions
      s_.skip(2);      // pixel type
      h.pixel_size = s_.i16();
      h.cmp_count = s_.i16();
      s_.skip(2 + 4 + 4 + 4);  // component size, plane bytes, table, reserved
      if (!direct) {
        s_.skip(4);
        uint16_t flags = s_.u16();
        int16_t size = s_.i16();
        // The field holds the last index, not the count: -1 is an empty table and 255 is 256
        // entries.
        if (size < -1 || size > 255) return false;
        // The full 256 entries are allotted, so an index the picture did not define gives black
        // instead of reading outside the table.
        h.table.assign(256, 0);
        for (int i = 0; i <= size; ++i) {
          uint16_t value = s_.u16();
          uint16_t r = s_.u16(), g = s_.u16(), b = s_.u16();
          // With the top flag bit set, entries are numbered by their position; otherwise the low
          // byte of the stored value names the slot.
          size_t index = (flags & 0x8000) ? static_cast<size_t>(i) : value & 0xFF;
          h.table[index] = rgb_of_16(r, g, b);
        }
      }
      if (direct && h.pack_type == 0) h.pack_type = h.pixel_size == 32 ? 4 : 3;  // the defaults
    } else {
      h.pixel_size = 1;  // a bit map draws in the port's colours
      // A 0 bit takes the background colour and a 1 bit the foreground colour, as they are at the
      // moment the header is read.
      h.table = {tbx::rgb_of(port_->rgbBkColor), tbx::rgb_of(port_->rgbFgColor)};
    }
    int32_t w = h.bounds.right - h.bounds.left, ht = h.bounds.bottom - h.bounds.top;
    if (w <= 0 || ht <= 0 || w > kMaxPictureSide || ht > kMaxPictureSide || int64_t(w) * ht > kMaxPicturePixels)
      return false;
    int16_t ps = h.pixel_size;
    if (ps != 1 && ps != 2 && ps != 4 && ps != 8 && ps != 16 && ps != 32) return false;
    if (!direct && ps > 8) return false;
    // The row must hold the whole width, because pixel_of() indexes it without checks. 100 one-bit
    // pixels need 100 bits, so 12 bytes (96 bits) are refused and 14 are enough.
    return int64_t(h.row_bytes) * 8 >= int64_t(w) * ps;
  }

  // One row's bytes as the pixel format lays them out (planar for component packing).
  bool read_row(const PixelHeader& h, bool packed_op, std::vector<uint8_t>& row) {
    int32_t w = h.bounds.right - h.bounds.left;
    size_t rb = h.row_bytes;
    bool direct = h.pixel_size >= 16;
    if (direct && h.pack_type == 2) {  // pad byte dropped, not run-length packed
      row.resize(static_cast<size_t>(w) * 3);
      s_.read(row.data(), row.size());
      return s_.ok();
    }
    // Rows shorter than 8 bytes are stored unpacked even under the packing opcodes and have no
    // length in front.
    if (rb < 8 || !packed_op || (direct && h.pack_type == 1)) {
      row.resize(rb);
      s_.read(row.data(), rb);
      return s_.ok();
    }
    // The packed length takes two bytes if the unpacked row is longer than 250 bytes, and one byte
    // otherwise.
    size_t count = rb > 250 ? s_.u16() : s_.u8();
    std::vector<uint8_t> in(count);
    s_.read(in.data(), count);
    if (!s_.ok()) return false;
    // This format stores whole planes one after another, so a row of 100 pixels with 3 components
    // unpacks to 300 bytes whatever row_bytes says.
    if (direct && h.pixel_size == 32 && h.pack_type == 4)
      return unpack_row(in, row, static_cast<size_t>(w) * std::clamp<int16_t>(h.cmp_count, 3, 4), 1);
    // 16-bit pixels repeat as pairs of bytes, hence the unit of 2.
    if (h.pixel_size == 16 && h.pack_type == 3) return unpack_row(in, row, rb, 2);
    return unpack_row(in, row, rb, 1);
  }

  // Returns 0xAARRGGBB, with a top byte of zero unless a 32-bit pixel has four components. For
  // three planes and w = 100, pixel 5 takes red from byte 5, green from 105 and blue from 205.
  uint32_t pixel_of(const PixelHeader& h, const std::vector<uint8_t>& row, int32_t x, int32_t w) const {
    switch (h.pixel_size) {
      case 32:
        if (h.pack_type == 4) {
          if (h.cmp_count >= 4)
            return uint32_t(row[x]) << 24 | uint32_t(row[w + x]) << 16 | uint32_t(row[2 * w + x]) << 8 |
                   row[3 * w + x];
          return uint32_t(row[x]) << 16 | uint32_t(row[w + x]) << 8 | row[2 * w + x];
        }
        if (h.pack_type == 2) return uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
        return uint32_t(h.cmp_count >= 4 ? row[4 * x] : 0) << 24 | uint32_t(row[4 * x + 1]) << 16 |
               uint32_t(row[4 * x + 2]) << 8 | row[4 * x + 3];
      case 16: {
        uint16_t v = static_cast<uint16_t>(row[2 * x] << 8 | row[2 * x + 1]);
        // Repeats the top bits at the bottom so that the full range is reached: 31 becomes 255, 16
        // becomes 132 and 0 stays 0.
        auto c5 = [](uint32_t c) { return (c << 3) | (c >> 2); };
        return c5(v >> 10 & 31) << 16 | c5(v >> 5 & 31) << 8 | c5(v & 31);
      }
      default: {
        int32_t bit = x * h.pixel_size;
        // The leftmost pixel sits in the high bits. With 4-bit pixels, x = 3 starts at bit 12:
        // byte 1, shift 8 - 4 - 4 = 0, so the low nibble.
        uint32_t index = (row[bit >> 3] >> (8 - h.pixel_size - (bit & 7))) & ((1u << h.pixel_size) - 1);
        return h.table.empty() ? 0 : h.table[index & 0xFF];
      }
    }
  }

  // Handles the bitmap opcodes: odd ones carry a mask region after the mode, and 0x0090 and 0x0091
  // have unpacked rows. The image is decoded completely before it is drawn, so a damaged row ends
  // the picture with none of this image shown.
  bool bits(uint16_t op) {
    bool direct = op == 0x009A || op == 0x009B;
    bool with_region = op & 1;
    bool packed_op = op != 0x0090 && op != 0x0091;
    if (direct) s_.skip(4);  // the stored base address, meaningless here
    PixelHeader h;
    if (!read_pixel_header(h, direct)) return false;
    if (direct && !h.pixmap) return false;
    ShortRect src = s_.rect();
    ShortRect dst = s_.rect();
    int16_t mode = s_.i16();
    TbxRegion mask;
    if (with_region) mask = map_.region(read_region(s_));
    // Tested before the image is allocated, so a header cut short does not cost a large buffer.
    if (!s_.ok()) return false;
    int32_t w = h.bounds.right - h.bounds.left, ht = h.bounds.bottom - h.bounds.top;
    tbx::ArgbImage image;
    image.width = w;
    image.height = ht;
    try {
      image.pixels.resize(static_cast<size_t>(w) * ht);
    } catch (const std::bad_alloc&) {
      return false;
    }
    // The transfer mode matters in this one case: a one-bit image drawn with "or" leaves the
    // destination visible under its background pixels. Other combinations are drawn as plain
    // copies.
    bool or_mode = (mode & 7) == kTbxSrcOr && h.pixel_size == 1;
    if (or_mode) image.opaque.assign(image.pixels.size(), 0);
    std::vector<uint8_t> row;
    for (int32_t y = 0; y < ht; ++y) {
      if (!read_row(h, packed_op, row)) return false;
      for (int32_t x = 0; x < w; ++x) {
        uint32_t v = pixel_of(h, row, x, w);
        size_t i = static_cast<size_t>(y) * w + x;
        image.pixels[i] = v;
        if (or_mode) image.opaque[i] = v != tbx::rgb_of(port_->rgbBkColor);
      }
    }
    // The source rectangle is in the coordinates of the bounds, while the image starts at 0: with
    // bounds starting at 20, a source left of 30 becomes 10.
    ShortRect in_image{static_cast<int16_t>(src.top - h.bounds.top), static_cast<int16_t>(src.left - h.bounds.left),
                       static_cast<int16_t>(src.bottom - h.bounds.top), static_cast<int16_t>(src.right - h.bounds.left)};
    tbx::draw_argb(port_, image, in_image, map_.rect(dst), with_region ? &mask : nullptr, keep_alpha_);
    return true;
  }

  // The version-2 header. The extended form (-2) gives the rectangle the picture's coordinates
  // are drawn in at its own resolution, which then maps to the destination in place of the frame.
  bool extended_header() {
    int16_t header_version = s_.i16();
    s_.skip(2 + 4 + 4);  // reserved, horizontal and vertical resolution
    ShortRect source = s_.rect();
    s_.skip(4);
    if (!s_.ok()) return false;
    // Replacing the frame changes the mapping of everything that follows. An empty rectangle is
    // ignored, so a usable frame is not lost.
    if (header_version == -2 && source.right > source.left && source.bottom > source.top) map_.frame = source;
    return true;
  }

  // A pixel pattern: its one-bit form becomes the pattern, the rest is read past.
  bool pixel_pattern(uint16_t op) {
    uint16_t type = s_.u16();
    // The 8-byte pattern is present for every type accepted here, ahead of the data specific to
    // the type.
    TbxPattern p = pattern();
    if (type == 1) {
      PixelHeader h;
      if (!read_pixel_header(h, false)) return false;
      std::vector<uint8_t> row;
      // The packed rows have no total length, so they must be read one by one to find where the
      // opcode ends.
      for (int32_t y = h.bounds.top; y < h.bounds.bottom; ++y)
        if (!read_row(h, true, row)) return false;
    } else if (type == 2) {
      s_.skip(6);
    } else if (type != 0) {
      return false;
    }
    // The port is changed after the data has been read past, so a pattern with a damaged image
    // leaves it as it was.
    if (op == 0x0012) port_->bkPat = p;
    else if (op == 0x0013) port_->pnPat = p;
    else port_->fillPat = p;
    return true;
  }

  TbxCGrafPort* port_;
  Source& s_;
  Mapping map_;
  bool keep_alpha_;
  TbxRegion base_clip_;
  int version_ = 0;
  ShortPoint pen_;
  ShortPoint text_at_;
  ShortPoint oval_;
  ShortRect shape_rect_;
  std::vector<ShortPoint> polygon_;  // as recorded; mapped when drawn
  TbxRegion last_region_;            // mapped
};

// A packed device-independent bitmap after the header: info header, colour table or masks,
// rows bottom-up (or top-down with a negative height). False when it is not one.
bool read_dib(const uint8_t* p, size_t n, tbx::ArgbImage* out) {
  // These helpers do not check the length; each use below comes after a test that n covers the
  // offset.
  auto le32 = [&](size_t at) { return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24; };
  auto le16 = [&](size_t at) { return static_cast<uint16_t>(p[at] | p[at + 1] << 8); };
  if (n < kDibInfoHeaderBytes) return false;
  uint32_t header = le32(0);
  // The header length also tells a bitmap from opcodes: the version 2 start 00 11 02 FF reads as
  // 0xFF021100, which is refused, and the caller turns to the interpreter.
  if (header != 40 && header != 108 && header != 124) return false;
  if (n < header) return false;
  int32_t w = static_cast<int32_t>(le32(4));
  int32_t h = static_cast<int32_t>(le32(8));
  uint16_t bpp = le16(14);
  uint32_t compression = le32(16);
  uint32_t used = le32(32);
  bool top_down = h < 0;
  if (h < 0) h = -h;
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || int64_t(w) * h > kMaxPicturePixels) return false;
  uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  size_t at = header;
  if (compression == 3 && (bpp == 32 || bpp == 16)) {
    // With the 40-byte header the masks follow it and push the pixel data back by 12 bytes; the
    // longer headers contain them at offset 40.
    if (header == 40) {
      if (n < at + 12) return false;
      for (int i = 0; i < 3; ++i) masks[i] = le32(at + 4 * i);
      at += 12;
    } else {
      for (int i = 0; i < 3; ++i) masks[i] = le32(40 + 4 * i);
    }
  } else if (compression != 0) {
    return false;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Uncompressed 16-bit pixels use five bits per component.
  if (bpp == 16 && compression == 0) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    size_t count = used ? std::min<uint32_t>(used, 1u << bpp) : (1u << bpp);
    if (n < at + 4 * count) return false;
    for (size_t i = 0; i < count; ++i) palette.push_back(le32(at + 4 * i) & 0x00FFFFFF);
    // The file offset moves past the declared table, even the entries beyond what the depth can
    // use.
    at += 4 * (used ? used : count);
    // Padding with black keeps every possible index valid: a 4-bit image that declares 10 colours
    // still gets 16 entries.
    palette.resize(size_t(1) << bpp, 0);
  }
  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
  // bytes.
  size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // Dividing the remaining length avoids a product of stride and height that could overflow.
  if (at > n || (n - at) / stride < static_cast<size_t>(h)) return false;
  auto channel = [](uint32_t v, uint32_t mask) -> uint32_t {
    // Without this test, the search for the mask's lowest bit would not end on an empty mask.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t max = mask >> shift;
    // Stretches the component to 0 to 255: with the mask 0x7C00 the maximum is 31, so 16 becomes
    // 16 * 255 / 31 = 131.
    return ((v & mask) >> shift) * 255 / max;
  };
  out->width = w;
  out->height = h;
  try {
    out->pixels.resize(static_cast<size_t>(w) * h);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t y = 0; y < h; ++y) {
    // A positive height means the last image row is stored first; output rows run from the top in
    // both cases.
    const uint8_t* row = p + at + stride * static_cast<size_t>(top_down ? y : h - 1 - y);
    uint32_t* o = out->pixels.data() + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      uint32_t v;
      switch (bpp) {
        case 32: {
          uint32_t raw = uint32_t(row[4 * x]) | uint32_t(row[4 * x + 1]) << 8 | uint32_t(row[4 * x + 2]) << 16 |
                         uint32_t(row[4 * x + 3]) << 24;
          // Uncompressed pixels keep their top byte, which draw_argb() can pass on as alpha;
          // pixels built from masks have zero there.
          v = compression == 3
                  ? channel(raw, masks[0]) << 16 | channel(raw, masks[1]) << 8 | channel(raw, masks[2])
                  : raw;
          break;
        }
        case 24: v = uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x]; break;
        case 16: {
          uint32_t raw = row[2 * x] | row[2 * x + 1] << 8;
          v = channel(raw, masks[0]) << 16 | channel(raw, masks[1]) << 8 | channel(raw, masks[2]);
          break;
        }
        default: {
          int32_t bit = x * bpp;
          uint32_t index = (row[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1u << bpp) - 1);
          v = palette[index];
        }
      }
      o[x] = v;
    }
  }
  return true;
}


// What playback changes in the port, put back afterwards.
struct SavedPort {
  // The fill pattern, background pattern and clip contents are saved separately beside the general
  // port state. The destructor puts them back on whichever path leaves playback.
  explicit SavedPort(TbxCGrafPort* p) : port(p) {
    tbx_save_port_state(&state);
    fill = p->fillPat;
    back = p->bkPat;
    if (p->clipRgn) clip = *p->clipRgn;
  }
  ~SavedPort() {
    tbx_restore_port_state(&state, 1);
    port->fillPat = fill;
    port->bkPat = back;
    // The clip's contents are copied back into the port's region, so its pointer stays the same.
    if (port->clipRgn) *port->clipRgn = clip;
  }
  TbxCGrafPort* port;
  TbxPortState state;
  TbxPattern fill, back;
  TbxRegion clip;
};

}  // namespace

namespace tbx {

// Redirects a copy aimed directly at the record the port used before the recording, so that it
// lands on the canvas. The match is by address; other maps pass through unchanged.
TbxBitMap* recording_target(TbxBitMap* map) {
  Recording& r = rec();
  if (r.active && map && r.saved_record && map == reinterpret_cast<TbxBitMap*>(r.saved_record))
    return reinterpret_cast<TbxBitMap*>(&r.canvas);
  return map;
}

// Abandons the recording of this port. The picture handle remains a bare header, and a later call
// to end the recording does nothing.
void forget_recording_port(TbxCGrafPort* port) {
  if (rec().active && rec().port == port) stop_recording();
}

// Walks the destination pixels and picks the nearest source pixel for each, so stretching repeats
// pixels and shrinking skips some. The drawing is limited to the port's drawable region and the
// optional mask.
void draw_argb(TbxCGrafPort* port, const ArgbImage& image, const ShortRect& src, const ShortRect& dst,
               const TbxRegion* mask, bool keep_alpha) {
  MapView v = view_of_port(port);
  if (!v.valid()) return;
  int32_t sw = src.right - src.left, sh = src.bottom - src.top;
  int32_t dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  TbxRegion area = TbxRegion::combine(TbxRegion::from_rect(dst.left, dst.top, dst.right, dst.bottom),
                                      drawable_region(port), TbxRegion::Op::Intersect);
  if (mask) area = TbxRegion::combine(area, *mask, TbxRegion::Op::Intersect);
  for (const TbxRegion::Band& b : area.bands)
    for (int32_t y = b.top; y < b.bottom; ++y) {
      // With 10 source rows over 20 destination rows, destination row 7 takes source row 7 * 10 /
      // 20 = 3. Samples outside the image leave the destination untouched.
      int32_t sy = src.top + static_cast<int32_t>(int64_t(y - dst.top) * sh / dh);
      if (sy < 0 || sy >= image.height) continue;
      for (size_t k = 0; k + 1 < b.xs.size(); k += 2)
        for (int32_t x = b.xs[k]; x < b.xs[k + 1]; ++x) {
          int32_t sx = src.left + static_cast<int32_t>(int64_t(x - dst.left) * sw / dw);
          if (sx < 0 || sx >= image.width) continue;
          size_t i = static_cast<size_t>(sy) * image.width + sx;
          // An empty opaque list means that no pixel is transparent.
          if (!image.opaque.empty() && !image.opaque[i]) continue;
          uint32_t value = image.pixels[i];
          // A 32-bit map stores the value directly, with the top byte cleared unless alpha is
          // kept; other depths convert the colour and lose the alpha.
          v.put(x, y, v.depth == 32 ? (keep_alpha ? value : value & 0x00FFFFFF) : v.from_rgb(value & 0x00FFFFFF));
        }
    }
}

}  // namespace tbx

// Returns a handle that holds just a header until the recording ends, or null for a missing port
// or frame, an empty or too large frame, a recording already running or lack of memory.
TbxHandle tbx_open_picture(const ShortRect* frame) {
  Recording& r = rec();
  TbxCGrafPort* port = tbx_current_port();
  if (!port || !frame || r.active) return nullptr;
  int32_t w = frame->right - frame->left, h = frame->bottom - frame->top;
  if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPicturePixels) return nullptr;
  TbxHandle picture = tbx_alloc_handle(kTbxPictureHeaderBytes);
  if (!picture) return nullptr;
  try {
    // The canvas starts white, so areas that are not drawn on are recorded as white.
    r.pixels.assign(static_cast<size_t>(w) * h, kWhite);
  } catch (const std::bad_alloc&) {
    tbx_free_handle(picture);
    return nullptr;
  }
  TbxPictureHeader header{pic_size_of(kTbxPictureHeaderBytes), *frame};
  std::memcpy(*picture, &header, sizeof header);
  r.canvas = TbxPixMap{};
  r.canvas.baseAddr = r.pixels.data();
  r.canvas.rowBytes = kTbxPixMapFlag;
  // The row length goes in the 32-bit field because it can exceed 16 bits: 20000 pixels take 80000
  // bytes.
  r.canvas.rowBytesLong = static_cast<uint32_t>(w) * 4;
  // Using the frame as bounds lets drawing keep its port coordinates; the frame's top left corner
  // falls on the first pixel.
  r.canvas.bounds = *frame;
  r.canvas.pixelType = kTbxPixelTypeDirect;
  r.canvas.pixelSize = 32;
  r.canvas_ptr = &r.canvas;
  r.active = true;
  r.port = port;
  r.picture = picture;
  r.frame = *frame;
  r.saved_map = port->portPixMap;
  r.saved_record = port->portPixMap ? *port->portPixMap : nullptr;
  // The swap comes last, after the steps that can fail, so a failed call leaves the port's map
  // alone.
  port->portPixMap = canvas_handle();
  return picture;
}

void tbx_end_picture_recording() {
  Recording& r = rec();
  if (!r.active) return;
  TbxHandle picture = r.picture;
  int32_t w = r.frame.right - r.frame.left, h = r.frame.bottom - r.frame.top;
  // The pixels are moved out first because stop_recording() empties the buffer.
  std::vector<uint32_t> pixels = std::move(r.pixels);
  stop_recording();
  // The caller has held the handle since the opening and may have released it in the meantime.
  if (!tbx_is_handle(picture)) return;
  int64_t total = kTbxPictureHeaderBytes + int64_t(kDibInfoHeaderBytes) + int64_t(w) * h * 4;
  if (total > INT32_MAX) return;
  tbx_set_handle_size(picture, static_cast<int32_t>(total));
  if (tbx_last_memory_result() != kTbxNoErr) return;  // the picture stays a bare header
  // The block's address is taken after the resize, since resizing may move it.
  auto* p = reinterpret_cast<uint8_t*>(*picture);
  TbxPictureHeader header{pic_size_of(static_cast<int32_t>(total)), r.frame};
  std::memcpy(p, &header, sizeof header);
  uint8_t* info = p + kTbxPictureHeaderBytes;
  std::memset(info, 0, kDibInfoHeaderBytes);
  put_le32(info, kDibInfoHeaderBytes);
  put_le32(info + 4, static_cast<uint32_t>(w));
  put_le32(info + 8, static_cast<uint32_t>(h));  // bottom-up rows
  put_le16(info + 12, 1);
  put_le16(info + 14, 32);
  put_le32(info + 20, static_cast<uint32_t>(int64_t(w) * h * 4));
  put_le32(info + 24, 2835);  // 72 pixels per inch
  put_le32(info + 28, 2835);
  uint8_t* bits = info + kDibInfoHeaderBytes;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = pixels.data() + static_cast<size_t>(y) * w;
    // Canvas row 0 goes to the last stored row; with h = 3, rows 0, 1 and 2 are written to places
    // 2, 1 and 0.
    uint8_t* out = bits + static_cast<size_t>(h - 1 - y) * w * 4;
    for (int32_t x = 0; x < w; ++x) put_le32(out + 4 * x, row[x] & 0x00FFFFFF);
  }
}

void tbx_draw_picture_in_rect(TbxHandle picture, const ShortRect* rect) {
  TbxCGrafPort* port = tbx_current_port();
  if (!port || !picture || !*picture || !rect) return;
  int32_t size = tbx_get_handle_size(picture);
  // Guarantees that the header copy and the data range after it lie inside the handle.
  if (size < kTbxPictureHeaderBytes) return;
  TbxPictureHeader header;
  std::memcpy(&header, *picture, sizeof header);
  Mapping map{header.picFrame, *rect};
  if (rect->right <= rect->left || rect->bottom <= rect->top) return;
  // The handle may move or be released by a read procedure: work on a copy of the data.
  std::vector<uint8_t> data(reinterpret_cast<const uint8_t*>(*picture) + kTbxPictureHeaderBytes,
                            reinterpret_cast<const uint8_t*>(*picture) + size);
  bool keep_alpha = playback().keep_alpha;
  TbxGetPicProc proc = port->grafProcs ? port->grafProcs->get_pic_proc : nullptr;
  // The standard marker procedure means the data is in the handle, just as having no procedures
  // does.
  if (proc == &StandardProcs::get_pic) proc = nullptr;
  // Declared before any drawing, so the port is restored on both the bitmap path and the opcode
  // path.
  SavedPort saved(port);
  // The bitmap form needs the whole data at hand, so it is not tried with a read procedure; an
  // empty frame goes to the interpreter, whose header opcode may supply a usable one.
  if (!proc && map.maps()) {
    tbx::ArgbImage image;
    if (read_dib(data.data(), data.size(), &image)) {
      tbx::draw_argb(port, image, ShortRect{0, 0, static_cast<int16_t>(image.height), static_cast<int16_t>(image.width)},
                     *rect, nullptr, keep_alpha);
      return;
    }
  }
  // Clears a flag left over from an earlier playback, which would otherwise end this one at its
  // first read.
  playback().data_ended = false;
  Source source = proc ? Source(proc) : Source(data.data(), data.size());
  Player(port, source, map, keep_alpha).run();
}

// The setting stays in force for later playbacks until it is changed; a running playback keeps the
// value it read at its start.
void tbx_set_picture_playback_mode(int16_t on) { playback().keep_alpha = on != 0; }

// Meant to be called from inside the read procedure. The reader tests the flag right after the
// call and zeroes the whole piece it had just requested.
void tbx_end_picture_data() { playback().data_ended = true; }

void tbx_add_picture_comment(int16_t kind, int16_t size, TbxHandle data) {
  TbxCGrafPort* port = tbx_current_port();
  if (!port || !port->grafProcs || !port->grafProcs->comment_proc) return;
  if (port->grafProcs->comment_proc == &StandardProcs::comment) return;
  // A size of 0 is allowed without data; a positive size needs a handle holding at least that many
  // bytes, so the procedure is not promised more than exists.
  if (size < 0 || (size > 0 && (!data || !*data || tbx_get_handle_size(data) < size))) return;
  port->grafProcs->comment_proc(kind, size, data);
}

void tbx_fill_std_procs(TbxStdProcs* procs) {
  if (!procs) return;
  procs->comment_proc = &StandardProcs::comment;
  procs->get_pic_proc = &StandardProcs::get_pic;
}

void tbx_set_std_procs(TbxCGrafPort* port, TbxStdProcs* procs) {
  // The port keeps the pointer, not a copy, so the record must live as long as the port uses it.
  // Null removes the procedures.
  if (port) port->grafProcs = procs;
}

void tbx_set_port_mode(int16_t mode) {
  if (TbxCGrafPort* port = tbx_current_port()) port->txMode = mode;
}
