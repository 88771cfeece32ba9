/*
 * Carries one exploration from its options to an exit code. Plain source content is first
 * scrambled into a temporary folder, then facts are loaded, the search runs over them, and its
 * result is analysed and reported on standard output. The code is 0 when the findings pass without
 * problems, 1 when they do not, and 2 when input could not be read or the search reached no state.
 */
#include <cstdio>
#include <filesystem>

#include "content/encrypt_all.h"
#include "tools/explore/report.h"

namespace gloam::explore {

namespace fs = std::filesystem;

// Plain JSON content scrambled into a temporary data folder, as the build does it.
bool scramble_source(const std::string& source, std::string& data, std::string& error) {
  // A writable array, because mkdtemp replaces the six X's in place.
  char tmpl[] = "/tmp/gloam-explore-data-XXXXXX";
  if (!::mkdtemp(tmpl)) return error = "cannot make a temporary folder", false;
  data = tmpl;
  std::error_code ec;
  fs::copy(source, data, fs::copy_options::recursive, ec);
  if (ec) return error = "cannot copy " + source + ": " + ec.message(), false;
  for (const std::string sub : {"", "/rooms", "/dialogs"}) {
    if (!fs::exists(data + sub)) continue;
    EncryptAllReport r = encrypt_all(data + sub, "json", "r");
    if (!r.ok()) {
      error = "cannot scramble " + source + sub;
      for (const auto& m : r.messages) error += "\n  " + m;
      return false;
    }
  }
  return true;
}

int run(const Options& given) {
  Options o = given;
  std::string error, temp_data;
  if (!o.source.empty()) {
    if (!scramble_source(o.source, temp_data, error)) {
      std::fprintf(stderr, "gloam-explore: %s\n", error.c_str());
      return 2;
    }
    o.data = temp_data;
  }
  ContentFacts facts;
  // Scrambled files are always expected here, which is why plain source has to be converted first.
  if (!facts.load(o.data, true, error)) {
    std::fprintf(stderr, "gloam-explore: %s\n", error.c_str());
    return 2;
  }
  std::vector<Accepted> accepted;
  if (!o.accepted.empty() && !read_accepted(o.accepted, accepted)) {
    std::fprintf(stderr, "gloam-explore: cannot read the accepted dead ends %s\n",
                 o.accepted.c_str());
    return 2;
  }
  SearchResult r = search(o, facts);
  Findings f = analyse(r, facts, accepted);
  write_report(r, facts, f, o, stdout);
  std::fflush(stdout);
  if (!temp_data.empty()) {
    std::error_code ec;
    fs::remove_all(temp_data, ec);
  }
  // Checked after the report is written, so a failed start still appears in it.
  if (!r.start_error.empty() || r.states.empty()) return 2;
  return f.passes() && r.problems.empty() ? 0 : 1;
}

}  // namespace gloam::explore
