// The command classes that the custom palettes file can hold, by the class name each stored
// command begins with. Every such class registers itself before the program starts; the reader of
// the file asks for one command at a time.
#pragma once

#include <istream>
#include <map>
#include <new>
#include <string>

namespace Vantyr::Brisal::Commands {

class CCommand;

// A new object of one class made by its default constructor (the caller's), or null.
using CommandCreator = CCommand* (*)();

class CommandRegistry {
 public:
  static CommandRegistry& Instance();
  // The class's creator under its name, replacing one registered before under it.
  void Register(const std::string& class_name, CommandCreator creator);
  // The command whose lines begin at the stream: its class name line (a carriage return ends it,
  // at most 255 characters; "class " before the name is allowed), then what the object reads of
  // its own. Null for an empty line, an unknown name, the end of the stream and an object whose
  // lines do not read (that object is gone); the lines read stay read.
  CCommand* ReadCommand(std::istream& in) const;

 private:
  CommandRegistry() = default;
  std::map<std::string, CommandCreator> creators_;
};

// One per stored class, made during static initialisation: registers the class under the name
// its objects write.
template <typename Command>
class CommandRegistrar {
 public:
  CommandRegistrar() {
    const Command sample;
    CommandRegistry::Instance().Register(sample.GetClassName(), [] { return static_cast<CCommand*>(new (std::nothrow) Command()); });
  }
};

}  // namespace Vantyr::Brisal::Commands
