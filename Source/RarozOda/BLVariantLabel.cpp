#include "RarozOda/BLVariantLabel.h"

#include "palettes/CDropDownListControl.h"
#include "tbx_port.h"
#include "tbx_window.h"

void BLVariantLabel::ListenToMessage(int32_t message, void* data) {
  if (!label_ || !data) return;
  if (message != kCategoryChosenMessage && message != kVariantChosenMessage) return;
  const auto* selector = static_cast<const CDropDownListControl*>(data);
  const unsigned char* text = selector->GetCellLabel(selector->selected_index);
  if (message == kCategoryChosenMessage) label_->SetFirstLine(text);
  else label_->SetSecondLine(text);
  Invalidate();
}

void BLVariantLabel::DrawContent() const {
  if (label_) label_->Draw(port_, frame_, false);
}

void BLVariantLabel::Attached(TbxCGrafPort* port) {
  port_ = port;
  label_ = std::make_unique<BrushNameLabel>();
  label_->SetBounds(frame_, 0);
  static const unsigned char kEmpty[] = {0};
  label_->SetFirstLine(kEmpty);
  label_->SetSecondLine(kEmpty);
}

void BLVariantLabel::Invalidate() const {
  if (!port_) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(port_);
  tbx_request_redraw_rect(&frame_);
  tbx_set_current_port(saved);
}
