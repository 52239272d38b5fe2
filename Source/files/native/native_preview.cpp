/*
 * Gets a native file's size and preview picture without decoding its planes. The preview is sought
 * first among the resources of the section at the start of the stream, where a stored pixel block
 * is drawn into a recorded picture. When that yields nothing, a picture with the document's name
 * is looked up in a resource file in the same folder. Stream state, current port and selected
 * resource file are shared with callers: the first is cleared before reading, the other two are
 * put back afterwards.
 */
#include "files/native/native_preview.h"

#include <algorithm>
#include <cstring>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/pixmaps.h"
#include "app/text/string_lists.h"
#include "canvas_io.h"
#include "files/native/riff_data_stream.h"
#include "files/native/riff_format.h"
#include "app/text/text_conversions.h"
#include "QZCharset.h"
#include "TbxCGrafPort.h"
#include "tbx_draw.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"

namespace {

constexpr int16_t kProgramFilesList = 3;
constexpr int16_t kPreviewFileItem = 13;
constexpr int16_t kDitheredCopy = 64;
// Also caps a block at 8 + 4 * 4096 * 4096 = 67108872 bytes, which still fits the int32_t sizes
// used for handles.
constexpr int32_t kPreviewSideLimit = 4096;

}  // namespace

void read_native_dimensions(std::iostream& in, int32_t* first, int32_t* second) {
  // The library takes the adapter over and ends it with the file object.
  IRiffFile* file = riffOpenFile(new CRiffDataStream(&in));
  if (!file) return;
  file->GetDimensions(first, second);
  file->Release();
}

// Walks the resource chain by each header's total length. Offsets count from the start of the
// stream, so the header must belong to the section at offset 0 and be byte-swapped already.
TbxHandle find_native_preview(std::istream& in, const RiffImageHeader& header) {
  int64_t end = header.next_offset;
  // A zero next offset means no section follows, so the resources may run to the end of the file.
  if (end == 0) {
    in.clear();
    in.seekg(0, std::ios::end);
    end = in.tellg();
  }
  int64_t at = header.resource_offset;
  while (at > 0 && at + static_cast<int64_t>(sizeof(RiffResourceHeader)) <= end) {
    in.clear();
    in.seekg(at);
    RiffResourceHeader h;
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    if (!in) return nullptr;
    riff_swap_resource_header(h);
    // A length shorter than the header itself would let the walk stand still or crawl; at zero it
    // would never end.
    if (h.total_length < sizeof h) return nullptr;
    if (h.type == fourcc("RETP")) {
      // Only a preview whose pixels its rectangle accounts for is made a picture.
      if (h.data_length < 8 || h.data_length > uint32_t(8 + 4 * kPreviewSideLimit * kPreviewSideLimit) ||
          at + h.data_offset + int64_t(h.data_length) > end)
        return nullptr;
      TbxHandle block = tbx_alloc_handle(static_cast<int32_t>(h.data_length));
      if (!block) return nullptr;
      in.seekg(at + h.data_offset);
      in.read(*block, h.data_length);
      TbxHandle picture = nullptr;
      if (in) {
        // The swap is done in place and must come first: the rectangle is read from the block in
        // host order next.
        riffByteSwapPixMap(*block, static_cast<int32_t>(h.data_length));
        preview_picture_from_pixmap(block, &picture);
      }
      tbx_free_handle(block);
      return picture;
    }
    at += h.total_length;
  }
  return nullptr;
}

TbxHandle preview_picture_from_pixmap(TbxHandle block, TbxHandle* picture_out) {
  if (picture_out) *picture_out = nullptr;
  if (!block || !*block || tbx_get_handle_size(block) < 8) return nullptr;
  int16_t rect[4];
  std::memcpy(rect, *block, 8);
  const int32_t h = rect[2] - rect[0], w = rect[3] - rect[1];
  // For a rectangle of 0, 0, 120, 160 this is 8 + 4 * 120 * 160 = 76808 bytes. Negative sides
  // count as zero here and are refused below.
  const int64_t need = 8 + 4 * int64_t(std::max(h, 0)) * std::max(w, 0);
  if (h <= 0 || w <= 0 || h > kPreviewSideLimit || w > kPreviewSideLimit || tbx_get_handle_size(block) < need)
    return nullptr;
  // Device and port nest: the port saved after this push is set again before the pop.
  TbxGDHandle device = push_offscreen_device();
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  TbxCGrafPort port{};
  tbx_open_port(&port);
  tbx_set_port_size(static_cast<int16_t>(w), static_cast<int16_t>(h));
  const ShortRect frame{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  tbx_clip_rect(&frame);
  TbxHandle picture = tbx_open_picture(&frame);
  reset_port_colors();
  TbxPixMapHandle map = new_pixmap32_header();
  if (map && picture) {
    // The pixel map points into the block just past the 8-byte rectangle, so the block must stay
    // allocated until the copy is done.
    TbxPixMap* pm = set_pixmap32_bits(map, static_cast<int16_t>(h), static_cast<int16_t>(w), *block + 8);
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(pm), reinterpret_cast<TbxBitMap*>(*port.portPixMap), &frame,
                    &frame, kDitheredCopy, nullptr);
  }
  if (picture) tbx_end_picture_recording();
  tbx_close_port(&port);
  tbx_set_current_port(saved);
  pop_offscreen_device(device);
  if (map) {
    // Detaches the block's pixels before the map is disposed of; the block remains the caller's to
    // free.
    set_pixmap32_bits(map, 0, 0, nullptr);
    dispose_pixmap32(map);
  }
  // Both routes hand out the same handle, so it is to be freed once.
  if (picture_out) *picture_out = picture;
  return picture;
}

TbxHandle resource_fork_preview(const FileLocation& location, TbxHandle* picture_out) {
  if (picture_out) *picture_out = nullptr;
  unsigned char file_name[256] = {};
  if (!get_indexed_pstring(file_name, kProgramFilesList, kPreviewFileItem) || file_name[0] == 0) return nullptr;
  const int16_t saved = tbx_selected_resource_file();
  const int16_t ref = tbx_open_resource_file(location.volume, location.parentId, file_name, 1);
  if (ref <= 0) return nullptr;
  tbx_select_resource_file(ref);
  unsigned char name[256] = {};
  // Copies the length byte along with the characters, at most 256 bytes in all.
  std::memcpy(name, location.name, static_cast<size_t>(location.name[0]) + 1);
  // Outside Japanese systems the name is in the Toolbox character set as the resources are.
  if (!QZIsJapanSystem()) string_to_pstring_mac(std::string(reinterpret_cast<const char*>(location.name + 1), location.name[0]), name);
  TbxHandle picture = tbx_find_named_resource(fourcc("PICT"), name);
  // Taken over while its file is still open, so that the picture outlives the close below.
  if (picture) tbx_take_over_resource(picture);
  tbx_close_resource_file(ref);
  tbx_select_resource_file(saved);
  if (picture_out) *picture_out = picture;
  return picture;
}

void read_native_preview(std::istream& in, const FileLocation& location, TbxHandle* picture_out) {
  TbxHandle picture = nullptr;
  in.clear();
  in.seekg(0);
  RiffImageHeader header;
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  if (in) {
    // The search relies on the header's offsets, so they are swapped before it starts.
    riffByteSwapHeader(&header);
    picture = find_native_preview(in, header);
  }
  if (!picture) resource_fork_preview(location, &picture);
  if (picture_out) *picture_out = picture;
}
