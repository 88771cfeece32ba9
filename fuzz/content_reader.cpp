// The content reader on arbitrary bytes, two ways:
//  1. the bytes as a scrambled file: the reader must give a tree or -1, never crash or hang;
//  2. the bytes as a plain file: scrambled line by line (when the format can hold every
//     character), read back, and compared with parsing the plain lines joined directly, so the
//     parser is driven with JSON-like text and the format's round trip is checked on every line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/reader.h"
#include "content/scramble.h"
#include "platform/log.h"

namespace {

bool is_minus_one(const gloam::Tree& t) { return t.is_number() && t.get<double>() == -1; }

void read_as_scrambled(const std::string& bytes) {
  gloam::Tree tree;
  if (!gloam::JSON_from_bytes(bytes, tree) && !is_minus_one(tree)) std::abort();
}

void read_as_plain(const std::string& bytes) {
  std::string scrambled, joined, line_out;
  bool holdable = true;
  gloam::for_each_line(bytes, [&](std::string_view line) {
    if (!holdable || !gloam::encrypt_line(line, gloam::CONTENT_KEY, line_out)) {
      holdable = false;
      return;
    }
    if (gloam::decrypt(line_out, gloam::CONTENT_KEY) != line) std::abort();
    scrambled += line_out + "\n";
    joined += line;
  });
  if (!holdable) return;
  gloam::Tree tree;
  const bool ok = gloam::JSON_from_bytes(scrambled, tree);
  const gloam::Tree direct = gloam::Tree::parse(joined, nullptr, false);
  if (ok == direct.is_discarded()) std::abort();
  if (ok && tree != direct) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (gloam::platform::log_quiet(true), true);
  (void)quiet;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  read_as_scrambled(bytes);
  read_as_plain(bytes);
  return 0;
}
