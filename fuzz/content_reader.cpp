// Feeds arbitrary bytes to the content reader as if they were a scrambled file, and checks the
// scramble format's round trip on the same bytes read as a plain line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/reader.h"
#include "content/scramble.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (gloam::platform::log_quiet(true), true);
  (void)quiet;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  gloam::Tree tree;
  const bool ok = gloam::JSON_from_bytes(bytes, tree);
  if (!ok && !(tree.is_number() && tree.get<double>() == -1)) std::abort();

  // A line the format can hold must come back exactly.
  std::string scrambled;
  if (bytes.find('\n') == std::string::npos &&
      gloam::encrypt_line(bytes, gloam::CONTENT_KEY, scrambled) &&
      gloam::decrypt(scrambled, gloam::CONTENT_KEY) != bytes)
    std::abort();
  return 0;
}
