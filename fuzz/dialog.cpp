// Fuzzes a dialog file: the input is the plain JSON of "dialogs/fuzz.r" (scrambled here as the
// build scrambles content). In a room of the demo the game loads it and opens its first nodes
// in each of the ways content opens a dialog, then walks it as a player would: the text is
// clicked through and an answer taken, the answer picked by the input's own bytes, until the
// dialog closes or the walk is long enough.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/tree.h"
#include "harness.h"
#include "runtime/world.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t NODES_OPENED = 3;
constexpr int ANSWERS_PER_WALK = 6;
constexpr const char* OPENINGS[] = {"show", "show.full", "show.intro"};

// The ids of the file's first nodes as the content writes them (numbers or text).
std::vector<std::string> first_node_ids(std::string_view plain) {
  std::vector<std::string> ids;
  const gloam::Tree tree = gloam::Tree::parse(plain, nullptr, false);
  if (!tree.is_object() || !tree.contains("nodes") || !tree["nodes"].is_array()) return ids;
  for (const gloam::Tree& node : tree["nodes"]) {
    if (ids.size() >= NODES_OPENED) break;
    if (!node.is_object() || !node.contains("id")) continue;
    const gloam::Tree& id = node["id"];
    // A text id goes into a script line: one that would break the line is left out.
    if (id.is_string() && id.get<std::string>().find_first_of("\n\r;") == std::string::npos)
      ids.push_back(id.get<std::string>());
    else if (id.is_number())
      ids.push_back(id.dump());
  }
  return ids;
}

// Clicks through the open dialog: the text, then the answer `pick` chooses among those shown.
bool walk(gloam::replay::Session& session, std::string_view plain, size_t& pick) {
  for (int n = 0; n < ANSWERS_PER_WALK; ++n) {
    if (!gloam::fuzz::play(session, "step 8\nmouse 960 900\nclick\nstep 8\nclick\nstep 2\n"))
      return false;
    std::vector<gloam::rt::Instance*> answers = session.world().instances("oDialogButton");
    if (answers.empty()) {
      if (session.world().instances("oDialog").empty()) return true;
      continue;
    }
    gloam::rt::Instance* a = answers[gloam::fuzz::byte_at(plain, pick++) % answers.size()];
    gloam::rt::BBox box;
    std::string at = "mouse-room " + std::to_string(a->x) + " " + std::to_string(a->y);
    if (session.world().bbox(*a, box))
      at = "mouse-room " + std::to_string((box.left + box.right) / 2) + " " +
           std::to_string((box.top + box.bottom) / 2);
    if (!gloam::fuzz::play(session, at + "\nstep 2\nclick\nstep 2\n")) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gloam::fuzz::GameData& s = gloam::fuzz::game_data();
  const std::string_view plain(reinterpret_cast<const char*>(data), size);
  gloam::fuzz::write_file(fs::path(s.dir) / "dialogs" / "fuzz.r",
                          gloam::fuzz::as_content_file(plain));
  std::vector<std::string> ids = first_node_ids(plain);
  if (ids.empty()) ids.push_back("1");

  {
    gloam::fuzz::InDataFolder in_data(s);
    gloam::replay::Session session(gloam::fuzz::session_options(s));
    if (session.start() && gloam::fuzz::play(session, "run room=ward\nstep 30\n")) {
      size_t pick = size / 2;
      for (size_t i = 0; i < ids.size(); ++i) {
        const std::string open = "run dialog=load,fuzz;dialog=" +
                                 std::string(OPENINGS[i % std::size(OPENINGS)]) + "," + ids[i] +
                                 "\n";
        if (!gloam::fuzz::play(session, open) || !walk(session, plain, pick)) break;
        if (!gloam::fuzz::play(session, "run dialog=close\nstep 2\n")) break;
      }
    }
  }
  gloam::fuzz::forget_written_files(s);
  s.sink.str("");
  return 0;
}
