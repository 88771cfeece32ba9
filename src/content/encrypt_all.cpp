/*
 * Turns the matching plain files of one folder into scrambled siblings, and reads a scrambled file
 * back as text. A run checks its arguments first, then lists the names and takes them one at a
 * time: read, scramble in memory, write only if the whole text went through. Problems collect in
 * one report passed down by reference, so a refused file does not stop those after it.
 */
#include "content/encrypt_all.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "content/reader.h"
#include "content/scramble.h"
#include "platform/files.h"

namespace gloam {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// The name with its extension, the ".<ext>" at its end, changed to ".<ext_out>".
std::string output_name(const std::string& name, const std::string& ext,
                        const std::string& ext_out) {
  // Needs a name that ends in ext. The dot stays: "hall.json" with "json" and "r" keeps 9 - 4 = 5
  // characters, "hall.", and gives "hall.r".
  return name.substr(0, name.size() - ext.size()) + ext_out;
}

std::string describe(const ScrambleError& e) {
  if (e.code < 0) return "bytes that are not UTF-8";
  char buf[64];
  std::snprintf(buf, sizeof buf, "character U+%04lX does not fit the content format", e.code);
  // The escape is plain ASCII, so it fits under any key: at most 127 + 255 = 382, below the limit
  // of 510.
  return std::string(buf) + " (write it as a JSON \\u escape)";
}

// The whole file scrambled, or false with a message naming line and column.
bool scramble_file(const std::string& shown, std::string_view bytes, std::string& out,
                   std::string& message) {
  // Left in, the mark (code 65279) would exceed 510 and get the file refused at 1:1.
  if (bytes.substr(0, BOM.size()) == BOM) bytes.remove_prefix(BOM.size());
  std::size_t line_no = 0;
  bool ok = true;
  std::string line_out;
  for_each_line(bytes, [&](std::string_view line) {
    ++line_no;
    ScrambleError err;
    // for_each_line cannot be stopped early, so later lines are passed over and the message keeps
    // the first problem.
    if (!ok) return;
    if (!encrypt_line(line, CONTENT_KEY, line_out, &err)) {
      message = shown + ":" + std::to_string(line_no) + ":" + std::to_string(err.column) + ": " +
                describe(err) + "; file not scrambled";
      ok = false;
      return;
    }
    out += line_out;
    // The key starts over on each line, so the plain line breaks must survive, blank lines
    // included.
    out += '\n';
  });
  // On false, out still holds the lines before the bad one; the caller must not write it.
  return ok;
}

// Writes beside the target and renames over it, so a failed write leaves the old output whole.
bool write_replacing(const fs::path& target, const std::string& text, std::string& error) {
  return platform::write_atomic(target.string(), text, error);
}

bool has_separator(const std::string& ext) {
  return ext.find_first_of("/\\") != std::string::npos;
}

bool check_arguments(const fs::path& dir, const std::string& ext, const std::string& ext_out,
                     EncryptAllReport& r) {
  if (ext.empty() || ext_out.empty()) {
    r.messages.push_back("the extensions must not be empty");
  } else if (has_separator(ext) || has_separator(ext_out)) {
    r.messages.push_back("an extension must not hold a path separator (\"" +
                         (has_separator(ext) ? ext : ext_out) + "\"); nothing done");
  } else if (ext == ext_out) {
    r.messages.push_back("ext and extOut are both \"" + ext +
                         "\": the output would overwrite the plain files; nothing done");
  } else {
    std::error_code ec;
    // With ec, a failed query counts as "not a folder" instead of throwing.
    if (fs::is_directory(dir, ec)) return true;
    r.messages.push_back(dir.string() + ": not a folder");
  }
  return false;
}

void scramble_one(const fs::path& dir, const std::string& name, const std::string& out_name,
                  EncryptAllReport& r) {
  const fs::path in = dir / name;
  std::string bytes, scrambled, message;
  if (!platform::read_file(in.string(), bytes)) {
    message = in.string() + ": cannot be read; file not scrambled";
  } else if (scramble_file(in.string(), bytes, scrambled, message)) {
    std::string error;
    if (write_replacing(dir / out_name, scrambled, error)) {
      ++r.scrambled;
      return;
    }
    message = (dir / out_name).string() + ": cannot be written (" + error + ")";
  }
  // Reached by a failed read, scramble or write, each of which has set message.
  ++r.refused;
  r.messages.push_back(message);
}

}  // namespace

EncryptAllReport encrypt_all(const std::string& dir_text, const std::string& ext,
                             const std::string& ext_out) {
  EncryptAllReport r;
  const fs::path dir = dir_text.empty() ? fs::path(".") : fs::path(dir_text);
  if (!check_arguments(dir, ext, ext_out, r)) return r;
  const std::vector<std::string> names = platform::find_files(dir.string(), ext);
  const std::set<std::string> inputs(names.begin(), names.end());
  int count = 0;
  for (const std::string& name : names) {
    // Refused files count too: the 999th name is still handled, the 1000th ends the run.
    if (++count > ENCRYPT_ALL_MAX_FILES) {
      r.limit_reached = true;
      r.messages.push_back("more than " + std::to_string(ENCRYPT_ALL_MAX_FILES) +
                           " files match; stopped before " + (dir / name).string());
      break;
    }
    const std::string out_name = output_name(name, ext, ext_out);
    // With "json" to "raw.json", a.json is refused if a.raw.json is there, since that matches as
    // an input too.
    if (inputs.count(out_name)) {
      ++r.refused;
      r.messages.push_back((dir / name).string() + ": its output " + out_name +
                           " is one of the plain files; file not scrambled");
      continue;
    }
    scramble_one(dir, name, out_name, r);
  }
  return r;
}

bool decrypt_file(const std::string& path, std::ostream& out, std::string& message) {
  std::string bytes;
  if (!platform::read_file(path, bytes)) {
    message = path + ": cannot be read";
    return false;
  }
  // Damaged text still returns true, as decrypt never fails.
  for_each_line(bytes, [&](std::string_view line) { out << decrypt(line, CONTENT_KEY) << '\n'; });
  return true;
}

}  // namespace gloam
