/*
 * Finds a thumbnail in a native file and offers it as rows of 4-byte pixels. Loading reads the
 * file header, walks the resource list for a "TJPG" record and decodes it, and falls back to the
 * raw pixels of a "RETP" record. Either way resource_buffer_ owns the memory and pixels_ points
 * into it, so the two must change together. Rows are then fetched in order through a cursor that
 * rewind_rows sets back.
 */
#include "riff_thumbnail_data.h"

#include <algorithm>
#include <cstring>

#include "gdi.h"
#include "jpeg_memory_reader.h"

namespace {

// Numbers in the file have their high byte first; putting them together by shifts gives the same
// result on any processor.
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// A record shorter than its own header, or one whose length reads as negative, would move the
// walk backwards (and could make it circle for ever): it ends the list.
bool ends_resource_list(uint32_t total_length) {
  return total_length < static_cast<uint32_t>(kRiffResourceHeaderBytes) || total_length > 0x7FFFFFFFu;
}

}  // namespace

RiffFileHeader riff_file_header_from_bytes(const uint8_t (&b)[kRiffFileHeaderBytes]) {
  RiffFileHeader h;
  h.version = be32(b);
  for (int i = 0; i < 5; ++i) h.words_4[i] = be16(b + 4 + 2 * i);
  for (int i = 0; i < 4; ++i) h.longs_14[i] = be32(b + 14 + 4 * i);
  for (int i = 0; i < 5; ++i) h.words_30[i] = be16(b + 30 + 2 * i);
  h.long_40 = be32(b + 40);
  for (int i = 0; i < 4; ++i) h.words_44[i] = be16(b + 44 + 2 * i);
  h.resource_offset = be32(b + 52);
  h.next_offset = be32(b + 56);
  return h;
}

RiffResourceHeader riff_resource_header_from_bytes(const uint8_t (&b)[kRiffResourceHeaderBytes]) {
  RiffResourceHeader h;
  h.total_length = be32(b);
  h.type = be32(b + 4);
  h.id = be16(b + 8);
  h.data_offset = be16(b + 10);
  h.data_length = be32(b + 12);
  // Kept signed so that find_resource can recognise a negative length and stop.
  h.name_length = static_cast<int16_t>(be16(b + 16));
  return h;
}

CRiffThumbnailData::~CRiffThumbnailData() {
  if (badge_icon_) DestroyIcon(badge_icon_);
}

// The object owns the icon and destroys the one it replaces. Setting the same icon again must not
// destroy it.
void CRiffThumbnailData::set_badge_icon(HICON icon) {
  if (badge_icon_ && badge_icon_ != icon) DestroyIcon(badge_icon_);
  badge_icon_ = icon;
}

int32_t CRiffThumbnailData::rewind_rows() {
  row_cursor_ = 0;
  return 0;
}

// The row points into the loaded image and is valid until the next load. Null means that the rows
// are used up or that nothing is loaded.
const uint8_t* CRiffThumbnailData::next_row() {
  if (row_cursor_ >= height_ || !pixels_) return nullptr;
  const uint8_t* row = pixels_ + static_cast<size_t>(row_cursor_) * static_cast<size_t>(row_bytes_);
  ++row_cursor_;
  return row;
}

int32_t CRiffThumbnailData::copy_next_row(void* buffer) {
  const uint8_t* row = next_row();
  if (!row) return 1;
  std::memcpy(buffer, row, static_cast<size_t>(row_bytes_));
  return 0;
}

int32_t CRiffThumbnailData::row_bytes(int32_t* out) {
  *out = row_bytes_;
  return 0;
}

// The first record with this type and id 0 is taken; buffer and size are written only when it was
// read whole. An offset of 0 means there is no list.
bool CRiffThumbnailData::find_resource(uint32_t type, OwnedBlock* buffer, uint32_t* size) {
  bool found = false;
  const uint32_t at = file_header_.resource_offset;
  if (at != 0) {
    // The file's length bounds every record, so a damaged length asks for no huge block.
    stream_.Clear();
    // Seek does not move a failed stream, which is why the state was cleared first.
    stream_.Seek(0, 2);
    const int64_t file_length = stream_.Tell();
    stream_.Seek(at, 0);
    auto read_header = [&] {
      uint8_t bytes[kRiffResourceHeaderBytes] = {};  // a failed read leaves a zero length: the end
      stream_.Read(bytes, kRiffResourceHeaderBytes);
      return riff_resource_header_from_bytes(bytes);
    };
    RiffResourceHeader h = read_header();
    while (h.total_length != 0 && !stream_.Failed() && !ends_resource_list(h.total_length)) {
      if (h.type == type && h.id == 0) {
        if (h.name_length < 0 || static_cast<int64_t>(h.data_length) > file_length) break;
        // The name and the data are read into the same block, the data over the name, so it must
        // hold the longer one: a name of 10 and data of 100 bytes need 100.
        const uint32_t n = std::max<uint32_t>(h.data_length, static_cast<uint32_t>(h.name_length));
        // At least one byte is asked for, because calloc may return null for zero bytes and that
        // would look like a lack of memory.
        OwnedBlock block(static_cast<uint8_t*>(std::calloc(std::max<uint32_t>(n, 1), 1)));
        if (!block) break;
        stream_.Read(block.get(), h.name_length);
        stream_.Read(block.get(), static_cast<int32_t>(h.data_length));
        // A record cut short by the end of the file is damaged, not a resource.
        if (stream_.Failed()) break;
        *buffer = std::move(block);
        *size = n;
        found = true;
        break;
      }
      // The total length counts the header, which has been read already, so just the rest of the
      // record is skipped.
      stream_.Seek(static_cast<int64_t>(h.total_length) - kRiffResourceHeaderBytes, 1);
      h = read_header();
    }
  }
  // Running off the end of the list leaves a failure behind that would otherwise carry over to
  // later use of the stream.
  stream_.Clear();
  return found;
}

// The block starts with a rectangle of four 16-bit numbers, so the caller must make sure of at
// least 8 bytes. A rectangle 160 wide and 120 high has 19200 pixels and needs 76800 bytes after
// those 8.
void CRiffThumbnailData::convert_preview(uint32_t size) {
  uint8_t* p = resource_buffer_.get();
  const int16_t top = static_cast<int16_t>(be16(p));
  const int16_t left = static_cast<int16_t>(be16(p + 2));
  const int16_t bottom = static_cast<int16_t>(be16(p + 4));
  const int16_t right = static_cast<int16_t>(be16(p + 6));
  for (int i = 0; i < 4; ++i) std::swap(p[2 * i], p[2 * i + 1]);
  // Widened before multiplying, as both sides can reach 65535 and their product would overflow 32
  // bits.
  const int64_t n = static_cast<int64_t>(right - left) * (bottom - top);
  const int64_t available = static_cast<int64_t>(size) - 8;
  // Only a preview whose rectangle its data fills is taken: anything else would be read past its
  // block or drawn from bytes that are not pixels.
  if (right <= left || bottom <= top || available < 4 * n) {
    resource_buffer_.reset();
    return;
  }
  for (int64_t i = 0; i + 4 <= available; i += 4) {
    uint8_t* q = p + 8 + i;
    // Reverses the colour order and moves the inverted first byte to the end: 0, 10, 20, 30
    // becomes 30, 20, 10, 255. The first byte and red are saved because their places are
    // overwritten.
    const uint8_t first = static_cast<uint8_t>(255 - q[0]);
    const uint8_t red = q[1];
    q[0] = q[3];
    q[1] = q[2];
    q[2] = red;
    q[3] = first;
  }
  pixels_ = p + 8;
  width_ = static_cast<uint16_t>(right - left);
  height_ = static_cast<uint16_t>(bottom - top);
  row_bytes_ = static_cast<int32_t>(width_) * 4;
}

// A file that cannot be opened needs no check of its own: the header stays zero, so its resource
// offset is 0 and both searches find nothing. The former image is dropped before the search, so a
// failed load does not leave old pixels behind.
bool CRiffThumbnailData::load_native_thumbnail(const wchar_t* path) {
  stream_.open(path);
  uint8_t bytes[kRiffFileHeaderBytes] = {};
  stream_.Seek(0, 0);
  stream_.Read(bytes, kRiffFileHeaderBytes);
  file_header_ = riff_file_header_from_bytes(bytes);
  resource_buffer_.reset();
  pixels_ = nullptr;
  width_ = height_ = 0;
  row_bytes_ = 0;
  row_cursor_ = 0;

  OwnedBlock block;
  uint32_t size = 0;
  if (find_resource(riff_fourcc("TJPG"), &block, &size)) {
    JpegMemoryReader* reader = open_jpeg_memory_reader(block.get(), static_cast<int32_t>(size));
    OwnedBlock image;
    // Width and height are stored in 16 bits, so a larger image is refused rather than cut down.
    if (!reader->error && reader->output_width > 0 && reader->output_height > 0 &&
        reader->output_width <= 0xFFFF && reader->output_height <= 0xFFFF) {
      const uint16_t w = static_cast<uint16_t>(reader->output_width);
      const uint16_t h = static_cast<uint16_t>(reader->output_height);
      const int32_t stride = static_cast<int32_t>(w) * 4;
      const uint64_t bytes_needed = static_cast<uint64_t>(h) * static_cast<uint64_t>(stride);
      image.reset(static_cast<uint8_t*>(std::malloc(bytes_needed)));
      for (uint16_t i = 0; image && i < h; ++i) {
        // One bad row discards the whole image, which also ends the loop, and the raw preview gets
        // its turn.
        if (read_jpeg_row(reader, image.get() + static_cast<size_t>(i) * static_cast<size_t>(stride)) != 0) image.reset();
      }
      if (image) {
        width_ = w;
        height_ = h;
        row_bytes_ = stride;
      }
    }
    // The reader still refers to the block, so it is closed before the block is released.
    close_jpeg_memory_reader(reader);
    block.reset();
    resource_buffer_ = std::move(image);
    pixels_ = resource_buffer_.get();
  }
  if (!resource_buffer_ && find_resource(riff_fourcc("RETP"), &block, &size)) {
    if (size >= 8) {
      resource_buffer_ = std::move(block);
      convert_preview(size);
    }
  }
  // Reached when neither record gave an image; next_row then returns null at once.
  if (!resource_buffer_) {
    pixels_ = nullptr;
    width_ = height_ = 0;
    row_bytes_ = 0;
  }
  return resource_buffer_ != nullptr;
}
