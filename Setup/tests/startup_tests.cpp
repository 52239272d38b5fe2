/*
 * Drives the whole start of the application against a temporary medium folder and checks what it
 * leaves behind: the show flag, the exit code and the properties in the store. Most tests write a
 * configuration, pass the medium, the arguments and an app to start, then query that app's store.
 * The language code test instead loads a configuration and calls the one step it needs. Tests that
 * depend on the system's language hold a LocaleScope, because the environment is shared by the
 * whole process.
 */
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "setup_fixture.h"
#include "startdeck_app.h"
#include "user_answers.h"
#include "user_constants.h"

using setup_test::MediumFolder;

namespace {

// The locale variables cleared for the test and put back afterwards.
class LocaleScope {
 public:
  // Copies each value before unsetting it, as the pointer getenv returns need not outlive the
  // change. saved_ and set_ run parallel to kNames; set_ tells a variable that was empty from one
  // that was absent, which the saved text alone cannot. With a null lang all three stay unset.
  explicit LocaleScope(const char* lang) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(value ? value : "");
      set_.push_back(value != nullptr);
      unsetenv(name);
    }
    if (lang) setenv("LANG", lang, 1);
  }
  // Handles all three names whatever the test did to them, so values a test sets by itself inside
  // the scope are undone too.
  ~LocaleScope() {
    for (size_t i = 0; i < 3; ++i) {
      if (set_[i]) setenv(kNames[i], saved_[i].c_str(), 1);
      else unsetenv(kNames[i]);
    }
  }

 private:
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::string> saved_;
  std::vector<bool> set_;
};

struct StartResult {
  bool show = false;
  int32_t exit_code = 0;
};

// Runs one complete life of the app: program file and arguments first, since initialisation works
// from them, then initialisation, then exit. The app is passed by reference so that the test can
// still read its store afterwards. Each start in these tests gets an app of its own.
StartResult start(const MediumFolder& medium, std::vector<std::wstring> arguments, CStartdeckApp& app) {
  app.SetProgramFile(medium.program());
  app.SetArguments(std::move(arguments));
  StartResult run;
  run.show = app.startdeck_init_instance();
  run.exit_code = app.ExitInstance();
  return run;
}

}  // namespace

TEST(Startup, MissingOrBrokenConfigurationEndsWithTheLoadersCodeAfterAMessage) {
  MediumFolder medium;
  // The message box answers are reached through a global accessor, so they are cleared before this
  // test adds its own. One IDOK is pushed ahead of each start that is expected to show a message.
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  CStartdeckApp app;
  StartResult run = start(medium, {}, app);
  EXPECT_FALSE(run.show);
  EXPECT_EQ(kXmlErrorFileNotFound, run.exit_code);
  auto shown = plat::message_box_answers().shown();
  // Stops the test here if no message was shown, because back() on an empty list is undefined.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(kConfigurationUnreadable, shown.back().text);

  // The root element is left open, so the file is found but cannot be parsed, which must give a
  // different code from the missing file above.
  medium.write("Startdeck.resources/Startdeck.xml", "<OKB>");
  plat::message_box_answers().push(IDOK);
  CStartdeckApp broken;
  EXPECT_EQ(kXmlErrorInvalidData, start(medium, {}, broken).exit_code);
}

TEST(Startup, DerivesTheFoldersOfTheProgramAndItsResources) {
  MediumFolder medium;
  // The otherwise unused property X matters: SetProperty can add a new name only when the document
  // already holds at least one Property element.
  medium.write("Startdeck.resources/Startdeck.xml", MediumFolder::configuration("<Property name=\"X\" value=\"1\"/>"));
  CStartdeckApp app;
  StartResult run = start(medium, {}, app);
  EXPECT_TRUE(run.show);
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ(utf8_to_w(medium.root()) + L"/", app.Store().GetProperty(L"Startdeck_Dir"));
  EXPECT_EQ(utf8_to_w(medium.resources()) + L"/", app.Store().GetProperty(L"Startdeck_Resource_Dir"));
  EXPECT_NE(L"", app.Store().GetProperty(L"TempFolder"));
  EXPECT_NE(L"", app.Store().GetProperty(L"AppDataFolder"));
  EXPECT_EQ(L"", app.Store().GetProperty(L"WindowsFolder"));  // no such folder here
}

// One Msi with managed="1" is enough to suppress the folder properties. The loop runs over the
// table itself, so an entry added there is covered without a change here.
TEST(Startup, ManagedSetupGetsNoFolderProperties) {
  MediumFolder medium;
  medium.write("Startdeck.resources/Startdeck.xml", MediumFolder::configuration("<Property name=\"X\" value=\"1\"/>", "",
                                                                      "<Setups><Msi managed=\"1\"/></Setups>"));
  CStartdeckApp app;
  start(medium, {}, app);
  for (const KnownFolderProperty& entry : kKnownFolderProperties)
    EXPECT_EQ(L"", app.Store().GetProperty(entry.property)) << entry.property;
}

TEST(Startup, CommandLine) {
  struct Case {
    std::vector<std::wstring> arguments;
    int32_t exit_code;
    const wchar_t* name;
    const wchar_t* value;
  };
  // The name ends at the first equals sign, so "NAME=a=b c" gives "a=b c". A lower-case letter in
  // a name rejects the command line, and LATER, which follows Bad, is not stored. A one-character
  // name, a switch and a plain word are passed over without an error.
  const Case cases[] = {
      {{L"ALLOW_DEBUGN=2"}, 0, L"ALLOW_DEBUGN", L"2"},
      {{L"NAME=a=b c"}, 0, L"NAME", L"a=b c"},
      {{L"log=/tmp/x"}, kExitInvalidCommandLine, L"log", L""},
      {{L"OK=1", L"Bad=2", L"LATER=3"}, kExitInvalidCommandLine, L"LATER", L""},
      {{L"A=1"}, 0, L"A", L""},        // a one-character name
      {{L"EMPTY="}, 0, L"EMPTY", L""},  // an empty value
      {{L"-SWITCH=1", L"/OTHER=2", L"plain"}, 0, L"SWITCH", L""},
  };
  for (const Case& c : cases) {
    MediumFolder medium;
    medium.write("Startdeck.resources/Startdeck.xml", MediumFolder::configuration("<Property name=\"X\" value=\"1\"/>"));
    CStartdeckApp app;
    StartResult run = start(medium, c.arguments, app);
    EXPECT_EQ(c.exit_code, run.exit_code) << c.arguments[0];
    // Showing and the exit code must agree: the start goes on exactly when the code is 0.
    EXPECT_EQ(c.exit_code == 0, run.show) << c.arguments[0];
    EXPECT_EQ(c.value, app.Store().GetProperty(c.name)) << c.arguments[0];
  }
}

// The folders logs/run are not made by the test, so the file can exist only if they were created
// on the way. Its Startdeck_Dir value shows that properties set during the start are saved, not
// just those read from the configuration.
TEST(Startup, LogArgumentSavesTheFinalConfigurationCreatingItsFolders) {
  MediumFolder medium;
  medium.write("Startdeck.resources/Startdeck.xml", MediumFolder::configuration("<Property name=\"X\" value=\"1\"/>"));
  const std::string log = medium.root() + "/logs/run/final.xml";
  CStartdeckApp app;
  start(medium, {L"LOG=" + utf8_to_w(log)}, app);
  ASSERT_TRUE(std::filesystem::exists(log));
  CUtlX saved;
  saved.SetFileIndex(XMLFILE_LOCALIZED);
  ASSERT_EQ(0, saved.CreateXML(utf8_to_w(log)));
  EXPECT_EQ(utf8_to_w(medium.root()) + L"/",
            saved.GetAttributeSingleNode(L"//OKB/Properties/Property[@name='Startdeck_Dir']", L"value"));
}

TEST(Startup, LanguageCodeOfTheSystem) {
  struct Case {
    const char* lang;
    const wchar_t* code;
  };
  // The region decides where one language has several codes: zh_TW gives CT and zh_CN gives CS.
  // The encoding suffix plays no part, ar_EG stands for a language without a code of its own (XX),
  // and the plain C locale counts as English.
  const Case cases[] = {{"de_DE.UTF-8", L"DE"}, {"zh_TW.UTF-8", L"CT"}, {"zh_CN", L"CS"}, {"sl_SI", L"S0"},
                        {"pt_BR", L"BR"},       {"ar_EG", L"XX"},       {"C", L"EN"}};
  for (const Case& c : cases) {
    LocaleScope locale(c.lang);
    MediumFolder medium;
    medium.load(MediumFolder::configuration("<Property name=\"X\" value=\"1\"/>"));
    CStartdeckApp app;
    app.set_os_language_property();
    EXPECT_EQ(c.code, app.Store().GetProperty(L"OKB.Rt.OS.LanguageCode")) << c.lang;
  }
  LocaleScope messages(nullptr);
  setenv("LC_MESSAGES", "fr_FR", 1);
  setenv("LANG", "de_DE", 1);
  EXPECT_EQ(0x0Cu, GetOsLanguage());  // LC_MESSAGES before LANG
}

TEST(Startup, LanguageFileChoiceAndMerge) {
  struct Case {
    const char* root_lang;
    const char* default_lang;
    std::vector<const char*> files;
    const wchar_t* lang;  // "" when none is chosen
  };
  // The root's lang wins over the German system and over English. IT is taken from the default
  // property when no German file exists, and English is preferred to any other file that happens
  // to be there.
  const Case cases[] = {
      {" lang=\"fr\"", "", {"StartdeckFR.xml", "StartdeckDE.xml", "StartdeckEN.xml"}, L"FR"},
      {"", "", {"StartdeckDE.xml", "StartdeckEN.xml"}, L"DE"},  // the system's language
      {"", "<Property name=\"OKB_DefaultUILang\" value=\"IT\"/>", {"StartdeckIT.xml", "StartdeckEN.xml"}, L"IT"},
      {"", "", {"StartdeckEN.xml", "StartdeckJP.xml"}, L"EN"},
      {"", "", {"StartdeckJP.xml"}, L"JP"},  // any one the folder has
      {"", "", {"startdeckKR.xml"}, L"STARTDECKKR"},  // the prefix is removed in its exact case only
      {"", "", {}, L""},
  };
  LocaleScope locale("de_DE.UTF-8");
  for (const Case& c : cases) {
    MediumFolder medium;
    medium.write("Startdeck.resources/Startdeck.xml",
                 MediumFolder::configuration(std::string("<Property name=\"GREETING\" value=\"main\"/>") +
                                                 c.default_lang,
                                             c.root_lang));
    for (const char* file : c.files) {
      // Cuts the 9 characters of "Startdeck" and the 4 of ".xml": "StartdeckFR.xml" has 15, so 15
      // - 13 = 2 characters from position 9 give "FR".
      const std::string code = std::string(file).substr(9, std::string(file).size() - 13);
      // GREETING appears twice in each language file, so the test can tell whether the last one
      // wins; Extra exists nowhere else and so proves that a merge took place.
      medium.write(std::string("Startdeck.resources/") + file,
                   MediumFolder::configuration("<Property name=\"GREETING\" value=\"first " + code +
                                               "\"/><Property name=\"Extra\" value=\"x\"/>"
                                               "<Property name=\"GREETING\" value=\"" + code + "\"/>"));
    }
    CStartdeckApp app;
    EXPECT_TRUE(start(medium, {L"GREETING=command"}, app).show);
    EXPECT_EQ(c.lang, app.Store().GetProperty(L"Startdeck_Lang")) << c.lang;
    const std::wstring lang = c.lang;
    if (lang.empty() || lang == L"STARTDECKKR") {
      // Nothing (or a file that is not there) is merged: the main configuration itself is named
      // and copied over the current values, the command line's included.
      EXPECT_EQ(L"", app.Store().GetProperty(L"Extra"));
      if (lang.empty()) { EXPECT_EQ(L"main", app.Store().GetProperty(L"GREETING")); }
    } else {
      // Later duplicates win.
      EXPECT_EQ(std::wstring(c.lang), app.Store().GetProperty(L"GREETING"));
      EXPECT_EQ(L"x", app.Store().GetProperty(L"Extra"));
      EXPECT_EQ(utf8_to_w(medium.resources()) + L"/Startdeck" + lang + L".xml",
                app.Store().GetProperty(L"Startdeck.xml.Loc"));
    }
  }
}
