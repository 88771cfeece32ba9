#!/usr/bin/env bash
# Memory across the rooms, as a benchmark (not a test): gloam-replay draws through the real GL
# renderer (offscreen) and walks from the title through every room in turn, two seconds in each;
# after each room its resident set (VmRSS) and its peak so far (VmHWM) are read. Beside them, the
# bare SDL2 + GL window's resident set (the floor). Every figure is the median of three runs.
# Usage: bench_room_memory [RUNS]   (default 3)
set -eu
RUNS=${1:-3}
BUILD="@CMAKE_BINARY_DIR@"
FLOOR="@CMAKE_BINARY_DIR@/bench/floor_gl"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
ROOMS="corridor ward washroom office stairwell cellar boiler chapel reliquary crypt gate reality info"
WORK=$(mktemp -d /tmp/gloam-bench-memory-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

kib() { sed -n "s/^$2:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$1/status"; }

# One walk: "<place> <rss KiB> <peak KiB>" lines into $WORK/walk<n>.
walk() {
  out="$WORK/walk$1"
  rm -rf "$WORK/data" && cp -r "$BUILD/data" "$WORK/data" && rm -rf "$WORK/data/save" "$WORK/data/config.ini"
  coproc REPLAY { exec "$BUILD/gloam-replay" --render gl --data "$WORK/data" - 2>/dev/null; }
  local pid=$REPLAY_PID
  say() { printf '%s\n' "$@" >&"${REPLAY[1]}"; }
  measure() {  # waits for the dump of the place just played, then reads the process
    say dump
    local line
    read -r line <&"${REPLAY[0]}"
    echo "$1 $(kib "$pid" VmRSS) $(kib "$pid" VmHWM)" >>"$out"
  }
  say 'until room=="room_title" 2000' 'step 120'
  measure title
  for room in $ROOMS; do
    say "run room=$room" 'until controller.ROOM_LOADED==1 900' 'until controller.FX=="" 900'
    case $room in washroom | crypt) say 'run item=global.add,1001' 'key tap F' 'step 5' ;; esac
    say 'mouse 1300 400' 'step 120'
    measure "$room"
  done
  exec {REPLAY[1]}>&-
  wait "$pid" 2>/dev/null || true
}

floor_rss() {
  "$FLOOR" window 4 >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  kib "$pid" VmRSS >>"$WORK/floor"
  wait "$pid" 2>/dev/null || true
}

for i in $(seq "$RUNS"); do
  walk "$i"
  floor_rss
done

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.0f", k / 1024}'; }
floor=$(median <"$WORK/floor")
echo "Resident memory after each room, rooms visited in turn (medians of $RUNS runs, MiB)"
printf '| %-10s | %-8s | %-8s | %-10s |\n' place RSS peak "RSS/floor"
printf '|------------|----------|----------|------------|\n'
least=0 most=0
for place in title $ROOMS; do
  rss=$(awk -v p="$place" '$1 == p {print $2}' "$WORK"/walk* | median)
  peak=$(awk -v p="$place" '$1 == p {print $3}' "$WORK"/walk* | median)
  [ "$least" -eq 0 ] || [ "$rss" -lt "$least" ] && least=$rss
  [ "$rss" -gt "$most" ] && most=$rss
  printf '| %-10s | %-8s | %-8s | %-10s |\n' "$place" "$(mib "$rss")" "$(mib "$peak")" \
    "$(awk -v a="$rss" -v b="$floor" 'BEGIN {printf "%.2fx", a / b}')"
done
echo
echo "floor (bare window): $(mib "$floor") MiB; across the rooms $(mib "$least")-$(mib "$most") MiB"
