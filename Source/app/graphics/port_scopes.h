// Drawing that borrows the current port, or changes its text font and size, hands both back as
// it found them however it leaves (early returns included).
#pragma once

#include "tbx_port.h"

// The current port while the scope lasts (unchanged for none), the one before it afterwards.
class PortScope {
 public:
  explicit PortScope(TbxCGrafPort* port = nullptr) {
    tbx_get_current_port(&saved_);
    if (port) tbx_set_current_port(port);
  }
  ~PortScope() { tbx_set_current_port(saved_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  TbxCGrafPort* saved_ = nullptr;
};

// The current port's text font and size as they were when the scope began, set back at its end.
class FontScope {
 public:
  FontScope() {
    if (TbxCGrafPort* p = tbx_current_port()) font_ = p->txFont, size_ = p->txSize;
  }
  ~FontScope() {
    tbx_set_text_font(font_);
    tbx_set_text_size(size_);
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  int16_t font_ = 0, size_ = 0;
};
