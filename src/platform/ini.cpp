// INI text: "[section]" lines and "key = value" lines. Saves name their sections after hotspot
// identities ("OBJECT,120,300,0,spr_door"), so a section name is everything between the brackets,
// commas and blanks included. Values holding line breaks or outer blanks are written in quotes
// so that reading gives back exactly what was written.
#include <charconv>
#include <cmath>

#include "platform/chars.h"
#include "platform/files.h"

namespace gloam::platform {
namespace {

const char* const BLANKS = " \t\r\n";

// Text made only of blanks has no first non-blank and gives an empty string.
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

// True for values that parse would otherwise change: it trims outer blanks, splits at line breaks
// and strips a surrounding pair of quotes. An empty value reads back as empty without quotes.
bool needs_quotes(const std::string& v) {
  if (v.empty()) return false;
  return v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t' ||
         v.front() == '"' || v.find_first_of("\r\n") != std::string::npos;
}

// Line breaks become the two characters \n or \r, so the value stays on one line of the file.
// Quotes and backslashes get a backslash in front, which unquote takes off again.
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

// Undoes quote. Text without a quote at both ends is returned as it stands, so plain values pass
// through untouched.
std::string unquote(const std::string& v) {
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
  std::string out;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    char c = v[i];
    // A backslash right before the closing quote has nothing left to escape and is kept as an
    // ordinary character.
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

// The whole text must be one finite number: "12" and " +3.5 " pass, while "12px", an empty value
// or infinity fail.
bool parse_number(const std::string& text, double& out) {
  std::string s = trim(text);
  // The plus sign is taken off first, as charconv-style parsing does not accept one.
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (s.empty()) return false;
  auto [end, ec] = chars_to_double(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// A file that can't be read also empties what was held before, so later reads give their defaults.
bool Ini::load(const std::string& path) {
  std::vector<std::string> lines;
  if (!read_lines(path, lines)) {
    clear();
    return false;
  }
  size_t size = 0;
  for (const auto& l : lines) size += l.size() + 1;
  std::string text;
  text.reserve(size);
  for (const auto& l : lines) {
    text += l;
    text += '\n';
  }
  parse(text);
  return true;
}

// Replaces all earlier contents. A section that appears twice is merged into one, and a repeated
// key takes the later value.
void Ini::parse(const std::string& text) {
  clear();
  std::string section;
  bool in_section = false;  // keys before any header, or after a broken one, are garbage
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Trimming also removes the carriage return of a "\r\n" ending.
    const std::string line = trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A broken header such as "[abc" switches keys off until the next good one, so they can't
      // land in the section before it.
      in_section = header_name(line, section);
      continue;
    }
    // Only the first equals sign divides the line: "a=b=c" gives key "a" and value "b=c".
    size_t eq = line.find('=');
    if (!in_section || eq == std::string::npos) continue;
    std::string key = trim(line.substr(0, eq));
    if (key.empty()) continue;
    // Trimmed before unquoting, so blanks inside the quotes survive.
    write(section, key, unquote(trim(line.substr(eq + 1))));
  }
}

// Sections and keys come out in the order they were first written, with a blank line between
// sections.
std::string Ini::text() const {
  std::string out;
  for (const auto& name : order_) {
    if (!out.empty()) out += "\n";
    out += "[";
    out += name;
    out += "]\n";
    for (const auto& [k, v] : data_.at(name).keys) {
      out += k;
      out += '=';
      out += needs_quotes(v) ? quote(v) : v;
      out += '\n';
    }
  }
  return out;
}

// The pointer leads into the section's key list, so use it before the next write, parse or load,
// which may move or drop the value.
const std::string* Ini::find(const std::string& section, const std::string& key) const {
  auto s = data_.find(section);
  if (s == data_.end()) return nullptr;
  auto k = s->second.index.find(key);
  return k == s->second.index.end() ? nullptr : &s->second.keys[k->second].second;
}

bool Ini::has(const std::string& section, const std::string& key) const {
  return find(section, key) != nullptr;
}

std::string Ini::read(const std::string& section, const std::string& key,
                      const std::string& def) const {
  const std::string* v = find(section, key);
  return v ? *v : def;
}

double Ini::read_number(const std::string& section, const std::string& key, double def) const {
  const std::string* v = find(section, key);
  double n = 0;
  return v && parse_number(*v, n) ? n : def;
}

void Ini::write(const std::string& section_in, const std::string& key_in,
                const std::string& value) {
  // Outer blanks belong to a section name but parse trims them from keys, so only the key is
  // trimmed here.
  put(one_line(section_in), trim(one_line(key_in)), value);
}

void Ini::put(const std::string& section, const std::string& key, std::string value) {
  auto [it, added] = data_.try_emplace(section);
  if (added) order_.push_back(section);
  Section& s = it->second;
  // The index maps a key to its position in the list: with two keys stored, a new one gets
  // position 2. Rewriting a key changes its value in place and keeps its position.
  auto [k, new_key] = s.index.try_emplace(key, s.keys.size());
  if (new_key)
    s.keys.emplace_back(key, std::move(value));
  else
    s.keys[k->second].second = std::move(value);
}

std::vector<std::string> Ini::sections() const {
  return order_;
}

// An unknown section gives an empty list.
std::vector<std::string> Ini::keys(const std::string& section) const {
  std::vector<std::string> out;
  auto s = data_.find(section);
  if (s == data_.end()) return out;
  out.reserve(s->second.keys.size());
  for (const auto& kv : s->second.keys) out.push_back(kv.first);
  return out;
}

}  // namespace gloam::platform
