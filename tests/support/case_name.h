// Names the cases of a table of test cases after their own `name` field: gtest takes only letters,
// digits and '_' in a name, so every other character becomes '_'.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace gloam::test {

template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

}  // namespace gloam::test
