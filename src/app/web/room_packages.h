// The browser's room packages: the rooms' pictures and sounds come after start-up, one package
// per room (and some shared by several rooms), as tools/web/room_packages.js laid them out in
// packages.json. A room's packages are fetched when it is entered, and those of the rooms it
// leads to in the background. Until a package is in, its files are "arriving" for the asset
// loaders (platform/arriving.h); a package that fails to come is reported once and asked for
// again when a room that needs it is entered again.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gloam::web {

class RoomPackages {
 public:
  enum class State { Absent, Queued, Fetching, Here, Failed };

  struct Package {
    std::string name, url;
    double bytes = 0;
    State state = State::Absent;
    bool urgent = false;  // a room waits for it
  };

  // Starts a fetch: the package's index, its address and the folder its files go to. The
  // answer comes later through `arrived`.
  using Fetcher = std::function<void(int package, const std::string& url, const std::string& dir)>;

  // Reads the index "<assets_dir>/packages.json". No index: every file is at hand (true). A
  // broken index: false with the reason, and every file counts as at hand.
  bool load(const std::string& assets_dir, std::string& error);
  void set_fetcher(Fetcher f) { fetch_ = std::move(f); }

  // True while `path` is in a package that has not come in; `fetch` asks for it at once.
  bool arriving(const std::string& path, bool fetch);
  // The room is entered: its packages first (a failed one is tried again), then in the
  // background those of the rooms it leads to.
  void enter(const std::string& room);
  // The room may be entered next: its packages come in the background.
  void ahead(const std::string& room);
  // True when none of the room's packages is still on its way.
  bool ready(const std::string& room) const;
  // The end of a fetch. True when a room was waiting for it or a draw asked for it (a failure
  // is then worth telling the player); false for a fetch ahead, or an answer that fits no fetch.
  bool arrived(int package, bool ok);

  bool known(const std::string& room) const { return rooms_.count(room) != 0; }
  const std::vector<Package>& packages() const { return packages_; }
  // The rooms that need a package (for messages).
  std::string rooms_of(int package) const;

  // At most this many fetches run at once: one a room waits for never queues behind the
  // background ones for long.
  static constexpr int MAX_FETCHES = 2;

 private:
  struct Room {
    std::vector<int> needs;
    std::vector<std::string> next;
  };
  void ask(int package, bool urgent);
  void pump();

  std::string dir_;
  std::vector<Package> packages_;
  std::unordered_map<std::string, int> file_package_;  // full path -> package
  std::unordered_map<std::string, Room> rooms_;
  std::deque<int> queue_;
  int fetching_ = 0;
  Fetcher fetch_;
};

}  // namespace gloam::web
