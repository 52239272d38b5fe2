/*
 * Converts the registry tree to text and back. write_registry_text walks each root through
 * write_key, giving a key a bracketed section with one line per value; read_registry_text goes
 * line by line, finds or creates the key for each section and adds the values that
 * parse_value_line reads through a LineReader. The writer's escapes and type words must match the
 * reader's, or saved values would not load again. Reading merges into the roots it is given.
 */
#include "registry_text.h"

#include <cstdio>
#include <cwctype>

#include "win32_registry.h"
#include "win32_strings.h"

namespace plat {

// Decides which member of a RegistryValue holds the data: text for these types, bytes for the
// others.
bool is_string_kind(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// towlower follows the current C locale. Children are keyed by this result, so insertions,
// look-ups and removals must all use it, and changing the folding would make keys already in a
// tree unreachable.
std::wstring fold_registry_name(std::wstring_view name) {
  std::wstring out(name);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return to_lower_ascii(out);
}

// The roots' names are also the first part of the section paths, so they must be names
// key_for_path recognises.
RegistryRoots make_empty_registry_roots() {
  RegistryRoots roots;
  roots.machine = std::make_shared<RegistryKey>();
  roots.machine->name = L"HKEY_LOCAL_MACHINE";
  roots.user = std::make_shared<RegistryKey>();
  roots.user->name = L"HKEY_CURRENT_USER";
  roots.classes = std::make_shared<RegistryKey>();
  roots.classes->name = L"HKEY_CLASSES_ROOT";
  return roots;
}

namespace {

struct StringKind {
  DWORD type;
  const char* name;
};
// Declared once: the writer and the reader both use it.
constexpr StringKind kStringKinds[] = {
    {REG_SZ, "sz"}, {REG_EXPAND_SZ, "expand_sz"}, {REG_MULTI_SZ, "multi_sz"}};

// The counterpart of LineReader::quoted. Line breaks have to be escaped because the reader cuts
// the text at newlines before it looks at quotes. Other control characters become two hex digits,
// so character 1 is written as \x01.
void append_quoted(std::string& out, std::wstring_view text) {
  out += '"';
  for (wchar_t c : text) {
    switch (c) {
      case L'\\': out += "\\\\"; break;
      case L'"': out += "\\\""; break;
      case L'\0': out += "\\0"; break;
      case L'\n': out += "\\n"; break;
      case L'\r': out += "\\r"; break;
      case L'\t': out += "\\t"; break;
      default:
        if (static_cast<uint32_t>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += to_utf8(std::wstring_view(&c, 1));
        }
    }
  }
  out += '"';
}

// Bytes 1 and 171 become "01,ab"; no bytes give an empty string.
void append_hex(std::string& out, const std::vector<uint8_t>& bytes) {
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", bytes[i]);
    out += buf;
  }
}

void write_key(std::string& out, const RegistryKey& key, const std::wstring& path) {
  // A key that has only sub-keys gets no section, since reading a child's path creates it again. A
  // key with neither values nor children must be written, or it would be lost.
  if (!key.values.empty() || key.children.empty()) {
    out += '[';
    out += to_utf8(path);
    out += "]\n";
    for (const RegistryValue& v : key.values) {
      if (v.name.empty())
        out += '@';
      else
        append_quoted(out, v.name);
      out += '=';
      const StringKind* sk = nullptr;
      for (const StringKind& k : kStringKinds)
        if (k.type == v.type) sk = &k;
      if (sk) {
        // The usual final terminator is left out and implied; text without one is marked -raw.
        // "abc" with its terminator is written as sz:"abc", without it as sz-raw:"abc". Only one
        // terminator is dropped, so the inner ones of a multi_sz appear as \0.
        bool terminated = !v.text.empty() && v.text.back() == L'\0';
        out += sk->name;
        out += terminated ? ":" : "-raw:";
        append_quoted(out, terminated ? std::wstring_view(v.text).substr(0, v.text.size() - 1)
                                      : std::wstring_view(v.text));
      } else if (v.type == REG_DWORD && v.bytes.size() == 4) {
        // The bytes are in little-endian order: 01 02 00 00 is written as dword:00000201. The top
        // byte is cast first so that the shift does not reach an int's sign bit.
        uint32_t d = v.bytes[0] | (v.bytes[1] << 8) | (v.bytes[2] << 16) |
                     (static_cast<uint32_t>(v.bytes[3]) << 24);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", d);
        out += buf;
      } else if (v.type == REG_BINARY) {
        out += "hex:";
        append_hex(out, v.bytes);
      } else {
        // Also takes a REG_DWORD whose data is not 4 bytes long, keeping its exact length.
        out += "hex(" + std::to_string(v.type) + "):";
        append_hex(out, v.bytes);
      }
      out += '\n';
    }
    out += '\n';
  }
  for (const auto& [folded, child] : key.children) write_key(out, *child, path + L"\\" + child->name);
}

// A cursor over one line.
struct LineReader {
  std::string_view s;
  size_t pos = 0;

  bool eat(char c) {
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool eat_word(std::string_view w) {
    if (s.substr(pos, w.size()) == w) {
      pos += w.size();
      return true;
    }
    return false;
  }
  // Moves past blanks as well as testing, so callers lose their position. Accepting \r lets files
  // with CRLF line ends load.
  bool at_end() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r')) ++pos;
    return pos == s.size();
  }

  bool quoted(std::wstring& out) {
    if (!eat('"')) return false;
    // Plain bytes are gathered and decoded together, because a character may span several UTF-8
    // bytes; the run is flushed at each escape and at the closing quote.
    std::string utf8;
    while (pos < s.size()) {
      char c = s[pos++];
      if (c == '"') {
        out += from_utf8(utf8);
        return true;
      }
      if (c != '\\') {
        utf8 += c;
        continue;
      }
      if (pos >= s.size()) return false;
      char e = s[pos++];
      wchar_t w;
      switch (e) {
        case '\\': w = L'\\'; break;
        case '"': w = L'"'; break;
        // Takes just the one digit, so \01 is a null followed by the character 1.
        case '0': w = L'\0'; break;
        case 'n': w = L'\n'; break;
        case 'r': w = L'\r'; break;
        case 't': w = L'\t'; break;
        case 'x': {
          if (pos + 2 > s.size()) return false;
          unsigned v = 0;
          if (std::sscanf(std::string(s.substr(pos, 2)).c_str(), "%2x", &v) != 1) return false;
          pos += 2;
          w = static_cast<wchar_t>(v);
          break;
        }
        default: return false;
      }
      out += from_utf8(utf8);
      utf8.clear();
      out += w;
    }
    return false;
  }

  // Blanks around pairs and a trailing comma are accepted, but two pairs need a comma between
  // them. An empty list is valid and gives no bytes.
  bool hex_bytes(std::vector<uint8_t>& out) {
    while (!at_end()) {
      auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      if (pos + 2 > s.size()) return false;
      int hi = digit(s[pos]), lo = digit(s[pos + 1]);
      if (hi < 0 || lo < 0) return false;
      out.push_back(static_cast<uint8_t>(hi * 16 + lo));
      pos += 2;
      if (!eat(',') && !at_end()) return false;
    }
    return true;
  }
};

// Finds the key for a section path and creates what is missing on the way; null for an unknown
// root. A key that exists keeps its first spelling, and empty parts are skipped.
std::shared_ptr<RegistryKey> key_for_path(RegistryRoots& roots, std::wstring_view path) {
  size_t cut = path.find(L'\\');
  std::wstring root(path.substr(0, cut));
  std::shared_ptr<RegistryKey> key;
  if (iequals(root, std::wstring_view(L"HKEY_LOCAL_MACHINE")) || iequals(root, std::wstring_view(L"HKLM")))
    key = roots.machine;
  else if (iequals(root, std::wstring_view(L"HKEY_CURRENT_USER")) || iequals(root, std::wstring_view(L"HKCU")))
    key = roots.user;
  else if (iequals(root, std::wstring_view(L"HKEY_CLASSES_ROOT")) || iequals(root, std::wstring_view(L"HKCR")))
    key = roots.classes;
  else
    return nullptr;
  while (cut != std::wstring_view::npos) {
    size_t next = path.find(L'\\', cut + 1);
    std::wstring_view part = path.substr(cut + 1, next == std::wstring_view::npos ? next : next - cut - 1);
    cut = next;
    if (part.empty()) continue;
    std::wstring folded = fold_registry_name(part);
    auto it = key->children.find(folded);
    if (it == key->children.end()) {
      auto child = std::make_shared<RegistryKey>();
      child->name = std::wstring(part);
      child->parent = key;
      it = key->children.emplace(folded, child).first;
    }
    key = it->second;
  }
  return key;
}

bool parse_value_line(LineReader& r, RegistryValue& v) {
  if (!r.eat('@')) {
    if (!r.quoted(v.name)) return false;
  }
  if (!r.eat('=')) return false;
  for (const StringKind& k : kStringKinds) {
    std::string word = k.name;
    // The colon is part of the comparison so that only a whole type word matches; the 5 is the
    // length of "-raw:".
    if (r.s.substr(r.pos, word.size() + 1) == word + ":" ||
        r.s.substr(r.pos, word.size() + 5) == word + "-raw:") {
      r.pos += word.size();
      bool raw = r.eat_word("-raw");
      r.eat(':');
      v.type = k.type;
      if (!r.quoted(v.text)) return false;
      if (!raw) v.text += L'\0';
      return r.at_end();
    }
  }
  if (r.eat_word("dword:")) {
    std::string digits(r.s.substr(r.pos));
    while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
    // At most 8 digits, so the number fits 32 bits. Fewer are allowed: dword:1f gives the bytes 1f
    // 00 00 00.
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    uint32_t d = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    v.type = REG_DWORD;
    v.bytes = {static_cast<uint8_t>(d), static_cast<uint8_t>(d >> 8),
               static_cast<uint8_t>(d >> 16), static_cast<uint8_t>(d >> 24)};
    return true;
  }
  if (r.eat_word("hex:")) {
    v.type = REG_BINARY;
    return r.hex_bytes(v.bytes);
  }
  if (r.eat_word("hex(")) {
    size_t close = r.s.find("):", r.pos);
    if (close == std::string_view::npos) return false;
    std::string num(r.s.substr(r.pos, close - r.pos));
    if (num.empty() || num.find_first_not_of("0123456789") != std::string::npos) return false;
    v.type = static_cast<DWORD>(std::stoul(num));
    r.pos = close + 2;
    return r.hex_bytes(v.bytes);
  }
  return false;
}

}  // namespace

std::string write_registry_text(const RegistryRoots& roots) {
  std::string out = "# Brisal registry\n\n";
  for (const auto* root : {&roots.machine, &roots.user, &roots.classes})
    write_key(out, **root, (*root)->name);
  return out;
}

// A bad line does not stop the reading: the rest is still loaded, the result is false and error
// keeps the first problem only.
bool read_registry_text(std::string_view text, RegistryRoots& roots, std::string* error) {
  bool ok = true;
  std::shared_ptr<RegistryKey> current;
  size_t line_no = 0;
  auto fail = [&](const char* what) {
    if (ok && error) *error = "line " + std::to_string(line_no) + ": " + what;
    ok = false;
  };
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_no;
    LineReader r{line};
    if (r.at_end()) continue;
    // at_end has moved past the leading blanks, so the position is set again here. The line holds
    // something other than blanks, so line[r.pos] below is in range.
    r.pos = 0;
    while (r.pos < line.size() && (line[r.pos] == ' ' || line[r.pos] == '\t')) ++r.pos;
    char first = line[r.pos];
    if (first == '#' || first == ';') continue;
    if (first == '[') {
      // Searching from the right lets a key name contain a closing bracket: [HKCU\a]b] names the
      // key a]b.
      size_t close = line.rfind(']');
      if (close == std::string_view::npos || close <= r.pos) {
        fail("unclosed key name");
        // Without this, the values after a broken header would land in the preceding key.
        current = nullptr;
        continue;
      }
      current = key_for_path(roots, from_utf8(line.substr(r.pos + 1, close - r.pos - 1)));
      if (!current) fail("unknown root key");
      continue;
    }
    RegistryValue v;
    if (!parse_value_line(r, v)) {
      fail("bad value line");
      continue;
    }
    if (!current) {
      fail("value outside a key");
      continue;
    }
    // A repeated name, whatever its case, replaces the earlier value in its old position, so the
    // last line wins and a key never gets two values that find_value could not tell apart.
    std::wstring folded = fold_registry_name(v.name);
    bool replaced = false;
    for (RegistryValue& old : current->values)
      if (fold_registry_name(old.name) == folded) {
        old = std::move(v);
        replaced = true;
        break;
      }
    if (!replaced) current->values.push_back(std::move(v));
  }
  return ok;
}

}  // namespace plat
