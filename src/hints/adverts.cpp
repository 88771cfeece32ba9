// The three advert services: their start-up per platform and the `ads` statement.
#include "platform/adverts.h"

#include <string>

#include "controller/state.h"
#include "hints/advert_settings.h"
#include "hints/hints.h"
#include "hints/hints_internal.h"
#include "runtime/world.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {
namespace {

using platform::AdRole;
namespace cfg = advert_settings;

constexpr const char* REELNET = "reelnet";
constexpr const char* GATENET = "gatenet";
constexpr const char* FLIPNET = "flipnet";
constexpr const char* READY = "Ready";
// The pages "flipnet" pre-loads besides its interstitial, named after the provider.
constexpr const char* FLIPNET_MORE_APPS = "flipnet.more_apps";
constexpr const char* FLIPNET_REWARDED_VIDEO = "flipnet.rewarded_video";

// The platforms whose advert services include the video service.
bool has_video_service(const std::string& os) {
  return os == "android" || os == "ios";
}

platform::Adverts* adverts() {
  return rt::has_world() ? rt::world().services().adverts : nullptr;
}

void start_reelnet(platform::Adverts& a) {
  // Application id, zone id and an empty options text.
  a.start(AdRole::Video, REELNET,
          std::string(cfg::REELNET_APP_ID) + "," + cfg::REELNET_ZONE_ID + ",");
}

void start_gatenet(platform::Adverts& a) {
  a.start(AdRole::Interstitial, GATENET, cfg::GATENET_UNIT_ID);
  a.preload(AdRole::Interstitial, GATENET);
}

void start_flipnet(platform::Adverts& a) {
  a.start(AdRole::PreloadInterstitial, FLIPNET,
          std::string(cfg::FLIPNET_APP_ID) + "," + cfg::FLIPNET_APP_SIGNATURE);
  a.preload(AdRole::PreloadInterstitial, FLIPNET);
  a.preload(AdRole::PreloadInterstitial, FLIPNET_MORE_APPS);
  a.preload(AdRole::PreloadInterstitial, FLIPNET_REWARDED_VIDEO);
}

void show_reelnet(platform::Adverts& a) {
  a.show(AdRole::Video, REELNET);
}

// Only a loaded interstitial is shown; the hint runs all the same.
void show_gatenet(platform::Adverts& a) {
  if (a.status(AdRole::Interstitial, GATENET) == READY) a.show(AdRole::Interstitial, GATENET);
}

void show_flipnet(platform::Adverts& a) {
  a.show(AdRole::PreloadInterstitial, FLIPNET);
}

struct Provider {
  const char* name;
  void (*show)(platform::Adverts& a);
};

// The provider keywords content names in a hint's "ads".
constexpr Provider PROVIDERS[] = {
    {REELNET, show_reelnet},  // video advert for the configured zone
    {GATENET, show_gatenet},  // interstitial, when one is ready
    {FLIPNET, show_flipnet},  // interstitial
};

const Provider* provider_named(const std::string& name) {
  for (const Provider& p : PROVIDERS)
    if (name == p.name) return &p;
  return nullptr;
}

// ads=<provider>,<alarm>
bool cmd_ads(Statement& st) {
  ads_show(st.self, std::string(st.field(0)), to_int(st.number(1, -1)));
  return true;
}

constexpr StatementRow STATEMENTS[] = {
    {"ads",
     {2, 2, {form::C("provider", "reelnet|gatenet|flipnet"), form::F(FieldKind::Alarm, "alarm")}},
     cmd_ads,
     "shows an advert and sets an alarm of the running instance"},
};

}  // namespace

void advert_start() {
  platform::Adverts* a = adverts();
  if (!a) return;
  const std::string& os = os_type();
  if (os == "android") {
    start_reelnet(*a);
    start_gatenet(*a);
  }
  if (os == "android" || os == "ios") start_flipnet(*a);
}

// Every start on a platform with the video service shows a video advert.
void hints_startup_video() {
  if (platform::Adverts* a = adverts(); a && has_video_service(os_type())) show_reelnet(*a);
}

// The alarm is set whatever the advert does: the game never waits for an advert to be watched.
// A slot outside the twelve alarms shows the advert and sets nothing.
bool ads_show(rt::Instance* self, const std::string& provider, int slot) {
  const Provider* p = provider_named(provider);
  if (!p) return false;
  if (platform::Adverts* a = adverts()) p->show(*a);
  if (self && slot >= 0 && slot < rt::ALARM_COUNT) self->alarm[slot] = 1;
  return true;
}

namespace hints {

void install_ads_statement() {
  register_statements(STATEMENTS);
}

bool provider_known(const std::string& name) {
  return provider_named(name) != nullptr;
}

}  // namespace hints
}  // namespace gloam
