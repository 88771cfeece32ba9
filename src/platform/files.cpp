// Files on disk through std::filesystem. Nothing here throws: every failure is a false or an
// empty result, because saves and settings must never take the game down.
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/storage.h"

namespace fs = std::filesystem;

namespace gloam::platform {

bool g_fail_rename_for_tests = false;
int g_exit_after_commit_steps_for_tests = -1;

namespace {

// A file saved by a Windows editor may start with a UTF-8 byte order mark; it is not content.
void strip_bom(std::string& text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
}

// Lines split at "\n" with a trailing "\r" removed; a final line without a break still counts,
// a final break does not start an empty line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The temporary file lives beside the target so the rename stays on one file system.
std::string temp_name(const std::string& path) {
  return path + ".tmp" + std::to_string(::getpid());
}

std::string reason(int err) {
  return std::strerror(err);
}

// The text is on the disk (fsync) before the rename makes it the file, so a power cut cannot
// leave the new name pointing at an empty file.
bool write_file(const std::string& path, const std::string& text, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = reason(errno);
    return false;
  }
  size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) error = reason(err);
  return err == 0;
}

// The rename itself, with the system's reason when it fails.
bool rename_file(const std::string& from, const std::string& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = reason(errno);
  return false;
}

std::string folder_of(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// New names in a folder reach the disk only when the folder itself is synced.
void sync_folder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The commit record: a header line, then a temporary name and its file on two lines each, then
// an end line. A record without its end line was never completed and counts as absent.
constexpr const char* COMMIT_HEADER = "gloam commit 1";
constexpr const char* COMMIT_END = "end";

std::string commit_text(const std::vector<std::pair<std::string, std::string>>& moves) {
  std::string out = std::string(COMMIT_HEADER) + "\n";
  for (const auto& [tmp, path] : moves) out += tmp + "\n" + path + "\n";
  return out + COMMIT_END + "\n";
}

bool read_commit(const std::string& journal,
                 std::vector<std::pair<std::string, std::string>>& moves) {
  moves.clear();
  std::vector<std::string> lines;
  if (journal.empty() || !read_lines(journal, lines)) return false;
  if (lines.size() < 2 || lines.front() != COMMIT_HEADER || lines.back() != COMMIT_END ||
      lines.size() % 2 != 0)
    return false;
  for (size_t i = 1; i + 1 < lines.size(); i += 2) moves.emplace_back(lines[i], lines[i + 1]);
  return true;
}

// A step of write_files_atomic done; the crash test hook may end the process here.
void commit_step(int& steps) {
  ++steps;
  if (g_exit_after_commit_steps_for_tests >= 0 && steps >= g_exit_after_commit_steps_for_tests)
    ::_exit(9);
}

bool is_temp_name(const std::string& name, const std::vector<std::string>& suffixes) {
  const size_t at = name.rfind(".tmp");
  if (at == std::string::npos || at + 4 == name.size()) return false;
  for (size_t i = at + 4; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  const std::string base = name.substr(0, at);
  for (const auto& suffix : suffixes)
    if (!base.empty() && base.ends_with(suffix)) return true;
  return false;
}

}  // namespace

bool read_file(const std::string& path, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
  std::string text;
  if (!read_file(path, text)) return false;
  strip_bom(text);
  lines = split_lines(text);
  return true;
}

bool write_atomic(const std::string& path, const std::string& text) {
  std::string error;
  return write_atomic(path, text, error);
}

bool write_atomic(const std::string& path, const std::string& text, std::string& error) {
  const std::string tmp = temp_name(path);
  std::error_code ignored;
  if (!write_file(tmp, text, error)) {
    fs::remove(tmp, ignored);
    return false;
  }
  if (g_fail_rename_for_tests) error = "the rename was made to fail";
  if (g_fail_rename_for_tests || !rename_file(tmp, path, error)) {
    fs::remove(tmp, ignored);
    return false;
  }
  sync_folder(folder_of(path));
  storage_changed();
  return true;
}

bool write_files_atomic(const std::string& journal, const std::vector<FileText>& files,
                        std::string& error, bool& committed) {
  committed = false;
  if (!finish_commit(journal, error)) {
    error = "an earlier save is not finished: " + error;
    return false;
  }
  int steps = 0;
  std::vector<std::pair<std::string, std::string>> moves;
  std::error_code ignored;
  auto drop_temporaries = [&] {
    for (const auto& m : moves) fs::remove(m.first, ignored);
  };
  for (const FileText& f : files) {
    moves.emplace_back(temp_name(f.path), f.path);
    if (!write_file(moves.back().first, f.text, error)) {
      error = f.path + ": " + error;
      drop_temporaries();
      return false;
    }
    commit_step(steps);
  }
  sync_folder(folder_of(journal));
  if (g_fail_rename_for_tests) {
    error = journal + ": the rename was made to fail";
    drop_temporaries();
    return false;
  }
  if (!write_atomic(journal, commit_text(moves), error)) {
    error = journal + ": " + error;
    drop_temporaries();
    return false;
  }
  committed = true;
  commit_step(steps);
  for (const auto& [tmp, path] : moves) {
    if (!rename_file(tmp, path, error)) {
      error = path + ": " + error;
      return false;
    }
    commit_step(steps);
  }
  if (!finish_commit(journal, error)) return false;
  commit_step(steps);
  storage_changed();
  return true;
}

bool finish_commit(const std::string& journal, std::string& error) {
  std::vector<std::pair<std::string, std::string>> moves;
  std::error_code ec;
  if (!read_commit(journal, moves)) {
    // No record, or one whose writing was cut short (its temporaries are stale).
    if (!journal.empty() && fs::exists(fs::symlink_status(journal, ec)) &&
        !fs::remove(journal, ec)) {
      error = journal + ": " + ec.message();
      return false;
    }
    return true;
  }
  for (const auto& [tmp, path] : moves) {
    if (!file_exists(tmp)) continue;  // moved before the crash
    if (!rename_file(tmp, path, error)) {
      error = path + ": " + error;
      return false;
    }
  }
  sync_folder(folder_of(journal));
  if (!fs::remove(journal, ec) && ec) {
    error = journal + ": " + ec.message();
    return false;
  }
  sync_folder(folder_of(journal));
  return true;
}

bool commit_pending(const std::string& journal) {
  std::vector<std::pair<std::string, std::string>> moves;
  return read_commit(journal, moves);
}

std::string committed_file(const std::string& journal, const std::string& path) {
  std::vector<std::pair<std::string, std::string>> moves;
  if (!read_commit(journal, moves)) return path;
  for (const auto& [tmp, target] : moves)
    if (target == path && file_exists(tmp)) return tmp;
  return path;
}

std::vector<std::string> remove_stale_temporaries(const std::string& dir,
                                                  const std::vector<std::string>& suffixes,
                                                  const std::string& journal) {
  std::vector<std::pair<std::string, std::string>> moves;
  read_commit(journal, moves);
  std::vector<std::string> removed;
  std::error_code ec;
  const fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    const std::string name = it->path().filename().string();
    if (!is_temp_name(name, suffixes)) continue;
    const bool named = std::any_of(moves.begin(), moves.end(), [&](const auto& m) {
      return fs::path(m.first).filename() == name;
    });
    std::error_code rm_ec;
    if (!named && fs::remove(it->path(), rm_ec)) removed.push_back(name);
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool dir_exists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool make_dir(const std::string& path) {
  std::error_code ec;
  if (fs::create_directories(path, ec)) storage_changed();
  return dir_exists(path);
}

bool remove_file(const std::string& path) {
  if (!file_exists(path)) return false;
  std::error_code ec;
  bool removed = fs::remove(path, ec) && !ec;
  if (removed) storage_changed();
  return removed;
}

bool remove_tree(const std::string& path) {
  std::error_code ec;
  if (fs::remove_all(path, ec) > 0) storage_changed();
  return !ec && !fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> find_files(const std::string& dir, const std::string& ext) {
  std::vector<std::string> names;
  const std::string suffix = "." + ext;
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (name.size() > suffix.size() && name.ends_with(suffix)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace gloam::platform
