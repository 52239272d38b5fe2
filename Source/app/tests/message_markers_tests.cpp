// Messages of the error list whose own text holds "^1".."^3": each caller fills them before the
// message alert shows the text, so the user reads the names and numbers, never the markers.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/frame/startup.h"
#include "files/movies/movie_documents.h"
#include "program_alerts.h"
#include "tbx_file_sandbox.h"

namespace {

struct MarkedMessage {
  const char* name;
  std::function<void()> show;
  const char* shown;  // a pattern of the whole text the user reads
};

const MarkedMessage kMarkedMessages[] = {
    {"TempFileNamesItsPath", [] { report_tile_engine_error(603, reinterpret_cast<const unsigned char*>("\x0a/tmp/x.tmp")); },
     R"(The temporary file /tmp/x\.tmp could not be created\.)"},
    // The message start-up gives when the main resource file is missing, with the name it reads.
    {"MissingFileNamesTheFile",
     [] { show_startup_message(kErrorMessageList, 251, reinterpret_cast<const unsigned char*>("\x0e" "BrisalMain.rsr")); },
     R"(The file BrisalMain\.rsr could not be found or opened\.)"},
    // Frames of the largest size, more than any disk holds; a path that was given asks nothing,
    // so the first marker stays empty and the second is the count that fits.
    {"NoRoomForFramesGivesTheCountThatFits",
     [] {
       new_movie_document(32000, 32000, 32000, 72.0, 0, 0, 0, 0x00FFFFFF, tbxtest::sandbox() + "/frames.frm");
     },
     R"(There is no room on the disk for these frames\.  Only [0-9]+ frames fit\.)"},
};

class MessageMarkers : public ::testing::TestWithParam<MarkedMessage> {};

TEST_P(MessageMarkers, TheCallerFillsTheMessagesOwnMarkers) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  GetParam().show();
  const std::vector<std::string> texts = alerts.message_texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(std::regex_match(texts[0], std::regex(GetParam().shown))) << texts[0];
}

INSTANTIATE_TEST_SUITE_P(ErrorList, MessageMarkers, ::testing::ValuesIn(kMarkedMessages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageMarkerFilling, OnlyTheMessagesOwnMarkersAreFilledAndAMissingTextLeavesNothing) {
  const auto* message = reinterpret_cast<const unsigned char*>("\x11^0 ^1 ^2 ^3 ^4 ^^");
  const auto* first = reinterpret_cast<const unsigned char*>("\x01" "a");
  const auto* third = reinterpret_cast<const unsigned char*>("\x03" "c^2");
  unsigned char out[256] = {};
  fill_message_markers(message, first, nullptr, third, out);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), "^0 a  c^2 ^4 ^^");
}

}  // namespace
