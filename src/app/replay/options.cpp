/*
 * Turns argv into Options in one pass: defaults first, then each argument as an option with its
 * value or as the single script name, and last the paths made absolute. The first problem stops
 * the parse with a message in error.
 */
#include "app/replay/options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>

#include "app/common/launch.h"

namespace gloam::replay {
namespace {

// The whole text must be consumed, so "12x", "-1", an empty string and a number too large for
// unsigned are all refused.
bool parse_seed(const std::string& text, unsigned& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

bool known_platform(const std::string& p) {
  return p == "desktop" || p == "android" || p == "ios";
}

// An option with a value: sets it, or says what is wrong.
bool take_value(const std::string& opt, const std::string& value, Options& o, std::string& error) {
  if (opt == "--data") o.data = value;
  if (opt == "--assets") o.assets = value;
  if (opt == "--seed" && !parse_seed(value, o.seed)) error = "--seed needs a whole number";
  if (opt == "--platform") {
    o.platform = value;
    if (!known_platform(value)) error = "--platform is desktop, android or ios";
  }
  if (opt == "--render") {
    o.render_gl = value == "gl";
    if (!o.render_gl) error = "--render takes only gl";
  }
  // Success is read from error itself, so the caller must pass it in empty.
  return error.empty();
}

}  // namespace

const char* usage() {
  return "usage: gloam-replay [--data DIR] [--assets DIR] [--seed N] "
         "[--platform desktop|android|ios] [--render gl] [SCRIPT|-]";
}

bool parse_options(int argc, char** argv, Options& o, std::string& error) {
  static const char* const with_value[] = {"--data", "--assets", "--seed", "--platform",
                                           "--render"};
  o.data = app::built_data_dir();
  o.assets = app::built_assets_dir();
  bool have_script = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool takes = std::any_of(std::begin(with_value), std::end(with_value),
                             [&](const char* w) { return arg == w; });
    if (takes) {
      if (i + 1 >= argc) return error = arg + " needs a value", false;
      // The increment also steps over the value, so the loop does not take it for a script name.
      if (!take_value(arg, argv[++i], o, error)) return false;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      // The comma expression stores the message and then returns false. A lone "-" does not come
      // here: it is the script name for standard input.
      return error = "unknown option " + arg, false;
    } else if (have_script) {
      return error = "only one script can be given", false;
    } else {
      o.script = arg;
      have_script = true;
    }
  }
  // Paths are resolved while the process is still where the user started it; main enters the data
  // directory only afterwards, and relative paths would then mean something else.
  o.start_dir = app::absolute_path(".");
  o.data = app::absolute_path(o.data);
  o.assets = app::absolute_path(o.assets);
  if (o.script != "-") o.script = app::absolute_path(o.script);
  return true;
}

}  // namespace gloam::replay
