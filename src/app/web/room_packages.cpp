/*
 * Tracks which asset packages have come in and decides the order in which the others are fetched.
 * Loading builds two lookups, from file path to package index and from room name to the packages
 * it needs. Entering a room or asking for a file leads to ask, which queues the package, and pump
 * hands queued ones to the fetcher while slots are free. Each answer comes back through arrived,
 * which frees a slot and pumps again.
 */
#include "app/web/room_packages.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/files.h"

namespace gloam::web {

using json = nlohmann::json;

// Starts from a blank object, which also clears the fetcher, so set_fetcher has to be called after
// this.
bool RoomPackages::load(const std::string& assets_dir, std::string& error) {
  *this = RoomPackages();
  dir_ = assets_dir;
  const std::string path = assets_dir + "/packages.json";
  if (!platform::file_exists(path)) return true;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so fails the shape check below.
  const json index = json::parse(text.str(), nullptr, false);
  auto broken = [&](const std::string& why) {
    *this = RoomPackages();
    error = "packages.json: " + why;
    return false;
  };
  if (!index.is_object() || !index.contains("packages") || !index["packages"].is_array() ||
      !index.contains("rooms") || !index["rooms"].is_object())
    return broken("not an index of packages and rooms");
  for (const json& p : index["packages"]) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("url") ||
        !p["url"].is_string() || !p.contains("files") || !p["files"].is_array())
      return broken("a package without name, url or files");
    Package pkg;
    pkg.name = p["name"].get<std::string>();
    pkg.url = p["url"].get<std::string>();
    if (p.contains("bytes") && p["bytes"].is_number()) pkg.bytes = p["bytes"].get<double>();
    // The index is taken before the package is appended, so it is the position the package will
    // have in packages_.
    const int i = static_cast<int>(packages_.size());
    for (const json& f : p["files"]) {
      if (!f.is_array() || f.empty() || !f[0].is_string())
        return broken("a file of " + pkg.name + " without a name");
      const std::string file = f[0].get<std::string>();
      if (file.find("..") != std::string::npos || file.empty() || file[0] == '/')
        return broken("a file of " + pkg.name + " outside the asset folder");
      // The key is the full path, so lookups must spell the folder just as assets_dir did:
      // "assets" and "a/b.png" match only "assets/a/b.png". A file listed in two packages belongs
      // to the later one.
      file_package_[dir_ + "/" + file] = i;
    }
    packages_.push_back(std::move(pkg));
  }
  const int n = static_cast<int>(packages_.size());
  for (const auto& [name, r] : index["rooms"].items()) {
    Room room;
    if (r.is_object() && r.contains("needs") && r["needs"].is_array())
      for (const json& i : r["needs"])
        if (i.is_number_integer() && i.get<long long>() >= 0 && i.get<long long>() < n)
          room.needs.push_back(static_cast<int>(i.get<long long>()));
    if (r.is_object() && r.contains("next") && r["next"].is_array())
      for (const json& next : r["next"])
        if (next.is_string()) room.next.push_back(next.get<std::string>());
    rooms_[name] = std::move(room);
  }
  return true;
}

bool RoomPackages::arriving(const std::string& path, bool fetch) {
  auto it = file_package_.find(path);
  if (it == file_package_.end()) return false;
  const Package& p = packages_[static_cast<size_t>(it->second)];
  if (p.state == State::Here) return false;
  // A failed package is not asked for on every draw: entering a room that needs it tries again.
  if (fetch && (p.state == State::Absent || p.state == State::Queued)) ask(it->second, true);
  return true;
}

void RoomPackages::enter(const std::string& room) {
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return;
  for (int i : it->second.needs) {
    Package& p = packages_[static_cast<size_t>(i)];
    // Only Absent packages are queued by ask, so a failed one must be put back to Absent to be
    // tried again.
    if (p.state == State::Failed) p.state = State::Absent;
    ask(i, true);
  }
  for (const std::string& next : it->second.next) ahead(next);
}

void RoomPackages::ahead(const std::string& room) {
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return;
  for (int i : it->second.needs) ask(i, false);
}

// A failed package counts as settled, so a download that went wrong cannot hold a room back
// forever. Rooms the index does not name need nothing and are ready.
bool RoomPackages::ready(const std::string& room) const {
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return true;
  return std::all_of(it->second.needs.begin(), it->second.needs.end(), [&](int i) {
    const State s = packages_[static_cast<size_t>(i)].state;
    return s == State::Here || s == State::Failed;
  });
}

// Keeps the urgent packages at the front of the queue. Packages that are Here or Failed match no
// branch and stay as they are.
void RoomPackages::ask(int package, bool urgent) {
  Package& p = packages_[static_cast<size_t>(package)];
  if (p.state == State::Fetching && urgent) {
    p.urgent = true;  // fetched ahead, and now waited for
  } else if (p.state == State::Queued && urgent && !p.urgent) {
    // Moves in front of the background fetches.
    queue_.erase(std::find(queue_.begin(), queue_.end(), package));
    p.urgent = true;
    queue_.push_front(package);
  } else if (p.state == State::Absent) {
    p.state = State::Queued;
    p.urgent = urgent;
    if (urgent) {
      // Behind the other urgent ones, in front of the background.
      auto at = std::find_if(queue_.begin(), queue_.end(),
                             [&](int q) { return !packages_[static_cast<size_t>(q)].urgent; });
      // With urgent 4 and background 7 waiting, an urgent 2 gives 4, 2, 7.
      queue_.insert(at, package);
    } else {
      queue_.push_back(package);
    }
  }
  pump();
}

void RoomPackages::pump() {
  while (fetching_ < MAX_FETCHES && !queue_.empty()) {
    const int i = queue_.front();
    queue_.pop_front();
    Package& p = packages_[static_cast<size_t>(i)];
    // State and count are updated before the fetcher runs, so an answer given from inside that
    // call is still accepted by arrived.
    p.state = State::Fetching;
    ++fetching_;
    if (fetch_) fetch_(i, p.url, dir_);
  }
}

bool RoomPackages::arrived(int package, bool ok) {
  if (package < 0 || package >= static_cast<int>(packages_.size())) return false;
  Package& p = packages_[static_cast<size_t>(package)];
  // A second answer for the same fetch stops here; otherwise it would lower fetching_ twice and
  // let too many fetches run.
  if (p.state != State::Fetching) return false;
  // Read before the flag is cleared below, since it is the return value.
  const bool wanted = p.urgent;
  p.state = ok ? State::Here : State::Failed;
  p.urgent = false;
  --fetching_;
  pump();
  return wanted;
}

std::string RoomPackages::rooms_of(int package) const {
  std::vector<std::string> names;
  for (const auto& [name, room] : rooms_)
    if (std::find(room.needs.begin(), room.needs.end(), package) != room.needs.end())
      names.push_back(name);
  // The map has no fixed order, so sorting keeps the message the same from run to run.
  std::sort(names.begin(), names.end());
  std::string out;
  // Joins the names as "A", "A and B" or "A, B and C"; no names give an empty string.
  for (size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return out;
}

}  // namespace gloam::web
