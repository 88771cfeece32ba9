/*
 * Answers advert calls without any provider behind them, in one of two ways. The null backend
 * turns each call into a log line and reports an empty status. The recording backend appends each
 * call to a JSON event list and keeps a loaded flag per role and provider, which preload sets,
 * show clears and status reads.
 */
#include "platform/headless/adverts.h"

#include "platform/log.h"

namespace gloam::platform {

using json = nlohmann::json;

const char* ad_role_name(AdRole role) {
  // The role's numeric value is the index, so the names must stand in the enum's order.
  static const char* const names[] = {"video", "interstitial", "preload_interstitial"};
  return names[static_cast<int>(role)];
}

namespace {
void log_call(const char* op, AdRole role, const std::string& provider) {
  log_line(std::string("ads: ") + op + " " + ad_role_name(role) + " " + provider +
           " (no advert service on this platform)");
}
}  // namespace

// The settings hold provider ids; they stay out of the log.
void NullAdverts::start(AdRole role, const std::string& provider, const std::string&) {
  log_call("start", role, provider);
}
void NullAdverts::show(AdRole role, const std::string& provider) {
  log_call("show", role, provider);
}
void NullAdverts::preload(AdRole role, const std::string& provider) {
  log_call("preload", role, provider);
}
std::string NullAdverts::status(AdRole role, const std::string& provider) {
  log_call("status", role, provider);
  return "";
}

json RecordingAdverts::call(const char* op, AdRole role, const std::string& provider) {
  // A braced list of pairs that each begin with a string becomes a JSON object, not an array.
  return {{"op", op}, {"role", ad_role_name(role)}, {"provider", provider}};
}

void RecordingAdverts::start(AdRole role, const std::string& provider,
                             const std::string& settings) {
  json e = call("start", role, provider);
  e["settings"] = settings;
  events_.push_back(std::move(e));
}

void RecordingAdverts::show(AdRole role, const std::string& provider) {
  events_.push_back(call("show", role, provider));
  // The key includes the role, so showing one role's advert leaves the same provider's other roles
  // loaded.
  loaded_[{static_cast<int>(role), provider}] = false;
}

void RecordingAdverts::preload(AdRole role, const std::string& provider) {
  events_.push_back(call("preload", role, provider));
  loaded_[{static_cast<int>(role), provider}] = true;
}

std::string RecordingAdverts::status(AdRole role, const std::string& provider) {
  // find() avoids adding an entry for a pair that was never preloaded; such a pair reads as not
  // ready.
  auto it = loaded_.find({static_cast<int>(role), provider});
  std::string s = it != loaded_.end() && it->second ? "Ready" : "";
  json e = call("status", role, provider);
  e["result"] = s;
  events_.push_back(std::move(e));
  return s;
}

json RecordingAdverts::take_events() {
  json out = json::array();
  // Swapping hands the events over without a copy and leaves an empty array behind. The loaded
  // flags are untouched, so a preload still counts after its event is taken.
  out.swap(events_);
  return out;
}

}  // namespace gloam::platform
