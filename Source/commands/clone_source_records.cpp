/*
 * Turns a document's file name into a length-prefixed byte string and sends it out as a script
 * record, a header followed by the padded name. The overload taking raw name bytes does the
 * writing; the others prepare its arguments.
 */
#include "commands/clone_source_records.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/text/text_conversions.h"
#include "document/tree/canvas.h"
#include "QZCharset.h"
#include "scripts/pstring_records.h"
#include "scripts/session_script.h"

void clone_source_record_name(const canvas* source, unsigned char* out) {
  out[0] = 0;
  if (!source) return;
  const std::string bytes = w_to_mb(utf8_to_w(source->file_name));
  // The length has to fit in one byte, so 300 converted bytes are stored as a prefix of 255 and
  // the first 255 bytes, exactly filling the 256 of out.
  const size_t length = std::min<size_t>(bytes.size(), 255);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, bytes.data(), length);
}

void put_set_clone_source(ScriptSession* session, const unsigned char* name, int16_t sub_code) {
  if (!session && !any_session_recording()) return;
  const std::vector<uint8_t> bytes = padded_pstring(name);
  const ScriptRecordHeader header{kSetCloneSourceOpcode, sub_code, static_cast<int32_t>(kRecordHeaderBytes + bytes.size())};
  put_or_record(session, &header, sizeof header, kScriptHeader);
  put_or_record(session, bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}

void put_set_clone_source(ScriptSession* session, const canvas* source, int16_t sub_code) {
  if (!source) return;
  unsigned char name[256] = {};
  clone_source_record_name(source, name);
  put_set_clone_source(session, name, sub_code);
}

void record_set_clone_source(canvas* source) { put_set_clone_source(nullptr, source, 0); }
