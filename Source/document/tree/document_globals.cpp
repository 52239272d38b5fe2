/*
 * Defines the shared picture and canvas pointers, null until something sets them.
 */
#include "document/tree/document_globals.h"

picture* paint_target = nullptr;
canvas* paint_canvas = nullptr;
picture* clone_source = nullptr;
canvas* current_canvas = nullptr;

