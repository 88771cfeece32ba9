#!/usr/bin/env bash
# Memory across the rooms, as a benchmark (not a test): gloam-replay draws through the real GL
# renderer (offscreen) and walks from the title through every room in turn, two seconds in each;
# after each room its resident set (VmRSS) and the peak reached while entering and playing it are
# read (the kernel's peak, VmHWM, is set back to the resident set as each room is entered), and the
# peak of the whole walk. Beside them, the bare SDL2 + GL window's resident set (the floor). Every
# figure is the median of three runs.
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

# One walk: "<place> <rss KiB> <peak in the place KiB> <peak so far KiB>" lines into
# $WORK/walk<n>.
walk() {
  out="$WORK/walk$1"
  rm -rf "$WORK/data" && cp -r "$BUILD/data" "$WORK/data" && rm -rf "$WORK/data/save" "$WORK/data/config.ini"
  coproc REPLAY { exec "$BUILD/gloam-replay" --render gl --data "$WORK/data" - 2>/dev/null; }
  local pid=$REPLAY_PID
  local most=0
  say() { printf '%s\n' "$@" >&"${REPLAY[1]}"; }
  settle() {  # waits until what was said so far has been played
    say dump
    local line
    read -r line <&"${REPLAY[0]}"
  }
  measure() {  # the place just played; the peak is then set back for the next one
    settle
    local rss peak
    rss=$(kib "$pid" VmRSS) peak=$(kib "$pid" VmHWM)
    [ "$peak" -gt "$most" ] && most=$peak
    echo "$1 $rss $peak $most" >>"$out"
    echo 5 >"/proc/$pid/clear_refs"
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
ratio() { awk -v a="$1" -v b="$floor" 'BEGIN {printf "%.2fx", a / b}'; }
echo "Resident memory per room, rooms visited in turn (medians of $RUNS runs, MiB)"
echo "(RSS: after two seconds in the room; peak: the highest while entering and playing it)"
printf '| %-10s | %-6s | %-6s | %-10s | %-10s | %-12s |\n' place RSS peak "RSS/floor" \
  "peak/floor" "walk's peak"
printf '|------------|--------|--------|------------|------------|--------------|\n'
least=0 most=0 highest=0
for place in title $ROOMS; do
  rss=$(awk -v p="$place" '$1 == p {print $2}' "$WORK"/walk* | median)
  peak=$(awk -v p="$place" '$1 == p {print $3}' "$WORK"/walk* | median)
  so_far=$(awk -v p="$place" '$1 == p {print $4}' "$WORK"/walk* | median)
  { [ "$least" -eq 0 ] || [ "$rss" -lt "$least" ]; } && least=$rss
  [ "$rss" -gt "$most" ] && most=$rss
  [ "$peak" -gt "$highest" ] && highest=$peak
  printf '| %-10s | %-6s | %-6s | %-10s | %-10s | %-12s |\n' "$place" "$(mib "$rss")" \
    "$(mib "$peak")" "$(ratio "$rss")" "$(ratio "$peak")" "$(mib "$so_far")"
done
echo
echo "floor (bare window): $(mib "$floor") MiB; across the rooms RSS $(mib "$least")-$(mib "$most") MiB," \
  "highest peak $(mib "$highest") MiB ($(ratio "$highest"))"
