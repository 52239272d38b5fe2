/*
 * Loads a document's picture and draws it on request with a badge built from the icon resources.
 * GetThumbnail has the picture data propose a badge size, snaps it, hands over the icon and only
 * then asks for the bitmap. Load has to come before it, because without pixels no bitmap is made
 * and the answer is E_FAIL.
 */
#include "riff_icon_handler.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "gdi.h"
#include "module_resources.h"

namespace {

constexpr uint32_t kReadWriteMode = 0x2;

// Rounds down to a size in the list: 100 gives 48 and 17 gives 16. At 16 or less the result is 0,
// which get_app_icon answers with no icon.
int32_t snap_badge_size(int32_t size) {
  if (size <= 16) return 0;
  for (int32_t s : {128, 48, 32}) {
    if (size >= s) return s;
  }
  return 16;
}

// An icon of the image at size by size: transparent where the image's alpha is below half, its
// colour black there so that drawing it with AND and OR leaves the picture beneath. The hotspot
// is the centre, as for every icon.
HICON icon_from_resource_image(const plat::ResourceImage& img, int32_t size) {
  if (img.width <= 0 || img.height <= 0) return nullptr;
  std::vector<uint32_t> colour(static_cast<size_t>(size) * size);
  // Mask rows fill whole 16-bit words, as CreateBitmap expects: 16 pixels take 2 bytes, 17 take 4.
  const int32_t mask_row = ((size + 15) / 16) * 2;
  std::vector<uint8_t> mask_bits(static_cast<size_t>(mask_row) * size, 0);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      // Nearest pixel: the snapped sizes are the group's own, so this scales only foreign sizes.
      const int32_t sx = std::min(img.width - 1, x * img.width / size);
      const int32_t sy = std::min(img.height - 1, y * img.height / size);
      const uint8_t* p = &img.bgra[(static_cast<size_t>(sy) * img.width + sx) * 4];
      const bool opaque = !img.has_alpha || p[3] >= 128;
      if (opaque) {
        colour[static_cast<size_t>(y) * size + x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      } else {
        // A set bit keeps what lies beneath, and the leftmost pixel is the high bit: x = 10 sets
        // 0x20 in the row's byte 1.
        mask_bits[static_cast<size_t>(y) * mask_row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  HBITMAP colour_bitmap = CreateBitmap(size, size, 1, 32, colour.data());
  HBITMAP mask_bitmap = CreateBitmap(size, size, 1, 1, mask_bits.data());
  HICON icon = nullptr;
  if (colour_bitmap && mask_bitmap) {
    ICONINFO info{};
    info.fIcon = TRUE;
    // The drawing code doubles this to learn the badge's size: 48 is stored as 24 and drawn at 48.
    info.xHotspot = static_cast<DWORD>(size / 2);
    info.yHotspot = static_cast<DWORD>(size / 2);
    info.hbmMask = mask_bitmap;
    info.hbmColor = colour_bitmap;
    icon = CreateIconIndirect(&info);
  }
  // CreateIconIndirect copies both bitmaps, so these are deleted whether or not it succeeded.
  if (colour_bitmap) DeleteObject(colour_bitmap);
  if (mask_bitmap) DeleteObject(mask_bitmap);
  return icon;
}

}  // namespace

HRESULT CRiffIconHandler::Load(const wchar_t* path, uint32_t) {
  // S_FALSE counts as success to the SUCCEEDED macro, so callers must compare with S_OK.
  return thumbnail_.load_native_thumbnail(path) ? S_OK : S_FALSE;
}

HRESULT CRiffIconHandler::Initialize(const wchar_t* path, uint32_t mode) {
  if (mode & kReadWriteMode) return E_NOTIMPL;
  return Load(path, mode);
}

HICON CRiffIconHandler::get_app_icon(int32_t size, bool snap) {
  if (snap) size = snap_badge_size(size);
  if (size <= 0) return nullptr;
  std::optional<plat::ResourceImage> image = plat::find_icon_image(nullptr, MAKEINTRESOURCEW(kAppIconGroup), size);
  if (!image) return nullptr;
  return icon_from_resource_image(*image, size);
}

void CRiffIconHandler::fetch_badge(int32_t size) { thumbnail_.set_badge_icon(get_app_icon(size, true)); }

HRESULT CRiffIconHandler::GetThumbnail(uint32_t cx, HBITMAP* bitmap, uint32_t* alpha_type) {
  if (alpha_type) *alpha_type = WTSAT_RGB;
  if (!bitmap) return S_OK;
  requested_width_ = requested_height_ = static_cast<int32_t>(cx);
  // Set before drawing, which reads the badge. For a square picture at 256 the proposal is min(64,
  // 128) = 64, snapped to 48; at 64 it is 16, so no badge is drawn.
  fetch_badge(thumbnail_.badge_size(static_cast<uint16_t>(cx)));
  *bitmap = thumbnail_.make_thumbnail_bitmap(requested_width_, requested_height_, false);
  return *bitmap ? S_OK : E_FAIL;
}
