/*
 * Follows a drag of the size box and resizes the palette window live. The press is first matched
 * to the score card that will take the change, if there is one, and the smallest and largest sizes
 * are worked out once, before the loop starts. Each pointer move is added to a wanted size,
 * clamped, offered to the card and applied as a difference to the stored size, the window, the
 * content rectangle and the scroll bar, and then redrawn. Without a sizing card the limits come
 * from the bounds of the palette's objects and from the scroll range.
 */
#include "palettes/palette_resizing.h"

#include <algorithm>

#include "palettes/PaletteRecord.h"
#include "palettes/card_exchange.h"
#include "palettes/card_palettes.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_rects.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_scroll.h"
#include "palettes/score_card_object.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

// Read from the system at each call, so the redrawn strips and the widest stack follow the
// system's scroll bars, while the size box keeps to the fixed 15 pixel strips.
int16_t vertical_bar_width() { return static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL)); }
int16_t horizontal_bar_height() { return static_cast<int16_t>(GetSystemMetrics(SM_CYHSCROLL)); }

// The list is circular with the palette's own member as its head, so an empty palette visits
// nothing. The next link is read after the visit, so a visit must not unlink or free its object.
template <typename Visit>
void each_object(const PaletteRecord* palette, Visit visit) {
  const TQueue& list = palette->objects;
  for (TQueue* n = list.next; n != &list; n = n->next) visit(static_cast<palette_obj*>(n));
}

// Hidden and closed cards count too: one visible card beside a hidden one is still a stack.
int card_count(const PaletteRecord* palette) {
  int cards = 0;
  each_object(palette, [&](palette_obj* object) { cards += object->kind == kScoreCardKind; });
  return cards;
}

int16_t stack_max_width(const PaletteRecord* palette) {
  return static_cast<int16_t>(kCardWindowMaxWidth + ((palette->flags & kPaletteRightStrip) ? vertical_bar_width() : 0));
}

// The card the size box sizes: a window's only card, or, in a stack that shows whole, its one
// open card when its palette is one that grows (the closed ones below it follow its bottom), so
// that the Layers card stacked with others can be made taller to show more layers. A stack that
// scrolls first shows what it hides.
score_card_object* sizing_card_of(PaletteRecord* palette) {
  if (!(palette->flags & kPaletteFramed)) return nullptr;
  int cards = 0, open = 0;
  score_card_object* only = nullptr;
  score_card_object* open_card = nullptr;
  each_object(palette, [&](palette_obj* object) {
    if (object->kind != kScoreCardKind) return;
    ++cards;
    only = static_cast<score_card_object*>(object);
    if (only->Hidden() || only->closed) return;
    ++open;
    open_card = only;
  });
  // A lone card is returned even when it is closed or hidden. Without any card, open is 0 and the
  // next test returns null before open_card is read.
  if (cards == 1) return only;
  if (open != 1 || !card_index_keeps_resizable(open_card->card_index)) return nullptr;
  // A card that shapes its own size (the colour wheel keeps itself square to the window) is
  // sized only alone in its window: among other cards its shape would cut it off.
  const ShortRect port = palette->window ? palette->window->port.portRect : ShortRect{};
  // The height offered is one more than the window's. A card that forces a square would hand 200
  // by 200 back unchanged, but 200 by 201 makes it alter a side and so show itself.
  const auto width = static_cast<int16_t>(port.right - port.left), height = static_cast<int16_t>(port.bottom - port.top + 1);
  int16_t probe_width = width, probe_height = height;
  open_card->GetSizeLimits2(&probe_width, &probe_height);
  if (probe_width != width || probe_height != height) return nullptr;
  int32_t minimum = 0, total = 0, position = 0, visible = 0;
  palette_scroll_range(palette, &minimum, &total, &position, &visible);
  return total <= visible ? open_card : nullptr;
}

struct SizeLimits {
  int16_t min_width = 0, max_width = kPaletteMaxSize, min_height = 0, max_height = kPaletteMaxSize;
};

int16_t clamp_size(int16_t wanted, int16_t least, int16_t most) {
  if (wanted < least) return least;
  return std::min(wanted, most);
}

// The width and height passed in are those at the start of the drag, and the room below is
// measured then too, so the result holds for the whole drag.
SizeLimits limits_of(PaletteRecord* palette, score_card_object* card, bool width_free, int16_t width, int16_t height) {
  SizeLimits l;
  if (card) {
    const int16_t below = palette_window_room(palette).down_to_monitor_edge;
    const ShortRect content = palette_content_rect(palette);
    // The window may lose only what the card's content may lose: at height 300, with content of
    // 200 that may shrink to 80, the least height is 180.
    const auto least_height = static_cast<int16_t>(height + card->min_content_height - card->content_height);
    if (!width_free) {
      // Equal limits lock the width, so sideways movement has no effect at the clamp.
      l.min_width = l.max_width = width;
      l.min_height = least_height;
      l.max_height = static_cast<int16_t>(height + below);
      return l;
    }
    SizeLimits asked;
    card->GetSizeLimits(&asked.min_width, &asked.max_width, &asked.min_height, &asked.max_height);
    // What the window has beside its content is kept on top of the 200 a card needs: a 230 wide
    // window with 215 of content gives 15 + 200 = 215.
    l.min_width = std::max<int16_t>(asked.min_width, static_cast<int16_t>(width - (content.right - content.left) + kCardContentLeastWidth));
    l.max_width = std::min<int16_t>(asked.max_width, kPaletteMaxSize);
    l.min_height = std::max<int16_t>(asked.min_height, least_height);
    l.max_height = std::min<int16_t>(asked.max_height, static_cast<int16_t>(height + below));
    // Stacked with other cards, the window stays as narrow as a stack of cards may be.
    if (card_count(palette) > 1) l.max_width = std::min<int16_t>(l.max_width, stack_max_width(palette));
    return l;
  }
  ShortRect bounds{};
  palette_content_bounds(palette, &bounds);
  if (palette->flags & kPaletteFramed) {
    int32_t minimum = 0, total = 0, position = 0, visible = 0;
    palette_scroll_range(palette, &minimum, &total, &position, &visible);
    const int16_t below = palette_window_room(palette).down_to_monitor_edge;
    // Tall enough to show the whole column and no taller: height 300 with 285 visible of a total
    // of 400 gives 415, unless the room below ends sooner.
    l.max_height = static_cast<int16_t>(std::min<int32_t>(palette->height + below, palette->height - visible + total));
    l.max_width = stack_max_width(palette);
  } else {
    // A window that is not a card window cannot grow past its stored size, only shrink towards its
    // objects.
    l.max_width = palette->width;
    l.max_height = palette->height;
  }
  l.min_width = static_cast<int16_t>(bounds.right - bounds.left);
  l.min_height = static_cast<int16_t>(bounds.bottom - bounds.top);
  return l;
}

void redraw_rect(PaletteRecord* palette, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  const ShortRect strip{top, left, bottom, right};
  redraw_palette_rect(palette, &strip, 0);
}

// One step of the drag: the window (or its current page) takes the new size and redraws what
// changed.
void apply_step(PaletteRecord* palette, score_card_object* card, int16_t dw, int16_t dh, int16_t width, int16_t height) {
  // While a page is shown, its record takes the new size and the palette's own width and height
  // stay as they were. A missing record leaves everything untouched.
  if (palette->current_page != 0) {
    if (!palette->page_record) return;
    palette->page_record->width = static_cast<int16_t>(palette->page_record->width + dw);
    palette->page_record->height = static_cast<int16_t>(palette->page_record->height + dh);
    tbx_size_window(palette->window, palette->page_record->width, palette->page_record->height, true);
  } else {
    palette->width = static_cast<int16_t>(palette->width + dw);
    palette->height = static_cast<int16_t>(palette->height + dh);
    tbx_size_window(palette->window, palette->width, palette->height, false);
  }
  clip_palette_to_window(palette);
  // Must precede the scroll bar update, since the scroll range takes its page size from this
  // rectangle.
  palette->content_rect = palette_content_rect(palette);
  if (palette->flags & kPaletteFramed) update_palette_scroll_bar(palette, true);
  if (card) {
    // The card grows with the window, its content by the height gained.
    card->PaletteResized(dw, dh);
    fit_palette_window(palette, false, false);
    // The bar was set before the card took its new height: its range follows the card now.
    if (palette->flags & kPaletteFramed) update_palette_scroll_bar(palette, true);
    redraw_palette_rect(palette, nullptr, 0);
    return;
  }
  if (dh != 0) {
    // Reaches from just above the bar's former place to the new bottom. Growing by 20 to 300 with
    // a 17 pixel bar starts at 300 - 17 - 2 - 20 = 261; when shrinking, only the new strip counts,
    // from 281.
    const auto top = static_cast<int16_t>(height - horizontal_bar_height() - 2 - (dh > 0 ? dh : 0));
    redraw_rect(palette, top, 0, height, width);
  }
  if (dw != 0) {
    if (palette->flags & kPaletteFramed) {
      const auto across = static_cast<int16_t>(palette->content_rect.right - palette->content_rect.left);
      each_object(palette, [&](palette_obj* object) {
        if (object->kind != kScoreCardKind) return;
        // Measured for each card against the content width instead of taken from dw, so a card
        // that was out of step is brought level as well.
        const auto grow = static_cast<int16_t>(across - (object->bounds.right - object->bounds.left));
        if (grow != 0) object->PaletteResized(grow, 0);
      });
      redraw_palette_rect(palette, nullptr, 0);
    } else {
      const auto left = static_cast<int16_t>(width - vertical_bar_width() - 2 - (dw > 0 ? dw : 0));
      redraw_rect(palette, 0, left, height, width);
    }
  }
}

}  // namespace

void palette_content_bounds(const PaletteRecord* palette, ShortRect* bounds) {
  if (!palette || !bounds) return;
  // A scrolling window can hide its cards, so their sizes do not matter here: with 17 pixel bars
  // the least size is 219 wide and 34 high.
  if (palette->flags & kPaletteRightStrip) {
    *bounds = ShortRect{0, 0, static_cast<int16_t>(horizontal_bar_height() + 17), static_cast<int16_t>(vertical_bar_width() + 202)};
    return;
  }
  ShortRect all{0, 0, 0, 0};
  const bool card_window = (palette->flags & kPaletteFramed) != 0;
  each_object(palette, [&](palette_obj* object) {
    if (card_window && object->kind == kScrollBarKind) return;
    ShortRect r = object->bounds;
    // The card's present width would keep the window from ever getting narrower, so its least
    // width stands in for it.
    if (object->kind == kScoreCardKind) r.right = static_cast<int16_t>(r.left + kCardContentLeastWidth);
    union_rect_into(r, all);
  });
  if (!card_window) {
    all.bottom = static_cast<int16_t>(all.bottom + kPaletteObjectsMargin);
    all.right = static_cast<int16_t>(all.right + kPaletteObjectsMargin);
  }
  *bounds = all;
}

ShortRect palette_size_box_rect(const PaletteRecord* palette) {
  if (!palette || !palette->window) return ShortRect{};
  const ShortRect whole = palette->window->port.portRect;
  return ShortRect{static_cast<int16_t>(whole.bottom - kPaletteBottomStripHeight),
                   static_cast<int16_t>(whole.right - kPaletteRightStripWidth), whole.bottom, whole.right};
}

// Works with the palette's port current and puts the earlier port back at the end. The early
// return comes before the port is changed.
void grow_palette_window(PaletteRecord* palette, ShortPoint start, score_card_object* card, bool width_free) {
  if (!palette || !(palette->flags & kPaletteSizeBox) || !palette->window) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&palette->window->port);
  const ShortRect port = palette->window->port.portRect;
  int16_t width = static_cast<int16_t>(port.right - port.left);
  int16_t height = static_cast<int16_t>(port.bottom - port.top);
  const SizeLimits limits = limits_of(palette, card, width_free, width, height);
  ShortPoint last = start;
  // These add up unclamped, so the edge stays with the pointer after an overshoot. With a limit of
  // 270, dragging from 250 by 50 wants 300 and shows 270; coming back 20 wants 280 and still shows
  // 270.
  int16_t wanted_width = width, wanted_height = height;
  // The move that came with the release counts too: a quick drag may be over before the first
  // look at the pointer.
  for (bool held = true; held;) {
    // The button is read before the position, so the pass that sees the release still handles the
    // last move.
    held = tbx_mouse_button_held();
    ShortPoint mouse{};
    tbx_mouse_position(&mouse);
    // Goes to the loop's own test of held, so a release without movement ends the drag.
    if (mouse.h == last.h && mouse.v == last.v) continue;
    wanted_width = static_cast<int16_t>(wanted_width + mouse.h - last.h);
    wanted_height = static_cast<int16_t>(wanted_height + mouse.v - last.v);
    last = mouse;
    int16_t new_width = clamp_size(wanted_width, limits.min_width, limits.max_width);
    int16_t new_height = clamp_size(wanted_height, limits.min_height, limits.max_height);
    if (new_width == width && new_height == height) continue;
    // The card has the last word after the clamp, so the differences below are taken from what it
    // returns.
    if (card) card->GetSizeLimits2(&new_width, &new_height);
    const auto dw = static_cast<int16_t>(new_width - width), dh = static_cast<int16_t>(new_height - height);
    width = new_width;
    height = new_height;
    apply_step(palette, card, dw, dh, width, height);
    tbx_set_current_port(&palette->window->port);
  }
  // The release ended the drag: it is no click of its own.
  tbx_flush_events(tbx_event_mask_of(kTbxMouseUp), 0);
  tbx_set_current_port(saved);
}

void grow_palette_from_event(PaletteRecord* palette, const TbxEventRecord* event) {
  if (!palette || !event) return;
  // Finding a sizing card also frees the width; with none, the limits of the stack or of the
  // objects apply.
  score_card_object* sizing = sizing_card_of(palette);
  grow_palette_window(palette, event->where, sizing, sizing != nullptr);
}
