#include <algorithm>
#include <new>
#include <vector>

#include "TbxPixMap.h"
#include "app/graphics/pixmaps.h"
#include "document/compositing/layer_composite.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/LayerMask.h"
#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "palettes/CThumbnail.h"
#include "palettes/ThumbnailCache.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

uint32_t over_white(uint32_t pixel) {
  const uint32_t clear = pixel >> 24;
  auto mix = [clear](uint32_t channel) { return (channel * (255 - clear) + 255 * clear + 127) / 255; };
  return mix(pixel >> 16 & 0xFF) << 16 | mix(pixel >> 8 & 0xFF) << 8 | mix(pixel & 0xFF);
}

// A thumbnail held as a pixel map of its own.
class PixMapThumbnail final : public CThumbnail {
 public:
  explicit PixMapThumbnail(TbxPixMapHandle map) : map_(map) {}
  ~PixMapThumbnail() override { dispose_pixmap32(map_); }
  TbxPixMapHandle map() const { return map_; }

 private:
  TbxPixMapHandle map_;
};

// Rows of the thumbnail from rows of the source: each thumbnail pixel takes the source pixel its
// centre falls on.
template <typename ReadRow>
TbxPixMapHandle render(int32_t source_width, int32_t source_height, int16_t size, ReadRow read_row) {
  if (source_width <= 0 || source_height <= 0 || size <= 0) return nullptr;
  const double scale = std::min(static_cast<double>(size) / source_height, static_cast<double>(size) / source_width);
  const int16_t width = static_cast<int16_t>(std::max(1.0, source_width * scale + 0.5));
  const int16_t height = static_cast<int16_t>(std::max(1.0, source_height * scale + 0.5));
  TbxPixMapHandle map = new_pixmap32(height, width);
  if (!map || !*map || !(*map)->baseAddr) {
    dispose_pixmap32(map);
    return nullptr;
  }
  const int32_t row_words = ((*map)->rowBytes & 0x3FFF) / 4;
  std::vector<uint32_t> row(static_cast<size_t>(source_width));
  for (int16_t y = 0; y < height; ++y) {
    const int32_t sy = std::min<int32_t>(source_height - 1, static_cast<int32_t>((y + 0.5) / scale));
    read_row(static_cast<int16_t>(sy), row.data());
    uint32_t* out = static_cast<uint32_t*>((*map)->baseAddr) + static_cast<ptrdiff_t>(y) * row_words;
    for (int16_t x = 0; x < width; ++x) {
      const int32_t sx = std::min<int32_t>(source_width - 1, static_cast<int32_t>((x + 0.5) / scale));
      out[x] = row[static_cast<size_t>(sx)] & 0x00FFFFFF;
    }
  }
  return map;
}

// The rendered map as a thumbnail of that size; null (the map gone) without one.
PixMapThumbnail* held_thumbnail(TbxPixMapHandle map, int16_t size) {
  if (!map) return nullptr;
  auto* thumbnail = new (std::nothrow) PixMapThumbnail(map);
  if (!thumbnail) {
    dispose_pixmap32(map);
    return nullptr;
  }
  thumbnail->size = size;
  return thumbnail;
}

}  // namespace

TbxPixMap** ThumbnailCache::Composite(canvas* document, int16_t size) {
  if (size <= 0) return nullptr;
  if (auto* kept = dynamic_cast<PixMapThumbnail*>(FindComposite(size))) return kept->map();
  if (!document) return nullptr;
  const int32_t width = document->width, height = document->height;
  TbxPixMapHandle map = render(width, height, size, [&](int16_t row, uint32_t* out) {
    read_composite_row(document, row, 0, static_cast<int16_t>(width), out);
  });
  PixMapThumbnail* thumbnail = held_thumbnail(map, size);
  if (!thumbnail) return nullptr;
  InsertComposite(thumbnail, size);
  return map;
}

TbxPixMap** ThumbnailCache::GetDocumentThumbnail(canvas* document, int16_t size) {
  return Composite(document, size);
}

TbxPixMap** ThumbnailCache::GetLayerThumbnail(cruiser* item, int16_t size) {
  canvas* document = owner_;
  if (!item || !document || item->kind == kind_group || size <= 0) return nullptr;
  if (item == document) return Composite(document, size);
  if (auto* kept = dynamic_cast<PixMapThumbnail*>(Find(item, size))) return kept->map();
  const int32_t width = document->width, height = document->height;
  auto* pixels = dynamic_cast<picture*>(item);
  IPictureDatabase* colours = pixels ? pixels->plane_database(plane_colour) : nullptr;
  if (!colours) return nullptr;
  // The item's pixels where it lies on the document, white around it.
  const ShortRect at = item->bounds;
  TbxPixMapHandle map = render(width, height, size, [&](int16_t row, uint32_t* out) {
    std::fill(out, out + width, kWhite);
    if (row < at.top || row >= at.bottom) return;
    const int32_t left = std::max<int32_t>(0, at.left), right = std::min<int32_t>(width, at.right);
    if (right <= left) return;
    colours->pb_get(static_cast<int16_t>(row - at.top), static_cast<int16_t>(left - at.left),
                    static_cast<int16_t>(right - left), out + left);
    // A layer's top byte is its transparency: clear paint shows the white behind it.
    for (int32_t x = left; x < right; ++x) out[x] = over_white(out[x]);
  });
  PixMapThumbnail* thumbnail = held_thumbnail(map, size);
  if (!thumbnail) return nullptr;
  Insert(thumbnail, item, size);
  return map;
}

TbxPixMap** ThumbnailCache::GetLayerMaskThumbnail(const MaskChannel* mask, int16_t size) { return MaskThumbnail(mask, size); }

TbxPixMap** ThumbnailCache::GetUserMaskThumbnail(const MaskChannel* mask, int16_t size) { return MaskThumbnail(mask, size); }

TbxPixMap** ThumbnailCache::MaskThumbnail(const MaskChannel* mask, int16_t size) {
  canvas* document = owner_;
  if (!mask || !document || size <= 0) return nullptr;
  if (auto* kept = dynamic_cast<PixMapThumbnail*>(Find(mask, size))) return kept->map();
  IPictureDatabase* values = mask->mask_plane.database();
  if (!values) return nullptr;
  const int32_t width = document->width, height = document->height;
  const ShortRect at = mask_bounds_in_canvas(*mask);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(width, 1)));
  TbxPixMapHandle map = render(width, height, size, [&](int16_t row, uint32_t* out) {
    std::fill(out, out + width, kWhite);
    if (row < at.top || row >= at.bottom) return;
    const int32_t left = std::max<int32_t>(0, at.left), right = std::min<int32_t>(width, at.right);
    if (right <= left) return;
    values->pb_get_mask_packed(static_cast<int16_t>(row - at.top), static_cast<int16_t>(left - at.left),
                               static_cast<int16_t>(right - left), bytes.data(), false);
    for (int32_t x = left; x < right; ++x) out[x] = static_cast<uint32_t>(bytes[static_cast<size_t>(x - left)]) * 0x010101u;
  });
  PixMapThumbnail* thumbnail = held_thumbnail(map, size);
  if (!thumbnail) return nullptr;
  Insert(thumbnail, mask, size);
  return map;
}
