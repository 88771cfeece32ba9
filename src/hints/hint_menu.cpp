// Buying a room's hint: the question, the answer that spends a hint, and alarm 5 that shows it.
#include <string>

#include "controller/hooks.h"
#include "controller/state.h"
#include "hints/hints.h"
#include "hints/hints_internal.h"
#include "inventory/inventory.h"
#include "runtime/world.h"
#include "script/script.h"

namespace gloam {
namespace {

double hint_counter(const ControllerState& c) {
  return c.HINTS.get(0, 0).number();
}

// A yes spends a hint even when the room has no hint in that row: nothing is shown then.
void answer_hint(int id, int status) {
  ControllerState* c = controller();
  if (!c || c->DIALOG_ADS < 0 || id != c->DIALOG_ADS || status != 1) return;
  const double k = hint_counter(*c) + 1;
  c->HINTS.set(0, 0, k);
  const int row = to_int(k);
  if (is_null(c->HINTS.get(row, 2))) return;
  // openMenu toggles: it closes the inventory that asked, so the advert and the hint show over
  // the room (content asking from a room with the inventory closed opens it instead).
  openMenu();
  // Only a known provider makes a statement; its name then holds nothing but letters.
  const std::string provider = c->HINTS.get(row, 1).text();
  if (hints::provider_known(provider))
    COMMAND(c, "ads=" + provider + "," + std::to_string(HINT_ALARM));
}

void run_hint() {
  ControllerState* c = controller();
  if (!c) return;
  const Value command = c->HINTS.get(to_int(hint_counter(*c)), 2);
  if (!is_null(command)) COMMAND(c, command);
}

}  // namespace

void hints_menu(rt::Instance*) {
  ControllerState* c = controller();
  if (!c || !rt::has_world() || hint_counter(*c) >= HINTS_MAX) return;
  c->DIALOG_ADS = rt::world().questions().ask(HINT_QUESTION);
}

void install_hints() {
  hints::install_ads_statement();
  set_menu_hints_hook(hints_menu);
  add_question_hook(answer_hint);
  set_alarm_handler(HINT_ALARM, run_hint);
  set_advert_start(advert_start);
}

}  // namespace gloam
