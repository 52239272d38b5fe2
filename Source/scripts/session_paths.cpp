/*
 * Carries file paths and names between full paths, their colon form in binary records and their
 * text form in script lines. A full path passes recordable_path and colon_path_of on its way into
 * a record, and path_of_colon_path brings it back. For text, script_print_paths_line writes the
 * strings into the line or, when that grows too long, their lengths there and their bytes in lines
 * after it. script_parse_paths_line reads both forms in the same order, so the two must change
 * together. The length byte limits a string to 255 bytes, and output buffers need room for 256.
 */
#include "scripts/session_paths.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "QZCharset.h"
#include "QZStringUTF8.h"
#include "app/dialogs/alerts.h"
#include "app/text/pstring_helpers.h"
#include "content/contents_manager.h"
#include "files/file_paths.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_file.h"

namespace {
constexpr char kPathSeparatorChar = '/';

// Keeps a name from leading out of the folder it is joined to.
bool plain_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}
// A recorded path is a length-prefixed string.
constexpr size_t kRecordedPathLimit = 255;
constexpr const char* kPathBytesWord = "path_bytes";
constexpr const char* kPathDataWord = "path_data";
constexpr const char* kPathTooLongToRecord =
    "The script cannot record this step: the file's path is longer than 255 characters. Move the file to a "
    "folder with a shorter path to record it.";
constexpr const char* kNameTooLongToRecord =
    "The script cannot record this step: the document's name is longer than 255 characters. Give the document a "
    "shorter name to record it.";

bool recordable_length(size_t length, const char* too_long) {
  if (length <= kRecordedPathLimit) return true;
  // The background session records every run: its person did not ask for a script and is not
  // stopped by an alert at every file in a deep folder.
  if (user_session_recording()) alert_message_text(too_long);
  return false;
}

// Cuts by bytes: a path of 150 is printed as pieces of 64, 64 and 22, which script_read_path_lines
// joins again.
void print_path_data_lines(const unsigned char* colon_path) {
  const std::string path(reinterpret_cast<const char*>(colon_path + 1), colon_path[0]);
  for (size_t at = 0; at < path.size(); at += kPrintedPathPiece)
    script_print_line("  " + std::string(kPathDataWord) + "  " + quoted_script_text(path.substr(at, kPrintedPathPiece)) +
                      "\n");
}

}  // namespace

TbxResult file_ref_in_user_folder(FileRef* out, const unsigned char* name) {
  if (!out || !name) return kTbxParamErr;
  // Converted before the check, because in UTF-8 a slash or backslash byte stands for that
  // character alone, while in some code pages it can be the second half of another one.
  const std::string file = w_to_utf8(mb_to_w(pstr_bytes(name)));
  if (!plain_file_name(file)) return kTbxBadNameErr;
  FileRef folder{};
  ContentsManager::Instance()->GetFolderRef(&folder, kUserContentFolder);
  return make_file_ref_in_folder(folder, TQZStringUTF8(file.c_str()), out);
}

// Must agree with what padded_pstring produces: length 3 gives 4, length 4 gives 6, and null gives
// 2 like an empty string.
int32_t session_pstring_size(const unsigned char* pstr) { return pstr ? ((pstr[0] + 2) & ~1) : 2; }

void pstr_backslash_to_colon(unsigned char* pstr) {
  if (!pstr) return;
  for (int i = 1; i <= pstr[0]; ++i)
    if (pstr[i] == kPathSeparatorChar || pstr[i] == '\\') pstr[i] = kColonPathSeparator;
}

// "C:/maps/a.txt" becomes "C::maps:a.txt". The drive's own colon now stands before another colon,
// which is how path_of_colon_path tells it from a separator.
bool colon_path_of(const std::string& path, unsigned char* out) {
  if (path.size() > kRecordedPathLimit) {
    out[0] = 0;
    return false;
  }
  out[0] = static_cast<unsigned char>(path.size());
  std::memcpy(out + 1, path.data(), path.size());
  pstr_backslash_to_colon(out);
  return true;
}

bool recordable_path(const std::string& path) { return recordable_length(path.size(), kPathTooLongToRecord); }

bool recordable_document_name(const std::string& name) {
  // Measured after conversion, since the number of bytes in the code page can differ from that in
  // UTF-8.
  return recordable_length(w_to_mb(utf8_to_w(name)).size(), kNameTooLongToRecord);
}

std::string path_of_colon_path(const unsigned char* colon_path) {
  std::string path(reinterpret_cast<const char*>(colon_path + 1), colon_path[0]);
  // A colon followed by another colon or by a separator was part of a name and stays.
  for (size_t i = 0; i < path.size(); ++i) {
    // In "C::maps:a.txt" the first colon is followed by a colon and stays, the other two become
    // separators, and the result is "C:/maps/a.txt". The walk goes forward, so the next character
    // is still the recorded one when it is looked at. A colon at the very end becomes a separator.
    if (path[i] != kColonPathSeparator) continue;
    const char next = i + 1 < path.size() ? path[i + 1] : '\0';
    if (next != kColonPathSeparator && next != kPathSeparatorChar && next != '\\') path[i] = kPathSeparatorChar;
  }
  // A name without a folder is a file of the user's content folder.
  if (path.find(kPathSeparatorChar) == std::string::npos) {
    // With no user folder known, the bare name is returned as it is.
    const std::string user = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
    if (!user.empty()) return user.back() == kPathSeparatorChar ? user + path : user + kPathSeparatorChar + path;
  }
  return path;
}

TbxResult recorded_path_to_file_spec(const unsigned char* colon_path, FileLocation* out) {
  if (!colon_path || !out) return -50;
  return tbx_path_to_file_location(path_of_colon_path(colon_path).c_str(), out, nullptr);
}

void script_print_path_line(const unsigned char* colon_path,
                            const std::function<std::string(const std::string& path_text)>& line_with) {
  script_print_paths_line({colon_path}, [&](const std::vector<std::string>& texts) { return line_with(texts[0]); });
}

// line_with may be called twice, first with the quoted texts and again with the lengths, so it
// should do nothing but build the line from what it is given.
void script_print_paths_line(const std::vector<const unsigned char*>& colon_paths,
                             const std::function<std::string(const std::vector<std::string>& path_texts)>& line_with) {
  std::vector<std::string> texts;
  for (const unsigned char* path : colon_paths) texts.push_back(quoted_script_pstring(path));
  const std::string whole = line_with(texts);
  if (whole.size() <= static_cast<size_t>(kScriptLineLimit)) {
    script_print_line(whole);
    return;
  }
  // An empty text is short and stays quoted; a length names 1 to 255 bytes.
  for (size_t i = 0; i < colon_paths.size(); ++i)
    if (colon_paths[i][0] > 0) texts[i] = std::string(kPathBytesWord) + " " + std::to_string(colon_paths[i][0]);
  script_print_line(line_with(texts));
  // Same order and same test for empty texts as above, so that each length in the line has its
  // data lines and a quoted text has none.
  for (const unsigned char* path : colon_paths)
    if (path[0] > 0) print_path_data_lines(path);
}

// A result with *data_bytes above 0 is unfinished: out is empty until script_read_path_lines fills
// it from the lines that follow. Text without the path_bytes word is left to the quoted parser,
// whose answer is returned.
bool script_parse_path_arg(ScriptTextCursor* cursor, unsigned char* out, int32_t* data_bytes) {
  *data_bytes = 0;
  script_skip_blanks(cursor);
  const bool quoted = cursor->position < cursor->end && *cursor->position == '"';
  if (quoted || !script_match_keyword(cursor, kPathBytesWord)) return script_parse_quoted_pstring(cursor, out);
  int16_t length = 0;
  if (!script_parse_short_arg(cursor, nullptr, &length, 1, static_cast<int16_t>(kRecordedPathLimit))) return false;
  out[0] = 0;
  *data_bytes = length;
  return true;
}

// The data lines come after the whole record line, so the lengths are kept until rest and the end
// of the line have been read. On false some of the outputs may already be written.
bool script_parse_paths_line(ScriptTextCursor* cursor, const std::vector<unsigned char*>& colon_paths,
                             const std::function<bool()>& rest) {
  std::vector<int32_t> data_bytes(colon_paths.size(), 0);
  for (size_t i = 0; i < colon_paths.size(); ++i)
    if (!script_parse_path_arg(cursor, colon_paths[i], &data_bytes[i])) return false;
  if ((rest && !rest()) || !script_expect_end_of_line(cursor)) return false;
  for (size_t i = 0; i < colon_paths.size(); ++i)
    if (!script_read_path_lines(cursor, colon_paths[i], data_bytes[i])) return false;
  return true;
}

// text is left alone unless the whole line was read.
bool script_parse_paths_line(ScriptTextCursor* cursor, std::string* text, const std::function<bool()>& rest) {
  unsigned char name[256] = {};
  if (!script_parse_paths_line(cursor, {name}, rest)) return false;
  text->assign(reinterpret_cast<const char*>(name + 1), name[0]);
  return true;
}

void script_print_path_line(const std::string& text,
                            const std::function<std::string(const std::string& path_text)>& line_with) {
  // A record holds at most 255 bytes of it.
  unsigned char name[256] = {};
  name[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(name + 1, text.data(), name[0]);
  script_print_path_line(name, line_with);
}

bool script_read_path_lines(ScriptTextCursor* cursor, unsigned char* out, int32_t data_bytes) {
  std::string path;
  while (static_cast<int32_t>(path.size()) < data_bytes) {
    std::string piece;
    if (!script_read_continuation_line(cursor, kPathDataWord) || !script_parse_quoted_pstring(cursor, &piece) ||
        !script_expect_end_of_line(cursor))
      return false;
    // Pieces must add up to the length exactly. For 150, pieces of 64, 64 and 22 end the loop; a
    // last piece of 23 is refused, which also keeps the total within out.
    if (static_cast<int32_t>(path.size() + piece.size()) > data_bytes) {
      set_script_error(kScriptErrorExtraText, quoted_script_text(piece));
      return false;
    }
    path += piece;
  }
  // The path stood quoted in the line and is already in out, so it must not be overwritten here.
  if (data_bytes == 0) return true;
  out[0] = static_cast<unsigned char>(path.size());
  std::memcpy(out + 1, path.data(), path.size());
  return true;
}

// Writes no header: the record's header, written before it, has to count session_pstring_size
// bytes for this field.
void session_put_pstring(ScriptSession* session, const unsigned char* pstr) {
  const std::vector<uint8_t> bytes = padded_pstring(pstr);
  session_put_bytes(session, bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}

// Unlike record_pstring, a null string is written here, as two zero bytes, so the record keeps the
// field.
void record_pstring_field(const unsigned char* pstr) {
  const std::vector<uint8_t> bytes = padded_pstring(pstr);
  record_to_all_sessions(bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}

bool session_get_pstring(ScriptSession* session, unsigned char* out, int32_t bytes_left) {
  if (!session || !out || bytes_left < 2) return false;
  unsigned char length = 0;
  if (session_get_bytes(session, &length, 1, kScriptRaw) != 0) return false;
  // Length 4 is stored in 6 bytes, of which 5 remain after the length byte. The largest size is
  // 256, so out needs 256 bytes even though the padding is no part of the text. When false is
  // returned the length byte has already been consumed.
  const int32_t stored = (length + 2) & ~1;
  if (stored > bytes_left) return false;
  out[0] = length;
  if (session_get_bytes(session, out + 1, stored - 1, kScriptRaw) != 0) return false;
  return true;
}
