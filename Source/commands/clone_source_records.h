// The session record of the clone-source choice of the File menu: "set_clone_source" names the
// document that became the clone source by its file name.
#pragma once

#include <cstdint>

class canvas;

constexpr int16_t kSetCloneSourceOpcode = 76;

// The document's file name as the record holds it: length-prefixed, in the system code page, at
// most 255 bytes. out holds 256 bytes.
void clone_source_record_name(const canvas* source, unsigned char* out);
// Appends the record naming the document to every recording session.
void record_set_clone_source(canvas* source);
