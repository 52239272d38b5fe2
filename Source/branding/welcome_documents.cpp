/*
 * Turns a path into a document window: it strips an optional prefix, resolves the location, opens
 * the document and shows it, returning 0 at the first step that fails.
 */
#include "branding/welcome_documents.h"

#include <cstring>
#include <string>

#include "app/files/file_references.h"
#include "files/open_flow.h"
#include "windows/document_lifecycle.h"

int16_t open_document_from_path(const char* path, const char* prefix, int16_t) {
  if (!path || !*path) return 0;
  std::string file = path;
  if (prefix && *prefix && file.compare(0, std::strlen(prefix), prefix) == 0) file.erase(0, std::strlen(prefix));
  FileLocation location{};
  if (file_spec_from_path(file.c_str(), &location) != 0) return 0;
  OpenRequest request;
  canvas* document = open_document(&location, request);
  // No window is made for a null document or for kChoseForPlace; both count as not opened.
  if (!document || document == kChoseForPlace) return 0;
  return open_document_window(document, false, "") ? 1 : 0;
}
