#!/usr/bin/env bash
# Faults and bad input while playing, on the real binary:
#  - the whole loop through menus and levels with the ad network at fill 0, with half of the
#    full-screen ads failing to open, and with 10 s load latency (callbacks land after the
#    scene has changed);
#  - the loop with the monkey also feeding bad input (non-finite and extreme tilt, ten
#    fingers, touches outside the window, a 1x1 screen, lost focus) and one-second frames;
#  - one level offscreen with a real window: 1x1 and back, focus, spikes, tilt and touches,
#    and the driver still finishes it.
# Usage: tests/faults/run.sh [BINARY] (default build/timber-haul); LEVELS per loop (default 8).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${1:-build/timber-haul}"
levels="${LEVELS:-8}"
seed="${SEED:-$RANDOM}"
soak() { python3 tests/soak/soak.py --binary "$bin" --levels "$levels" --seed "$seed" "$@"; }

soak --ads fill=0
soak --ads fail-open=0.5
soak --ads latency=10
soak --faults --spikes

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
printf '{"isPrivacyAccepted": 1, "level": 1, "UnlockedLevel": 1, "PlayerCar": "Truck1"}\n' >"$work/data/prefs.json"
sed "s|@SHOT@|$work/small.png|" tests/faults/offscreen-level.txt >"$work/script.txt"
if SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --offscreen --size 640x360 --fixed-dt 0.0166667 --ads autoclose=1 \
    --start-scene game --script "$work/script.txt" --data-dir "$work/data" --log-file "$work/log"; then
  echo "faults: offscreen level with bad input: ok"
else
  echo "faults: offscreen level with bad input FAILED"; tail -n 30 "$work/log"; exit 1
fi
