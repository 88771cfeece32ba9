// gloam: the game in a window with OpenGL drawing, SDL_mixer sound and SDL input, stepped at a
// fixed R steps per second whatever the display's refresh rate.
#include <SDL.h>

#include <exception>
#include <iostream>
#include <random>

#include "app/common/gl_driver.h"
#include "app/common/launch.h"
#include "app/common/main_loop.h"
#include "platform/files.h"
#include "platform/gl/gl_renderer.h"
#include "platform/headless/adverts.h"
#include "platform/log.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"

using namespace gloam;

namespace {

int fatal(const std::string& message) {
  std::cerr << "gloam: " << message << "\n";
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "gloam", message.c_str(), nullptr);
  return 1;
}

// The data folder: the one the game was started in when it holds the database, else the one
// the build filled.
bool choose_data_dir(std::string& error) {
  if (platform::file_exists("db.r")) return true;
  return app::enter_data_dir(app::built_data_dir(), error);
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

// Steps the game at R steps per second until it ends or the window is closed.
void play(rt::World& world, platform::GlRenderer& renderer, platform::SdlWindow& window) {
  app::start_game(world, GameOptions{"desktop"});
  SdlClock clock;
  app::MainLoop loop(world, renderer, window, clock);
  loop.run();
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
    platform::log_line(std::string("shutdown: internal error: ") + e.what());
  }
}

int run(platform::SdlWindow& window, const platform::Assets& assets) {
  platform::GlRenderer renderer(assets);
  if (!renderer.ok()) return fatal("OpenGL could not start: " + std::string(SDL_GetError()));
  platform::MixerAudio audio(assets);
  platform::SdlInput input(window.sdl_window(), &window);
  platform::NullAdverts adverts;
  rt::World world({&renderer, &audio, &input, &window, &adverts, &assets});
  world.seed(std::random_device{}());
  int code = 0;
  try {
    play(world, renderer, window);
    code = outcome(world);
  } catch (const std::exception& e) {
    code = fatal(std::string("internal error: ") + e.what());
  }
  shut_down(world);
  return code;
}

}  // namespace

int main(int, char**) {
  app::keep_gl_driver_loaded();
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    return fatal(std::string("SDL could not start: ") + SDL_GetError());
  platform::Assets assets;
  assets.load(app::built_assets_dir());
  std::string error;
  if (!choose_data_dir(error)) return fatal(error);
  int code = 0;
  {
    platform::SdlWindow window(platform::WindowOptions{});
    if (!window.ok()) return fatal("no window: " + std::string(SDL_GetError()));
    try {
      code = run(window, assets);
    } catch (const std::exception& e) {
      code = fatal(std::string("internal error: ") + e.what());
    }
  }
  SDL_Quit();
  return code;
}
