// The commands that carry typed characters as shapes: their text forms, their play-back into
// the canvas's layers and off its top, and what they refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "shapes/shape_records.h"
#include "shapes/tests/shape_window_fixture.h"
#include "tbx_memory.h"
#include "text/character_shape_commands.h"

namespace {

using shapetest::corner;
using shapetest::straight_path;

class CharacterShapes : public shapetest::ShapeWindowTest {
 protected:
  void SetUp() override {
    ShapeWindowTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
    ASSERT_TRUE(register_builtin_script_commands());
  }
  size_t layers() const {
    size_t n = 0;
    for (const ListNode* l = c->children.next; l != &c->children; l = l->next) ++n;
    return n;
  }
  // Two squares as a shape block, taken off the canvas again.
  std::vector<uint8_t> two_squares_block() {
    shape* a = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(20, 10), corner(20, 20), corner(10, 20)}), false);
    shape* b = add_shape_to_canvas(c, straight_path({corner(30, 10), corner(40, 10), corner(40, 20), corner(30, 20)}), false);
    EXPECT_TRUE(a && b);
    TbxHandle h = shapes_to_handle(a, 2);
    EXPECT_NE(h, nullptr);
    const auto* p = reinterpret_cast<const uint8_t*>(*h);
    std::vector<uint8_t> bytes(p, p + tbx_get_handle_size(h));
    tbx_free_handle(h);
    list_unlink(a->link);
    list_unlink(b->link);
    release_cruiser(a);
    release_cruiser(b);
    c->set_current_layer(nullptr);
    return bytes;
  }
  static std::string hex_text(const std::vector<uint8_t>& bytes, bool spaced) {
    std::string text = "type_text_character size " + std::to_string(bytes.size()) + "\n";
    for (size_t at = 0; at < bytes.size(); at += 64) {
      text += "  hex_data  ";
      for (size_t i = at; i < bytes.size() && i < at + 64; ++i) {
        char d[4];
        std::snprintf(d, sizeof d, spaced ? "%2.2X " : "%2.2X", bytes[i]);
        text += d;
      }
      text += "\n";
    }
    return text;
  }
};

// The shapes of a typed character compile from hexadecimal lines (spaced or not), print back as
// 64 bytes a line, and play back as layers of the canvas, the topmost current.
TEST_F(CharacterShapes, ATypedCharactersShapesCompilePrintAndPlayBackAsLayers) {
  const std::vector<uint8_t> block = two_squares_block();
  ASSERT_EQ(layers(), 0u);
  ScriptSession s;
  ASSERT_TRUE(compile_script_string(hex_text(block, false), &s)) << script_error_code;
  ScriptSession spaced;
  ASSERT_TRUE(compile_script_string(hex_text(block, true), &spaced)) << script_error_code;
  EXPECT_EQ(s.bytes, spaced.bytes);
  EXPECT_EQ(s.bytes.size(), block.size() + 12);
  std::string printed;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, hex_text(block, false));
  s.read_position = 0;
  PlaybackNode node;
  ASSERT_TRUE(play_session(&s, &node));
  EXPECT_EQ(layers(), 2u);
  EXPECT_EQ(c->current_layer, cruiser::from_link(c->children.prev));
  // One character's shapes off the top, as one undo step; a count above 1 is taken as 1.
  ScriptSession del;
  ASSERT_TRUE(compile_script_string("delete_text_character n_shapes 5\n", &del));
  std::string line;
  ASSERT_TRUE(print_session(&del, &line));
  EXPECT_EQ(line, "delete_text_character n_shapes 1\n");
  cruiser* kept = cruiser::from_link(c->children.next);
  del.read_position = 0;
  ASSERT_TRUE(play_session(&del, &node));
  EXPECT_EQ(layers(), 1u);
  EXPECT_EQ(cruiser::from_link(c->children.next), kept);
  undo_last_operation(false);
  EXPECT_EQ(layers(), 2u);
}

TEST_F(CharacterShapes, ABadHexPairOrADamagedBlockIsRefused) {
  ScriptSession s;
  EXPECT_FALSE(compile_script_string("type_text_character size 2\n  hex_data  0G11\n", &s));
  EXPECT_TRUE(s.bytes.empty());
  ScriptSession damaged;
  ASSERT_TRUE(compile_script_string("type_text_character size 4\n  hex_data  00050000\n", &damaged));
  damaged.read_position = 0;
  PlaybackNode node;
  EXPECT_FALSE(play_session(&damaged, &node));
  EXPECT_EQ(layers(), 0u);
}

}  // namespace
