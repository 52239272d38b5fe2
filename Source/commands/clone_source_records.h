// The session record of the clone-source choice of the File menu: "set_clone_source" names the
// document that became the clone source by its file name.
#pragma once

#include <cstdint>

class canvas;

struct ScriptSession;

constexpr int16_t kSetCloneSourceOpcode = 76;
// The record's sub-code for a movie clone source, which follows the current movie's frames; a
// plain clone source has 0.
constexpr int16_t kCloneSourceFollowsFrames = 1;

// The document's file name as the record holds it: length-prefixed, in the system code page, at
// most 255 bytes. out holds 256 bytes.
void clone_source_record_name(const canvas* source, unsigned char* out);
// The record naming a document by such a name, with its sub-code: into the session, or with none
// into every recording session.
void put_set_clone_source(ScriptSession* session, const unsigned char* name, int16_t sub_code);
void put_set_clone_source(ScriptSession* session, const canvas* source, int16_t sub_code);
// Appends the record naming the document (a plain clone source) to every recording session.
void record_set_clone_source(canvas* source);
