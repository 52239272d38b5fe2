// The GIF options dialogs' preview: the document reduced to the palette the chosen options give,
// dithered or not, with its transparent areas under a darker grid of 8-pixel squares. One
// control serves both dialogs for the run; plug-in dialogs make their own.
#pragma once

#include <cstdint>

#include "prefs/preview/preview_ctrl.h"

class canvas;

class IGIFPreviewCtrl {
 public:
  virtual ~IGIFPreviewCtrl() = default;
  // bits 9 stands for colour-set mode; threshold carries the mask level in its top byte.
  virtual void SetOptions(int16_t bits, uint8_t colour_set_mode, int16_t resolution, uint8_t dither,
                          uint8_t transparency, uint8_t grey_transparent, uint32_t threshold) = 0;
};

class CGIFPreviewCtrl final : public CPreviewCtrl, public IGIFPreviewCtrl {
 public:
  CGIFPreviewCtrl() = default;
  ~CGIFPreviewCtrl() override;

  virtual void DrawRows(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect);
  // Stores the settings and renders a fresh preview picture of the source's size.
  void SetOptions(int16_t bits, uint8_t colour_set_mode, int16_t resolution, uint8_t dither, uint8_t transparency,
                  uint8_t grey_transparent, uint32_t threshold) override;
  void Render();
  // Releases the preview picture.
  void FreeRendering() override;

  // The rendered picture (null outside a dialog).
  canvas* PreviewPicture() const { return preview_; }
  // Set while a caller shows its own cursor (a plug-in's progress).
  void KeepCursor(bool keep) { keep_cursor_ = keep; }

 protected:
  void DrawPicturePart(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect) override {
    DrawRows(destination, source, destination_rect);
  }

 private:
  int16_t colour_bits_ = 0;
  uint8_t colour_set_mode_ = 0;
  uint8_t dither_ = 0;
  uint8_t transparency_ = 0;
  uint8_t grey_transparent_ = 0;
  uint32_t threshold_ = 0;
  int16_t resolution_ = 0;
  bool keep_cursor_ = false;
  canvas* preview_ = nullptr;
};

// The control both GIF option dialogs bind to their preview item.
CGIFPreviewCtrl& gif_preview_control();
