// The explorer's hands on one running game: it plays script lines through gloam-replay's own
// commands, writes down each line it played, watches every step, and knows when the game is idle.
#pragma once

#include <string>
#include <vector>

#include "tools/explore/explore.h"

namespace gloam {
class OBJECT;
}
namespace gloam::rt {
class Instance;
}

namespace gloam::explore {

class Driver {
 public:
  Driver(replay::Session& s, const ContentFacts& facts, int settle_steps)
      : s_(s), facts_(facts), settle_steps_(settle_steps) {}

  replay::Session& session() { return s_; }
  const ContentFacts& facts() const { return facts_; }

  // Plays one gloam-replay script line; false when the game ended or the line was refused.
  bool line(const std::string& text);
  // Runs n steps (written as one "step" line); false when the game ended.
  bool step(long long n = 1);
  // Steps until the game is idle; false when it ended or never became idle.
  bool settle();
  // Steps while `busy` holds, at most `max` steps; false when the game ended.
  bool step_while(const std::function<bool()>& busy, long long max);

  // Points at an instance: a point of its box inside the view that as few other instances
  // taking presses cover as can be found; false when no part of it is in view.
  bool point_at(const rt::Instance& target, const std::vector<rt::Instance*>& others);
  // Turns the item wheel to slot s; false when it cannot get there.
  bool wheel_to(int slot);

  long long steps_run() const { return steps_run_; }
  bool ended() const { return ended_; }
  bool never_idle() const { return never_idle_; }
  const std::string& end_message() const { return end_message_; }
  int exit_status() const { return status_; }

  // The script played so far (the pending steps written out).
  std::vector<std::string> take_script();
  const Observation& observation() const { return obs_; }
  void clear_observation() { obs_ = Observation{}; }

  // Watches the state after a step: rooms, dialog nodes, commands run, items, flags, endings.
  void observe();
  // An ending's narration is on screen.
  bool showing_ending() const;

 private:
  void flush_steps();
  replay::Session& s_;
  const ContentFacts& facts_;
  int settle_steps_;
  std::vector<std::string> script_;
  long long pending_steps_ = 0, steps_run_ = 0;
  Observation obs_;
  std::string room_;  // the room when the last step began: commands ran there
  bool ended_ = false, never_idle_ = false;
  int status_ = 0;
  std::string end_message_;
};

// True when nothing runs by itself any more: no wait, no effect (the alarm excepted), no text
// typing or closing by itself, no key on its way to a keypad, no character or worm on its way.
bool game_idle(replay::Session& s);
// Whether time alone still changes the story here (a countdown, worms crawling): the search
// then offers waiting as an action.
bool time_matters(replay::Session& s);
// The canonical key of the story state (see state_key.cpp).
std::string state_key(replay::Session& s, const ContentFacts& facts);
// A short description of the state for the report.
nlohmann::json state_summary(replay::Session& s);

}  // namespace gloam::explore
