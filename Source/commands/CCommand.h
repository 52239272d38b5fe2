// The base of the command objects that custom-palette buttons carry: the palette object that
// shows one owns it and deletes it through this destructor, and "Use Command" performs it.
#pragma once

namespace Vantyr::Brisal::Commands {

class CCommand {
 public:
  virtual ~CCommand() = default;
  // Each kind of command object performs what it stands for; the base stands for nothing.
  virtual void Perform() {}
};

}  // namespace Vantyr::Brisal::Commands
