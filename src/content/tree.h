// Walking data trees and the small helpers every subsystem uses on content values.
//
// Lookups return a reference into the tree, or to a shared node holding -1 when the key, index
// or record is missing, or when the tree given is not a map or list (a tree of -1 included). Read
// a leaf as a Value with value_of(); the -1 node reads as the number -1, so is_null() is true.
// The references stay valid as long as the tree they point into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/value.h"

namespace gloam {

// The shared "none" node (-1). Never modified.
const Tree& none_node();
// True when the node is the "none" node or holds the number -1 (how lookups say "missing").
bool is_none(const Tree& node);

// Splits text at every occurrence of the delimiter: always one more field than delimiters
// ("" gives one empty field, "a,,b" gives a, "" and b). An empty delimiter gives the text whole.
std::vector<std::string> explode(std::string_view delimiter, std::string_view text);

// The value at a map's key, or -1.
const Tree& json_key(const Tree& map, std::string_view key);
// The value at a map's key, for lists; the same lookup as json_key.
const Tree& json_array(const Tree& map, std::string_view key);
// The element at a list's index, or -1 (negative, fractional or past the end).
const Tree& json_array_index(const Tree& list, double index);

// The first map of the list at list_key whose field_key matches: a number is matched against the
// field read as a number (only fields that hold a number or numeric text), a text against the
// field written as text, case counting. Maps without the field, and JSON nulls, are skipped.
// -1 when the list is missing or nothing matches.
const Tree& json_find(const Tree& tree, std::string_view list_key, std::string_view field_key,
                      const Value& searched);

// "#RRGGBB" to a colour (red in the low byte); white for a null value or text without "#".
// A missing pair reads 0; a non-hexadecimal character counts as the digit 0.
int html_color(const Value& v);

// 1 when (px, py) lies in the rectangle (x, y, w, h), all four edges included, else 0.
int inside(double px, double py, double x, double y, double w, double h);

}  // namespace gloam
