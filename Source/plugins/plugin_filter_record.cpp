/*
 * Writes one filter run to the sessions being recorded, as a header, a size, the padded category
 * and name, and the parameter bytes. The total in the header is worked out before anything is
 * written, so it must agree with the pieces that follow.
 */
#include "plugins/plugin_filter_record.h"

#include <algorithm>

#include "scripts/session_script.h"

namespace {

constexpr int32_t kPieceBytes = 30000;
constexpr int32_t kShortSizeLimit = 32767;

// A length byte and the characters, with a zero byte when that makes the item's length even.
int32_t padded_length(const unsigned char* s) { return s[0] + 1 + ((s[0] + 1) & 1); }

void put_padded(const unsigned char* s) {
  const unsigned char zero = 0;
  record_to_all_sessions(s, s[0] + 1, kScriptRaw);
  if ((s[0] + 1) & 1) record_to_all_sessions(&zero, 1, kScriptRaw);
}

}  // namespace

void append_plugin_filter_record(const unsigned char* category, const unsigned char* name, const void* parameters,
                                 int32_t count) {
  static const unsigned char empty[1] = {0};
  if (!category) category = empty;
  if (!name) name = empty;
  // A missing block or a negative count is recorded as a run without parameters.
  if (!parameters || count < 0) count = 0;
  const bool long_size = count > kShortSizeLimit;
  // The total includes the padding. For 5 parameter bytes, "Blur" and "Soft" it is 5 + 1 + 6 + 6 +
  // 10 = 28.
  const ScriptRecordHeader header{kPluginFilterOpcode, 0,
                                  count + (count & 1) + padded_length(category) + padded_length(name) + 10 +
                                      (long_size ? 4 : 0)};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  // A count above 32767 does not fit the short size, so -1 stands there and the real count follows
  // as a long.
  const int16_t size = long_size ? int16_t{-1} : static_cast<int16_t>(count);
  record_to_all_sessions(&size, sizeof size, kScriptWords);
  if (long_size) record_to_all_sessions(&count, sizeof count, kScriptLongs);
  put_padded(category);
  put_padded(name);
  const auto* bytes = static_cast<const unsigned char*>(parameters);
  for (int32_t at = 0; at < count; at += kPieceBytes)
    record_to_all_sessions(bytes + at, std::min(kPieceBytes, count - at), kScriptRaw);
  const unsigned char zero = 0;
  if (count & 1) record_to_all_sessions(&zero, 1, kScriptRaw);
}
