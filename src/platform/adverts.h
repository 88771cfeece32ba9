// Advert services by role. Desktop has none (the null backend logs); phone builds plug in real
// providers; tests record the calls.
#pragma once

#include <string>

namespace gloam::platform {

enum class AdRole { Video, Interstitial, PreloadInterstitial };

class Adverts {
 public:
  virtual ~Adverts() = default;
  // Starts a service with the provider's settings (ids, keys as the build configures them).
  virtual void start(AdRole role, const std::string& provider, const std::string& settings) = 0;
  virtual void show(AdRole role, const std::string& provider) = 0;
  virtual void preload(AdRole role, const std::string& provider) = 0;
  // Status text of an interstitial service ("Ready" when an advert is loaded).
  virtual std::string status(AdRole role, const std::string& provider) = 0;
};

}  // namespace gloam::platform
