// Running the checker over a content folder, and the findings it reports.
#include <algorithm>

#include "app/system/game.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "tools/lint/lint_internal.h"

namespace gloam::lint {

void Lint::add(Severity sev, const std::string& file, const std::string& where,
               const std::string& message) {
  report.findings.push_back({sev, file, where, message});
}

void Lint::error(const Scope& s, const std::string& message) {
  add(Severity::Error, s.file, s.where, message);
}

void Lint::warning(const Scope& s, const std::string& message) {
  add(Severity::Warning, s.file, s.where, message);
}

Scope at(const Scope& s, const std::string& suffix) {
  Scope out = s;
  out.where += suffix;
  return out;
}

std::string format(const Finding& f) {
  std::string line = f.file;
  if (!f.where.empty()) line += ": " + f.where;
  line += f.severity == Severity::Error ? ": error: " : ": warning: ";
  return line + f.message;
}

int Report::errors() const {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
    return f.severity == Severity::Error;
  }));
}

int Report::warnings() const {
  return static_cast<int>(findings.size()) - errors();
}

void install_lint() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The checker never runs the game; a world is only where the game's kinds are registered.
  static rt::World world{rt::Services{}};
  install_game(world, GameOptions{});
}

Report lint_content(const Options& options) {
  install_lint();
  platform::log_quiet(true);  // the asset reader's own lines are not the author's findings
  Lint lint;
  lint.content.options = options;
  load_content(lint);
  check_database(lint);
  for (const auto& [name, f] : lint.content.rooms)
    if (f.parsed) check_room(lint, name, f);
  for (const auto& [name, f] : lint.content.dialogs)
    if (f.parsed) check_dialog(lint, name, f);
  check_graphs(lint);
  std::stable_sort(lint.report.findings.begin(), lint.report.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.file < b.file; });
  return std::move(lint.report);
}

}  // namespace gloam::lint
