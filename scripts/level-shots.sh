#!/usr/bin/env bash
# Screenshots of the eight levels at the same moments of the same run, for comparing the
# look of two builds:
#
#   bash scripts/level-shots.sh GAME OUT_DIR [LEVELS]          shots of one build
#   bash scripts/level-shots.sh --sheets DIR_A DIR_B SHEET_DIR [LEVELS]
#                                                               DIR_A | DIR_B sheets
#
# GAME is a timber-haul binary; LEVELS defaults to "1 2 3 4 5 6 7 8". Each level starts
# from the gameplay scene with Truck1, seed 1, fixed 1/30 s frames and no ad fill, at
# 1280x720 offscreen, and the built-in driver drives. Three shots a level, at the same
# moments for every build: the opening orbit (1.5 s), half way (half the driver's time)
# and the last stretch (5 s before the driver's finish). A run fails when the level was
# already over at the last shot. JOBS=N runs N levels at once (default 1).
#
# A sheet per level puts DIR_A's shots on the left and DIR_B's on the right, one row a
# moment, each picture labelled with its folder.
set -eu

# The built-in driver's time to the finish of each level, seconds (seed 1, 1/30 s frames:
# the time limit less the "s left" of its "Built-in driver: level N completed" log line).
drive_time=(0 97.2 101.8 151.1 153.3 216.7 211.4 315.7 319.7)
moments="start mid finish"

usage() {
    sed -n '5,7p' "$0" | sed 's/^# *//' >&2
    exit 2
}

if [ "${1:-}" = "--sheets" ]; then
    [ $# -ge 4 ] || usage
    a=$2 b=$3 out=$4
    levels=${5:-1 2 3 4 5 6 7 8}
    mkdir -p "$out"
    for level in $levels; do
        args=()
        for m in $moments; do
            args+=(-label "$(basename "$a") level $level $m" "$a/level$level-$m.png"
                   -label "$(basename "$b") level $level $m" "$b/level$level-$m.png")
        done
        montage "${args[@]}" -tile 2x3 -geometry +6+6 -pointsize 22 "$out/level$level.png"
    done
    echo "level-shots: sheets in $out"
    exit 0
fi

[ $# -ge 2 ] || usage
game=$1 out=$2
levels=${3:-1 2 3 4 5 6 7 8}
for level in $levels; do
    case $level in [1-8]) ;; *) echo "level-shots: no level $level" >&2; exit 2 ;; esac
done
[ -x "$game" ] || { echo "level-shots: $game is not an executable" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shoot() {
    local level=$1 t=${drive_time[$1]}
    local mid finish
    mid=$(awk "BEGIN { print $t / 2 - 1.5 }")
    finish=$(awk "BEGIN { print $t / 2 - 5 }")
    mkdir -p "$tmp/$level"
    printf '{"isPrivacyAccepted":1,"sound":1,"level":%d,"UnlockedLevel":8,"PlayerCar":"Truck1"}' "$level" \
        > "$tmp/$level/prefs.json"
    cat > "$tmp/$level.txt" <<SCRIPT
drive on
wait 1.5
screenshot $out/level$level-start.png
wait $mid
screenshot $out/level$level-mid.png
wait $finish
screenshot $out/level$level-finish.png
expect-no-log "Built-in driver: level $level"
SCRIPT
    if SDL_AUDIODRIVER=dummy "$game" --offscreen --size 1280x720 --seed 1 --fixed-dt 0.0333333 --ads fill=0 \
        --start-scene game --data-dir "$tmp/$level" --script "$tmp/$level.txt" --stats \
        > "$out/level$level.log" 2>&1; then
        echo "level-shots: level $level done"
    else
        echo "level-shots: level $level failed (see $out/level$level.log)" >&2
        return 1
    fi
}

failed=0
running=0
for level in $levels; do
    shoot "$level" &
    running=$((running + 1))
    if [ "$running" -ge "${JOBS:-1}" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
[ "$failed" = 0 ] || exit 1
echo "level-shots: screenshots in $out"
