// The program's edit areas by Toolbox window, and the current one: the view of the front
// document, through which most of the program reaches the front document's view. Interface
// thread only.
#pragma once

#include <map>

class BrslEditArea;
struct TbxWindowRecord;

// Ordered by the window reference; each edit area enters itself when made and leaves when
// destroyed.
std::map<TbxWindowRecord*, BrslEditArea*>& edit_area_registry();
// Null for a window without an edit area.
BrslEditArea* edit_area_for_window(TbxWindowRecord* window);

// The edit area of the front document window; null when no document is open.
BrslEditArea* current_edit_area();
// Only the document lifecycle changes it, as a document becomes current or the last one closes.
void set_current_edit_area(BrslEditArea* area);

class canvas;
// The edit area of the canvas's document window; null without one.
BrslEditArea* edit_area_of(const canvas* c);

class BrslDocWindow;
// The document window of the current edit area; null when no document is open.
BrslDocWindow* front_document_window();
