// The documents the welcome window opens by their path: a template, or a file of the recent
// list.
#pragma once

#include <cstdint>

// Opens the file at the path (after stripping prefix from it) in a document window of its own,
// which becomes the current document; 1 when it was opened, 0 otherwise.
int16_t open_document_from_path(const char* path, const char* prefix, int16_t flags);
