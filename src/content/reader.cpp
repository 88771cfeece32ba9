#include "content/reader.h"

#include <filesystem>

#include "content/scramble.h"
#include "content/tree_parser.h"
#include "platform/files.h"
#include "platform/log.h"

namespace gloam {
namespace {

std::string g_content_folder;

// Parses without letting anything escape. The quick parser reads well-formed content; what it
// gives up on goes to nlohmann's parser, which reports syntax errors and bad UTF-8 as a
// discarded value (allocation failures still throw).
bool parse_tree(const std::string& text, Tree& out) {
  try {
    if (parse_tree_quick(text, out)) return true;
    out = Tree::parse(text, nullptr, /*allow_exceptions=*/false);
    return !out.is_discarded();
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string decode_content(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() / 4 + 1);
  for_each_line(bytes, [&](std::string_view line) { decrypt_append(line, CONTENT_KEY, text); });
  return text;
}

bool JSON_from_bytes(std::string_view bytes, Tree& out) {
  std::string text;
  try {
    text = decode_content(bytes);
  } catch (...) {
    text.clear();  // out of memory on a monstrous file: report it as text that does not parse
  }
  if (parse_tree(text, out)) return true;
  out = Tree(-1);
  platform::log_line("ERROR 24: Parse error");
  platform::log_line(platform::log_clip(text));
  return false;
}

void set_content_folder(const std::string& dir) {
  g_content_folder = dir;
}

const std::string& content_folder() {
  return g_content_folder;
}

std::string content_path(const std::string& path) {
  const std::filesystem::path p(path);
  if (g_content_folder.empty() || !p.is_relative()) return path;
  return (std::filesystem::path(g_content_folder) / p).string();
}

bool content_name_safe(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (const unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

bool JSON(const std::string& path, Tree& out) {
  std::string bytes;
  bool ok = false;
  try {
    ok = platform::read_file(content_path(path), bytes);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    out = Tree(-1);
    platform::log_line("ERROR 8: file not found");
    return false;
  }
  return JSON_from_bytes(bytes, out);
}

}  // namespace gloam
