// Files as the game uses them: text lines, INI files, existence, creation and removal, and the
// atomic replace that keeps the last good save when writing fails half-way.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace gloam::platform {

// Reads a text file as lines (without line breaks, "\r" stripped). False when it can't be read.
bool read_lines(const std::string& path, std::vector<std::string>& lines);
// Writes text to a temporary file beside `path` and renames it over `path`.
// False (and the old file untouched) when any part fails.
bool write_atomic(const std::string& path, const std::string& text);

bool file_exists(const std::string& path);  // a regular file
bool dir_exists(const std::string& path);
bool make_dir(const std::string& path);  // with parents; true when it exists afterwards
bool remove_file(const std::string& path);
bool remove_tree(const std::string& path);
// Regular files of a folder whose names match "*.<ext>" (not recursive), sorted by name.
std::vector<std::string> find_files(const std::string& dir, const std::string& ext);

// Test hook: when set, write_atomic fails at the rename (the old file stays).
extern bool g_fail_rename_for_tests;

// An INI file: sections of key = value lines. Section names may hold commas and blanks; a key
// is everything before the first "=". Garbage lines are skipped; a repeated section merges into
// the first, a repeated key keeps the last value.
class Ini {
 public:
  bool load(const std::string& path);  // false when the file can't be read (then empty)
  void parse(const std::string& text);  // replaces the contents with the parsed text
  std::string text() const;  // sections and keys in the order first written
  bool save(const std::string& path) const { return write_atomic(path, text()); }

  bool has(const std::string& section, const std::string& key) const;
  // The value, or `def` when the key is missing.
  std::string read(const std::string& section, const std::string& key,
                   const std::string& def = "") const;
  double read_number(const std::string& section, const std::string& key, double def) const;
  void write(const std::string& section, const std::string& key, const std::string& value);
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(const std::string& section) const;
  void clear() { order_.clear(); data_.clear(); }

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> data_;
};

}  // namespace gloam::platform
