/*
 * Closes the window of the current canvas; without a canvas or window the answer is false.
 */
#include "windows/document_closing.h"

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "windows/BrslWinDocWindow.h"

bool close_current_document(bool ask) {
  canvas* c = current_canvas;
  BrslWinDocWindow* window = c ? c->get_doc_window() : nullptr;
  return window && window->Close(ask);
}
