// The open documents: the document list (every open canvas, newest first, linked through the
// canvas's list link), the Window menu's list of ordinary documents in the order they were
// opened, the current document and the windows that open and close them. Interface thread only.
#pragma once

#include <string>
#include <vector>

#include "document/tree/ListNode.h"
#include "ShortRect.h"

class BrslEditArea;
class BrslWinDocWindow;
class canvas;

ListHead& document_list();
// The canvas of a node of the document list.
canvas* document_of_link(ListNode* node);
// The edit areas of the open ordinary documents (never the brush creator's scratch pad).
std::vector<BrslEditArea*>& window_menu_documents();

// Opens the canvas in a new document window placed by the bounds text ("left top right bottom"
// as the canvas writes it; empty: the default placement) and makes it current. On failure the
// canvas is released and false returned.
bool open_document_window(canvas* c, bool brush_creator, const std::string& bounds_text);
// The default screen rectangle of a new window for the canvas: the largest fraction of the image
// (1, 2/3, 1/2 down to 0.0425) whose window fits the screen, at least 100 pixels each way.
ShortRect default_document_window_rect(canvas* c, bool brush_creator);

// Makes the canvas (or nothing) the current document; nothing when it already is.
void set_current_document(canvas* c);
// The inner step: the current edit area and canvas, and what follows the current document.
void make_canvas_current(canvas* c);
// The open document whose file name (length-prefixed, system code page) equals the name, made
// current; false when none has it.
bool make_document_current_by_name(const unsigned char* name);

// Closes every document, front first; false as soon as one stays open.
bool close_all_documents(bool ask);
// Every open document repaints its whole window.
void redraw_all_documents();

// A hidden document window for a private document (the clone source's opaque copy), over a
// Toolbox window of the canvas's size that is never shown; null when it cannot be made.
BrslWinDocWindow* new_hidden_doc_window(canvas* c);
