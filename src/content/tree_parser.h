// The reader's quick way from content text to a data tree: one pass over the text, building the
// tree as it goes, without nlohmann's character-by-character lexer. It reads the JSON that
// content is made of and gives up on anything it is not sure of; the reader then hands the text
// to nlohmann's parser, which has the last word on what parses and what is an error.
#pragma once

#include <string_view>

#include "content/value.h"

namespace gloam {

// True when the text is one JSON value (blanks around it allowed) and out now holds the very
// tree nlohmann's parser makes of it: the same maps (the last of two equal keys wins), lists,
// texts, and numbers of the same kind (unsigned for whole numbers without a sign, signed with a
// minus, floating-point with a point or an exponent or too big for 64 bits).
// False for text that is not JSON, and for what it leaves to the full parser: a "\u" escape of a
// surrogate, a number out of the range of a double, nesting deeper than MAX_QUICK_DEPTH, a
// byte-order mark. out is then unspecified. Allocation failures throw.
bool parse_tree_quick(std::string_view text, Tree& out);

inline constexpr int MAX_QUICK_DEPTH = 512;

}  // namespace gloam
