#include "palettes/palette_help_tags.h"

#include "tbx_window.h"

namespace {

TbxWindowRecord*& registered() {
  static TbxWindowRecord* window = nullptr;
  return window;
}

}  // namespace

TbxWindowRecord* help_tag_window() { return registered(); }

void set_help_tag_window(TbxWindowRecord* window) {
  if (!registered()) registered() = window;
}

TbxWindowRecord* dismiss_palette_tooltip() {
  TbxWindowRecord* window = registered();
  if (!window) return nullptr;
  tbx_dispose_window(window);
  registered() = nullptr;
  return window;
}
