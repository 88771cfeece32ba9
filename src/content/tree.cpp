/*
 * Looks things up in parsed content and converts small content values. Lookups that miss all
 * return one shared node holding -1, so calls can be chained unchecked: that node is neither map
 * nor list, and the next lookup gives it back again. The record search fetches its list by key,
 * then compares one field per record as a Value.
 */
#include "content/tree.h"

#include <cmath>

#include "content/scramble.h"

namespace gloam {

const Tree& none_node() {
  static const Tree none = -1;
  return none;
}

bool is_none(const Tree& node) {
  return node.is_number() && node.get<double>() == -1;
}

std::vector<std::string> explode(std::string_view delimiter, std::string_view text) {
  std::vector<std::string> fields;
  // An empty delimiter would be found at start without moving it, so the loop below would never
  // end.
  if (delimiter.empty()) return {std::string(text)};
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(delimiter, start);
    if (at == std::string_view::npos) break;
    fields.emplace_back(text.substr(start, at - start));
    start = at + delimiter.size();
  }
  fields.emplace_back(text.substr(start));
  return fields;
}

const Tree& json_key(const Tree& map, std::string_view key) {
  if (!map.is_object()) return none_node();
  auto it = map.find(key);
  return it == map.end() ? none_node() : *it;
}

const Tree& json_array(const Tree& map, std::string_view key) {
  return json_key(map, key);
}

const Tree& json_array_index(const Tree& list, double index) {
  // The negated test also rejects NaN; positive infinity passes here and fails the size test
  // below, before the cast.
  if (!list.is_array() || !(index >= 0) || index != std::floor(index)) return none_node();
  if (index >= static_cast<double>(list.size())) return none_node();
  return list[static_cast<std::size_t>(index)];
}

namespace {

// A field matches a searched number when it is a number, or text that reads as one.
bool field_matches(const Value& field, const Value& searched) {
  if (searched.is_number()) {
    // Other text reads as 0, so without this test it would match a search for 0.
    if (field.is_text() && !text_is_number(field.text())) return false;
    return field.number() == searched.number();
  }
  return field.text() == searched.text();
}

}  // namespace

const Tree& json_find(const Tree& tree, std::string_view list_key, std::string_view field_key,
                      const Value& searched) {
  const Tree& list = json_array(tree, list_key);
  if (!list.is_array() || searched.absent()) return none_node();
  for (const Tree& record : list) {
    if (!record.is_object()) continue;
    auto it = record.find(field_key);
    if (it == record.end()) continue;
    const Value field = value_of(*it);
    // An absent value reads as -1 and would otherwise match a search for the number -1.
    if (field.absent()) continue;
    if (field_matches(field, searched)) return record;
  }
  return none_node();
}

int html_color(const Value& v) {
  if (is_null(v)) return 0xFFFFFF;
  const std::string s = v.text();
  if (s.empty() || s[0] != '#') return 0xFFFFFF;
  auto pair = [&](std::size_t at) {
    return at < s.size() ? static_cast<int>(hex_to_dec(std::string_view(s).substr(at, 2))) : 0;
  };
  // "#FF8000" gives 255 + 256 * 128 + 65536 * 0 = 33023.
  return pair(1) + 256 * pair(3) + 65536 * pair(5);
}

int inside(double px, double py, double x, double y, double w, double h) {
  return (x <= px && px <= x + w && y <= py && py <= y + h) ? 1 : 0;
}

}  // namespace gloam
