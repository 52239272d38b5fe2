// The menus whose items come and go with the program's state: the Templates submenu of the File
// menu, the open documents at the end of the Window menu, the clone-source submenu with the
// command that makes a document the clone source, and its session-script command.
#pragma once

#include <cstdint>
#include <string>

class canvas;
struct ScriptRecordHeader;
struct ScriptSession;


// One item per template file of the workspace; after every workspace load.
void build_template_menu();
// The template of an item (from 1) opened as a new untitled document; other items do nothing.
void open_template_item(int16_t item);
// 1 when the file was opened.
int16_t open_template_file(const char* path);
// The Window menu's document items and the whole clone-source submenu, after a document opened,
// closed, changed its name or became the current one.
void rebuild_document_menus();
// The document becomes the clone source with its effects: the change bit, the impasto redraw,
// the reference points.
void make_clone_source(canvas* source);
// The document becomes the clone source, the choice is recorded and the submenu's check marks
// move; null does nothing.
void set_clone_source_document(canvas* source);
// The session-script command "set_clone_source" (opcode 76).
bool set_clone_source_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
