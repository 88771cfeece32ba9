// gloam: the game in a window with OpenGL drawing, SDL_mixer sound and SDL input, stepped at a
// fixed R steps per second whatever the display's refresh rate.
#include <SDL.h>

#include <exception>
#include <iostream>
#include <random>

#include "app/common/gl_driver.h"
#include "app/common/launch.h"
#include "app/common/main_loop.h"
#include "app/common/memory_policy.h"
#include "app/common/player_folder.h"
#include "content/reader.h"
#include "frontend/frontend.h"
#include "platform/files.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/gl_surface.h"
#include "platform/headless/adverts.h"
#include "platform/log.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/startup_trace.h"
#ifdef GLOAM_BENCH_START
#include "controller/state.h"
#include "script/script.h"
#endif

using namespace gloam;

namespace {

constexpr const char* LOG_FILE = "gloam.log";
// In the player's folder: the GL program of the first frame as the driver built it last time.
constexpr const char* PROGRAM_CACHE = "gl_program.cache";

int fatal(const std::string& message) {
  std::cerr << "gloam: " << message << "\n";
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "gloam", message.c_str(), nullptr);
  return 1;
}

// The folders: the content is read from the folder the game was started in when it holds the
// database, else from the one the build filled; the working directory is the player's folder,
// which holds the saves, "config.ini" and the log.
bool choose_folders(std::string& error) {
  const std::string content = app::absolute_path(
      platform::file_exists("db.r") ? std::string(".") : app::built_data_dir());
  set_content_folder(content);
  std::string player = app::player_folder();
  if (player.empty()) {
    platform::log_warning("no home folder: saves and settings stay in " + content);
    player = content;
  }
  return app::prepare_player_folder(player, content, error) && app::enter_data_dir(player, error);
}

// A command run on the title's first shown step, from "--bench-start <command>": builds made for
// the benchmarks only, so that they can measure a room as the player sees it (the boiler room
// with Hollis talking) without playing there. The shipped game has no such option.
std::string bench_start;

// The terminal gets warnings and errors; every line goes to "gloam.log" in the player's folder,
// and with --debug to the terminal as well.
void choose_log(int argc, char** argv) {
  bool debug = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--debug") {
      debug = true;
#ifdef GLOAM_BENCH_START
    } else if (std::string(argv[i]) == "--bench-start" && i + 1 < argc) {
      bench_start = argv[++i];
#endif
    } else {
      platform::log_warning(std::string("gloam: unknown option ignored: ") + argv[i]);
    }
  }
  platform::log_debug_to_terminal(debug);
  if (!platform::log_to_file(LOG_FILE)) platform::log_warning("cannot write the log file");
}

// The intro room only passes on to the title: its steps draw into a renderer that shows
// nothing, so the first frame the player sees is the title's.
void step_to_title(rt::World& world, platform::Renderer& screen) {
  platform::DiscardingRenderer unshown(screen);
  world.services().renderer = &unshown;
  for (int i = 0; i < rt::R && world.room() == "room_intro" && !world.ended(); ++i) world.step();
  world.services().renderer = &screen;
}

// Time for the main loop from SDL's high-resolution counter.
class SdlClock : public app::LoopClock {
 public:
  double seconds() override {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / freq_;
  }
  void rest() override { SDL_Delay(1); }

 private:
  Uint64 start_ = SDL_GetPerformanceCounter();
  double freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
};

// Steps the game at R steps per second until it ends or the window is closed. The sound device
// is opened once the first frame is on the screen (or by a sound played before that).
void play(rt::World& world, platform::GlRenderer& renderer, platform::SdlWindow& window,
          platform::MixerAudio& audio) {
  app::start_game(world, GameOptions{"desktop"});
  platform::startup_mark("game started");
  step_to_title(world, renderer);
  platform::startup_mark("stepped to the title");
#ifdef GLOAM_BENCH_START
  if (!bench_start.empty() && controller()) COMMAND(controller(), bench_start);
#endif
  SdlClock clock;
  app::MainLoop loop(world, renderer, window, clock);
  loop.on_room_change([&] { renderer.forget_previous_scene(); });
  loop.step_now();
  const bool going = loop.frame();
  audio.open_device();
  if (going) loop.run();
}

// The exit status of a game that has stopped, showing its fatal message when it failed.
int outcome(const rt::World& world) {
  if (world.ended() && world.exit_code() != 0) return fatal(world.exit_message());
  return world.ended() ? world.exit_code() : 0;
}

// However the game stops (its own end, a fatal error, the window closed, an internal error) the
// controller and the room's instances are destroyed with their handlers before the world goes.
void shut_down(rt::World& world) {
  try {
    world.shutdown();
  } catch (const std::exception& e) {
    platform::log_warning(std::string("shutdown: internal error: ") + e.what());
  }
}

int run(platform::SdlWindow& window, const platform::Assets& assets,
        platform::DecodePool& decoders) {
  platform::GlRenderer renderer(assets, PROGRAM_CACHE);
  if (!renderer.ok()) return fatal("OpenGL could not start: " + std::string(SDL_GetError()));
  platform::startup_mark("renderer ready");
  renderer.decode_in_background(&decoders);
  // The first frame the player sees is the title's splash over everything: what the title draws
  // under it is neither laid out nor loaded for that frame.
  renderer.expect_cover(assets.picture(TITLE_SPLASH));
  platform::MixerAudio audio(assets, platform::MixerAudio::CHANNELS,
                             platform::MixerAudio::BUDGET_BYTES, true);
  platform::startup_mark("sound set up");
  platform::SdlInput input(window.sdl_window(), &window);
  platform::NullAdverts adverts;
  rt::World world({&renderer, &audio, &input, &window, &adverts, &assets});
  world.seed(std::random_device{}());
  int code = 0;
  try {
    play(world, renderer, window, audio);
    code = outcome(world);
  } catch (const std::exception& e) {
    code = fatal(std::string("internal error: ") + e.what());
  }
  shut_down(world);
  return code;
}

// The window opens at the size and in the mode "config.ini" gives (read from the data folder
// before anything else), so the first frame is drawn as the game will show it.
platform::WindowOptions window_from_settings(bool& fullscreen) {
  platform::WindowOptions options;
  options.surface_size = platform::gl_surface_size;
  config_window(options.width, options.height, fullscreen);
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  platform::startup_mark("main");
  app::return_large_blocks_at_once();
  app::keep_gl_driver_loaded();
  platform::startup_mark("GL driver loaded");
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    return fatal(std::string("SDL could not start: ") + SDL_GetError());
  platform::Assets assets;
  assets.load(app::built_assets_dir());
  platform::startup_mark("assets listed");
  std::string error;
  if (!choose_folders(error)) return fatal(error);
  choose_log(argc, argv);
  platform::startup_mark("folders and log");
  // Made before the window, so it outlives the renderer that hands it pictures: the title's
  // splash, which is all the first frame shows, is decoded while the window and its GL context
  // are being made.
  platform::DecodePool decoders;
  const int splash = assets.picture(TITLE_SPLASH);
  if (splash >= 0) decoders.prefetch(assets.path(assets.picture_at(splash).file));
  int code = 0;
  {
    bool fullscreen = false;
    platform::SdlWindow window(window_from_settings(fullscreen));
    if (!window.ok()) return fatal("no window: " + std::string(SDL_GetError()));
    platform::startup_mark("window and context");
    if (fullscreen) window.set_fullscreen(true);
    try {
      code = run(window, assets, decoders);
    } catch (const std::exception& e) {
      code = fatal(std::string("internal error: ") + e.what());
    }
  }
  SDL_Quit();
  return code;
}
