// The base of the command objects that custom-palette buttons carry: the palette object that
// shows one owns it and deletes it through this destructor, "Use Command" executes it, and the
// custom palettes file keeps it as lines of text that begin with its class name.
#pragma once

#include <istream>
#include <ostream>

namespace Vantyr::Brisal::Commands {

class CCommand {
 public:
  CCommand() = default;
  virtual ~CCommand() = default;
  CCommand(const CCommand&) = delete;
  CCommand& operator=(const CCommand&) = delete;

  // The name the class is stored and registered under; the bases have none.
  virtual const char* GetClassName() const { return ""; }
  // Does what the button stands for; the base stands for nothing.
  virtual bool Execute() { return false; }
  // The class name line; every line ends with a carriage return alone.
  virtual void Write(std::ostream& out) const;
  // The object's lines after its class name; false when they do not read.
  virtual bool Read(std::istream&) { return true; }
};

}  // namespace Vantyr::Brisal::Commands
