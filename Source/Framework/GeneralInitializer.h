// One piece of work done once at start-up, after the interface layouts are loaded and while
// timers are refused, without the start-up code knowing of it: an initializer adds itself to the
// program-wide list as a static object is built, and start-up runs the list once.
#pragma once

#include <vector>

namespace Vantyr::Brisal::Framework {

class GeneralInitializer {
 public:
  virtual ~GeneralInitializer() = default;
  virtual void Initialize() = 0;

 protected:
  // Appends itself to the list.
  GeneralInitializer();
};

// Constructs one T and destroys it at once, so that its constructor and destructor run once at
// start-up.
template <typename T>
class FireUpOnes final : public GeneralInitializer {
 public:
  void Initialize() override { T once; }
};

// In registration order; made on first use (by whichever static initialiser comes first) and
// never shortened.
std::vector<GeneralInitializer*>& general_initializers();
// Calls each initializer once, in list order; an exception ends the walk.
void run_general_initializers();

}  // namespace Vantyr::Brisal::Framework
