/*
 * Turns resource source text into a resource file in memory, together with the error messages and
 * the paths it depends on. The text is cut into tokens first; a recursive-descent parser then
 * reads one statement at a time and writes the resource's bytes as it goes, with no syntax tree
 * between. Included files are compiled in place and share the same string blocks, named resources
 * and item-list references. Those are settled in a closing step after the last source, because
 * later statements can still add to them. A bad statement is reported and skipped, so one run can
 * show several errors.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cwctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "accelerator_table.h"
#include "byte_order.h"
#include "dialog_template.h"
#include "icon_group.h"
#include "images.h"
#include "menu_template.h"
#include "rescomp.h"
#include "string_table_block.h"
#include "win32_constants.h"
#include "win32_resource_types.h"
#include "win32_module.h"
#include "win32_strings.h"

namespace rescomp {
namespace {

using plat::ByteWriter;
using plat::FourCC;
using plat::fourcc;

// ---------------------------------------------------------------------------------------------
// Tokens

enum class Tok { End, Ident, Number, Real, String, Char, Punct };

// Which value field counts depends on kind. A Number fills real as well, so that a floating-point
// field can be given as a whole number. The line is the one the token starts on.
struct Token {
  Tok kind = Tok::End;
  std::string text;    // identifier or punctuation
  std::wstring wtext;  // string and character literals, escapes resolved
  int64_t number = 0;
  double real = 0;
  int line = 0;
};

struct ParseError {
  std::string message;
  int line;
};

// Goes on after an error, so that several mistakes in one text show at once. An End token closes
// the list even when the text is empty: peek() relies on there being a last element to stay on.
std::vector<Token> tokenize(std::string_view s, std::vector<ParseError>& errors) {
  std::vector<Token> out;
  int line = 1;
  size_t i = 0;
  auto error = [&](const std::string& m) { errors.push_back({m, line}); };
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A comment runs to the end of its line. The line break itself is left for the next turn of
    // the loop, which counts it.
    if (c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    Token t;
    t.line = line;
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = i;
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
      t.kind = Tok::Ident;
      t.text = std::string(s.substr(start, i - start));
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               ((c == '-' || c == '+') && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // A sign belongs to a number only when a digit follows it directly. The scan takes letters
      // too, so that 12abc becomes one bad number and not a number followed by a word; a sign
      // further in is taken after e or E, as in 1e-5.
      size_t start = i;
      ++i;
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.' ||
                              ((s[i] == '-' || s[i] == '+') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
        ++i;
      std::string text(s.substr(start, i - start));
      // Tested before the search for a point or an exponent, because E is also a hex digit: 0x1E
      // is the whole number 30, not a real.
      bool hex = text.find("0x") != std::string::npos || text.find("0X") != std::string::npos;
      char* end = nullptr;
      if (!hex && text.find_first_of(".eE") != std::string::npos) {
        t.kind = Tok::Real;
        t.real = std::strtod(text.c_str(), &end);
      } else {
        // Hex numbers may use all 64 bits (patterns); they keep their bits.
        t.kind = Tok::Number;
        // The conversions set errno on overflow but do not clear it on success, so an old ERANGE
        // would be taken for this number's. Base 0 also means that a leading zero selects octal:
        // 010 is 8, and 08 is refused below because the conversion stops at the 8.
        errno = 0;
        t.number = hex && text[0] != '-' ? static_cast<int64_t>(std::strtoull(text.c_str(), &end, 0))
                                         : std::strtoll(text.c_str(), &end, 0);
        if (errno == ERANGE) error("number '" + text + "' is too large");
        t.real = static_cast<double>(t.number);
      }
      // The conversion has to use up the whole word; whatever it left over makes the number bad.
      if (!end || *end) error("bad number '" + text + "'");
    } else if (c == '"' || c == '\'') {
      char quote = c;
      ++i;
      std::string utf8;
      bool closed = false;
      while (i < s.size()) {
        char d = s[i++];
        if (d == quote) {
          closed = true;
          break;
        }
        if (d == '\n') break;
        if (d != '\\') {
          utf8 += d;
          continue;
        }
        if (i >= s.size()) break;
        char e = s[i++];
        // The \0 and \x escapes append a character by its number straight to wtext. The UTF-8
        // bytes gathered so far must be converted first, or the characters would change places.
        auto flush = [&] {
          t.wtext += plat::from_utf8(utf8);
          utf8.clear();
        };
        switch (e) {
          case 'n': utf8 += '\n'; break;
          case 't': utf8 += '\t'; break;
          case 'r': utf8 += '\r'; break;
          case '0': flush(); t.wtext += L'\0'; break;
          case '\\': utf8 += '\\'; break;
          case '"': utf8 += '"'; break;
          case '\'': utf8 += '\''; break;
          case 'x': {
            unsigned v = 0;
            int n = 0;
            // At most two digits are taken, so \x41B is the character 0x41 followed by the letter
            // B.
            while (n < 2 && i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
              v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : (s[i] | 0x20) - 'a' + 10);
              ++i;
              ++n;
            }
            if (n == 0) error("\\x needs hex digits");
            flush();
            t.wtext += static_cast<wchar_t>(v);
            break;
          }
          default: error(std::string("unknown escape \\") + e);
        }
      }
      if (!closed) {
        error("unterminated text");
        // The loop has already stepped over the line break that cut the text off, so it is counted
        // here; otherwise the lines of all later tokens would be one too low.
        if (i > 0 && s[i - 1] == '\n') ++line;
      }
      std::wstring tail = plat::from_utf8(utf8);
      // Converting the wide text back must give the same bytes that went in; a difference is
      // reported as bad UTF-8.
      if (plat::to_utf8(tail) != utf8) error("text is not valid UTF-8");
      t.wtext += tail;
      t.kind = quote == '"' ? Tok::String : Tok::Char;
    } else if (std::strchr("{}();,|@=", c)) {
      t.kind = Tok::Punct;
      t.text = std::string(1, c);
      ++i;
    } else {
      error(std::string("unexpected character '") + c + "'");
      ++i;
      continue;
    }
    out.push_back(std::move(t));
  }
  Token end;
  end.line = line;
  out.push_back(end);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Text encodings

std::string encode_single_byte(const std::wstring& text, bool portable, const char* what) {
  std::string out;
  for (wchar_t c : text) {
    unsigned char b;
    if (!plat::unicode_to_single_byte(portable ? CP_MAC_ROMAN : CP_WINDOWS_1252, static_cast<char32_t>(c), &b))
      throw ParseError{std::string(what) + ": '" + plat::to_utf8(std::wstring(1, c)) + "' is not in the " +
                           (portable ? "portable character set" : "system code page"),
                       0};
    out += static_cast<char>(b);
  }
  return out;
}

// Writes a Pascal string: a length byte, then the text without a terminator, so "Hi" becomes 02 48
// 69. The length has to fit its single byte, which is why longer text is refused and not cut.
void write_pstr(ByteWriter& w, const std::string& bytes, const char* what) {
  if (bytes.size() > 255)
    throw ParseError{std::string(what) + " is " + std::to_string(bytes.size()) + " bytes long; at most 255 fit", 0};
  w.u8(static_cast<uint8_t>(bytes.size()));
  w.bytes(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------------------------
// The compiler

constexpr FourCC kStrList = fourcc("Str#");

struct ToolboxAttribute {
  const char* keyword;
  uint16_t bit;
};
constexpr ToolboxAttribute kAttributes[] = {
    {"preload", plat::kResourcePreload},   {"protected", plat::kResourceProtected},
    {"locked", plat::kResourceLocked},     {"purgeable", plat::kResourcePurgeable},
    {"sysheap", plat::kResourceSystemHeap},
};

// 'DITL' item kinds and their numbers; the ones with an argument take a resource number.
struct DitlKind {
  const char* keyword;
  uint8_t number;
  bool has_argument;
  // Text is allowed here but not required; an item without it gets an empty string.
  bool has_text;
};
constexpr DitlKind kDitlKinds[] = {
    {"user", 0, false, false},    {"button", 4, false, true}, {"check", 5, false, true},
    {"radio", 6, false, true},    {"control", 7, true, false}, {"static", 8, false, true},
    {"edit", 16, false, true},    {"icon", 32, true, false},  {"picture", 64, true, false},
};

// Win32 dialog control keywords: class and the style bits they imply.
struct ControlKind {
  const char* keyword;
  const wchar_t* window_class;
  uint32_t style;
  // When true, a text or a resource number must stand before the control's own number; when false,
  // the control starts straight with its number.
  bool has_text;
};
constexpr uint32_t kTabStop = 0x00010000, kGroup = 0x00020000, kBorder = 0x00800000;
constexpr ControlKind kControlKinds[] = {
    {"pushbutton", L"BUTTON", 0x0 | kTabStop, true},
    {"defpushbutton", L"BUTTON", 0x1 | kTabStop, true},
    {"checkbox", L"BUTTON", 0x3 | kTabStop, true},
    {"radiobutton", L"BUTTON", 0x9, true},
    {"groupbox", L"BUTTON", 0x7, true},
    {"ltext", L"STATIC", 0x0 | kGroup, true},
    {"ctext", L"STATIC", 0x1 | kGroup, true},
    {"rtext", L"STATIC", 0x2 | kGroup, true},
    {"icon", L"STATIC", 0x3, true},
    {"edittext", L"EDIT", 0x80 | kBorder | kTabStop, false},
    {"listbox", L"LISTBOX", 0x1 | kBorder, false},
    {"combobox", L"COMBOBOX", 0x1 | kTabStop, false},
    {"scrollbar", L"SCROLLBAR", 0x0, false},
};
// The bits control() starts from for each item. A style word in the source can add to them but
// cannot clear them.
constexpr uint32_t kChildVisible = 0x40000000 | 0x10000000;
// Stands until the dialog gives a style of its own, which replaces it completely.
constexpr uint32_t kDefaultDialogStyle = 0x80000000 | 0x00800000 | 0x00080000;  // popup, border, sysmenu
constexpr uint32_t kCaption = 0x00C00000, kSetFont = 0x40;

struct MenuFlag {
  const char* keyword;
  uint32_t flag;
};
constexpr MenuFlag kMenuFlags[] = {
    {"grayed", plat::kMenuItemGrayed},         {"disabled", plat::kMenuItemDisabled},
    {"checked", plat::kMenuItemChecked},       {"menubarbreak", plat::kMenuItemMenuBarBreak},
    {"menubreak", plat::kMenuItemMenuBreak},   {"ownerdraw", plat::kMenuItemOwnerDraw},
    {"help", plat::kMenuItemRightJustify},
};

// A word may carry the flag 0, as ascii does: it is accepted in the source and changes nothing.
struct AccelFlag {
  const char* keyword;
  uint8_t flag;
};
constexpr AccelFlag kAccelFlags[] = {
    {"virtkey", plat::kAccelVirtualKey}, {"noinvert", plat::kAccelNoInvert},
    {"shift", plat::kAccelShift},        {"control", plat::kAccelControl},
    {"alt", plat::kAccelAlt},            {"ascii", 0},
};

// The table entry whose keyword is the word, or null.
template <typename Entry, size_t N>
const Entry* find_keyword(const Entry (&table)[N], const std::string& word) {
  // Compares whole words and tells upper from lower case. The result points into the table, so it
  // stays valid as long as the table does.
  for (const Entry& entry : table)
    if (word == entry.keyword) return &entry;
  return nullptr;
}

// The state of one run over all its sources. Texts go in through compile_file() or compile_text(),
// then finish() is called once. The parsing methods need src_ to point at a token list, which is
// so only while compile_text() is running.
class Compiler {
 public:
  explicit Compiler(CompileResult& result) : result_(result) {}

  void compile_file(const std::string& path) {
    std::string canonical = std::filesystem::weakly_canonical(path).string();
    // The stack holds the files being compiled at this moment, not all those seen, so two files
    // may both include a third. Only a file reached from within itself is refused, which would
    // otherwise recurse without end. Canonical paths make a.r and ./a.r the same file.
    if (std::find(stack_.begin(), stack_.end(), canonical) != stack_.end()) {
      report(path + ": included from itself");
      return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      report(path + ": cannot be read");
      return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Recorded as the path was passed in, not in its canonical form, and once for each time the
    // file is compiled.
    result_.dependencies.push_back(path);
    stack_.push_back(canonical);
    compile_text(text, path);
    stack_.pop_back();
  }

  void compile_text(std::string_view text, const std::string& origin) {
    std::vector<ParseError> lex_errors;
    std::vector<Token> tokens = tokenize(text, lex_errors);
    for (const auto& e : lex_errors) report(origin + ":" + std::to_string(e.line) + ": " + e.message);
    // A text with token errors is not parsed at all. The return comes before src_ is changed, so
    // there is nothing to put back.
    if (!lex_errors.empty()) return;
    // src_ is about to point into the token list local to this call. The including file's source
    // has to be restored before that list goes, and its saved position lets parsing continue just
    // after the include.
    Source saved = src_;
    src_ = Source{&tokens, 0, origin, std::filesystem::path(origin).parent_path()};
    while (peek().kind != Tok::End) {
      // Kept so that synchronize() can count the braces the statement had already read when it
      // failed.
      size_t start = src_.pos;
      int line = peek().line;
      try {
        statement();
      } catch (const ParseError& e) {
        report(origin + ":" + std::to_string(e.line ? e.line : line) + ": " + e.message);
        synchronize(start);
      }
    }
    src_ = saved;
  }

  void finish() {
    for (auto& [number, block] : string_blocks_) {
      plat::ResourceEntry e;
      e.type = win32_code(RT_STRING);
      e.id = static_cast<int16_t>(number);
      e.data = plat::encode_string_table_block(block);
      add(std::move(e), 0);
    }
    for (auto& pending : named_) {
      // Named resources get their numbers only here, when the numbered ones are already in the
      // file. A number handed out earlier could have been claimed by a later statement.
      int32_t id = result_.file.unused_id(pending.type, 1);
      if (id < 0) {
        report("no number left for the named resource \"" + *pending.name + "\"");
        continue;
      }
      pending.id = static_cast<int16_t>(id);
      add(std::move(pending), 0);
    }
    // Checked at the end because a dialog or alert may stand before its item list, or in another
    // source than the list.
    for (const auto& [what, ref] : ditl_refs_)
      if (!result_.file.find(fourcc("DITL"), ref.id))
        report(ref.where + ": " + what + " names item list 'DITL' " + std::to_string(ref.id) +
               ", which is not defined");
  }

 private:
  struct Source {
    const std::vector<Token>* tokens = nullptr;
    size_t pos = 0;
    std::string origin;
    std::filesystem::path folder;
  };
  // An item list that a dialog or an alert asks for, with the place of the request, since the
  // check is made long after that line was read.
  struct DitlRef {
    int16_t id;
    std::string where;
  };

  // -- token access
  const Token& peek(size_t ahead = 0) const {
    // Looking beyond the end gives the End token again, so callers need no bounds check, however
    // far ahead they look.
    size_t i = std::min(src_.pos + ahead, src_.tokens->size() - 1);
    return (*src_.tokens)[i];
  }
  const Token& next() {
    const Token& t = peek();
    // The position does not move past End. The body loops depend on this: with a closing brace
    // missing, they meet End, find it is no keyword or value, and fail instead of running on.
    if (t.kind != Tok::End) ++src_.pos;
    return t;
  }
  // Quotes the line of the next unread token. Code that has already read past the culprit and
  // wants its line keeps that line itself and throws ParseError directly.
  [[noreturn]] void fail(const std::string& message) const { throw ParseError{message, peek().line}; }
  static std::string describe(const Token& t) {
    switch (t.kind) {
      case Tok::End: return "the end of the file";
      case Tok::Ident: return "'" + t.text + "'";
      case Tok::Number: return std::to_string(t.number);
      case Tok::Real: return std::to_string(t.real);
      case Tok::String: return "\"" + plat::to_utf8(t.wtext) + "\"";
      case Tok::Char: return "'" + plat::to_utf8(t.wtext) + "'";
      case Tok::Punct: return "'" + t.text + "'";
    }
    return "?";
  }
  bool is_punct(const char* p, size_t ahead = 0) const {
    return peek(ahead).kind == Tok::Punct && peek(ahead).text == p;
  }
  bool accept_punct(const char* p) {
    if (!is_punct(p)) return false;
    next();
    return true;
  }
  void expect_punct(const char* p) {
    if (!accept_punct(p)) fail(std::string("expected '") + p + "' but found " + describe(peek()));
  }
  bool is_word(const char* w, size_t ahead = 0) const {
    return peek(ahead).kind == Tok::Ident && peek(ahead).text == w;
  }
  bool accept_word(const char* w) {
    if (!is_word(w)) return false;
    next();
    return true;
  }
  // Any run of the table's keywords, in any order, each adding its flag; with commas, a comma
  // may stand before each one.
  template <typename Entry, size_t N, typename Flag>
  Flag flag_words(const Entry (&table)[N], Flag Entry::*flag, bool commas) {
    Flag flags{};
    // Each pass tries the table once in its own order, so words in another order need more passes:
    // for "alt virtkey" the first takes alt, the second virtkey, and the third finds nothing and
    // ends the loop. A match keeps the loop going even if its flag is 0.
    for (bool more = true; more;) {
      more = false;
      if (commas) accept_punct(",");
      for (const Entry& entry : table)
        if (accept_word(entry.keyword)) {
          flags |= entry.*flag;
          more = true;
        }
    }
    return flags;
  }
  std::string word() {
    if (peek().kind != Tok::Ident) fail("expected a keyword but found " + describe(peek()));
    return next().text;
  }
  // Both bounds are included. A real such as 3.0 is refused even when its value is whole. Callers
  // narrow the result with a cast, so the bounds given here are what keeps that cast from losing
  // bits.
  int64_t integer(int64_t lo, int64_t hi, const char* what) {
    if (peek().kind != Tok::Number) fail(std::string("expected ") + what + " but found " + describe(peek()));
    int64_t v = next().number;
    if (v < lo || v > hi)
      throw ParseError{std::string(what) + " " + std::to_string(v) + " is out of range " + std::to_string(lo) +
                           " to " + std::to_string(hi),
                       peek().line};
    return v;
  }
  std::wstring string(const char* what) {
    if (peek().kind != Tok::String) fail(std::string("expected ") + what + " in double quotes but found " + describe(peek()));
    return next().wtext;
  }
  // A Toolbox text: optionally marked portable, encoded to one byte per character.
  std::string single_byte_text(const char* what) {
    bool portable = accept_word("portable");
    std::wstring text = string(what);
    try {
      return encode_single_byte(text, portable, what);
    } catch (ParseError& e) {
      // The exception was thrown without a line. It is caught by reference, so the line set here
      // stays in the same object when it is thrown on.
      e.line = peek().line;
      throw;
    }
  }
  // The semicolon is optional; a statement ends where its grammar ends.
  void end_statement() { accept_punct(";"); }

  void synchronize(size_t start) {
    // Skip the rest of a failed statement: to the end of its braces, or to the next ';'.
    int depth = 0;
    bool opened = false;
    // A statement that failed on its very first token has read nothing. Without this step the loop
    // in compile_text() would meet the same token again for ever.
    if (src_.pos == start) next();
    size_t scan = start;
    while (scan < src_.pos) {  // braces already consumed
      const Token& t = (*src_.tokens)[scan++];
      if (t.kind == Tok::Punct && t.text == "{") ++depth, opened = true;
      if (t.kind == Tok::Punct && t.text == "}") --depth;
    }
    // The braces were already closed when the error was found, as with a dialog that turns out to
    // have no rect. Parsing can go on right here; skipping further would swallow the next
    // statement.
    if (opened && depth <= 0) return;
    // Reads on until the open braces are balanced. If an error lies inside a popup inside a menu,
    // depth is 2: the popup's brace brings it to 1, the menu's to 0, and the statement is behind
    // us. Semicolons inside braces do not end the skip.
    while (peek().kind != Tok::End) {
      const Token& t = next();
      if (t.kind != Tok::Punct) continue;
      if (t.text == "{") ++depth;
      if (t.text == "}" && --depth <= 0) return;
      if (t.text == ";" && depth <= 0) return;
    }
  }

  void report(const std::string& message) { result_.errors.push_back(message); }
  std::string where() const { return src_.origin + ":" + std::to_string(peek().line); }

  std::string resolve(const std::wstring& relative) const {
    std::filesystem::path p(plat::to_utf8(relative));
    // Relative names count from the folder of the source that holds them, not from the working
    // directory, so a source and its images can be moved together.
    if (p.is_relative()) p = src_.folder / p;
    return p.string();
  }

  void add(plat::ResourceEntry entry, int line) {
    std::string error;
    if (!result_.file.add(std::move(entry), &error))
      report(line ? src_.origin + ":" + std::to_string(line) + ": " + error : error);
  }

  // Takes the code without testing that there is one, so pass only predefined types that have a
  // code. Names from the source go through the checked path in the data statement.
  static FourCC win32_code(LPCSTR rt) { return *plat::win32_resource_type_code(plat::resource_name_from(rt)); }

  // -- statements
  void statement() {
    // A semicolon by itself is an empty statement, which also covers one written after a closing
    // brace.
    if (accept_punct(";")) return;
    int line = peek().line;
    std::string w = word();
    if (w == "include") {
      std::string path = resolve(string("a file name"));
      // The include's own semicolon is read before the other file is compiled, so that this file
      // continues at its next statement.
      end_statement();
      Source saved = src_;
      compile_file(path);
      src_ = saved;
    } else if (w == "filetype" || w == "creator") {
      FourCC code = four_char_code();
      (w == "filetype") ? result_.file.set_file_type(code) : result_.file.set_file_creator(code);
      end_statement();
    } else if (w == "resource") {
      toolbox_resource(line);
    } else if (w == "stringtable") {
      string_table();
    } else if (w == "menu") {
      win32_resource(RT_MENU, line, [&] { return win32_menu(); });
    } else if (w == "accelerators") {
      win32_resource(RT_ACCELERATOR, line, [&] { return accelerators(); });
    } else if (w == "dialog") {
      win32_resource(RT_DIALOG, line, [&] { return dialog(); });
    } else if (w == "bitmap") {
      win32_resource(RT_BITMAP, line, [&] { return bitmap(); });
    } else if (w == "icon") {
      win32_resource(RT_GROUP_ICON, line, [&] { return icon(line); });
    } else if (w == "rcdata") {
      win32_resource(RT_RCDATA, line, [&] { return raw_body(); });
    } else if (w == "data") {
      plat::ResourceName type;
      type.text = string("a type name");
      auto code = plat::win32_resource_type_code(type);
      if (!code) fail("a custom type name has one to four printable ASCII characters");
      win32_resource_code(*code, line, [&] { return raw_body(); });
    } else {
      throw ParseError{"unknown statement '" + w + "'", line};
    }
  }

  FourCC four_char_code() {
    if (peek().kind != Tok::Char) fail("expected a four-character code in single quotes but found " + describe(peek()));
    std::wstring text = next().wtext;
    // Encoding to single bytes first makes the test for four characters a test for four bytes: an
    // accented letter counts as one, not as its two UTF-8 bytes.
    std::string bytes = encode_single_byte(text, false, "a four-character code");
    FourCC code;
    if (!plat::fourcc_from_text(bytes, &code)) fail("'" + plat::to_utf8(text) + "' is not four characters");
    return code;
  }

  template <typename Body>
  void win32_resource(LPCSTR rt, int line, Body body) {
    win32_resource_code(win32_code(rt), line, body);
  }

  template <typename Body>
  void win32_resource_code(FourCC code, int line, Body body) {
    plat::ResourceEntry e;
    e.type = code;
    bool named = false;
    if (peek().kind == Tok::Number) {
      // Numbers run to 65535 but are stored in a signed 16-bit field, so the upper half keeps its
      // bits and turns negative: 40000 is held as -25536.
      e.id = static_cast<int16_t>(static_cast<uint16_t>(integer(1, 0xFFFF, "a resource number")));
    } else if (peek().kind == Tok::String) {
      std::wstring name = next().wtext;
      if (name.empty()) fail("a resource name cannot be empty");
      e.name = encode_single_byte(name, false, "a resource name");
      if (e.name->size() > 255) fail("a resource name has at most 255 characters");
      // Marks an entry that was given a name instead of a number. Its id is not yet meaningful;
      // finish() sets it.
      e.attributes = plat::kResourceNameOnly;
      named = true;
    } else {
      fail("expected a resource number or name but found " + describe(peek()));
    }
    // The body is read before the check for a second definition, so when that check throws, the
    // braces are closed and the next statement is not lost.
    e.data = body();
    if (named) {
      // Named entries wait outside the file until the end, so a repeated name has to be looked for
      // among them here. Upper and lower case count as the same, and the same name under another
      // type is allowed.
      for (const auto& other : named_)
        if (other.type == e.type && plat::iequals(*other.name, *e.name))
          throw ParseError{"resource \"" + *e.name + "\" defined twice", line};
      named_.push_back(std::move(e));
    } else {
      add(std::move(e), line);
    }
  }

  // -- Toolbox resources
  void toolbox_resource(int line) {
    FourCC type = four_char_code();
    if (type == fourcc("STR#")) type = kStrList;  // one type, two spellings
    plat::ResourceEntry e;
    e.type = type;
    e.id = static_cast<int16_t>(integer(INT16_MIN, INT16_MAX, "a resource number"));
    if (peek().kind == Tok::String || is_word("portable")) e.name = single_byte_text("a resource name");
    if (e.name && e.name->size() > 255) fail("a resource name has at most 255 characters");
    e.attributes |= flag_words(kAttributes, &ToolboxAttribute::bit, false);
    // The place is noted before the body is read, because afterwards where() would give a line
    // behind the closing brace.
    std::string here = where();
    if (type == kStrList)
      e.data = string_list();
    else if (type == fourcc("DLOG"))
      e.data = dlog(here);
    else if (type == fourcc("ALRT"))
      e.data = alrt(here);
    else if (type == fourcc("DITL"))
      e.data = ditl();
    else if (type == fourcc("MENU"))
      e.data = toolbox_menu(e.id);
    else if (type == fourcc("PIKT") || type == fourcc("J3PC"))
      e.data = picture_in_file_order();
    else if (type == fourcc("PICT"))
      e.data = toolbox_picture();
    else if (type == fourcc("CURS"))
      e.data = cursor();
    else if (type == fourcc("TAP#"))
      e.data = pattern_table();
    else
      e.data = raw_body();
    add(std::move(e), line);
  }

  // Items are numbered from 1 in the order written; "@N" moves the number, and later items count
  // on from there. "A" @4 "D" "E" fills 1, 4 and 5, so the count written is 5 and items 2 and 3
  // become empty strings.
  std::vector<uint8_t> string_list() {
    expect_punct("{");
    std::map<int64_t, std::string> items;
    int64_t next_index = 1;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      if (accept_punct("@")) next_index = integer(1, 0xFFFF, "an item number");
      if (items.count(next_index)) fail("item " + std::to_string(next_index) + " given twice");
      std::string text = single_byte_text("a string-list item");
      if (text.size() > 255)
        fail("item " + std::to_string(next_index) + " is " + std::to_string(text.size()) + " bytes long; at most 255 fit");
      items[next_index++] = std::move(text);
    }
    ByteWriter w;
    // The map is ordered by number, so its last key is the highest item, and the gaps below it are
    // filled in the loop.
    int64_t count = items.empty() ? 0 : items.rbegin()->first;
    w.be16(static_cast<uint16_t>(count));
    for (int64_t i = 1; i <= count; ++i) {
      auto it = items.find(i);
      write_pstr(w, it == items.end() ? std::string() : it->second, "a string-list item");
    }
    return w.take();
  }

  // Four 16-bit coordinates, with or without parentheses and commas.
  std::array<int16_t, 4> coordinates(const char* what) {
    std::array<int16_t, 4> v{};
    bool paren = accept_punct("(");
    for (int i = 0; i < 4; ++i) {
      if (i) accept_punct(",");
      v[i] = static_cast<int16_t>(integer(INT16_MIN, INT16_MAX, what));
    }
    if (paren) expect_punct(")");
    return v;
  }

  // rect top left bottom right.
  void toolbox_rect(ByteWriter& w) {
    for (int16_t c : coordinates("a coordinate")) w.be16(static_cast<uint16_t>(c));
  }

  std::vector<uint8_t> dlog(const std::string& here) {
    expect_punct("{");
    ByteWriter rect;
    // The starting values of items and position lie outside what the source can give, so they show
    // that a field is missing. For items -1 would not do, since it is a valid resource number; for
    // position it does, as codes start at 0.
    int64_t proc = 0, visible = 1, goaway = 0, refcon = 0, items = INT64_MIN, position = -1;
    std::string title;
    bool have_rect = false;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      std::string key = word();
      if (key == "rect") {
        toolbox_rect(rect);
        have_rect = true;
      } else if (key == "proc") {
        proc = integer(INT16_MIN, INT16_MAX, "a window definition number");
      } else if (key == "visible") {
        visible = integer(0, 1, "visible");
      } else if (key == "goaway") {
        goaway = integer(0, 1, "goaway");
      } else if (key == "refcon") {
        // The range joins the signed and the unsigned 32-bit values, so -1 and 0xFFFFFFFF are both
        // accepted and give the same four bytes.
        refcon = integer(INT32_MIN, UINT32_MAX, "a reference value");
      } else if (key == "items") {
        items = integer(INT16_MIN, INT16_MAX, "an item list number");
      } else if (key == "title") {
        title = single_byte_text("a dialog title");
      } else if (key == "position") {
        position = integer(0, 0xFFFF, "a position code");
      } else {
        fail("unknown dialog field '" + key + "'");
      }
    }
    if (!have_rect) fail("a dialog needs its rect");
    if (items == INT64_MIN) fail("a dialog needs its item list (items N)");
    ditl_refs_.push_back({"dialog", DitlRef{static_cast<int16_t>(items), here}});
    // The fields may come in any order in the source but have fixed places in the record, so they
    // are collected first and written here. The title starts at byte 20.
    ByteWriter w;
    w.bytes(rect.data().data(), rect.size());
    w.be16(static_cast<uint16_t>(proc));
    w.u8(static_cast<uint8_t>(visible));
    w.u8(0);
    w.u8(static_cast<uint8_t>(goaway));
    w.u8(0);
    w.be32(static_cast<uint32_t>(refcon));
    w.be16(static_cast<uint16_t>(items));
    write_pstr(w, title, "a dialog title");
    // The position word, when there is one, has to start at an even offset: the title "Hi" takes
    // three bytes and ends at 23, so one byte is added. A dialog without a position ends after
    // this padding.
    w.align(2);
    if (position >= 0) w.be16(static_cast<uint16_t>(position));
    return w.take();
  }

  std::vector<uint8_t> alrt(const std::string& here) {
    expect_punct("{");
    ByteWriter rect;
    // The stages value stands when the source gives none; items starts outside the 16-bit range to
    // show that it is missing.
    int64_t items = INT64_MIN, stages = 0x5555;
    bool have_rect = false;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      std::string key = word();
      if (key == "rect") {
        toolbox_rect(rect);
        have_rect = true;
      } else if (key == "items") {
        items = integer(INT16_MIN, INT16_MAX, "an item list number");
      } else if (key == "stages") {
        stages = integer(0, 0xFFFF, "the stages word");
      } else if (key == "style") {
        fail("an alert's style is chosen by the call that shows it, not by its template");
      } else {
        fail("unknown alert field '" + key + "'");
      }
    }
    if (!have_rect) fail("an alert needs its rect");
    if (items == INT64_MIN) fail("an alert needs its item list (items N)");
    ditl_refs_.push_back({"alert", DitlRef{static_cast<int16_t>(items), here}});
    ByteWriter w;
    w.bytes(rect.data().data(), rect.size());
    w.be16(static_cast<uint16_t>(items));
    w.be16(static_cast<uint16_t>(stages));
    return w.take();
  }

  std::vector<uint8_t> ditl() {
    expect_punct("{");
    ByteWriter items;
    int count = 0;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      int64_t number = integer(1, 0x7FFF, "an item number");
      // The number in the source is a check on the reader's count and is not stored. Code refers
      // to items by position, so an item inserted without renumbering those after it is caught
      // here.
      if (number != count + 1) fail("items are numbered 1, 2, 3 ...: expected " + std::to_string(count + 1));
      std::string kind_name = word();
      const DitlKind* kind = find_keyword(kDitlKinds, kind_name);
      if (!kind) fail("unknown item kind '" + kind_name + "'");
      int64_t argument = kind->has_argument ? integer(INT16_MIN, INT16_MAX, "a resource number") : 0;
      if (!accept_word("rect")) fail("expected the item's rect");
      ByteWriter rect;
      toolbox_rect(rect);
      std::string text;
      if (kind->has_text && (peek().kind == Tok::String || is_word("portable"))) text = single_byte_text("an item text");
      bool disabled = accept_word("disabled");
      // An item starts with four zero bytes, its rectangle and its kind byte, 13 bytes in all. A
      // disabled item has the top bit set in the kind: a disabled static text is 8 | 0x80 = 0x88.
      items.be32(0);
      items.bytes(rect.data().data(), rect.size());
      items.u8(static_cast<uint8_t>(kind->number | (disabled ? 0x80 : 0)));
      if (kind->has_argument) {
        // The resource number is stored as data two bytes long. With the 13 bytes before and the
        // length byte that makes 16, so no padding is needed.
        items.u8(2);
        items.be16(static_cast<uint16_t>(argument));
      } else {
        write_pstr(items, text, "an item text");
        // Each item must start at an even offset. The text "Yes" brings the item to 17 bytes and
        // gets one more; "OK" ends at 16 and gets none. The count word put in front later is two
        // bytes long and does not disturb this.
        items.align(2);
      }
      ++count;
    }
    ByteWriter w;
    // The record holds the number of the last item counted from zero, so three items give 2 and an
    // empty list gives 0xFFFF.
    w.be16(static_cast<uint16_t>(count - 1));
    w.bytes(items.data().data(), items.size());
    return w.take();
  }

  std::vector<uint8_t> toolbox_menu(int16_t id) {
    expect_punct("{");
    std::string title;
    bool menu_enabled = true;
    struct Item {
      std::string text;
      uint8_t icon = 0, key = 0, mark = 0, style = 0;
      bool enabled = true;
    };
    std::vector<Item> items;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      std::string key = word();
      if (key == "title") {
        title = single_byte_text("a menu title");
      } else if (key == "disabled") {
        menu_enabled = false;
      } else if (key == "separator") {
        // A separator is an ordinary item with the text "-", entered as disabled so that its
        // enable bit stays clear.
        items.push_back({"-", 0, 0, 0, 0, false});
      } else if (key == "item" || key == "submenu") {
        Item item;
        item.text = single_byte_text("a menu item");
        if (key == "submenu") {
          // A submenu has no fields of its own: the key byte 0x1B marks the item, and the mark
          // byte then holds the number of the menu to open.
          item.key = 0x1B;
          item.mark = static_cast<uint8_t>(integer(0, 255, "a submenu number"));
        }
        // The words after the text may come in any order; the first token that is none of them
        // ends the item.
        for (;;) {
          if (accept_word("key")) {
            if (peek().kind != Tok::Char) fail("expected a key character in single quotes");
            std::string k = encode_single_byte(next().wtext, false, "a key");
            if (k.size() != 1) fail("a key is one character");
            item.key = static_cast<uint8_t>(k[0]);
          } else if (accept_word("mark")) {
            if (peek().kind == Tok::Char) {
              std::string m = encode_single_byte(next().wtext, false, "a mark");
              if (m.size() != 1) fail("a mark is one character");
              item.mark = static_cast<uint8_t>(m[0]);
            } else {
              item.mark = static_cast<uint8_t>(integer(0, 255, "a mark"));
            }
          } else if (accept_word("icon")) {
            item.icon = static_cast<uint8_t>(integer(0, 255, "an icon number"));
          } else if (accept_word("style")) {
            item.style = static_cast<uint8_t>(integer(0, 255, "a style"));
          } else if (accept_word("disabled")) {
            item.enabled = false;
          } else {
            break;
          }
        }
        items.push_back(std::move(item));
      } else {
        fail("unknown menu field '" + key + "'");
      }
    }
    // Bit 0 is for the menu itself and bit n for item n, counted from 1. An enabled menu of three
    // items with the second disabled gives 1 + 2 + 8 = 0x0B.
    uint32_t enable = menu_enabled ? 1 : 0;
    for (size_t i = 0; i < items.size() && i < 31; ++i)  // items past 31 are always enabled
      if (items[i].enabled) enable |= 1u << (i + 1);
    ByteWriter w;
    w.be16(static_cast<uint16_t>(id));
    w.zeros(8);  // width, height, definition, filler
    w.be32(enable);
    write_pstr(w, title, "a menu title");
    for (const Item& item : items) {
      write_pstr(w, item.text, "a menu item");
      w.u8(item.icon);
      w.u8(item.key);
      w.u8(item.mark);
      w.u8(item.style);
    }
    // A zero where the next item's length byte would stand ends the list.
    w.u8(0);
    return w.take();
  }

  // The image of a picture resource's body, at most 32767 pixels each way.
  plat::ResourceImage picture_image() {
    expect_punct("{");
    plat::ResourceImage image = image_source();
    expect_punct("}");
    // The size has to fit the signed 16-bit rectangle of the picture record. The same limit keeps
    // the byte count in toolbox_picture() within 32 bits: 32767 x 32767 x 4 + 50 is just below
    // 2^32.
    if (image.width > INT16_MAX || image.height > INT16_MAX) fail("picture too large");
    return image;
  }

  // A program picture or a palette picture, stored as the program's flipper reads it: the bounds
  // as a big-endian rectangle, then rows top to bottom of big-endian words 0xTTRRGGBB (TT the
  // transparency, 0 opaque, 255 clear).
  std::vector<uint8_t> picture_in_file_order() {
    const plat::ResourceImage image = picture_image();
    ByteWriter w;
    for (int v : {0, 0, image.height, image.width}) w.be16(static_cast<uint16_t>(v));
    for (size_t i = 0; i < image.bgra.size(); i += 4) {
      // The image holds blue, green, red and alpha, where 255 is opaque, while the record wants
      // transparency first. An opaque pixel stored as 10 20 30 FF is therefore written as 00 30 20
      // 10.
      w.u8(static_cast<uint8_t>(255 - image.bgra[i + 3]));
      for (int c = 2; c >= 0; --c) w.u8(image.bgra[i + static_cast<size_t>(c)]);
    }
    return w.take();
  }

  // A Toolbox picture as the layer plays it back: the 10-byte header in the layer's memory
  // order (16-bit size, frame rectangle top, left, bottom, right) and a 32-bit bottom-up DIB.
  // Pictures draw opaque, so transparent pixels are laid over the dialogs' grey.
  std::vector<uint8_t> toolbox_picture() {
    const plat::ResourceImage image = picture_image();
    constexpr uint32_t kInfoBytes = 40, kBack = 0xDD;
    const uint32_t bits = static_cast<uint32_t>(image.width) * static_cast<uint32_t>(image.height) * 4;
    const uint32_t total = 10 + kInfoBytes + bits;
    ByteWriter w;
    // The size field has 16 bits, so a larger picture stores the low part: 200 x 100 pixels make
    // 80050 bytes, written as 14514. The full size of the pixels is in the DIB header.
    w.le16(static_cast<uint16_t>(total & 0xFFFF));
    for (int v : {0, 0, image.height, image.width}) w.le16(static_cast<uint16_t>(v));
    w.le32(kInfoBytes);
    w.le32(static_cast<uint32_t>(image.width));
    // A positive height says that the rows run from bottom to top, which is why the loop below
    // starts at the last row. The two must be changed together.
    w.le32(static_cast<uint32_t>(image.height));
    w.le16(1);
    w.le16(32);
    w.le32(0);
    w.le32(bits);
    w.le32(2835);
    w.le32(2835);
    w.le32(0);
    w.le32(0);
    for (int y = image.height - 1; y >= 0; --y)
      for (int x = 0; x < image.width; ++x) {
        const uint8_t* p = &image.bgra[(static_cast<size_t>(y) * image.width + x) * 4];
        // Mixes colour and grey by alpha; the 127 makes the division round to the nearest value.
        // An opaque pixel keeps its colour exactly, a clear one becomes 0xDD, and black at alpha
        // 128 becomes 110.
        for (int c = 0; c < 3; ++c) w.u8(static_cast<uint8_t>((p[c] * p[3] + kBack * (255 - p[3]) + 127) / 255));
        w.u8(0);
      }
    return w.take();
  }

  // A black-and-white cursor: 16 rows of 16 image bits (1 black), 16 rows of mask bits
  // (1 opaque), then the hot spot as vertical and horizontal offsets.
  std::vector<uint8_t> cursor() {
    expect_punct("{");
    plat::ResourceImage image = image_source();
    int64_t hx = 0, hy = 0;
    // The hot spot is optional and is 0, 0 when left out. It comes after the image, whose own
    // semicolon image_source() has already taken if there was one.
    if (accept_word("hotspot")) {
      hx = integer(0, 15, "the hot spot's x");
      hy = integer(0, 15, "the hot spot's y");
    }
    end_statement();
    expect_punct("}");
    if (image.width != 16 || image.height != 16) fail("a cursor image is exactly 16 x 16 pixels");
    uint16_t bits[16] = {}, mask[16] = {};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t* p = &image.bgra[(static_cast<size_t>(y) * 16 + x) * 4];
        // Pixels below half opacity set neither bit, so the hidden colour of a clear pixel has no
        // effect.
        if (p[3] < 128) continue;  // transparent
        // The leftmost pixel is the highest bit of its row.
        uint16_t bit = static_cast<uint16_t>(0x8000 >> x);
        mask[y] |= bit;
        // The weights add up to 1000, so the limit is a brightness of 128. Pure red gives 255 x
        // 299 = 76245 and becomes black; pure green gives 149685 and stays white.
        if (p[0] * 114 + p[1] * 587 + p[2] * 299 < 128000) bits[y] |= bit;  // dark: black
      }
    ByteWriter w;
    for (uint16_t b : bits) w.be16(b);
    for (uint16_t m : mask) w.be16(m);
    // The source gives x before y, the record wants the vertical offset first.
    w.be16(static_cast<uint16_t>(hy));
    w.be16(static_cast<uint16_t>(hx));
    return w.take();
  }

  // A pattern table: a 16-bit count, then 8 bytes a pattern (top row first).
  std::vector<uint8_t> pattern_table() {
    expect_punct("{");
    std::vector<uint64_t> patterns;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      std::string key = word();
      if (key == "count") continue;  // the count is always written first
      if (key != "pattern") fail("expected pattern but found '" + key + "'");
      if (peek().kind != Tok::Number) fail("expected a pattern as a 64-bit number");
      // The tokenizer keeps a 64-bit hex pattern in a signed number, so one with its top bit set
      // arrives negative. The cast gives back the same bits, and the highest byte is written first
      // as the top row.
      patterns.push_back(static_cast<uint64_t>(next().number));
    }
    ByteWriter w;
    w.be16(static_cast<uint16_t>(patterns.size()));
    for (uint64_t p : patterns) w.be64(p);
    return w.take();
  }

  // Typed raw fields, for any type without a structured form.
  std::vector<uint8_t> raw_body() {
    expect_punct("{");
    ByteWriter w;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      std::string f = word();
      if (f == "pad") {
        // Aligns to a multiple counted from the start of this resource's data and adds nothing
        // when the offset already fits.
        w.align(static_cast<size_t>(integer(1, 4096, "an alignment")));
      } else if (f == "pstr") {
        write_pstr(w, single_byte_text("a text"), "a Pascal string");
      } else if (f == "pname") {
        // A length-prefixed text in a field of fixed size, zero-filled after the text.
        const auto size = static_cast<size_t>(integer(2, 256, "a field size"));
        std::string text = single_byte_text("a text");
        // One byte of the field goes to the length, so a field of 16 holds at most 15 characters.
        // "Oil" in such a field is written as 3, its three letters and 12 zeros.
        if (text.size() > size - 1) fail("the text does not fit its field of " + std::to_string(size) + " bytes");
        w.u8(static_cast<uint8_t>(text.size()));
        w.bytes(text.data(), text.size());
        for (size_t i = text.size() + 1; i < size; ++i) w.u8(0);
      } else if (f == "cstr") {
        std::string s = single_byte_text("a text");
        // Readers of a C string stop at the first zero, so a \0 or \x00 within the text would hide
        // the rest of it.
        if (s.find('\0') != std::string::npos) fail("a C string cannot hold a zero byte");
        w.bytes(s.data(), s.size());
        w.u8(0);
      } else if (f == "hex") {
        std::wstring digits = string("hex digits");
        std::string clean;
        for (wchar_t c : digits) {
          if (c == L' ' || c == L'\t' || c == L'\n') continue;
          if (!std::iswxdigit(static_cast<wint_t>(c))) fail("hex data holds only hex digits and spaces");
          clean += static_cast<char>(c);
        }
        // Spaces are gone by now, so digits pair up across them: "D EA D" gives the same two bytes
        // as "DEAD". An odd count would leave half a byte.
        if (clean.size() % 2) fail("hex data needs an even number of digits");
        for (size_t i = 0; i < clean.size(); i += 2) w.u8(static_cast<uint8_t>(std::stoi(clean.substr(i, 2), nullptr, 16)));
      } else if (f == "file") {
        std::string path = resolve(string("a file name"));
        std::ifstream in(path, std::ios::binary);
        if (!in) fail(path + ": cannot be read");
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Recorded so that a build can tell when the resource has to be made again because the
        // included data changed.
        result_.dependencies.push_back(path);
        w.bytes(bytes.data(), bytes.size());
      } else {
        scalar_field(w, f);
      }
    }
    return w.take();
  }

  void scalar_field(ByteWriter& w, const std::string& f) {
    struct Scalar {
      const char* keyword;
      int bytes;
      bool big;
      bool real;
    };
    static constexpr Scalar kScalars[] = {
        {"u8", 1, true, false},    {"be8", 1, true, false},   {"be16", 2, true, false},
        {"be32", 4, true, false},  {"be64", 8, true, false},  {"le16", 2, false, false},
        {"le32", 4, false, false}, {"le64", 8, false, false}, {"f32be", 4, true, true},
        {"f64be", 8, true, true},  {"f32le", 4, false, true}, {"f64le", 8, false, true},
    };
    const Scalar* s = find_keyword(kScalars, f);
    if (!s) fail("unknown field '" + f + "'");
    auto one = [&] {
      uint64_t bits;
      if (s->real) {
        if (peek().kind != Tok::Number && peek().kind != Tok::Real) fail("expected a number but found " + describe(peek()));
        // Whole numbers work here as well, because the tokenizer fills real for both kinds of
        // number.
        double v = next().real;
        if (s->bytes == 4) {
          float fl = static_cast<float>(v);
          uint32_t b32;
          // The value is narrowed to float first and its bit pattern copied, so that the byte
          // order can then be handled as for integers.
          std::memcpy(&b32, &fl, 4);
          bits = b32;
        } else {
          std::memcpy(&bits, &v, 8);
        }
      } else {
        // The range joins signed and unsigned values of the size: one byte takes -128 to 255, and
        // -1 and 255 both give 0xFF. Eight bytes need the full signed range, since shifting by 64
        // is undefined and large hex values already arrive as negative numbers.
        int64_t lo = s->bytes == 8 ? INT64_MIN : -(int64_t{1} << (s->bytes * 8 - 1));
        int64_t hi = s->bytes == 8 ? INT64_MAX : (int64_t{1} << (s->bytes * 8)) - 1;
        bits = static_cast<uint64_t>(integer(lo, hi, "a value"));
      }
      for (int i = 0; i < s->bytes; ++i) {
        // Picks the byte for place i: 0x1234 as be16 is shifted by 8, then 0, giving 12 34; as
        // le16 by 0, then 8, giving 34 12.
        int shift = s->big ? (s->bytes - 1 - i) * 8 : i * 8;
        w.u8(static_cast<uint8_t>(bits >> shift));
      }
    };
    if (accept_punct("{")) {
      while (!accept_punct("}")) {
        accept_punct(",");
        // Allows a comma before the closing brace; the loop condition then takes the brace.
        if (is_punct("}")) continue;
        one();
      }
    } else {
      one();
    }
  }

  // -- Win32 resources
  void string_table() {
    expect_punct("{");
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      int line = peek().line;
      uint32_t id = static_cast<uint32_t>(integer(0, 0xFFFF, "a string number"));
      std::wstring text = string("the string");
      // An empty slot is how a block shows that a string is not defined, so an empty text could
      // not be told from a missing one, and the check for a second definition below would not see
      // it.
      if (text.empty()) fail("an empty string is the same as no string");
      if (plat::utf16_units(text) > 0xFFFF) fail("string too long");
      // Blocks are shared by the whole run, so strings with neighbouring numbers may come from
      // different tables or files. They are encoded in finish(), when the blocks can no longer
      // grow.
      auto& block = string_blocks_[plat::string_block_number(id)];
      auto& slot = block.strings[plat::string_block_index(id)];
      if (!slot.empty()) throw ParseError{"string " + std::to_string(id) + " defined twice", line};
      slot = std::move(text);
    }
  }

  uint32_t menu_flags() {
    return flag_words(kMenuFlags, &MenuFlag::flag, false);
  }

  void menu_items(std::vector<plat::MenuTemplate::Item>& items, int depth) {
    // The menu itself is at depth 0, so eight pop-ups may lie within each other. The limit also
    // bounds the recursion.
    if (depth > 8) fail("menus nest at most 8 deep");
    expect_punct("{");
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      std::string key = word();
      plat::MenuTemplate::Item item;
      if (key == "separator") {
        item.flags = plat::kMenuItemSeparator;
      } else if (key == "item") {
        item.text = string("the item text");
        item.id = static_cast<uint32_t>(expression());
        item.flags = menu_flags();
      } else if (key == "popup") {
        item.text = string("the pop-up's text");
        // The pop-up flag is what tells the encoder to look at the children; a pop-up has no
        // command number of its own.
        item.flags = menu_flags() | plat::kMenuItemPopup;
        menu_items(item.children, depth + 1);
      } else {
        fail("expected item, popup or separator but found '" + key + "'");
      }
      items.push_back(std::move(item));
    }
  }

  std::vector<uint8_t> win32_menu() {
    plat::MenuTemplate menu;
    menu_items(menu.items, 0);
    return plat::encode_menu_template(menu);
  }

  std::vector<uint8_t> accelerators() {
    expect_punct("{");
    plat::AcceleratorTable table;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      plat::AcceleratorTable::Entry e;
      bool control_char = false, named_key = false;
      std::wstring key_text;
      if (peek().kind == Tok::String) {
        key_text = next().wtext;
        if (key_text.size() == 2 && key_text[0] == L'^' && std::iswalpha(static_cast<wint_t>(key_text[1]))) {
          control_char = true;
          // A control character is the letter's place in the alphabet: for "^C" that is 67 - 64 =
          // 3. Case makes no difference.
          e.key = static_cast<uint16_t>(std::towupper(static_cast<wint_t>(key_text[1])) - L'@');
        } else if (key_text.size() == 1) {
          e.key = static_cast<uint16_t>(key_text[0]);
        } else {
          fail("an accelerator key is one character, \"^X\", a number or a VK_ name");
        }
      } else if (peek().kind == Tok::Ident) {
        std::string name = next().text;
        if (!is_virtual_key_name(name)) fail("unknown key name '" + name + "'");
        // The value is taken without a test, so each name that is_virtual_key_name() accepts must
        // also be known to win32_constant().
        e.key = static_cast<uint16_t>(*win32_constant(name));
        named_key = true;
      } else {
        e.key = static_cast<uint16_t>(integer(0, 0xFFFF, "a key code"));
      }
      accept_punct(",");
      e.command = static_cast<uint16_t>(expression() & 0xFFFF);
      e.flags |= flag_words(kAccelFlags, &AccelFlag::flag, true);
      // A key given by its VK_ name can only be a virtual key, so the source need not say virtkey.
      if (named_key) e.flags |= plat::kAccelVirtualKey;
      if (control_char && (e.flags & plat::kAccelVirtualKey)) fail("\"^X\" keys are characters, not virtual keys");
      // Virtual-key codes of letters are the capital letters, so "a" with virtkey is stored as
      // 0x41. A lower-case code would stand for a different key.
      if ((e.flags & plat::kAccelVirtualKey) && !key_text.empty() && !named_key)
        e.key = static_cast<uint16_t>(std::towupper(static_cast<wint_t>(key_text[0])));
      if (!(e.flags & plat::kAccelVirtualKey) && (e.flags & (plat::kAccelShift | plat::kAccelControl | plat::kAccelAlt)))
        fail("shift, control and alt apply to virtual keys only (add virtkey)");
      table.entries.push_back(e);
    }
    return plat::encode_accelerator_table(table);
  }

  // Numbers and named constants joined with '|'.
  int64_t expression() {
    int64_t v = 0;
    do {
      if (accept_punct("(")) {
        v |= expression();
        expect_punct(")");
      } else if (peek().kind == Tok::Number) {
        int64_t n = next().number;
        if (n < INT32_MIN || n > UINT32_MAX) fail("value out of range");
        // Going through 32 unsigned bits keeps a negative number from filling the upper half of
        // the result: -1 adds 0xFFFFFFFF, and 1 | -2147483648 is 0x80000001.
        v |= static_cast<int64_t>(static_cast<uint32_t>(n));
      } else if (peek().kind == Tok::Ident) {
        std::string name = next().text;
        auto c = win32_constant(name);
        if (!c) throw ParseError{"unknown constant '" + name + "'", peek().line};
        v |= *c;
      } else {
        fail("expected a number or a constant but found " + describe(peek()));
      }
    } while (accept_punct("|"));
    return v;
  }

  void win32_rect(int16_t* x, int16_t* y, int16_t* cx, int16_t* cy) {
    const std::array<int16_t, 4> v = coordinates("a dialog-unit coordinate");
    *x = v[0];
    *y = v[1];
    *cx = v[2];
    *cy = v[3];
  }

  plat::ResourceName name_argument() {
    plat::ResourceName n;
    if (peek().kind == Tok::Number) {
      n.is_number = true;
      n.number = static_cast<uint16_t>(integer(0, 0xFFFF, "a resource number"));
    } else {
      n.text = string("a name");
    }
    return n;
  }

  std::vector<uint8_t> dialog() {
    expect_punct("{");
    plat::DialogTemplate d;
    bool have_rect = false;
    // The bits that follow from a caption or a font are kept apart from style, so they survive a
    // style word that comes later. The default style with a caption ends as 0x80C80000.
    uint32_t style = kDefaultDialogStyle, extra = 0;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      std::string key = word();
      if (key == "rect") {
        win32_rect(&d.x, &d.y, &d.cx, &d.cy);
        have_rect = true;
      } else if (key == "style") {
        style = static_cast<uint32_t>(expression());
      } else if (key == "exstyle") {
        d.ex_style = static_cast<uint32_t>(expression());
      } else if (key == "caption") {
        d.title = string("the caption");
        extra |= kCaption;
      } else if (key == "font") {
        plat::DialogTemplate::Font font;
        font.point_size = static_cast<uint16_t>(integer(1, 0xFFFF, "a point size"));
        accept_punct(",");
        font.face = string("a face name");
        // Weight, italic and charset are optional and may follow the face name in any order.
        for (;;) {
          if (accept_word("weight"))
            font.weight = static_cast<uint16_t>(integer(0, 1000, "a weight"));
          else if (accept_word("italic"))
            font.italic = true;
          else if (accept_word("charset"))
            font.charset = static_cast<uint8_t>(integer(0, 255, "a character set"));
          else
            break;
        }
        d.font = std::move(font);
        extra |= kSetFont;
      } else if (key == "menu") {
        d.menu = name_argument();
      } else if (key == "class") {
        d.window_class.text = string("a class name");
      } else {
        // A word that is no dialog field is taken for a control, so control() also reports unknown
        // words. The controls keep the order of the source.
        d.items.push_back(control(key));
      }
    }
    if (!have_rect) fail("a dialog needs its rect");
    d.style = style | extra;
    return plat::encode_dialog_template(d);
  }

  plat::DialogTemplate::Item control(const std::string& key) {
    plat::DialogTemplate::Item item;
    // Style bits are gathered by adding to this: a checkbox starts as 0x50000000 and becomes
    // 0x50010003 with its kind's bits.
    uint32_t base = kChildVisible;
    bool has_text = true;
    bool generic = key == "control";
    if (!generic) {
      const ControlKind* kind = find_keyword(kControlKinds, key);
      if (!kind) fail("unknown dialog field or control '" + key + "'");
      item.window_class = kind->window_class;
      base |= kind->style;
      has_text = kind->has_text;
    }
    if (has_text) item.text = name_argument();
    accept_punct(",");
    // The number is cut to 16 bits, so -1, used for labels that need no number, becomes 0xFFFF.
    item.id = static_cast<uint32_t>(expression() & 0xFFFF);
    accept_punct(",");
    if (generic) {
      // The general form names its window class here, after the number, and gets no style bits
      // beyond those of a visible child.
      item.window_class = string("the control's class");
    }
    if (!accept_word("rect")) fail("expected the control's rect");
    win32_rect(&item.x, &item.y, &item.cx, &item.cy);
    for (;;) {
      if (accept_word("style"))
        base |= static_cast<uint32_t>(expression());
      else if (accept_word("exstyle"))
        item.ex_style = static_cast<uint32_t>(expression());
      else
        break;
    }
    item.style = base;
    end_statement();
    return item;
  }

  plat::ResourceImage image_source() {
    std::string kind = word();
    if (kind != "png" && kind != "bmp") fail("expected png or bmp but found '" + kind + "'");
    std::string path = resolve(string("an image file"));
    // Recorded before the image is loaded, so an image that is missing or broken is listed too.
    result_.dependencies.push_back(path);
    std::string error;
    auto image = kind == "png" ? load_png(path, &error) : load_bmp(path, &error);
    if (!image) fail(error);
    end_statement();
    // The move takes the pixels out of the optional; returning *image alone would copy them.
    return std::move(*image);
  }

  std::vector<uint8_t> bitmap() {
    expect_punct("{");
    plat::ResourceImage image = image_source();
    expect_punct("}");
    return plat::encode_resource_image(image);
  }

  std::vector<uint8_t> icon(int line) {
    expect_punct("{");
    plat::IconGroup group;
    while (!accept_punct("}")) {
      if (accept_punct(";")) continue;
      plat::ResourceImage image = image_source();
      if (image.width != image.height || image.width > 256) fail("icon images are square, at most 256 pixels");
      // Comparing widths is enough, since images that are not square were refused just above.
      for (const auto& e : group.entries)
        if (e.width == image.width) fail("two images of size " + std::to_string(image.width));
      plat::ResourceEntry e;
      e.type = win32_code(RT_ICON);
      int32_t id = result_.file.unused_id(e.type, 1);
      if (id < 0) fail("no number left for an icon image");
      e.id = static_cast<int16_t>(id);
      e.data = plat::encode_resource_image(image);
      group.entries.push_back({static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height),
                               static_cast<uint16_t>(id)});
      // The image has to be in the file before the loop goes round, so that unused_id() sees its
      // number as taken. The group holds just the sizes and these numbers; the pixels are in the
      // separate entries.
      add(std::move(e), line);
    }
    if (group.entries.empty()) fail("an icon needs at least one image");
    return plat::encode_icon_group(group);
  }

  // Owned by the caller, which must keep it alive for as long as the compiler is used.
  CompileResult& result_;
  Source src_;
  std::vector<std::string> stack_;
  std::map<uint16_t, plat::StringTableBlock> string_blocks_;
  std::vector<plat::ResourceEntry> named_;
  std::vector<std::pair<std::string, DitlRef>> ditl_refs_;
};

}  // namespace

// One compiler serves all the sources, so they act like a single text: a dialog in one may use an
// item list from another, and a string number or name given in two of them is an error. Check
// errors before using the file.
CompileResult compile_files(const std::vector<std::string>& sources) {
  CompileResult result;
  Compiler c(result);
  for (const std::string& s : sources) c.compile_file(s);
  c.finish();
  return result;
}

// Compiles text that is already in memory. The origin is used in messages, and its folder is where
// relative includes and images are looked for, but it is not opened or listed as a dependency.
CompileResult compile_text(std::string_view text, const std::string& origin) {
  CompileResult result;
  Compiler c(result);
  c.compile_text(text, origin);
  c.finish();
  return result;
}

}  // namespace rescomp
