// The command language and the condition language: COMMAND runs a command string on behalf of
// an instance, TRIGGER decides a condition string on behalf of an instance. Both dispatch through
// keyword tables that each subsystem fills at start-up (register_statement / register_condition),
// so this folder includes no subsystem. The rows themselves are in script/table.h.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/value.h"
#include "runtime/instance.h"

namespace gloam {

struct Form;

// A statement as its handler reads it: views into the running program's own copy of the string
// (script/program.h), valid while the handler runs. A handler that keeps a field copies it.
struct StatementText {
  rt::Instance* self = nullptr;  // the running (or evaluating) instance
  std::string_view keyword;
  std::string_view params;                   // the text between the first and a second "="
  std::span<const std::string_view> fields;  // params split at ","
  std::span<const double> numbers;           // each field read as a number
  const Form* form = nullptr;                // the written form of the row that runs it

  // Field i as text / number, or the fallback when the statement has fewer fields. A field that
  // is not a number reads as 0.
  std::string_view field(size_t i) const { return i < fields.size() ? fields[i] : ""; }
  double number(size_t i, double fallback = 0) const {
    return i < numbers.size() ? numbers[i] : fallback;
  }
  bool has(size_t i) const { return i < fields.size(); }
};

// What a statement handler is given: the statement, its index and the whole string of the run
// (for command_delay).
struct Statement : StatementText {
  int index = 0;
  std::string_view whole;  // the string of this run; valid while the handler runs

  // The rest of the run's string behind this statement (command_delay).
  std::string rest() const;
  std::string_view rest_view() const;
  // The handler stops the run and wants the rest to run at once as a fresh run of `self` (the
  // alarm switched off): return false after calling it. Runs in place, so chains of such
  // statements neither nest nor copy the string.
  void run_rest_at_once() { rest_now = true; }
  bool rest_now = false;
  size_t end = 0;  // offset in `whole` just past this statement
};

// A statement handler returns true to go on with the next statement, false to stop the run.
using StatementHandler = bool (*)(Statement& st);

// A condition test: given the evaluating instance and the fields, it says whether the statement
// passes, fails, or decides the whole condition.
enum class CondResult { Pass, Fail, Decide_true, Decide_false };
struct Condition : StatementText {};
using ConditionHandler = CondResult (*)(Condition& c);

// Registers a keyword that takes any text and has no sub-actions, replacing all its earlier rows
// (a null handler leaves it known and ignored). Subsystems register tables of rows instead
// (register_statements, script/table.h).
void register_statement(std::string keyword, StatementHandler h);
void register_condition(std::string key, ConditionHandler h);
// True once a row of the keyword / key is registered.
bool statement_known(std::string_view keyword);
bool condition_known(std::string_view key);
// True when a row of the keyword has a handler (until then it is ignored).
bool statement_handled(std::string_view keyword);
// Every registered statement keyword and condition key, in registration order.
std::vector<std::string> statement_keywords();
std::vector<std::string> condition_keys();

// Runs a command string as `self` (the controller when null).
void COMMAND(rt::Instance* self, const std::string& command);
void COMMAND(rt::Instance* self, const Value& command);
// Decides a condition string as `self`: 1 holds, 0 fails.
int TRIGGER(rt::Instance* self, const std::string& condition);
int TRIGGER(rt::Instance* self, const Value& condition);
// The rest of a command string behind statement i.
std::string command_delay(int i, const std::string& command);
// "self" is `self`; otherwise the first hotspot (OBJECT or derived) whose ID or NAME equals ref.
rt::Instance* find_object(rt::Instance* self, std::string_view ref);
// Resumes a stored continuation on behalf of the controller's `caller` (the controller when the
// caller is gone).
void resume_continuation(const std::string& rest);

// Steps of a duration in seconds as a wait alarm counts them: rounded to whole steps, at least
// one step, and bounded so that absurd numbers cannot overflow an alarm.
int seconds_to_alarm_steps(double seconds);

// The M:SS text of the countdown timer (125 seconds: "2:05").
std::string timer_text(double seconds);

// Registers the flow statements, the condition keys but "char" (dialog/), alarms 1 and 6 and the
// timer display; "room" is the room loader's (rooms/).
void install_script();

// Helpers for the handlers every subsystem registers.
namespace script {
// Numbers compared as content means them: frame indexes and variables gathered by fractional
// steps carry rounding error, so values this close count as equal.
constexpr double EPSILON = 1e-6;
bool nearly_equal(double a, double b);
// A number cut to a whole number the way content means it (2.9999999 is 3, 2.7 is 2).
double cut_to_whole(double v);
// Debug lines carry at most this much of a command text, so a huge string cannot flood the log.
constexpr size_t LOG_TEXT_MAX = 2000;
std::string clip_for_log(std::string_view text);
}  // namespace script

}  // namespace gloam
