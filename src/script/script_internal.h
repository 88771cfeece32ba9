// Pieces shared by the interpreter, the evaluator and the flow statements; not part of the API.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/parse.h"
#include "script/script.h"

namespace gloam::script {

// An index into FASE / VARIABLE, or -1 when it is outside 0..100.
int flag_index(double v);

// Registers the condition keys of the language but "char" (conditions.cpp).
void register_condition_keys();

}  // namespace gloam::script
