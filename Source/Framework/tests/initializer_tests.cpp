#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/GeneralInitializer.h"

using namespace Vantyr::Brisal::Framework;

namespace {

std::vector<std::string> g_ran;
int g_alive = 0, g_made = 0;

class Named : public GeneralInitializer {
 public:
  explicit Named(std::string name) : name_(std::move(name)) {}
  void Initialize() override { g_ran.push_back(name_); }

 private:
  std::string name_;
};

struct Counter {
  Counter() {
    ++g_alive;
    ++g_made;
  }
  ~Counter() { --g_alive; }
};

}  // namespace

TEST(GeneralInitializers, RunInRegistrationOrderAndFireUpOnesMakesOneObjectForAMoment) {
  // Counted from this run, when the test is repeated.
  g_ran.clear();
  g_made = g_alive = 0;
  const size_t before = general_initializers().size();
  Named first("first"), second("second");
  FireUpOnes<Counter> counter;
  ASSERT_EQ(general_initializers().size(), before + 3);
  EXPECT_EQ(general_initializers()[before], &first);
  EXPECT_EQ(general_initializers()[before + 2], &counter);
  // Only the three of this test: the program's own (the preferences dialog data) is run alone.
  for (size_t i = before; i < general_initializers().size(); ++i)
    general_initializers()[i]->Initialize();
  EXPECT_EQ(g_ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(g_made, 1);
  EXPECT_EQ(g_alive, 0);
  general_initializers().resize(before);  // the three go with this test
}
