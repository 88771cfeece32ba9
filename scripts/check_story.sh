#!/bin/sh
# The whole shipped story from New Game, played by gloam-explore until every state is played:
# every ending reachable, no dead end but the accepted ones, no path that crashes or never settles;
# and the shortest way to each ending, as written, plays to it in gloam-replay.
# The work is bounded by the story itself (the search ends when every state is played); the
# seconds given are only a safety net far beyond any machine's time.
# Usage: scripts/check_story.sh BUILD_DIR   (a release build: the sanitized one is far too slow)
set -eu
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d /tmp/gloam-story-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

status=0
"$BUILD/gloam-explore" --data "$BUILD/data" --jobs 4 --budget 5400 \
  --accepted "$SRC/game/dead_ends_accepted.txt" --out "$WORK/out" >"$WORK/report.txt" || status=$?
cat "$WORK/report.txt"
if ! head -1 "$WORK/report.txt" | grep -q 'every reachable state explored'; then
  echo "check_story: the search did not play every state" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "check_story: an ending is not reached, a dead end is not accepted, or a path failed" >&2
  exit 1
fi

found=0
for script in "$WORK"/out/endings/*.replay; do
  [ -f "$script" ] || continue
  found=$((found + 1))
  node=$(basename "$script" .replay | sed 's/.*_//')
  room=$(basename "$script" .replay | sed 's/_[^_]*$//')
  rm -rf "$WORK/data" && cp -r "$BUILD/data" "$WORK/data" && rm -rf "$WORK/data/save" "$WORK/data/config.ini"
  { cat "$script"; printf 'until controller.ROOM=="%s" 1\nuntil dialog.node==%s 1\n' "$room" "$node"; } \
    >"$WORK/play.replay"
  if ! "$BUILD/gloam-replay" --data "$WORK/data" "$WORK/play.replay" >/dev/null; then
    echo "check_story: $(basename "$script") does not play to $room:$node in gloam-replay" >&2
    exit 1
  fi
  echo "check_story: $(basename "$script") plays to $room:$node"
done
if [ "$found" -eq 0 ]; then
  echo "check_story: no ending script was written" >&2
  exit 1
fi
