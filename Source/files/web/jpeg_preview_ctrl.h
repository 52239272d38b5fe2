// The JPEG options dialog's preview: the document encoded to a temporary file with the real
// encoder at the chosen quality and smoothing, read back with the real reader and shown through
// the display transform.
#pragma once

#include <string>

#include "prefs/preview/preview_ctrl.h"
#include "TbxFileLocation.h"

class canvas;

class IJPEGPreviewCtrl {
 public:
  virtual ~IJPEGPreviewCtrl() = default;
  virtual void SetOptions(float quality, float smoothing) = 0;
};

class CJPEGPreviewCtrl final : public CPreviewCtrl, public IJPEGPreviewCtrl {
 public:
  CJPEGPreviewCtrl() = default;
  // Releases the preview and deletes a temporary file that is still recorded.
  ~CJPEGPreviewCtrl() override;

  virtual void DrawRows(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect);
  void SetOptions(float quality, float smoothing) override;
  void Render();
  // Releases the preview picture and deletes the temporary file.
  void ReleasePreview();
  void FreeRendering() override { ReleasePreview(); }

  canvas* PreviewPicture() const { return preview_; }
  // Empty while no temporary file exists.
  std::string TemporaryPath() const;

 protected:
  void DrawPicturePart(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect) override {
    DrawRows(destination, source, destination_rect);
  }

 private:
  canvas* preview_ = nullptr;
  FileLocation temporary_{};
  float quality_ = 0.0f;
  float smoothing_ = 0.0f;
};

CJPEGPreviewCtrl& jpeg_preview_control();
