/*
 * Reads a settings file into an XmlFile's document and writes it back whole. load_xml_file
 * collects the bytes, splits off a byte-order mark, parses and checks the result; on each refusal
 * it leaves a document with just a declaration. The mark is remembered in the XmlFile, where
 * xml_file_text finds it when save_xml_file asks for the bytes to write. Loading never changes the
 * file on disk: after Unusable, the caller has to call set_aside_unusable_file before a save
 * replaces the bad file.
 */
#include "Framework/XmlFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/dialogs/alerts.h"
#include "app/frame/host_globals.h"
#include "kernel_paths.h"

namespace Vyr {

namespace {

constexpr unsigned char kUtf8Bom[] = {0xEF, 0xBB, 0xBF};
// parse_full keeps comments, processing instructions, the declaration and the doctype, so a save
// writes them back. The second flag keeps blank text that is an element's only child, while the
// indentation between elements is dropped.
constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata_single;

void start_empty(XmlFile& file) {
  pugi::xml_document& document = file.Document();
  document.reset();
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  file.SetHadByteOrderMark(false);
}

// The whole file, or false when it does not open or exceeds the limit (then *too_big is set).
bool read_whole_file(const std::string& path, std::string* bytes, bool* too_big) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes->append(buffer, n);
    // Exactly 16 MiB passes; one byte more ends the reading. The function still returns true then,
    // so the caller must test too_big to learn that the bytes are incomplete.
    if (bytes->size() > kMaxSettingsFileBytes) {
      *too_big = true;
      break;
    }
  }
  std::fclose(f);
  return true;
}

// Deeper than any settings file: such a document is refused before anyone walks it.
bool deeper_than_limit(const pugi::xml_document& document) {
  struct DepthWalker : pugi::xml_tree_walker {
    bool too_deep = false;
    bool for_each(pugi::xml_node&) override {
      // Children of the document, the root element among them, have depth 0, so a node at depth
      // 256 passes and one at 257 ends the traversal.
      if (depth() > kMaxSettingsFileDepth) {
        too_deep = true;
        return false;
      }
      return true;
    }
  } walker;
  const_cast<pugi::xml_document&>(document).traverse(walker);
  return walker.too_deep;
}

// A file without a root element is still a settings file when it holds only a declaration,
// comments or processing instructions; stray text makes it something else.
bool holds_only_markup(const char* data, size_t size) {
  // The second parse gets its own document, so the caller's stays as it is. parse_fragment accepts
  // text at the top level, where the loop can then see it.
  pugi::xml_document fragment;
  if (!fragment.load_buffer(data, size, kParseOptions | pugi::parse_fragment, pugi::encoding_auto))
    return false;
  for (pugi::xml_node node : fragment.children()) {
    if (node.type() != pugi::node_pcdata && node.type() != pugi::node_cdata) continue;
    const char* text = node.value();
    // Compares the run of leading blanks with the whole length: a line feed and two spaces give 3
    // and 3 and pass, while "x" gives 0 and 1 and fails.
    if (std::strspn(text, " \t\r\n") != std::strlen(text)) return false;
  }
  return true;
}

// Receives the printed document in pieces and appends them, so a byte-order mark already in the
// string stays in front. Looking at single bytes is enough, since UTF-8 never uses the carriage
// return's value inside a longer character.
class TextWriter : public pugi::xml_writer {
 public:
  explicit TextWriter(std::string* out) : out_(out) {}
  void write(const void* data, size_t size) override {
    // The printer leaves carriage returns of text raw, and a reader turns them into line feeds.
    const char* p = static_cast<const char*>(data);
    for (size_t i = 0; i < size; ++i) {
      if (p[i] == '\r')
        out_->append("&#13;");
      else
        out_->push_back(p[i]);
    }
  }

 private:
  std::string* out_;
};

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes: if 4 of 10 go out, the next round starts at offset
    // 4 and asks for 6. An interrupted call is repeated with done unchanged.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::vector<std::wstring>& reported() {
  // Never deleted, so the reference handed out by unusable_files_reported stays valid even while
  // static objects are destroyed at exit.
  static auto* list = new std::vector<std::wstring>;
  return *list;
}

std::wstring file_name_of(const std::wstring& path) {
  const size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

XmlFileState load_xml_file(XmlFile& file, const std::wstring& path) {
  std::string bytes;
  bool too_big = false;
  if (!read_whole_file(w_to_utf8(path), &bytes, &too_big)) {
    start_empty(file);
    return XmlFileState::Missing;
  }
  if (too_big) {
    start_empty(file);
    return XmlFileState::Unusable;
  }
  const bool bom = bytes.size() >= 3 && std::memcmp(bytes.data(), kUtf8Bom, 3) == 0;
  const char* data = bytes.data() + (bom ? 3 : 0);
  const size_t size = bytes.size() - (bom ? 3 : 0);
  pugi::xml_document& document = file.Document();
  document.reset();
  pugi::xml_parse_result result =
      document.load_buffer(data, size, kParseOptions, pugi::encoding_auto);
  bool usable =
      result.status == pugi::status_ok ||
      (result.status == pugi::status_no_document_element && holds_only_markup(data, size));
  if (usable && deeper_than_limit(document)) usable = false;
  if (!usable) {
    start_empty(file);
    return XmlFileState::Unusable;
  }
  file.SetHadByteOrderMark(bom);
  return XmlFileState::Read;
}

std::string xml_file_text(XmlFile& file) {
  std::string text;
  if (file.HadByteOrderMark()) text.assign(reinterpret_cast<const char*>(kUtf8Bom), 3);
  TextWriter writer(&text);
  // format_no_declaration only stops the printer from adding a declaration of its own; one held as
  // a node, such as start_empty's, is still written.
  file.Document().save(writer, "    ", pugi::format_indent | pugi::format_no_declaration,
                       pugi::encoding_utf8);
  return text;
}

bool save_xml_file(XmlFile& file, const std::wstring& path) {
  const std::filesystem::path target(w_to_utf8(path));
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The error code decides, not the return value, which is also false when the folder already
  // exists.
  if (error) return false;
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the six X's in place, so from here on the string holds the real name that the
  // rename and the cleanup need. The file lies beside the target because rename cannot cross file
  // systems.
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  ::fchmod(fd, 0644);
  // The bytes must reach the disk before the rename makes them the settings file. The close stands
  // on its own line so that it also runs after a failed write.
  const bool written = write_all(fd, xml_file_text(file)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

std::wstring set_aside_unusable_file(const std::wstring& path) {
  const std::wstring aside = path + L".bad";
  const bool moved = std::rename(w_to_utf8(path).c_str(), w_to_utf8(aside).c_str()) == 0;
  // Recorded even when the move failed, and once per call, so a path set aside twice is listed
  // twice.
  reported().push_back(path);
  if (host_globals().mainWindow) {
    std::string text =
        "The settings file \"" + plat::display_text_from_utf8(w_to_utf8(file_name_of(path))) + "\" could not be read";
    text += moved ? " and was kept as \"" + plat::display_text_from_utf8(w_to_utf8(file_name_of(aside))) + "\"." : ".";
    text += " The default settings are used.";
    alert_message_text(text.c_str());
  }
  return moved ? aside : std::wstring();
}

const std::vector<std::wstring>& unusable_files_reported() { return reported(); }

}  // namespace Vyr
