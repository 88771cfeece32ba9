// The headless game links SDL2 for its fonts and pictures only, but SDL2 brings its sound and
// window systems along: about sixty libraries (audio servers, X11, Wayland, codecs) that the
// headless game never calls. Each of them costs every fork of a snapshot a few mappings, and a
// written mapping is copied with its whole chain of forked ancestors. Marking their mappings
// MADV_DONTFORK leaves them out of every snapshot forked from here on.
//
// Which libraries: those that only SDL2 itself, or the GL loader (the headless game never
// draws through GL), needs, read from the DT_NEEDED lists of the loaded files; whatever a library
// that stays needs stays as well. The first mapping of each left-out file (its ELF header and
// program headers) stays too: the unwinder reads every loaded object's program headers when an
// exception is thrown. The dynamic linker would still read the left-out files' symbol tables to
// bind a function at its first call; with every symbol bound at start-up (LD_BIND_NOW, which the
// program sets for itself) nothing looks at them again.
#include "tools/explore/lean_fork.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace gloam::explore {
namespace {

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A piece of a file ("" when it cannot be read whole).
std::string read_at(std::ifstream& in, uint64_t offset, uint64_t size) {
  if (size > (64u << 20)) return "";
  std::string out(size, '\0');
  in.seekg(static_cast<std::streamoff>(offset));
  if (!in.read(out.data(), static_cast<std::streamsize>(size))) return "";
  return out;
}

// The DT_NEEDED names of an ELF file on disk (none on any doubt: then nothing is left out). Only
// the headers and the dynamic section with its strings are read, not the whole file.
std::vector<std::string> needed_of(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path, std::ios::binary);
  const std::string head = read_at(in, 0, sizeof(Elf64_Ehdr));
  if (head.size() != sizeof(Elf64_Ehdr) || std::memcmp(head.data(), ELFMAG, SELFMAG) != 0 ||
      head[EI_CLASS] != ELFCLASS64)
    return out;
  Elf64_Ehdr eh;
  std::memcpy(&eh, head.data(), sizeof eh);
  if (eh.e_shoff == 0 || eh.e_shentsize != sizeof(Elf64_Shdr)) return out;
  const std::string table = read_at(in, eh.e_shoff, uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr));
  if (table.empty()) return out;
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  std::memcpy(sh.data(), table.data(), table.size());
  for (const Elf64_Shdr& s : sh) {
    if (s.sh_type != SHT_DYNAMIC || s.sh_link >= sh.size()) continue;
    const std::string dyn = read_at(in, s.sh_offset, s.sh_size);
    const std::string str = read_at(in, sh[s.sh_link].sh_offset, sh[s.sh_link].sh_size);
    for (uint64_t off = 0; off + sizeof(Elf64_Dyn) <= dyn.size(); off += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d;
      std::memcpy(&d, dyn.data() + off, sizeof d);
      if (d.d_tag == DT_NULL) break;
      if (d.d_tag != DT_NEEDED || d.d_un.d_val >= str.size()) continue;
      const char* name = str.data() + d.d_un.d_val;
      out.emplace_back(name, strnlen(name, str.size() - d.d_un.d_val));
    }
  }
  return out;
}

struct Loaded {
  std::map<std::string, std::string> path_of;  // file name -> path of every loaded object
  std::string main_path;
};

int collect(dl_phdr_info* info, size_t, void* data) {
  auto* l = static_cast<Loaded*>(data);
  if (info->dlpi_name && info->dlpi_name[0])
    l->path_of[base_name(info->dlpi_name)] = info->dlpi_name;
  return 0;
}

bool is_sdl(const std::string& name) {
  return name.rfind("libSDL2-2.0.so", 0) == 0;
}

bool is_gl_loader(const std::string& name) {
  return name.rfind("libepoxy.so", 0) == 0;
}

}  // namespace

std::set<std::string> libraries_headless_never_calls() {
  Loaded l;
  dl_iterate_phdr(collect, &l);
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = '\0';
  std::map<std::string, std::vector<std::string>> needed;
  auto needs = [&](const std::string& name) -> const std::vector<std::string>& {
    auto it = needed.find(name);
    if (it != needed.end()) return it->second;
    auto p = l.path_of.find(name);
    return needed[name] = p == l.path_of.end() ? std::vector<std::string>{} : needed_of(p->second);
  };
  // What stays: the program's own needs and theirs, without looking through SDL2 or the GL
  // loader (SDL2 itself stays: its surfaces and its file access are the pictures' and fonts').
  std::set<std::string> keep;
  std::vector<std::string> todo = needed_of(self), roots;
  if (todo.empty()) return {};
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    if (is_gl_loader(name)) {
      roots.push_back(name);
      continue;
    }
    if (!keep.insert(name).second) continue;
    if (is_sdl(name)) {
      for (const std::string& d : needs(name)) roots.push_back(d);
      continue;
    }
    for (const std::string& d : needs(name)) todo.push_back(d);
  }
  // What goes: everything reached through SDL2 or the GL loader that nothing kept needs.
  std::set<std::string> out;
  while (!roots.empty()) {
    const std::string name = roots.back();
    roots.pop_back();
    if (keep.count(name) || !out.insert(name).second) continue;
    for (const std::string& d : needs(name)) roots.push_back(d);
  }
  // ld.so and the C library are everyone's. The maps name each file by its real path.
  std::set<std::string> paths;
  for (const std::string& name : out) {
    if (name.rfind("ld-linux", 0) == 0 || name.rfind("libc.so", 0) == 0) continue;
    auto p = l.path_of.find(name);
    char real[PATH_MAX];
    if (p != l.path_of.end() && ::realpath(p->second.c_str(), real)) paths.insert(real);
  }
  return paths;
}

int leave_out_of_forks(const std::set<std::string>& libraries) {
  const char* now = std::getenv("LD_BIND_NOW");
  if (!now || !*now) return 0;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  std::set<std::string> seen_header;
  int marked = 0;
  while (std::getline(maps, line)) {
    std::istringstream f(line);
    std::string range, perms, offset, dev, inode, path;
    f >> range >> perms >> offset >> dev >> inode >> path;
    if (path.empty() || !libraries.count(path)) continue;
    if (std::stoull(offset, nullptr, 16) == 0 && seen_header.insert(path).second) continue;
    const size_t dash = range.find('-');
    const uintptr_t from = std::stoull(range.substr(0, dash), nullptr, 16);
    const uintptr_t to = std::stoull(range.substr(dash + 1), nullptr, 16);
    if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTFORK) == 0) ++marked;
  }
  return marked;
}

}  // namespace gloam::explore
