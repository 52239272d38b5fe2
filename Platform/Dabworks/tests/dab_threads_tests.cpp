#include <gtest/gtest.h>
#include <omp.h>

#include <string>
#include <vector>

#include "dab_threads.h"

namespace {

using dabworks::DabPace;

// Feeds the pace a run of shared dabs of one cost against dabs alone of another, as
// share_dab_pieces does (asking before each dab, telling after it), and writes down which went
// alone: "S" shared, "A" alone.
std::string paced(DabPace& pace, int32_t dabs, double shared_cost, double alone_cost) {
  std::string out;
  for (int32_t i = 0; i < dabs; ++i) {
    if (pace.go_alone()) {
      pace.alone(alone_cost);
      out += 'A';
    } else {
      pace.shared(shared_cost);
      out += 'S';
    }
  }
  return out;
}

std::string repeated(char c, size_t n) { return std::string(n, c); }

TEST(DabPace, SharesWhileSharingPaysAndSamplesTheDabsAloneOnce) {
  DabPace pace;
  // The share that starts the helpers and one counted, one alone for the comparison, then shared
  // for as long as it pays; costs that are the same (a clock standing still) keep sharing too.
  EXPECT_EQ(paced(pace, 40, 1.0, 3.0), "SSA" + repeated('S', 37));
  DabPace still;
  EXPECT_EQ(paced(still, 40, 0.0, 0.0), "SSA" + repeated('S', 37));
}

TEST(DabPace, GoesAloneForStretchesThatDoubleWhileSharingLoses) {
  DabPace pace;
  // Each try after dabs alone is the share that wakes the helpers and the one that counts.
  const std::string seen = paced(pace, 3 + 2 + 32 + 2 + 64 + 2 + 128, 5.0, 1.0);
  EXPECT_EQ(seen, "SSA" + std::string("SS") + repeated('A', 32) + "SS" + repeated('A', 64) + "SS" + repeated('A', 128));
}

TEST(DabPace, TheLongestStretchIsTheLast) {
  DabPace pace;
  paced(pace, 3, 5.0, 1.0);
  // Tries after stretches of 32, 64, ..., 2048, and then 2048 again.
  int32_t stretch = DabPace::kFirstStretch;
  std::vector<int32_t> stretches;
  for (int32_t tries = 0; tries < 9; ++tries) {
    const std::string s = paced(pace, 2 + stretch, 5.0, 1.0);
    ASSERT_EQ(s, "SS" + repeated('A', static_cast<size_t>(stretch))) << "try " << tries;
    stretches.push_back(stretch);
    stretch = std::min(stretch * 2, DabPace::kLongestStretch);
  }
  EXPECT_EQ(stretches.back(), DabPace::kLongestStretch);
  EXPECT_EQ(stretches[stretches.size() - 2], DabPace::kLongestStretch);
}

TEST(DabPace, ATryThatPaysSharesAgainAndBringsTheStretchBackToTheFirst) {
  DabPace pace;
  paced(pace, 3 + 2 + 32 + 2 + 64, 5.0, 1.0);   // stretches of 32 and 64 behind it
  // The helpers come back: the try after the stretch of 128 counts on its own, whatever the
  // shared dabs before the stretches cost, and pays.
  ASSERT_EQ(paced(pace, 2 + 128, 5.0, 1.0), "SS" + repeated('A', 128));
  EXPECT_EQ(paced(pace, 2 + 20, 0.0, 1.0), repeated('S', 22));
  // The one that paid: the next loss, the helpers still awake, goes alone for the first stretch
  // again.
  EXPECT_EQ(paced(pace, 1 + 32 + 1, 5.0, 1.0), "S" + repeated('A', 32) + "S");
}

// A shared dab that lost its helper for a time slice sends one stretch alone: the try after it
// is judged on what sharing costs then.
TEST(DabPace, OneSlowSharedDabCostsOneStretch) {
  DabPace pace;
  paced(pace, 3, 1.0, 3.0);
  ASSERT_EQ(paced(pace, 10, 1.0, 3.0), repeated('S', 10));
  ASSERT_EQ(paced(pace, 1 + 32, 1000.0, 3.0), "S" + repeated('A', 32));
  EXPECT_EQ(paced(pace, 40, 1.0, 3.0), repeated('S', 40));
}

// The share that starts or wakes the helpers costs what waking them costs, whatever sharing costs
// once they are awake: it is left out of the comparison, so that it sends no stretch alone.
TEST(DabPace, TheShareThatWakesTheHelpersIsNotCounted) {
  DabPace pace;
  pace.shared(100.0);
  EXPECT_FALSE(pace.go_alone()) << "the first share, starting the helpers, decides nothing";
  pace.shared(1.0);
  ASSERT_TRUE(pace.go_alone()) << "one dab alone, for the comparison";
  pace.alone(3.0);
  EXPECT_FALSE(pace.go_alone());
  pace.shared(100.0);
  EXPECT_FALSE(pace.go_alone()) << "the share after dabs alone wakes the helpers";
  pace.shared(1.0);
  EXPECT_FALSE(pace.go_alone()) << "shared dabs with the helpers awake pay";
  pace.shared(100.0);
  EXPECT_TRUE(pace.go_alone()) << "a share that loses with the helpers awake counts";
}

// A new stroke, whose brush or layer may cost a pixel quite otherwise, is not judged by the
// costs of the stroke before it: its first share (finding the helpers asleep after the pause)
// is not counted, and its dab alone is sampled again for the comparison. A stretch alone that
// crowded cores began goes on across the strokes.
TEST(DabPace, ANewStrokeJudgesSharingByItsOwnDabs) {
  DabPace pace;
  // A cheap stroke that shares on, the helpers awake at its end.
  ASSERT_EQ(paced(pace, 10, 1.0, 3.0), "SSA" + repeated('S', 7));
  pace.new_stroke();
  pace.shared(100.0);
  EXPECT_FALSE(pace.go_alone()) << "the new stroke's first share wakes the helpers";
  pace.shared(5.0);
  ASSERT_TRUE(pace.go_alone()) << "a dab alone of this stroke, for the comparison";
  pace.alone(8.0);
  EXPECT_EQ(paced(pace, 10, 5.0, 8.0), "S" + repeated('S', 9)) << "sharing pays against this stroke's own dab alone";

  DabPace crowded;
  ASSERT_EQ(paced(crowded, 5, 3.0, 1.0), "SSASS");
  crowded.new_stroke();
  EXPECT_EQ(paced(crowded, DabPace::kFirstStretch, 3.0, 1.0), repeated('A', DabPace::kFirstStretch))
      << "the stretch alone under way goes on in the next stroke";
}

// A mid-size dab stays on the calling thread however many threads there are (sharing it costs
// more than it saves), a big one is shared, one thread a share; tests that must see the helpers
// share from two shares up.
TEST(DabThreads, OnlyDabsBigEnoughToGainAreShared) {
  using dabworks::dab_threads;
  using dabworks::kDabAreaAThread;
  using dabworks::kSharedDabArea;
  const int threads_before = omp_get_max_threads();
  omp_set_num_threads(15);
  struct Case {
    size_t area;
    int32_t everyday, always;
  };
  const Case cases[] = {
      {36 * 36, 1, 1},                               // radius 15
      {2 * kDabAreaAThread - 1, 1, 1},
      {2 * kDabAreaAThread, 1, 2},
      {106 * 106, 1, 5},                             // radius 50
      {154 * 154, 1, 11},                            // radius 75
      {kSharedDabArea - 1, 1, 11},
      {kSharedDabArea, 12, 12},
      {160 * 160, 12, 12},
      {206 * 206, 15, 15},                           // radius 100: as many as the team
      {306 * 306, 15, 15},                           // radius 150
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dab_threads(c.area), c.everyday) << c.area;
    dabworks::always_share_dabs(true);
    EXPECT_EQ(dab_threads(c.area), c.always) << c.area << ", every dab shared";
    dabworks::always_share_dabs(false);
  }
  omp_set_num_threads(1);
  EXPECT_EQ(dab_threads(306 * 306), 1) << "a team of one";
  omp_set_num_threads(threads_before);
}

}  // namespace
