// The content reader on a 1 MB scrambled file: deciphering alone, deciphering plus parsing, and
// two yardsticks on the same bytes: a plain copy and a bare hex decode (two digits to a byte,
// line breaks skipped), the floor the reader's throughput is held to.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/reader.h"
#include "content/scramble.h"
#include "platform/log.h"

namespace {

// A database-like file: records with ids, names, dotted keys and sentences, one key per line,
// scrambled line by line, until the scrambled bytes reach about 1 MB.
const std::string& scrambled_file() {
  static const std::string bytes = [] {
    std::string out;
    auto add = [&](const std::string& line) {
      out += gloam::encrypt(line, gloam::CONTENT_KEY) + "\n";
    };
    add("{");
    add("  \"items\": [");
    for (int id = 1; out.size() < (1u << 20); ++id) {
      add("    {");
      add("      \"id\": " + std::to_string(id) + ",");
      add("      \"name\": \"Item number " + std::to_string(id) + "\",");
      add("      \"look\": \"A worn object that was left here long ago, cold to the touch.\",");
      add("      \"command\": \"dialog=info,12;FASE=3,1;sound=play,door_creak\",");
      add("      \"image.index\": " + std::to_string(id % 40) + ",");
      add("      \"bound\": true");
      add("    },");
    }
    add("    {\"id\": 0}");
    add("  ]");
    add("}");
    return out;
  }();
  return bytes;
}

void BM_CopyBytes(benchmark::State& state) {
  const std::string& in = scrambled_file();
  std::vector<char> out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_HexDecode(benchmark::State& state) {
  const std::string& in = scrambled_file();
  unsigned char digit[256] = {};
  for (int c = 0; c < 10; ++c) digit['0' + c] = static_cast<unsigned char>(c);
  for (int c = 0; c < 6; ++c) digit['A' + c] = digit['a' + c] = static_cast<unsigned char>(10 + c);
  for (auto _ : state) {
    std::string bytes(in.size() / 2, '\0');
    size_t n = 0;
    for (size_t i = 0; i + 1 < in.size();) {
      if (in[i] == '\n') {
        ++i;
        continue;
      }
      bytes[n++] = static_cast<char>(digit[static_cast<unsigned char>(in[i])] << 4 |
                                     digit[static_cast<unsigned char>(in[i + 1])]);
      i += 2;
    }
    bytes.resize(n);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_Decode(benchmark::State& state) {
  const std::string& in = scrambled_file();
  for (auto _ : state) {
    std::string text = gloam::decode_content(in);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_DecodeAndParse(benchmark::State& state) {
  gloam::platform::log_quiet(true);
  const std::string& in = scrambled_file();
  for (auto _ : state) {
    gloam::Tree tree;
    if (!gloam::JSON_from_bytes(in, tree)) state.SkipWithError("the benchmark file did not parse");
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HexDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndParse)->Unit(benchmark::kMicrosecond);

}  // namespace
