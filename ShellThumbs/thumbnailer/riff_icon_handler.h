// What the file browser asks of a native document through the freedesktop thumbnailer: the
// file's own picture scaled to the requested edge with the application's badge in its corner.
// One handler reads one file; the file stays open, shared, until the handler goes.
#pragma once

#include <cstdint>

#include "riff_thumbnail_data.h"
#include "win32_types.h"

// The badge's images: 128, 48, 32 and 16 pixels, in the thumbnailer's own resources.
constexpr int kAppIconGroup = 100;

// How the picture's fourth byte is to be taken: this picture has no alpha channel.
constexpr uint32_t WTSAT_RGB = 1;

class CRiffIconHandler {
 public:
  // S_OK when the file has a thumbnail, S_FALSE when not.
  HRESULT Load(const wchar_t* path, uint32_t mode);
  // E_NOTIMPL for a read-write request, which a thumbnailer never makes of a file.
  HRESULT Initialize(const wchar_t* path, uint32_t mode);
  // A bitmap (the caller's) whose longer side is cx, the badge in its bottom-right corner; E_FAIL
  // without a thumbnail.
  HRESULT GetThumbnail(uint32_t cx, HBITMAP* bitmap, uint32_t* alpha_type);
  // The badge at size by size (snapped to the sizes the badge comes in when asked), or null.
  HICON get_app_icon(int32_t size, bool snap);

  const CRiffThumbnailData& thumbnail() const { return thumbnail_; }

 private:
  void fetch_badge(int32_t size);

  CRiffThumbnailData thumbnail_;
  int32_t requested_width_ = 512;
  int32_t requested_height_ = 512;
};
