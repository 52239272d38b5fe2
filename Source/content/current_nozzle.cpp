#include "content/current_nozzle.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "content/loaded_nozzle.h"
#include "content/nozzle_selector.h"
#include "document/tree/picture.h"
#include "paint/stroke_loop.h"
#include "scripts/session_script.h"
#include "tbx_menu.h"

namespace {

constexpr int16_t kUseBrushGridSetting = 55;
constexpr const char* kCloneSourceMenu = "MenuFile|Clone_Source";

// Every item of the clone-source submenu loses its check mark.
void clear_clone_source_marks() {
  const MenuItemRef& ref = menu_item_ref_by_name(kCloneSourceMenu);
  if (!ref.menu) return;
  const int16_t count = tbx_count_menu_items(ref.menu);
  for (int16_t item = 1; item <= count; ++item) tbx_check_menu_item(ref.menu, item, false);
}

}  // namespace

CurrentNozzleState& current_nozzle_state() {
  static CurrentNozzleState state;
  return state;
}

bool fit_image_hose_layout(ImageHoseLayout& layout, int16_t picture_width, int16_t picture_height) {
  if (layout.cell_width < 1 || layout.cell_height < 1) return false;
  layout.columns = static_cast<int16_t>(picture_width / layout.cell_width);
  layout.rows = static_cast<int16_t>(picture_height / layout.cell_height);
  if (layout.columns < 1 || layout.rows < 1) return false;
  // Only the ranks in use take cells: the painting steps through no others, and a count kept
  // past the rank is no item of the nozzle.
  // Counted wide: three counts of thousands pass 32 bits, which would seem to fit any picture.
  const int ranks = std::clamp<int>(layout.rank, 1, 3);
  int64_t items = 1;
  for (int i = 0; i < ranks; ++i) {
    if (layout.item_count[i] < 1) return false;
    items *= layout.item_count[i];
  }
  return static_cast<int64_t>(layout.columns) * layout.rows >= items;
}

picture* current_nozzle_picture() { return current_nozzle_state().nozzle; }

int32_t nozzle_scale() { return current_nozzle_state().scale; }

void set_current_nozzle(picture* nozzle) {
  CurrentNozzleState& s = current_nozzle_state();
  s.nozzle = nozzle;
  clear_clone_source_marks();
  // The cell step follows from the layout on this picture.
  if (nozzle) fit_image_hose_layout(s.layout, nozzle->width, nozzle->height);
}

void store_nozzle_use_brush_grid(bool on) {
  // The library's nozzle keeps the flag too, so that loading it again keeps the choice.
  current_nozzle_state().use_brush_grid = on ? 1 : 0;
  loaded_nozzle().use_brush_grid = on ? 1 : 0;
  nozzle_params.nozzle_flags = on ? kNozzleUseBrushGrid : 0;
}

void set_nozzle_use_brush_grid(int16_t, bool on) {
  store_nozzle_use_brush_grid(on);
  record_short_setting(kUseBrushGridSetting, on ? 1 : 0);
  set_bound_controls_bool(kNozzleUseBrushGridControl, on, false);
}

namespace {

// The caption's words and numbers, as the script scanner reads them: words of letters and
// digits starting with a letter, upper-cased; numbers with an optional minus sign.
class CaptionScanner {
 public:
  explicit CaptionScanner(const std::string& text) : text_(text.substr(0, 1023)) {}
  void skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  bool word(const char* expected) {
    skip_blanks();
    size_t end = at_;
    if (end >= text_.size() || !std::isalpha(static_cast<unsigned char>(text_[end]))) return false;
    std::string found;
    while (end < text_.size() && std::isalnum(static_cast<unsigned char>(text_[end]))) {
      const char c = text_[end++];
      if (found.size() < 62) found += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (found != expected) return false;
    at_ = end;
    return true;
  }
  bool number(int16_t* out) {
    skip_blanks();
    size_t end = at_;
    const bool negative = end < text_.size() && text_[end] == '-';
    if (negative) ++end;
    if (end >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[end]))) return false;
    int32_t value = 0;
    while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end])))
      value = value * 10 + (text_[end++] - '0');
    *out = static_cast<int16_t>(negative ? -value : value);
    at_ = end;
    return true;
  }
  bool character(char c) {
    skip_blanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool at_end() {
    skip_blanks();
    return at_ >= text_.size();
  }

 private:
  std::string text_;
  size_t at_ = 0;
};

}  // namespace

std::string format_image_hose_caption(const ImageHoseLayout& layout) {
  char caption[128] = {};
  switch (layout.rank) {
    case 1:
      std::snprintf(caption, sizeof caption, "image hose %d items (height %d, width %d)", layout.item_count[0],
                    layout.cell_height, layout.cell_width);
      break;
    case 2:
      std::snprintf(caption, sizeof caption, "image hose %d by %d items (height %d, width %d)", layout.item_count[0],
                    layout.item_count[1], layout.cell_height, layout.cell_width);
      break;
    case 3:
      std::snprintf(caption, sizeof caption, "image hose %d by %d by %d items (height %d, width %d)",
                    layout.item_count[0], layout.item_count[1], layout.item_count[2], layout.cell_height,
                    layout.cell_width);
      break;
    default: break;
  }
  return caption;
}

bool parse_image_hose_caption(const std::string& caption, int16_t picture_width, int16_t picture_height,
                              ImageHoseLayout& layout) {
  layout.item_count[0] = layout.item_count[1] = layout.item_count[2] = 1;
  if (caption.empty()) return false;
  CaptionScanner scan(caption);
  if (!scan.word("IMAGE") || !scan.word("HOSE") || !scan.number(&layout.item_count[0])) return false;
  layout.rank = 1;
  if (scan.word("BY")) {
    if (!scan.number(&layout.item_count[1])) return false;
    layout.rank = 2;
    if (scan.word("BY")) {
      if (!scan.number(&layout.item_count[2])) return false;
      layout.rank = 3;
    }
  }
  if (!scan.word("ITEMS") || !scan.character('(') || !scan.word("HEIGHT") || !scan.number(&layout.cell_height) ||
      !scan.character(',') || !scan.word("WIDTH") || !scan.number(&layout.cell_width) || !scan.character(')') ||
      !scan.at_end())
    return false;
  // The hose steps through no count below 1: such a caption names no nozzle.
  return fit_image_hose_layout(layout, picture_width, picture_height);
}
