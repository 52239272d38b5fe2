// The definition reader against mutated definitions: a fixed number of deterministic mutations
// of a seed corpus (the writer's goldens and a few hand-made files), each read into a record that
// must come out whole. BRISAL_FUZZ_ITERATIONS runs more of them; BRISAL_FUZZ_SEED another
// sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "brush_files_fixture.h"
#include "brush_parameters.h"
#include "brushes/definition/record_fields.h"
#include "tbx_file_sandbox.h"

namespace {

using brushtest::BrushFilesTest;
using brushtest::sample_record;

constexpr int kDefaultIterations = 600;

const char* const kTokens[] = {
    "NaN", "1e36", "-", "Plugin-", "Plugin--95", "Plugin-101", "||", "|", "&amp;", "&#x4E00;", "&#9;", "<!--", "-->",
    "</brisal-brush-definition>", "<n>", "</n>", "<brisal-brush-definition>", "diffuse-direction-accentuation=\"x\" ",
    "brush-hash=\"1\" ", "99999999999999999999999999999999999999999999", "<!DOCTYPE d [<!ENTITY a \"aaaa\">]>", "&a;",
    "\xE9", "\x01", "True", "False", "(256,0,0)", "(1,2,3)", ".", "e", "E-", "0", "-32769", "ABCDE", "\"", "'",
    "<format-control-parameters version-number=\"3\">", "<well-parameters resat=\"x\"/>",
};

std::vector<std::string> seed_corpus() {
  std::vector<std::string> seeds;
  for (const char* folder : {"", "/fuzz"}) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::string(BRISAL_TEST_DATA) + folder))
      if (e.is_regular_file() && e.path().extension() == ".xml") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) seeds.push_back(tbxtest::read_file(f.string()));
  }
  return seeds;
}

class Mutator {
 public:
  Mutator(uint32_t seed, const std::vector<std::string>& corpus) : random_(seed), corpus_(corpus) {}

  std::string next() {
    std::string text = corpus_[pick(corpus_.size())];
    const size_t rounds = 1 + pick(4);
    for (size_t i = 0; i < rounds; ++i) mutate(text);
    return text;
  }

 private:
  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  void mutate(std::string& t) {
    if (t.empty()) {
      t = kTokens[pick(std::size(kTokens))];
      return;
    }
    const size_t at = pick(t.size());
    switch (pick(8)) {
      case 0: t[at] = static_cast<char>(t[at] ^ (1 << pick(8))); break;
      case 1: t[at] = "\0\xFF<>\"&|-.e9 "[pick(12)]; break;
      case 2: t.erase(at, 1 + pick(64)); break;
      case 3: t.insert(at, t.substr(pick(t.size()), 1 + pick(200))); break;
      case 4: t.insert(at, kTokens[pick(std::size(kTokens))]); break;
      case 5: {  // another value for the attribute whose quotes follow
        const size_t open = t.find('"', at);
        const size_t close = open == std::string::npos ? open : t.find('"', open + 1);
        if (close != std::string::npos) t.replace(open + 1, close - open - 1, kTokens[pick(std::size(kTokens))]);
        break;
      }
      case 6: t.resize(at); break;
      default: {  // the front of this text and the back of another
        const std::string& other = corpus_[pick(corpus_.size())];
        t = t.substr(0, at) + other.substr(pick(other.size()));
        break;
      }
    }
  }

  std::mt19937 random_;
  const std::vector<std::string>& corpus_;
};

std::string without_radius(const std::string& doc) {
  const size_t at = doc.find("\t\tradius=");
  return at == std::string::npos ? doc : doc.substr(0, at) + doc.substr(doc.find('\n', at));
}

bool has_control_characters(const BrushVariantRecord& r) {
  for (const uint8_t* name : {r.variant_name, r.identifier, r.pf_identifier})
    for (int i = 1; i <= name[0]; ++i)
      if (name[i] < 0x20) return true;
  return false;
}

class DefinitionReaderFuzz : public BrushFilesTest {};

TEST_F(DefinitionReaderFuzz, MutatedDefinitionsNeverBreakTheReader) {
  const std::vector<std::string> corpus = seed_corpus();
  ASSERT_GE(corpus.size(), 5u);
  const char* iterations_text = std::getenv("BRISAL_FUZZ_ITERATIONS");
  const char* seed_text = std::getenv("BRISAL_FUZZ_SEED");
  const int iterations = iterations_text ? std::atoi(iterations_text) : kDefaultIterations;
  Mutator mutator(seed_text ? static_cast<uint32_t>(std::strtoul(seed_text, nullptr, 10)) : 20240611u, corpus);
  int accepted = 0;
  for (int i = 0; i < iterations; ++i) {
    const std::string input = mutator.next();
    BrushVariantRecord r = sample_record();
    forget_alerts();
    const bool ok = read(r, input);
    SCOPED_TRACE("iteration " + std::to_string(i));
    ASSERT_EQ(r.xml_parser, nullptr);
    ASSERT_LE(alerts().size(), static_cast<size_t>(kMaxShownReadProblems));
    for (const BrushParameter& p : brush_parameters()) {
      if (p.kind == BrushParameterKind::kFloat || p.kind == BrushParameterKind::kAngle) {
        ASSERT_TRUE(std::isfinite(field_number(r, p))) << p.name << "\n" << input;
      }
      if (p.kind == BrushParameterKind::kText) {
        ASSERT_LT(field_bytes(r, p)[0], field_size(p)) << p.name;
      }
    }
    if (!ok || has_control_characters(r)) continue;
    ++accepted;
    // What was read writes a document that reads again without a parser error. A file keeps
    // only what has a text (an unnamed dab type comes back as BlendCamelHair, say), so after one
    // more cycle nothing changes but the radius, which every read quantises again.
    const std::string once = written(r);
    BrushVariantRecord again = sample_record();
    forget_alerts();
    read(again, once);
    const std::vector<int> shown = messages();
    ASSERT_EQ(std::count(shown.begin(), shown.end(), 0), 0) << once;
    const std::string twice = written(again);
    BrushVariantRecord third = sample_record();
    forget_alerts();
    if (read(third, twice) && alerts().empty()) {
      ASSERT_EQ(without_radius(written(third)), without_radius(twice)) << input;
    }
  }
  // The corpus and mutations must reach the reader's accepting paths, not only its refusals.
  EXPECT_GT(accepted, iterations / 50);
}

}  // namespace
