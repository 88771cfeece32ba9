#!/bin/sh
# gloam-explore on the shipped story, as a benchmark (not a test): states, seconds, states per
# second and peak memory with one and with four jobs, from New Game and from the saved game the
# walkthrough writes at the stairwell; and the shortest winning script's player inputs (clicks,
# key taps, wheel notches, answers) against the hand-written walkthrough's.
# Usage: bench_explore_story [BUDGET_SECONDS]   (default 300 per run)
set -eu
BUDGET=${1:-300}
BUILD="@CMAKE_BINARY_DIR@"
SRC="@CMAKE_SOURCE_DIR@"
WORK=$(mktemp -d /tmp/gloam-bench-explore-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
inputs() { grep -cE '^(click|key tap|wheel|answer|press left)' "$1" || true; }
# The inputs of actions that changed nothing, played on the way by a child before the one that
# led on (between "# ... (changes nothing)" and "# then ..."): part of the script as played.
idle_inputs() {
  awk '/^# .*\(changes nothing\)$/ { on = 1; next } /^# then / { on = 0; next }
       on && /^(click|key tap|wheel|answer|press left)/ { n++ } END { print n + 0 }' "$1"
}
actions() { grep '^# ' "$1" | grep -vc -e '(changes nothing)$' -e '^# then ' || true; }

# The save the walkthrough writes when it enters the stairwell.
cp -r "$BUILD/data" "$WORK/data" && rm -rf "$WORK/data/save" "$WORK/data/config.ini"
"$BUILD/gloam-replay" --data "$WORK/data" "$SRC/tests/story/new_game.replay" >/dev/null
cp -r "$WORK/data/save" "$WORK/stairwell"

run() {  # name jobs [--from SAVE]
  name=$1; jobs=$2; shift 2
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  "$BUILD/gloam-explore" --data "$BUILD/data" \
    --jobs "$jobs" --budget "$BUDGET" --accepted "$SRC/game/dead_ends_accepted.txt" \
    --out "$WORK/$name" "$@" >"$WORK/$name.txt" 2>/dev/null || true
  echo "== $name (jobs $jobs)"
  sed -n '1,5p' "$WORK/$name.txt"
  echo "  load average at the start: $load, at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
  sed -n "/^endings:/,/^problems/p" "$WORK/$name.txt"
}
run new_game_1 1
run new_game_4 4
run stairwell_4 4 --from "$WORK/stairwell"

walk=$(cat "$SRC/tests/story/new_game.replay" "$SRC/tests/story/from_stairwell.replay" > "$WORK/walk.replay"; inputs "$WORK/walk.replay")
shots=201  # the walkthrough empties the revolver into the ceiling to show the reload
echo "== walkthrough: $walk player inputs ($((walk - shots)) without the $shots shots fired to show the reload)"
for f in "$WORK"/new_game_4/endings/*.replay "$WORK"/stairwell_4/endings/*.replay; do
  [ -f "$f" ] || continue
  echo "  shortest $(basename "$(dirname "$(dirname "$f")")")/$(basename "$f" .replay): $(inputs "$f") player inputs as played, $(idle_inputs "$f") of them in actions that changed nothing; $(actions "$f") actions (with the two header lines)"
done
