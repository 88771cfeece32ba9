// Near misses: the known word an unknown one was most likely meant to be.
#include <algorithm>

#include "tools/lint/lint_internal.h"

namespace gloam::lint {
namespace {

// Edits (insert, delete, replace, swap of neighbours) between two words.
size_t distance(const std::string& a, const std::string& b) {
  const size_t n = a.size(), m = b.size();
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A word this many edits away still reads as a typo of the candidate.
size_t tolerance(const std::string& word) {
  return word.size() <= 3 ? 1 : word.size() <= 8 ? 2 : 3;
}

}  // namespace

std::string did_you_mean(const std::string& word, const std::vector<std::string>& candidates) {
  const std::string* best = nullptr;
  size_t best_d = 0;
  for (const std::string& c : candidates) {
    // Case counts in the languages: a word that differs only in case is the likeliest slip.
    const size_t d = lower(c) == lower(word) ? 0 : distance(word, c);
    if (!best || d < best_d) {
      best = &c;
      best_d = d;
    }
  }
  if (!best || best_d > tolerance(word) || *best == word) return "";
  return " (did you mean \"" + *best + "\"?)";
}

}  // namespace gloam::lint
