// The two tables of rows. Each subsystem registers its own rows when it is installed (the game
// and the content checker install the same subsystems, so both read one set of rows); a keyword
// whose subsystem is not installed is unknown, and ignored like any other unknown keyword.
#include <cmath>
#include <deque>
#include <map>

#include "platform/log.h"
#include "script/script_internal.h"
#include "script/table.h"

namespace gloam {
namespace {

// A keyword's rows: by sub-action when it has one, or its one row.
template <class Handler>
struct Entry {
  std::vector<const Row<Handler>*> rows;  // registration order
  int action_at = -1;
};

template <class Handler>
struct Table {
  std::map<std::string, Entry<Handler>, std::less<>> entries;
  std::vector<std::string> order;  // keywords in registration order
  std::deque<Row<Handler>> owned;  // rows made by register_statement / register_condition
};

Table<StatementHandler>& statements() {
  static Table<StatementHandler> t;
  return t;
}

Table<ConditionHandler>& conditions() {
  static Table<ConditionHandler> t;
  return t;
}

uint64_t g_generation = 1;

template <class Handler>
void add_row(Table<Handler>& t, const Row<Handler>& row) {
  ++g_generation;
  auto [it, fresh] = t.entries.try_emplace(row.keyword);
  Entry<Handler>& e = it->second;
  if (fresh) t.order.emplace_back(row.keyword);
  const int at = row.form.action_at();
  if (e.action_at != at || at < 0) e.rows.clear();
  e.action_at = at;
  for (const Row<Handler>*& r : e.rows) {
    if (r->form.action() == row.form.action() &&
        r->form.any_other_action() == row.form.any_other_action()) {
      r = &row;
      return;
    }
  }
  e.rows.push_back(&row);
}

template <class Handler>
std::vector<const Row<Handler>*> rows_of(const Table<Handler>& t, std::string_view keyword) {
  auto it = t.entries.find(keyword);
  return it == t.entries.end() ? std::vector<const Row<Handler>*>{} : it->second.rows;
}

template <class Handler>
const Row<Handler>* pick(const Table<Handler>& t, std::string_view keyword,
                         std::span<const std::string_view> fields) {
  auto it = t.entries.find(keyword);
  if (it == t.entries.end()) return nullptr;
  const Entry<Handler>& e = it->second;
  if (e.action_at < 0) return e.rows.empty() ? nullptr : e.rows.front();
  const std::string_view word =
      static_cast<size_t>(e.action_at) < fields.size() ? fields[e.action_at] : "";
  const Row<Handler>* other = nullptr;
  for (const Row<Handler>* r : e.rows) {
    if (r->form.any_other_action())
      other = r;
    else if (r->form.action() == word)
      return r;
  }
  return other;
}

// A row that takes any text: the form of a keyword registered by its handler alone.
template <class Handler>
const Row<Handler>& owned_row(Table<Handler>& t, std::string keyword, Handler h) {
  static std::deque<std::string> names;  // the rows' keywords live as long as the rows
  const char* name = names.emplace_back(std::move(keyword)).c_str();
  return t.owned.emplace_back(
      Row<Handler>{name, {0, 1, {{FieldKind::Any, "anything", ""}}, FieldSplit::Whole}, h, ""});
}

}  // namespace

void register_statements(std::span<const StatementRow> rows) {
  for (const StatementRow& r : rows) add_row(statements(), r);
}

void register_conditions(std::span<const ConditionRow> rows) {
  for (const ConditionRow& r : rows) add_row(conditions(), r);
}

void register_statement(std::string keyword, StatementHandler h) {
  add_row(statements(), owned_row(statements(), std::move(keyword), h));
}

void register_condition(std::string key, ConditionHandler h) {
  add_row(conditions(), owned_row(conditions(), std::move(key), h));
}

std::vector<const StatementRow*> statement_rows(std::string_view keyword) {
  return rows_of(statements(), keyword);
}

std::vector<const ConditionRow*> condition_rows(std::string_view key) {
  return rows_of(conditions(), key);
}

uint64_t table_generation() {
  return g_generation;
}

const StatementRow* statement_row(std::string_view keyword,
                                  std::span<const std::string_view> fields) {
  return pick(statements(), keyword, fields);
}

const ConditionRow* condition_row(std::string_view key, std::span<const std::string_view> fields) {
  return pick(conditions(), key, fields);
}

bool statement_known(std::string_view keyword) {
  return statements().entries.count(keyword) > 0;
}

bool condition_known(std::string_view key) {
  return conditions().entries.count(key) > 0;
}

bool statement_handled(std::string_view keyword) {
  for (const StatementRow* r : statement_rows(keyword))
    if (r->run) return true;
  return false;
}

std::vector<std::string> statement_keywords() {
  return statements().order;
}

std::vector<std::string> condition_keys() {
  return conditions().order;
}

namespace script {

bool nearly_equal(double a, double b) {
  // The tolerance is absolute, whatever the size of the numbers. A NaN on either side gives false,
  // and so do two equal infinities, because their difference is NaN.
  return std::fabs(a - b) <= EPSILON;
}

double cut_to_whole(double v) {
  double nearest = std::round(v);
  // The nearest whole number is tried first, because trunc alone would turn 2.9999999 into 2.
  // Otherwise the cut goes toward zero: -2.7 rounds to -3, is not close to it, and becomes -2.
  if (nearly_equal(v, nearest)) return nearest;
  return std::trunc(v);
}

int flag_index(double v) {
  // Turns away NaN and infinities before any rounding.
  if (!std::isfinite(v)) return -1;
  double i = cut_to_whole(v);
  // The range is tested on the double, since converting one that does not fit an int is undefined.
  // The test comes after the cut, so 100.9 gives 100 and -0.5 gives 0, while 101 gives -1.
  return (i >= 0 && i <= 100) ? static_cast<int>(i) : -1;
}

std::string clip_for_log(std::string_view text) {
  return platform::log_clip(text, LOG_TEXT_MAX);
}

}  // namespace script
}  // namespace gloam
