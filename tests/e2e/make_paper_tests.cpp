// Papers > Make Paper through the whole program, its dialog answered as an artist answers it: the
// halftone screen is stored under the name typed as a new paper of the library, listed in the
// Papers palette and there in the next run, while the paper in use stays the one the artist had;
// a name too long is refused with its message, and Cancel stores nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "command_rows.h"
#include "content/current_paper.h"
#include "content/papers/paper_commands.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "paint/brush_host.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"

namespace {

using e2e::ProgramRun;

constexpr int16_t kNameTooLongMessage = 335;

std::string cell_text(const unsigned char* name) {
  return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : "";
}

std::string shown_dialogs() {
  std::string shown;
  for (const TbxShownDialog& d : tbxtest_shown_dialogs()) shown += d.kind + ":" + std::to_string(d.id) + " ";
  return shown;
}

// The papers the Papers palette lists, in order.
std::vector<std::string> listed_papers() {
  std::vector<std::string> names;
  CPaperSelector* selector = paper_selector();
  for (int32_t i = 0; i < selector->cell_count; ++i) names.push_back(cell_text(selector->GetCellName(i)));
  return names;
}

// The dialog opens on the first screen (sine spots 5 pixels apart at 0 degrees): OK with a name
// typed makes a 5 x 5 tile holding every threshold of its 25 cells once.
TEST_F(ProgramRun, MakePaperStoresTheScreenUnderTheTypedNameAndKeepsThePaperInUse) {
  static const unsigned char kMade[] = "\x0b" "Sine Screen";
  std::string shown, current, listed;
  std::vector<std::string> papers;
  int16_t columns = 0, rows = 0;
  std::vector<uint8_t> grain;
  size_t left_unanswered = 1;
  run_until_up([&](HWND) {
    tbxtest_clear_shown_dialogs();
    tbxtest_push_text_answer(1, "Sine Screen");
    ASSERT_TRUE(testkit::run_command_row("MenuPapersPal|Make_Paper"));
    left_unanswered = tbxtest_pending_answers();
    shown = shown_dialogs();
    current = current_paper_name();
    listed = cell_text(paper_selector()->GetCellName(paper_selector()->selected_index));
    papers = listed_papers();
    select_paper_cell_by_name(kMade);
    columns = brush_host_globals.grain_width;
    rows = brush_host_globals.grain_height;
    // The grain as the brushes meet it, one tile of it (in every byte of a pixel).
    uint32_t tile[25] = {};
    tile_installed_grain(tile, 5, 5, 0, 0);
    for (uint32_t texel : tile) grain.push_back(static_cast<uint8_t>(texel & 0xFF));
  });
  EXPECT_EQ(left_unanswered, 0u);
  EXPECT_EQ(shown, "dialog:108 ");
  EXPECT_EQ(papers, (std::vector<std::string>{"Basic Paper", "Fine Grain", "Coarse Cotton", "Sine Screen"}));
  // The paper in use stays the one that was current: the artist chooses the new one to paint on.
  EXPECT_EQ(current, "Basic Paper");
  EXPECT_EQ(listed, "Basic Paper");
  EXPECT_EQ(columns, 5);
  EXPECT_EQ(rows, 5);
  std::vector<uint8_t> expected;
  for (int k = 1; k <= 25; ++k) expected.push_back(static_cast<uint8_t>(256 * k / 26));
  std::sort(grain.begin(), grain.end());
  EXPECT_EQ(grain, expected);

  std::vector<std::string> papers_again;
  run_until_up([&](HWND) { papers_again = listed_papers(); });
  EXPECT_EQ(papers_again, papers);
}

// OK with a name of 32 characters shows its message and the dialog stays for another answer;
// OK on an emptied name does nothing (the button is dimmed); Cancel then stores no paper.
TEST_F(ProgramRun, MakePaperRefusesANameTooLongAndCancelStoresNothing) {
  std::string shown, message, told;
  std::vector<std::string> papers;
  run_until_up([&](HWND) {
    unsigned char text[256] = {};
    get_indexed_pstring(text, kErrorMessageList, kNameTooLongMessage);
    message = cell_text(text);
    tbxtest_clear_shown_dialogs();
    tbxtest_push_text_answer(1, std::string(32, 'n').c_str());
    tbxtest_push_answer(1);  // the message about the name
    tbxtest_push_text_answer(1, "");
    tbxtest_push_answer(2);
    ASSERT_TRUE(testkit::run_command_row("MenuPapersPal|Make_Paper"));
    shown = shown_dialogs();
    const std::vector<TbxShownDialog> dialogs = tbxtest_shown_dialogs();
    if (dialogs.size() > 1) told = dialogs[1].text;
    papers = listed_papers();
  });
  EXPECT_EQ(shown, "dialog:108 alert:6 dialog:108 dialog:108 ");
  ASSERT_FALSE(message.empty());
  EXPECT_NE(told.find(message), std::string::npos) << told;
  EXPECT_EQ(papers, (std::vector<std::string>{"Basic Paper", "Fine Grain", "Coarse Cotton"}));
}

}  // namespace
