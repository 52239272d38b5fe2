// The paper palette's responder for framework buttons ("paper-texture-click"): a button whose
// item names a paper selects that paper. One instance, registered by name at start-up.
#pragma once

#include <cstdint>

#include "Framework/Events.h"

class ClickPaperButton final : public Vantyr::Brisal::Framework::EventResponder {
 public:
  ClickPaperButton();
  // A button carrying a paper's name selects it; other senders, or a button without an item,
  // select nothing.
  void OnClick(Vantyr::Brisal::Framework::IEventSender* sender, int32_t data) override;
};

// Made (and so registered) on the first call.
ClickPaperButton& paper_texture_click_responder();
