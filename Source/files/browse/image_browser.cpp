/*
 * Shows a folder's image files as a modal grid of thumbnails and gives back the name picked.
 * browse_image_folder sizes the dialog, and fill_grid then walks the folder twice, to count and to
 * collect, sorts the records and stores one per cell: the image info, then the length-prefixed
 * name. Drawing works from those cell bytes and loads each thumbnail anew. The folder, dialog and
 * list are shared through g_browse, which has to be filled in before the list and its drawing
 * procedures use it.
 */
#include "files/browse/image_browser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/files/folder_refs.h"
#include "app/files/volumes.h"
#include "commands/main_dispatcher.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/selection_ring.h"
#include "files/file_paths.h"
#include "files/formats/avi/avi_movies.h"
#include "files/formats/bmp/bmp_files.h"
#include "files/formats/pcx/pcx_files.h"
#include "files/formats/pict/pict_reader.h"
#include "files/formats/png/png_files.h"
#include "files/formats/psd/psd_reader.h"
#include "files/formats/tga/tga_files.h"
#include "files/formats/tiff/tiff_reader.h"
#include "files/formats/xkd/xkd_files.h"
#include "files/native/native_preview.h"
#include "files/web/gif_reader.h"
#include "files/web/jpeg_reading.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"
#include "shapes/raster/record_sort.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_list.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kBrowseDialog = 61;
constexpr int16_t kBrowseListDefinition = 1004;
constexpr int16_t kOpenItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kGridItem = 3;
// The answer a double-click on a file gives.
constexpr int16_t kDoubleClickItem = 20;
// The control highlight that greys a button out; the Return key tests for it too.
constexpr int16_t kDimmed = 255;
// One cell selected at a time; empty cells are never highlighted.
constexpr int8_t kBrowseSelectionFlags = static_cast<int8_t>(130);
constexpr int8_t kVerticalAutoScroll = 2;
constexpr int16_t kScrollBarWidth = 16;
constexpr int16_t kButtonStripHeight = 30;
constexpr int16_t kPictureBox = 120;
constexpr int16_t kRecordBlockStep = 500;
constexpr uint16_t kMouseDownMask = 2;
constexpr char kReturnKey = 13, kEnterKey = 3, kEscapeKey = 27;

constexpr int16_t kMessageList = 1;
constexpr int16_t kNoPreviewItem = 104;
constexpr int16_t kSizeLineItem = 154;
constexpr int16_t kFrameTextList = 400;
constexpr uint32_t kNativeType = fourcc("RIFF");

// The table decides both which files are listed and how they are labelled. A type with a row but
// no size probe still appears, with a size of 0 by 0.
struct TypeLabel {
  uint32_t type;
  int16_t list;  // 0: the type has an empty label
  int16_t item;
};
// The recognised types and the label each shows in its size line.
constexpr TypeLabel kBrowsedTypes[] = {
    {fourcc("RIFF"), kMessageList, 105}, {fourcc("TIFF"), kMessageList, 106}, {fourcc("PICT"), kMessageList, 107},
    {fourcc("PNGf"), kMessageList, 108}, {fourcc("BMP "), kMessageList, 109}, {fourcc("PCX "), kMessageList, 110},
    {fourcc("TPIC"), kMessageList, 111}, {fourcc("8BPS"), kMessageList, 208}, {fourcc("KWFS"), kMessageList, 303},
    {fourcc("MooV"), kMessageList, 304}, {fourcc("AVI "), kMessageList, 361}, {fourcc("GIFf"), kMessageList, 407},
    {fourcc("JPEG"), kMessageList, 414}, {fourcc("XKD "), kFrameTextList, 236}, {fourcc("EPSF"), 0, 0},
};

// One browser at a time: the dialog is modal and never nested.
struct BrowseState {
  int16_t volume = 0;
  uint32_t directory = 0;
  TbxDialogPtr dialog = nullptr;
  TbxListHandle list = nullptr;
  // Turns a running file index into a row and column, so it must be set before the grid is filled.
  int16_t columns = 0;
  ShortRect grid_rect;   // without the scroll bar: the frame is drawn around it
  ShortRect click_rect;  // with it: item 3 and the clicks
  int32_t selected = -1;
  // Set just before the window is shown. Until the first null event clears it, activate events are
  // not passed to the list.
  bool activation_deferred = false;
};
BrowseState g_browse;
TbxHandle g_list_definition = nullptr;
// The records being sorted point into this block while quick_sort_records runs.
const uint8_t* g_sort_block = nullptr;

int16_t cell_height() { return kBrowseCellWidth + (QZIsJapanSystem() ? kBrowseCellTextHeightJapanese : kBrowseCellTextHeight); }
int16_t line_height() { return QZIsJapanSystem() ? 16 : 12; }

// Null for a type without a row, which is also how unlisted files are recognised.
const TypeLabel* type_label(uint32_t type) {
  for (const TypeLabel& t : kBrowsedTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// The folder's index-th entry (from 1) with its type resolved by the name's extension; false
// past the last entry.
bool folder_entry(int16_t index, unsigned char* name, uint32_t* type) {
  // The look-up writes the entry's name into the caller's buffer, so that buffer needs room for a
  // full 256-byte Pascal string.
  TbxCatalogEntryBlock block{};
  name[0] = 0;
  block.name = name;
  block.volume = g_browse.volume;
  block.folderId = g_browse.directory;
  block.index = index;
  // Any error ends the walk, not just running out of entries.
  if (tbx_pb_get_catalog_entry(&block) != 0) return false;
  *type = block.type;
  // Folders get type 0, which has no row in the table, so they drop out of the grid without a test
  // of their own.
  if (!(block.nodeFlags & kTbxNodeIsFolder)) file_type_from_extension(TQZStringUTF8(name), type);
  else *type = 0;
  return true;
}

bool cell_holds_file(ShortPoint cell, unsigned char* data = nullptr, int16_t* length = nullptr) {
  unsigned char buffer[256] = {};
  // Goes in as the room in the buffer and comes back as the length stored. A file's cell has at
  // least the header and the name's length byte; an empty cell is shorter.
  int16_t n = 255;
  tbx_list_get_cell(data ? data : buffer, &n, cell, g_browse.list);
  if (length) *length = n;
  return n >= kBrowseCellHeaderBytes + 1;
}

bool selected_file_cell(ShortPoint* cell) {
  *cell = ShortPoint{0, 0};
  // The search starts at the first cell and leaves the found one in cell. Without a list, as
  // before fill_grid has made one, the answer is simply false.
  return g_browse.list && tbx_list_next_selected(cell, g_browse.list) && cell_holds_file(*cell);
}

ShortRect inset(ShortRect r, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return ShortRect{static_cast<int16_t>(r.top + top), static_cast<int16_t>(r.left + left),
                   static_cast<int16_t>(r.bottom - bottom), static_cast<int16_t>(r.right - right)};
}

// The right and bottom edges are outside, so rectangles that touch never share a point.
bool inside(const ShortRect& r, ShortPoint p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// The gap under the last text line of a cell, measured once for the whole program.
int16_t text_gap() {
  // Measured from whatever font is current at the first call, so the interface font has to be set
  // before that.
  static int16_t gap = -1;
  if (gap < 0) {
    TbxFontInfo info{};
    tbx_get_font_info(&info);
    gap = static_cast<int16_t>(info.descent + 1);
  }
  return gap;
}

void draw_centred(const unsigned char* text, int16_t left, int16_t right, int16_t baseline) {
  tbx_move_pen_to(static_cast<int16_t>((left + right - tbx_pstr_width(text) + 1) / 2), baseline);
  tbx_draw_pstr(text);
}

// The size line: the size format with the height, the width and the type's label.
void size_line(const ImageFileInfo& info, unsigned char* out) {
  out[0] = 0;
  const TypeLabel* t = type_label(info.type);
  std::string label;
  if (t && t->list) label = indexed_string(t->list, t->item);
  const std::string format = indexed_string(kMessageList, kSizeLineItem);
  char text[512] = {};
  // The format comes from the string list, so its placeholders must take two integers and a string
  // in this order, height first. Types without a label pass an empty string.
  std::snprintf(text, sizeof text, format.c_str(), int(info.height), int(info.width), label.c_str());
  TQZStringUTF8(text).ToPPtr(out);
}

}  // namespace

TbxHandle load_browse_thumbnail(const unsigned char* name);

// Unpacks the cell's record and paints the whole cell: background, edge lines, thumbnail or a
// no-preview text, the name and size lines, and last the selection ring. A cell without a record
// gets a white background and nothing more.
void draw_browse_cell(const uint8_t* data, int16_t length, const ShortRect& cell, bool selected) {
  const bool holds_file = data && length > kBrowseCellHeaderBytes;
  PStr255 name = {};
  ImageFileInfo info;
  if (holds_file) {
    // Copied out because the cell's bytes need not be aligned for the structure.
    std::memcpy(&info, data, sizeof info);
    // The stored length byte is not taken at its word: the name is cut to the bytes the cell
    // really holds, and a negative result becomes an empty name.
    const int16_t name_length = std::min<int16_t>(data[kBrowseCellHeaderBytes], int16_t(length - kBrowseCellHeaderBytes - 1));
    unsigned char raw[256] = {static_cast<unsigned char>(std::max<int16_t>(name_length, 0))};
    std::memcpy(raw + 1, data + kBrowseCellHeaderBytes + 1, raw[0]);
    TQZStringUTF8(raw).ToPPtr(name);
  }
  set_fore_color_packed(holds_file ? 0xC0C0C0 : 0xFFFFFF);
  tbx_fill_rect(&cell);
  set_fore_color_packed(0x000000);
  if (!holds_file) return;
  tbx_move_pen_to(cell.left, static_cast<int16_t>(cell.bottom - 1));
  tbx_draw_line_to(cell.left, cell.top);
  tbx_draw_line_to(static_cast<int16_t>(cell.right - 1), cell.top);

  const ShortRect box{static_cast<int16_t>(cell.top + 3), static_cast<int16_t>(cell.left + 3),
                      static_cast<int16_t>(cell.top + 3 + kPictureBox), static_cast<int16_t>(cell.left + 3 + kPictureBox)};
  // Needs the full name to find the file, so it has to come before the name is shortened for
  // display below.
  if (TbxHandle picture = load_browse_thumbnail(name)) {
    ShortRect target = inset(box, 1, 1, 1, 1);
    const ShortRect frame = reinterpret_cast<const TbxPictureHeader*>(*picture)->picFrame;
    const int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
    if (w > 0 && h > 0) {
      // Fits the longer side to the box and centres the shorter one. A picture 200 wide and 100
      // high is drawn 60 high, starting 30 below the top of the target.
      if (w < h) {
        const auto drawn = static_cast<int16_t>(w * kPictureBox / h);
        target.left = static_cast<int16_t>(target.left + (kPictureBox - drawn) / 2);
        target.right = static_cast<int16_t>(target.left + drawn);
      } else {
        const auto drawn = static_cast<int16_t>(h * kPictureBox / w);
        target.top = static_cast<int16_t>(target.top + (kPictureBox - drawn) / 2);
        target.bottom = static_cast<int16_t>(target.top + drawn);
      }
      tbx_draw_picture_in_rect(picture, &target);
    }
    // The thumbnail belongs to this call; without this, every redraw of the cell would leave one
    // behind.
    tbx_free_handle(picture);
  } else {
    PStr255 none = {};
    get_indexed_pstring(none, kMessageList, kNoPreviewItem);
    tbx_move_pen_to(static_cast<int16_t>((box.left + box.right - tbx_pstr_width(none)) / 2),
                    static_cast<int16_t>((box.top + box.bottom + 12) / 2));
    tbx_draw_pstr(none);
  }

  // Must precede text_gap, which measures the current font once and keeps the answer, and the
  // width measurements below.
  use_ui_font();
  const int16_t gap = text_gap();
  const ShortRect area{static_cast<int16_t>(cell.top + 123), static_cast<int16_t>(cell.left + 3),
                       static_cast<int16_t>(cell.bottom - 3), static_cast<int16_t>(cell.right - 3)};
  truncate_pstring_to_width(name, static_cast<int16_t>(area.right - area.left - 3));
  // The port's clip is saved and put back, since narrowing it to the text strip would otherwise
  // cut off whatever is drawn next.
  TbxRgnHandle saved = tbx_new_region();
  tbx_get_clip_region(saved);
  tbx_clip_rect(&area);
  tbx_erase_rect(&area);
  // The two lines are stacked up from the bottom: with a gap of 4 and a line height of 12, the
  // name's baseline is 16 above the strip's bottom and the size line's is 4 above.
  draw_centred(name, area.left, area.right, static_cast<int16_t>(area.bottom - gap - line_height()));
  PStr255 line = {};
  size_line(info, line);
  draw_centred(line, area.left, area.right, static_cast<int16_t>(area.bottom - gap));
  tbx_set_clip_region(saved);
  tbx_free_region(saved);
  // Puts the port back to font 0 at 12 points, so that later drawing in the dialog does not
  // inherit the interface font.
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  if (selected) {
    const ShortRect ring = inset(cell, 3, 3, 3, 3);
    invert_selection_ring(ring);
  }
}

// The list calls this for each cell to draw or to highlight; other messages are ignored. The
// cell's bytes are fetched through the list, so the offset and length parameters stay unnamed.
void browse_cell_procedure(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t, int16_t,
                           TbxListHandle list) {
  if (!rect || !list) return;
  unsigned char data[256] = {};
  int16_t length = 255;
  tbx_list_get_cell(data, &length, cell, list);
  if (message == kTbxListDrawMsg) {
    draw_browse_cell(data, length, *rect, selected);
  } else if (message == kTbxListHiliteMsg && length >= kBrowseCellHeaderBytes + 1) {
    // Highlighting inverts the ring alone instead of repainting, which spares loading the
    // thumbnail again when the selection moves. Cells without a record are left as they are.
    invert_selection_ring(inset(*rect, 3, 3, 2, 2));
  }
}

// Opens the file and asks for its embedded preview. Null means no picture for any reason;
// otherwise the caller owns the handle and frees it.
TbxHandle load_browse_thumbnail(const unsigned char* name) {
  FileLocation location{};
  const TbxResult made = make_folder_file_spec(g_browse.volume, g_browse.directory, name, &location);
  TQZStringUTF8 path;
  // File-not-found from the spec is let through because the path can still be tried; whether the
  // file exists is settled by opening it.
  if ((made != 0 && made != kTbxFileNotFoundErr) || !path_from_file_spec(path, location)) return nullptr;
  std::ifstream in(static_cast<std::string>(path), std::ios::binary);
  if (!in) return nullptr;
  TbxHandle picture = nullptr;
  read_native_preview(in, location, &picture);
  return picture;
}

void draw_browse_grid_frame(TbxDialogPtr dialog, int16_t item) {
  // The procedure may be called while the dialog is being set up, so it draws nothing until the
  // dialog is the current one and its list exists.
  if (item != kGridItem || !dialog || dialog != g_browse.dialog || !g_browse.list) return;
  tbx_set_current_port(&dialog->port);
  // One pixel larger at the bottom and right, because framing draws inside the rectangle and would
  // otherwise cover the edge of the cells.
  const ShortRect frame{g_browse.grid_rect.top, g_browse.grid_rect.left,
                        static_cast<int16_t>(g_browse.grid_rect.bottom + 1),
                        static_cast<int16_t>(g_browse.grid_rect.right + 1)};
  tbx_frame_rect(&frame);
  // A copy of the visible region limits the update to cells that show; it is freed here, while the
  // port keeps its own.
  TbxRgnHandle visible = tbx_new_region();
  tbx_copy_region(dialog->port.visRgn, visible);
  tbx_list_update(visible, g_browse.list);
  tbx_free_region(visible);
}

// The sorted elements are 16-bit offsets, not records, so g_sort_block must point at the record
// block for the whole sort.
bool compare_browse_names(const void* a, const void* b) {
  const uint16_t oa = *static_cast<const uint16_t*>(a), ob = *static_cast<const uint16_t*>(b);
  return browse_name_after(g_sort_block + oa + kBrowseCellHeaderBytes, g_sort_block + ob + kBrowseCellHeaderBytes);
}

// True means the event is used up. With item still 0, browse_modal_step then simply waits for the
// next event; with an item set it ends the step.
bool browse_dialog_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  BrowseState& s = g_browse;
  switch (event->what) {
    case kTbxNullEvent:
      // The first idle moment after the window is shown: drawing is switched on and activate
      // events count from here on.
      if (s.activation_deferred && s.list) {
        tbx_list_set_drawing(true, s.list);
        s.activation_deferred = false;
      }
      return false;
    case kTbxActivateEvent:
      if (reinterpret_cast<TbxDialogPtr>(event->message) == dialog && !s.activation_deferred && s.list)
        tbx_list_activate((event->modifiers & kTbxActiveFlag) != 0, s.list);
      return false;
    case kTbxMouseDown: {
      tbx_set_current_port(&dialog->port);
      ShortPoint local = event->where;
      tbx_screen_to_port_point(&local);
      // Clicks outside the grid and its scroll bar are left to the dialog handling, which tracks
      // the buttons.
      if (!s.list || !inside(s.click_rect, local)) return false;
      const bool twice = tbx_list_click(local, event->modifiers, s.list);
      ShortPoint cell;
      // Read after the click has been handled, because that is what changes the selection.
      const bool on_file = selected_file_cell(&cell);
      if (twice) {
        // Drops mouse-downs still queued, so that a third quick click does not land on whatever
        // lies behind once the dialog has closed.
        tbx_flush_events(kMouseDownMask, 0);
        // A double-click on an empty cell is used up without an answer.
        if (on_file) *item = kDoubleClickItem;
        return true;
      }
      // The running index, row by row: with 5 columns, row 2 and column 3 give 13. Clicking an
      // empty cell gives -1.
      s.selected = on_file ? int32_t(cell.v) * s.columns + cell.h : -1;
      // The click still goes on to the dialog handling. If that reports a hit on the grid item,
      // the step ends and the main loop brings the open button up to date.
      return false;
    }
    case kTbxKeyDown:
    case kTbxAutoKey: {
      const char c = static_cast<char>(event->message & 0xFF);
      if (c == kReturnKey || c == kEnterKey) {
        int16_t kind = 0;
        void* handle = nullptr;
        ShortRect r;
        get_dialog_item(dialog, kOpenItem, &kind, &handle, &r);
        auto* button = static_cast<TbxControlHandle>(handle);
        // With the button dimmed the key is swallowed and nothing opens.
        if (button && button->contrlHilite != kDimmed) *item = kOpenItem;
        return true;
      }
      if (c == kEscapeKey) {
        *item = kCancelItem;
        return true;
      }
      return false;
    }
    default: return false;
  }
}

// Tells whether a sorts strictly after b; equal names give false. Bytes are compared as signed
// values, so those from 0x80 up come before ASCII, and capitals come before small letters. When
// one name begins the other, the shorter comes first: "cat" before "cat2".
bool browse_name_after(const unsigned char* a, const unsigned char* b) {
  const int n = std::min(a[0], b[0]);
  for (int i = 1; i <= n; ++i) {
    const auto ca = static_cast<signed char>(a[i]), cb = static_cast<signed char>(b[i]);
    if (ca != cb) return ca > cb;
  }
  return a[0] > b[0];
}

bool is_browsed_file_type(uint32_t type, bool native_only) {
  if (native_only) return type == kNativeType;
  return type_label(type) != nullptr;
}

// Reads just enough of a file to learn its dimensions. False means the file could not be located
// or opened, and info is then left untouched; true does not promise a size, since a type without a
// probe reports 0 by 0.
bool read_image_file_info(ImageFileInfo* info, uint32_t type, const unsigned char* name, int16_t volume,
                          uint32_t directory) {
  if (!info) return false;
  FileLocation location{};
  const TbxResult made = make_folder_file_spec(volume, directory, name, &location);
  TQZStringUTF8 path;
  if ((made != 0 && made != kTbxFileNotFoundErr) || !path_from_file_spec(path, location)) return false;
  std::fstream in(static_cast<std::string>(path), std::ios::in | std::ios::binary);
  if (!in) return false;
  // The extension is consulted again here, so a caller may pass the catalogue's raw type; info
  // receives the resolved one.
  file_type_from_extension(TQZStringUTF8(name), &type);
  int16_t h = 0, w = 0;
  const std::string full = path;
  // Each probe reads the size in its own way: most work on the open stream, while the JPEG, XKD
  // and AVI ones take the path.
  switch (type) {
    case fourcc("8BPS"): psd_probe_size(in, 0, 0, 0, &h, &w); break;
    case fourcc("BMP "): bmp_probe_size(in, &h, &w); break;
    case fourcc("GIFf"): gif_probe_size(in, &h, &w); break;
    case fourcc("JPEG"): jpeg_probe_size(full, &h, &w); break;
    case fourcc("PCX "): pcx_probe_size(in, &h, &w); break;
    case fourcc("PICT"): probe_pict_file(in, &h, &w); break;
    case fourcc("PNGf"): png_probe_size(in, &h, &w); break;
    case fourcc("XKD "): xkd_probe_size(full.c_str(), &h, &w); break;
    case fourcc("RIFF"): {
      int32_t width = 0, height = 0;
      read_native_dimensions(in, &width, &height);
      w = static_cast<int16_t>(width);
      h = static_cast<int16_t>(height);
      break;
    }
    case fourcc("TIFF"): tiff_probe(in, &h, &w); break;
    case fourcc("TPIC"): tga_probe_size(in, &h, &w); break;
    case fourcc("AVI "): {
      int32_t frames = 0;
      get_avi_file_info(path, &h, &w, &frames);
      break;
    }
    // No probe reads the other kinds (vector files, frame stacks, the other movie type).
    default: break;
  }
  info->type = type;
  info->width = w;
  info->height = h;
  return true;
}

namespace {

// One step of the dialog: events until an item is hit; what is for other windows goes to the
// background handler of modal dialogs.
int16_t browse_modal_step() {
  TbxDialogPtr dialog = g_browse.dialog;
  for (;;) {
    // Answering Cancel makes the main loop close the dialog and return without a name.
    if (modal_session_ends()) return kCancelItem;
    TbxEventRecord event{};
    get_next_event(kTbxEveryEvent, &event);
    // Update and system events go to the background handler even when they concern this dialog.
    // Null events stay here, because the filter uses them to finish the deferred activation.
    if (event.what == kTbxUpdateEvent || event.what == kTbxOsEvent ||
        (event.what != kTbxNullEvent && !tbx_event_is_for_dialog(&event))) {
      dispatch_event(&event, dialog, 1, nullptr);
      continue;
    }
    int16_t item = 0;
    // The filter comes first, so that double-clicks and the Return and Escape keys are settled
    // before the standard handling sees them.
    if (browse_dialog_filter(dialog, &event, &item)) {
      if (item) return item;
      continue;
    }
    TbxDialogPtr which = nullptr;
    if (event.what != kTbxNullEvent && tbx_dialog_handle_event(&event, &which, &item) && which == dialog && item)
      return item;
  }
}

// The list goes before the dialog, because its scroll bar sits in the dialog's window. Clearing
// both pointers makes the drawing and selection helpers do nothing afterwards, and missing pieces
// are skipped, so a half-built browser can be freed too.
void free_browse() {
  if (g_browse.list) tbx_list_free(g_browse.list);
  if (g_browse.dialog) tbx_free_dialog(g_browse.dialog);
  g_browse.list = nullptr;
  g_browse.dialog = nullptr;
}

// The highlight set here governs the keyboard as well, since the filter checks it before taking
// Return or Enter.
void set_open_enabled(bool on) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect r;
  get_dialog_item(g_browse.dialog, kOpenItem, &kind, &handle, &r);
  if (handle) tbx_set_control_highlight(static_cast<TbxControlHandle>(handle), on ? 0 : kDimmed);
}

// The control and the dialog item each keep a rectangle, so both are updated; otherwise the button
// would be drawn in one place and known to the dialog in another.
void move_button(int16_t item, int16_t dh, int16_t dv) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect r;
  get_dialog_item(g_browse.dialog, item, &kind, &handle, &r);
  if (!handle) return;
  r = ShortRect{static_cast<int16_t>(r.top + dv), static_cast<int16_t>(r.left + dh), static_cast<int16_t>(r.bottom + dv),
                static_cast<int16_t>(r.right + dh)};
  tbx_move_control(static_cast<TbxControlHandle>(handle), r.left, r.top);
  tbx_set_dialog_item(g_browse.dialog, item, kind, handle, &r);
}

// Lists the folder's files into the grid; false when memory failed.
bool fill_grid(bool native_only) {
  BrowseState& s = g_browse;
  unsigned char name[256] = {};
  uint32_t type = 0;
  int32_t count = 0;
  // A first walk just counts, because the number of rows and the size of the offset table depend
  // on it. The index stops at the largest 16-bit value instead of wrapping.
  for (int16_t i = 1; folder_entry(i, name, &type) && i < INT16_MAX; ++i)
    if (is_browsed_file_type(type, native_only)) ++count;

  const ShortRect port = s.dialog->port.portRect;
  const int16_t height = cell_height();
  const int16_t visible_rows = static_cast<int16_t>((port.bottom - port.top - 2 - kButtonStripHeight) / height);
  // Rounded up, so 7 files in 3 columns take 3 rows. At least a windowful of rows is made, so that
  // a small folder still fills the grid with empty cells.
  const auto rows = static_cast<int16_t>(std::max<int32_t>((count + s.columns - 1) / s.columns, visible_rows));
  s.grid_rect = inset(port, 1, 1, 1 + kButtonStripHeight, 1 + kScrollBarWidth);
  tbx_list_option(kBrowseSelectionFlags);
  // The definition is shared with the workspace dialog's preview list, so it stays loaded and
  // each list made points it at its own drawing.
  g_list_definition = install_list_def_stub(kBrowseListDefinition, browse_cell_procedure);
  const ShortRect bounds{0, 0, rows, s.columns};
  // Created with drawing off and a vertical scroll bar; browse_image_folder switches drawing on
  // once every cell has its record.
  s.list = tbx_list_create(&s.grid_rect, &bounds, ShortPoint{height, kBrowseCellWidth}, kBrowseListDefinition,
                           s.dialog, false, false, false, true);
  // The caller frees the dialog and any list on failure, so the early returns here release just
  // their own blocks.
  if (!s.list) return false;
  s.list->listFlags = kVerticalAutoScroll;
  if (s.list->vScroll) {
    // The bar moves one pixel right to leave room for the frame drawn around the grid.
    const ShortRect bar = s.list->vScroll->contrlRect;
    tbx_move_control(s.list->vScroll, static_cast<int16_t>(bar.left + 1), bar.top);
  }
  // Widened by the scroll bar, so that the filter passes clicks on the bar to the list too.
  s.click_rect = s.grid_rect;
  s.click_rect.right = static_cast<int16_t>(s.click_rect.right + kScrollBarWidth);
  {
    int16_t kind = 0;
    void* handle = nullptr;
    ShortRect r;
    get_dialog_item(s.dialog, kGridItem, &kind, &handle, &r);
    tbx_set_dialog_item(s.dialog, kGridItem, kind, handle, &s.click_rect);
    install_user_item_proc(s.dialog, kGridItem, draw_browse_grid_frame);
  }
  {
    int16_t kind = 0;
    void* handle = nullptr;
    ShortRect r;
    get_dialog_item(s.dialog, kOpenItem, &kind, &handle, &r);
    // Both buttons move by the same distance, taken from the open button's old rectangle in r,
    // which keeps their spacing. With that button's right edge at 300 in a port 600 wide, both
    // move 290, leaving a margin of 10.
    move_button(kOpenItem, static_cast<int16_t>(port.right - 10 - r.right), static_cast<int16_t>(port.bottom - 4 - r.bottom));
    move_button(kCancelItem, static_cast<int16_t>(port.right - 10 - r.right), static_cast<int16_t>(port.bottom - 4 - r.bottom));
  }

  auto* records = static_cast<uint8_t*>(std::malloc(kRecordBlockStep));
  // The extra entry keeps the size above zero for an empty folder, where a null result could pass
  // for a failed allocation.
  auto* offsets = static_cast<uint16_t*>(std::malloc(size_t(count + 1) * 2));
  size_t capacity = kRecordBlockStep, used = 0;
  if (!records || !offsets) {
    std::free(records);
    std::free(offsets);
    return false;
  }
  int32_t found = 0;
  // The bound on found protects the offset table, which was sized by the first walk, should the
  // folder have gained files since.
  for (int16_t i = 1; found < count && folder_entry(i, name, &type); ++i) {
    if (!is_browsed_file_type(type, native_only)) continue;
    // Offsets are 16-bit: a folder too big for them lists what fits.
    if (used + name[0] + 13 > 0xFFFF) break;
    ImageFileInfo info;
    info.type = type;
    // A file that cannot be read still gets its cell, with a size of 0 by 0.
    if (!read_image_file_info(&info, type, name, s.volume, s.directory)) info = ImageFileInfo{type, 0, 0};
    // Growing may move the block, which is why offsets are kept instead of pointers. The 13 has to
    // cover the header and the name's length byte, here and wherever a record's size is worked out
    // below.
    while (capacity < used + name[0] + 13) {
      auto* grown = static_cast<uint8_t*>(std::realloc(records, capacity + kRecordBlockStep));
      if (!grown) {
        std::free(records);
        std::free(offsets);
        return false;
      }
      records = grown;
      capacity += kRecordBlockStep;
    }
    // Cleared first, so that header bytes the info does not fill have a known value.
    std::memset(records + used, 0, kBrowseCellHeaderBytes);
    std::memcpy(records + used, &info, sizeof info);
    std::memcpy(records + used + kBrowseCellHeaderBytes, name, size_t(name[0]) + 1);
    offsets[found++] = static_cast<uint16_t>(used);
    used += size_t(name[0]) + 13;
  }
  g_sort_block = records;
  // Just the offsets are reordered; the records stay where they were written.
  quick_sort_records(offsets, static_cast<uint32_t>(found), 2, compare_browse_names);
  g_sort_block = nullptr;
  for (int32_t i = 0; i < found; ++i) {
    const uint8_t* record = records + offsets[i];
    // Files run row by row: with 3 columns, index 7 goes to row 2, column 1.
    tbx_list_set_cell(record, static_cast<int16_t>(record[kBrowseCellHeaderBytes] + 13),
                      ShortPoint{static_cast<int16_t>(i / s.columns), static_cast<int16_t>(i % s.columns)}, s.list);
  }
  // Relies on the list having copied each record into its cell; drawing reads those cells long
  // after this.
  std::free(records);
  std::free(offsets);
  return true;
}

}  // namespace

// Runs the browser from start to finish. False covers both Cancel and a failure to set up, and
// name is then left as it was.
bool browse_image_folder(int16_t volume, uint32_t directory, TQZStringUTF8& name, bool native_only) {
  BrowseState& s = g_browse;
  // A full reset, so that neither a list pointer nor a selection survives from the last run.
  s = BrowseState{};
  s.volume = volume;
  s.directory = directory;
  ShortRect usable = main_monitor_rect(get_screen_geometry());
  // Keeps the dialog below the menu bar, with 40 pixels to spare.
  usable.top = static_cast<int16_t>(usable.top + tbx_menu_bar_height() + 40);
  usable = inset(usable, 8, 8, 8, 8);
  s.dialog = new_dialog_centered(kBrowseDialog, nullptr, kTbxInFront);
  if (!s.dialog) return false;
  const int16_t width = static_cast<int16_t>(usable.right - usable.left), height = static_cast<int16_t>(usable.bottom - usable.top);
  // Whole cells only, and at least one column and one row even on a very small screen, which also
  // keeps the column count fit to divide by.
  s.columns = static_cast<int16_t>(std::max(1, (width - 16) / kBrowseCellWidth));
  const auto visible_rows = static_cast<int16_t>(std::max(1, (height - 30) / cell_height()));
  // The 18 is the scroll bar's 16 plus a pixel on each side, and the 32 is the button strip's 30
  // plus 2. fill_grid takes the same amounts off the port again, so both arrive at the same number
  // of rows.
  tbx_size_window(s.dialog, static_cast<int16_t>(s.columns * kBrowseCellWidth + 18),
                  static_cast<int16_t>(visible_rows * cell_height() + 32), true);
  tbx_move_window(s.dialog, static_cast<int16_t>(usable.left + (width - (s.columns * kBrowseCellWidth + 16) - 16) / 2),
                  static_cast<int16_t>(usable.top + (height - (visible_rows * cell_height() + 30) - 16) / 2), true);
  if (!fill_grid(native_only)) {
    free_browse();
    return false;
  }
  s.selected = -1;
  set_open_enabled(false);
  tbx_list_set_drawing(true, s.list);
  s.activation_deferred = true;
  tbx_show_window(s.dialog);

  int16_t item = 0;
  for (;;) {
    item = browse_modal_step();
    ShortPoint cell;
    // The selection is read back from the list after each hit, so the open button follows it
    // whichever item ended the step.
    const bool has_file = selected_file_cell(&cell);
    set_open_enabled(has_file);
    if (has_file) draw_default_button_ring(s.dialog);
    // The open button is dimmed while no file is selected, so it confirms nothing then.
    if ((item == kOpenItem && has_file) || item == kDoubleClickItem || item == kCancelItem) break;
  }
  const bool confirmed = item != kCancelItem;
  if (confirmed) {
    ShortPoint cell;
    unsigned char data[256] = {};
    int16_t length = 0;
    // The name has to be copied out before free_browse disposes of the list that holds it. If no
    // file is selected after all, the answer is still true, with an empty name.
    if (selected_file_cell(&cell) && cell_holds_file(cell, data, &length))
      name = TQZStringUTF8(data + kBrowseCellHeaderBytes);
    else
      name = TQZStringUTF8("");
  }
  free_browse();
  return confirmed;
}

