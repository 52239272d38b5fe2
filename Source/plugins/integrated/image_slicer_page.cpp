// The web page that puts the exported slices together again: a borderless table with one cell
// per slice, links and ALT texts, and, when rollovers are exported, the script that swaps each
// slice's image on mouse-over and mouse-down. Texts from outside the page's own literals are
// written where the page expects data (as references inside attributes, with backslashes inside
// script strings, ALT texts with their non-ASCII characters as references), never as formats.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "files/safe_file_write.h"
#include "plugins/integrated/image_slicer_layer.h"
#include "plugins/integrated/image_slicer_page.h"
#include "QZCharset.h"
#include "win32_strings.h"

namespace ImageSlicer {

namespace {

// The Windows-1252 codes of the portable characters from 0x80 on.
constexpr uint8_t kAltCodes[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x80, 0xC6, 0xD8,
    0x81, 0xB1, 0x8D, 0x8E, 0xA5, 0xB5, 0x8F, 0x90, 0xDE, 0xFE, 0x9D, 0xAA, 0xBA, 0xA6, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0xB2, 0x83, 0xB3, 0xB1, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0xBE, 0xFF, 0x9F, 0xBD, 0xA4, 0x8B, 0x9B, 0x8A, 0x9A,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0xAD, 0xD2, 0xDA, 0xDB, 0xD9, 0xD0, 0x88, 0x98, 0xAF, 0xBC, 0xDD, 0xD7, 0xB8, 0x9E, 0xF0, 0xB9,
};

// The text with its portable characters from 0x80 on as references, cut where the next piece
// would pass 255 characters; for an attribute, its own characters that HTML reads as markup
// escaped too (the cut falls where it falls without them, so both forms hold the same text).
std::string alt_references(const unsigned char* text, bool attribute) {
  std::string plain, out;
  for (int i = 1; i <= text[0]; ++i) {
    const uint8_t b = text[i];
    const bool ascii = b < 0x80;
    const std::string piece = ascii ? std::string(1, static_cast<char>(b)) : "&#" + std::to_string(kAltCodes[b - 0x80]) + ";";
    if (plain.size() + piece.size() > 255) break;
    plain += piece;
    out += attribute && ascii ? escape_page_attribute(piece) : piece;
  }
  return attribute ? out : plain;
}

// The slice keeps its ALT text as the dialog's field gave it, in the system's characters; the
// references are looked up from portable ones, and are the page's own markup, so only the text
// around them is escaped. Double-byte text has no single-byte codes to look up.
std::string alt_attribute(const unsigned char* altText) {
  if (QZIsJapanSystem()) return escape_page_attribute(pstr_bytes(altText));
  unsigned char portable[256];
  pstring_copy(portable, altText);
  qz::translate_to_portable(portable + 1, portable + 1, portable[0]);
  return alt_references(portable, true);
}

// The status line a rollover shows: the ALT text as the page's ALT attribute shows it, written
// for a script string. Its portable characters from 0x80 on become escapes of the characters
// their references name; the rest as every script string of the page.
std::string status_script_text(const unsigned char* altText) {
  const bool japanese = QZIsJapanSystem();
  unsigned char portable[256];
  pstring_copy(portable, altText);
  // Double-byte text has no single-byte codes to look up: its bytes stay.
  if (!japanese) qz::translate_to_portable(portable + 1, portable + 1, portable[0]);
  std::string out;
  char escape[8];
  for (int i = 1; i <= portable[0]; ++i) {
    const uint8_t b = portable[i];
    if (b >= 0x80 && !japanese) {
      const uint8_t code = kAltCodes[b - 0x80];
      const char32_t c = plat::single_byte_to_unicode(CP_WINDOWS_1252, code);
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c ? c : code));
      out += escape;
    } else {
      out += escape_page_string(std::string(1, static_cast<char>(b)));
    }
  }
  return out;
}

class PageWriter {
 public:
  PageWriter(std::ofstream& out, const SlicerState& s) : out_(out), s_(s), upper_(s.upperCaseTags != 0) {}

  void Text(const std::string& t) {
    for (char c : t) {
      if (c == '\r' || c == '\n')
        out_ << "\r\n";
      else
        out_ << c;
    }
  }
  // The upper- or lower-case form of a literal, its numbers and data filled in.
  template <typename... Args>
  void Tag(const char* upper, const char* lower, Args... args) {
    const char* format = upper_ ? upper : lower;
    std::string buffer(static_cast<size_t>(std::snprintf(nullptr, 0, format, args...)) + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    buffer.pop_back();
    Text(buffer);
  }
  void List(int16_t list, int16_t item) { Text(indexed_string(list, item)); }

  void Table();
  void Script();

 private:
  void Cell(int16_t index);
  void Entries(int16_t index);
  std::string ImagePath(const SliceCell& c, int16_t state) const;

  std::ofstream& out_;
  const SlicerState& s_;
  bool upper_;
  int16_t entry_ = 1;
};

std::string page_name(const std::string& t) { return needs_name_prefix(t) ? "i" + t : t; }

std::string stem(const SlicerState& s, const SliceCell& c, int16_t state) {
  unsigned char out[256];
  c.FileStem(s, state, out);
  return pstr_bytes(out);
}

// Backslashes are no separators in a page: the path and the names the script looks up use slashes.
std::string with_slashes(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

std::string PageWriter::ImagePath(const SliceCell& c, int16_t state) const {
  unsigned char prefix[256], name[256];
  s_.ImagesPathFromPage(prefix);
  c.FileName(s_, state, name);
  return with_slashes(pstr_bytes(prefix) + pstr_bytes(name));
}

int16_t extent(const SlicerState& s, bool rows, int16_t k) {
  const int16_t n = rows ? s.Rows() : s.Columns();
  const int16_t end = k == n ? (rows ? s.height : s.width) : s.Boundary(rows, k);
  return static_cast<int16_t>(end - s.Boundary(rows, k - 1));
}

void PageWriter::Table() {
  const int16_t rows = s_.Rows(), columns = s_.Columns();
  Tag("<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\" WIDTH=\"%d\">\n",
      "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"%d\">\n", s_.width);
  Tag("\t<TR>\n", "\t<tr>\n");
  for (int16_t j = 1; j <= columns; ++j) {
    const int w = extent(s_, false, j);
    Tag("\t\t<TD WIDTH=\"%d\" HEIGHT=\"0\"><SPACER TYPE=\"block\" WIDTH=\"%d\" HEIGHT=\"0\"></TD>\n",
        "\t\t<td width=\"%d\" height=\"0\"><spacer type=\"block\" width=\"%d\" height=\"0\"></td>\n", w, w);
  }
  Tag("\t\t<TD WIDTH=\"0\" HEIGHT=\"0\"></TD>\n", "\t\t<td width=\"0\" height=\"0\"></td>\n");
  Tag("\t</TR>\n", "\t</tr>\n");
  Tag("\t<TR>\n", "\t<tr>\n");
  for (int16_t i = 1; i <= rows; ++i) {
    for (int16_t j = 1; j <= columns; ++j) Cell(static_cast<int16_t>(j + (i - 1) * columns));
    Tag("\t\t<TD WIDTH=\"0\" HEIGHT=\"%d\"></TD>\n", "\t\t<td width=\"0\" height=\"%d\"></td>\n",
        static_cast<int>(extent(s_, true, i)));
    Tag("\t</TR>\n", "\t</tr>\n");
    if (i < rows)
      Tag("\t<TR>\n", "\t<tr>\n");
    else
      Tag("</TABLE>\n", "</table>\n");
  }
}

void PageWriter::Cell(int16_t index) {
  const SliceCell* c = s_.Cell(index);
  if (!c || !c->IsSlice()) return;
  const ShortRect r = s_.SliceRect(index);
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  Tag("\t\t<TD WIDTH=\"%d\" HEIGHT=\"%d\"", "\t\t<td width=\"%d\" height=\"%d\"", w, h);
  const SliceSpan span = s_.SliceSpans(index);
  if (span.columns > 1) Tag(" COLSPAN=\"%d\"", " colspan=\"%d\"", static_cast<int>(span.columns));
  if (span.rows > 1) Tag(" ROWSPAN=\"%d\"", " rowspan=\"%d\"", static_cast<int>(span.rows));
  Text(">");
  const std::string url = pstr_bytes(c->url);
  bool link = false;
  if (!url.empty()) {
    Tag("<A HREF=\"%s\"", "<a href=\"%s\"", escape_page_attribute(url).c_str());
    link = true;
  } else if (c->rollovers > 0) {
    Tag("<A HREF=\"#\"", "<a href=\"#\"");
    link = true;
  }
  // The NAME attribute and the handlers' script strings name the same image.
  const std::string name = with_slashes(page_name(pstr_bytes(c->name)));
  if (c->format != kNoImage && s_.exportRollovers && c->rollovers > 0) {
    const std::string quoted = escape_page_attribute(escape_page_string(name));
    const std::string normal = indexed_string(kSliceStrings, 4),
                      over = indexed_string(kSliceStrings, 6),
                      down = indexed_string(kSliceStrings, 8);
    Text(" onMouseOver=\"return doMouseOver('" + quoted + "', '" + over +
         "');\" onMouseOut=\"doMouseOver('" + quoted + "', '" + normal + "');\"");
    if (c->rollovers > 1)
      Text(" onMouseDown=\"doMouseOver('" + quoted + "', '" + down +
           "');\" onMouseUp=\"doMouseOver('" + quoted + "', '" + over + "');\"");
    if (url.empty()) Text(" onClick=\"return false;\"");
  }
  if (link) Text(">");
  if (c->format != kNoImage) {
    Tag("<IMG SRC=\"%s\" NAME=\"%s\" WIDTH=\"%d\" HEIGHT=\"%d\" ALT=\"%s\" BORDER=\"0\">",
        "<img src=\"%s\" name=\"%s\" width=\"%d\" height=\"%d\" alt=\"%s\" border=\"0\">",
        escape_page_attribute(ImagePath(*c, 0)).c_str(), escape_page_attribute(name).c_str(), w, h,
        alt_attribute(c->altText).c_str());
  }
  if (link) Tag("</A>", "</a>");
  Tag("</TD>\n", "</td>\n");
}

void PageWriter::Entries(int16_t index) {
  const SliceCell* c = s_.Cell(index);
  if (!c || !c->IsSlice() || c->rollovers < 1) return;
  const ShortRect r = s_.SliceRect(index);
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  List(kPageStrings, 17);
  Text(std::to_string(entry_) + "\n");
  const bool bare = needs_name_prefix(pstr_bytes(c->name));
  for (int16_t state = 0; state <= c->rollovers; ++state) {
    const std::string entry = escape_page_string((bare ? "i" : "") + stem(s_, *c, state));
    Text("\t\tmouseOverArray[\"" + entry + "\"] = new Image(" + std::to_string(w) + ", " +
         std::to_string(h) + ");\n");
    Text("\t\tmouseOverArray[\"" + entry + "\"].src = \"" +
         escape_page_string(ImagePath(*c, state)) + "\";\n");
  }
  const std::string status = escape_page_string((bare ? "i" : "") + stem(s_, *c, 3));
  const std::string text = c->altText[0] == 0 && c->url[0] == 0 ? " " : status_script_text(c->altText);
  Text("\t\tmouseOverArray[\"" + status + "\"] = \"" + text + "\";\n");
  Text("\n");
  ++entry_;
}

void PageWriter::Script() {
  List(kPageStrings, 6);
  List(kPageStrings, 7);
  Tag("<SCRIPT LANGUAGE=\"JavaScript\">\n", "<script language=\"JavaScript\">\n");
  Text("<!--\n");
  List(kPageStrings, 8);
  Text("\tif(document.images){\n");
  Text("\t\tmouseOverArray = new Array();\n");
  for (int32_t i = 1; s_.cells && i <= s_.cells->Count(); ++i) Entries(static_cast<int16_t>(i));
  Text("\t}\n");
  for (int16_t item = 10; item <= 15; ++item) List(kPageStrings, item);
  Text("// -->\n");
  Tag("</SCRIPT>\n</HEAD>\n<BODY>\n", "</script>\n</head>\n<body>\n");
  List(kPageStrings, 16);
}

}  // namespace

bool needs_name_prefix(const std::string& name) {
  return name.find_first_not_of("0123456789") == std::string::npos;
}

std::string escape_page_string(const std::string& text) {
  std::string out;
  char escape[8];
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // A line end or other control character would end the string, and "</" the whole script.
    if (b < 0x20 || c == '<') {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(b));
      out += escape;
      continue;
    }
    if (c == '"' || c == '\'') out += '\\';
    out += c == '\\' ? '/' : c;
  }
  return out;
}

std::string escape_page_attribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    // A raw line end would be the page's CR LF, which the browser reads as one LF: a name holding
    // a lone CR would then differ from the same name in the script, which says "\x0D".
    else if (c == '\r')
      out += "&#13;";
    else if (c == '\n')
      out += "&#10;";
    else
      out += c;
  }
  return out;
}

void escape_alt_text(unsigned char* text) {
  // Double-byte text has no single-byte codes to look up.
  if (QZIsJapanSystem()) return;
  pstr_from_bytes(alt_references(text, false), text);
}

int32_t write_sliced_page(const unsigned char* pagePath) {
  SlicerState* s = current_state();
  if (!s) return kPluginErrorParameter;
  // A page written there before stays until the new one is whole.
  const SafeWriteResult result = write_file_safely(pstr_bytes(pagePath), [&](const std::string& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    PageWriter page(out, *s);
    page.List(kPageStrings, 1);
    page.List(kPageStrings, s->upperCaseTags ? 2 : 3);
    // The script section ends the head and opens the body; a page without it needs them all the
    // same, or it would close a body it never opened.
    if (s->exportRollovers) page.Script();
    else page.Tag("</HEAD>\n<BODY>\n", "</head>\n<body>\n");
    page.List(kPageStrings, 4);
    page.Table();
    page.List(kPageStrings, 5);
    page.Tag("</BODY>\n</HTML>\n", "</body>\n</html>\n");
    out.close();
    return !out.fail();
  });
  return result == SafeWriteResult::kWritten ? 0 : kPageNameError;
}

}  // namespace ImageSlicer
