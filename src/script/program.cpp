// Cutting strings into programs, and the two caches that keep them.
#include "script/program.h"

#include <string>
#include <unordered_map>

#include "content/value.h"
#include "script/parse.h"
#include "script/script.h"

namespace gloam::script {
namespace {

// Turns a command or condition string into a Program and hands out shared copies from one cache
// per language. A lookup returns the kept program on a hit; on a miss it copies the text, cuts it
// into pieces, fields and numbers, and keeps the result unless the text is too long. The row a
// piece runs by is resolved later, on first use, and again once the tables have changed.
enum class Language { Command, Condition };

// Cuts the program's own text; the views it takes stay valid as long as the program.
void cut(Program& p, Language lang) {
  const std::string_view text = p.text;
  p.has_equals = text.find('=') != std::string_view::npos;
  // The one piece past the budget lets a run reach a statement it cannot pay for, so that it logs
  // the dropped rest instead of ending silently.
  const size_t most = lang == Language::Command ? STATEMENT_BUDGET + 1 : text.size() + 1;
  if (lang == Language::Command) p.log_line = "command = " + clip_for_log(text);
  StatementCursor cursor(text);
  StatementPiece sp;
  bool equals_after = false;  // in the text behind the last piece cut
  while (cursor.next(sp)) {
    // Skipped pieces still use up an index: "a=1;;b=2" keeps pieces 0 and 2.
    if (sp.text.empty()) continue;
    if (p.pieces.size() == most) {
      // The uncut tail still counts for equals_from_here, which decides whether a run starts at
      // all.
      equals_after = text.find('=', sp.begin) != std::string_view::npos;
      break;
    }
    Piece piece;
    piece.index = sp.index;
    piece.begin = sp.begin;
    piece.end = sp.end;
    if (lang == Language::Command)
      piece.log_line = "command[" + std::to_string(sp.index) + "] : " + clip_for_log(sp.text);
    const StatementParts parts = statement_parts(sp.text);
    piece.has_equals = parts.has_equals;
    if (parts.has_equals) {
      piece.keyword = parts.keyword;
      piece.params = parts.params;
      piece.first_field = p.fields.size();
      size_t start = 0;
      while (true) {
        const size_t comma = parts.params.find(',', start);
        // Empty params give one empty field, and "1,,2" gives three. At the last field `comma` is
        // npos, and substr clamps the huge count to the end.
        p.fields.push_back(parts.params.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      piece.field_count = p.fields.size() - piece.first_field;
    }
    p.pieces.push_back(std::move(piece));
  }
  // Walked backwards so each piece learns of any "=" behind it: in "a;b=1;c" the flags are true,
  // true, false.
  for (auto it = p.pieces.rbegin(); it != p.pieces.rend(); ++it) {
    equals_after = equals_after || it->has_equals;
    it->equals_from_here = equals_after;
  }
  p.numbers.reserve(p.fields.size());
  for (std::string_view f : p.fields) p.numbers.push_back(text_to_number(f));
}

size_t bytes_of(const Program& p) {
  size_t n = sizeof(Program) + p.text.size() + p.log_line.size();
  for (const Piece& piece : p.pieces) n += sizeof(Piece) + piece.log_line.size();
  return n + p.fields.size() * (sizeof(std::string_view) + sizeof(double));
}

class Cache {
 public:
  explicit Cache(Language lang) : lang_(lang) {}

  ProgramRef get(std::string_view text) {
    auto it = map_.find(text);
    if (it != map_.end()) return it->second;
    auto p = std::make_shared<Program>();
    // The copy must be in place before cutting, because every view points into it.
    p->text.assign(text);
    cut(*p, lang_);
    if (text.size() > CACHE_MAX_TEXT) return p;
    const size_t bytes = bytes_of(*p);
    if (map_.size() >= CACHE_MAX_PROGRAMS || bytes_ + bytes > CACHE_MAX_BYTES) {
      map_.clear();  // runs still holding a program keep it alive
      bytes_ = 0;
    }
    bytes_ += bytes;
    // A key viewing the caller's string could dangle; this one lives as long as its entry.
    map_.emplace(std::string_view(p->text), p);  // the key is the program's own text
    return p;
  }

  CacheSize size() const { return {map_.size(), bytes_}; }

 private:
  Language lang_;
  std::unordered_map<std::string_view, ProgramRef> map_;
  size_t bytes_ = 0;
};

Cache& commands() {
  static Cache c(Language::Command);
  return c;
}

Cache& conditions() {
  static Cache c(Language::Condition);
  return c;
}

}  // namespace

ProgramRef command_program(std::string_view text) {
  return commands().get(text);
}

ProgramRef condition_program(std::string_view text) {
  return conditions().get(text);
}

const StatementRow* row_of_statement(const Program& p, const Piece& piece) {
  // Pieces start at generation 0 and the tables at 1, so the first call always resolves. A null
  // row is remembered too, until a registration raises the generation.
  const uint64_t now = table_generation();
  if (piece.generation != now) {
    piece.statement_row = statement_row(piece.keyword, p.fields_of(piece));
    piece.generation = now;
  }
  return piece.statement_row;
}

const ConditionRow* row_of_condition(const Program& p, const Piece& piece) {
  const uint64_t now = table_generation();
  if (piece.generation != now) {
    piece.condition_row = condition_row(piece.keyword, p.fields_of(piece));
    piece.generation = now;
  }
  return piece.condition_row;
}

CacheSize command_cache_size() {
  return commands().size();
}

CacheSize condition_cache_size() {
  return conditions().size();
}

}  // namespace gloam::script
