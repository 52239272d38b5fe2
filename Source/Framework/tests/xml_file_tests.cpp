/*
 * Checks reading and writing an XML document through XPath strings, together with the helpers that
 * split, join and classify such paths. The path helpers run over tables of cases. The document
 * tests start from an empty file or a short literal, act on it by path, then compare either values
 * read back or the whole tree flattened to one line. No state is shared between tests, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/XmlFile.h"
#include "Framework/XmlFileStore.h"

using Vyr::XmlFile;
using VyrPref::Detail::BadConversion;

namespace {

// Comments in the literal are kept, and whitespace-only text survives only as the sole child of
// its element. A failed assertion leaves just this helper, so the calling test still runs on.
void load(XmlFile& file, const char* xml) {
  ASSERT_TRUE(file.Document().load_string(xml, pugi::parse_full | pugi::parse_ws_pcdata_single));
}

// Line breaks go first, then each run of spaces directly after a '>', so "<a>\n  <b />\n</a>"
// becomes "<a><b /></a>". The space inside "<b />" follows a letter and stays. Leading spaces of a
// text after a tag are lost too, so expected strings cannot check those.
std::string text_of(XmlFile& file) {
  std::string text = Vyr::xml_file_text(file);
  std::string flat;
  for (char c : text)
    if (c != '\n') flat += c;
  // Indentation aside: the tree, as one line.
  std::string out;
  bool space_run = false;
  for (char c : flat) {
    if (c == ' ' && !out.empty() && out.back() == '>') space_run = true;
    if (space_run && c == ' ') continue;
    space_run = false;
    out += c;
  }
  return out;
}

}  // namespace

// The delimiters are a set of characters, not one string: with "][" either bracket ends a piece,
// and the empty piece between "]" and "[" is dropped. Inside double quotes an apostrophe is plain
// text. With no delimiters the text comes back whole.
TEST(XPathHelpers, SplitKeepsQuotedDelimitersAndDropsEmptyPieces) {
  using Pieces = std::vector<std::wstring>;
  struct Case {
    const wchar_t* text;
    const wchar_t* delimiters;
    Pieces pieces;
  };
  const Case cases[] = {
      {L"/a//b/", L"/", {L"a", L"b"}},
      {L"", L"/", {}},
      {L"/a/b", L"", {L"/a/b"}},
      {L"/p/d[@name='x/y']/t", L"/", {L"p", L"d[@name='x/y']", L"t"}},
      {L"d[@n=\"it's\"][@m]", L"][", {L"d", L"@n=\"it's\"", L"@m"}},
      {L"d[@n='a]b'][@m]", L"][", {L"d", L"@n='a]b'", L"@m"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Vyr::split_xpath(c.text, c.delimiters), c.pieces) << c.text;
}

// Slashes are trimmed only where the parts meet: "/a//" and "//b" give "/a/b", while "/a/" with
// nothing after it keeps its slash. A first part made only of slashes vanishes before "b".
TEST(XPathHelpers, JoinPutsExactlyOneSlashBetween) {
  struct Case {
    const wchar_t *first, *second, *joined;
  };
  const Case cases[] = {
      {L"", L"", L""},
      {L"/", L"/", L"/"},
      {L"", L"/a/b", L"/a/b"},
      {L"/a//", L"//b", L"/a/b"},
      {L"/a", L"text()", L"/a/text()"},
      {L"/a/", L"", L"/a/"},
      {L"///", L"b", L"b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vyr::join_xpath(c.first, c.second), c.joined) << c.first << " + " << c.second;
}

// The last step must begin with "/@" outside any quotes and carry no predicate. A bare "@ID" has
// no slash and fails, while "/@" passes although its name is empty.
TEST(XPathHelpers, AttributePathsEndInAnAttributeStep) {
  struct Case {
    const wchar_t* path;
    bool attribute;
  };
  const Case cases[] = {
      {L"/preset-control/@ID", true},
      {L"/@", true},
      {L"@ID", false},
      {L"/a/b", false},
      {L"/a/", false},
      {L"/a/@b[1]", false},
      {L"/a[@x='/@y']", false},
      {L"/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlFile::IsAttributePath(c.path), c.attribute) << c.path;
}

// The whole path must be judged before the first node is made: "/a[@x='1']b" starts with a valid
// step, yet the document has to stay empty.
TEST(XmlFileWriting, MalformedPathsMakeNothing) {
  for (const wchar_t* bad : {L"", L"/", L"a/b", L"/a/", L"/a[@x=]", L"/a[@x='1']b", L"/@x",
                             L"/a[@x='it's']", L"/[@x='1']", L"/a[x='1']", L"/a["}) {
    XmlFile file;
    EXPECT_FALSE(file.GetOrCreateElement(bad)) << bad;
    EXPECT_FALSE(file.Document().first_child()) << bad;
  }
  XmlFile file;
  EXPECT_FALSE(file.GetOrCreateElement(static_cast<const wchar_t*>(nullptr)));
}

TEST(XmlFileWriting, FindsOrCreatesEachStepAndOrdersNewAttributesByName) {
  XmlFile file;
  const wchar_t* query = L"/preferences/datasource[@name='a']";
  pugi::xml_node a = file.GetOrCreateElement(query);
  ASSERT_TRUE(a);
  EXPECT_EQ(file.GetOrCreateElement(query), a);
  EXPECT_EQ(file.GetOrCreateElement(L"//preferences//datasource[@name='a']"),
            a);  // doubled slashes
  file.GetOrCreateElement(L"/preferences/datasource[@name='b']");
  // The predicates give name before ID, but the new element lists ID first, as the expected text
  // below shows.
  file.GetOrCreateElement(L"/preferences/preset[@name='p'][@ID='7']");
  // A predicate without a value creates the attribute with an empty one.
  file.GetOrCreateElement(L"/preferences/flag[@set]");
  file.GetOrCreateElement(L"/preferences/q[@v='a/b[c]']");
  EXPECT_EQ(text_of(file),
            "<preferences><datasource name=\"a\" /><datasource name=\"b\" /><preset ID=\"7\" "
            "name=\"p\" />"
            "<flag set=\"\" /><q v=\"a/b[c]\" /></preferences>");
  // The wildcard matches any value; extra attributes do not matter; the first match wins.
  EXPECT_EQ(file.GetOrCreateElement(L"/preferences/preset[@ID]"),
            file.GetOrCreateElement(L"/preferences/preset[@name='p']"));
  EXPECT_EQ(file.GetOrCreateElement(L"/preferences/datasource"), a);
  // No datasource has this name, so a new element is made instead of reusing the first.
  EXPECT_NE(file.GetOrCreateElement(L"/preferences/datasource[@name='c']"), a);
}

// Only "old" in t is replaced, since it is the first child. In l an element comes first and in c a
// comment, so the new text goes last and c reads "xappended".
TEST(XmlFileWriting, SetTextReplacesOnlyAFirstTextChild) {
  XmlFile file;
  load(file,
       "<r><t x=\"1\">old<b/></t><e/><l><listElement>1</listElement></l><c><!--n-->x</c></r>");
  file.SetText(file.GetOrCreateElement(L"/r/t"), L"new");
  file.SetText(file.GetOrCreateElement(L"/r/e"), L"added");
  file.SetText(file.GetOrCreateElement(L"/r/l"), L"after");
  file.SetText(file.GetOrCreateElement(L"/r/c"), L"appended");
  EXPECT_EQ(text_of(file),
            "<r><t x=\"1\">new<b /></t><e>added</e><l><listElement>1</listElement>after</l>"
            "<c><!--n-->xappended</c></r>");
  bool found = false;
  EXPECT_EQ(file.ReadTextAt(L"/r/l", &found), L"after");
  EXPECT_TRUE(found);
}

// Text, comment and element children all give way to the list, but the name attribute must stay or
// the same query would no longer match. An empty string still gets its own element, which keeps
// the positions of the others.
TEST(XmlFileWriting, ListsReplaceAllChildrenAndAttributesAreSet) {
  XmlFile file;
  load(file, "<r><d name=\"l\">single<!--c--><x/></d></r>");
  file.WriteTextListAt<std::wstring>(L"/r/d[@name='l']", {L"1", L"", L"3"}, L"listElement");
  EXPECT_EQ(text_of(file),
            "<r><d name=\"l\"><listElement>1</listElement><listElement "
            "/><listElement>3</listElement></d></r>");
  file.WriteTextListAt<std::wstring>(L"/r/d[@name='l']", {L"only"}, L"listElement");
  EXPECT_EQ(text_of(file), "<r><d name=\"l\"><listElement>only</listElement></d></r>");
  file.WriteValueAt(L"/r/d[@name='l']/@count", 1L);
  file.WriteValueAt(L"/r/d[@name='l']/@count", 2L);
  EXPECT_EQ(file.ReadTextAt(L"/r/d/@count", nullptr), L"2");
  const TQZStringUTF8 name("caf\xC3\xA9");
  EXPECT_EQ(file.SetValueAt(L"/r/n", &name), 0);
  EXPECT_EQ(file.GetValueAt<TQZStringUTF8>(L"/r/n", nullptr).Bytes(), "caf\xC3\xA9");
}

TEST(XmlFileReading, MissingNodesGiveFoundFalseOrBadConversionAndRestoreThePath) {
  XmlFile file;
  load(file,
       "<p><d name=\"e\"/><d name=\"b\"></d><d name=\"b\">second</d><d name=\"n\">12a</d><d "
       "name=\"v\">7</d></p>");
  // Starts true so that the check below proves the read cleared it.
  bool found = true;
  EXPECT_EQ(file.ReadTextAt(L"/p/d[@name='missing']", &found), L"");
  EXPECT_FALSE(found);
  EXPECT_THROW(file.ReadTextAt(L"/p/d[@name='missing']", nullptr), BadConversion);
  // The path must be restored even when the read left by an exception.
  EXPECT_EQ(file.CurrentPath(), L"");
  EXPECT_EQ(file.ReadTextAt(L"/p/d[@name='e']", &found), L"");  // present without text
  EXPECT_TRUE(found);
  // Duplicates: the first text in document order among them.
  EXPECT_EQ(file.ReadTextAt(L"/p/d[@name='b']", &found), L"second");
  EXPECT_EQ(file.ReadValueAt<long>(L"/p/d[@name='v']", &found), 7);
  EXPECT_TRUE(found);
  // The node exists, but "12a" is refused whole instead of being read as 12.
  EXPECT_EQ(file.ReadValueAt<long>(L"/p/d[@name='n']", &found), 0);
  EXPECT_FALSE(found);
  EXPECT_THROW(file.ReadValueAt<long>(L"/p/d[@name='n']", nullptr), BadConversion);
  EXPECT_EQ(file.CurrentPath(), L"");
  // Expressions that do not parse, or give no node set, select nothing.
  EXPECT_FALSE(file.Exists(L"/p/d[@name='it's']"));
  // This parses, but yields a number.
  EXPECT_FALSE(file.Exists(L"count(/p/d)"));
  EXPECT_TRUE(file.Exists(L"/p/d"));
  XmlFile empty;
  EXPECT_FALSE(empty.Exists(L"/p"));
}

TEST(XmlFileReading, ListsReadEveryNodeAndAVariableCarriesAnyName) {
  XmlFile file;
  load(file,
       "<preset-control ID=\"P\"><preset name=\"A\"/><preset/><preset name=\"C\"/>"
       "<preset name=\"it's &quot;q&quot;\"><v>1</v><v>2</v></preset></preset-control>");
  bool found = false;
  // The preset without a name adds no entry.
  EXPECT_EQ(file.ReadTextListAt<std::wstring>(L"/preset-control/preset/@name", &found),
            (std::vector<std::wstring>{L"A", L"C", L"it's \"q\""}));
  EXPECT_TRUE(found);
  EXPECT_EQ(file.ReadTextListAt<std::wstring>(L"/preset-control/nothing", &found),
            std::vector<std::wstring>{});
  // Unlike a single read, a list that matches nothing is an empty result and not a failure.
  EXPECT_TRUE(found);
  Vyr::XPathVariables vars;
  // The name holds both kinds of quote, so no XPath 1.0 literal could contain it.
  vars.set("n", "it's \"q\"");
  EXPECT_EQ(file.ReadTextListAt<long>(L"/preset-control/preset[@name=$n]/v", &found, &vars),
            (std::vector<long>{1, 2}));
  EXPECT_TRUE(file.RemoveElementAt(L"/preset-control/preset[@name=$n]", &vars));
  EXPECT_FALSE(file.RemoveElementAt(L"/preset-control/preset[@name=$n]", &vars));
  // Three presets remain, and an ambiguous path removes none of them.
  EXPECT_FALSE(file.RemoveElementAt(L"/preset-control/preset"));  // more than one
  EXPECT_EQ(file.ReadTextAt(L"/preset-control/@ID", nullptr), L"P");
}

// An XML parser turns raw "\r\n" and "\r" into "\n", so unescaped text would return as "a\nb\nc".
TEST(XmlFileStore, WritesRawCarriageReturnsAsReferencesSoTheyReadBack) {
  XmlFile file;
  file.WriteValueAt(L"/r/t", std::wstring(L"a\r\nb\rc"));
  XmlFile again;
  load(again, Vyr::xml_file_text(file).c_str());
  EXPECT_EQ(again.ReadTextAt(L"/r/t", nullptr), L"a\r\nb\rc");
}
