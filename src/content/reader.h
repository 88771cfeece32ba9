// The content reader: a scrambled content file (db.r, rooms/<ROOM>.r, dialogs/<name>.r) into a
// data tree. The reader only logs and reports failure; each caller decides what a failure means
// (the database stays -1, a room or dialog that fails to load is fatal).
#pragma once

#include <string>
#include <string_view>

#include "content/value.h"

namespace gloam {

// The folder that relative content paths are read from. Empty (the default) reads them from the
// working directory, which then holds content, saves and settings alike (gloam-replay --data);
// the game points it at the built content while its working directory is the player's folder.
void set_content_folder(const std::string& dir);
const std::string& content_folder();
// A content path as the reader opens it: a relative one inside the content folder.
std::string content_path(const std::string& path);
// True when a name from content or a save may become a file name (a room file, a room's saved
// state, a dialog file): not empty, not ".", no "..", no path separator or drive, no control
// characters.
bool content_name_safe(const std::string& name);

// Reads the content file at path (relative to the content folder).
// On success out holds the tree; on failure out is -1 and the debug log has
// "ERROR 8: file not found" (no such file, a folder, unreadable) or "ERROR 24: Parse error"
// followed by a line with the collected text. Never throws.
bool JSON(const std::string& path, Tree& out);

// The same for a file's bytes already in memory (tests, the fuzzer, the benchmark).
bool JSON_from_bytes(std::string_view bytes, Tree& out);

// A scrambled file's lines deciphered with the content key and joined with nothing between them.
// Line breaks may be "\n" or "\r\n".
std::string decode_content(std::string_view bytes);

// Calls fn(line) for every line of a file's bytes, without its "\n" or "\r\n".
template <class Fn>
void for_each_line(std::string_view bytes, Fn&& fn) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    if (end > start && bytes[end - 1] == '\r') --end;
    fn(bytes.substr(start, end - start));
    start = next;
  }
}

}  // namespace gloam
