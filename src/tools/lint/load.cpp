// Reading the content folder: the database, the room files and the dialog files, as plain JSON
// sources (checked the way the authoring tool will scramble them) or as scrambled content files.
#include <algorithm>
#include <filesystem>

#include "content/reader.h"
#include "content/scramble.h"
#include "content/tree.h"
#include "platform/files.h"
#include "tools/lint/lint_internal.h"

namespace gloam::lint {
namespace {

namespace fs = std::filesystem;

// The reader joins a file's lines with nothing between them; a source is read the same way,
// with the offset of each line kept so that a parse error can name its line and column.
struct Joined {
  std::string text;
  std::vector<size_t> line_starts;  // offset in `text` of each line
};

std::string hex_code(long code) {
  char buf[32];  // room for every long: "U+" and up to 16 digits
  std::snprintf(buf, sizeof buf, "U+%04lX", code);
  return buf;
}

// Joins a source's lines; the first line the authoring tool could not scramble is an error.
bool join_source(Lint& lint, const std::string& name, std::string_view bytes, Joined& out) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  int line_no = 0;
  bool ok = true;
  std::string scrambled;
  for_each_line(bytes, [&](std::string_view line) {
    ++line_no;
    ScrambleError err;
    if (ok && !encrypt_line(line, CONTENT_KEY, scrambled, &err)) {
      const std::string what =
          err.code < 0 ? "bytes that are not UTF-8" : "the character " + hex_code(err.code);
      lint.add(Severity::Error, name,
               "line " + std::to_string(line_no) + ", column " + std::to_string(err.column),
               what + " cannot be scrambled into a content file");
      ok = false;
    }
    out.line_starts.push_back(out.text.size());
    out.text.append(line);
  });
  return ok;
}

// "line 3, column 7" of an offset into the joined text.
std::string position_of(const Joined& j, size_t offset) {
  auto it = std::upper_bound(j.line_starts.begin(), j.line_starts.end(), offset);
  const size_t line = it == j.line_starts.begin() ? 0 : (it - j.line_starts.begin()) - 1;
  const size_t start = j.line_starts.empty() ? 0 : j.line_starts[line];
  return "line " + std::to_string(line + 1) + ", column " + std::to_string(offset - start + 1);
}

// nlohmann's reason without its own position (which counts the joined text as one line).
std::string reason_of(const std::string& what) {
  const size_t col = what.find("column ");
  const size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

bool parse(Lint& lint, const std::string& name, const Joined& j, Tree& out) {
  try {
    out = Tree::parse(j.text);
    return true;
  } catch (const Tree::parse_error& e) {
    const size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    const std::string where = j.line_starts.empty() ? "" : position_of(j, offset);
    lint.add(Severity::Error, name, where, "does not parse: " + reason_of(e.what()));
  } catch (const std::exception& e) {
    lint.add(Severity::Error, name, "", std::string("does not parse: ") + e.what());
  }
  return false;
}

// Reads one content file into f; findings for what fails.
void read_file(Lint& lint, const fs::path& path, ContentFile& f) {
  std::string bytes;
  ++lint.report.files;
  if (!platform::read_file(path.string(), bytes)) {
    lint.add(Severity::Error, f.name, "", "cannot be read");
    return;
  }
  Joined j;
  if (lint.content.options.scrambled) {
    j.text = decode_content(bytes);
  } else if (!join_source(lint, f.name, bytes, j)) {
    return;
  }
  f.parsed = parse(lint, f.name, j, f.tree);
  if (f.parsed && !f.tree.is_object()) {
    lint.add(Severity::Error, f.name, "", "the root is not a map");
    f.parsed = false;
  }
}

void read_folder(Lint& lint, const char* folder, std::map<std::string, ContentFile>& into) {
  const fs::path dir = fs::path(lint.content.options.content_dir) / folder;
  for (const std::string& name : platform::find_files(dir.string(), lint.content.ext.substr(1))) {
    const fs::path p = dir / name;
    ContentFile& f = into[p.stem().string()];
    f.name = std::string(folder) + "/" + p.filename().string();
    read_file(lint, p, f);
  }
}

void read_assets(Lint& lint) {
  const std::string& dir = lint.content.options.assets_dir;
  if (dir.empty()) return;
  lint.content.have_assets = lint.content.assets.load(dir);
  if (!lint.content.have_assets)
    lint.add(Severity::Error, dir + "/manifest.json", "", "cannot be read: no asset checks");
}

void index_nodes(const ContentFile& f, std::set<std::string>& ids) {
  if (!f.parsed) return;
  const Tree& nodes = json_key(f.tree, "nodes");
  if (!nodes.is_array()) return;
  for (const Tree& n : nodes) {
    const std::string k = n.is_object() ? node_key(json_key(n, "id")) : "";
    if (!k.empty()) ids.insert(k);
  }
}

}  // namespace

std::string node_key(const Tree& id) {
  if (absent(id) || !(id.is_number() || id.is_string())) return "";
  return value_of(id).text();
}

void load_content(Lint& lint) {
  Content& c = lint.content;
  c.ext = c.options.scrambled ? ".r" : ".json";
  const fs::path db = fs::path(c.options.content_dir) / ("db" + c.ext);
  c.db.name = "db" + c.ext;
  std::error_code ec;
  if (fs::exists(db, ec)) {
    read_file(lint, db, c.db);
    c.have_db = c.db.parsed;
  } else {
    lint.add(Severity::Error, c.db.name, "", "missing: the game has no items, characters or texts");
  }
  read_folder(lint, "rooms", c.rooms);
  read_folder(lint, "dialogs", c.dialogs);
  for (const auto& [name, f] : c.dialogs) index_nodes(f, c.node_ids[name]);
  read_assets(lint);
}

}  // namespace gloam::lint
