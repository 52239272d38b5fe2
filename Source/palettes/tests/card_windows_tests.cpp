#include <array>
#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "palettes/int_sqrt.h"
#include "palettes/palette_list.h"
#include "palettes/bars_list.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_help_tags.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/palette_windows.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/palette_rects.h"
#include "palettes/palette_resizing.h"
#include "app/files/preferences.h"
#include "app/frame/main_window_handlers.h"
#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "input_script.h"
#include "tbx_event.h"
#include "TbxEventRecord.h"
#include "palettes/CardDescriptor.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_exchange.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_scroll.h"
#include "TbxCGrafPort.h"
#include "tbx_draw.h"
#include "app/graphics/packed_colours.h"
#include "palettes/palette_tables.h"
#include "palettes/score_card_object.h"
#include "palettes/window_layouts.h"
#include "TbxWindowRecord.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

// A page store of three palettes (pages 3, 5 and 30), each of two objects, the lower one's bottom
// giving the page's content height.
class CardWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    init_palette_list();
    init_background_record();
    refresh_screen_geometry(get_screen_geometry());
    forget_palette_layout_record();
    kept_cards_ = score_card_list();
    score_card_list().clear();
    store_.id = kPageStoreWindowId;
    store_.height = 272;
    std::memcpy(store_.name, "\x08Palettes", 9);
    for (int16_t id : {3, 5, 30}) add_page(id, id == 3 ? "Paper" : id == 5 ? "Patts" : "Layer");
    register_palette_window(&store_);
  }
  void TearDown() override {
    for (PaletteRecord* window : std::vector<PaletteRecord*>(palette_list()))
      if (window != &store_) dispose_palette_window(window);
    for (PalettePageRecord* page : store_.pages) {
      while (page->objects.next != &page->objects) {
        TQueue* n = page->objects.next;
        n->prev->next = n->next;
        n->next->prev = n->prev;
        delete static_cast<palette_obj*>(n);
      }
      delete page;
    }
    score_card_list() = kept_cards_;
    init_palette_list();
    init_background_record();
  }
  static CardDescriptor card(int16_t index, bool open, bool shown = true) {
    CardDescriptor d;
    d.source_window_id = kPageStoreWindowId;
    d.palette_index = index;
    d.open = open ? 1 : 0;
    d.shown = shown ? 1 : 0;
    return d;
  }
  // A page of two objects, the lower one's bottom giving the page's content height; the
  // objects reach right to `right`, the lower one `taller` further down.
  void add_page(int16_t id, const char* title, int16_t right = 100, int16_t taller = 0) {
    auto* page = new PalettePageRecord();
    page->id = id;
    page->title[0] = static_cast<unsigned char>(std::strlen(title));
    std::memcpy(page->title + 1, title, page->title[0]);
    for (int16_t n = 0; n < 2; ++n) {
      const ShortRect r{static_cast<int16_t>(4 + 40 * n), 4, static_cast<int16_t>(34 + 40 * n + id + n * taller), right};
      auto* object = new palette_obj(n, 20, kPaletteObjActive | kPaletteObjLeftPinned | kPaletteObjTopPinned, &store_, &r, nullptr);
      object->page = id;
      object->page_record = page;
      queue_append(page->objects, object);
    }
    store_.pages.push_back(page);
  }
  static int object_count(const PalettePageRecord* page) {
    int count = 0;
    for (const TQueue* n = page->objects.next; n != &page->objects; n = n->next) ++count;
    return count;
  }
  static PaletteRecord* last_window() { return palette_list().back(); }
  // Whether the window's cards are taller than its content, so that its scroll bar is active.
  static bool scrolls(const PaletteRecord* window) {
    int32_t minimum = 0, total = 0, offset = 0, visible = 0;
    palette_scroll_range(window, &minimum, &total, &offset, &visible);
    return total > visible;
  }
  static int scroll_bars(const PaletteRecord* window) {
    int bars = 0;
    for (const TQueue* n = window->objects.next; n != &window->objects; n = n->next)
      if (static_cast<const palette_obj*>(n)->kind == kScrollBarKind) ++bars;
    return bars;
  }
  // A card window's entry in a layout record.
  static PaletteLayoutEntry card_entry(int16_t id, bool visible, std::vector<CardStateEntry> cards) {
    PaletteLayoutEntry entry;
    entry.id = id;
    entry.card_window = 1;
    entry.visible = visible ? 1 : 0;
    entry.cards = std::move(cards);
    return entry;
  }
  // The palettes' start-up with the record as the stored layout.
  static void start_up_with(const PaletteLayoutRecord& record) {
    set_current_palette_layout_record(&record);
    group_built_in_palettes();
    forget_palette_layout_record();
  }
  static std::vector<int16_t> indices(PaletteRecord* window) {
    std::vector<int16_t> out;
    for (score_card_object* c : palette_cards(window)) out.push_back(c->card_index);
    return out;
  }
  PaletteRecord store_;
  std::vector<score_card_object*> kept_cards_;
  plat::test::Desktop desktop_;
};

TEST_F(CardWindows, AWindowIsBuiltOfTheDescribedCardsInOrderSkippingPalettesWithoutAPage) {
  const CardDescriptor cards[] = {card(5, false), card(9, true), card(3, true)};
  build_card_palette_window(6, 3, cards);
  PaletteRecord* window = last_window();
  ASSERT_NE(window, &store_);
  EXPECT_GE(window->id, kFirstCardWindowId);
  EXPECT_EQ(window->flags & kCardWindowFlags, kCardWindowFlags);
  EXPECT_NE(window->flags & kPaletteSharesLastCardEdge, 0u);  // a card was asked open
  EXPECT_EQ(indices(window), (std::vector<int16_t>{5, 3}));
  EXPECT_FALSE(window->window->visible);  // built hidden
  score_card_object* paper = score_card_at(3);
  score_card_object* patterns = score_card_at(5);
  ASSERT_TRUE(paper && patterns);
  EXPECT_EQ(score_card_at(9), nullptr);
  EXPECT_EQ(paper->control_name[0], 5);
  EXPECT_EQ(std::memcmp(paper->control_name + 1, "Paper", 5), 0);
  EXPECT_EQ(paper->source_window_id, kPageStoreWindowId);
  EXPECT_TRUE(patterns->closed);
  EXPECT_FALSE(paper->closed);
  // The page's objects became the card's members, below its title while it is open.
  EXPECT_EQ(store_.pages[0]->objects.next, &store_.pages[0]->objects);
  int members = 0;
  for (TQueue* n = paper->members.next; n != &paper->members; n = n->next, ++members) {
    auto* member = static_cast<palette_obj*>(n);
    EXPECT_EQ(member->container, paper);
    EXPECT_EQ(member->palette, window);
    EXPECT_EQ(member->page, 0);
  }
  EXPECT_EQ(members, 2);
  auto* first = static_cast<palette_obj*>(paper->members.next);
  EXPECT_EQ(first->bounds.top, paper->bounds.bottom + 4);
  EXPECT_EQ(paper->content_height, 34 + 40 + 3 + 4);  // the lower object's bottom and the margin
  EXPECT_EQ(paper->min_content_height, paper->content_height);
  // The closed card's members wait hidden.
  EXPECT_EQ(static_cast<palette_obj*>(patterns->members.next)->page, 1);
}

TEST_F(CardWindows, AWindowIsAsWideAsItsWidestCardWithTheScrollBarsStripBesideIt) {
  add_page(12, "Size", 260);
  add_page(19, "Well", 100, 3000);
  const CardDescriptor cards[] = {card(3, true), card(12, true), card(19, false)};
  build_card_palette_window(6, 3, cards);
  PaletteRecord* window = last_window();
  ASSERT_TRUE(fit_palette_window(window, true, false));
  layout_palette_cards(window, nullptr, false);
  auto across = [&] {
    const ShortRect content = palette_content_rect(window);
    return content.right - content.left;
  };
  auto cards_across = [&] {
    std::vector<int> widths;
    for (score_card_object* c : palette_cards(window)) widths.push_back(c->bounds.right - c->bounds.left);
    return widths;
  };
  auto port_width = [&] { return window->window->port.portRect.right - window->window->port.portRect.left; };
  auto strip_beside_cards = [&] {
    EXPECT_EQ(scroll_bars(window), 1);
    EXPECT_EQ(palette_content_rect(window).right, window->window->port.portRect.right - 1 - kPaletteRightStripWidth);
  };
  // The Size page's row reaches 260 with a 4-pixel margin on either side.
  EXPECT_EQ(across(), 264);
  EXPECT_EQ(cards_across(), (std::vector<int>{264, 264, 264}));
  // The cards fit, and the scroll bar keeps its strip all the same.
  EXPECT_FALSE(scrolls(window));
  strip_beside_cards();
  const int wide = port_width();
  // Hiding the wide card narrows the window to the least card width.
  score_card_at(12)->Hide(true);
  EXPECT_EQ(across(), kCardWidth);
  EXPECT_EQ(cards_across(), (std::vector<int>{kCardWidth, kCardWidth, kCardWidth}));
  // A card taller than the screen needs the scroll bar: the window keeps its width.
  score_card_at(12)->Show(true);
  score_card_at(19)->Open(true);
  EXPECT_TRUE(scrolls(window));
  strip_beside_cards();
  EXPECT_EQ(across(), 264);
  EXPECT_EQ(port_width(), wide);
  // Closed again, neither does it change.
  score_card_at(19)->Close(true);
  EXPECT_FALSE(scrolls(window));
  strip_beside_cards();
  EXPECT_EQ(port_width(), wide);
  EXPECT_EQ(window->scroll_offset, 0);
}

// A bar laid over a view of another window shows its card from the port's corner to its right
// edge: fitting it, opening or closing its card brings back neither the strips nor the scroll bar.
TEST_F(CardWindows, AFramelessWindowsCardTakesTheWholePortWithoutStripOrScrollBar) {
  add_page(12, "Size", 260);
  const CardDescriptor cards[] = {card(12, true)};
  build_card_palette_window(6, 1, cards);
  PaletteRecord* window = last_window();
  make_palette_frameless(window);
  for (const bool open : {true, false, true}) {
    open ? score_card_at(12)->Open(true) : score_card_at(12)->Close(true);
    ASSERT_TRUE(fit_palette_window(window, true, true));
    EXPECT_EQ(window->flags & (kCardWindowFlags | kPaletteSizeBox | kPaletteSharesLastCardEdge), 0u) << open;
    EXPECT_EQ(scroll_bars(window), 0) << open;
    const ShortRect port = window->window->port.portRect;
    EXPECT_EQ(palette_content_rect(window).right, port.right) << open;
    EXPECT_EQ(port.right - port.left, 264) << open;
    EXPECT_EQ(score_card_at(12)->bounds.right, port.right) << open;
  }
}

TEST_F(CardWindows, AWindowsRoomEndsAtThePalettesStackedInItsColumnAndAtItsMonitor) {
  PaletteRecord* upper = new_palette_record(ShortPoint{100, 300}, ShortPoint{200, 500});
  PaletteRecord* lower = new_palette_record(ShortPoint{400, 300}, ShortPoint{500, 500});
  ASSERT_TRUE(upper && lower);
  auto rect = [](PaletteRecord* p, int16_t kind) {
    ShortRect r{};
    tbx_window_screen_rect(p->window, kind, &r);
    return r;
  };
  const ShortRect up_port = rect(upper, kTbxContentRect), up_frame = rect(upper, kTbxStructureRect);
  const ShortRect low_port = rect(lower, kTbxContentRect), low_frame = rect(lower, kTbxStructureRect);
  const int below = up_frame.bottom - up_port.bottom, title = low_port.top - low_frame.top;
  const ShortRect monitor = monitor_for_rect(get_screen_geometry(), up_port);
  PaletteWindowRoom room = palette_window_room(upper);
  const int to_monitor_edge = monitor.bottom - below - up_port.bottom;
  EXPECT_EQ(room.down, low_frame.top - below - up_port.bottom);
  // Not even a card asked for reaches past it.
  EXPECT_EQ(room.down_to_monitor_edge, room.down);
  EXPECT_EQ(palette_window_room(lower).up, low_port.top - (up_frame.bottom + title));
  // Moved to another column, or hidden, the lower window no longer limits the upper one.
  tbx_move_window(lower->window, 700, low_port.top, false);
  EXPECT_EQ(palette_window_room(upper).down, to_monitor_edge);
  EXPECT_EQ(palette_window_room(upper).down_to_monitor_edge, to_monitor_edge);
  EXPECT_EQ(palette_window_room(lower).up, low_port.top - (monitor.top + title));
  tbx_move_window(lower->window, up_port.left, low_port.top, false);
  EXPECT_EQ(palette_window_room(upper).down, room.down);
  // Below it but with edges that do not line up, it is still what the upper window would grow
  // over: the room, even towards the monitor's edge, ends at it.
  tbx_move_window(lower->window, static_cast<int16_t>(up_port.left + 40), low_port.top, false);
  const PaletteWindowRoom offset = palette_window_room(upper);
  EXPECT_EQ(offset.down, room.down);
  EXPECT_EQ(offset.down_to_monitor_edge, room.down);
  // Overlapping the upper window's bottom strip, the lower one still bounds it: no room down,
  // rather than room to grow on behind it.
  const auto overlap_top = static_cast<int16_t>(up_frame.bottom - 10 + title);
  tbx_move_window(lower->window, up_port.left, overlap_top, false);
  EXPECT_LT(palette_window_room(upper).down, 0);
  EXPECT_LE(palette_window_room(upper).down_to_monitor_edge, 0);
  tbx_hide_window(lower->window);
  EXPECT_EQ(palette_window_room(upper).down, to_monitor_edge);
  EXPECT_EQ(palette_window_room(nullptr).down, 0);
}

// A card opened in a window stacked above another grows it only as far as that window, and
// scrolls what does not fit, rather than covering it.
TEST_F(CardWindows, AnOpenedCardDoesNotGrowItsWindowOverTheOneBelow) {
  add_page(19, "Well", 100, 400);
  const CardDescriptor cards[] = {card(3, false), card(19, false)};
  PaletteRecord* upper = build_card_palette_window(6, 2, cards);
  PaletteRecord* lower = new_palette_record(ShortPoint{300, 340}, ShortPoint{400, 540});
  ASSERT_TRUE(upper && lower);
  tbx_move_window_frame(upper->window, 300, 150);
  tbx_show_window(upper->window);
  ShortRect below{};
  tbx_window_screen_rect(lower->window, kTbxStructureRect, &below);
  score_card_at(19)->Open(true);
  ShortRect grown{};
  tbx_window_screen_rect(upper->window, kTbxStructureRect, &grown);
  EXPECT_LE(grown.bottom, below.top);
  EXPECT_TRUE(scrolls(upper));
}

// The windows are sized while another window's port is current (a workspace switch runs under
// the Customize Workspace dialog): that port and its clip stay as they were, and the sized
// window's own clip takes in all of its port.
TEST_F(CardWindows, SizingAWindowLeavesTheCurrentPortAndItsClipAlone) {
  add_page(19, "Well", 100, 400);
  const ShortRect place{200, 300, 400, 700};
  TbxWindowRecord* host = tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x04Host"), true,
                                         kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(host, nullptr);
  auto corners = [](const ShortRect& r) { return std::array<int, 4>{r.top, r.left, r.bottom, r.right}; };
  auto clip_of = [&](TbxCGrafPort* port) {
    TbxCGrafPort* saved = tbx_current_port();
    tbx_set_current_port(port);
    TbxRgnHandle region = tbx_new_region();
    tbx_get_clip_region(region);
    ShortRect bounds{};
    tbx_region_bounds(region, &bounds);
    tbx_free_region(region);
    tbx_set_current_port(saved);
    return corners(bounds);
  };
  const ShortRect host_clip{5, 6, 25, 40};
  tbx_set_current_port(&host->port);
  tbx_clip_rect(&host_clip);
  const CardDescriptor cards[] = {card(3, true), card(19, false)};
  PaletteRecord* window = build_card_palette_window(6, 2, cards);
  ASSERT_TRUE(window && window->window);
  tbx_set_current_port(&host->port);
  ShortRect before = window->window->port.portRect;
  auto check = [&](const char* step) {
    EXPECT_NE(corners(window->window->port.portRect), corners(before)) << step << ": not sized";
    before = window->window->port.portRect;
    EXPECT_EQ(tbx_current_port(), &host->port) << step;
    EXPECT_EQ(clip_of(&host->port), corners(host_clip)) << step;
    EXPECT_EQ(clip_of(&window->window->port), corners(window->window->port.portRect)) << step;
  };
  // Opening the tall card grows the window (and brings the scroll bar); closing it shrinks it.
  score_card_at(19)->Open(true);
  check("grown");
  score_card_at(19)->Close(true);
  check("shrunk");
  tbx_dispose_window(host);
}

// A window whose cards all close shrinks to their headers: the row under its frame was drawn by
// the card that was open, and a redraw paints it again in the background colour.
TEST_F(CardWindows, ARedrawPaintsTheRowUnderTheFrameOfAWindowWithEveryCardClosed) {
  const CardDescriptor cards[] = {card(3, false), card(5, false)};
  PaletteRecord* window = build_card_palette_window(6, 2, cards);
  ASSERT_TRUE(window && window->window);
  ASSERT_TRUE(window->flags & kPaletteFramed);
  ASSERT_FALSE(window->flags & (kPaletteSizeBox | kPaletteSharesLastCardEdge));
  tbx_show_window(window->window);
  TbxCGrafPort* port = &window->window->port;
  const ShortRect whole = port->portRect;
  const int16_t last = static_cast<int16_t>(whole.bottom - 1);
  tbx_set_current_port(port);
  const ShortRect stale{last, whole.left, whole.bottom, whole.right};
  set_fore_color_packed(0x00FF00);
  tbx_fill_rect(&stale);
  redraw_palette_rect(window, &whole, 0);
  const TbxPixMap* map = *port->portPixMap;
  const auto* row = reinterpret_cast<const uint8_t*>(map->baseAddr) +
                    static_cast<ptrdiff_t>(last - map->bounds.top) * (map->rowBytes & 0x3FFF);
  const auto* pixels = reinterpret_cast<const uint32_t*>(row);
  for (int16_t h = whole.left; h < whole.right; h = static_cast<int16_t>(h + 7))
    EXPECT_EQ(pixels[h - map->bounds.left] & 0x00FFFFFF, palette_background_color() & 0x00FFFFFF) << h;
}

// A card opened that needs the scroll bar leaves the window's frame where it was, beside a
// palette window at its right or at the screen's right edge: it neither grows over the one nor
// moves off the other.
TEST_F(CardWindows, ACardThatNeedsTheScrollBarLeavesTheWindowsFrameAndItsNeighbourAlone) {
  add_page(19, "Well", 100, 3000);
  const CardDescriptor cards[] = {card(3, false), card(19, false)};
  PaletteRecord* window = build_card_palette_window(6, 2, cards);
  ASSERT_TRUE(window);
  tbx_show_window(window->window);
  const ShortRect monitor = main_monitor_rect(get_screen_geometry());
  for (const bool at_edge : {false, true}) {
    SCOPED_TRACE(at_edge ? "at the screen's edge" : "beside a neighbour");
    ShortRect frame{};
    tbx_window_screen_rect(window->window, kTbxStructureRect, &frame);
    const int width = frame.right - frame.left;
    tbx_move_window_frame(window->window, static_cast<int16_t>(at_edge ? monitor.right - width : 300), 200);
    ShortRect before{};
    tbx_window_screen_rect(window->window, kTbxStructureRect, &before);
    PaletteRecord* neighbour = nullptr;
    ShortRect theirs{};
    if (!at_edge) {
      neighbour = new_palette_record(ShortPoint{150, static_cast<int16_t>(before.right + 1)},
                                     ShortPoint{400, static_cast<int16_t>(before.right + 201)});
      ASSERT_TRUE(neighbour && neighbour->window);
      tbx_show_window(neighbour->window);
      tbx_window_screen_rect(neighbour->window, kTbxStructureRect, &theirs);
    }
    auto frame_stays = [&](const char* step) {
      ShortRect now{};
      tbx_window_screen_rect(window->window, kTbxStructureRect, &now);
      EXPECT_EQ(now.left, before.left) << step;
      EXPECT_EQ(now.right, before.right) << step;
      if (!neighbour) return;
      ShortRect theirs_now{};
      tbx_window_screen_rect(neighbour->window, kTbxStructureRect, &theirs_now);
      EXPECT_EQ(theirs_now.left, theirs.left) << step;
      EXPECT_LE(now.right, theirs_now.left) << step;
    };
    score_card_at(19)->Open(true);
    ASSERT_TRUE(scrolls(window));
    frame_stays("opened");
    score_card_at(19)->Close(true);
    EXPECT_FALSE(scrolls(window));
    frame_stays("closed");
    if (neighbour) dispose_palette_window(neighbour);
  }
}

TEST_F(CardWindows, DescribingAndRegroupingMovesCardsAndSkipsMissingOnes) {
  const CardDescriptor left[] = {card(3, true), card(5, false)};
  build_card_palette_window(6, 2, left);
  PaletteRecord* first = last_window();
  const CardDescriptor right[] = {card(30, true)};
  build_card_palette_window(7, 1, right);
  PaletteRecord* second = last_window();
  ASSERT_NE(first, second);

  CardStateEntry described[4];
  describe_palette_cards(first, described);
  EXPECT_EQ(described[0].palette_index, 3);
  EXPECT_EQ(described[0].open, 1);
  EXPECT_EQ(described[0].shown, 1);
  EXPECT_EQ(described[1].palette_index, 5);
  EXPECT_EQ(described[1].open, 0);
  EXPECT_EQ(described[2].palette_index, 0);

  const CardStateEntry regroup[] = {{30, 0, 1, -1, 0}, {12, 1, 1, -1, 0}, {5, 1, 0, -1, 0}, {0, 0, 0, 0, 0}};
  regroup_palette_cards(first, regroup);
  EXPECT_EQ(indices(first), (std::vector<int16_t>{3, 30, 5}));
  EXPECT_TRUE(indices(second).empty());
  EXPECT_EQ(score_card_at(30)->palette, first);
  EXPECT_EQ(static_cast<palette_obj*>(score_card_at(30)->members.next)->palette, first);
  EXPECT_TRUE(score_card_at(30)->closed);
  EXPECT_FALSE(score_card_at(5)->closed);
  EXPECT_EQ(first->flags & kPaletteSharesLastCardEdge, 0u);  // the open card is hidden

  CardStateEntry none[1];
  none[0].palette_index = 99;
  describe_palette_cards(second, none);
  EXPECT_EQ(none[0].palette_index, 0);
}

TEST_F(CardWindows, AnExistingCardAddedToAnotherWindowMovesThereAlone) {
  const CardDescriptor cards[] = {card(3, false), card(5, false)};
  build_card_palette_window(6, 2, cards);
  PaletteRecord* first = last_window();
  PaletteRecord* second = new_scrolling_palette_window(ShortRect{100, 600, 200, 817});
  ASSERT_NE(second, nullptr);
  int16_t y = 0;
  add_card_to_palette(second, kPageStoreWindowId, 3, -1, "", -1, false, true, 0, &y);
  EXPECT_EQ(y, kScoreCardTitleHeight);  // a closed card advances by its title
  EXPECT_EQ(indices(first), (std::vector<int16_t>{5}));
  EXPECT_EQ(indices(second), (std::vector<int16_t>{3}));
  add_card_to_palette(second, kPageStoreWindowId, 5, -1, "", -1, true, true, 0, &y);
  EXPECT_EQ(y, 2 * kScoreCardTitleHeight + score_card_at(5)->content_height);
  // A content height at or below the card's minimum leaves it alone.
  const int16_t height = score_card_at(5)->content_height;
  add_card_to_palette(second, kPageStoreWindowId, 5, -1, "", -1, false, true, 3, &y);
  EXPECT_EQ(score_card_at(5)->content_height, height);
}

// Two members over one place of which the card shows one, as the Info palette's corner and colour
// pictures trade places: the tag there is the shown one's.
TEST_F(CardWindows, AMemberPutAsideGivesNoTagForTheOneShownInItsPlace) {
  auto* page = new PalettePageRecord();
  page->id = 36;
  std::memcpy(page->title, "\x04Info", 5);
  const ShortRect r{4, 4, 20, 20};
  for (const char* name : {"\x05Shown", "\x05Aside"}) {
    auto* area = new quickdraw_rect_object(-1, -1, r, r);
    area->flags = kPaletteObjActive | kPaletteObjLeftPinned | kPaletteObjTopPinned;
    area->palette = &store_;
    std::memcpy(area->control_name, name, 6);
    area->page = 36;
    area->page_record = page;
    queue_append(page->objects, area);
  }
  store_.pages.push_back(page);
  const CardDescriptor cards[] = {card(36, true)};
  build_card_palette_window(6, 1, cards);
  PaletteRecord* window = last_window();
  score_card_object* info = score_card_at(36);
  ASSERT_NE(info, nullptr);
  info->Close(false);
  info->Open(false);  // as the user opens it, the card's hit area reaching over its members
  auto* shown = static_cast<palette_obj*>(info->members.next);
  auto* aside = static_cast<palette_obj*>(shown->next);
  ASSERT_NE(static_cast<TQueue*>(aside), &info->members);
  aside->page = -1;
  tbx_show_window(window->window);
  const ShortPoint middle{static_cast<int16_t>((shown->bounds.top + shown->bounds.bottom) / 2),
                          static_cast<int16_t>((shown->bounds.left + shown->bounds.right) / 2)};
  TbxWindowRecord* tag = show_palette_help_tag(window, middle);
  ASSERT_NE(tag, nullptr);
  set_help_tag_window(tag);
  EXPECT_EQ(palette_help_tag_text(), L"Shown");
  forget_palette_help_tags();
}

TEST_F(CardWindows, MembersGoBackToTheirPageWhereTheyLay) {
  const ShortRect before = static_cast<palette_obj*>(store_.pages[1]->objects.next)->bounds;
  const CardDescriptor cards[] = {card(3, true), card(5, true)};
  build_card_palette_window(6, 2, cards);
  PaletteRecord* window = last_window();
  score_card_object* patterns = score_card_at(5);
  move_card_objects_to_page(window, patterns, &store_, store_.pages[1]);
  EXPECT_EQ(patterns->members.next, &patterns->members);
  auto* back = static_cast<palette_obj*>(store_.pages[1]->objects.next);
  EXPECT_EQ(back->bounds.top, before.top);
  EXPECT_EQ(back->bounds.left, before.left);
  EXPECT_EQ(back->page, 5);
  EXPECT_EQ(back->page_record, store_.pages[1]);
  EXPECT_EQ(back->container, nullptr);
  EXPECT_EQ(back->palette, &store_);
}

TEST_F(CardWindows, TogglingAPaletteTwiceBringsItsFormerStateBack) {
  const CardDescriptor cards[] = {card(3, true), card(5, false)};
  build_card_palette_window(6, 2, cards);
  PaletteRecord* window = last_window();
  toggle_palette(3);  // the window was hidden: it shows with the card
  EXPECT_TRUE(window->window->visible);
  EXPECT_FALSE(score_card_at(3)->Hidden());
  toggle_palette(3);
  EXPECT_TRUE(score_card_at(3)->Hidden());
  toggle_palette(3);
  EXPECT_FALSE(score_card_at(3)->Hidden());
  EXPECT_TRUE(set_palette_shown(5, true, true));
  EXPECT_FALSE(score_card_at(5)->closed);
  EXPECT_FALSE(set_palette_shown(40, true, true));

  open_only_card(window, score_card_at(3));
  EXPECT_FALSE(score_card_at(3)->closed);
  EXPECT_TRUE(score_card_at(5)->closed);
}

// The closed-state toggle folds a card window up while a card it shows is open (a hidden open
// card does not count), opens every card when all are closed, and the window follows its cards.
TEST_F(CardWindows, TheClosedStateToggleClosesAnOpenWindowsCardsAndOpensAClosedOnes) {
  const CardDescriptor cards[] = {card(3, true), card(5, false), card(30, true, false)};
  build_card_palette_window(6, 3, cards);
  PaletteRecord* window = last_window();
  tbx_show_window(window->window);
  const auto height = [&] { return window->window->port.portRect.bottom - window->window->port.portRect.top; };
  const int open_height = height();

  toggle_palette_closed(window);
  for (int16_t index : {3, 5, 30}) EXPECT_TRUE(score_card_at(index)->closed) << index;
  EXPECT_LT(height(), open_height);

  toggle_palette_closed(window);
  for (int16_t index : {3, 5, 30}) EXPECT_FALSE(score_card_at(index)->closed) << index;
  EXPECT_GT(height(), open_height) << "the card that was closed opens too";

  // Only the hidden card left open: the window shows nothing open, so it opens its cards.
  score_card_at(3)->Close(true);
  score_card_at(5)->Close(true);
  toggle_palette_closed(window);
  EXPECT_FALSE(score_card_at(3)->closed);
  EXPECT_FALSE(score_card_at(5)->closed);
  toggle_palette_closed(nullptr);
}

// Launching a library palette shows it and opens its card; launching it again leaves it shown.
TEST_F(CardWindows, LaunchingALibraryPaletteShowsAndOpensItsCardAndNeverHidesIt) {
  const CardDescriptor cards[] = {card(3, false), card(5, false)};
  build_card_palette_window(6, 2, cards);
  PaletteRecord* window = last_window();
  toggle_palette(3);
  toggle_palette(3);
  ASSERT_TRUE(score_card_at(3)->Hidden());
  score_card_at(3)->Close(false);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    launch_library_palette(3, true, true);
    EXPECT_TRUE(window->window->visible);
    EXPECT_FALSE(score_card_at(3)->Hidden());
    EXPECT_FALSE(score_card_at(3)->closed);
  }
}

TEST_F(CardWindows, TheDefaultArrangementGroupsTheCardsAndDisposesOfEmptyWindows) {
  const CardDescriptor cards[] = {card(30, true), card(3, false)};
  build_card_palette_window(6, 2, cards);
  const CardDescriptor more[] = {card(5, false)};
  build_card_palette_window(7, 1, more);
  default_card_arrangement();
  // Layers goes to the second group's window, Papers and Patterns to the third group's.
  ASSERT_NE(score_card_at(30)->palette, score_card_at(3)->palette);
  EXPECT_EQ(score_card_at(3)->palette, score_card_at(5)->palette);
  EXPECT_EQ(indices(score_card_at(3)->palette), (std::vector<int16_t>{3, 5}));
  size_t card_windows = 0;
  for (PaletteRecord* window : palette_list())
    if (window->flags & kPaletteFramed) {
      ++card_windows;
      EXPECT_FALSE(palette_cards(window).empty());
    }
  EXPECT_EQ(card_windows, 2u);
}

TEST_F(CardWindows, TheLayoutRecordsCardGroupsBuildTheirWindows) {
  PaletteLayoutRecord record = build_default_palette_layout();
  set_current_palette_layout_record(&record);
  apply_layout_card_groups();
  forget_palette_layout_record();
  // Only the groups with pages in the store get cards; the Layers card opens, the others close.
  ASSERT_TRUE(score_card_at(3) && score_card_at(5) && score_card_at(30));
  EXPECT_EQ(score_card_at(3)->palette, score_card_at(5)->palette);
  EXPECT_FALSE(score_card_at(30)->closed);
  EXPECT_TRUE(score_card_at(3)->closed);
  EXPECT_TRUE(score_card_at(3)->Hidden());  // the default record does not show group 3
  EXPECT_EQ(score_card_at(5)->options_menu_id, 181);
}

// The screen point at the height within the card's header or content (local v).
// A record without a window of its own (the card store) has no place on the screen: its points
// are taken as they stand.
ShortPoint on_screen(PaletteRecord* window, int16_t v) {
  ShortPoint point{v, 40};
  if (!window->window) return point;
  tbx_set_current_port(&window->window->port);
  tbx_port_to_screen_point(&point);
  return point;
}

TEST_F(CardWindows, ADroppedCardGoesAboveOrBelowTheCardUnderThePointer) {
  const CardDescriptor cards[] = {card(3, true), card(5, false), card(30, false)};
  build_card_palette_window(6, 3, cards);
  PaletteRecord* window = last_window();
  tbx_move_window_frame(window->window, 400, 300);
  tbx_show_window(window->window);
  score_card_object* paper = score_card_at(3);
  score_card_object* patterns = score_card_at(5);
  score_card_object* layers = score_card_at(30);
  ASSERT_EQ(indices(window), (std::vector<int16_t>{3, 5, 30}));
  struct Case {
    score_card_object* dragged;
    int16_t v;  // local to the window
    score_card_object* target;
    bool before;
  };
  const int16_t paper_bottom = paper->draw_rect.bottom;
  const Case cases[] = {
      {layers, static_cast<int16_t>(paper->bounds.top + 2), paper, true},       // the first card's upper half
      {paper, static_cast<int16_t>(layers->bounds.bottom - 2), layers, false},  // the last card's lower half
      {patterns, static_cast<int16_t>(paper_bottom - 2), patterns, true},       // its own gap: no change
      {paper, static_cast<int16_t>(patterns->bounds.top + 2), paper, false},    // below the card above
  };
  for (const Case& c : cases) {
    bool before = !c.before;
    EXPECT_EQ(find_card_drop_target(c.dragged, &before, on_screen(window, c.v)), c.target) << c.v;
    EXPECT_EQ(before, c.before) << c.v;
  }
  // Free screen space, and a window that holds no cards.
  bool before = false;
  EXPECT_EQ(find_card_drop_target(paper, &before, ShortPoint{1100, 1500}), nullptr);
  EXPECT_EQ(find_card_drop_target(paper, &before, on_screen(&store_, 10)), nullptr);
}

// The user presses the card's header in its window at the local h and moves the pointer by the
// distance before letting go; the press as the window's click handler takes it.
TbxEventRecord press_card(plat::test::Desktop& desktop, score_card_object* card, int16_t h, POINT by) {
  PaletteRecord* window = card->palette;
  const ShortPoint grab = on_screen(window, static_cast<int16_t>(card->bounds.top + 8));
  const POINT from{grab.h + (h - 40), grab.v};
  desktop.input().after(plat::test::ms(5)).move_to(from).press(plat::test::Button::Left).drag_by(by, 4, plat::test::ms(10))
      .release(plat::test::Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  tbx_set_current_port(&window->window->port);
  tbx_screen_to_port_point(&down.where);
  return down;
}

// The header is pressed right of its title and the card dragged by the distance.
void drag_card(plat::test::Desktop& desktop, score_card_object* card, POINT by) {
  TbxEventRecord down = press_card(desktop, card, 100, by);
  drag_score_card(card->palette, card, &down);
}

TEST_F(CardWindows, CardsDraggedWithThePointerMoveBetweenWindowsAndOntoFreeSpace) {
  const CardDescriptor left[] = {card(3, false), card(5, false)};
  build_card_palette_window(6, 2, left);
  PaletteRecord* first = last_window();
  const CardDescriptor right[] = {card(30, false)};
  build_card_palette_window(7, 1, right);
  PaletteRecord* second = last_window();
  tbx_move_window_frame(first->window, 300, 300);
  tbx_move_window_frame(second->window, 800, 300);
  tbx_show_window(first->window);
  tbx_show_window(second->window);
  ShortRect a{}, b{};
  tbx_window_screen_rect(first->window, kTbxContentRect, &a);
  tbx_window_screen_rect(second->window, kTbxContentRect, &b);

  // Patterns onto the upper half of the Layers card: above it in the other window.
  score_card_object* patterns = score_card_at(5);
  drag_card(desktop_, patterns, POINT{b.left - a.left, (b.top + 3) - (a.top + patterns->bounds.top + 8)});
  EXPECT_EQ(indices(first), (std::vector<int16_t>{3}));
  EXPECT_EQ(indices(second), (std::vector<int16_t>{5, 30}));
  EXPECT_EQ(patterns->palette, second);

  // The only card of its window onto free space: a window of its own, the old one gone.
  const size_t windows = palette_list().size();
  drag_card(desktop_, score_card_at(3), POINT{0, 500});
  EXPECT_EQ(palette_list().size(), windows);  // one made, one disposed of
  EXPECT_EQ(std::find(palette_list().begin(), palette_list().end(), first), palette_list().end());
  PaletteRecord* own = score_card_at(3)->palette;
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, second);
  EXPECT_EQ(indices(own), (std::vector<int16_t>{3}));
  ShortRect placed{};
  tbx_window_screen_rect(own->window, kTbxContentRect, &placed);
  EXPECT_NEAR(placed.top, a.top + 500, 20);
}


// A click on the title opens or closes the card; pressing the title and moving away drags the
// card instead and leaves it as open as it was.
TEST_F(CardWindows, ThePressedTitleTogglesOnAClickAndDragsTheCardOtherwise) {
  const CardDescriptor left[] = {card(3, true), card(5, false)};
  build_card_palette_window(6, 2, left);
  PaletteRecord* first = last_window();
  const CardDescriptor right[] = {card(30, false)};
  build_card_palette_window(7, 1, right);
  PaletteRecord* second = last_window();
  tbx_move_window_frame(first->window, 300, 300);
  tbx_move_window_frame(second->window, 800, 300);
  tbx_show_window(first->window);
  tbx_show_window(second->window);
  ShortRect a{}, b{};
  tbx_window_screen_rect(first->window, kTbxContentRect, &a);
  tbx_window_screen_rect(second->window, kTbxContentRect, &b);
  constexpr int16_t kOnTitle = 18;  // just right of the disclosure triangle

  score_card_object* paper = score_card_at(3);
  ASSERT_FALSE(paper->closed);
  TbxEventRecord click = press_card(desktop_, paper, kOnTitle, POINT{0, 0});
  EXPECT_TRUE(paper->Click(&click));
  EXPECT_TRUE(paper->closed);
  click = press_card(desktop_, paper, kOnTitle, POINT{1, 1});  // a hand that trembles still clicks
  EXPECT_TRUE(paper->Click(&click));
  EXPECT_FALSE(paper->closed);

  // Dragged by its title onto the upper half of the Layers card: it moves there, still open.
  TbxEventRecord drag = press_card(desktop_, paper, kOnTitle, POINT{b.left - a.left, (b.top + 3) - (a.top + paper->bounds.top + 8)});
  EXPECT_TRUE(paper->Click(&drag));
  EXPECT_FALSE(paper->closed);
  EXPECT_EQ(paper->palette, second);
  EXPECT_EQ(indices(second), (std::vector<int16_t>{3, 30}));
  EXPECT_EQ(indices(first), (std::vector<int16_t>{5}));
}

// Start-up: the record's groups get their windows, a palette the record leaves out joins its
// default group's window, windows the record gives no place stand along the screen's right edge,
// and only windows the record shows (with a shown card) show.
TEST_F(CardWindows, StartUpMakesEveryStorePaletteACardInTheRecordsWindows) {
  PaletteLayoutRecord record;
  PaletteLayoutEntry entry;
  entry.id = 1003;
  entry.card_window = 1;
  entry.visible = 1;
  entry.cards = {{5, 1, 1, -1, 0}, {3, 0, 1, -1, 0}};
  record.entries.push_back(entry);
  PaletteLayoutEntry hidden = entry;
  hidden.visible = 0;
  hidden.cards = {{60, 1, 1, -1, 0}};  // a custom palette: its own code restores it
  record.entries.push_back(hidden);
  set_current_palette_layout_record(&record);
  group_built_in_palettes();
  forget_palette_layout_record();
  for (const PalettePageRecord* page : store_.pages) EXPECT_EQ(object_count(page), 0) << page->id;
  ASSERT_TRUE(score_card_at(3) && score_card_at(5) && score_card_at(30));
  PaletteRecord* first = score_card_at(5)->palette;
  EXPECT_EQ(indices(first), (std::vector<int16_t>{5, 3}));
  EXPECT_TRUE(first->window->visible);
  // Layers was not in the record: it takes its default group's window, which shows.
  PaletteRecord* layers = score_card_at(30)->palette;
  ASSERT_NE(layers, first);
  EXPECT_EQ(indices(layers), (std::vector<int16_t>{30}));
  EXPECT_FALSE(score_card_at(30)->closed);
  EXPECT_TRUE(layers->window->visible);
  // No window for the custom palette's entry, and both placed windows in one right-hand column.
  size_t windows = 0;
  for (PaletteRecord* window : palette_list()) windows += window != &store_;
  EXPECT_EQ(windows, 2u);
  ShortRect a{}, b{};
  tbx_window_screen_rect(first->window, kTbxStructureRect, &a);
  tbx_window_screen_rect(layers->window, kTbxStructureRect, &b);
  const ShortRect screen = main_monitor_rect(get_screen_geometry());
  EXPECT_EQ(a.right, screen.right - 8);
  EXPECT_EQ(b.right, screen.right - 8);
  EXPECT_GT(b.top, a.bottom);

  // Released, the cards give their objects back to their pages and their windows go.
  release_built_in_cards();
  for (const PalettePageRecord* page : store_.pages) EXPECT_EQ(object_count(page), 2) << page->id;
  EXPECT_EQ(score_card_at(3), nullptr);
  EXPECT_EQ(palette_list().size(), 0u);  // the store is not a listed window here
}

// Start-up on a screen with room for two columns right of the Toolbox: the third shown window
// piles at the top of the second column rather than cover the tools, and a hidden window waits at
// the right edge, where it stays when it is shown; none of them reaches over the Toolbox or off
// the screen.
TEST_F(CardWindows, ColumnsEndAtTheToolboxAndFurtherWindowsPileOnTheLastColumn) {
  const ShortRect screen = main_monitor_rect(get_screen_geometry());
  std::vector<PaletteRecord*>& bars = bars_list();
  const std::vector<PaletteRecord*> kept_bars = bars;
  if (bars.size() <= kToolboxBar) bars.resize(kToolboxBar + 1, nullptr);
  // A Toolbox reaching to 500 pixels from the screen's right edge leaves room for two columns.
  auto* toolbox = new PaletteRecord();
  toolbox->id = static_cast<int16_t>(kToolboxBar);
  toolbox->width = static_cast<int16_t>(screen.right - screen.left - 510);
  toolbox->height = 300;
  ASSERT_TRUE(attach_palette_window(toolbox, ShortPoint{static_cast<int16_t>(screen.top + 100), static_cast<int16_t>(screen.left + 10)}));
  tbx_show_window(toolbox->window);
  bars[kToolboxBar] = toolbox;
  // Each window is too tall to share its column with another.
  add_page(12, "Size", 100, 500);
  add_page(13, "Well", 100, 500);
  add_page(14, "Rake", 100, 500);
  add_page(15, "Grid", 100, 500);
  PaletteLayoutRecord record;
  record.entries = {card_entry(6, true, {{3, 1, 1, -1, 0}, {12, 1, 1, -1, 0}}), card_entry(7, true, {{5, 1, 1, -1, 0}, {13, 1, 1, -1, 0}}),
                    card_entry(8, true, {{30, 1, 1, -1, 0}, {14, 1, 1, -1, 0}}), card_entry(9, false, {{15, 1, 1, -1, 0}})};
  start_up_with(record);
  PaletteRecord* windows[4] = {};
  for (int n = 0; n < 4; ++n) {
    score_card_object* card = score_card_at(static_cast<int16_t>(12 + n));
    ASSERT_TRUE(card && card->palette) << n;
    windows[n] = card->palette;
  }
  auto frame = [](PaletteRecord* p) {
    ShortRect r{};
    tbx_window_screen_rect(p->window, kTbxStructureRect, &r);
    return r;
  };
  const ShortRect tools = frame(toolbox);
  for (PaletteRecord* window : windows) {
    const ShortRect r = frame(window);
    ShortRect common{};
    EXPECT_FALSE(tbx_intersect_rect(&r, &tools, &common)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_TRUE(r.left >= screen.left && r.right <= screen.right && r.top >= screen.top && r.bottom <= screen.bottom);
  }
  const ShortRect first = frame(windows[0]), second = frame(windows[1]), third = frame(windows[2]), waiting = frame(windows[3]);
  EXPECT_EQ(first.right, screen.right - 8);
  EXPECT_LT(second.right, first.left);
  EXPECT_EQ(third.right, second.right);
  EXPECT_EQ(third.top, second.top);
  EXPECT_FALSE(windows[3]->window->visible);
  EXPECT_EQ(waiting.right, screen.right - 8);
  // Shown later, it finds no free column clear of the Toolbox and stays where it waited.
  show_palette_card(score_card_at(15), true, true);
  const ShortRect shown = frame(windows[3]);
  ShortRect common{};
  EXPECT_TRUE(windows[3]->window->visible);
  EXPECT_FALSE(tbx_intersect_rect(&shown, &tools, &common)) << shown.left << "," << shown.top;
  EXPECT_EQ(shown.right, screen.right - 8);
  bars = kept_bars;
}

// A layout saved while a card window had grown on over the title bar of the one below it in its
// column comes back fitted into its room at start-up, as opening its card would fit it: its cards
// scroll instead of covering that title.
TEST_F(CardWindows, StartUpFitsASavedWindowThatHadGrownOverTheOneBelowInItsColumn) {
  add_page(19, "Well", 100, 400);
  const ShortRect screen = main_monitor_rect(get_screen_geometry());
  const auto left = static_cast<int16_t>(screen.right - 260), right = static_cast<int16_t>(screen.right - 58);
  PaletteLayoutRecord record;
  record.entries = {card_entry(6, true, {{3, 0, 1, -1, 0}, {19, 1, 1, -1, 0}}), card_entry(7, true, {{5, 1, 1, -1, 0}})};
  record.entries[0].content = ShortRect{200, left, 420, right};
  record.entries[1].content = ShortRect{423, left, 540, right};
  start_up_with(record);
  ASSERT_TRUE(score_card_at(19) && score_card_at(5));
  PaletteRecord* upper = score_card_at(19)->palette;
  PaletteRecord* lower = score_card_at(5)->palette;
  ASSERT_NE(upper, lower);
  ShortRect a{}, b{};
  tbx_window_screen_rect(upper->window, kTbxStructureRect, &a);
  tbx_window_screen_rect(lower->window, kTbxStructureRect, &b);
  ASSERT_GT(b.top, a.top);
  EXPECT_LE(a.bottom, b.top);
  EXPECT_TRUE(scrolls(upper));
}

// A window that starts hidden waits at the top of a column of its own, left of the shown ones:
// shown later, it has that column's whole height and covers none of them.
TEST_F(CardWindows, AWindowThatStartsHiddenWaitsBesideTheShownOnesAtTheTopOfTheirColumn) {
  PaletteLayoutRecord record;
  record.entries = {card_entry(7, false, {{3, 0, 0, -1, 0}}), card_entry(6, true, {{5, 1, 1, -1, 0}, {30, 1, 1, -1, 0}})};
  start_up_with(record);
  ASSERT_TRUE(score_card_at(3) && score_card_at(5));
  PaletteRecord* waiting = score_card_at(3)->palette;
  PaletteRecord* column = score_card_at(5)->palette;
  ASSERT_NE(waiting, column);
  EXPECT_FALSE(waiting->window->visible);
  ShortRect a{}, b{};
  tbx_window_screen_rect(column->window, kTbxStructureRect, &a);
  tbx_window_screen_rect(waiting->window, kTbxStructureRect, &b);
  EXPECT_LT(b.right, a.left);
  EXPECT_EQ(b.top, a.top);
  ASSERT_TRUE(set_palette_shown(3, true, true));
  tbx_window_screen_rect(waiting->window, kTbxStructureRect, &b);
  EXPECT_TRUE(waiting->window->visible);
  EXPECT_LT(b.right, a.left);
}

// A window of several cards dragged down to the foot of the screen shrinks into the room left
// there; the default arrangement puts it back at the top of its column with its cards' height.
TEST_F(CardWindows, TheDefaultArrangementGivesAWindowShrunkAtTheScreensFootItsCardsHeight) {
  PaletteLayoutRecord record;
  record.entries = {card_entry(6, true, {{5, 1, 1, -1, 0}, {30, 1, 1, -1, 0}})};
  start_up_with(record);
  ASSERT_TRUE(score_card_at(5) && score_card_at(30));
  PaletteRecord* window = score_card_at(5)->palette;
  ASSERT_EQ(window, score_card_at(30)->palette);
  place_card_windows_in_columns();
  ShortRect before{};
  tbx_window_screen_rect(window->window, kTbxStructureRect, &before);
  const ShortRect screen = main_monitor_rect(get_screen_geometry());
  tbx_move_window_frame(window->window, before.left, static_cast<int16_t>(screen.bottom - 30));
  shrink_palette_into_room(window);
  ShortRect shrunk{};
  tbx_window_screen_rect(window->window, kTbxStructureRect, &shrunk);
  ASSERT_LT(shrunk.bottom - shrunk.top, before.bottom - before.top);
  place_card_windows_in_columns();
  ShortRect after{};
  tbx_window_screen_rect(window->window, kTbxStructureRect, &after);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_FALSE(scrolls(window));
}

// A window left hidden with the palettes comes back with Tab in the look of the palettes shown
// beside it (the title strip with its close box), as one hidden in this run does.
TEST_F(CardWindows, AWindowThatStartsHiddenWithThePalettesComesBackInTheActiveLook) {
  PaletteLayoutRecord record;
  PaletteLayoutEntry waiting = card_entry(7, false, {{3, 1, 1, -1, 0}});
  waiting.saved_visible = 1;
  PaletteLayoutEntry shown = card_entry(6, false, {{5, 1, 1, -1, 0}});
  shown.saved_visible = 1;
  record.entries = {waiting, shown};
  start_up_with(record);
  ASSERT_TRUE(score_card_at(3) && score_card_at(5));
  set_palettes_hidden_flag(1);
  toggle_hide_palettes();
  for (int16_t index : {3, 5}) {
    SCOPED_TRACE(index);
    TbxWindowRecord* window = score_card_at(index)->palette->window;
    ASSERT_TRUE(window->visible);
    EXPECT_TRUE(window->hilited);
  }
}

// A card opened later leaves its window the room it has when the window is built with it open
// (a stored layout): the same strip below it and the same height, so nothing of it is cut at the
// next start.
TEST_F(CardWindows, ACardOpenedLaterTakesTheRoomItHasWhenBuiltOpen) {
  const CardDescriptor built_open[] = {card(3, true)};
  PaletteRecord* first = build_card_palette_window(6, 1, built_open);
  ASSERT_TRUE(first && fit_palette_window(first, true, false));
  const CardDescriptor built_hidden[] = {card(5, false, false)};
  PaletteRecord* second = build_card_palette_window(7, 1, built_hidden);
  ASSERT_TRUE(second);
  ASSERT_TRUE(set_palette_shown(5, true, true));
  EXPECT_TRUE(first->flags & kPaletteSharesLastCardEdge);
  EXPECT_TRUE(second->flags & kPaletteSharesLastCardEdge);
  auto room = [](PaletteRecord* p) {
    const ShortRect r = palette_content_rect(p);
    return (p->window->port.portRect.bottom - p->window->port.portRect.top) - (r.bottom - r.top);
  };
  EXPECT_EQ(room(first), room(second));
  EXPECT_LE(score_card_at(5)->draw_rect.bottom, palette_content_rect(second).bottom + 1);
  // Closed, the strip goes.
  score_card_at(5)->Close(true);
  EXPECT_FALSE(second->flags & kPaletteSharesLastCardEdge);
}

// Two windows that waited at the same spot: the second shown goes below the first, or beside it
// when it does not fit there whole, instead of over it.
TEST_F(CardWindows, TheSecondWaitingWindowShownMovesClearOfTheFirst) {
  add_page(19, "Well", 100, 700);
  PaletteLayoutRecord record;
  record.entries = {card_entry(6, true, {{30, 1, 1, -1, 0}}), card_entry(7, false, {{3, 0, 0, -1, 0}}),
                    card_entry(8, false, {{5, 0, 0, -1, 0}, {19, 0, 0, -1, 0}})};
  start_up_with(record);
  ASSERT_TRUE(score_card_at(3) && score_card_at(5) && score_card_at(19));
  ShortRect a{}, b{}, common{};
  ASSERT_TRUE(set_palette_shown(3, true, true));
  tbx_window_screen_rect(score_card_at(3)->palette->window, kTbxStructureRect, &a);
  // Small enough to go below.
  ASSERT_TRUE(set_palette_shown(5, true, true));
  tbx_window_screen_rect(score_card_at(5)->palette->window, kTbxStructureRect, &b);
  EXPECT_FALSE(tbx_intersect_rect(&a, &b, &common));
  EXPECT_GT(b.top, a.bottom);
  EXPECT_EQ(b.right, a.right);
  // Shown again after hiding, a window stays where it is.
  set_palette_shown(5, false, false);
  tbx_move_window_frame(score_card_at(5)->palette->window, a.left, a.top);
  ASSERT_TRUE(set_palette_shown(5, true, false));
  tbx_window_screen_rect(score_card_at(5)->palette->window, kTbxStructureRect, &b);
  EXPECT_EQ(b.top, a.top);
}

// Windows never shown are stored at the spot where they waited together; after the restart the
// one shown second moves clear of the first instead of covering it, and the first stays where
// it was stored.
TEST_F(CardWindows, WindowsStoredWhileWaitingTogetherMoveClearWhenShownAfterARestart) {
  PaletteLayoutRecord record;
  PaletteLayoutEntry first = card_entry(7, false, {{3, 0, 0, -1, 0}});
  first.content = ShortRect{200, 600, 300, 800};
  PaletteLayoutEntry second = card_entry(8, false, {{5, 0, 0, -1, 0}});
  second.content = first.content;
  record.entries = {card_entry(6, true, {{30, 1, 1, -1, 0}}), first, second};
  start_up_with(record);
  ASSERT_TRUE(score_card_at(3) && score_card_at(5));
  ASSERT_NE(score_card_at(3)->palette, score_card_at(5)->palette);
  ShortRect stored{}, a{}, b{}, common{};
  tbx_window_screen_rect(score_card_at(3)->palette->window, kTbxStructureRect, &stored);
  ASSERT_TRUE(set_palette_shown(3, true, true));
  tbx_window_screen_rect(score_card_at(3)->palette->window, kTbxStructureRect, &a);
  EXPECT_EQ(a.top, stored.top);
  EXPECT_EQ(a.right, stored.right);
  ASSERT_TRUE(set_palette_shown(5, true, true));
  tbx_window_screen_rect(score_card_at(5)->palette->window, kTbxStructureRect, &b);
  EXPECT_FALSE(tbx_intersect_rect(&a, &b, &common));
}

// A saved user layout gathers each entry's cards in one window, whatever windows they were in.
TEST_F(CardWindows, AUserLayoutRegroupsTheCardsAsItWasSaved) {
  const CardDescriptor cards[] = {card(3, true), card(5, false), card(30, false)};
  build_card_palette_window(6, 3, cards);
  PaletteLayoutRecord record;
  PaletteLayoutEntry bar;
  bar.id = 1;
  record.entries.push_back(bar);
  PaletteLayoutEntry left;
  left.card_window = 1;
  left.cards = {{30, 1, 1, -1, 0}, {3, 0, 1, -1, 0}};
  record.entries.push_back(left);
  PaletteLayoutEntry right = left;
  right.cards = {{5, 1, 0, -1, 0}, {99, 1, 1, -1, 0}};
  record.entries.push_back(right);
  const std::vector<PaletteRecord*> windows = regroup_layout_cards(record);
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[0], nullptr);
  ASSERT_TRUE(windows[1] && windows[2]);
  EXPECT_NE(windows[1], windows[2]);
  EXPECT_EQ(indices(windows[1]), (std::vector<int16_t>{30, 3}));
  EXPECT_EQ(indices(windows[2]), (std::vector<int16_t>{5}));
  EXPECT_FALSE(score_card_at(30)->closed);
  EXPECT_TRUE(score_card_at(3)->closed);
}

// Exchanging cards: b takes a's place, a goes hidden and closed to b's window, the table follows.
TEST_F(CardWindows, ExchangedCardsTradePlacesAndIndices) {
  const CardDescriptor left[] = {card(3, true), card(5, false)};
  build_card_palette_window(6, 2, left);
  PaletteRecord* w = last_window();
  const CardDescriptor right[] = {card(30, false, false)};
  build_card_palette_window(7, 1, right);
  PaletteRecord* v = last_window();
  score_card_object* paper = score_card_at(3);
  score_card_object* layers = score_card_at(30);
  EXPECT_FALSE(swap_palette_cards(3, 31, true));  // no card 31: nothing changes
  EXPECT_EQ(score_card_at(3), paper);
  ASSERT_TRUE(swap_palette_cards(3, 30, true));
  EXPECT_EQ(score_card_at(3), layers);
  EXPECT_EQ(score_card_at(30), paper);
  EXPECT_EQ(layers->palette, w);
  EXPECT_EQ(paper->palette, v);
  EXPECT_EQ(indices(w), (std::vector<int16_t>{3, 5}));  // in the place the paper had
  EXPECT_FALSE(layers->Hidden());
  EXPECT_FALSE(layers->closed);
  EXPECT_TRUE(paper->Hidden());
  EXPECT_TRUE(paper->closed);
  for (TQueue* n = layers->members.next; n != &layers->members; n = n->next)
    EXPECT_EQ(static_cast<palette_obj*>(n)->palette, w);
  // Within one window: b stands where a stood and keeps its state, a goes to the window's top.
  ASSERT_TRUE(swap_palette_cards(3, 5, false));
  EXPECT_EQ(indices(w), (std::vector<int16_t>{5, 3}));
  EXPECT_TRUE(score_card_at(3)->closed);  // the former card 5 kept its closed state
}

// The small colour form exchanges cards 1 and 7 once; the standard form exchanges them back.
TEST_F(CardWindows, TheColourFormsSwitchOnceEach) {
  add_page(1, "Colors");
  add_page(7, "Small Colors");
  const uint8_t kept = preference_record().level;
  preference_record().level &= static_cast<uint8_t>(~kColourModeMask);
  EXPECT_FALSE(small_colours_command());  // no cards yet
  const CardDescriptor colours[] = {card(1, true)};
  build_card_palette_window(6, 1, colours);
  PaletteRecord* shown = last_window();
  const CardDescriptor small[] = {card(7, false, false)};
  build_card_palette_window(14, 1, small);
  score_card_object* standard = score_card_at(1);
  EXPECT_FALSE(standard_colours_command());  // the standard form is in force
  EXPECT_TRUE(small_colours_command());
  EXPECT_EQ(colour_palette_mode(), kSmallColoursMode);
  EXPECT_FALSE(small_colours_command());
  EXPECT_EQ(score_card_at(1)->palette, shown);
  EXPECT_FALSE(score_card_at(1)->closed);
  EXPECT_EQ(score_card_at(7), standard);
  EXPECT_TRUE(standard->Hidden());
  EXPECT_TRUE(standard_colours_command());
  EXPECT_EQ(score_card_at(1), standard);
  EXPECT_EQ(colour_palette_mode(), 0);
  preference_record().level = kept;
  EXPECT_TRUE(card_index_keeps_resizable(37));
  EXPECT_FALSE(card_index_keeps_resizable(3));
  EXPECT_TRUE(card_index_keeps_resizable(47));
  EXPECT_FALSE(card_index_keeps_resizable(-1));
}

}  // namespace

namespace {

// Presses in the window's size box and drags by the distance.
void drag_size_box(plat::test::Desktop& desktop, PaletteRecord* window, POINT by) {
  const ShortRect box = palette_size_box_rect(window);
  ShortPoint corner{static_cast<int16_t>(box.top + 6), static_cast<int16_t>(box.left + 6)};
  tbx_set_current_port(&window->window->port);
  tbx_port_to_screen_point(&corner);
  desktop.input().after(plat::test::ms(5)).move_to(POINT{corner.h, corner.v}).press(plat::test::Button::Left)
      .drag_by(by, 4, plat::test::ms(10)).release(plat::test::Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  tbx_set_current_port(&window->window->port);
  tbx_screen_to_port_point(&down.where);
  WindowHandlerRecord* record = handler_record_of_palette(window);
  ASSERT_NE(record, nullptr);
  record->click(record, &down);
}

}  // namespace

// Only a window with an open card can be sized, and a window of one open card only when its
// palette is one of those that grow.
TEST_F(CardWindows, AnOpenCardMakesItsWindowResizableWhereItsPaletteGrows) {
  const struct {
    std::vector<CardDescriptor> cards;
    bool resizable;
  } cases[] = {
      {{card(30, true)}, true},
      {{card(3, true)}, false},
      {{card(30, false)}, false},
      {{card(3, true), card(5, false)}, true},
  };
  int16_t id = 6;
  for (const auto& c : cases) {
    build_card_palette_window(id++, static_cast<int16_t>(c.cards.size()), c.cards.data());
    EXPECT_EQ((last_window()->flags & kPaletteSizeBox) != 0, c.resizable) << c.cards.front().palette_index;
    dispose_palette_window(last_window());
  }
}

TEST_F(CardWindows, TheSizeBoxSizesTheOnlyCardAndStopsAtItsLeastHeight) {
  const CardDescriptor one[] = {card(30, true)};
  build_card_palette_window(6, 1, one);
  PaletteRecord* window = last_window();
  tbx_move_window_frame(window->window, 300, 200);
  tbx_show_window(window->window);
  score_card_object* layers = score_card_at(30);
  ASSERT_NE(layers, nullptr);
  const int16_t content = layers->content_height;
  const int16_t height = window->height;
  drag_size_box(desktop_, window, POINT{0, 20});
  EXPECT_EQ(layers->content_height, content + 20);
  EXPECT_EQ(window->height, height + 20);
  // Far beyond: the card keeps its least content height.
  drag_size_box(desktop_, window, POINT{0, -500});
  EXPECT_EQ(layers->content_height, layers->min_content_height);
  EXPECT_EQ(window->height, height - (content - layers->min_content_height));
}

// Stacked with closed cards, the one open card still takes the size box: it grows taller and
// shorter with the window down to its least height, the closed cards below keep to its bottom,
// and the window never grows wider than a stack may be. With two open cards the stack only
// shows what it hides.
TEST_F(CardWindows, TheSizeBoxSizesTheOpenCardOfAStackWithClosedCards) {
  const CardDescriptor cards[] = {card(30, true), card(3, false), card(5, false)};
  build_card_palette_window(6, 3, cards);
  PaletteRecord* window = last_window();
  tbx_move_window_frame(window->window, 300, 200);
  tbx_show_window(window->window);
  score_card_object* layers = score_card_at(30);
  score_card_object* paper = score_card_at(3);
  score_card_object* patterns = score_card_at(5);
  ASSERT_TRUE(layers && paper && patterns);
  ASSERT_TRUE(window->flags & kPaletteSizeBox);
  ASSERT_FALSE(scrolls(window));
  const int16_t content = layers->content_height;
  const int16_t height = window->height;
  const int16_t width = window->width;
  const int16_t paper_top = paper->bounds.top;
  drag_size_box(desktop_, window, POINT{0, 40});
  EXPECT_EQ(layers->content_height, content + 40);
  EXPECT_EQ(window->height, height + 40);
  EXPECT_EQ(paper->bounds.top, paper_top + 40);
  EXPECT_EQ(patterns->bounds.top, paper->bounds.bottom);
  EXPECT_FALSE(scrolls(window));
  // Far up: the card keeps its least content height, and the window's scroll bar has nothing
  // left to scroll.
  drag_size_box(desktop_, window, POINT{0, -500});
  EXPECT_EQ(layers->content_height, layers->min_content_height);
  EXPECT_EQ(window->height, height - (content - layers->min_content_height));
  EXPECT_FALSE(scrolls(window));
  scroll_bar_object* bar = nullptr;
  for (TQueue* n = window->objects.next; n != &window->objects && !bar; n = n->next)
    bar = dynamic_cast<scroll_bar_object*>(n);
  ASSERT_TRUE(bar && bar->control);
  EXPECT_EQ(tbx_get_control_max(bar->control), 0);
  // Far to the right: no wider than a stack of cards.
  drag_size_box(desktop_, window, POINT{500, 0});
  EXPECT_GT(window->width, width);
  EXPECT_LE(window->width, kCardWindowMaxWidth + GetSystemMetrics(SM_CXVSCROLL));
  // Two cards open: no card is sized, the window only shows the whole stack.
  patterns->Open(true);
  const int16_t opened = layers->content_height;
  drag_size_box(desktop_, window, POINT{0, 40});
  EXPECT_EQ(layers->content_height, opened);
  EXPECT_FALSE(scrolls(window));
  // The one open card of a palette that does not grow is not sized either.
  layers->Close(true);
  const int16_t patterns_height = patterns->content_height;
  drag_size_box(desktop_, window, POINT{0, 40});
  EXPECT_EQ(patterns->content_height, patterns_height);
  EXPECT_FALSE(scrolls(window));
}

// A card that shapes its own size (as the colour wheel keeps itself square) is not sized among
// other cards, where its shape would cut it off: the window only shows the stack.
TEST_F(CardWindows, TheSizeBoxLeavesACardThatShapesItsOwnSizeInAStack) {
  struct SquareMember : palette_obj {
    using palette_obj::palette_obj;
    void GetSizeLimits2(int16_t* width, int16_t* height) override { *height = *width; }
  };
  const CardDescriptor cards[] = {card(30, true), card(3, false)};
  build_card_palette_window(6, 2, cards);
  PaletteRecord* window = last_window();
  tbx_move_window_frame(window->window, 300, 200);
  tbx_show_window(window->window);
  score_card_object* layers = score_card_at(30);
  ASSERT_NE(layers, nullptr);
  const ShortRect r{0, 0, 10, 10};
  auto* square = new SquareMember(9, 20, kPaletteObjActive | kPaletteObjLeftPinned | kPaletteObjTopPinned, window, &r, nullptr);
  queue_append(layers->members, square);
  const int16_t content = layers->content_height;
  const int16_t height = window->height;
  drag_size_box(desktop_, window, POINT{0, 40});
  EXPECT_EQ(layers->content_height, content);
  EXPECT_LT(window->height, height + 40);
  EXPECT_FALSE(scrolls(window));
}

// A layout put back gives each card the height it kept, never below the card's least height; a
// row that kept none leaves the card as it is.
TEST_F(CardWindows, RegroupingGivesTheCardsTheHeightsTheLayoutKept) {
  const CardDescriptor cards[] = {card(30, true), card(3, false)};
  build_card_palette_window(6, 2, cards);
  PaletteRecord* window = last_window();
  score_card_object* layers = score_card_at(30);
  ASSERT_NE(layers, nullptr);
  const int16_t least = layers->min_content_height;
  const struct {
    int16_t kept, expected;
  } cases[] = {{static_cast<int16_t>(least + 60), static_cast<int16_t>(least + 60)},
               {0, static_cast<int16_t>(least + 60)},
               {static_cast<int16_t>(least - 10), least},
               {static_cast<int16_t>(least + 5), static_cast<int16_t>(least + 5)}};
  for (const auto& c : cases) {
    CardStateEntry rows[3]{};
    rows[0].palette_index = 30;
    rows[0].open = rows[0].shown = 1;
    rows[0].content_height = c.kept;
    rows[1].palette_index = 3;
    rows[1].shown = 1;
    regroup_palette_cards(window, rows);
    fit_palette_window(window, true, false);
    EXPECT_EQ(layers->content_height, c.expected) << c.kept;
    EXPECT_EQ(layers->draw_rect.bottom - layers->bounds.bottom, c.expected) << c.kept;
  }
}

// Several cards keep the window's height when it is fitted; the stacking then grows it down as
// far as the room goes, moves it up for the card to reveal, and takes it back down when it
// shrinks again. With unlimited room it grows past the monitor.
TEST_F(CardWindows, TheStackGrowsDownThenUpForTheCardRevealedAndMovesBackDown) {
  const CardDescriptor cards[] = {card(3, false), card(5, false)};
  build_card_palette_window(6, 2, cards);
  PaletteRecord* window = last_window();
  tbx_show_window(window->window);
  auto content_height = [&] {
    const ShortRect r = palette_content_rect(window);
    return r.bottom - r.top;
  };
  auto port_top = [&] {
    ShortRect r{};
    tbx_window_screen_rect(window->window, kTbxContentRect, &r);
    return r.top;
  };
  score_card_object* paper = score_card_at(3);
  score_card_object* patterns = score_card_at(5);
  ASSERT_TRUE(paper && patterns);
  const int titles = 2 * (paper->bounds.bottom - paper->bounds.top);
  EXPECT_EQ(content_height(), titles);
  // Its frame 40 pixels above the monitor's bottom, the window cannot grow down far enough for
  // the card opened: it moves up too, and what is still missing scrolls with the card in view.
  const ShortRect monitor = monitor_for_rect(get_screen_geometry(), palette_content_rect(window));
  ShortRect frame{};
  tbx_window_screen_rect(window->window, kTbxStructureRect, &frame);
  tbx_move_window_frame(window->window, 400, static_cast<int16_t>(monitor.bottom - 40 - (frame.bottom - frame.top)));
  const int top = port_top();
  patterns->Open(true);
  EXPECT_TRUE(window->flags & kPaletteMovedUp);
  EXPECT_LT(window->upward_shift, 0);
  EXPECT_EQ(port_top(), top + window->upward_shift);
  EXPECT_GT(content_height(), titles + 40 - window->upward_shift - 20);
  EXPECT_LT(content_height(), titles + patterns->content_height);
  EXPECT_TRUE(scrolls(window));
  EXPECT_GT(window->scroll_offset, 0);
  EXPECT_LE(patterns->draw_rect.bottom, palette_content_rect(window).bottom + 1);
  // Closing it shrinks the window to its titles and takes it back where it was.
  patterns->Close(true);
  EXPECT_FALSE(window->flags & kPaletteMovedUp);
  EXPECT_EQ(window->upward_shift, 0);
  EXPECT_EQ(port_top(), top);
  EXPECT_EQ(content_height(), titles);
  EXPECT_FALSE(scrolls(window));

  // A height given by hand lasts through fitting; the stacking brings it back to the cards.
  window->height = static_cast<int16_t>(window->height + 30);
  tbx_size_window(window->window, window->width, window->height, true);
  ASSERT_TRUE(fit_palette_window(window, true, false));
  EXPECT_EQ(content_height(), titles + 30);
  layout_palette_cards(window, nullptr, false);
  EXPECT_EQ(content_height(), titles);

  // Unlimited room: the whole stack, past the monitor's bottom, without moving.
  patterns->Open(false);
  layout_palette_cards(window, nullptr, true);
  EXPECT_EQ(content_height(), titles + patterns->content_height);
  EXPECT_EQ(port_top(), top);
  EXPECT_FALSE(scrolls(window));
}

// A rectangle's edges, top, left, bottom, right, for comparing.
static std::array<int16_t, 4> edges(const ShortRect& r) { return {r.top, r.left, r.bottom, r.right}; }

// Shown for the first time, a window of hidden cards takes the width of its shown card and frame
// about the right edge its column gave it, so it does not reach under the window to its right.
TEST_F(CardWindows, AHiddenWindowShownKeepsItsRightEdge) {
  const CardDescriptor cards[] = {card(3, true, false)};
  build_card_palette_window(6, 1, cards);
  PaletteRecord* window = last_window();
  ASSERT_FALSE(window->window->visible);
  tbx_move_window_frame(window->window, 300, 200);
  ShortRect before{}, after{};
  tbx_window_screen_rect(window->window, kTbxStructureRect, &before);
  ASSERT_TRUE(set_palette_shown(3, true, true));
  tbx_window_screen_rect(window->window, kTbxStructureRect, &after);
  EXPECT_TRUE(window->window->visible);
  EXPECT_NE(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.top, before.top);
}

TEST(PaletteContentBounds, ObjectsBoundsPlusAMarginAndACardCountsTwoHundredWide) {
  PaletteRecord palette;
  const ShortRect a{10, 20, 40, 60}, b{50, 5, 70, 30};
  auto* first = new palette_obj(1, 20, kPaletteObjActive, &palette, &a, nullptr);
  auto* second = new palette_obj(2, 20, kPaletteObjActive, &palette, &b, nullptr);
  queue_append(palette.objects, first);
  queue_append(palette.objects, second);
  ShortRect bounds{};
  palette_content_bounds(&palette, &bounds);
  // The union takes in the origin too.
  EXPECT_EQ(edges(bounds), edges(ShortRect{0, 0, 82, 72}));
  palette.flags = kPaletteRightStrip;  // a scrolling window's size is fixed
  palette_content_bounds(&palette, &bounds);
  EXPECT_EQ(bounds.right, GetSystemMetrics(SM_CXVSCROLL) + 202);
  for (palette_obj* o : {first, second}) {
    o->prev->next = o->next;
    o->next->prev = o->prev;
    delete o;
  }
}

TEST(PaletteRects, TheEdgeRulesOfTheRectangleOperations) {
  ShortRect b{10, 10, 50, 50};
  union_rect_into(ShortRect{0, 0, 0, 0}, b);
  EXPECT_EQ(edges(b), edges(ShortRect{0, 0, 50, 50}));
  ShortRect cut{20, 20, 30, 30};
  intersect_rect_into(ShortRect{25, 40, 60, 60}, cut);
  EXPECT_EQ(edges(cut), edges(ShortRect{25, 40, 30, 30}));  // inverted: no overlap
  EXPECT_FALSE(rects_intersect(ShortRect{0, 0, 10, 10}, ShortRect{10, 0, 20, 10}));  // touching
  EXPECT_TRUE(rects_intersect(ShortRect{0, 0, 10, 10}, ShortRect{9, 9, 20, 20}));
  ShortRect r{0, -5, 100, 120}, companion{200, 195, 300, 320};
  clip_rect_pair(r, companion, ShortRect{0, 0, 80, 100});
  EXPECT_EQ(edges(r), edges(ShortRect{0, 0, 80, 100}));
  EXPECT_EQ(edges(companion), edges(ShortRect{200, 200, 280, 300}));
  ShortRect inset{0, 0, 20, 30};
  EXPECT_EQ(edges(inset_rect_by(inset, 2, 3)), edges(ShortRect{3, 2, 17, 28}));
}

TEST(IntegerSqrt, TheRootOrOneMoreAcrossTheRange) {
  EXPECT_EQ(integer_sqrt(0), 0);
  EXPECT_EQ(integer_sqrt(-9), 0);
  for (int32_t x : {1, 2, 3, 4, 8, 15, 16, 99, 100, 65535, 65536, 1000000, 123456789, 1 << 28}) {
    const auto root = static_cast<int32_t>(std::sqrt(static_cast<double>(x)));
    const int32_t got = integer_sqrt(x);
    EXPECT_TRUE(got == root || got == root + 1) << x << " gave " << got;
  }
}

namespace {

// A window built again at the rectangle it was saved at has the width it had, its scroll bar's
// strip with it.
TEST_F(CardWindows, AWindowBuiltAtItsSavedRectangleKeepsItsWidth) {
  const CardDescriptor cards[] = {card(3, true), card(5, false)};
  build_card_palette_window(6, 2, cards);
  PaletteRecord* first = last_window();
  ASSERT_FALSE(scrolls(first));
  PaletteLayoutRecord record;
  PaletteLayoutEntry entry;
  entry.id = 6;
  entry.card_window = 1;
  entry.visible = 1;
  tbx_window_screen_rect(first->window, kTbxContentRect, &entry.content);
  const ShortRect first_content = palette_content_rect(first);
  const ShortRect first_port = first->window->port.portRect;
  dispose_palette_window(first);
  record.entries.push_back(entry);
  set_current_palette_layout_record(&record);
  build_card_palette_window(6, 2, cards);
  forget_palette_layout_record();
  PaletteRecord* again = last_window();
  EXPECT_EQ(scroll_bars(again), 1);
  EXPECT_EQ(again->window->port.portRect.right - again->window->port.portRect.left, first_port.right - first_port.left);
  const ShortRect content = palette_content_rect(again);
  EXPECT_EQ(content.right - content.left, first_content.right - first_content.left);
  for (score_card_object* c : palette_cards(again)) EXPECT_EQ(c->bounds.right - c->bounds.left, content.right - content.left);
}

}  // namespace

// A card window of one open card restored from a layout takes its card's height, whatever the
// rectangle stored for it; a saved arrangement restored gives every window back as it was.
// A window whose only card was left shown but collapsed comes back at the next start, showing
// the card's header, and so does it when the layout is applied again.
TEST_F(CardWindows, AWindowWhoseOnlyCardIsCollapsedIsShownAgainAtTheNextStart) {
  PaletteLayoutRecord record;
  record.entries = {card_entry(6, true, {{3, 0, 1, -1, 0}}), card_entry(7, true, {{5, 1, 1, -1, 0}})};
  record.entries[0].content = ShortRect{690, 300, 707, 502};  // as a collapsed card's window leaves it
  record.entries[0].saved_visible = 1;
  start_up_with(record);
  ASSERT_TRUE(score_card_at(3) && score_card_at(5));
  PaletteRecord* collapsed = score_card_at(3)->palette;
  ASSERT_NE(collapsed, score_card_at(5)->palette);
  EXPECT_TRUE(score_card_at(3)->closed);
  EXPECT_TRUE(collapsed->window->visible);
  PaletteLayoutRecord saved;
  describe_palette_layout(&saved);
  set_current_palette_layout_record(&saved);
  apply_palette_layout();
  forget_palette_layout_record();
  EXPECT_TRUE(score_card_at(3)->palette->window->visible);
}

TEST_F(CardWindows, ALayoutRestoredFitsEachCardWindowAndGivesTheSavedSizesBack) {
  PaletteLayoutRecord record;
  record.entries = {card_entry(6, true, {{3, 1, 1, -1, 0}}), card_entry(7, true, {{5, 1, 1, -1, 0}, {30, 0, 1, -1, 0}})};
  start_up_with(record);
  PaletteRecord* single = score_card_at(3)->palette;
  PaletteRecord* pair = score_card_at(5)->palette;
  ASSERT_NE(single, pair);
  auto content = [](PaletteRecord* p) {
    ShortRect r{};
    tbx_window_screen_rect(p->window, kTbxContentRect, &r);
    return r;
  };
  const int16_t fitted = content(single).bottom - content(single).top;

  // Saved with the single card's window stretched far below its card.
  PaletteLayoutRecord saved;
  describe_palette_layout(&saved);
  for (PaletteLayoutEntry& e : saved.entries)
    if (e.card_window && !e.cards.empty() && e.cards[0].palette_index == 3) e.content.bottom = static_cast<int16_t>(e.content.top + 400);
  set_current_palette_layout_record(&saved);
  apply_palette_layout();
  forget_palette_layout_record();
  single = score_card_at(3)->palette;
  EXPECT_EQ(content(single).bottom - content(single).top, fitted);

  // Saved as it stands, moved and sized, restored: the same places and sizes, and no growth when
  // restored again.
  pair = score_card_at(5)->palette;
  PaletteLayoutRecord as_is;
  describe_palette_layout(&as_is);
  const ShortRect single_before = content(single), pair_before = content(pair);
  tbx_move_window(pair->window, 300, 200, false);
  pair->height = static_cast<int16_t>(pair->height + 37);
  tbx_size_window(pair->window, pair->width, pair->height, true);
  for (int n = 0; n < 2; ++n) {
    set_current_palette_layout_record(&as_is);
    apply_palette_layout();
    forget_palette_layout_record();
    for (auto [p, before] : {std::pair{score_card_at(3)->palette, single_before}, std::pair{score_card_at(5)->palette, pair_before}}) {
      const ShortRect now = content(p);
      EXPECT_EQ(now.top, before.top);
      EXPECT_EQ(now.left, before.left);
      EXPECT_EQ(now.bottom, before.bottom);
      EXPECT_EQ(now.right, before.right);
    }
  }
}

// A card window restored from a layout shows the cards it was scrolled to, no further than they
// now reach.
TEST_F(CardWindows, ALayoutRestoredScrollsEachCardWindowAsItWasLeft) {
  PaletteLayoutRecord record;
  record.entries = {card_entry(6, true, {{5, 1, 1, -1, 0}, {30, 1, 1, -1, 0}})};
  start_up_with(record);
  PaletteRecord* pair = score_card_at(5)->palette;
  ASSERT_EQ(pair, score_card_at(30)->palette);
  // Lower than its cards, so that it scrolls.
  pair->height = static_cast<int16_t>(pair->height - 120);
  tbx_size_window(pair->window, pair->width, pair->height, true);
  fit_palette_window(pair, true, false);
  int32_t minimum = 0, maximum = 0, position = 0, page = 0;
  palette_scroll_range(pair, &minimum, &maximum, &position, &page);
  const int32_t most = maximum - page;
  ASSERT_GT(most, 40);
  scroll_palette_to(pair, 40);
  PaletteLayoutRecord saved;
  describe_palette_layout(&saved);
  for (const int16_t stored : {int16_t{40}, int16_t{30000}}) {
    for (PaletteLayoutEntry& e : saved.entries)
      if (e.card_window) e.scroll_offset = stored;
    scroll_palette_to(pair, 0);
    set_current_palette_layout_record(&saved);
    apply_palette_layout();
    forget_palette_layout_record();
    pair = score_card_at(5)->palette;
    EXPECT_EQ(pair->scroll_offset, std::min<int32_t>(stored, most)) << stored;
  }
}

// A window whose frame was put flush with a monitor edge comes back flush with it, its border
// neither past the edge nor a pixel further at every restore, whether the layout is applied or
// the palettes start up with it.
TEST_F(CardWindows, AWindowSavedFlushWithAMonitorEdgeComesBackFlushWithIt) {
  const ShortRect monitor = get_screen_geometry().monitors.front();
  struct EdgeCase {
    const char* name;
    int16_t flag;
    bool right;
  };
  for (const EdgeCase edge : {EdgeCase{"left", kLayoutLeftEdge, false}, EdgeCase{"right", kLayoutRightEdge, true}}) {
    SCOPED_TRACE(edge.name);
    PaletteLayoutRecord record;
    record.entries = {card_entry(6, true, {{3, 1, 1, -1, 0}})};
    start_up_with(record);
    PaletteRecord* window = score_card_at(3)->palette;
    auto frame = [](PaletteRecord* p) {
      ShortRect r{};
      tbx_window_screen_rect(p->window, kTbxStructureRect, &r);
      return r;
    };
    const ShortRect before = frame(window);
    const auto to_edge = static_cast<int16_t>(edge.right ? monitor.right - before.right : monitor.left - before.left);
    ShortRect content{};
    tbx_window_screen_rect(window->window, kTbxContentRect, &content);
    tbx_move_window(window->window, static_cast<int16_t>(content.left + to_edge), content.top, false);
    PaletteLayoutRecord saved;
    describe_palette_layout(&saved);
    const auto entry = std::find_if(saved.entries.begin(), saved.entries.end(), [](const PaletteLayoutEntry& e) {
      return !e.cards.empty() && e.cards[0].palette_index == 3;
    });
    ASSERT_NE(entry, saved.entries.end());
    ASSERT_EQ(entry->edge_flags & edge.flag, edge.flag);
    auto edge_of = [&](PaletteRecord* p) { return edge.right ? frame(p).right : frame(p).left; };
    for (int n = 0; n < 2; ++n) {
      set_current_palette_layout_record(&saved);
      apply_palette_layout();
      forget_palette_layout_record();
      EXPECT_EQ(edge_of(score_card_at(3)->palette), edge.right ? monitor.right : monitor.left) << "applied " << n;
    }
    for (PaletteRecord* w : std::vector<PaletteRecord*>(palette_list()))
      if (w != &store_) dispose_palette_window(w);
    score_card_list().clear();
    start_up_with(saved);
    ASSERT_TRUE(score_card_at(3));
    EXPECT_EQ(edge_of(score_card_at(3)->palette), edge.right ? monitor.right : monitor.left) << "started up";
    for (PaletteRecord* w : std::vector<PaletteRecord*>(palette_list()))
      if (w != &store_) dispose_palette_window(w);
    score_card_list().clear();
  }
}
