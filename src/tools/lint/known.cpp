// Known findings: problems in the shipped content that are listed as accepted for now, so that the
// build stays green while the content's authors fix them, and fails on anything new.
#include <algorithm>

#include "platform/files.h"
#include "tools/lint/lint.h"

namespace gloam::lint {

bool read_known(const std::string& path, std::vector<std::string>& out) {
  std::vector<std::string> lines;
  if (!platform::read_lines(path, lines)) return false;
  for (const std::string& line : lines)
    if (!line.empty() && line[0] != '#') out.push_back(line);
  return true;
}

std::vector<std::string> accept_known(Report& report, const std::vector<std::string>& known) {
  std::vector<bool> used(known.size(), false);
  auto listed = [&](const Finding& f) {
    const auto it = std::find(known.begin(), known.end(), format(f));
    if (it == known.end()) return false;
    used[it - known.begin()] = true;
    return true;
  };
  const auto kept = std::remove_if(report.findings.begin(), report.findings.end(), listed);
  report.accepted += static_cast<int>(report.findings.end() - kept);
  report.findings.erase(kept, report.findings.end());
  std::vector<std::string> stale;
  for (size_t i = 0; i < known.size(); ++i)
    if (!used[i]) stale.push_back(known[i]);
  return stale;
}

}  // namespace gloam::lint
