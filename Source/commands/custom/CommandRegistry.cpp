/*
 * Turns stored text back into palette command objects. Static registrars fill one map from class
 * name to creator during static initialisation; ReadCommand then takes a name line, makes an
 * object of that class and hands it the stream for its own lines.
 */
#include "commands/custom/CommandRegistry.h"

#include <memory>
#include <new>

#include "commands/CCmdSetBrush.h"
#include "commands/CCommand.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/custom/command_lines.h"

namespace Vantyr::Brisal::Commands {

namespace {

constexpr size_t kClassNameLimit = 255;
const std::string kClassPrefix = "class ";

// The stored classes, in the order they register.
const CommandRegistrar<CCmdSetBrush> register_brush;
const CommandRegistrar<CCmdSetPaper> register_paper;
const CommandRegistrar<CCmdSetPattern> register_pattern;
const CommandRegistrar<CCmdSetGrad> register_gradient;
const CommandRegistrar<CCmdSetWeave> register_weave;
const CommandRegistrar<CCmdSetNozzle> register_nozzle;
const CommandRegistrar<CCmdSetBrushLook> register_look;
const CommandRegistrar<CCmdDoScript> register_script;
const CommandRegistrar<CCmdMenuCmd> register_menu_command;

}  // namespace

// Made on the first call, so a registrar can use it however early it runs.
CommandRegistry& CommandRegistry::Instance() {
  static CommandRegistry* registry = new CommandRegistry();  // lives to the end of the process
  return *registry;
}

void CommandRegistry::Register(const std::string& class_name, CommandCreator creator) {
  creators_[class_name] = creator;
}

CCommand* CommandRegistry::ReadCommand(std::istream& in) const {
  std::string line;
  if (!read_command_line(in, line, kClassNameLimit) || in.fail()) return nullptr;
  auto found = creators_.find(line);
  // The whole line is tried first: "class X" is looked up as it stands, then as "X".
  if (found == creators_.end() && line.compare(0, kClassPrefix.size(), kClassPrefix) == 0)
    found = creators_.find(line.substr(kClassPrefix.size()));
  if (found == creators_.end() || line.empty()) return nullptr;
  // Holds the object until its Read succeeds; release then passes it to the caller.
  std::unique_ptr<CCommand> command(found->second());
  if (!command || !command->Read(in)) return nullptr;
  return command.release();
}

}  // namespace Vantyr::Brisal::Commands
