// oKeypad: nine keys in a 3 × 3 grid and a four-digit code. The symbol variant (ID "symbol")
// shows chalk symbols instead of digits and spreads its keys over a wider panel.
#include <algorithm>
#include <cmath>
#include <string>

#include "puzzles/puzzles.h"
#include "puzzles/puzzles_internal.h"

namespace gloam {
namespace {

constexpr double KEY_COLUMN_GAP = 54, KEY_ROW_GAP = 75;
// The symbol variant's spread: columns 80 further out, rows 70 and 140 lower.
constexpr double SYMBOL_COLUMN_SHIFT[] = {-80, 0, 80};
constexpr double SYMBOL_ROW_SHIFT[] = {0, 70, 140};
constexpr int DISPLAY_WIDTH = 8;  // "1 2 _ _ "
constexpr double ENTRY_ALPHA = 0.8;

int row_of(int d) {
  return (d - 1) / 3;
}
int column_of(int d) {
  return (d - 1) % 3;
}

// Each digit followed by a blank, filled up with "_ " to eight characters.
std::string display_text(const std::string& output) {
  std::string text;
  for (char d : output) (text += d) += ' ';
  while (text.size() < DISPLAY_WIDTH) text += "_ ";
  return text;
}

}  // namespace

std::string signal_pattern(const std::string& command) {
  std::string p = command;
  p.erase(std::remove(p.begin(), p.end(), ','), p.end());
  return p;
}

double reversed_code(double code) {
  if (!(code > 0) || code != std::floor(code) || code > 1e15) return -1;
  std::string digits = number_to_text(code);
  std::reverse(digits.begin(), digits.end());
  return text_to_number(digits);
}

void oKeypad::on_create() {
  OBJECT::on_create();
  image_alpha = ENTRY_ALPHA;
  VAR = -1;
  lenght = 4;
  input = "";
  output.clear();
  for (int d = 1; d <= 9; ++d) {
    oKey* k = make_key(d, x + KEY_COLUMN_GAP * column_of(d), y + KEY_ROW_GAP * row_of(d));
    keys[d] = k ? k->id : rt::NO_INSTANCE;
  }
  alarm[puzzles::SETUP_ALARM] = 2;
}

void oKeypad::on_alarm(int slot) {
  CodeEntry::on_alarm(slot);
  if (slot != puzzles::SETUP_ALARM) return;
  keys_to_front({keys.begin() + 1, keys.end()});
  if (ID == "symbol") spread_as_symbols();
}

void oKeypad::spread_as_symbols() {
  const int symbol = sprite_named("spr_symbol");
  for (int d = 1; d <= 9; ++d) {
    auto* k = dynamic_cast<oKey*>(rt::world().get(keys[d]));
    if (!k) continue;
    k->symbol = true;
    k->sprite_index = symbol;
    k->image_index = d - 1;
    k->visible = false;
    k->x += SYMBOL_COLUMN_SHIFT[column_of(d)];
    k->y += SYMBOL_ROW_SHIFT[row_of(d)];
  }
}

void oKeypad::on_user(int n) {
  if (n != 0) return;
  const std::string digit = input.text();
  // The code's length as a count of digits (a room may give any number).
  const size_t length = static_cast<size_t>(clamp_to_int(lenght, 0, 1000000));
  if (digit.empty() || output.size() >= length) return;
  output += digit;
  input = "";
  if (output.size() == length) check();
}

// The code forwards, then (when the room gave a command for it) backwards; a palindrome is
// always met forwards.
void oKeypad::check() {
  const double entered = text_to_number(output);
  if (entered == VAR) return finish(true, command);
  if (!is_null(command2) && entered == reversed_code(VAR)) return finish(true, command2.text());
  finish(false, else1);
}

void oKeypad::on_draw() {
  platform::Renderer* r = rt::world().services().renderer;
  if (!r) return;
  if (ID != "symbol") {
    platform::TextStyle style;
    style.color = 0x000000;
    r->text(x + 220, y + 30, display_text(output), style);
    return;
  }
  const int symbol = sprite_named("spr_symbol");
  if (symbol < 0) return;
  for (size_t i = 0; i < output.size(); ++i) {
    const double d = output[i] - '0';
    r->sprite(symbol, d - 1, x - 420 + 200.0 * (i + 1), y - 210, 1, 1, 0, result_color,
              ENTRY_ALPHA);
  }
}

void oKeypad::dump_kind_fields(nlohmann::json& fields) const {
  CodeEntry::dump_kind_fields(fields);
  fields["lenght"] = lenght;
  fields["command2"] = command2.text();
  nlohmann::json k = nlohmann::json::array();
  for (int d = 1; d <= 9; ++d) k.push_back(keys[d]);
  fields["key"] = k;
}

}  // namespace gloam
