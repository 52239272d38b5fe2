/*
 * Captures where the palette windows, their cards and the main window stand, packs that into a
 * flat byte record kept among the preferences, and brings it back at a later start. Loading reads
 * the stored bytes, or builds a default arrangement when they are refused, and installs the result
 * as the one current record held here. The lookup functions answer from that record, so they find
 * nothing before a load or set, or after it is forgotten. Storing goes the other way: the live
 * windows are described, turned into bytes and written out.
 */
#include "palettes/palette_layout_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "TbxWindowRecord.h"
#include "app/files/preferences.h"
#include "app/frame/host_globals.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/main_window_placement.h"
#include "app/graphics/screen_geometry.h"
#include "commands/custom/custom_palettes.h"
#include "files/movies/frame_stack_window.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_exchange.h"
#include "palettes/card_palettes.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_list.h"
#include "palettes/score_card_object.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

// Index 4 bytes, open 1, shown 1, menu id 2, content height 2: ten in all. The card slots start
// after the ten bytes of entry fields and the 8-byte rectangle, at 18.
constexpr int32_t kCardEntrySize = 10;
constexpr int32_t kCardsOffset = 18;
// The card slots fill bytes 18 to 487, which is room for 47 of ten bytes. A larger limit on cards
// per entry would write over the scroll offset and the edge flags.
constexpr int32_t kScrollOffset = 488;
constexpr int32_t kEdgeFlagsOffset = 490;
constexpr int16_t kEdgeSlack = 2;

constexpr int16_t kCascadeStart = 100;
constexpr int16_t kDefaultBarSide = 100;
constexpr int16_t kFrameStackSide = 100;
// Where the frame-stack window goes when the record holds no place for it.
constexpr ShortPoint kFrameStackDefault{40, 100};

// Null means that no record is in force, which the lookups report as "not found".
std::unique_ptr<PaletteLayoutRecord>& current_record() {
  static std::unique_ptr<PaletteLayoutRecord> record;
  return record;
}

// Tells a built arrangement from a stored one. Loading clears it first and sets it again only when
// it falls back to the default.
bool& layout_defaulted() {
  static bool defaulted = false;
  return defaulted;
}

// The running place of the default records: each record built starts further down and left.
struct CascadePlace {
  int16_t top = kCascadeStart;
  int16_t left = kCascadeStart;
};

// Kept between calls, so a second default record carries on from where the first one ended until
// the cascade is reset.
CascadePlace& cascade_place() {
  static CascadePlace place;
  return place;
}

PaletteLayoutEntry default_bar_entry(int16_t id, int16_t top, int16_t left) {
  PaletteLayoutEntry entry;
  entry.id = id;
  entry.visible = 1;
  entry.current_page = 1;
  entry.content = ShortRect{top, left, static_cast<int16_t>(top + kDefaultBarSide), static_cast<int16_t>(left + kDefaultBarSide)};
  return entry;
}

// Copies values in the machine's own byte order, through memcpy so that an offset need not be
// aligned. The buffer must already have its full size, since nothing here grows it or checks the
// offset. The width written is that of T, which is why the callers name the type for each field.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  template <typename T>
  void put(int32_t offset, T value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
  }
  void put_rect(int32_t offset, const ShortRect& r) {
    put(offset, r.top);
    put(offset + 2, r.left);
    put(offset + 4, r.bottom);
    put(offset + 6, r.right);
  }

 private:
  std::vector<uint8_t>& bytes_;
};

// The counterpart of Writer, with the same offsets and widths. The caller compares the length with
// the entry count before reading any entry.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  template <typename T>
  T get(int32_t offset) const {
    T value{};
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return value;
  }
  ShortRect rect(int32_t offset) const {
    return ShortRect{get<int16_t>(offset), get<int16_t>(offset + 2), get<int16_t>(offset + 4), get<int16_t>(offset + 6)};
  }

 private:
  const std::vector<uint8_t>& bytes_;
};

// The two kinds of rectangle order their sides differently: RECT begins with left, ShortRect with
// top.
ShortRect rect_of(const RECT& r) {
  return ShortRect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                   static_cast<int16_t>(r.right)};
}

// The frame's rectangle for the record, all zero without a main window. For a maximised frame it
// is the restored rectangle, so that the size to go back to survives.
ShortRect main_window_rect() {
  HWND main = host_globals().mainWindow;
  if (!main) return {};
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (IsZoomed(main) && GetWindowPlacement(main, &placement)) {
    ShortRect r = rect_of(placement.rcNormalPosition);
    // A maximised frame is marked by turning its height upside down: top 50 and bottom 850 are
    // stored as 50 and -750. The reader takes bottom < top as "maximised" and gets the height of
    // 800 back from the absolute difference.
    r.bottom = static_cast<int16_t>(2 * r.top - r.bottom);
    return r;
  }
  RECT frame{};
  GetWindowRect(main, &frame);
  return rect_of(frame);
}

// The frame goes where the record left it, restored or maximised, before it is shown. Without a
// stored size it keeps the place and state it was made with (its own saved placement): the
// docked interface palettes were already laid out against that frame, and maximising it only now
// would shift them by its border at every start.
void show_main_window_from_layout(const PaletteLayoutRecord* record, bool loaded) {
  HostGlobals& host = host_globals();
  HWND main = host.mainWindow;
  if (!main) return;
  const ShortRect r = record ? record->main_window : ShortRect{};
  RECT frame{r.left, r.top, r.right, r.top + std::abs(r.bottom - r.top)};
  // A place on a monitor that is gone, or too big for the one it is on, would put the frame out
  // of reach: it is moved in as far as it fits.
  const bool reachable = fit_main_window_rect(&frame);
  // Equal top and bottom mean that no size was stored. The sign of the height then chooses the
  // show command, which the ShowWindow at the end applies in every case.
  if (loaded && r.bottom != r.top && r.right > r.left && reachable) {
    host.showCommand = r.bottom < r.top ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // A frame to be shown restored leaves any maximised state before it is sized, so that the size
    // lands on the normal window.
    if (r.bottom > r.top) ShowWindow(main, SW_SHOWNORMAL);
    SetWindowPos(main, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
  }
  ShowWindow(main, host.showCommand);
  UpdateWindow(main);
}

// Marks each side of the window that lies within 2 pixels of the same side of its monitor, so a
// left edge at 2 counts on a monitor starting at 0 and one at 3 does not. Several flags may be set
// together, as for a window in a corner.
int16_t edge_flags(const ShortRect& content) {
  const ShortRect monitor = monitor_for_rect(get_screen_geometry(), content);
  int16_t flags = 0;
  if (std::abs(content.left - monitor.left) <= kEdgeSlack) flags |= kLayoutLeftEdge;
  if (std::abs(content.top - monitor.top) <= kEdgeSlack) flags |= kLayoutTopEdge;
  if (std::abs(content.right - monitor.right) <= kEdgeSlack) flags |= kLayoutRightEdge;
  if (std::abs(content.bottom - monitor.bottom) <= kEdgeSlack) flags |= kLayoutBottomEdge;
  return flags;
}

// The palette must have a window, which the caller checks. Without a handler record there is no
// remembered visibility, so the present one stands in for it.
PaletteLayoutEntry describe_palette(PaletteRecord* palette) {
  PaletteLayoutEntry entry;
  entry.id = palette->id;
  entry.card_window = (palette->flags & kPaletteFramed) ? 1 : 0;
  entry.visible = palette->window->visible ? 1 : 0;
  entry.saved_visible = palette->handlers ? palette->handlers->savedVisible : entry.visible;
  entry.current_page = palette->current_page;
  tbx_window_screen_rect(palette->window, kTbxContentRect, &entry.content);
  entry.edge_flags = edge_flags(entry.content);
  const std::vector<score_card_object*> cards = palette_cards(palette);
  if (!cards.empty()) {
    // A window of cards is a card window whatever its frame.
    entry.card_window = 1;
    entry.scroll_offset = palette->scroll_offset;
    for (score_card_object* card : cards) {
      // Cards past the limit are left out, as the byte form has no slot for them.
      if (entry.cards.size() == kLayoutCardsPerEntry) break;
      CardStateEntry state;
      state.palette_index = card->card_index;
      state.open = card->closed ? 0 : 1;
      state.shown = card->Hidden() ? 0 : 1;
      state.menu_id = card->options_menu_id;
      state.content_height = card->content_height;
      entry.cards.push_back(state);
    }
  }
  return entry;
}

}  // namespace

// Color Info (8) takes its own menu, 37: that of the Colors palette beside it switches the readout
// square's mode, not its sliders'.
const CardStateEntry kDefaultCardArrangement[kDefaultCardArrangementRows] = {
    {1, 1, 1, 17}, {2, 0, 1, 35}, {9, 0, 1, 38}, {10, 0, 1, -1}, {11, 0, 1, -1}, {0, 0, 0, 0},
    {30, 1, 1, 28}, {31, 0, 1, 176}, {0, 0, 0, 0},
    {4, 0, 0, 19}, {3, 0, 0, 18}, {5, 0, 0, 181}, {6, 0, 0, 22}, {0, 0, 0, 0},
    {33, 0, 0, 226}, {34, 0, 0, 227}, {0, 0, 0, 0},
    {35, 0, 0, -1}, {0, 0, 0, 0},
    {32, 0, 0, 31}, {0, 0, 0, 0},
    {36, 0, 0, 53}, {0, 0, 0, 0},
    {37, 1, 0, 228}, {0, 0, 0, 0},
    {7, 0, 0, 17}, {8, 0, 0, 37}, {0, 0, 0, 0},
    {24, 0, 1, -1}, {12, 0, 1, -1}, {13, 0, 1, -1}, {25, 0, 1, -1}, {14, 0, 1, -1}, {19, 0, 1, -1}, {18, 0, 1, -1},
    {20, 0, 1, -1}, {17, 0, 1, -1}, {22, 0, 1, -1}, {26, 0, 1, -1}, {28, 0, 1, -1}, {23, 0, 1, -1}, {21, 0, 1, -1},
    {27, 0, 1, -1}, {38, 0, 1, -1}, {39, 0, 1, -1}, {43, 0, 1, -1}, {46, 0, 1, -1}, {0, 0, 0, 0},
    {44, 0, 1, -1}, {45, 0, 1, -1}, {0, 0, 0, 0},
    {40, 1, 1, -1}, {42, 1, 1, -1}, {41, 1, 1, -1}, {0, 0, 0, 0},
};

// A row with index 0 closes a group, so counting those rows counts the card windows: twelve with
// the table above. A group added to the table needs its own closing row.
int default_card_group_count() {
  int groups = 0;
  for (const CardStateEntry& row : kDefaultCardArrangement)
    if (row.palette_index == 0) ++groups;
  return groups;
}

// Having no record counts as acceptable; only a record of a different version fails.
bool palette_layout_version_ok(const PaletteLayoutRecord* record) {
  return !record || record->version == kPaletteLayoutVersion;
}

// Three bars come first, then one card window for each group of the table. From a fresh cascade
// the bars stand at top 100, 118, 136 and left 100, 94, 88, and the running place moves on to 154,
// 82. Each group then moves it by 18 down and 6 left, ending at 370, 10 after twelve groups,
// though the groups' own entries are given no rectangle here.
PaletteLayoutRecord build_default_palette_layout() {
  PaletteLayoutRecord record;
  CascadePlace& at = cascade_place();
  record.entries.push_back(default_bar_entry(1, at.top, at.left));
  record.entries.push_back(default_bar_entry(2, static_cast<int16_t>(at.top + 18), static_cast<int16_t>(at.left - 6)));
  record.entries.push_back(default_bar_entry(3, static_cast<int16_t>(at.top + 36), static_cast<int16_t>(at.left - 12)));
  at.top = static_cast<int16_t>(at.top + 54);
  at.left = static_cast<int16_t>(at.left - 18);
  PaletteLayoutEntry group;
  group.id = kFirstDefaultCardWindowId;
  group.card_window = 1;
  group.current_page = 1;
  for (const CardStateEntry& row : kDefaultCardArrangement) {
    if (row.palette_index != 0) {
      CardStateEntry card = row;
      card.content_height = 0;
      group.cards.push_back(card);
      // One shown card is enough to make the window visible. Being open does not count: card 37 is
      // open but not shown, so it leaves its window's flag alone.
      if (row.shown) group.visible = 1;
      continue;
    }
    // Only a closing row adds the group. The fresh group prepared after the last one is dropped at
    // the end, and so would be any rows that followed the last closing row.
    record.entries.push_back(group);
    at.top = static_cast<int16_t>(at.top + 18);
    at.left = static_cast<int16_t>(at.left - 6);
    const auto next = static_cast<int16_t>(group.id + 1);
    group = PaletteLayoutEntry{};
    group.id = next;
    group.card_window = 1;
    group.current_page = 1;
  }
  return record;
}

void reset_default_palette_cascade() { cascade_place() = CascadePlace{}; }

bool palette_layout_was_defaulted() { return layout_defaulted(); }
// Sets the mark only; the current record stays as it is.
void take_default_palette_layout() { layout_defaulted() = true; }

std::vector<uint8_t> palette_layout_bytes(const PaletteLayoutRecord& record) {
  // The zero fill matters: an unused card slot then reads as index 0, which is where the reader
  // stops.
  std::vector<uint8_t> bytes(static_cast<size_t>(kPaletteLayoutHeaderSize + kPaletteLayoutEntrySize * record.entries.size()), 0);
  Writer w(bytes);
  w.put<int16_t>(0, record.version);
  w.put<int16_t>(2, static_cast<int16_t>(record.entries.size()));
  w.put_rect(4, record.main_window);
  w.put_rect(12, record.colour_set);
  w.put<int16_t>(20, record.colour_set_visible);
  w.put_rect(22, record.frame_stack);
  w.put<uint8_t>(30, record.palettes_hidden);
  w.put<uint8_t>(31, record.colour_mode);
  for (size_t i = 0; i < record.entries.size(); ++i) {
    const PaletteLayoutEntry& e = record.entries[i];
    const auto base = static_cast<int32_t>(kPaletteLayoutHeaderSize + kPaletteLayoutEntrySize * i);
    w.put<int16_t>(base, e.id);
    w.put<int16_t>(base + 2, e.card_window);
    w.put<int16_t>(base + 4, e.zoomed);
    w.put<uint8_t>(base + 6, e.visible);
    w.put<uint8_t>(base + 7, e.saved_visible);
    w.put<int16_t>(base + 8, e.current_page);
    w.put_rect(base + 10, e.content);
    // The same limit as when describing, applied again because a record can also reach here from
    // elsewhere.
    const size_t cards = std::min<size_t>(e.cards.size(), kLayoutCardsPerEntry);
    for (size_t k = 0; k < cards; ++k) {
      const CardStateEntry& c = e.cards[k];
      const auto at = static_cast<int32_t>(base + kCardsOffset + kCardEntrySize * k);
      w.put<int32_t>(at, c.palette_index);
      w.put<uint8_t>(at + 4, c.open);
      w.put<uint8_t>(at + 5, c.shown);
      w.put<int16_t>(at + 6, c.menu_id);
      w.put<int16_t>(at + 8, c.content_height);
    }
    w.put<int16_t>(base + kScrollOffset, e.scroll_offset);
    w.put<int16_t>(base + kEdgeFlagsOffset, e.edge_flags);
  }
  return bytes;
}

// Refuses a short header, another version, a negative count or fewer bytes than the count needs;
// extra bytes at the end are ignored. The caller's record is replaced only once everything has
// been read, so a refusal leaves it untouched.
bool read_palette_layout_bytes(const std::vector<uint8_t>& bytes, PaletteLayoutRecord* record) {
  if (!record || bytes.size() < static_cast<size_t>(kPaletteLayoutHeaderSize)) return false;
  const Reader r(bytes);
  const auto count = r.get<int16_t>(2);
  // The negative count is ruled out before it is multiplied as an unsigned size, where it would
  // turn into a huge number.
  if (r.get<int16_t>(0) != kPaletteLayoutVersion || count < 0 ||
      bytes.size() < static_cast<size_t>(kPaletteLayoutHeaderSize) + static_cast<size_t>(kPaletteLayoutEntrySize) * count)
    return false;
  PaletteLayoutRecord out;
  out.main_window = r.rect(4);
  out.colour_set = r.rect(12);
  out.colour_set_visible = r.get<int16_t>(20);
  out.frame_stack = r.rect(22);
  out.palettes_hidden = r.get<uint8_t>(30);
  out.colour_mode = r.get<uint8_t>(31);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t base = kPaletteLayoutHeaderSize + kPaletteLayoutEntrySize * i;
    PaletteLayoutEntry e;
    e.id = r.get<int16_t>(base);
    e.card_window = r.get<int16_t>(base + 2);
    e.zoomed = r.get<int16_t>(base + 4);
    e.visible = r.get<uint8_t>(base + 6);
    e.saved_visible = r.get<uint8_t>(base + 7);
    e.current_page = r.get<int16_t>(base + 8);
    e.content = r.rect(base + 10);
    // Slots are read only for a card window, and the first index of 0 ends them, so cards must be
    // stored without gaps.
    for (int32_t k = 0; e.card_window && k < kLayoutCardsPerEntry; ++k) {
      const int32_t at = base + kCardsOffset + kCardEntrySize * k;
      CardStateEntry c;
      c.palette_index = r.get<int32_t>(at);
      if (c.palette_index == 0) break;
      c.open = r.get<uint8_t>(at + 4);
      c.shown = r.get<uint8_t>(at + 5);
      c.menu_id = r.get<int16_t>(at + 6);
      c.content_height = r.get<int16_t>(at + 8);
      e.cards.push_back(c);
    }
    e.scroll_offset = r.get<int16_t>(base + kScrollOffset);
    e.edge_flags = r.get<int16_t>(base + kEdgeFlagsOffset);
    out.entries.push_back(std::move(e));
  }
  *record = std::move(out);
  return true;
}

// Starts from an empty record, so nothing of the old contents survives. The colour-set fields are
// not filled in and keep their initial values.
void describe_palette_layout(PaletteLayoutRecord* record) {
  if (!record) return;
  *record = PaletteLayoutRecord{};
  record->main_window = main_window_rect();
  const ShortPoint stack = frame_stack_window_state().position;
  // Only the top left corner carries information. The side of 100 keeps top and bottom apart,
  // since equal ones are read back as "no place stored".
  record->frame_stack = ShortRect{stack.v, stack.h, static_cast<int16_t>(stack.v + kFrameStackSide),
                                  static_cast<int16_t>(stack.h + kFrameStackSide)};
  record->palettes_hidden = palettes_hidden();
  record->colour_mode = colour_palette_mode();
  for (PaletteRecord* palette : palette_list())
    if (palette && palette->window) record->entries.push_back(describe_palette(palette));
}

// Writes the present arrangement under the given type, id and name.
void store_palette_layout(int16_t id, const unsigned char* name, uint32_t type) {
  HWND main = host_globals().mainWindow;
  // A minimised frame has no useful rectangle to describe, so nothing is written and the earlier
  // stored record remains.
  if (main && IsIconic(main)) return;
  // The record describes the standard colour form; the form in force comes back afterwards.
  const bool small_form = colour_palette_mode() != 0;
  // The same call goes both ways, so the two must stay paired around the description; a return
  // between them would leave the user in the other colour form.
  if (small_form) swap_colour_cards(false);
  PaletteLayoutRecord record;
  describe_palette_layout(&record);
  if (small_form) swap_colour_cards(false);
  const std::vector<uint8_t> bytes = palette_layout_bytes(record);
  store_named_preference_resource(type, id, name, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Keeps its own copy, made before the old record is released, so even the current record may be
// passed in. Null clears it.
void set_current_palette_layout_record(const PaletteLayoutRecord* record) {
  if (record) current_record() = std::make_unique<PaletteLayoutRecord>(*record);
  else current_record().reset();
}

// Always ends with a record in force and returns true, whether it was stored or built.
bool load_palette_layout() {
  current_record().reset();
  layout_defaulted() = false;
  const std::vector<uint8_t> stored = read_preference_resource(kPaletteLayoutType, kPaletteLayoutId);
  PaletteLayoutRecord record;
  if (!read_palette_layout_bytes(stored, &record)) {
    // A record of another version (or cut short) would be refused at every start: it goes.
    if (!stored.empty()) remove_preference_resource(kPaletteLayoutType, kPaletteLayoutId);
    record = build_default_palette_layout();
    layout_defaulted() = true;
  }
  // The record has to be installed before the next steps, because the frame-stack lookup reads the
  // current one.
  current_record() = std::make_unique<PaletteLayoutRecord>(std::move(record));
  ShortRect stack{};
  layout_frame_stack_rect(&stack);
  // A rectangle without height, as in a record that never held a place, gives the default
  // position.
  frame_stack_window_state().position = stack.top == stack.bottom ? kFrameStackDefault : ShortPoint{stack.top, stack.left};
  // A built record counts as not loaded, so the frame keeps the place it was made with.
  show_main_window_from_layout(current_record().get(), !layout_defaulted());
  return true;
}

// The pointer holds good only until the next load, set or forget, each of which releases the
// record.
const PaletteLayoutRecord* current_palette_layout_record() { return current_record().get(); }

void forget_palette_layout_record() { current_record().reset(); }

// The first entry with the id wins. When false is returned the rectangle is left as the caller had
// it.
bool layout_rect_for_palette(int16_t id, ShortRect* rect) {
  const PaletteLayoutRecord* record = current_palette_layout_record();
  if (!record || !rect) return false;
  for (const PaletteLayoutEntry& entry : record->entries)
    if (entry.id == id) {
      *rect = entry.content;
      return true;
    }
  return false;
}

// Copies the whole entry, cards included, so the result outlives a change of the current record.
bool layout_entry_for_palette(int16_t id, PaletteLayoutEntry* out) {
  const PaletteLayoutRecord* record = current_palette_layout_record();
  if (!record || !out) return false;
  for (const PaletteLayoutEntry& entry : record->entries)
    if (entry.id == id) {
      *out = entry;
      return true;
    }
  return false;
}

// Either pointer may be null. Without a record both values stay as they were, so the caller should
// set them beforehand.
void layout_colour_set_rect(ShortRect* rect, int16_t* visible) {
  const PaletteLayoutRecord* record = current_palette_layout_record();
  if (!record) return;
  if (rect) *rect = record->colour_set;
  if (visible) *visible = record->colour_set_visible;
}

void layout_frame_stack_rect(ShortRect* rect) {
  const PaletteLayoutRecord* record = current_palette_layout_record();
  if (record && rect) *rect = record->frame_stack;
}

// Reopens the custom palettes at the places in the record, then lets the rest open by themselves.
// The order matters: the cascade is for those not yet placed.
void restore_custom_palette_windows() {
  if (const PaletteLayoutRecord* record = current_palette_layout_record()) {
    for (const PaletteLayoutEntry& entry : record->entries) {
      if (!entry.card_window) continue;
      for (const CardStateEntry& state : entry.cards) {
        // Built-in cards are passed over. The stored index has 32 bits while the card list is
        // addressed by 16, so larger values are skipped rather than cut down to another card's
        // number.
        if (state.palette_index < kFirstCustomPaletteCard || state.palette_index > INT16_MAX) continue;
        score_card_object* card = score_card_at(static_cast<int16_t>(state.palette_index));
        PaletteRecord* palette = open_custom_palette_window(card, entry.content);
        // A palette the person had shut to its title bar comes back shut.
        if (palette && !state.open) card->Close(true);
        // A palette recorded as hidden is still opened first, so that it takes its place and its
        // shut state, and is then closed through its own handler.
        if (palette && !entry.visible) palette->handlers->close(palette->handlers);
      }
    }
  }
  // Palettes the record does not place (made before a record was kept, or imported): cascading.
  open_custom_palette_windows();
}
