// The shipped story is also the showcase of the content languages: every statement keyword and
// every condition key is used somewhere in it, read the way the game reads its strings (nested
// timer commands and "if" conditions included).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "app/system/game.h"
#include "runtime/world.h"
#include "script/parse.h"
#include "script/script.h"

namespace gloam::test {
namespace {

struct Used {
  std::set<std::string> statements, conditions;
};

void read_condition(const std::string& text, Used& used) {
  StatementCursor cursor(text);
  StatementPiece piece;
  while (cursor.next(piece)) {
    const StatementParts parts = statement_parts(piece.text);
    if (parts.has_equals) used.conditions.emplace(parts.keyword);
  }
}

void read_command(const std::string& text, Used& used) {
  StatementCursor cursor(text);
  StatementPiece piece;
  while (cursor.next(piece)) {
    const StatementParts parts = statement_parts(piece.text);
    if (!parts.has_equals) continue;
    used.statements.emplace(parts.keyword);
    if (parts.keyword == "if") read_condition(unescape_condition(std::string(parts.params)), used);
    if (parts.keyword == "timer") {
      const auto fields = script::split_fields(parts.params);
      if (fields.size() > 1) read_command(unescape_nested(fields[1]), used);
    }
  }
}

// Command and condition strings sit under these keys in rooms, dialogs and the database.
void walk(const nlohmann::json& j, Used& used) {
  static const std::regex command_key(
      R"((command|else|command\.preload|choice\.\d\.(command|else)))");
  static const std::regex condition_key(R"((trigger|choice\.\d\.trigger))");
  if (j.is_array()) {
    for (const auto& v : j) walk(v, used);
    return;
  }
  if (!j.is_object()) return;
  for (const auto& [key, v] : j.items()) {
    if (v.is_string()) {
      if (std::regex_match(key, command_key)) read_command(v.get<std::string>(), used);
      if (std::regex_match(key, condition_key)) read_condition(v.get<std::string>(), used);
    }
    walk(v, used);
  }
}

// The keywords and keys are the rows the game's subsystems register when the game is installed.
void install_the_game() {
  static rt::World world{rt::Services{}};
  static const bool installed = (install_game(world, GameOptions{}), true);
  (void)installed;
}

TEST(ShippedStory, UsesEveryKeywordAndConditionKey) {
  install_the_game();
  ASSERT_GT(statement_keywords().size(), 20u);
  Used used;
  int files = 0;
  const auto game = std::filesystem::path(GLOAM_SOURCE_DIR) / "game";
  for (const auto& e : std::filesystem::recursive_directory_iterator(game)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    walk(nlohmann::json::parse(in), used);
    ++files;
  }
  ASSERT_GT(files, 20) << "the story's rooms, dialogs and database";
  // "item.info" is the action menu's own: the game writes it for LOOK AT, content need not.
  for (const auto& k : statement_keywords()) {
    if (k == "item.info") continue;
    EXPECT_TRUE(used.statements.count(k)) << "statement " << k;
  }
  for (const auto& k : condition_keys()) EXPECT_TRUE(used.conditions.count(k)) << "condition " << k;
  for (const auto& k : used.statements)
    EXPECT_TRUE(statement_known(k)) << "unknown statement " << k;
  for (const auto& k : used.conditions)
    EXPECT_TRUE(condition_known(k)) << "unknown condition " << k;
}

}  // namespace
}  // namespace gloam::test
