// Files as the game uses them: text lines, INI files, existence, creation and removal, and the
// atomic replace that keeps the last good save when writing fails half-way.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace gloam::platform {

// Reads a whole regular file, its bytes as they are. False for a folder, a missing file or a read
// error.
bool read_file(const std::string& path, std::string& bytes);
// Reads a text file as lines (without line breaks, "\r" stripped). False when it can't be read.
bool read_lines(const std::string& path, std::vector<std::string>& lines);
// Writes text to a temporary file beside `path` ("<path>.tmp<pid>") and renames it over `path`.
// False (and the old file untouched) when any part fails; `error` then tells why (the system's
// reason, e.g. "Is a directory").
bool write_atomic(const std::string& path, const std::string& text);
bool write_atomic(const std::string& path, const std::string& text, std::string& error);

// Several files replaced as one: after a failure or a crash at any instant, readers that go
// through `committed_file` see either every new text or every old one. Each text is written and
// synced to its temporary name, then the commit record `journal` (the list of temporary names and
// their files) is written whole; from then on the set counts as saved, and the temporaries are
// renamed into place and the record removed. False, with the reason, when the set was not
// committed (the old files stay as they were) or when the commit record could not be completed
// (`committed` then tells that the new set stands, to be finished by `finish_commit`).
struct FileText {
  std::string path;
  std::string text;
};
bool write_files_atomic(const std::string& journal, const std::vector<FileText>& files,
                        std::string& error, bool& committed);
// Finishes the renames of a commit record left by a crash or a failed rename, then removes the
// record. True when no record is left (or there was none); false with the reason otherwise.
bool finish_commit(const std::string& journal, std::string& error);
// True when a complete commit record waits to be finished.
bool commit_pending(const std::string& journal);
// The file to read for `path`: its committed temporary when an unfinished commit record names one,
// else `path` itself.
std::string committed_file(const std::string& journal, const std::string& path);
// Removes the temporary files that crashed writes left in `dir`: "<name>.tmp<digits>" where
// <name> ends in one of `suffixes` (e.g. ".ini"), except those an unfinished commit record in the
// folder still names. Returns the names removed.
std::vector<std::string> remove_stale_temporaries(const std::string& dir,
                                                  const std::vector<std::string>& suffixes,
                                                  const std::string& journal = "");

bool file_exists(const std::string& path);  // a regular file
bool dir_exists(const std::string& path);
bool make_dir(const std::string& path);  // with parents; true when it exists afterwards
bool remove_file(const std::string& path);
bool remove_tree(const std::string& path);
// Regular files of a folder whose names match "*.<ext>" (not recursive), sorted by name.
std::vector<std::string> find_files(const std::string& dir, const std::string& ext);

// Test hook: when set, write_atomic fails at the rename (the old file stays).
extern bool g_fail_rename_for_tests;
// Test hook: when >= 0, write_files_atomic ends the process (_exit with status 9) after that many
// of its steps (each temporary written, the commit record, each rename, the record removed), as a
// kill at that instant would.
extern int g_exit_after_commit_steps_for_tests;

// An INI file: sections of key = value lines. Section names may hold commas and blanks; a key
// is everything before the first "=". Garbage lines are skipped; a repeated section merges into
// the first, a repeated key keeps the last value.
class Ini {
 public:
  bool load(const std::string& path);   // false when the file can't be read (then empty)
  void parse(const std::string& text);  // replaces the contents with the parsed text
  std::string text() const;             // sections and keys in the order first written
  bool save(const std::string& path) const { return write_atomic(path, text()); }
  bool save(const std::string& path, std::string& error) const {
    return write_atomic(path, text(), error);
  }

  bool has(const std::string& section, const std::string& key) const;
  // The value, or `def` when the key is missing.
  std::string read(const std::string& section, const std::string& key,
                   const std::string& def = "") const;
  double read_number(const std::string& section, const std::string& key, double def) const;
  void write(const std::string& section, const std::string& key, const std::string& value);
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(const std::string& section) const;
  void clear() {
    order_.clear();
    data_.clear();
  }

 private:
  // Keys in the order first written, with an index so that reading and writing a key costs the
  // same however many keys the section holds.
  struct Section {
    std::vector<std::pair<std::string, std::string>> keys;
    std::unordered_map<std::string, size_t> index;
  };
  const std::string* find(const std::string& section, const std::string& key) const;
  void put(const std::string& section, const std::string& key, std::string value);

  std::vector<std::string> order_;
  std::unordered_map<std::string, Section> data_;
};

}  // namespace gloam::platform
