// Files on disk through std::filesystem. Nothing here throws: every failure is a false or an
// empty result, because saves and settings must never take the game down.
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/storage.h"

namespace fs = std::filesystem;

namespace gloam::platform {

bool g_fail_rename_for_tests = false;

namespace {

// A file saved by a Windows editor may start with a UTF-8 byte order mark; it is not content.
void strip_bom(std::string& text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
}

bool read_all(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = ss.str();
  return true;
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

// The text is on the disk (fsync) before the rename makes it the file, so a power cut cannot
// leave the new name pointing at an empty file.
bool write_file(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == text.size() && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
  std::string text;
  if (!read_all(path, text)) return false;
  strip_bom(text);
  lines = split_lines(text);
  return true;
}

bool write_atomic(const std::string& path, const std::string& text) {
  const std::string tmp = temp_name(path);
  std::error_code ec;
  if (!write_file(tmp, text) || g_fail_rename_for_tests) {
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  storage_changed();
  return true;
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
