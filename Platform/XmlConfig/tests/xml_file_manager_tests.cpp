/*
 * Tests the XML configuration handles and the locale mapping against small files written to a
 * scratch path. The documents live in process-wide slots, so each test that queries one first
 * loads its own file into the default slot. The files stay on disk until the program ends.
 */
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "xml_file_manager.h"
#include "scratch_root.h"

namespace {

// The test's files, removed when the program ends.
struct TestFiles {
  ~TestFiles() {
    for (const std::string& path : paths) unlink(path.c_str());
  }
  std::vector<std::string> paths;
};
TestFiles g_files;

// The temporary stream is flushed and closed at the end of its statement, so the file is complete
// before a caller loads it. Widening byte by byte suits ASCII paths.
std::wstring write_file(const std::string& name, const std::string& text) {
  const std::string path = testkit::scratch_path("xml-config-test-" + name);
  std::ofstream(path) << text;
  g_files.paths.push_back(path);
  return std::wstring(path.begin(), path.end());
}

}  // namespace

TEST(XmlConfig, SlotsAreSharedByEveryHandle) {
  CXMLFileManagerInterface loader;
  ASSERT_EQ(0, loader.CreateXML(write_file("main.xml", "<OKB><P n=\"1\"/><P n=\"2\"/></OKB>")));
  CXMLFileManagerInterface other;
  EXPECT_EQ(L"1", other.GetAttributeSingleNode(L"//P", L"n"));
  other.SetFileIndex(XMLFILE_LOCALIZED);
  EXPECT_EQ(L"", other.GetAttributeSingleNode(L"//P", L"n"));  // another slot, still empty
  // A file that does not load leaves the slot empty, not holding the document before.
  CXMLFileManagerInterface reloader;
  EXPECT_EQ(kXmlErrorInvalidData, reloader.CreateXML(write_file("broken.xml", "<OKB>")));
  EXPECT_EQ(L"", CXMLFileManagerInterface().GetAttributeSingleNode(L"//P", L"n"));
  EXPECT_EQ(kXmlErrorBadSlot, [] {
    CXMLFileManagerInterface bad;
    // XMLFILE_COUNT is one past the last slot. SetFileIndex accepts it silently, and the error
    // appears only when the slot is used.
    bad.SetFileIndex(XMLFILE_COUNT);
    return bad.CreateXML(L"/nothing");
  }());
}

TEST(XmlConfig, WalksASelectionAndAppendsAfterItsLastNode) {
  CXMLFileManagerInterface handle;
  ASSERT_EQ(0, handle.CreateXML(write_file("walk.xml", "<OKB><L><P n=\"1\"/><X/><P n=\"2\"/><Y/></L></OKB>")));
  ASSERT_TRUE(handle.Select(L"//P"));
  std::wstring seen = handle.GetAttribute(L"n");
  while (handle.CounterNext()) seen += handle.GetAttribute(L"n");
  EXPECT_EQ(L"12", seen);
  // Asking again past the end keeps answering 0; the cursor does not wrap round to the first node.
  EXPECT_EQ(0, handle.CounterNext());
  ASSERT_TRUE(handle.Select(L"//P"));
  ASSERT_TRUE(handle.AddNodeToEndOfList(L"P"));
  EXPECT_TRUE(handle.SetAttribute(L"n", L"3"));
  // The children of L are now P 1, X, P 2, P 3, Y, so the new element is the fourth, ahead of Y.
  EXPECT_EQ(L"3", handle.GetAttributeSingleNode(L"/OKB/L/*[4]", L"n"));  // right after the last P
  EXPECT_FALSE(handle.Select(L"//Nothing"));
  EXPECT_FALSE(handle.AddNodeToEndOfList(L"P"));
  EXPECT_FALSE(handle.Select(L"//P[@n="));  // a query that does not parse
  EXPECT_FALSE(handle.SetAttributeSingleNode(L"//Nothing", L"n", L"1"));
}

TEST(XmlConfig, LanguageFromTheLocale) {
  EXPECT_EQ(0x07u, os_language_from_locale("de_AT.UTF-8"));
  EXPECT_EQ(0x7C04u, os_language_from_locale("zh_HK"));
  // The codeset after the dot plays no part, and region CN selects the plain Chinese identifier.
  EXPECT_EQ(0x04u, os_language_from_locale("zh_CN.GB2312"));
  EXPECT_EQ(0x09u, os_language_from_locale("POSIX"));
  EXPECT_EQ(0x14u, os_language_from_locale("nb_NO"));
  EXPECT_EQ(0u, os_language_from_locale("xx"));
}
