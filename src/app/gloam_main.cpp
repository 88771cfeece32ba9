// gloam: the game in a window with OpenGL drawing, SDL_mixer sound and SDL input, stepped at a
// fixed R steps per second whatever the display's refresh rate.
#include <SDL.h>

#include <exception>
#include <iostream>
#include <random>

#include "app/common/gl_driver.h"
#include "app/common/launch.h"
#include "frontend/frontend.h"
#include "platform/files.h"
#include "platform/gl/gl_renderer.h"
#include "platform/headless/adverts.h"
#include "platform/log.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"

using namespace gloam;

namespace {

// Steps behind by more than this (a stall, a debugger) are dropped rather than caught up.
constexpr int MAX_CATCH_UP = 5;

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

// Runs the steps that are due, drawing only the last of them; false once the game is over.
bool run_due_steps(rt::World& world, double& behind) {
  const double step_time = 1.0 / rt::R;
  int due = static_cast<int>(behind / step_time);
  if (due > MAX_CATCH_UP) behind = (due = MAX_CATCH_UP) * step_time;
  for (int i = 0; i < due; ++i) {
    world.draw_enabled = i == due - 1;
    world.step();
    behind -= step_time;
    if (world.ended() || world.input().quit) return false;
  }
  if (due == 0) SDL_Delay(1);
  return true;
}

// The intro room only passes on to the title: its steps run undrawn, so the first frame the
// player sees is the title's.
void step_to_title(rt::World& world) {
  for (int i = 0; i < rt::R && world.room() == "room_intro" && !world.ended(); ++i) {
    world.draw_enabled = false;
    world.step();
  }
  world.draw_enabled = true;
}

// Steps the game at R steps per second until it ends or the window is closed.
void play(rt::World& world, platform::GlRenderer& renderer, const platform::SdlWindow& window) {
  app::start_game(world, GameOptions{"desktop"});
  step_to_title(world);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double behind = 0;
  while (!world.ended()) {
    Uint64 now = SDL_GetPerformanceCounter();
    behind += static_cast<double>(now - last) / freq;
    last = now;
    renderer.set_output_size(window.width(), window.height());
    if (!run_due_steps(world, behind)) break;
  }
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
  platform::SdlInput input(window.sdl_window());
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

// The window opens at the size and in the mode "config.ini" gives (read from the data folder
// before anything else), so the first frame is drawn as the game will show it.
platform::WindowOptions window_from_settings(bool& fullscreen) {
  platform::WindowOptions options;
  config_window(options.width, options.height, fullscreen);
  return options;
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
    bool fullscreen = false;
    platform::SdlWindow window(window_from_settings(fullscreen));
    if (!window.ok()) return fatal("no window: " + std::string(SDL_GetError()));
    if (fullscreen) window.set_fullscreen(true);
    try {
      code = run(window, assets);
    } catch (const std::exception& e) {
      code = fatal(std::string("internal error: ") + e.what());
    }
  }
  SDL_Quit();
  return code;
}
