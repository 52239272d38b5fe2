#include "palettes/card_palettes.h"

#include <algorithm>

#include "app/frame/main_window_handlers.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/screen_geometry.h"
#include "commands/scroll_extents_procs.h"
#include "palettes/palette_scroll.h"
#include "commands/custom/custom_palettes.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_exchange.h"
#include "palettes/card_windows.h"
#include "palettes/palette_layout_record.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/palette_list.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_tables.h"
#include "palettes/palette_windows.h"
#include "palettes/score_card_object.h"
#include "palettes/top_bar_docking.h"
#include "tbx_control.h"
#include "tbx_cursor.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kLeastContentHeight = 15;
// How far the pointer moves on a title bar before the card is dragged.
constexpr int16_t kCardDragSlop = 3;
// The scroll bar's arrows and page areas step the cards by these many pixels.
constexpr int16_t kScrollArrowStep = 10;
constexpr int16_t kScrollPageStep = 20;
constexpr int32_t kGrabbingHandCursor = 205;
// The room below taken when the caller lets the window grow past the screen.
constexpr int16_t kUnlimitedRoom = 32000;

// The bar being tracked, its value when it was pressed, the part pressed and its step.
struct ScrollTracking {
  scroll_bar_object* bar = nullptr;
  int16_t value_at_click = 0;
  int16_t part = kTbxNoPart;
  int16_t step = 0;
};

ScrollTracking& scroll_tracking() {
  static ScrollTracking tracking;
  return tracking;
}
const unsigned char kPaletteScrollName[] = "\x0ePalette Scroll";

scroll_bar_object* card_scroll_bar(PaletteRecord* palette) {
  for (TQueue* n = palette->objects.next; n != &palette->objects; n = n->next)
    if (auto* bar = dynamic_cast<scroll_bar_object*>(n)) return bar;
  return nullptr;
}

// The height the window's port may take: what it has and the room below it.
int16_t room_below(const PaletteRecord* palette) {
  const int16_t port = static_cast<int16_t>(palette->window->port.portRect.bottom - palette->window->port.portRect.top);
  return static_cast<int16_t>(std::max<int>(kLeastContentHeight, port + palette_window_room(palette).down));
}

// Every card window keeps the card palettes' scroll bar along its right edge, whether its cards
// fit or not (the bar stands inactive while they do, and they show from the top): a card opened
// or closed never changes the window's width. A window that lost its bar gets it back.
void fit_scroll_bar(PaletteRecord* palette, bool needed) {
  if (!needed) palette->scroll_offset = 0;
  // A frameless bar has no strip to hold one: whatever lies over its edge is its cards' rows.
  if (!(palette->flags & kPaletteFramed) || card_scroll_bar(palette)) return;
  auto* bar = new scroll_bar_object(0, kPaletteObjActive | kPaletteObjRightFollows | kPaletteObjTopPinned | kPaletteObjBottomFollows,
                                    palette, ShortRect{0, 0, 16, kPaletteRightStripWidth});
  std::copy_n(kPaletteScrollName, kPaletteScrollName[0] + 1, bar->proc_name);
  std::copy_n(kPaletteScrollName, kPaletteScrollName[0] + 1, bar->bind_name);
  add_palette_object(*palette, *bar);
  bar->SetPalette(palette);
}

struct PaletteScrollRegistrar {
  PaletteScrollRegistrar() {
    register_scroll_procedures(kPaletteScrollControl, scroll_extents_proc_for_control(kPaletteScrollControl),
                               palette_scroll_bar_click);
  }
} const palette_scroll_registrar;

// The cards of the palette from top to bottom (the list walked from its end).
template <typename Visit>
void each_card(PaletteRecord* palette, Visit visit) {
  for (TQueue* n = palette->objects.prev; n != &palette->objects;) {
    TQueue* prev = n->prev;
    if (auto* card = dynamic_cast<score_card_object*>(n); card && card->kind == kScoreCardKind) visit(card);
    n = prev;
  }
}

int16_t card_height(const score_card_object* card) {
  return static_cast<int16_t>((card->bounds.bottom - card->bounds.top) + (card->closed ? 0 : card->content_height));
}

int total_card_height(PaletteRecord* palette) {
  int total = 0;
  each_card(palette, [&](score_card_object* card) {
    if (!card->Hidden()) total += card_height(card);
  });
  return total;
}

// The shown cards from the top of the content, scrolled by the palette's offset, each as wide as
// the content; hidden cards keep their place.
void stack_cards(PaletteRecord* palette) {
  ShortRect content{};
  if (palette->window) {
    content = palette_content_rect(palette);
    palette->content_rect = content;
  }
  const auto across = static_cast<int16_t>(content.right - content.left);
  // The cards' titles draw the frame's top and left lines themselves: the stack starts at the
  // port's corner.
  auto top = static_cast<int16_t>(-palette->scroll_offset);
  each_card(palette, [&](score_card_object* card) {
    if (palette->window) {
      const auto dh = static_cast<int16_t>(across - (card->bounds.right - card->bounds.left));
      if (dh != 0) card->PaletteResized(dh, 0);
    }
    if (card->Hidden()) return;
    card->MoveBy(static_cast<int16_t>(-card->bounds.left), static_cast<int16_t>(top - card->bounds.top));
    top = static_cast<int16_t>(top + card_height(card));
  });
}

// A window that grew wider than the room to its right moves left, so that it stays whole on its
// monitor (palettes stacked along the screen's right edge grow when a wider card opens); how
// far it moved.
int16_t keep_right_edge_on_screen(PaletteRecord* palette) {
  ShortRect frame{};
  tbx_window_screen_rect(palette->window, kTbxStructureRect, &frame);
  const ShortRect monitor = monitor_for_rect(get_screen_geometry(), frame);
  if (frame.right <= monitor.right) return 0;
  const auto left = static_cast<int16_t>(std::max<int>(monitor.left, frame.left - (frame.right - monitor.right)));
  if (left != frame.left) tbx_move_window_frame(palette->window, left, frame.top);
  return static_cast<int16_t>(frame.left - left);
}

// The scroll offset within what the cards leave below the window's content.
void clamp_scroll_offset(PaletteRecord* palette) {
  if (!palette->window) return;
  const ShortRect content = palette_content_rect(palette);
  const int most = std::max(0, total_card_height(palette) - (content.bottom - content.top));
  palette->scroll_offset = static_cast<int16_t>(std::clamp<int>(palette->scroll_offset, 0, most));
}

}  // namespace

namespace {

void set_all_cards(PaletteRecord* palette, bool open) {
  if (!palette) return;
  each_card(palette, [open](score_card_object* card) { open ? card->Open(false) : card->Close(false); });
  fit_palette_window(palette, true, false);
  layout_palette_cards(palette, nullptr, false);
  update_palette_scroll_bar(palette, true);
  redraw_palette_rect(palette, nullptr, 0);
}

}  // namespace

// How far a window stacked below another in a column may overlap it (a frame's edge and a scroll
// bar's strip) and still count as below it.
constexpr int kColumnOverlapSlack = 16;

PaletteWindowRoom palette_window_room(const PaletteRecord* palette) {
  PaletteWindowRoom room;
  if (!palette || !palette->window) return room;
  ShortRect port{}, frame{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &port);
  tbx_window_screen_rect(palette->window, kTbxStructureRect, &frame);
  const auto title = static_cast<int16_t>(port.top - frame.top);
  const auto below = static_cast<int16_t>(frame.bottom - port.bottom);
  const ShortRect monitor = monitor_for_rect(get_screen_geometry(), port);
  int top_limit = monitor.top, bottom_limit = monitor.bottom;
  if (ShortRect client{}; main_client_screen_rect(&client)) {
    top_limit = std::min<int>(top_limit, client.top);
    bottom_limit = std::min<int>(bottom_limit, client.bottom);
  }
  top_limit += title;
  bottom_limit -= below;
  room.down_to_monitor_edge = static_cast<int16_t>(monitor.bottom - below - port.bottom);
  // A palette in the same column, above or below, is as far as the window may reach.
  for (const PaletteRecord* other : palette_list()) {
    if (other == palette || !other || !other->window || !other->window->visible) continue;
    ShortRect theirs{};
    tbx_window_screen_rect(other->window, kTbxStructureRect, &theirs);
    // Any card window this one would grow over is in its column, not only one whose edge lines
    // up with it: a wider card moves the edges of windows stacked together.
    const bool lined_up = theirs.left == frame.left || theirs.right == frame.right;
    const bool across = theirs.right > frame.left && theirs.left < frame.right;
    if (!lined_up && !(across && (other->flags & kPaletteFramed))) continue;
    if (theirs.bottom <= frame.top) top_limit = std::max<int>(top_limit, theirs.bottom + title);
    // A window stacked below in the column that overlaps this one's bottom by no more than a
    // strip still bounds it, or this one would grow on behind it and hide its cards there.
    const int overlap = lined_up ? kColumnOverlapSlack : 0;
    if (theirs.top >= frame.bottom - overlap && theirs.top > frame.top) {
      bottom_limit = std::min<int>(bottom_limit, theirs.top - below);
      // Nor does a card asked for reach past it towards the monitor's edge.
      room.down_to_monitor_edge = static_cast<int16_t>(std::min<int>(room.down_to_monitor_edge, theirs.top - below - port.bottom));
    }
  }
  room.up = static_cast<int16_t>(port.top - top_limit);
  room.down = static_cast<int16_t>(bottom_limit - port.bottom);
  return room;
}

std::vector<score_card_object*> palette_cards(PaletteRecord* palette) {
  std::vector<score_card_object*> cards;
  if (palette) each_card(palette, [&](score_card_object* card) { cards.push_back(card); });
  return cards;
}

PaletteRecord* new_palette_record(ShortPoint top_left, ShortPoint bottom_right) {
  PaletteRecord* palette = new_scrolling_palette_window(
      ShortRect{top_left.v, top_left.h, static_cast<int16_t>(std::max<int>(top_left.v + 1, bottom_right.v)),
                static_cast<int16_t>(std::max<int>(top_left.h + 1, bottom_right.h))});
  if (!palette) return nullptr;
  // Closed, the window is only hidden; the Window menu's marks of its custom cards follow.
  palette->handlers->close = [](WindowHandlerRecord* record) {
    if (record->window) tbx_hide_window(record->window);
    rebuild_custom_palette_menu();
  };
  return palette;
}

void make_palette_frameless(PaletteRecord* palette) {
  if (!palette) return;
  palette->flags &= ~(kCardWindowFlags | kPaletteSizeBox | kPaletteSharesLastCardEdge);
  for (TQueue* n = palette->objects.next; n != &palette->objects;) {
    TQueue* next = n->next;
    if (auto* bar = dynamic_cast<scroll_bar_object*>(n)) {
      queue_unlink(bar);
      delete bar;
      --palette->object_count;
    }
    n = next;
  }
  palette->scroll_offset = 0;
  if (palette->window) palette->content_rect = palette_content_rect(palette);
}

bool fit_palette_window(PaletteRecord* palette, bool resize, bool show) {
  if (!palette) return true;
  const uint32_t flags_before = palette->flags;
  const ShortRect content_before = palette->window ? palette_content_rect(palette) : ShortRect{};
  // The window is as wide as the widest row of its shown cards, and never narrower than a card.
  int16_t width = kCardWidth;
  bool cards = false, open = false;
  int shown = 0;
  score_card_object* last_shown = nullptr;
  each_card(palette, [&](score_card_object* card) {
    cards = true;
    if (card->Hidden()) return;
    ++shown;
    last_shown = card;
    if (!card->closed) open = true;
    if (resize && (card->flags & kCustomCardFlag)) card->ArrangeItems();
    // A custom card is as wide as the person made it; the others as their pages.
    const bool custom = (card->flags & kCustomCardFlag) != 0;
    width = std::max<int16_t>(width, custom ? static_cast<int16_t>(card->bounds.right - card->bounds.left) : card->content_width);
  });
  // An open card can be sized; a window of one open card only when its palette is one that grows.
  // The bottom strip under an open card goes with it too, whether the window was built with its
  // cards open (a stored layout) or they opened later: the same cards leave the same room.
  const bool framed = (palette->flags & kPaletteFramed) != 0;
  if (open && framed) palette->flags |= kPaletteSizeBox | kPaletteSharesLastCardEdge;
  else palette->flags &= ~(kPaletteSizeBox | kPaletteSharesLastCardEdge);
  if (framed) palette->flags |= kPaletteRightStrip;
  if (!cards) return false;
  // A window of hidden cards keeps them out of sight until one of them is asked for.
  if (shown == 0) {
    set_palette_window_shown(palette, false, true, false);
    return true;
  }
  // Several cards keep the height the window has (the stacking grows or shrinks it within its
  // room); a single card is the window's whole content.
  int16_t height = static_cast<int16_t>(content_before.bottom - content_before.top);
  if (shown == 1) {
    height = card_height(last_shown);
    palette->scroll_offset = 0;
    if (!last_shown->closed && !card_index_keeps_resizable(last_shown->card_index)) palette->flags &= ~kPaletteSizeBox;
    if (palette->window) {
      // The card as far as the room below goes; the frame keeps its share of the port.
      const ShortRect port = palette->window->port.portRect;
      const auto most = static_cast<int16_t>(room_below(palette) - ((port.bottom - port.top) -
                                                                    (content_before.bottom - content_before.top)));
      fit_scroll_bar(palette, height > most);
      height = std::min(height, most);
    }
  }
  if (show) set_palette_window_shown(palette, true, true, false);
  const bool changed = width != content_before.right - content_before.left ||
                       height != content_before.bottom - content_before.top || palette->flags != flags_before;
  if (resize && palette->window && changed) {
    const ShortRect port = palette->window->port.portRect;
    const ShortRect content = palette_content_rect(palette);
    palette->width = static_cast<int16_t>((port.right - port.left) - (content.right - content.left) + width);
    palette->height = static_cast<int16_t>(std::max<int>(
        (port.bottom - port.top) - (content.bottom - content.top) + height, kLeastContentHeight));
    tbx_size_window(palette->window, palette->width, palette->height, true);
    keep_right_edge_on_screen(palette);
    clip_palette_to_window(palette);
  }
  stack_cards(palette);
  // Sizing redraws only what it uncovers, but the cards may all have moved.
  if (palette->window) request_palette_redraw(palette, palette->window->port.portRect);
  return true;
}

void request_palette_redraw(PaletteRecord* palette, const ShortRect& rect) {
  if (!palette || !palette->window) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&palette->window->port);
  tbx_request_redraw_rect(&rect);
  tbx_set_current_port(saved);
}

void shrink_palette_into_room(PaletteRecord* palette) {
  if (!palette || !palette->window) return;
  const PaletteWindowRoom room = palette_window_room(palette);
  if (room.down >= 0) return;
  const ShortRect content = palette_content_rect(palette);
  const int shrink = std::min<int>(-room.down, content.bottom - content.top - kLeastContentHeight);
  if (shrink <= 0) return;
  const ShortRect port = palette->window->port.portRect;
  palette->width = static_cast<int16_t>(port.right - port.left);
  palette->height = static_cast<int16_t>(port.bottom - port.top - shrink);
  tbx_size_window(palette->window, palette->width, palette->height, true);
  clip_palette_to_window(palette);
}

void layout_palette_cards(PaletteRecord* palette, score_card_object* reveal, bool unlimited_room) {
  if (!palette) return;
  if (!palette->window) {
    stack_cards(palette);
    return;
  }
  if (reveal && (reveal->Hidden() || reveal->palette != palette)) reveal = nullptr;
  ShortRect content = palette_content_rect(palette);
  int visible = content.bottom - content.top;
  const int revealed = reveal ? card_height(reveal) : 0;
  int excess = reveal ? revealed - visible - 1 : 0;
  int need = total_card_height(palette) - visible;
  PaletteWindowRoom room = palette_window_room(palette);
  if (unlimited_room) room.down = kUnlimitedRoom;
  int grow = 0, shift = 0;
  if (need > 0) {
    grow = room.down > 0 ? std::min<int>(need, room.down) : 0;
    need -= grow;
    excess -= grow;
    // The card asked for may reach past the other palettes of its column to the monitor's edge.
    if (excess > 0 && room.down < room.down_to_monitor_edge) {
      const int further = std::min<int>(room.down_to_monitor_edge - room.down, excess);
      grow += further;
      need -= further;
      excess -= further;
    }
    // What still does not fit comes from above: the window moves up.
    if (excess > 0) {
      shift = std::clamp<int>(excess, 0, std::max<int>(0, room.up));
      need -= shift;
    }
  } else if (need < 0) {
    grow = std::max<int>(kLeastContentHeight - visible, need);
    need -= grow;
  }
  if (grow != 0 || shift != 0) {
    int move_down = 0;
    // A window that was moved up to grow goes back down once it grows without moving.
    if ((palette->flags & kPaletteMovedUp) && shift == 0) {
      move_down = -palette->upward_shift;
      palette->upward_shift = 0;
      palette->flags &= ~kPaletteMovedUp;
    }
    const ShortRect port = palette->window->port.portRect;
    palette->width = static_cast<int16_t>(port.right - port.left);
    palette->height = static_cast<int16_t>(port.bottom - port.top + grow + shift);
    tbx_size_window(palette->window, palette->width, palette->height, true);
    clip_palette_to_window(palette);
    ShortRect frame{};
    tbx_window_screen_rect(palette->window, kTbxContentRect, &frame);
    if (shift != 0) {
      // The shifts add up, so that growing back down returns the window to where it was.
      palette->flags |= kPaletteMovedUp;
      palette->upward_shift = static_cast<int16_t>(palette->upward_shift - shift);
      tbx_move_window(palette->window, frame.left, static_cast<int16_t>(frame.top - shift), false);
    } else if (move_down != 0) {
      tbx_move_window(palette->window, frame.left, static_cast<int16_t>(frame.top + move_down), false);
    }
    content = palette_content_rect(palette);
    visible = content.bottom - content.top;
  }
  fit_scroll_bar(palette, total_card_height(palette) > visible);
  clamp_scroll_offset(palette);
  stack_cards(palette);
  // The card asked for comes into view: scrolled up to its bottom, or down to its title when it
  // is taller than the window.
  if (need == 0 || revealed == 0) return;
  const int offset = palette->scroll_offset;
  const int top = reveal->bounds.top + 1;
  const int bottom = top + revealed;
  int wanted = offset;
  if (bottom > visible) wanted = revealed < visible ? offset + bottom - visible : offset + top - 1;
  else if (top <= 0) wanted = offset + top - 1;
  if (wanted != offset) scroll_palette_to(palette, static_cast<int16_t>(wanted));
}

void update_palette_scroll_bar(PaletteRecord* palette, bool) {
  if (!palette || !palette->window) return;
  for (TQueue* n = palette->objects.next; n != &palette->objects; n = n->next) {
    auto* bar = dynamic_cast<scroll_bar_object*>(n);
    if (!bar) continue;
    const ShortRect port = palette->window->port.portRect;
    const ShortRect place{port.top, static_cast<int16_t>(port.right - kPaletteRightStripWidth), palette->content_rect.bottom, port.right};
    bar->MoveBy(static_cast<int16_t>(place.left - bar->bounds.left), static_cast<int16_t>(place.top - bar->bounds.top));
    bar->bounds = place;
    bar->draw_rect = place;
    if (bar->control) tbx_size_control(bar->control, static_cast<int16_t>(place.right - place.left), static_cast<int16_t>(place.bottom - place.top));
    bar->Refresh(false);
    return;
  }
}

void close_all_cards(PaletteRecord* palette) { set_all_cards(palette, false); }

void open_all_cards(PaletteRecord* palette) { set_all_cards(palette, true); }

namespace {

void give_palette(score_card_object* card, PaletteRecord* palette) {
  card->SetPalette(palette);
  card->palette_index = palette->id;
  for (TQueue* n = card->members.next; n != &card->members; n = n->next) static_cast<palette_obj*>(n)->SetPalette(palette);
}

}  // namespace

namespace {

// The drag under way: the card, where its header was grabbed, and where it would go now.
struct CardDragState {
  score_card_object* card = nullptr;
  score_card_object* target = nullptr;
  bool before = false;
};

CardDragState& card_drag_state() {
  static CardDragState state;
  return state;
}

// The 2-pixel band along the top (before) or the bottom (after) of the target's open bounds,
// inverted so that drawing it again takes it away.
void draw_insertion_bar(score_card_object* target, bool before) {
  if (!target || !target->palette || !target->palette->window) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&target->palette->window->port);
  const ShortRect open = target->closed ? target->bounds : target->draw_rect;
  const ShortRect bar = before ? ShortRect{open.top, open.left, static_cast<int16_t>(open.top + 2), open.right}
                               : ShortRect{static_cast<int16_t>(open.bottom - 2), open.left, open.bottom, open.right};
  tbx_invert_rect(&bar);
  tbx_set_current_port(saved);
}

// Puts the card into the destination's list above (before) or below the target; with no target
// at the destination's top.
void insert_card(score_card_object* card, PaletteRecord* destination, score_card_object* target, bool before) {
  queue_unlink(card);
  // The list holds the cards bottom to top: above the target is after it in the list.
  if (!target) queue_link_after(destination->objects.prev, card);
  else if (before) queue_link_after(target, card);
  else queue_link_after(target->prev, card);
}

void refit_after_drag(PaletteRecord* palette) {
  fit_palette_window(palette, true, false);
  layout_palette_cards(palette, nullptr, false);
  update_palette_scroll_bar(palette, true);
  redraw_palette_rect(palette, nullptr, 0);
}

}  // namespace

score_card_object* find_card_drop_target(score_card_object* dragged, bool* before, ShortPoint point) {
  TbxWindowRecord* window = nullptr;
  tbx_window_at_point(point, &window);
  if (!window) return nullptr;
  PaletteRecord* target = palette_of_window(window);
  if (!target || !(target->flags & kPaletteFramed)) return nullptr;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&window->port);
  tbx_screen_to_port_point(&point);
  tbx_set_current_port(saved);
  if (before) *before = false;
  const std::vector<score_card_object*> cards = palette_cards(target);
  score_card_object* last = nullptr;
  for (size_t n = 0; n < cards.size(); ++n) {
    score_card_object* c = cards[n];
    if (c->Hidden()) continue;
    const ShortRect open = c->closed ? c->bounds : c->draw_rect;
    const int16_t mid = static_cast<int16_t>((open.top + open.bottom) / 2);
    if (point.v < mid) {
      if (c == dragged || !last) {
        if (before) *before = true;
        return c;
      }
      return last;
    }
    if (point.v < open.bottom) {
      if (n + 1 < cards.size() && cards[n + 1] == dragged) {
        if (before) *before = true;
        return dragged;
      }
      return c;
    }
    last = c;
  }
  return last;
}

void card_drag_feedback() {
  CardDragState& state = card_drag_state();
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(tbx_screen_port());
  ShortPoint mouse{};
  tbx_mouse_position(&mouse);
  tbx_set_current_port(saved);
  bool before = false;
  score_card_object* target = find_card_drop_target(state.card, &before, mouse);
  if (target == state.target && before == state.before) return;
  if (state.target && state.target != state.card) draw_insertion_bar(state.target, state.before);
  if (target && target != state.card) draw_insertion_bar(target, before);
  state.target = target;
  state.before = before;
}

void drag_score_card(PaletteRecord* palette, score_card_object* card, const TbxEventRecord* event) {
  if (!palette || !card || !event || !palette->window) return;
  tbx_set_current_port(&palette->window->port);
  const ShortRect open = card->closed ? card->bounds : card->draw_rect;
  ShortPoint top_left{card->bounds.top, card->bounds.left};
  ShortPoint bottom_right{card->bounds.bottom, card->bounds.right};
  tbx_port_to_screen_point(&top_left);
  tbx_port_to_screen_point(&bottom_right);
  const ShortRect outline{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  CardDragState& state = card_drag_state();
  state = CardDragState{card, nullptr, false};
  ShortPoint offset{};
  const int16_t result = drag_rect_outline_at(&outline, event->where, kCardDragSlop, &offset, card_drag_feedback);
  if (state.target && state.target != card) draw_insertion_bar(state.target, state.before);
  score_card_object* target = state.target;
  const bool before = state.before;
  state = CardDragState{};
  if (result != kDragMoved || target == card) return;
  // The drop decides, not the last feedback: the pointer may have moved since.
  ShortPoint drop = event->where;
  tbx_set_current_port(&palette->window->port);
  tbx_port_to_screen_point(&drop);
  drop.v = static_cast<int16_t>(drop.v + offset.v);
  drop.h = static_cast<int16_t>(drop.h + offset.h);
  bool drop_before = before;
  target = find_card_drop_target(card, &drop_before, drop);
  if (target == card) return;
  PaletteRecord* destination = nullptr;
  if (!target) {
    // Free screen space: a card window of its own where the card was dropped.
    ShortPoint from{open.top, open.left}, to{open.bottom, open.right};
    tbx_set_current_port(&palette->window->port);
    tbx_port_to_screen_point(&from);
    tbx_port_to_screen_point(&to);
    const ShortRect place{static_cast<int16_t>(from.v + offset.v), static_cast<int16_t>(from.h + offset.h),
                          static_cast<int16_t>(to.v + offset.v), static_cast<int16_t>(to.h + offset.h)};
    destination = new_scrolling_palette_window(place);
    if (!destination) return;
  } else {
    destination = target->palette;
  }
  insert_card(card, destination, target, drop_before);
  if (destination != palette) {
    give_palette(card, destination);
    if (palette_cards(palette).empty()) dispose_palette_window(palette);
    else refit_after_drag(palette);
  }
  refit_after_drag(destination);
  if (card->flags & kCustomCardFlag) rebuild_custom_palette_menu();
}

void scroll_palette_to(PaletteRecord* palette, int16_t offset) {
  if (!palette) return;
  int32_t minimum = 0, maximum = 0, position = 0, page = 0;
  palette_scroll_range(palette, &minimum, &maximum, &position, &page);
  const int32_t most = std::max<int32_t>(0, maximum - page);
  const auto wanted = static_cast<int16_t>(std::clamp<int32_t>(offset, 0, most));
  if (wanted == palette->scroll_offset) return;
  palette->scroll_offset = wanted;
  stack_cards(palette);
  update_palette_scroll_bar(palette, true);
  redraw_palette_rect(palette, nullptr, 0);
}

int32_t palette_scroll_bar_click(scroll_bar_object* bar, const TbxEventRecord* event) {
  if (!bar || !bar->palette || !bar->control || !event) return 0;
  make_palette_current(bar);
  const int16_t part = tbx_test_control(bar->control, event->where);
  if (part == kTbxNoPart) return 0;
  const int16_t step = part == kTbxInUpButton     ? -kScrollArrowStep
                       : part == kTbxInDownButton ? kScrollArrowStep
                       : part == kTbxInPageUp     ? -kScrollPageStep
                       : part == kTbxInPageDown   ? kScrollPageStep
                                                  : int16_t{0};
  scroll_tracking() = ScrollTracking{bar, tbx_get_control_value(bar->control), part, step};
  tbx_track_mouse_in_control(bar->control, event->where, palette_scroll_bar_track);
  scroll_tracking() = ScrollTracking{};
  return 1;
}

void palette_scroll_bar_track(TbxControlRecord* control, int16_t part) {
  ScrollTracking& t = scroll_tracking();
  if (!t.bar || control != t.bar->control || part != t.part) return;
  int32_t value = tbx_get_control_value(control);
  if (t.step != 0) {
    value = std::clamp<int32_t>(value + t.step, 0, tbx_get_control_max(control));
    tbx_set_control_value(control, static_cast<int16_t>(value));
  }
  if (value != t.value_at_click) scroll_palette_to(t.bar->palette, static_cast<int16_t>(value));
}

void grab_scroll_palette(PaletteRecord* palette, const TbxEventRecord* event) {
  if (!palette || !event || !palette->window) return;
  set_cursor_by_id(kGrabbingHandCursor, 1);
  int32_t minimum = 0, total = 0, offset = 0, visible = 0;
  palette_scroll_range(palette, &minimum, &total, &offset, &visible);
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&palette->window->port);
  int16_t last = event->where.v;
  // The move that came with the release counts too: a quick drag may be over before the first
  // look at the pointer.
  for (bool held = true; held;) {
    held = tbx_mouse_button_held();
    ShortPoint mouse{};
    tbx_mouse_position(&mouse);
    const auto dv = static_cast<int16_t>(mouse.v - last);
    if (dv == 0) continue;
    last = mouse.v;
    const int16_t current = palette->scroll_offset;
    int32_t wanted = current > dv ? current - dv : 0;
    if (total - visible >= 0) wanted = std::min<int32_t>(wanted, total - visible);
    if (wanted == current) continue;
    scroll_palette_to(palette, static_cast<int16_t>(wanted));
    update_palette_scroll_bar(palette, false);
  }
  tbx_set_current_port(saved);
  tbx_show_arrow_cursor();
}
