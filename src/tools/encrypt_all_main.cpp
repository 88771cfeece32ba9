// encrypt_all: the content authors' tool.
//
//   encrypt_all <dir> <ext> <extOut>   scramble every <dir>/*.<ext> into content files
//   encrypt_all --decrypt <file>        print a content file as its plain text
//
// <dir> is absolute or relative to the current folder. The game reads ".r" files, so the usual
// run is `encrypt_all <dir> json r`. Exit status: 0 done, 1 some files were refused (each named
// on stderr with line and column) or more than 999 matched, 2 bad arguments.
#include <cstdio>
#include <iostream>
#include <string>

#include "content/encrypt_all.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: encrypt_all <dir> <ext> <extOut>\n"
               "       encrypt_all --decrypt <file>\n");
  return 2;
}

int run_decrypt(const std::string& path) {
  std::string message;
  if (gloam::decrypt_file(path, std::cout, message)) return 0;
  std::fprintf(stderr, "encrypt_all: %s\n", message.c_str());
  return 1;
}

int run_encrypt(const std::string& dir, const std::string& ext, const std::string& ext_out) {
  const gloam::EncryptAllReport r = gloam::encrypt_all(dir, ext, ext_out);
  for (const std::string& m : r.messages) std::fprintf(stderr, "encrypt_all: %s\n", m.c_str());
  if (r.ok()) return 0;
  // Argument problems stop the run before any file is touched.
  return (r.scrambled == 0 && r.refused == 0 && !r.limit_reached) ? 2 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--decrypt") return run_decrypt(argv[2]);
  if (argc != 4) return usage();
  return run_encrypt(argv[1], argv[2], argv[3]);
}
