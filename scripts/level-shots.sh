#!/usr/bin/env bash
# Screenshots of the eight levels at the same moments of the same run, for comparing the
# look before and after a renderer change:
#
#   bash scripts/level-shots.sh OUT_DIR [GAME]     (GAME defaults to build/timber-haul)
#
# Each level starts from the gameplay scene with Truck1, seed 1 and fixed 1/60 s frames; the
# built-in driver drives. Shots: the opening orbit (0.5 s), the chase camera soon after the
# start (6 s) and further along the road (25 s), at 1280x720 offscreen.
set -eu
out=${1:?usage: level-shots.sh OUT_DIR [GAME]}
game=${2:-build/timber-haul}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for level in 1 2 3 4 5 6 7 8; do
    mkdir -p "$tmp/$level"
    printf '{"isPrivacyAccepted":1,"sound":1,"level":%d,"UnlockedLevel":8,"PlayerCar":"Truck1"}' "$level" \
        > "$tmp/$level/prefs.json"
    cat > "$tmp/$level.txt" <<SCRIPT
wait 0.5
screenshot $out/level$level-a.png
drive on
wait 5.5
screenshot $out/level$level-b.png
wait 19
screenshot $out/level$level-c.png
SCRIPT
    SDL_AUDIODRIVER=dummy "$game" --offscreen --size 1280x720 --seed 1 --fixed-dt 0.0166667 --ads fill=0 \
        --start-scene game --data-dir "$tmp/$level" --script "$tmp/$level.txt" > /dev/null
done
echo "level-shots: 24 screenshots in $out"
