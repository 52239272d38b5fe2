// Attribute collection from a start tag's array and the entity conversion both ways.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/xml_parsing.h"

namespace {

TEST(CollectXmlAttributes, PairsWithValuesAreCountedAndTheFirstValueOfANameStays) {
  const XML_Char* attributes[] = {"key", "one", "skipped", nullptr, "key", "two", "name", "Ré", nullptr};
  EXPECT_EQ(collect_xml_attributes(attributes, nullptr), 3);
  std::map<std::string, std::string> map;
  EXPECT_EQ(collect_xml_attributes(attributes, &map), 3);
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"key", "one"}, {"name", "Ré"}}));
  std::map<std::wstring, std::wstring> wide;
  EXPECT_EQ(collect_xml_attributes_wide(attributes, &wide), 3);
  EXPECT_EQ(wide.at(L"name"), L"R\u00e9");
  EXPECT_EQ(collect_xml_attributes(nullptr, &map), 0);
}

TEST(ConvertXmlEntities, EachWayConvertsEverySpecialOnceAndNeverTwice) {
  struct Case {
    const char* text;
    bool encode;
    const char* want;
  } cases[] = {
      {"a&b<c>d'e\"f", true, "a&amp;b&lt;c&gt;d&apos;e&quot;f"},
      {"&lt;", true, "&amp;lt;"},
      {"a&amp;b&lt;c&gt;d&apos;e&quot;f", false, "a&b<c>d'e\"f"},
      {"&amp;lt;", false, "&lt;"},
      {"&&;&am", false, "&&;&am"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    xml_replace_entities(text, c.encode);
    EXPECT_EQ(text, c.want) << c.text;
  }
}

}  // namespace
