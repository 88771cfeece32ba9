// The authoring tool's work: scrambling a folder of plain JSON files into content files, and
// reading a content file back as plain text. The command-line front end is src/tools.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gloam {

// At most this many files are scrambled per run.
constexpr int ENCRYPT_ALL_MAX_FILES = 999;

struct EncryptAllReport {
  int scrambled = 0;                  // files written
  int refused = 0;                    // files left unwritten (their old output stays as it was)
  bool limit_reached = false;         // more files matched than the tool takes
  std::vector<std::string> messages;  // one line per problem, naming file, line and column
  bool ok() const { return refused == 0 && !limit_reached && messages.empty(); }
};

// Scrambles every regular file "*.<ext>" of dir (relative to the working directory or absolute),
// in name order, at most 999, into the file named with its final ".<ext>" replaced by
// ".<ext_out>", one scrambled line per plain line. Plain files are UTF-8 (a leading byte-order mark
// is dropped; "\r\n" line breaks are read as line breaks). A file with a character the format
// cannot hold, or bytes that are not UTF-8, is refused as a whole: its output is not written. Equal
// or empty extensions, an extension holding a path separator (the output would land outside the
// folder), and an output name that is one of the input files, are refused too, because the output
// would overwrite the plain source. A file whose output cannot be written (a folder standing in
// its place, a read-only file) is refused with the system's reason.
EncryptAllReport encrypt_all(const std::string& dir, const std::string& ext,
                             const std::string& ext_out);

// Writes a scrambled content file's lines deciphered with the content key, one per line.
// False, with a message, when the file cannot be read.
bool decrypt_file(const std::string& path, std::ostream& out, std::string& message);

}  // namespace gloam
