// A scratch folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gloam::test {

class TempDir {
 public:
  // The folder's name starts with `prefix`, so one left behind by a crashed run tells which
  // tests made it. When no folder can be made the path stays empty and nothing is removed.
  explicit TempDir(const char* prefix = "gloam-test") {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (char* p = ::mkdtemp(tmpl.data())) path_ = p;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Absolute path of a file inside the folder.
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  // Writes a file (folders created as needed) and returns its full path.
  std::string write(const std::string& rel, const std::string& text) const {
    std::string full = *this / rel;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << text;
    return full;
  }
  std::string read(const std::string& rel) const { return read_file(*this / rel); }
  // A whole file as text ("" when it cannot be read).
  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::string path_;
};

}  // namespace gloam::test
