// Code-entry puzzles: the nine-key keypad (digits or symbols) that checks a four-digit code, the
// two-key signal panel that checks the long and short flashes of a signal light, the keys both
// are made of, and the signal light itself.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "content/value.h"
#include "scene/scene.h"

namespace gloam {

// Result colours of a keypad or panel: at rest, after a right entry, after a wrong one.
constexpr int RESULT_REST = 0xFFFFFF;
constexpr int RESULT_RIGHT = 0x008000;  // (0, 128, 0)
constexpr int RESULT_WRONG = 0x0000FF;  // (255, 0, 0)

// A key of a keypad or panel: delivers its value to its owner 0.2 seconds after a press.
class oKey : public rt::Instance {
 public:
  Value key = 0;  // a digit 1..9, or "-" / "+"
  rt::InstanceId parent = rt::NO_INSTANCE;
  bool symbol = false;  // a symbol key: hidden, its frame never changes

  void on_create() override;
  void on_alarm(int slot) override;
  void on_left_press() override;
  void dump_fields(nlohmann::json& out) const override;
};

// What keypads and panels share: the entry, the result and the one-second reset.
class CodeEntry : public OBJECT {
 public:
  Value input = "";
  std::string output;
  int result_color = RESULT_REST;

  void on_left_press() override {}
  void on_alarm(int slot) override;

 protected:
  // Runs the right or the wrong command with its sound and colour, and resets a second later.
  void finish(bool right, const std::string& command);
  // Makes a key owned by this entry.
  oKey* make_key(const Value& value, double x, double y);
  // Keys sit just in front of their owner, whatever depth the room file gave it.
  void keys_to_front(const std::vector<rt::InstanceId>& keys);
  void dump_kind_fields(nlohmann::json& fields) const override;
};

// A keypad of nine keys that checks a code of four digits 1..9 (VAR), forwards (command) and,
// when command2 is given, reversed.
class oKeypad : public CodeEntry {
 public:
  double lenght = 4;
  std::array<rt::InstanceId, 10> keys{};  // keys 1..9

  void on_create() override;
  void on_alarm(int slot) override;
  void on_user(int n) override;
  void on_draw() override;

 protected:
  void dump_kind_fields(nlohmann::json& fields) const override;

 private:
  void spread_as_symbols();
  void check();
};

// A panel of two keys, "-" and "+", that checks the pattern of the room's first signal light.
class oWaterRoomPanel : public CodeEntry {
 public:
  std::array<rt::InstanceId, 3> keys{};  // keys 1 ("-") and 2 ("+")

  void on_create() override;
  void on_alarm(int slot) override;
  void on_user(int n) override;
  void on_draw() override;
};

// A light that repeats a pattern of long ("+") and short flashes; VAR above 0 stops and hides it.
class oLight : public OBJECT {
 public:
  double short_ = 0.2, large = 2, pause = 0.1;  // seconds
  std::vector<double> sequence;                 // flash lengths of elements 1..n, in seconds
  double sequence_max = 0;
  double sequence_i = 0;  // 0: the gap between two runs
  bool lit = false;

  void on_create() override;
  void on_alarm(int slot) override;
  void on_hover() override {}
  void on_leave() override {}
  void on_left_press() override {}
  void on_draw() override;

 protected:
  void dump_kind_fields(nlohmann::json& fields) const override;

 private:
  void build_pattern();
  void end_of_flash();
  void end_of_pause();
};

// The pattern a panel expects from a light's `command`: its elements with the commas removed.
std::string signal_pattern(const std::string& command);
// The number written with the digits of `code` in reverse order (-1 when it has none to turn).
double reversed_code(double code);

// Registers oKeypad, oWaterRoomPanel and oLight (hotspot kinds) and oKey.
void install_puzzles();

}  // namespace gloam
