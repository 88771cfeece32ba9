// Pieces shared by the interpreter, the evaluator and the flow statements; not part of the API.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/parse.h"
#include "script/script.h"

namespace gloam::script {

// The registered handler of a keyword / key, or nullptr (unknown, or its subsystem not yet in).
StatementHandler statement_handler(std::string_view keyword);
ConditionHandler condition_handler(std::string_view key);

// Numbers compared as content means them: frame indexes and variables gathered by fractional
// steps carry rounding error, so values this close count as equal.
constexpr double EPSILON = 1e-6;
bool nearly_equal(double a, double b);
// A number cut to a whole number the way content means it (2.9999999 is 3, 2.7 is 2).
double cut_to_whole(double v);
// An index into FASE / VARIABLE, or -1 when it is outside 0..100.
int flag_index(double v);

// Registers the condition keys of the language (conditions.cpp).
void register_condition_keys();

// Debug lines carry at most this much of a command text, so a huge string cannot flood the log.
constexpr size_t LOG_TEXT_MAX = 2000;
std::string clip_for_log(std::string_view text);

}  // namespace gloam::script
