// Custom-palette buttons of library items in a running program, while a session script records:
// each button's choice goes into the session once, and playing the session back chooses the
// same nozzle, gradient, pattern, paper and weave again.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/custom/CCustomPalCommand.h"
#include "content/current_paper.h"
#include "content/gradients/gradient_selector.h"
#include "content/library_change_scripts.h"
#include "content/nozzle_selector.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_scripts.h"
#include "content/papers/paper_selector.h"
#include "content/pattern_selector.h"
#include "content/weaves/weave_library.h"
#include "content/weaves/weave_selector.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_records.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_scripts.h"
#include "palettes/CDropDownListControl.h"
#include "program_run.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"

namespace {

using e2e::ProgramRun;
using namespace Vantyr::Brisal::Commands;

// The first byte of p is the length and the text follows it, so the bytes 3, 'O', 'a', 'k' give
// "Oak". A null pointer gives an empty string.
std::string text_of(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : ""; }

// The opcodes of the records in the stream, each with how often it occurs.
std::map<int, int> opcode_counts(const std::vector<uint8_t>& stream) {
  std::map<int, int> counts;
  // Each record starts with an 8-byte header: a big-endian opcode in bytes 0 and 1, and a
  // big-endian length in bytes 4 to 7. Fewer than 8 bytes left over end the walk.
  for (size_t at = 0; at + 8 <= stream.size();) {
    const int opcode = stream[at] << 8 | stream[at + 1];
    const size_t length = static_cast<size_t>(stream[at + 4] << 24 | stream[at + 5] << 16 | stream[at + 6] << 8 | stream[at + 7]);
    // The length counts the header too, so a value below 8 is malformed, and a zero would keep the
    // loop on the same record for ever. A record running past the end stops the count as well.
    if (length < 8 || at + length > stream.size()) break;
    ++counts[opcode];
    // With a length of 12, the record at 0 is followed by the one at 12.
    at += length;
  }
  return counts;
}

struct Kind {
  const char* what;
  int opcode;
  CDropDownListControl* selector;
  const unsigned char* library;
  // A plain function pointer, so the lambdas in the table capture nothing; each call reads the
  // choice as it is at that moment.
  std::string (*current)();
  std::unique_ptr<CCommand> (*button)(const unsigned char* library, const unsigned char* item);
};

// Gives the different command classes one signature, so that their factories fit Kind::button.
template <typename Command>
std::unique_ptr<CCommand> make_button(const unsigned char* library, const unsigned char* item) {
  return std::make_unique<Command>(library, item, item);
}

TEST_F(ProgramRun, LibraryButtonsRecordTheirChoicesOnceAndTheSessionPlaysThemBack) {
  // Filled inside the run and checked after it; the same index means the same kind in each of
  // them.
  std::vector<std::string> kinds, first, chosen, before_playback, after_playback, libraries;
  std::map<int, int> counts;
  std::vector<int> opcodes;
  bool played = false, came_up = false;
  run_until_up(
      [&](HWND) {
        const Kind table[] = {
            {"nozzle", kNozzleChangeOpcode, nozzle_selector(), nozzle_library_name(),
             [] { return text_of(current_nozzle_name()); }, make_button<CCmdSetNozzle>},
            {"gradient", kGradationOpcode, CGradSelector::Instance(), gradient_library_name(),
             [] { return text_of(current_gradient_name()); }, make_button<CCmdSetGrad>},
            {"pattern", kPatternChangeOpcode, pattern_selector(), pattern_library_name(),
             [] { return text_of(current_pattern_name()); }, make_button<CCmdSetPattern>},
            {"paper", kTextureOpcode, paper_selector(), current_paper_library_name(),
             [] { return current_paper_name(); }, make_button<CCmdSetPaper>},
            {"weave", kWeavingOpcode, weave_selector(), weaving_library_name(),
             [] { return text_of(current_weave_state().name); }, make_button<CCmdSetWeave>},
        };
        std::vector<std::unique_ptr<CCommand>> to_first, to_second;
        for (const Kind& k : table) {
          kinds.push_back(k.what);
          opcodes.push_back(k.opcode);
          libraries.push_back(text_of(k.library));
          // Leaving here keeps chosen empty while kinds already has an entry, so the size check
          // after the run fails with its message.
          if (k.selector->cell_count < 2) return;
          to_first.push_back(k.button(k.library, k.selector->GetCellName(0)));
          to_second.push_back(k.button(k.library, k.selector->GetCellName(1)));
        }
        // Runs before the session is attached, so these choices stay out of the recording and the
        // second items are a real change.
        for (auto& b : to_first) b->Execute();
        for (const Kind& k : table) first.push_back(k.current());

        ScriptSession session;
        session.flags = kSessionOpen | kSessionRecording;
        attach_recording_session(&session);
        for (auto& b : to_second) b->Execute();
        // A button of the item already current records nothing.
        for (auto& b : to_second) b->Execute();
        // Detached before the first items are chosen again, otherwise those choices would join the
        // session and playback would end on them.
        detach_recording_session(&session);
        counts = opcode_counts(session.bytes);
        for (const Kind& k : table) chosen.push_back(k.current());

        // Moves away from the recorded choices, so that only the playback can bring them back.
        for (auto& b : to_first) b->Execute();
        for (const Kind& k : table) before_playback.push_back(k.current());
        PlaybackState state;
        // Playback has to start from the first record.
        session.read_position = 0;
        played = play_session(&session, &state);
        for (const Kind& k : table) after_playback.push_back(k.current());
      },
      &came_up);
  ASSERT_TRUE(came_up);
  ASSERT_EQ(chosen.size(), kinds.size()) << "every library has two items";
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i] + " of " + libraries[i]);
    // Were both names equal, the playback comparison below would prove nothing.
    EXPECT_NE(chosen[i], first[i]);
    EXPECT_EQ(before_playback[i], first[i]);
    EXPECT_EQ(after_playback[i], chosen[i]);
    // An opcode that was never recorded reads as 0 here, and a repeated choice that got recorded
    // would make it 2.
    EXPECT_EQ(counts[opcodes[i]], 1);
  }
  EXPECT_TRUE(played);
}

}  // namespace
