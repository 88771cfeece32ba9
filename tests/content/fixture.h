// Small helpers for the content tests: a throw-away folder and the debug log's lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace gloam::test {

// The test's scratch folder, its path as a filesystem path for the content tests that build
// paths inside it.
class Folder : public TempDir {
 public:
  Folder() : TempDir("gloam-content") {}
  std::filesystem::path path() const { return TempDir::path(); }
  std::string file(const std::string& name) const { return *this / name; }
  bool exists(const std::string& name) const { return std::filesystem::exists(*this / name); }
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
