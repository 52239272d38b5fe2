/*
 * Runs a card of a palette: a title bar over a body of member objects that the card owns and
 * deletes. Two states are kept apart: closed folds the body away under a title that stays, while
 * page takes the whole card off the palette. Members of an open card hold palette coordinates;
 * those of a closed one count their height from the title's bottom, so code that hit-tests members
 * checks closed first. Opening and closing shift the cards below by content_height, then refit
 * adjusts window, layout and scroll bar.
 */
#include "palettes/score_card_object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "commands/custom/custom_palettes.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_state.h"
#include "RarozOda/views/brush_control_cards.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_commands.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "paint/paint_target.h"
#include "palettes/quickdraw_rect_object.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "palettes/objects/palette_drawing_routines.h"
#include "text/interface_vector_font.h"

namespace {

constexpr int16_t kTitleStyle = 1;
constexpr int16_t kTitleLeft = 15;
constexpr int16_t kMoveCursor = 205;
constexpr int16_t kTitleCursor = 140;
constexpr PackedRgb kPressedGreen = 0x00FF00;
constexpr PackedRgb kTitleRed = 0xFF0000;
constexpr uint32_t kAnchoringBits = 0xF00;
constexpr uint32_t kCardAnchoring = 0xE00;
// A member with this page value is passed over by Open, Close and SetShown, so it keeps its own
// state when the card folds or is hidden. Draw leaves it out as well, since it draws members of
// page 0.
constexpr int16_t kMemberUntouched = -1;
constexpr int16_t kOptionsMenuFont = 1;
constexpr int16_t kOptionsMenuSize = 10;
// How far the pointer may wander while the title is pressed before the press becomes a drag.
constexpr int16_t kTitleDragSlop = 4;

// Visits from the last member to the first. Drawing in this order leaves the first member on top,
// which agrees with the hit tests, which start at the first. The previous link is read before the
// visit, so the visitor may unlink the member it is given.
template <typename Visit>
void each_member_backwards(TQueue& members, Visit visit) {
  for (TQueue* n = members.prev; n != &members;) {
    TQueue* prev = n->prev;
    visit(static_cast<palette_obj*>(n));
    n = prev;
  }
}

void line(int16_t h1, int16_t v1, int16_t h2, int16_t v2, PackedRgb colour) {
  set_fore_color_packed(colour);
  tbx_move_pen_to(h1, v1);
  tbx_draw_line_to(h2, v2);
}

// The list that holds the card: its page's, else its palette's.
TQueue* holding_list(score_card_object* card) {
  if (card->page_record) return &static_cast<PalettePageRecord*>(card->page_record)->objects;
  return card->palette ? &card->palette->objects : nullptr;
}

// The cards that follow this one on the palette (below it): the list is walked from its last
// element towards its first.
template <typename Visit>
void each_card_below(score_card_object* card, Visit visit) {
  TQueue* list = holding_list(card);
  if (!list) return;
  // Cards met before this one lie above it and are passed over. With A, B, C met in that order, a
  // walk for B visits C alone; a card that is not in the list gets no visits.
  bool after = false;
  for (TQueue* n = list->prev; n != list; n = n->prev) {
    if (n == card) {
      after = true;
      continue;
    }
    auto* other = dynamic_cast<score_card_object*>(n);
    if (after && other && other->kind == kScoreCardKind) visit(other);
  }
}

// Waits while the title is pressed: true when the pointer leaves the slop around the press (the
// artist is dragging the card by its title), false when the button comes up first (a click).
bool title_press_becomes_drag(ShortPoint start) {
  ShortPoint point = start;
  for (;;) {
    int16_t result = 0;
    wait_for_mouse_change(nullptr, &point, &result);
    // The release is tested before the distance, so a release reported far from the press still
    // counts as a click. With a slop of 4, a press at h 50 is still a click at 53 and becomes a
    // drag at 54.
    if (result == 2) return false;
    if (std::abs(point.h - start.h) >= kTitleDragSlop || std::abs(point.v - start.v) >= kTitleDragSlop) return true;
  }
}

// Tracks the press in the box, pressed while the pointer is inside; whether it went up inside.
bool track_box(score_card_object* card, const ShortRect& box, ShortPoint start) {
  auto redraw_box = [&] { if (card->palette) redraw_palette_rect(card->palette, &box, 0); };
  card->title_pressed = 1;
  redraw_box();
  ShortPoint point = start;
  for (;;) {
    int16_t result = 0;
    wait_for_mouse_change(nullptr, &point, &result);
    const uint8_t inside = tbx_point_in_rect(point, &box) ? 1 : 0;
    // The release leaves the loop before the pressed mark is updated; the result is worked out
    // from the last point instead.
    if (result == 2) break;
    if (inside != card->title_pressed) {
      card->title_pressed = inside;
      redraw_box();
    }
  }
  // The mark is cleared without a redraw, so the caller has to repaint the box, as Click does on
  // both outcomes.
  card->title_pressed = 0;
  return tbx_point_in_rect(point, &box);
}


// Asks for a redraw from the card's title down to the window's bottom, because the cards below
// have moved as well. A title at 120 in a window 400 high gives 120 to 400. A title that starts at
// or above 0 gives the whole window, and one that reaches the bottom edge or lies beyond it gives
// nothing.
void mark_window_below(score_card_object* card) {
  PaletteRecord* p = card->palette;
  if (!p || !p->window) return;
  ShortRect r = p->window->port.portRect;
  if (card->bounds.bottom >= r.bottom) return;
  if (card->bounds.top > 0) r.top = card->bounds.top;
  request_palette_redraw(p, r);
}

// The reveal card goes to the layout: Open passes the card itself, Close and SetShown pass null
// because nothing new has to be brought into view.
void refit(score_card_object* card, score_card_object* reveal) {
  PaletteRecord* p = card->palette;
  if (!p) return;
  fit_palette_window(p, true, false);
  layout_palette_cards(p, reveal, false);
  update_palette_scroll_bar(p, true);
  // The brush creator's bar was sized to its card and moved to show it: it goes back into its
  // column, cut at the column's edge, before anything draws it.
  if (p == brush_control_bar()) place_brush_control_bar();
}

}  // namespace

score_card_object::score_card_object(int16_t object_id_, PaletteRecord* palette_, int16_t content_height_)
    : palette_obj(object_id_, kScoreCardKind, kPaletteObjActive | kCardAnchoring, palette_, nullptr, nullptr),
      content_height(content_height_),
      closed(false) {
  // A card made here starts open at the palette's origin. draw_rect covers title and body,
  // extra_hit_rect the body alone; the three rectangles have to be kept in step whenever the card
  // opens, closes or is resized.
  bounds = ShortRect{0, 0, kScoreCardTitleHeight, 200};
  draw_rect = ShortRect{0, 0, static_cast<int16_t>(kScoreCardTitleHeight + content_height), 200};
  extra_hit_rect = ShortRect{kScoreCardTitleHeight, 0, draw_rect.bottom, 200};
}

score_card_object::score_card_object(int16_t object_id_, uint32_t flags_, PaletteRecord* palette_,
                                     const ShortRect& title_rect, const unsigned char* title, int16_t creator,
                                     const unsigned char* bind)
    : palette_obj(object_id_, kScoreCardKind, flags_, palette_, &title_rect, title), creator_value(creator) {
  if (bind) std::memcpy(bind_name, bind, std::min<size_t>(bind[0], sizeof bind_name - 1) + 1u);
  bind_control_by_name(true, bind_name, this);
  // Whatever anchoring the caller's flags ask for is replaced by the card's own: 0x500 in those
  // bits becomes 0xE00, and the other flags stay.
  flags = (flags & ~kAnchoringBits) | kCardAnchoring;
}

score_card_object::~score_card_object() {
  bind_control_by_name(false, bind_name, this);
  // The slot is emptied, not erased, because a card's number is its index and erasing would
  // renumber the cards after it. The test keeps a card from emptying a slot that another card
  // holds.
  if (score_card_at(card_index) == this) score_card_list()[static_cast<size_t>(card_index)] = nullptr;
  for (TQueue* n = members.next; n != &members;) {
    // The next link is read first, as the node is part of the member about to be deleted.
    TQueue* next = n->next;
    auto* member = static_cast<palette_obj*>(n);
    // A custom button is bound through its command: that goes before the button does.
    if (auto* command = dynamic_cast<Vantyr::Brisal::Commands::CCustomPalCommand*>(member->command))
      command->Detach(member);
    delete member;
    n = next;
  }
  members.next = members.prev = &members;
}

// The title is painted in the window pass alone, but members are offered each pass, since some may
// draw in others. The result tells whether the card or a member drew anything.
bool score_card_object::Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  if (Hidden()) return false;
  bool drew = false;
  const PackedRgb dark = system_color_packed(COLOR_3DDKSHADOW);
  if (pass == kPaletteDrawWindowPass && meets(bounds, clip)) {
    const bool themed = tbx_theme_active();
    const PackedRgb fill = system_color_packed(themed ? COLOR_BTNSHADOW : COLOR_GRADIENTINACTIVECAPTION);
    const PackedRgb light = system_color_packed(themed ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT);
    const int16_t t = bounds.top, l = bounds.left, b = bounds.bottom, r = bounds.right;
    set_fore_color_packed(fill);
    tbx_fill_rect(&bounds);
    line(l, static_cast<int16_t>(b - 1), static_cast<int16_t>(r - 1), static_cast<int16_t>(b - 1), dark);
    line(l, t, static_cast<int16_t>(r - 1), t, light);
    set_fore_color_packed(title_pressed ? kPressedGreen : dark);
    if (closed) draw_arrow_triangle(ShortRect{static_cast<int16_t>(t + 3), static_cast<int16_t>(l + 5), static_cast<int16_t>(b - 4), static_cast<int16_t>(l + 15)}, kArrowRight);
    else draw_arrow_triangle(ShortRect{static_cast<int16_t>(t + 5), static_cast<int16_t>(l + 3), static_cast<int16_t>(b - 2), static_cast<int16_t>(l + 13)}, kArrowDown);
    set_fore_color_packed(dark);
    if (options_menu_id != -1)
      draw_arrow_triangle(ShortRect{static_cast<int16_t>(t + 4), static_cast<int16_t>(r - 12), static_cast<int16_t>(b - 5), static_cast<int16_t>(r - 2)}, kArrowRight);
    const ShortRect box{static_cast<int16_t>(t + 3), static_cast<int16_t>(r - 29), static_cast<int16_t>(b - 3), static_cast<int16_t>(r - 18)};
    tbx_frame_rect(&box);
    line(static_cast<int16_t>(box.left + 2), static_cast<int16_t>(box.top + 2), static_cast<int16_t>(box.right - 3), static_cast<int16_t>(box.bottom - 3), dark);
    line(static_cast<int16_t>(box.right - 3), static_cast<int16_t>(box.top + 2), static_cast<int16_t>(box.left + 2), static_cast<int16_t>(box.bottom - 3), dark);
    const ShortRect text{static_cast<int16_t>(t + 2), static_cast<int16_t>(l + kTitleLeft), static_cast<int16_t>(b - 3), static_cast<int16_t>(r - 34)};
    // The width is kept for GetCursorId, which starts the move area to the right of the title as
    // last drawn.
    title_width = static_cast<int16_t>(draw_ui_label_colored(control_name, &text, kTitleStyle, kLabelAlignLeft, title_red ? kTitleRed : 0) >> 16);
    set_fore_color_packed(0);
    drew = true;
  }
  if (!closed) {
    each_member_backwards(members, [&](palette_obj* member) {
      if (member->page != 0) return;
      // In the window each member is held to its own rectangle, as a palette's own objects are:
      // a member that paints its whole clip would otherwise paint over the title and its
      // neighbours.
      ShortRect own{};
      if (pass == kPaletteDrawWindowPass && clip) {
        // A member that does not meet the clip is skipped altogether, so its Draw is never run
        // with an empty rectangle.
        if (!tbx_intersect_rect(&member->draw_rect, clip, &own)) return;
        tbx_clip_rect(&own);
      }
      if (member->Draw(offscreen, pass == kPaletteDrawWindowPass && clip ? &own : clip, pass)) drew = true;
    });
    // The members narrowed the port's clip one after another. Without this the bottom line, and
    // whatever is drawn after the card, would be held to the last member's rectangle.
    if (pass == kPaletteDrawWindowPass && clip) tbx_clip_rect(clip);
    if (pass == kPaletteDrawWindowPass && meets(draw_rect, clip))
      line(draw_rect.left, static_cast<int16_t>(draw_rect.bottom - 1), static_cast<int16_t>(draw_rect.right - 1),
           static_cast<int16_t>(draw_rect.bottom - 1), dark);
  }
  return drew;
}

// Does not look at closed, so the caller must: the members of a closed card hold heights that do
// not match what is on the screen.
palette_obj* score_card_object::MemberAt(ShortPoint point) {
  for (TQueue* n = members.next; n != &members; n = n->next) {
    auto* member = static_cast<palette_obj*>(n);
    if ((member->flags & kPaletteObjActive) && member->HitTest(point)) return member;
  }
  return nullptr;
}

TbxMenuHandle card_options_menu(int16_t menu_id) {
  if (menu_id == -1) return nullptr;
  // The palettes' own menus are the menu manager's, by the palette's number; others are the
  // Toolbox layer's.
  if (TbxMenuHandle menu = palette_menu(menu_id)) return menu;
  return tbx_find_menu(menu_id);
}

// Members are asked first, then the parts of the title bar from the disclosure arrow to the close
// box; a press on what is left of the bar drags the card. True means the click is used up. A
// member that returns false lets the search go on to the members after it.
bool score_card_object::Click(TbxEventRecord* event) {
  if (Hidden() || !event) return false;
  // Under a modal dialog the Layers and Channels cards take no clicks of the dialog's pick.
  if (modal_background_event() && (card_index == kLayersCard || card_index == kChannelsCard)) return true;
  const ShortPoint p = event->where;
  if (!closed) {
    for (TQueue* n = members.next; n != &members; n = n->next) {
      auto* member = static_cast<palette_obj*>(n);
      if ((member->flags & kPaletteObjActive) && member->HitTest(p) && member->Click(event)) return true;
    }
  }
  // Reached when no member took the click, so a click that a member handles does not end a text
  // entry from here.
  if (palette_text_entry_active()) end_palette_text_entry();
  if (modal_background_event() && palette && palette->id == kToolboxPaletteId) return true;
  const int16_t t = bounds.top, l = bounds.left, b = bounds.bottom, r = bounds.right;
  make_palette_current(this);
  const ShortRect disclosure{t, l, static_cast<int16_t>(b - 1), static_cast<int16_t>(l + kTitleLeft)};
  if (tbx_point_in_rect(p, &disclosure)) {
    if (track_box(this, disclosure, p)) {
      // With Shift, the arrow acts on all the cards of the palette, in the direction this card
      // would go.
      const bool all = (event->modifiers & kTbxShiftKey) != 0;
      if (palette) {
        // The bar is repainted before the card folds or unfolds, since track_box left the arrow
        // drawn as pressed.
        const ShortRect title_bar{t, l, static_cast<int16_t>(b - 1), r};
        redraw_palette_rect(palette, &title_bar, 0);
      }
      if (!closed) all && palette ? close_all_cards(palette) : Close(true);
      else all && palette ? open_all_cards(palette) : Open(true);
    } else if (palette) {
      redraw_palette_rect(palette, &disclosure, 0);
    }
    return true;
  }
  const ShortRect title{t, kTitleLeft, static_cast<int16_t>(b - 1), static_cast<int16_t>(kTitleLeft + TitleTextWidth())};
  if (tbx_point_in_rect(p, &title)) {
    // The title text serves both as a button and as a handle, so the press is followed until it
    // proves to be one or the other.
    if (title_press_becomes_drag(p)) {
      drag_score_card(palette, this, event);
      return true;
    }
    // An open card closes. A closed one goes to open_only_card, unlike a press on the arrow, which
    // calls Open or, with Shift, open_all_cards.
    if (!closed) {
      Close(true);
      if (palette) redraw_palette_rect(palette, &bounds, 0);
    } else if (palette) {
      open_only_card(palette, this);
    } else {
      Open(true);
    }
    return true;
  }
  // The Layers card's warning: the brush needs another kind of layer than the current one.
  const ShortRect warning{t, static_cast<int16_t>(r - 33), static_cast<int16_t>(b - 1), static_cast<int16_t>(r - 20)};
  // This has to come before the close box, which covers the same place: with the right edge at 200
  // the warning spans 167 to 180 and the close box 167 to 182. Tested later, a click on the
  // warning would hide the card.
  if (card_index == kLayersCard && paint_layer_mismatch && tbx_point_in_rect(p, &warning)) {
    show_alert_style3(brush_wants_composite_1 ? kAbsorptionLayerAlert : kDefaultLayerAlert);
    return true;
  }
  const ShortRect options_box{static_cast<int16_t>(t + 1), static_cast<int16_t>(r - 12), static_cast<int16_t>(b - 1), static_cast<int16_t>(r - 1)};
  // A card made before the menus were read in finds its menu when it is first used.
  if (!options_menu) options_menu = card_options_menu(options_menu_id);
  // Without a menu the press falls through and drags the card like the rest of the bar.
  if (options_menu && tbx_point_in_rect(p, &options_box)) {
    PopUpOptionsMenu(options_box, static_cast<int16_t>(event->modifiers));
    return true;
  }
  const ShortRect close_box{static_cast<int16_t>(t + 1), static_cast<int16_t>(r - 33), static_cast<int16_t>(b - 1), static_cast<int16_t>(r - 18)};
  if (tbx_point_in_rect(p, &close_box)) {
    Hide(true);
    return true;
  }
  if (!tbx_point_in_rect(p, &bounds)) return false;
  // No slop here: the empty part of the bar has no click of its own to tell from a drag.
  drag_score_card(palette, this, event);
  return true;
}

void score_card_object::PopUpOptionsMenu(const ShortRect& box, int16_t modifiers) {
  make_palette_current(this);
  // The point is given as v, then h: the menu opens just under the box.
  ShortPoint at{box.bottom, static_cast<int16_t>(box.left - 1)};
  tbx_port_to_screen_point(&at);
  tbx_set_popup_menu_font(options_menu, kOptionsMenuFont, kOptionsMenuSize);
  const int32_t chosen = popup_menu_tracker()(options_menu, at.v, at.h, 1);
  // The choice packs the menu's number in the high word and the item in the low one: 0x00850003 is
  // item 3 of menu 133. Item 0 means that nothing was chosen.
  if ((chosen & 0xFFFF) == 0) return;
  // While a command is being picked the choice is only kept, as a choice in the menu bar or a
  // palette's menu is: run as well, it would do to the picture what the person only pointed at.
  if (menu_choice_captured()) {
    set_picked_menu_item(static_cast<int16_t>(chosen >> 16), static_cast<int16_t>(chosen & 0xFFFF));
    return;
  }
  handle_menu_selection(chosen, modifiers, this);
}

void score_card_object::Moved(int16_t dh, int16_t dv) {
  // Members of a closed card stay put: their heights count from the title's bottom, and Open adds
  // the bottom of that moment.
  if (closed) return;
  each_member_backwards(members, [&](palette_obj* member) { member->MoveBy(dh, dv); });
}

// A point in the title finds the card itself. A point in the body finds the first member that
// claims it, or null where there is none.
palette_obj* score_card_object::FindAt(ShortPoint point) {
  if (Hidden()) return nullptr;
  if (tbx_point_in_rect(point, &bounds)) return this;
  if (closed) return nullptr;
  for (TQueue* n = members.next; n != &members; n = n->next)
    if (palette_obj* found = static_cast<palette_obj*>(n)->FindAt(point)) return found;
  return nullptr;
}

void score_card_object::PaletteResized(int16_t dh, int16_t dv) {
  apply_anchoring(bounds, flags, dh, dv);
  apply_anchoring(draw_rect, flags, dh, dv);
  // The height grows even while the card is closed, so that it later opens at the new size: 300
  // with dv 20 becomes 320. It must be updated before draw_rect's bottom is worked out from it.
  content_height = static_cast<int16_t>(content_height + dv);
  // The title bar's pinning keeps draw_rect's bottom where it was; an open card still covers
  // its whole content, or the rows gained stay undrawn and take no clicks.
  if (!closed) draw_rect.bottom = static_cast<int16_t>(bounds.bottom + content_height);
  extra_hit_rect.right = static_cast<int16_t>(extra_hit_rect.right + dh);
  extra_hit_rect.bottom = static_cast<int16_t>(extra_hit_rect.bottom + dv);
  each_member_backwards(members, [&](palette_obj* member) { member->PaletteResized(dh, dv); });
  // The items of a custom card flow in rows, so a new width can change where the rows break; this
  // runs last, when bounds and members have been resized.
  if (flags & kCustomCardFlag) ArrangeItems();
}

// Covers the title bar alone; members refresh themselves. On a page other than the current one
// nothing is asked for.
void score_card_object::Refresh(bool now) {
  if (!palette || page != palette->current_page) return;
  if (now) {
    redraw_palette_rect(palette, &bounds, 0);
    return;
  }
  request_palette_redraw(palette, bounds);
}

// Changes the card's own state only and does not pass it on to the members.
void score_card_object::SetEnabled(bool enabled, bool now) {
  const uint8_t wanted = enabled ? 0 : 1;
  if (disabled == wanted) return;
  disabled = wanted;
  Refresh(now);
}

int16_t score_card_object::GetCursorId(TbxEventRecord* event) {
  if (!event) return -1;
  if (tbx_point_in_rect(event->where, &bounds)) {
    // The strip between the title text and the boxes shows the move cursor: with a title 60 wide
    // and the right edge at 200, it runs from 76 to 170.
    const ShortRect move{bounds.top, static_cast<int16_t>(title_width + 16), bounds.bottom, static_cast<int16_t>(bounds.right - 30)};
    return tbx_point_in_rect(event->where, &move) ? kMoveCursor : kTitleCursor;
  }
  // Below the title the last member in the list answers for the whole body; a card without members
  // gives -1.
  return members.prev != &members ? static_cast<palette_obj*>(members.prev)->GetCursorId(event) : -1;
}

bool score_card_object::OptionClick(TbxEventRecord* event) {
  if (closed || !event) return false;
  palette_obj* member = MemberAt(event->where);
  return member && member->OptionClick(event);
}

// Members of a closed card were already told by Close that they are not shown, so they hear
// nothing here.
void score_card_object::PaletteShown(bool shown) {
  if (Hidden() || closed) return;
  each_member_backwards(members, [&](palette_obj* member) { member->PaletteShown(shown); });
}

void score_card_object::GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height,
                                      int16_t* max_height) {
  each_member_backwards(members, [&](palette_obj* m) { m->GetSizeLimits(min_width, max_width, min_height, max_height); });
}

// The same two pointers go through the members in turn, so each one meets what those before it
// left there.
void score_card_object::GetSizeLimits2(int16_t* width, int16_t* height) {
  each_member_backwards(members, [&](palette_obj* m) { m->GetSizeLimits2(width, height); });
}

void score_card_object::Open(bool refit_) {
  if (!closed) return;
  closed = false;
  // Makes room by moving the cards below down by the height of the body; Close takes back the same
  // amount, so content_height must not change between the two unless the layout is redone.
  each_card_below(this, [&](score_card_object* card) { card->MoveBy(0, content_height); });
  draw_rect = bounds;
  draw_rect.bottom = static_cast<int16_t>(bounds.bottom + content_height);
  extra_hit_rect = ShortRect{bounds.bottom, bounds.left, draw_rect.bottom, bounds.right};
  each_member_backwards(members, [&](palette_obj* member) {
    // Turns heights counted from the title's bottom back into palette coordinates. Untouched
    // members are moved as well, and merely not shown.
    member->MoveBy(0, bounds.bottom);
    if (member->page == kMemberUntouched) return;
    member->page = 0;
    member->PageShown(true);
  });
  // A caller that passes false gets the new geometry without the window being fitted or redrawn.
  if (!refit_) return;
  refit(this, this);
  mark_window_below(this);
}

void score_card_object::Close(bool refit_) {
  if (closed) return;
  closed = true;
  each_card_below(this, [&](score_card_object* card) { card->MoveBy(0, static_cast<int16_t>(-content_height)); });
  extra_hit_rect = ShortRect{};
  draw_rect = bounds;
  each_member_backwards(members, [&](palette_obj* member) {
    // With the title's bottom at 60, a member at 75 is stored as 15; if the card then moves until
    // its title ends at 90, Open puts the member at 105.
    member->MoveBy(0, static_cast<int16_t>(-bounds.bottom));
    if (member->page == kMemberUntouched) return;
    member->page = 1;
    member->PageShown(false);
  });
  if (!refit_) return;
  refit(this, nullptr);
  mark_window_below(this);
}

void score_card_object::Hide(bool refit_) {
  if (!Hidden()) SetShown(false, refit_);
}

void score_card_object::Show(bool refit_) {
  if (Hidden()) SetShown(true, refit_);
}

// Hide and Show call this only on a change of state, so members are not told twice.
void score_card_object::SetShown(bool shown, bool refit_) {
  each_member_backwards(members, [&](palette_obj* member) {
    if (member->page == kMemberUntouched) return;
    member->page = shown ? 0 : 1;
    member->PageShown(shown);
  });
  page = shown ? 0 : 1;
  // The Window menu's mark of a custom palette follows.
  if (flags & kCustomCardFlag) rebuild_custom_palette_menu();
  PaletteRecord* p = palette;
  if (!refit_ || !p) return;
  refit(this, nullptr);
  // The whole window is redrawn, not just the part from this card down as in Open and Close.
  if (p->window) request_palette_redraw(p, p->window->port.portRect);
}

void score_card_object::ArrangeItems() {
  int16_t top0 = bounds.bottom, left0 = bounds.left, right = bounds.right;
  // A closed card's items are laid out from 0 to match how they are stored; the right edge is
  // shifted by the same amount, so the rows keep their width.
  if (closed) {
    right = static_cast<int16_t>(right - left0);
    top0 = 0;
    left0 = 0;
  }
  int32_t x = left0 + kCustomGridMargin, y = top0 + kCustomGridMargin;
  each_member_backwards(members, [&](palette_obj* member) {
    const int32_t w = member->bounds.right - member->bounds.left, h = member->bounds.bottom - member->bounds.top;
    // Rounds up to whole cells, with one as the least: were a cell 20 wide, an item of 45 would
    // take (45 + 19) / 20 = 3.
    const int32_t span = std::max<int32_t>(1, (w + kCustomGridCell - 1) / kCustomGridCell);
    if (auto* command = dynamic_cast<Vantyr::Brisal::Commands::CCustomPalCommand*>(member->command);
        command && command->row >= 0 && command->column >= 0) {
      // A command with a row and column fixes the item's cell. The running position moves there
      // too, so items without a place of their own continue after it.
      y = top0 + kCustomGridMargin + kCustomGridCell * command->row;
      x = left0 + kCustomGridMargin + kCustomGridCell * command->column;
    } else if (x + kCustomGridCell * span > right - kCustomGridMargin) {
      // A new row is one cell down whatever the height of the items. An item too wide for a row is
      // still placed, at the left margin.
      y += kCustomGridCell;
      x = left0 + kCustomGridMargin;
    }
    const int32_t left = x + (kCustomGridCell * span - w) / 2;
    // Items lower than a cell are centred in it; taller ones start at its top and reach into the
    // rows below.
    const int32_t top = y + (h < kCustomGridCell ? (kCustomGridCell - h) / 2 : 0);
    // Moving by the difference makes a repeated call harmless: an item already in place moves by
    // 0.
    member->MoveBy(static_cast<int16_t>(left - member->bounds.left), static_cast<int16_t>(top - member->bounds.top));
    x += kCustomGridCell * span;
  });
}

int16_t score_card_object::TitleTextWidth() const {
  constexpr int32_t kTitleTextSize = 12 * 0x10000;
  // Measured afresh for Click, so the title's click area does not depend on the card having been
  // drawn. The name's first byte is its length.
  const int32_t width = measure_text_width(
      interface_vector_font(), std::string_view(reinterpret_cast<const char*>(control_name + 1), control_name[0]),
      kTitleTextSize);
  // The width is 16.16 fixed point; adding a half rounds to the nearest pixel, so 60.5 (0x3C8000)
  // becomes 61.
  return static_cast<int16_t>((width + 0x8000) >> 16);
}
