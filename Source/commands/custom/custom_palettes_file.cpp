#include "commands/custom/custom_palettes_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <fstream>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/files/synced_output_file.h"
#include "app/frame/startup.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/custom/CommandRegistry.h"
#include "commands/custom/command_lines.h"
#include "commands/custom/custom_palettes.h"
#include "content/contents_manager.h"
#include "kernel_paths.h"
#include "content/preference_file.h"
#include "palettes/PaletteRecord.h"
#include "palettes/score_card_object.h"
#include "tbx_rect.h"

using namespace Vantyr::Brisal::Commands;

namespace {

constexpr size_t kCardLineLimit = 511;
constexpr int kCardNameChars = 31;

}  // namespace

const char* custom_palettes_file_path() {
  static std::string path;
  const std::string folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  // Without a folder of the user's there is no file: never one in the current folder.
  path = folder.empty() ? std::string() : folder + "CustomPalettes.pal";
  return path.c_str();
}

void write_custom_palette_card(score_card_object* card, std::ostream& out, bool with_number) {
  if (!card || !card->palette || !card->palette->window) return;
  const int16_t number = with_number ? card->card_index : static_cast<int16_t>(-1);
  out << "<card>" << number << ',' << card->content_height << ',';
  out.write(reinterpret_cast<const char*>(card->control_name + 1), card->control_name[0]);
  out << "</card>\r";
  for (TQueue* n = card->members.prev; n != &card->members; n = n->prev)
    if (const CCommand* command = static_cast<palette_obj*>(n)->command) command->Write(out);
  out << '\r';
}

namespace {

// The cards go to a file beside the old one, which takes the old one's place only when it was
// written whole: a failed write keeps the palettes the file held.
template <typename Write>
bool replace_palettes_file(const std::string& path, Write write) {
  std::unique_ptr<SyncedOutputFile> out(SyncedOutputFile::create(path));
  if (!out) return false;
  write(*out);
  return out->commit();
}

}  // namespace

void save_custom_palettes() {
  const std::string path = custom_palettes_file_path();
  if (path.empty()) return;  // no folder of the user's: nothing is written in the current one
  replace_palettes_file(path, [](std::ostream& out) {
    for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n)
      write_custom_palette_card(score_card_list()[n], out, true);
  });
}

bool export_custom_palettes(const char* path, score_card_object** cards, int32_t count) {
  if (!path || !path[0]) return false;
  return replace_palettes_file(path, [&](std::ostream& out) {
    for (int32_t i = 0; i < count; ++i) write_custom_palette_card(cards ? cards[i] : nullptr, out, false);
  });
}

namespace {

constexpr int16_t kPalettesFileSetAsideMessage = 16;

enum class PalettesRead { kCardsOnly, kWithWindows, kCheckOnly };

// Reads palettes until the first line that is not a card line; answers whether the text ended
// where a file the program wrote ends (after a palette's closing empty line, or after a whole
// button when the last line break is missing), so that nothing the file held was left unread.
// A check reads the same text and makes nothing.
bool read_custom_palettes(std::istream& in, PalettesRead how, int* palettes) {
  bool whole = true;
  ShortRect place{100, 100, 300, 164};
  while (in && in.good()) {
    std::string line;
    const bool read = read_command_line(in, line, kCardLineLimit);
    int number = 0, height = 0;
    char name[kCardLineLimit + 1] = {};
    if (!read && !(line.empty() && in.eof())) whole = false;  // a card line too long
    int end = -1;
    if (std::sscanf(line.c_str(), "<card>%d,%d,%511[^<]</card>\n%n", &number, &height, name, &end) < 3) {
      if (read || !line.empty()) whole = false;
      break;
    }
    // Text after the card's closing tag is not of a written file (line feeds in place of
    // carriage returns run the whole file into one line).
    if (end < 0 || static_cast<size_t>(end) != line.size()) whole = false;
    unsigned char title[kCardNameChars + 1] = {};
    const size_t length = std::min<size_t>(std::strlen(name), kCardNameChars);
    title[0] = static_cast<unsigned char>(length);
    std::memcpy(title + 1, name, length);
    ++*palettes;
    if (how == PalettesRead::kWithWindows) place = free_custom_palette_place(place);
    score_card_object* card = how == PalettesRead::kCheckOnly
                                  ? nullptr
                                  : new_custom_palette(place, static_cast<int16_t>(number), title,
                                                       static_cast<int16_t>(height), how == PalettesRead::kWithWindows);
    tbx_offset_rect(&place, kCustomPaletteCascadeStep, kCustomPaletteCascadeStep);
    for (;;) {
      const int next = in.peek();
      if (next == '\r') {  // the palette's closing empty line
        in.get();
        break;
      }
      if (next == std::char_traits<char>::eof()) break;
      CCommand* command = CommandRegistry::Instance().ReadCommand(in);
      if (!command) {
        whole = false;
        break;
      }
      if (auto* menu_command = dynamic_cast<CCmdMenuCmd*>(command)) {
        add_menu_command_button(card, menu_command);
        if (!card) delete command;
      } else if (auto* item = dynamic_cast<CCustomPalCommand*>(command); item && card) {
        const TQueue* first = card->members.next;
        add_library_button(card, item);
        if (card->members.next == first) delete command;  // no picture: no button
      } else {
        delete command;
      }
    }
  }
  return whole;
}

}  // namespace

bool load_custom_palettes(const char* path) {
  const bool with_window = path != nullptr;
  const char* const from = with_window ? path : custom_palettes_file_path();
  bool whole = true;
  if (from[0]) {
    const std::string file(from);
    std::ifstream in(file, std::ios::in | std::ios::binary);
    int palettes = 0;
    whole = !in.is_open() ||
            read_custom_palettes(in, with_window ? PalettesRead::kWithWindows : PalettesRead::kCardsOnly, &palettes);
    in.close();
    // The next quit writes the file again from the palettes that were read: what the damaged
    // file held beyond them is kept in a copy beside it, and the user is told once.
    if (!whole && !with_window) {
      const std::string aside = set_aside_as_bad(file);
      const std::string kept = aside.empty() ? file : aside;
      // The copy is named without its folder: a whole path does not fit the alert's line.
      notice_alert(filled_message(kStartupMessageList, kPalettesFileSetAsideMessage,
                                  plat::display_text_from_utf8(kept.substr(kept.find_last_of('/') + 1)).c_str()));
    }
  }
  rebuild_custom_palette_menu();
  return whole;
}

bool custom_palettes_file_importable(const char* path) {
  if (!path || !path[0]) return false;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) return false;
  int palettes = 0;
  return read_custom_palettes(in, PalettesRead::kCheckOnly, &palettes) && palettes > 0;
}
