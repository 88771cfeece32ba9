// A command or condition string cut into statements once and kept: its pieces, each piece's
// keyword, parameters and fields (as views into the program's own copy of the string), the
// fields' numbers, the debug lines a run writes, and the row each piece runs by. COMMAND and
// TRIGGER look programs up by their string, so a hotspot's command is cut up the first time it
// runs and never again; a run holds its program, so handlers may change the instance the string
// came from (or start runs that push it out of the cache) while its views stay valid.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/table.h"

namespace gloam::script {

// One non-empty ";"-separated piece.
struct Piece {
  int index = 0;                  // position among all the pieces, empty ones counted
  size_t begin = 0;               // offset of the piece in the program's text
  size_t end = 0;                 // offset just past the piece
  bool has_equals = false;        // without "=" a piece is no statement
  bool equals_from_here = false;  // an "=" stands in this piece or one after it
  std::string_view keyword;
  std::string_view params;
  size_t first_field = 0, field_count = 0;  // into Program::fields and Program::numbers
  std::string log_line;                     // "command[<i>] : <piece>" (commands only)
  // The row it runs by, as the tables stood at `generation` (resolved when first run).
  mutable const StatementRow* statement_row = nullptr;
  mutable const ConditionRow* condition_row = nullptr;
  mutable uint64_t generation = 0;
};

struct Program {
  std::string text;
  bool has_equals = false;    // a string without any "=" runs nothing and always holds
  std::string log_line;       // "command = <text>" (commands only)
  std::vector<Piece> pieces;  // a command: no more than a run can reach (STATEMENT_BUDGET + 1)
  std::vector<std::string_view> fields;
  std::vector<double> numbers;  // each field read as a number (0 when it is none)

  Program() = default;
  Program(const Program&) = delete;  // the views point into `text`
  Program& operator=(const Program&) = delete;

  std::span<const std::string_view> fields_of(const Piece& p) const {
    return std::span<const std::string_view>(fields).subspan(p.first_field, p.field_count);
  }
  std::span<const double> numbers_of(const Piece& p) const {
    return std::span<const double>(numbers).subspan(p.first_field, p.field_count);
  }
};

using ProgramRef = std::shared_ptr<const Program>;

// The program of a command string (with its debug lines) or of a condition string.
ProgramRef command_program(std::string_view text);
ProgramRef condition_program(std::string_view text);

// The row a piece runs by under the current tables.
const StatementRow* row_of_statement(const Program& p, const Piece& piece);
const ConditionRow* row_of_condition(const Program& p, const Piece& piece);

// What the caches hold (for tests and benchmarks).
struct CacheSize {
  size_t programs = 0;
  size_t bytes = 0;
};
CacheSize command_cache_size();
CacheSize condition_cache_size();

// The caches' bounds: content builds strings at run time (a timer's text, a view=goto), so a
// cache that is full is emptied and fills again with the strings in use; a string longer than
// the longest kept is cut up for its run alone.
constexpr size_t CACHE_MAX_PROGRAMS = 4096;
constexpr size_t CACHE_MAX_BYTES = 8u << 20;
constexpr size_t CACHE_MAX_TEXT = 64u << 10;

// Nesting bounds the depth of a run, not its breadth: an item whose command uses itself twice
// doubles the work at every level. A top-level run (with all the runs it nests) therefore runs at
// most this many statements; the shipped story's longest runs are a few dozen. No run reaches
// past that many statements of a string, so a command string is cut no further.
constexpr long STATEMENT_BUDGET = 20000;

}  // namespace gloam::script
