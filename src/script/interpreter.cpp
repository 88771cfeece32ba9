// COMMAND: the statement loop of the command language, and the rest of a string behind a
// statement, which wait, FX, view=goto and character fades keep as their continuation.
#include <algorithm>
#include <string>

#include "controller/state.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/program.h"
#include "script/script_internal.h"
#include "script/table.h"

namespace gloam {
namespace {

// Nested runs (an item's command using another item, a menu entry opening a menu...) finish
// inside the statement that starts them; content that loops back into itself must not exhaust
// the stack, so runs nest at most this deep.
constexpr int MAX_NESTING = 64;
int g_nesting = 0;

using script::STATEMENT_BUDGET;
long g_budget_left = STATEMENT_BUDGET;
bool g_budget_reported = false;

// Takes one statement from the budget of the top-level run; false once it is spent.
bool take_from_budget() {
  if (g_budget_left > 0) {
    --g_budget_left;
    return true;
  }
  if (!g_budget_reported) {
    g_budget_reported = true;
    platform::log_line("command: the run has used its " + std::to_string(STATEMENT_BUDGET) +
                       " statements, the rest is dropped");
  }
  return false;
}

struct NestingGuard {
  NestingGuard() { ++g_nesting; }
  ~NestingGuard() { --g_nesting; }
};

// The rest behind the ";" that ends a statement at `end`, with the empty statements at its start
// removed; empty when the statement is the last.
std::string_view rest_after(std::string_view whole, size_t end) {
  if (end >= whole.size()) return {};
  size_t p = end + 1;
  while (p < whole.size() && whole[p] == ';') ++p;
  return whole.substr(p);
}

void log_statement(int i, std::string_view text) {
  platform::log_line("command[" + std::to_string(i) + "] : " + script::clip_for_log(text));
}

// A run walks a program from one of its pieces. A rest that runs at once as a fresh run is the
// same program from the piece after the statement that asked for it: its text is the tail of the
// program's text, and its statements are numbered from its own first one.
struct Run {
  script::ProgramRef program;
  size_t first = 0;        // the first piece of the run
  int base_index = 0;      // the index, in the program, of the run's statement 0
  size_t base_offset = 0;  // where the run's text starts in the program's text

  std::string_view text() const { return std::string_view(program->text).substr(base_offset); }
  bool fresh() const { return base_offset == 0; }
  void start_at(size_t piece) {
    first = piece;
    const auto& pieces = program->pieces;
    base_index = piece < pieces.size() ? pieces[piece].index : 0;
    base_offset = piece < pieces.size() ? pieces[piece].begin : program->text.size();
  }
};

enum class Next { Go_on, Stop, Rest_now };

// Hands one statement (not empty, with its "=") to the row of its keyword and sub-action.
Next dispatch(rt::Instance*& self, Run& run, size_t at) {
  const script::Program& program = *run.program;
  const script::Piece& piece = program.pieces[at];
  const StatementRow* row = script::row_of_statement(program, piece);
  // Unknown keywords and sub-actions, and those whose subsystem is not installed.
  if (!row || !row->run) return Next::Go_on;
  Statement st;
  st.self = self;
  st.keyword = piece.keyword;
  st.params = piece.params;
  st.fields = program.fields_of(piece);
  st.numbers = program.numbers_of(piece);
  st.form = &row->form;
  st.index = piece.index - run.base_index;
  st.whole = run.text();
  st.end = piece.end - run.base_offset;
  if (row->run(st)) return Next::Go_on;
  if (!st.rest_now) return Next::Stop;
  self = st.self;
  run.start_at(at + 1);
  return Next::Rest_now;
}

// One run. Returns true when a handler asked for the rest to run at once as a fresh run; `run`
// and `self` then hold that rest and its running instance.
bool run_once(rt::Instance*& self, Run& run) {
  const script::Program& program = *run.program;
  if (run.fresh())
    platform::log_line(program.log_line);
  else
    platform::log_line("command = " + script::clip_for_log(run.text()));
  const auto& pieces = program.pieces;
  if (run.first >= pieces.size() || !pieces[run.first].equals_from_here) return false;
  for (size_t at = run.first; at < pieces.size(); ++at) {
    const script::Piece& piece = pieces[at];
    if (run.fresh())
      platform::log_line(piece.log_line);
    else
      log_statement(piece.index - run.base_index,
                    std::string_view(program.text).substr(piece.begin, piece.end - piece.begin));
    if (!piece.has_equals) return false;  // the rest of the string is lost
    if (!take_from_budget()) return false;
    Next next = dispatch(self, run, at);
    if (next != Next::Go_on) return next == Next::Rest_now;
  }
  return false;
}

rt::Instance* running_instance(rt::Instance* self) {
  if (self) return self;
  return controller();
}

}  // namespace

std::string_view Statement::rest_view() const {
  return rest_after(whole, end);
}

std::string Statement::rest() const {
  return std::string(rest_view());
}

void COMMAND(rt::Instance* self, const std::string& command) {
  if (g_nesting >= MAX_NESTING) {
    platform::log_line("command nested too deep, not run: " + script::clip_for_log(command));
    return;
  }
  if (g_nesting == 0) {
    g_budget_left = STATEMENT_BUDGET;
    g_budget_reported = false;
  } else if (g_budget_left <= 0) {
    return;  // the top-level run has spent its budget; its line is already written
  }
  NestingGuard guard;
  // The run holds its program, the cache's own copy of the string: handlers may overwrite the
  // field the string came from, or run strings that push it out of the cache.
  Run run{script::command_program(command)};
  self = running_instance(self);
  while (run_once(self, run)) {
  }
}

void COMMAND(rt::Instance* self, const Value& command) {
  if (is_null(command)) {
    platform::log_line("command = " + script::clip_for_log(command.text()));
    return;
  }
  COMMAND(self, command.text());
}

std::string command_delay(int i, const std::string& command) {
  std::string_view text = command;
  if (i < 0) return std::string(text.substr(std::min(text.find_first_not_of(';'), text.size())));
  size_t pos = 0;
  for (int k = 0; k <= i; ++k) {
    size_t semi = text.find(';', pos);
    if (semi == std::string_view::npos) return "";
    pos = semi + 1;
  }
  return std::string(rest_after(text, pos - 1));
}

void resume_continuation(const std::string& rest) {
  ControllerState* c = controller();
  if (!c || !rt::has_world()) {
    COMMAND(nullptr, rest);
    return;
  }
  rt::Instance* who = rt::world().get(c->caller);
  if (!who) {
    c->caller = c->id;
    who = c;
  }
  COMMAND(who, rest);
}

}  // namespace gloam
