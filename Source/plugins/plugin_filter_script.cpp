/*
 * Handles the "plugin_filter" script command in all its forms: parsing its text, printing it,
 * playing it, describing its fields and recording a run. record_plugin_filter picks the action by
 * mode. Parsing and recording both write through write_record, and printing and playing both read
 * through read_record, so these two must keep the same field order: size, category, name,
 * parameters. Playing finds the filter by category and title, not by a stored item number.
 */
#include "plugins/plugin_filter_script.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/text/text_conversions.h"
#include "Framework/Menu.h"
#include "plugins/filter_category_menus.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_runs.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/session_paths.h"
#include "scripts/pstring_records.h"
#include "tbx_alert.h"
#include "win32_strings.h"

namespace {

constexpr uint16_t kPluginFilterOpcodeFlags = kOpcodeNeedsDocument;
constexpr int32_t kShortSizeLimit = 32767;
constexpr int32_t kParameterPiece = 30000;
constexpr int16_t kLongSizeMarker = -1;
constexpr int16_t kCategoryBlockLabel = 447;
constexpr int16_t kNameBlockLabel = 448;
constexpr int16_t kSizeLabel = 449;

// A record as read back from a session. The strings keep their length byte, so printing and the
// alert can use them directly; the parameters leave out the pad byte.
struct FilterRecord {
  std::vector<uint8_t> category;  // length-prefixed, padded to an even size
  std::vector<uint8_t> name;
  std::vector<uint8_t> parameters;
  bool long_size = false;
};

// Empty pieces are dropped, so callers need not test for a block without bytes.
void put(ScriptSession* session, const void* data, int32_t count, int16_t conversion) {
  if (count > 0 || conversion == kScriptHeader) put_or_record(session, data, count, conversion);
}

void write_record(ScriptSession* session, const unsigned char* category, const unsigned char* name,
                  const uint8_t* bytes, int32_t n) {
  static const unsigned char kEmpty[1] = {0};
  const std::vector<uint8_t> c = padded_pstring(category ? category : kEmpty);
  const std::vector<uint8_t> m = padded_pstring(name ? name : kEmpty);
  const bool long_size = n > kShortSizeLimit;
  // Must equal the bytes that follow from this layout, pads included. With 40000 parameter bytes
  // and two empty strings of 2 bytes each, it is 40000 + 4 + 10 + 4 = 40018.
  const int32_t total = n + (n & 1) + static_cast<int32_t>(c.size() + m.size()) + 10 + (long_size ? 4 : 0);
  const ScriptRecordHeader header{kPluginFilterOpcode, 0, total};
  put(session, &header, kRecordHeaderBytes, kScriptHeader);
  const int16_t size = long_size ? kLongSizeMarker : static_cast<int16_t>(n);
  put(session, &size, 2, kScriptWords);
  if (long_size) put(session, &n, 4, kScriptLongs);
  put(session, c.data(), static_cast<int32_t>(c.size()), kScriptRaw);
  put(session, m.data(), static_cast<int32_t>(m.size()), kScriptRaw);
  // The block goes out in pieces of at most 30000 bytes; 70000 bytes make 30000, 30000 and 10000.
  for (int32_t done = 0; done < n; done += kParameterPiece)
    put(session, bytes + done, std::min(kParameterPiece, n - done), kScriptRaw);
  const uint8_t zero = 0;
  if (n & 1) put(session, &zero, 1, kScriptRaw);
}

// Restores the stored form of a string, so its size is also the space it takes in the record:
// "Blur" gives 6 bytes, the length, four characters and a pad.
std::vector<uint8_t> as_padded(const std::string& text) {
  unsigned char p[256] = {};
  p[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
  return padded_pstring(p);
}

// Starts at the size field, so the header must already have been read. On false the record may be
// partly filled and is not to be used.
bool read_record(ScriptSession* session, FilterRecord& r) {
  int16_t size = 0;
  if (session_get_bytes(session, &size, 2, kScriptWords) != kSessionDelivered) return false;
  int32_t n = size;
  r.long_size = size == kLongSizeMarker;
  if (r.long_size && session_get_bytes(session, &n, 4, kScriptLongs) != kSessionDelivered) return false;
  // Checked before the allocation, so a damaged size cannot ask for a huge block. A negative short
  // other than the -1 marker also ends here.
  if (n < 0 || n > kPluginFilterSizeLimit) return false;
  std::string category, name;
  if (session_get_pstring(session, &category) != kSessionDelivered) return false;
  if (session_get_pstring(session, &name) != kSessionDelivered) return false;
  r.category = as_padded(category);
  r.name = as_padded(name);
  try {
    r.parameters.assign(static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  for (int32_t done = 0; done < n; done += kParameterPiece)
    if (session_get_bytes(session, r.parameters.data() + done, std::min(kParameterPiece, n - done), kScriptRaw) !=
        kSessionDelivered)
      return false;
  // Only an odd count has a pad byte. It is read so that the session stands at the end of the
  // record.
  uint8_t pad = 0;
  return !(n & 1) || session_get_bytes(session, &pad, 1, kScriptRaw) == kSessionDelivered;
}

// Needs at least two bytes, which padding to an even size gives even for an empty string.
std::string text_of(const std::vector<uint8_t>& p) { return std::string(reinterpret_cast<const char*>(&p[1]), p[0]); }

// The whole command is parsed before anything is written, so a faulty line leaves no half record
// in the session.
bool compile(ScriptSession* session, ScriptTextCursor* cursor) {
  unsigned char category[256] = {}, name[256] = {};
  int32_t n = 0;
  if (!script_parse_paths_line(cursor, {category, name},
                               [&] { return script_parse_long_arg(cursor, "size", &n, 0, kPluginFilterSizeLimit); }))
    return false;
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // With size 0 no hex lines are expected.
  if (n > 0 && (!script_read_hex_lines(cursor, bytes.data(), bytes.size()) || !script_expect_end_of_line(cursor)))
    return false;
  write_record(session, category, name, bytes.data(), n);
  return true;
}

void print(const FilterRecord& r) {
  script_print_name_pair_line("plugin_filter", r.category.data(), r.name.data(), r.parameters.size());
  script_print_hex_lines(r.parameters.data(), r.parameters.size());
}

// Integrated filters are found in the category submenu of the record's category (the menu of
// filters without one for an empty category) under their titles.
bool play(const FilterRecord& r) {
  const std::wstring name = plat::widen(text_of(r.name));
  const std::wstring category = plat::widen(text_of(r.category));
  const FilterCategoryMenus& menus = filter_category_menus();
  for (int16_t id = kFilterCategoryMenu; id <= menus.highest_id; ++id) {
    const FilterCategorySlot& slot = menus.slots[id - kFilterCategoryMenu];
    // A submenu matches by its title. The first menu also matches an empty category, whatever its
    // own title is.
    const bool named = slot.menu && Vantyr::Brisal::Framework::get_menu_title_unicode(slot.menu) == category;
    if (!named && !(id == kFilterCategoryMenu && category.empty())) continue;
    // Item numbers count from 1 and start afresh in each submenu, so the third entry is run as
    // item 3 of that menu. If the name is not there, the search goes on to later menus.
    int16_t position = 0;
    for (PluginEntry* e = slot.list.first; e; e = e->next) {
      ++position;
      if (e->title == name) {
        // Finding the filter counts as success; the result of the run itself is not looked at.
        run_plugin_list_item(position, id);
        return true;
      }
    }
  }
  tbx_set_alert_params(r.name.data(), r.category.data(), nullptr, nullptr);
  show_alert(kPluginFilterMissingAlert);
  return false;
}

// Each position is taken before its field is read, since that is where the description has to
// point. The fields are passed in the order read_record takes them, and the first failed read ends
// the description.
void describe(ScriptSession* session) {
  const int32_t start = session_tell(session);
  int16_t size = 0;
  if (session_get_bytes(session, &size, 2, kScriptWords) != kSessionDelivered) return;
  int32_t n = size;
  if (size == kLongSizeMarker) {
    // The long size lies after the marker word, so its position is taken anew and not from the
    // start.
    const int32_t at = session_tell(session);
    if (session_get_bytes(session, &n, 4, kScriptLongs) != kSessionDelivered) return;
    describe_script_long_param(kSizeLabel, at, 0, kPluginFilterSizeLimit);
  } else {
    describe_script_short_param(kSizeLabel, start, 0, kShortSizeLimit);
  }
  std::string text;
  int32_t at = session_tell(session);
  if (session_get_pstring(session, &text) != kSessionDelivered) return;
  describe_script_data_block(kCategoryBlockLabel, at, static_cast<int32_t>(as_padded(text).size()));
  at = session_tell(session);
  if (session_get_pstring(session, &text) != kSessionDelivered) return;
  describe_script_data_block(kNameBlockLabel, at, static_cast<int32_t>(as_padded(text).size()));
}

}  // namespace

bool record_plugin_filter(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      // The opcode is registered only once the name has been accepted, and both must succeed.
      return register_script_command_name("plugin_filter", record_plugin_filter) == 0 &&
             register_script_opcode(kPluginFilterOpcode, record_plugin_filter, kPluginFilterOpcodeFlags) == 0;
    case kScriptParse:
      return compile(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: {
      FilterRecord r;
      if (!read_record(session, r)) return false;
      print(r);
      return true;
    }
    case kScriptPlay: {
      FilterRecord r;
      if (!read_record(session, r)) return false;
      return play(r);
    }
    case kScriptDescribe:
      describe(session);
      return true;
    // Modes not handled here count as done and not as failures.
    default:
      return true;
  }
}

void append_plugin_filter_record(const unsigned char* category, const unsigned char* name, const void* parameters,
                                 int32_t count) {
  if (!parameters) count = 0;
  // There is no target session here, so null is passed on. Sharing write_record with compile gives
  // a recorded run the same layout as a parsed one.
  write_record(nullptr, category, name, static_cast<const uint8_t*>(parameters), count);
}
