// Small helpers for the content tests: a throw-away folder and the debug log's lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/log.h"

namespace gloam::test {

// A fresh folder under the system's temp folder, removed at the end of the test.
class Folder {
 public:
  Folder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("gloam_content_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  void write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

// Collects the debug log quietly for one test.
class LogCapture {
 public:
  LogCapture() {
    platform::log_quiet(true);
    platform::log_collect(true);
    platform::log_take();
  }
  ~LogCapture() {
    platform::log_collect(false);
    platform::log_quiet(false);
  }
  std::vector<std::string> lines() { return platform::log_take(); }
};

// Runs the test's body with the working directory set to a folder (the game reads content
// relative to it), and puts the old one back afterwards.
class WorkingDir {
 public:
  explicit WorkingDir(const std::filesystem::path& p) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~WorkingDir() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

}  // namespace gloam::test
