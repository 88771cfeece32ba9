// gloam in a browser page: the same window, OpenGL renderer (WebGL 2), SDL_mixer sound, SDL
// input and main loop as on the desktop. The browser owns the loop: each animation frame runs
// the frame of the game's loop (the steps that are due at R steps per second) and hands back.
// The content is read from the preloaded package at /content; the working directory /data is
// the player's folder, which the page (web/pre.js) restores from and copies to IndexedDB. The
// rooms' pictures and sounds come in packages of their own (room_packages.h): entering a room
// whose package is not in yet holds the game, with "Loading…" on the page, until it comes.
#include <SDL.h>
#include <emscripten.h>

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "app/common/launch.h"
#include "app/common/main_loop.h"
#include "app/web/room_packages.h"
#include "content/reader.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "frontend/frontend.h"
#include "platform/arriving.h"
#include "platform/files.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/gl_surface.h"
#include "platform/headless/adverts.h"
#include "platform/log.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "rooms/rooms.h"

using namespace gloam;

namespace {

constexpr const char* CONTENT_FOLDER = "/content";

// The browser's frame pace drives the loop; there is never a moment to give back inside one.
class BrowserClock : public app::LoopClock {
 public:
  double seconds() override { return emscripten_get_now() / 1000.0; }
  void rest() override {}
};

// Everything the running game needs lives here, on the heap: main returns to the browser long
// before the game ends.
struct WebGame {
  platform::Assets assets;
  std::unique_ptr<platform::SdlWindow> window;
  std::unique_ptr<platform::GlRenderer> renderer;
  std::unique_ptr<platform::MixerAudio> audio;
  std::unique_ptr<platform::SdlInput> input;
  platform::NullAdverts adverts;
  std::unique_ptr<rt::World> world;
  BrowserClock clock;
  std::unique_ptr<app::MainLoop> loop;
  bool first_frame_told = false;
  web::RoomPackages packages;
  std::string room;     // the room last seen entered ("" before the first)
  std::string waiting;  // the room whose packages the game waits for
  double waiting_since = 0;
  double held_ms = 0;  // all the time the game has waited for rooms' pictures
  bool loading_shown = false;
};

WebGame* g_game = nullptr;

// A message over the page's canvas (the page's own script shows it); the log has it too.
void show_on_page(const std::string& message) {
  platform::log_warning("gloam: " + message);
  EM_ASM({ if (Module.gloamShowMessage) Module.gloamShowMessage(UTF8ToString($0)); },
         message.c_str());
}

// A line at the page's foot that fades; the game goes on under it. The log has it too.
void show_notice(const std::string& message) {
  platform::log_warning("gloam: " + message);
  EM_ASM({ if (Module.gloamNotice) Module.gloamNotice(UTF8ToString($0), 'error'); },
         message.c_str());
}

void stop(const std::string& message) {
  emscripten_cancel_main_loop();
  if (g_game->world) {
    try {
      g_game->world->shutdown();
    } catch (const std::exception& e) {
      platform::log_warning(std::string("shutdown: internal error: ") + e.what());
    }
  }
  show_on_page(message);
}

// Shows or hides the page's "Loading…" line over the last frame.
void show_loading(bool on) {
  EM_ASM({ if (Module.gloamLoading) Module.gloamLoading($0); }, on ? 1 : 0);
}

// The waits shorter than this show no "Loading…": it would only flicker.
constexpr double LOADING_AFTER_MS = 250;

// The room the game is in or entering: ROOM of a story room, the runtime's room name before.
std::string current_room(rt::World& w) {
  const ControllerState* c = controller();
  if (w.room() == "room_default" && c != nullptr && c->ROOM.is_text()) return c->ROOM.text();
  return w.room();
}

// Follows the room changes: a room entered fetches its packages (and those of the rooms it leads
// to), and the game holds until they are in; the title fetches the rooms it leads to.
void watch_rooms(WebGame& g) {
  const std::string room = current_room(*g.world);
  if (room == g.room) return;
  g.room = room;
  if (room == "room_title") {
    g.packages.ahead(NEW_GAME_ROOM);
    const std::string saved = Game_continue_room();
    if (!saved.empty()) g.packages.ahead(saved);
    g.packages.ahead(SETTINGS_ROOM);
    return;
  }
  g.packages.enter(room);
  if (!g.packages.ready(room)) {
    g.waiting = room;
    g.waiting_since = emscripten_get_now();
  }
}

// True while the game waits for the room's packages.
bool holding(WebGame& g) {
  if (g.waiting.empty()) return false;
  if (!g.packages.ready(g.waiting)) {
    if (!g.loading_shown && emscripten_get_now() - g.waiting_since > LOADING_AFTER_MS) {
      g.loading_shown = true;
      show_loading(true);
    }
    return true;
  }
  g.waiting.clear();
  g.held_ms += emscripten_get_now() - g.waiting_since;
  if (g.loading_shown) show_loading(false);
  g.loading_shown = false;
  return false;
}

void frame() {
  WebGame& g = *g_game;
  if (holding(g)) return;
  try {
    if (!g.loop->frame()) {
      if (g.world->ended() && g.world->exit_code() != 0)
        stop(g.world->exit_message());
      else
        stop("The game has ended. Reload the page to play again.");
      return;
    }
    watch_rooms(g);
  } catch (const std::exception& e) {
    stop(std::string("internal error: ") + e.what());
    return;
  }
  if (!g.first_frame_told && g.loop->frames_shown() > 0) {
    g.first_frame_told = true;
    EM_ASM({ if (Module.gloamFirstFrame) Module.gloamFirstFrame(); });
  }
}

}  // namespace

// Where the game is, for the page's scripts (its tests and benchmark): the room, whether it has
// loaded, the running effect, whether a dialog is open, the single-tap window a right press
// opens, the steps run and the measured frame rate, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gloam_status() {
  static std::string text;
  if (g_game == nullptr || !g_game->world) return "{}";
  rt::World& w = *g_game->world;
  const ControllerState* c = controller();
  nlohmann::json j = {
      {"room", w.room()},
      {"ROOM", c ? c->ROOM.text() : ""},
      {"ROOM_LOADED", c ? c->ROOM_LOADED : 0},
      {"FX", c ? c->FX : ""},
      {"WAIT", c ? c->WAIT : 0},
      {"dialog", dialog_open()},
      {"single_tap", c ? c->single_tap : 0},  // 0 for a second after each right press
      {"steps", w.steps()},
      {"fps", g_game->window ? g_game->window->fps() : 0},
      {"waiting", g_game->waiting},  // the room whose pictures the game waits for, or ""
      {"held_ms", g_game->held_ms},  // the time it has waited for them, all told
  };
  text = j.dump();
  return text.c_str();
}

// The page's answer to a package fetch (web/pre.js): its files are in the asset folder, or
// `why` tells why not. The game goes on either way; the room just lacks the pictures that failed.
extern "C" EMSCRIPTEN_KEEPALIVE void gloam_package_arrived(int package, int ok, const char* why) {
  if (g_game == nullptr) return;
  web::RoomPackages& p = g_game->packages;
  const bool wanted = p.arrived(package, ok != 0);
  if (ok != 0 || package < 0 || package >= static_cast<int>(p.packages().size())) return;
  const std::string rooms = p.rooms_of(package);
  const std::string what = "The pictures and sounds of the " +
                           (rooms.empty() ? p.packages()[package].name : rooms) +
                           " could not be loaded (" + (why ? why : "error") + ")";
  // A fetch ahead that fails is only logged: the room is asked for again when it is entered.
  if (wanted)
    show_notice(what + ". The game goes on without them; entering the room again tries again.");
  else
    platform::log_warning("gloam: " + what + " ahead of time.");
}

int main(int, char**) {
  g_game = new WebGame;  // lives as long as the page
  WebGame& g = *g_game;
  platform::log_debug_to_terminal(false);  // the console gets warnings and errors
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    show_on_page(std::string("SDL could not start: ") + SDL_GetError());
    return 1;
  }
  std::string error;
  if (!g.packages.load(app::built_assets_dir(), error))
    show_notice("The list of the rooms' pictures is broken (" + error +
                "): the rooms are shown without them.");
  g.packages.set_fetcher([](int package, const std::string& url, const std::string& dir) {
    EM_ASM({ Module.gloamFetchPackage($0, UTF8ToString($1), UTF8ToString($2)); }, package,
           url.c_str(), dir.c_str());
  });
  platform::arriving_check = [](const std::string& path, bool fetch) {
    return g_game->packages.arriving(path, fetch);
  };
  if (!g.assets.load(app::built_assets_dir())) {
    show_on_page("The game's pictures and sounds could not be read (assets/manifest.json).");
    return 1;
  }
  if (!platform::file_exists(std::string(CONTENT_FOLDER) + "/db.r")) {
    show_on_page("The game's content could not be read (db.r is missing).");
    return 1;
  }
  set_content_folder(CONTENT_FOLDER);
  if (!app::enter_data_dir(app::built_data_dir(), error)) {
    show_on_page("The folder for saves could not be entered. " + error);
    return 1;
  }
  platform::WindowOptions options;
  options.gles_first = true;  // WebGL 2 is OpenGL ES 3.0
  options.surface_size = platform::gl_surface_size;
  // The canvas fills the page; SDL follows the page's size from here on.
  options.width = EM_ASM_INT({ return window.innerWidth; });
  options.height = EM_ASM_INT({ return window.innerHeight; });
  g.window = std::make_unique<platform::SdlWindow>(options);
  if (!g.window->ok()) {
    show_on_page("This browser offers no WebGL 2, which the game draws with. " +
                 std::string(SDL_GetError()));
    return 1;
  }
  try {
    g.renderer = std::make_unique<platform::GlRenderer>(g.assets);
    if (!g.renderer->ok()) {
      show_on_page("WebGL 2 could not start: " + std::string(SDL_GetError()));
      return 1;
    }
    g.audio = std::make_unique<platform::MixerAudio>(g.assets);
    g.input = std::make_unique<platform::SdlInput>(g.window->sdl_window());
    g.world = std::make_unique<rt::World>(rt::Services{g.renderer.get(), g.audio.get(),
                                                       g.input.get(), g.window.get(),
                                                       &g.adverts, &g.assets});
    g.world->seed(std::random_device{}());
    app::start_game(*g.world, GameOptions{"desktop"});
    g.loop = std::make_unique<app::MainLoop>(*g.world, *g.renderer, *g.window, g.clock);
    g.loop->on_room_change([] { g_game->renderer->forget_previous_scene(); });
    g.loop->step_now();
  } catch (const std::exception& e) {
    show_on_page(std::string("internal error: ") + e.what());
    return 1;
  }
  // Frames follow the browser's display refresh; the game's own clock decides the steps.
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
