/*
 * Tests reading, setting, selecting and saving properties in the loaded configuration. The
 * document lives in a shared slot and not in the store object, so a fresh CUtlXProperty or CUtlX
 * sees what another one changed. Each test loads its own text through a medium folder, whose
 * destructor empties the slots again.
 */
#include <gtest/gtest.h>

#include "setup_fixture.h"
#include "utl_x.h"

using setup_test::MediumFolder;

namespace {

// Select stands on the first match and CounterNext moves to the next until there is none, so the
// count has to begin inside the loop body. The check before it keeps an empty selection at 0
// instead of 1.
int count_properties() {
  CUtlX handle;
  int n = 0;
  if (handle.Select(L"//OKB/Properties/Property")) do ++n; while (handle.CounterNext());
  return n;
}

}  // namespace

TEST(PropertyStore, ReadsByNameAndTellsSetFromUnset) {
  MediumFolder medium;
  medium.load(MediumFolder::configuration(
      "<Property name=\"A\" value=\"apple\"/><Property name=\"Zero\" value=\"0\"/><Property name=\"a\" value=\"lower\"/>"
      "<Property name=\"A\" value=\"second\"/>"));
  CUtlXProperty store;
  EXPECT_EQ(L"apple", store.GetProperty(L"A"));  // the first of two with one name
  EXPECT_EQ(L"lower", store.GetProperty(L"a"));  // names match case included
  EXPECT_EQ(L"", store.GetProperty(L"Missing"));
  // An empty name reads as empty text, the same as a missing property, and SetProperty refuses it
  // in the next test.
  EXPECT_EQ(L"", store.GetProperty(L""));
  EXPECT_TRUE(store.IsPropertySet(L"A"));
  // The value "0" counts as not set, although GetProperty would still return it.
  EXPECT_FALSE(store.IsPropertySet(L"Zero"));
  EXPECT_FALSE(store.IsPropertySet(L"Missing"));
}

TEST(PropertyStore, UpdatesInPlaceAndAppendsNewPropertiesAfterTheLast) {
  MediumFolder medium;
  medium.load(MediumFolder::configuration("<Property name=\"A\" value=\"1\"/><Property name=\"B\" value=\"2\"/>"));
  CUtlXProperty store;
  EXPECT_TRUE(store.SetProperty(L"A", L"changed"));
  // Still two: setting an existing name changes its value and adds no second element.
  EXPECT_EQ(2, count_properties());
  EXPECT_TRUE(store.SetProperty(L"New", L"3"));
  EXPECT_EQ(3, count_properties());
  EXPECT_FALSE(store.SetProperty(L"", L"x"));
  CUtlX handle;
  // XPath positions start at 1, so [3] is the element after A and B.
  ASSERT_TRUE(handle.Select(L"//OKB/Properties/Property[3]"));
  EXPECT_EQ(L"New", handle.GetAttribute(L"name"));
  EXPECT_EQ(L"3", handle.GetAttribute(L"value"));
  EXPECT_EQ(L"changed", CUtlXProperty().GetProperty(L"A"));  // another store sees the same document
}

TEST(PropertyStore, ConfigurationWithoutPropertiesTakesNoNewOnes) {
  MediumFolder medium;
  medium.load(MediumFolder::configuration(""));
  CUtlXProperty store;
  // A new property is placed after the last existing one. With none to follow there is no place
  // for it, and the call reports false and stores nothing.
  EXPECT_FALSE(store.SetProperty(L"A", L"1"));
  EXPECT_EQ(L"", store.GetProperty(L"A"));
}

TEST(PropertyStore, NamesWithQuotesMatchOnlyThemselves) {
  MediumFolder medium;
  medium.load(MediumFolder::configuration("<Property name=\"Secret\" value=\"s\"/>"));
  CUtlXProperty store;
  // A name that would close the query's quotes and widen it finds nothing.
  EXPECT_EQ(L"", store.GetProperty(L"x\" or \"1\"=\"1"));
  EXPECT_EQ(L"", store.GetProperty(L"x' or '1'='1"));
  // The name holds both kinds of quote. An XPath 1.0 string literal has no escape and cannot
  // contain both, so simply wrapping the name in quotes would break the lookup.
  EXPECT_TRUE(store.SetProperty(L"say \"hi\" it's", L"quoted"));
  EXPECT_EQ(L"quoted", store.GetProperty(L"say \"hi\" it's"));
  EXPECT_EQ(L"s", store.GetProperty(L"Secret"));
}

TEST(PropertyStore, SelectsManagedSetupPackages) {
  MediumFolder medium;
  // The third argument is put after the Properties element, so Setups becomes its sibling under
  // the root.
  medium.load(MediumFolder::configuration("", "", "<Setups><Msi managed=\"0\"/></Setups>"));
  // A package marked managed="0" is not selected; in the second document a single one marked "1"
  // beside it is enough.
  EXPECT_EQ(0, CUtlX().SelectMsi(L"managed"));
  medium.load(MediumFolder::configuration("", "", "<Setups><Msi managed=\"0\"/><Msi managed=\"1\"/></Setups>"));
  EXPECT_NE(0, CUtlX().SelectMsi(L"managed"));
}

TEST(PropertyStore, SavesTheWholeDocumentWithWhatWasSet) {
  MediumFolder medium;
  medium.load(MediumFolder::configuration("<Property name=\"A\" value=\"1\"/>", " lang=\"de\"",
                                          "<Other keep=\"yes\"><Child/></Other>"));
  // Set through a temporary store and saved through a separate handle, which works because both
  // use the document in the default slot.
  CUtlXProperty().SetProperty(L"B", L"2");
  CUtlX handle;
  ASSERT_TRUE(handle.Saveit(utf8_to_w(medium.root() + "/saved.xml")));
  // The saved file read back into another slot holds the untouched parts and the new property.
  CUtlX saved;
  // The slot must be chosen before CreateXML, which loads into the handle's current slot;
  // otherwise the saved file would replace the document it came from.
  saved.SetFileIndex(XMLFILE_LOCALIZED);
  ASSERT_EQ(0, saved.CreateXML(utf8_to_w(medium.root() + "/saved.xml")));
  EXPECT_EQ(L"2", saved.GetAttributeSingleNode(L"//OKB/Properties/Property[@name='B']", L"value"));
  EXPECT_EQ(L"yes", saved.GetAttributeSingleNode(L"//OKB/Other", L"keep"));
  EXPECT_TRUE(saved.Select(L"//OKB/Other/Child"));
  EXPECT_EQ(L"de", saved.GetAttributeSingleNode(L"/OKB", L"lang"));
}

TEST(PropertyStore, LoadErrorsAreCodes) {
  MediumFolder medium;
  CUtlX handle;
  EXPECT_EQ(kXmlErrorFileNotFound, handle.CreateXML(utf8_to_w(medium.root() + "/missing.xml")));
  // The file is there but its elements are never closed, so it fails in parsing and not in
  // opening.
  medium.write("broken.xml", "<OKB><Properties>");
  EXPECT_EQ(kXmlErrorInvalidData, handle.CreateXML(utf8_to_w(medium.root() + "/broken.xml")));
}
