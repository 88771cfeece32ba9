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

// An index into FASE / VARIABLE, or -1 when it is outside 0..100.
int flag_index(double v);

// Registers the condition keys of the language (conditions.cpp).
void register_condition_keys();

}  // namespace gloam::script
