// Advert backends without a provider: the desktop's null service, which only writes a log line
// per call, and the recording one for replay runs and tests.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/adverts.h"

namespace gloam::platform {

const char* ad_role_name(AdRole role);  // "video", "interstitial", "preload_interstitial"

// Desktop builds have no advert provider: every call is a log line and nothing is ever ready.
class NullAdverts : public Adverts {
 public:
  void start(AdRole role, const std::string& provider, const std::string& settings) override;
  void show(AdRole role, const std::string& provider) override;
  void preload(AdRole role, const std::string& provider) override;
  std::string status(AdRole role, const std::string& provider) override;
};

// Records every call as {"op": "show", "role": "video", "provider": "reelnet"}. A service stands
// in for a provider that loads at once: after a preload its status reads "Ready" until the
// advert is shown.
class RecordingAdverts : public Adverts {
 public:
  void start(AdRole role, const std::string& provider, const std::string& settings) override;
  void show(AdRole role, const std::string& provider) override;
  void preload(AdRole role, const std::string& provider) override;
  std::string status(AdRole role, const std::string& provider) override;

  // Calls since the last take.
  nlohmann::json take_events();
  const nlohmann::json& events() const { return events_; }

 private:
  nlohmann::json call(const char* op, AdRole role, const std::string& provider);
  nlohmann::json events_ = nlohmann::json::array();
  std::map<std::pair<int, std::string>, bool> loaded_;
};

}  // namespace gloam::platform
