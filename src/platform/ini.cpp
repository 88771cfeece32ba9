// INI text: "[section]" lines and "key = value" lines. Saves name their sections after hotspot
// identities ("OBJECT,120,300,0,spr_door"), so a section name is everything between the brackets,
// commas and blanks included. Values holding line breaks or outer blanks are written in quotes
// so that reading gives back exactly what was written.
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/chars.h"
#include "platform/files.h"

namespace gloam::platform {
namespace {

const char* const BLANKS = " \t\r\n";

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(BLANKS);
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(BLANKS);
  return s.substr(b, e - b + 1);
}

// Line breaks would split a name over two lines of the file; they become blanks.
std::string one_line(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

bool needs_quotes(const std::string& v) {
  if (v.empty()) return false;
  return v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t' ||
         v.front() == '"' || v.find_first_of("\r\n") != std::string::npos;
}

std::string quote(const std::string& v) {
  std::string out = "\"";
  for (char c : v) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\r') {
      out += "\\r";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string unquote(const std::string& v) {
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
  std::string out;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    char c = v[i];
    if (c == '\\' && i + 2 < v.size()) {
      char n = v[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += c;
    }
  }
  return out;
}

// A section header: "[" name "]" with nothing but blanks around.
bool header_name(const std::string& line, std::string& name) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  name = line.substr(1, line.size() - 2);
  return true;
}

bool parse_number(const std::string& text, double& out) {
  std::string s = trim(text);
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (s.empty()) return false;
  auto [end, ec] = chars_to_double(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

bool Ini::load(const std::string& path) {
  std::vector<std::string> lines;
  if (!read_lines(path, lines)) {
    clear();
    return false;
  }
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  parse(text);
  return true;
}

void Ini::parse(const std::string& text) {
  clear();
  std::istringstream in(text);
  std::string raw, section;
  bool in_section = false;  // keys before any header, or after a broken one, are garbage
  while (std::getline(in, raw)) {
    std::string line = trim(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      in_section = header_name(line, section);
      continue;
    }
    size_t eq = line.find('=');
    if (!in_section || eq == std::string::npos) continue;
    std::string key = trim(line.substr(0, eq));
    if (key.empty()) continue;
    write(section, key, unquote(trim(line.substr(eq + 1))));
  }
}

std::string Ini::text() const {
  std::string out;
  for (const auto& name : order_) {
    if (!out.empty()) out += "\n";
    out += "[" + name + "]\n";
    for (const auto& [k, v] : data_.at(name))
      out += k + "=" + (needs_quotes(v) ? quote(v) : v) + "\n";
  }
  return out;
}

bool Ini::has(const std::string& section, const std::string& key) const {
  auto s = data_.find(section);
  if (s == data_.end()) return false;
  for (const auto& kv : s->second)
    if (kv.first == key) return true;
  return false;
}

std::string Ini::read(const std::string& section, const std::string& key,
                      const std::string& def) const {
  auto s = data_.find(section);
  if (s == data_.end()) return def;
  for (const auto& kv : s->second)
    if (kv.first == key) return kv.second;
  return def;
}

double Ini::read_number(const std::string& section, const std::string& key, double def) const {
  if (!has(section, key)) return def;
  double n = 0;
  return parse_number(read(section, key), n) ? n : def;
}

void Ini::write(const std::string& section_in, const std::string& key_in,
                const std::string& value) {
  const std::string section = one_line(section_in), key = trim(one_line(key_in));
  auto [it, added] = data_.try_emplace(section);
  if (added) order_.push_back(section);
  for (auto& kv : it->second) {
    if (kv.first == key) {
      kv.second = value;
      return;
    }
  }
  it->second.emplace_back(key, value);
}

std::vector<std::string> Ini::sections() const {
  return order_;
}

std::vector<std::string> Ini::keys(const std::string& section) const {
  std::vector<std::string> out;
  auto s = data_.find(section);
  if (s == data_.end()) return out;
  for (const auto& kv : s->second) out.push_back(kv.first);
  return out;
}

}  // namespace gloam::platform
