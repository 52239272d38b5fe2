/*
 * Turns a framework button's click into a paper choice: the item's key becomes a length-prefixed
 * name for select_paper_by_name.
 */
#include "content/papers/paper_responders.h"

#include "app/text/text_conversions.h"
#include "content/papers/paper_selector.h"
#include "Framework/Controls/Button.h"
#include "Framework/SharedNames.h"

namespace fw = Vantyr::Brisal::Framework;

ClickPaperButton::ClickPaperButton() : EventResponder(fw::kPaperTextureClick) {}

void ClickPaperButton::OnClick(fw::IEventSender* sender, int32_t) {
  // A sender of another type casts to null and ends below like a button without an item.
  auto* button = dynamic_cast<fw::Button*>(sender);
  const fw::ItemRecord* item = button ? button->GetItem() : nullptr;
  if (!item || item->key.empty()) return;
  unsigned char name[256] = {};
  pstring_from_wide(name, item->key.c_str());
  select_paper_by_name(name);
}

ClickPaperButton& paper_texture_click_responder() {
  static ClickPaperButton responder;
  return responder;
}
