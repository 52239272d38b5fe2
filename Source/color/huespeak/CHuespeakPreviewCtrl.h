// The Huespeak dialog's preview: the program run over the operation rectangle like a real pass,
// each processed row copied into the control's own pixel map instead of the pictures.
#pragma once

#include <cstdint>

#include "TbxPixMap.h"
#include "color/huespeak/HuespeakClause.h"
#include "color/huespeak/HuespeakTarget.h"
#include "prefs/preview/preview_ctrl.h"

class CHuespeakPreviewCtrl : public CPreviewCtrl {
 public:
  CHuespeakPreviewCtrl() = default;
  ~CHuespeakPreviewCtrl() override;

  void RenderPreview();
  void FreeRendering() override { ReleasePreviewMap(); }
  void ReleasePreviewMap();

  // Set by the dialog before each preview.
  HuespeakTarget target{};
  bool has_underneath = false;
  HuespeakTarget underneath{};
  const HuespeakClause* program = nullptr;
  int16_t clause_count = 0;
  TbxPixMapHandle preview_map = nullptr;

 protected:
  void DrawPicturePart(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect) override;
  void DrawPicture(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect);
};

CHuespeakPreviewCtrl& huespeak_preview();
