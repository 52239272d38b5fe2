// The open documents: creating them, opening each into its own document window, which one is
// current (the current canvas is assigned only here), and closing them again. Beside them the
// document list (every open canvas, newest first), the Window menu's list of ordinary documents
// in opening order and the untitled counter. Interface thread only.
#pragma once

#include <string>
#include <vector>

#include "document/tree/ListNode.h"
#include "ShortRect.h"

class BrslEditArea;
class BrslWinDocWindow;
class canvas;
struct TbxWindowRecord;

ListHead& document_list();
// The canvas of a node of the document list.
canvas* document_of_link(ListNode* node);
// The edit areas of the open ordinary documents (never the brush creator's scratch pad).
std::vector<BrslEditArea*>& window_menu_documents();
// Read, then raised, by every default name built; 1 at start.
int16_t& untitled_counter();

// "File New Dialog|Default Document Name" with "{0}" replaced by the untitled counter.
// A number whose name an open document already has is passed over.
std::string& default_document_name(std::string& out);
// Whether an open document other than except (may be null) has the file name (UTF-8).
bool document_name_in_use(const std::string& name, const canvas* except);
// A document of the size in a window of its own, current afterwards. mode 0 an ordinary
// document, 1 or 2 the brush creator's scratch pad; name (UTF-8) empty for the default name.
bool new_document(int16_t width, int16_t height, double resolution, int16_t width_unit, int16_t height_unit,
                  int16_t resolution_unit, uint32_t paper_color, int16_t mode, const std::string& name);
// The same canvas without a window (stroke and texture previews); null when it cannot be made.
canvas* create_document_canvas(int16_t width, int16_t height, const std::string& path, double resolution,
                               int16_t width_unit, int16_t height_unit, int16_t resolution_unit,
                               uint32_t paper_color, bool flag);
// Opens the canvas in a new document window (bounds_text: stored bounds, empty for the default
// placement) and makes it current; on failure the canvas is released and false returned.
bool open_document_window(canvas* c, bool brush_creator, const std::string& bounds_text);

// Makes the canvas (or nothing) current; nothing when it already is, or when the tool refuses.
void set_current_document(canvas* c);
// The inner step: the current edit area and canvas, and what follows them, in a fixed order.
void make_canvas_current(canvas* c);
// The open document whose file name (length-prefixed, system code page) equals the name, made
// current; false when none has it.
// A document's name as the records that name a document by it ("change_file") hold it.
void pstring_of_name(const std::string& utf8, unsigned char* out);
bool make_document_current_by_name(const unsigned char* name);

bool close_current_document(bool ask);
// Front first; false as soon as one stays open.
bool close_all_documents(bool ask);
// Every open document repaints its whole window.
void redraw_all_documents();

// The screen rectangle free for document windows: the main window's client area less the
// docked palettes and the custom windows docked along its edges.
ShortRect& document_area_rect(ShortRect& out);
// A document window's proposed frame (screen coordinates) kept clear of the custom windows
// docked along the main window's edges: held inside the document area at each edge that one is
// docked to. A move is shifted back, a resize cut at that edge. inset is how far the frame
// reaches beyond the part that must stay clear on each side (a maximised window's frame lies
// outside its parent's client area); zeros for an ordinary window.
ShortRect frame_clear_of_docked_windows(const ShortRect& frame, const ShortRect& inset, bool resized);
// Every open document window is placed again, so that it moves clear of a docked custom window
// that came or grew, and a maximised one takes back the room of one that went.
void keep_document_windows_clear();
// The default screen rectangle of a new window for the canvas.
ShortRect default_document_window_rect(canvas* c, bool brush_creator);
// Where a new window of the default place first goes once it is clear of the document windows
// already open: moved one title bar down and right for each one whose content starts there, cut
// to the room for document windows, and back at first when the cascade runs out of room.
ShortRect cascaded_document_window_rect(const ShortRect& first);
// A frame (screen coordinates) moved down, by the least, so that it covers no visible document
// window's title bar, when it still ends inside the room; true when it moved.
bool move_below_document_title_bars(ShortRect& frame, const ShortRect& room);
// A window of the default place made wider, within the room for documents, when its caption
// cannot show its whole title beside its buttons; true when it grew.
bool widen_document_window_for_title(TbxWindowRecord* window);

// A hidden document window for a private document (the clone source's opaque copy): a Toolbox
// window of the canvas's size that is never shown; null when it cannot be made.
BrslWinDocWindow* new_hidden_doc_window(canvas* c);

// The system metrics a document window's size is measured with (15 until start-up read them).
int32_t vertical_scroll_bar_width();
int32_t horizontal_scroll_bar_height();
