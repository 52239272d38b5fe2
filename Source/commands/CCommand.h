// The base of the command objects that custom-palette buttons carry: the palette object that
// shows one owns it and deletes it through this destructor.
#pragma once

namespace Vantyr::Brisal::Commands {

class CCommand {
 public:
  virtual ~CCommand() = default;
};

}  // namespace Vantyr::Brisal::Commands
