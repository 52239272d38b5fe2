/*
 * Chooses the brush parameters to show on the property bar and builds a label and an editing
 * object for them. A rebuild finds the page of the current tool, deletes the objects flagged
 * dynamic, takes the first remaining object as anchor, and places new ones to its right. The item
 * list comes from the brush's dab type, method category, source and use of grain; item numbers
 * index both the control table and the label list. The dynamic flag links one rebuild to the next,
 * as it marks what has to go.
 */
#include "palettes/property_bar_items.h"

#include <array>

#include "app/text/string_lists.h"
#include "brush_variant_record.h"
#include "brushes/definition/variant_record.h"
#include "brushes/method_categories.h"
#include "commands/control_binding.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/objects/slider_object.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "tools/tool_stack.h"
#include "TbxWindowRecord.h"

namespace {

// Item n edits control kItemControls[n]; its label is item n of the label list.
constexpr std::array<int16_t, kBrushBarItemCount> kItemControls = {
    -1,   // divider
    79,   // "Brush Resaturation"
    14,   // "Brush Bleed"
    152,  // "Dab Location Randomness"
    49,  49,  // "Brush Grain"
    75,  75,  // "Brush Opacity"
    80,   // "Brush Size"
    47,   // "Feature Size"
    48,   // "Flow"
    85,   // "Spread"
    83,   // "Brush Smoothness"
    89,   // "Brush Volume"
    344,  // "Wet Brush Diffusion"
    345,  // "Wet Brush Fringe"
    66, 67, 68, 69, 70, 71, 72,  // "Digital Oil Load" to "Digital Oil Wetness"
    74,   // "Digital Oil Dirty Mode"
};

// Items 4 and 5 edit the same control, as do 6 and 7; they differ in the label fetched from the
// list. Exchanging one for the other therefore changes the wording and not the parameter.
constexpr int16_t kSizeItem = 8;
constexpr int16_t kOpacityItem = 6;
constexpr int16_t kOtherOpacityItem = 7;
constexpr int16_t kGrainItem = 4;
constexpr int16_t kOtherGrainItem = 5;
constexpr int16_t kJitterItem = 3;

struct ToolPage {
  int16_t tool;
  int16_t page;
};
// Pairs of tool and page, searched in order. A tool that is not listed gets page 0, which stops a
// rebuild.
constexpr ToolPage kToolPages[] = {{1, 4}, {26, 21}, {21, 23}, {22, 24}, {27, 20}, {28, 22}};
// The pages of the tools that paint with the brush itself; the others paint with a substituted
// variant of their own.
constexpr int16_t kBrushPage = 4;
constexpr int16_t kClonerPage = 21;

// The item gap follows a finished item or divider, the label gap stands between a label and its
// field. A label 30 wide at x 46 puts its field at 78.
constexpr int16_t kItemGap = 6;
constexpr int16_t kLabelGap = 2;
// Zero wide and 28 high, so placing a divider does not move x; the gap added afterwards does.
constexpr ShortRect kDividerRect{0, 0, 28, 0};

// The extra items of the round-dab family (circular, static bristle, captured) by category.
void add_round_dab_items(std::vector<int16_t>& items, int32_t dab_type, int16_t category) {
  // items[1] and items[2] must still be the opacity and grain entries here, since categories 3 and
  // 9 replace them by index. Dab type 2 in category 3 turns 8, 6, 4, 0 into 8, 6, 5, 0, 3; dab
  // type 0 keeps the 4.
  switch (category) {
    case 0: case 1: case 4: items.insert(items.end(), {1, 2, kJitterItem}); break;
    case 2: case 5: case 6: items.push_back(kJitterItem); break;
    case 3:
      if (dab_type != 0) items[2] = kOtherGrainItem;
      items.push_back(kJitterItem);
      break;
    case 7: items.insert(items.end(), {14, 15}); break;
    case 9:
      items[1] = kOtherOpacityItem;
      items.push_back(kJitterItem);
      break;
    default: break;
  }
}

// Category 8 and values outside 0 to 9 add nothing, leaving the four common entries.
void add_single_pixel_items(std::vector<int16_t>& items, int16_t category) {
  if (category >= 0 && category <= 6) items.push_back(kJitterItem);
  else if (category == 7) items.insert(items.end(), {14, 15});
  else if (category == 9) {
    items[1] = kOtherOpacityItem;
    items.push_back(kJitterItem);
  }
}

// The page's objects the last rebuild made go: unlinked, unbound and deleted.
void remove_dynamic_items(PalettePageRecord& page) {
  // The list is circular with page.objects as its head, so reaching the head ends the walk. The
  // next link is read before the object can be deleted.
  for (TQueue* n = page.objects.next; n != &page.objects;) {
    TQueue* next = n->next;
    auto* object = static_cast<palette_obj*>(n);
    if (object->flags & kPaletteObjDynamic) {
      n->prev->next = n->next;
      n->next->prev = n->prev;
      // Linked to itself, the object no longer reaches into the page's list while it is unbound
      // and destroyed.
      n->prev = n->next = n;
      object->Bind(false);
      delete object;
    }
    n = next;
  }
}

int16_t object_count(const TQueue& list) {
  int16_t count = 0;
  for (const TQueue* n = list.next; n != &list; n = n->next) ++count;
  return count;
}

// Lays the new items out from left to right before the page's first fixed object.
struct Placer {
  PaletteRecord* bar;
  PalettePageRecord* page;
  palette_obj* anchor;
  int16_t content_height;
  int16_t x;

  void place(palette_obj* object) {
    // Counted before linking, so on a page of three objects the new one gets id 3.
    object->object_id = object_count(page->objects);
    object->page_record = page;
    const int16_t height = static_cast<int16_t>(object->draw_rect.bottom - object->draw_rect.top);
    // Centres the object vertically: a height of 20 in a content height of 28 gives top 4. Its
    // draw_rect must already have its final size.
    const int16_t top = static_cast<int16_t>((content_height - height) / 2);
    object->MoveBy(static_cast<int16_t>(x - object->draw_rect.left), static_cast<int16_t>(top - object->draw_rect.top));
    x = static_cast<int16_t>(x + object->draw_rect.right - object->draw_rect.left);
    TQueue* before = anchor->prev;
    object->prev = before;
    object->next = anchor;
    before->next = object;
    anchor->prev = object;
  }
};

// Falls back to the bar's stored height when content_rect is empty or inverted, so that centring
// still has a height to work with.
int16_t content_height_of(const PaletteRecord& bar) {
  const int16_t shown = static_cast<int16_t>(bar.content_rect.bottom - bar.content_rect.top);
  return shown > 0 ? shown : bar.height;
}

}  // namespace

PropertyBarItems& property_bar_items() {
  static PropertyBarItems items;
  return items;
}

// Items outside the table give -1, the same answer as the divider, so the index is never out of
// range.
int16_t brush_bar_item_control(int16_t item) {
  if (item < 0 || item >= kBrushBarItemCount) return -1;
  return kItemControls[static_cast<size_t>(item)];
}

int16_t brush_bar_page_of_tool(int16_t tool_id) {
  for (const ToolPage& entry : kToolPages)
    if (entry.tool == tool_id) return entry.page;
  return 0;
}

// The four common entries come first because the helpers change them by position; for the same
// reason grain is removed last, in either of its two forms. Dab type 0 in category 0 with grain
// gives 8, 6, 4, 0, 1, 2, 3. Dab type 26 with grain gives exactly nine entries, so one more there
// would be cut off by the limit.
std::vector<int16_t> brush_bar_items(int32_t dab_type, int16_t category, int16_t brush_source, bool grain) {
  std::vector<int16_t> items{kSizeItem, kOpacityItem, kGrainItem, kBrushBarDividerItem};
  switch (dab_type) {
    case 0: case 2: case 3: add_round_dab_items(items, dab_type, category); break;
    case 1: add_single_pixel_items(items, category); break;
    case 5: case 6: case 7: case 8: items.insert(items.end(), {1, 2, 9}); break;
    case 9: case 23: items.insert(items.end(), {11, 10, 9}); break;
    case 10: case 11: case 12: items.insert(items.end(), {1, 2}); break;
    case 13:
      if (brush_source == 0 || brush_source == 5) items.insert(items.end(), {1, 2});
      break;
    case 14: case 15: case 16: case 17: case 18: items.insert(items.end(), {12, 13, 9}); break;
    case 19: case 20: case 21: case 22: items.push_back(9); break;
    case 24: case 25: items.insert(items.end(), {9, 18}); break;
    case 26: items.insert(items.end(), {23, kBrushBarDividerItem, 17, 18, 22}); break;
    default: break;
  }
  if (!grain) std::erase_if(items, [](int16_t item) { return item == kGrainItem || item == kOtherGrainItem; });
  if (items.size() > kBrushBarMostItems) items.resize(kBrushBarMostItems);
  return items;
}

// The early returns come before anything is changed, so a missing bar, tool page or page record
// leaves the present items in place.
void rebuild_brush_property_bar() {
  if (bars_list().size() < kBarCount) return;
  PaletteRecord* property_bar = bar(kPropertyBar);
  if (!property_bar) return;
  const int16_t page_id = brush_bar_page_of_tool(current_tool_id());
  if (page_id == 0) return;
  PalettePageRecord* page = nullptr;
  for (PalettePageRecord* record : property_bar->pages)
    if (record->id == page_id) page = record;
  if (!page) return;

  // Old items go before the anchor is chosen; otherwise the first object could be one about to be
  // deleted. A page left empty has nothing to place against and gets no new items.
  remove_dynamic_items(*page);
  if (page->objects.next == &page->objects) return;
  auto* anchor = static_cast<palette_obj*>(page->objects.next);
  // New items start 6 to the right of the anchor, although they are linked ahead of it: with a
  // right edge of 40, the first starts at 46.
  Placer placer{property_bar, page, anchor, content_height_of(*property_bar),
                static_cast<int16_t>(anchor->draw_rect.right + kItemGap)};

  // The new items measure their text in the bar's own port.
  TbxCGrafPort* saved = tbx_current_port();
  if (property_bar->window) tbx_set_current_port(&property_bar->window->port);
  // A tool with a variant of its own shows that variant's parameters, swapped in or not. The
  // method category held by the brush controls is the user's brush's, so the tool's comes from
  // its own method.
  BrushSubstitution& substitution = the_brush_substitution();
  const BrushVariantRecord& brush = substitution.variant();
  const int16_t category = substitution.substitute ? method_category_of(brush.pen_type) : get_method_category();
  for (int16_t item : brush_bar_items(brush.dab_type, category, brush.brush_source, uses_grain(brush))) {
    if (item == kBrushBarDividerItem) {
      auto* divider = new vertical_divider_object(kPaletteObjDynamic, property_bar, page_id, kDividerRect);
      placer.place(divider);
      placer.x = static_cast<int16_t>(placer.x + kItemGap);
      continue;
    }
    unsigned char text[256] = {};
    // With no string for the item, the field is placed without a label.
    if (get_indexed_pstring(text, kBrushBarLabelList, item)) {
      auto* label = new text_object(property_bar, page_id, kPaletteObjDynamic, text);
      label->FitToContent();
      placer.place(label);
      placer.x = static_cast<int16_t>(placer.x + kLabelGap);
    }
    const int16_t control = brush_bar_item_control(item);
    palette_obj* made = nullptr;
    if (auto* slider = dynamic_cast<slider_object*>(find_bound_slider(control))) {
      // Raised just while the field is constructed, for pages other than 4 and 21, and lowered
      // straight after so that objects made later are not affected by it.
      substitute_binding_flag() = page_id != kBrushPage && page_id != kClonerPage ? 1 : 0;
      made = new edit_text_object(*slider, property_bar, page_id, kPaletteObjDynamic | kPaletteObjActive);
      substitute_binding_flag() = 0;
    }
    else if (auto* box = dynamic_cast<check_box_object*>(find_bound_check_box(control))) {
      // The copy starts with the source's flags and page, so both are set anew. Without the
      // dynamic flag the next rebuild would leave it there and add another. place then gives it
      // its own list links.
      made = new check_box_object(*box);
      made->flags |= kPaletteObjDynamic;
      made->page = page_id;
    }
    if (made) {
      // FitToContent has to come before place, which reads the size from draw_rect. A control
      // bound to neither a slider nor a check box leaves its label standing alone.
      made->SetPalette(property_bar);
      made->FitToContent();
      placer.place(made);
    }
    placer.x = static_cast<int16_t>(placer.x + kItemGap);
  }

  if (property_bar->window) tbx_request_redraw_rect(&property_bar->window->port.portRect);
  tbx_set_current_port(saved);
}
