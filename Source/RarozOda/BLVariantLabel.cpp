/*
 * Mirrors the choices of two drop-downs as two lines of text. Attached makes the label; until then
 * messages and drawing do nothing. A message replaces one line and invalidates the view.
 */
#include "RarozOda/BLVariantLabel.h"

#include "TbxWindowRecord.h"
#include "palettes/CDropDownListControl.h"

BLVariantLabel::BLVariantLabel(const ShortRect& f) : BLView(f) { opaque = 0; }

void BLVariantLabel::ListenToMessage(int32_t message, void* data) {
  if (!label_ || !data) return;
  if (message != kCategoryChosenMessage && message != kVariantChosenMessage) return;
  // The cast from void* relies on the sender passing a BLView pointer; the dynamic_cast then drops
  // senders that are not drop-downs.
  const auto* selector = dynamic_cast<const CDropDownListControl*>(static_cast<BLView*>(data));
  if (selector == nullptr) return;
  const unsigned char* text = selector->GetCellLabel(selector->selected_index);
  if (message == kCategoryChosenMessage) label_->SetFirstLine(text);
  else label_->SetSecondLine(text);
  Invalidate();
}

void BLVariantLabel::DrawContent() {
  if (!label_) return;
  TbxWindowRecord* window = GetPort();
  label_->Draw(window != nullptr ? &window->port : nullptr, frame, false);
}

void BLVariantLabel::Attached() {
  label_ = std::make_unique<BrushNameLabel>();
  label_->SetBounds(frame, 0);
  static const unsigned char kEmpty[] = {0};
  label_->SetFirstLine(kEmpty);
  label_->SetSecondLine(kEmpty);
}
