/*
 * Runs data sources against a settings file in a test folder and checks both the values that come
 * back and the text on disk. A typical test plays two program runs: constructing sources registers
 * them, LoadAll() fills them, SetValue() changes them and quit() writes the file; new sources with
 * the same names then load it. The registry, the serializers holding the document and the contents
 * manager naming the folder outlive a single source, so tests reset them explicitly. Many tests
 * keep a run's sources in an inner block, so they are gone before the next run.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Framework/DataFormatters.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/DataSourceSerializer.h"
#include "Framework/XmlFileStore.h"
#include "prefs_folder.h"

using namespace Vantyr::Brisal::Framework;

// Each test starts from a fresh registry (shutting the program's static sources down) and puts
// the program's sources back when it ends.

namespace {

class Persistence : public PrefsFolder {
 protected:
  // The order matters: the base class prepares the folder first, and ShutdownAll() can write the
  // settings file, so the file is removed only afterwards. The other way round, a test could start
  // with values left by the program's own sources.
  void SetUp() override {
    PrefsFolder::SetUp();
    DataSourceRegistry::Instance()->ShutdownAll();
    remove(prefs_path().c_str());
  }
  void TearDown() override {
    DataSourceRegistry::Instance()->ReopenClosed();
    PrefsFolder::TearDown();
  }
  static DataSourceRegistry* registry() { return DataSourceRegistry::Instance(); }
  // The end of a run: every source shut down, the file written.
  static void quit() { registry()->ShutdownAll(); }
};

// One persistent source for each value type. Building it twice under the same names plays two
// runs, the second reading what the first wrote. The defaults are empty, zero or null, so a value
// that failed to load stands out from the ones set in the test.
struct EveryType {
  explicit EveryType(bool persistent)
      : text("t-text", L"", persistent),
        texts("t-texts", {}, persistent),
        flag("t-bool", false, persistent),
        small("t-short", 0, persistent),
        number("t-int", 0, persistent),
        wide("t-long", 0, persistent),
        bits("t-ulong", 0, persistent),
        utf8("t-utf8", TQZStringUTF8(), persistent),
        fonts("t-fonts", {}, persistent),
        dynamic("t-dynamic", TQZDynamicString(), persistent),
        formatter("t-formatter", nullptr, persistent),
        picture("t-picture", nullptr, persistent),
        promises("t-promises", {}, persistent) {}
  DataSource<std::wstring> text;
  DataSource<std::vector<std::wstring>> texts;
  DataSource<bool> flag;
  DataSource<short> small;
  DataSource<int> number;
  DataSource<long> wide;
  DataSource<unsigned long> bits;
  DataSource<TQZStringUTF8> utf8;
  DataSource<std::vector<TQZDynamicString>> fonts;
  DataSource<TQZDynamicString> dynamic;
  DataSource<IDataFormatter*> formatter;
  DataSource<NativePicture*> picture;
  DataSource<std::vector<NativePicturePromise>> promises;
};

}  // namespace

TEST_F(Persistence, EveryValueTypeSurvivesTheNextRun) {
  // Both objects are declared outside the first run's block because the sources store only their
  // addresses.
  StringDataFormatter formatter_object;
  NativePicture picture_object;
  {
    EveryType run(true);
    registry()->LoadAll();
    run.text.SetValue(L" line one\nline two \U0001F600 <&> ");
    run.texts.SetValue({L"a", L"", L"c'\"/[]"});
    run.flag.SetValue(true);
    // The numbers sit at the edges: -32768 is the smallest short, 2147483647 the largest signed
    // and 4294967295 the largest unsigned 32-bit value. The texts carry a line break, outer
    // spaces, markup characters and an empty list item, which careless writing or trimming would
    // lose.
    run.small.SetValue(-32768);
    run.number.SetValue(-7);
    run.wide.SetValue(2147483647L);
    run.bits.SetValue(4294967295UL);
    run.utf8.SetValue(TQZStringUTF8("caf\xC3\xA9"));
    run.fonts.SetValue({TQZDynamicString(L"Serif"), TQZDynamicString(L"")});
    run.dynamic.SetValue(TQZDynamicString(L"dyn"));
    run.formatter.SetValue(&formatter_object);
    run.picture.SetValue(&picture_object);
    run.promises.SetValue(
        {NativePicturePromise(L"a", nullptr), NativePicturePromise(L"b", nullptr)});
    quit();
  }
  // The unsigned value is stored as a signed 32-bit number: 4294967295 has all 32 bits set and is
  // written as -1. Reading must turn it back, as the check on next.bits shows; changing either
  // side alone would break files already written.
  EXPECT_NE(read_prefs().find("<datasource name=\"t-ulong\">-1</datasource>"), std::string::npos)
      << read_prefs();
  EveryType next(true);
  Changes heard;
  // Listening starts before the load, so the one call counted below is the load itself changing
  // the value from 0 to 2147483647.
  next.wide.AddListener(&heard, false);
  registry()->LoadAll();
  EXPECT_EQ(next.text.GetValue(), L" line one\nline two \U0001F600 <&> ");
  EXPECT_EQ(next.texts.GetValue(), (std::vector<std::wstring>{L"a", L"", L"c'\"/[]"}));
  EXPECT_TRUE(next.flag.GetValue());
  EXPECT_EQ(next.small.GetValue(), -32768);
  EXPECT_EQ(next.number.GetValue(), -7);
  EXPECT_EQ(next.wide.GetValue(), 2147483647L);
  EXPECT_EQ(next.bits.GetValue(), 4294967295UL);
  EXPECT_EQ(next.utf8.GetValue().Bytes(), "caf\xC3\xA9");
  EXPECT_EQ(next.fonts.GetValue(),
            (std::vector<TQZDynamicString>{TQZDynamicString(L"Serif"), TQZDynamicString(L"")}));
  EXPECT_EQ(next.dynamic.GetValue(), TQZDynamicString(L"dyn"));
  // Pointers have no text form: they come back empty; promises come back as many defaults.
  EXPECT_EQ(next.formatter.GetValue(), nullptr);
  EXPECT_EQ(next.picture.GetValue(), nullptr);
  ASSERT_EQ(next.promises.GetValue().size(), 2u);
  EXPECT_EQ(next.promises.GetValue()[1].Key(), L"N/A");
  EXPECT_EQ(heard.count, 1);
  // The listener is declared after the sources and so destroyed before them; without this call the
  // source would be left with a pointer to a dead object.
  next.wide.RemoveListener(&heard);
}

TEST_F(Persistence, AFirstRunKeepsTheDefaultsAndWritesOneElementPerSourceInNameOrder) {
  {
    // The sources are built in the reverse of name order, so the file can list "first" ahead of
    // "second" only by sorting.
    DataSource<long> b("second", 2, true);
    DataSource<long> a("first", 1, true);
    DataSource<long> unsaved("not-persistent", 3, false);
    Changes heard;
    a.AddListener(&heard, false);
    registry()->LoadAll();
    // With nothing stored, loading changes no value and so must not call the listener.
    EXPECT_EQ(heard.count, 0);
    EXPECT_EQ(a.GetValue(), 1);
    a.RemoveListener(&heard);
    quit();
  }
  // The whole file is compared, which also fixes the declaration, the indent of four spaces and
  // the last line break, and shows that the source that is not persistent leaves no element.
  EXPECT_EQ(read_prefs(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preferences>\n"
            "    <datasource name=\"first\">1</datasource>\n"
            "    <datasource name=\"second\">2</datasource>\n</preferences>\n");
}

TEST_F(Persistence, ABadOrEmptyStoredTextKeepsTheValueAndAnEmptyTextIsAppliedToText) {
  write_prefs(fixture("prefs-bad.xml"));
  DataSource<long> letters("letters", 5, true), empty_number("empty", 5, true),
      eleven("eleven", 5, true);
  DataSource<long> plus("signed", 0, true), minus("negative", 0, true);
  DataSource<bool> flag("flag", true, true);
  Changes heard;
  letters.AddListener(&heard, false);
  flag.AddListener(&heard, false);
  registry()->LoadAll();
  EXPECT_EQ(letters.GetValue(), 5);
  EXPECT_EQ(empty_number.GetValue(), 5);
  EXPECT_EQ(eleven.GetValue(), 5);
  EXPECT_TRUE(flag.GetValue());
  EXPECT_EQ(plus.GetValue(), 12);
  EXPECT_EQ(minus.GetValue(), -12);
  // Neither of the refused texts may reach a listener: a value that is kept is not announced as a
  // change.
  EXPECT_EQ(heard.count, 0);
  letters.RemoveListener(&heard);
  flag.RemoveListener(&heard);
  quit();
  // The element that gave a number source nothing to read is now read by a text source of the same
  // name, for which empty text is a valid value.
  DataSource<std::wstring> text("empty", L"not empty", true);
  DataSource<bool> one("flag", false, true);
  Changes text_heard;
  text.AddListener(&text_heard, false);
  // quit() has rewritten the file, so the fixture is put back. Dropping the serializers then makes
  // the next load start from the file and not from a document still in memory.
  write_prefs(fixture("prefs-bad.xml"));
  delete_data_source_serializers();
  registry()->LoadAll();
  EXPECT_EQ(text.GetValue(), L"");  // present without text: the empty text is a value
  EXPECT_EQ(text_heard.count, 1);
  // The same stored text left a true default true above and leaves a false one false here, so it
  // is refused and not read as either value.
  EXPECT_FALSE(one.GetValue());
  text.RemoveListener(&text_heard);
}

TEST_F(Persistence, DuplicateNamesReadTheFirstTextAndWriteTheFirstElement) {
  write_prefs(fixture("prefs-dup.xml"));
  DataSource<std::wstring> b("b", L"", true);
  DataSource<std::vector<std::wstring>> l("l", {L"kept"}, true);
  registry()->LoadAll();
  EXPECT_EQ(b.GetValue(), L"second");                           // the first text in document order
  EXPECT_EQ(l.GetValue(), std::vector<std::wstring>{L"kept"});  // items and count disagree
  // Reading and writing pick different elements. The value came from the later "b", as the first
  // one gave no text, but the new value goes into the first. The later element stays as it was,
  // and the next read finds "new" first.
  b.SetValue(L"new");
  quit();
  const std::string file = read_prefs();
  EXPECT_NE(file.find("<datasource name=\"b\">new</datasource>\n    <datasource "
                      "name=\"b\">second</datasource>"),
            std::string::npos)
      << file;
}

TEST_F(Persistence, ListsAndSingleValuesReplaceEachOtherInOneElement) {
  write_prefs(
      "<preferences><datasource name=\"x\">single</datasource>"
      "<datasource name=\"y\"><listElement>1</listElement><listElement/></datasource>"
      "<datasource name=\"z\"><listElement>a</listElement><listElement>b</listElement></datasource>"
      "</preferences>");
  {
    DataSource<std::vector<std::wstring>> x("x", {}, true), z("z", {}, true);
    DataSource<std::wstring> y("y", L"", true);
    registry()->LoadAll();
    EXPECT_EQ(z.GetValue(), (std::vector<std::wstring>{L"a", L"b"}));
    // Three changes of shape: x goes from a single text to a list, z from two items to one, and y,
    // further down, from a list to a single text.
    x.SetValue({L"p", L"q"});
    z.SetValue({L"only"});
    y.SetValue(L"after the list");
    quit();
  }
  const std::string file = read_prefs();
  EXPECT_NE(file.find("<datasource name=\"x\">\n        <listElement>p</listElement>\n        "
                      "<listElement>q</listElement>"),
            std::string::npos)
      << file;
  // The shorter list must drop the surplus item; if it stayed, the next run would read it back as
  // part of z.
  EXPECT_EQ(file.find("<listElement>b</listElement>"), std::string::npos) << file;
  DataSource<std::wstring> y("y", L"", true);
  DataSource<std::vector<std::wstring>> read_back("x", {}, true);
  registry()->LoadAll();
  EXPECT_EQ(y.GetValue(), L"after the list");
  EXPECT_EQ(read_back.GetValue(), (std::vector<std::wstring>{L"p", L"q"}));
}

TEST_F(Persistence, ALateSourceLoadsBeforeItsConstructorReturns) {
  write_prefs("<preferences><datasource name=\"late\">42</datasource></preferences>");
  // This source is there so that LoadAll() has already run when "late" is built. No load follows
  // its construction, so the 42 can only have been read by the constructor.
  DataSource<long> early("late-and-early", 1, true);
  registry()->LoadAll();
  DataSource<long> late("late", 7, true);
  EXPECT_EQ(late.GetValue(), 42);
  DataSource<long> free_standing("late", 7, false);
  EXPECT_EQ(free_standing.GetValue(), 7);  // not persistent: never read
}

TEST_F(Persistence, AHandEditedFileWithABomAndCommentsStaysAsItWasApartFromChangedValues) {
  const std::string original = fixture("prefs-bom.xml");
  write_prefs(original);
  {
    DataSource<long> number("kept-number", 0, true);
    DataSource<std::vector<std::wstring>> list("kept-list", {}, true);
    DataSource<std::wstring> text("kept-text", L"", true);
    registry()->LoadAll();
    EXPECT_EQ(number.GetValue(), 5);
    EXPECT_EQ(list.GetValue(), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(text.GetValue(), L"  spaced  ");
    // Nothing was changed in this run, so quitting must leave the file the same byte for byte, its
    // byte order mark, comments and spacing included.
    quit();
  }
  EXPECT_EQ(read_prefs(), original);
  {
    // Only one of the stored names has a source in this run. The elements of the others must
    // survive the save although nothing is registered for them.
    DataSource<long> number("kept-number", 0, true);
    registry()->LoadAll();
    number.SetValue(6);
    quit();
  }
  std::string expected = original;
  // Only the digit may differ. The angle brackets in the search keep it from hitting a 5
  // elsewhere, such as in a name or a comment.
  expected.replace(expected.find(">5<"), 3, ">6<");
  EXPECT_EQ(read_prefs(), expected);
}

TEST_F(Persistence, AnUnusableFileIsSetAsideReportedOnceAndTheDefaultsAreUsed) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string deep;
  std::string closing;
  // 100000 open elements would exhaust the stack of a reader that calls itself for each level, so
  // such a file has to be refused before that depth.
  for (int i = 0; i < 100000; ++i) {
    deep += "<d>";
    closing += "</d>";
  }
  std::string huge = "<preferences><datasource name=\"u\">";
  // The text alone is as long as the limit, so the tags around it push the file over.
  huge += std::string(Vyr::kMaxSettingsFileBytes, 'x');
  huge += "</datasource></preferences>";
  // The binary case states its length of 16 because it holds zero bytes, at the first of which a
  // plain C string would end.
  const Case cases[] = {
      {"cut off", fixture("prefs-broken.xml")},
      {"not XML", "name=a\nvalue=1\n"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"nested too deep", "<preferences>" + deep + closing + "</preferences>"},
      {"too big", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The serializers go before the bytes are written: deleting them can save the document they
    // hold, which would then replace the file under test.
    delete_data_source_serializers();
    write_prefs(c.bytes);
    // The list of reports grows through all the cases, so each case compares with the count taken
    // just before its load.
    const size_t reports = Vyr::unusable_files_reported().size();
    DataSource<long> a("a", 100, true);
    DataSource<long> u("u", 100, true);
    registry()->LoadAll();
    EXPECT_EQ(a.GetValue(), 100);
    EXPECT_EQ(u.GetValue(), 100);
    ASSERT_EQ(Vyr::unusable_files_reported().size(), reports + 1);
    EXPECT_EQ(tbxtest::read_file(prefs_path() + ".bad"), c.bytes);  // nothing of the user's is lost
    DataSource<long> later("later", 1, true);  // the same document: no second report
    EXPECT_EQ(Vyr::unusable_files_reported().size(), reports + 1);
    quit();
    // After the file was set aside, quitting writes a new and complete one under the usual name,
    // with the defaults in it.
    const std::string written = read_prefs();
    EXPECT_NE(written.find("<datasource name=\"a\">100</datasource>"), std::string::npos)
        << written.substr(0, 200);
  }
  // A file with a declaration and comments but no root yet is a settings file.
  write_prefs(fixture("prefs-noroot.xml"));
  const size_t reports = Vyr::unusable_files_reported().size();
  DataSource<long> a("a", 1, true);
  registry()->LoadAll();
  quit();
  EXPECT_EQ(Vyr::unusable_files_reported().size(), reports);
  // The missing root is added after the comment, which stays where it was, and the file is not
  // reported as unusable.
  EXPECT_EQ(read_prefs(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- nothing yet -->\n<preferences>\n"
            "    <datasource name=\"a\">1</datasource>\n</preferences>\n");
}

TEST_F(Persistence, NamesOfAnyCharactersAreStoredAndReadBackLiterally) {
  // These names hold quotes, brackets, slashes and other characters with a meaning in XML or
  // XPath. A name with both kinds of quote cannot be put between either kind unescaped, and the
  // last one would end a quoted name early and match other elements.
  const std::vector<std::string> names = {"it's",          "say \"hi\"", "a/b",   "[x]",
                                          "both ' and \"", "",           "@name", "x']|//*"};
  {
    std::vector<std::unique_ptr<DataSource<std::wstring>>> sources;
    for (const std::string& name : names)
      sources.push_back(
          std::make_unique<DataSource<std::wstring>>(name, utf8_to_w("value of " + name), true));
    registry()->LoadAll();
    for (auto& s : sources) s->Shutdown();  // the unnamed one too: its shutdown writes it
    quit();
  }
  for (const std::string& name : names) {
    DataSource<std::wstring> back(name, L"", true);
    // Load() and Shutdown() are called on the source itself, so the unnamed one takes the same
    // path as the rest without relying on the registry.
    back.Load();
    EXPECT_EQ(back.GetValue(), utf8_to_w("value of " + name)) << name;
    back.Shutdown();
  }
}

TEST_F(Persistence, AWorkspaceSwitchWritesTheFileAndLeavesTheValuesInMemory) {
  DataSource<long> width("switch-width", 10, true);
  Changes heard;
  width.AddListener(&heard, false);
  registry()->LoadAll();
  width.SetValue(11);
  width.Shutdown();  // its value goes into the document of the workspace being left
  width.AddListener(&heard, false);
  // Deleting the serializers is what saves the document here; quit() is not called. The value
  // stays 11 and the count stays 1, so neither Shutdown() nor the save tells the listener of a
  // change.
  delete_data_source_serializers();
  EXPECT_NE(read_prefs().find("<datasource name=\"switch-width\">11</datasource>"),
            std::string::npos);
  EXPECT_EQ(width.GetValue(), 11);
  EXPECT_EQ(heard.count, 1);
  // The next request resolves the path again (the contents manager points elsewhere now).
  const std::string other = folder + "/other";
  setenv("XDG_CONFIG_HOME", other.c_str(), 1);
  // The contents manager has to be replaced as well, so that the folder is worked out again from
  // the changed variable.
  delete_contents_manager();
  // A source that has been shut down can be shut down again: its value, still 11 in memory, now
  // goes into the document of the new folder.
  width.Shutdown();
  delete_data_source_serializers();
  EXPECT_NE(tbxtest::read_file(other + "/Vantyr/Brisal/11.0/Default/UserPrefs.xml").find(">11<"),
            std::string::npos);
  width.RemoveListener(&heard);
}

TEST_F(Persistence, AFileThatCannotBeReplacedStaysAsItWas) {
  write_prefs("<preferences><datasource name=\"kept\">1</datasource></preferences>");
  DataSource<long> kept("kept", 0, true);
  registry()->LoadAll();
  kept.SetValue(2);
  // A disk that takes no more than a few bytes: the write of the new file fails part way.
  struct rlimit saved;
  // The old limits are kept for restoring. Only the soft limit is lowered, since a process without
  // privileges could not raise the hard one again.
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit tiny = saved;
  tiny.rlim_cur = 16;
  // Going over the limit sends SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that the code under test can handle.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tiny);
  quit();
  // The limit is lifted before anything else is written, as it holds for the whole process, the
  // test's own output files included.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(read_prefs(), "<preferences><datasource name=\"kept\">1</datasource></preferences>");
  // No temporary file is left behind.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(user_folder()))
    entries += entry.is_regular_file();
  // The one regular file is the settings file itself; a half-written copy would make it two.
  EXPECT_EQ(entries, 1u);
}

TEST_F(Persistence, WithoutAUserFolderNothingIsReadFromOrWrittenToTheStartingFolder) {
  // A configuration folder too long for the file layer to name leaves the user's folder unknown.
  const std::string unnamed = folder + "/" + std::string(1100, 'x');
  setenv("XDG_CONFIG_HOME", unnamed.c_str(), 1);
  delete_contents_manager();
  // The rest of the test means something only if the folder really is unknown, so it stops here
  // otherwise.
  ASSERT_TRUE(ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Empty());
  const std::string started_in = tbxtest::test_folder("start-");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  // The process moves into a folder that holds a UserPrefs.xml. If the empty folder were simply
  // joined with the file name, the relative path would find this file, and the source would read 7
  // and later overwrite it with 2.
  ASSERT_EQ(chdir(started_in.c_str()), 0);
  tbxtest::write_file(started_in + "/UserPrefs.xml",
                      "<preferences><datasource name=\"homeless\">7</datasource></preferences>");
  {
    DataSource<long> homeless("homeless", 1, true);
    registry()->LoadAll();
    EXPECT_EQ(homeless.GetValue(), 1);
    homeless.SetValue(2);
    quit();
  }
  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  EXPECT_EQ(chdir(previous), 0);
  EXPECT_EQ(tbxtest::read_file(started_in + "/UserPrefs.xml"),
            "<preferences><datasource name=\"homeless\">7</datasource></preferences>");
  // A serializer is still handed out without a folder; its empty path marks that it has no file to
  // read or write.
  EXPECT_TRUE(get_data_source_serializer(std::wstring())->Path().empty());
}
