#!/usr/bin/env python3
"""Soak run of the real game binary, headless: level after level with the built-in driver
while a seeded monkey taps visible buttons, pauses and resumes, changes the control mode,
presses the back key and goes to the menus and back (the game's `soak` script command).

After every level it checks that the coin balance equals the rewards paid so far, that
"UnlockedLevel" stays within 1..8, and at the end that the game exited cleanly and that
resident memory grew by at most --rss-growth-kb between the 10th and the last level.

    python3 tests/soak/soak.py --binary build/timber-haul --levels 40 --seed 7
"""
import argparse
import os
import re
import resource
import subprocess
import sys
import tempfile
import time

REWARDS = {"Truck1": 15, "Truck2": 17, "Truck3": 24, "Truck4": 24}
LINE = re.compile(r"soak: level (\d+) number (\S+) outcome (\S+) coins (\S+) unlocked (\S+) car (\S+) "
                  r"rss-kb (\d+) heap-kb (\d+) frames (\d+)")


def number(text):
    try:
        return int(text)
    except ValueError:
        return None


def check(levels, rss_from, rss_growth_kb):
    problems = []
    coins_expected = 0  # a fresh data directory holds no coins
    for lv in levels:
        coins = number(lv["coins"]) if lv["coins"] != "absent" else 0
        if lv["outcome"].startswith("success"):
            coins_expected += REWARDS.get(lv["car"].strip('"'), 0)
        if coins != coins_expected:
            problems.append(f"level {lv['n']}: coins {coins}, rewards paid say {coins_expected}")
        unlocked = number(lv["unlocked"])
        if unlocked is None or not 1 <= unlocked <= 8:
            problems.append(f"level {lv['n']}: UnlockedLevel is {lv['unlocked']}")
    if len(levels) > rss_from:
        growth = levels[-1]["rss"] - levels[rss_from - 1]["rss"]
        if growth > rss_growth_kb:
            problems.append(f"resident memory grew {growth} kB between level {rss_from} and level {len(levels)}")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/timber-haul")
    ap.add_argument("--levels", type=int, default=40)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--ads", default="", help="simulated ad network settings, e.g. fill=0")
    ap.add_argument("--faults", action="store_true", help="the monkey also feeds bad input")
    ap.add_argument("--spikes", action="store_true", help="a one-second frame every 15 s of play")
    ap.add_argument("--offscreen", action="store_true", help="real rendering instead of headless")
    ap.add_argument("--rss-growth-kb", type=int, default=2048)
    ap.add_argument("--rss-from", type=int, default=10, help="level whose memory is the baseline")
    ap.add_argument("--log", help="keep the game's log here")
    ap.add_argument("--check-log", help="only check the figures of an earlier run's log")
    ap.add_argument("--timeout", type=float, default=0, help="seconds; default 60 + 20 per level")
    args = ap.parse_args()

    if args.check_log:
        text = open(args.check_log, errors="replace").read()
        run = subprocess.CompletedProcess([], 0, "", "")
        wall = 0.0
    else:
        run, wall, text = play(args)
        if run is None:
            return 1
    return report(args, run, wall, text)


def play(args):
    with tempfile.TemporaryDirectory(prefix="th-soak-") as tmp:
        script = os.path.join(tmp, "soak.txt")
        with open(script, "w") as f:
            f.write(f"soak {args.levels} {args.seed}{' faults' if args.faults else ''}\n")
            # The run quits by itself after its levels; this only keeps frames coming.
            f.write("wait 15\nframe-spike 1\n" * (100 * args.levels) if args.spikes else "frames 2000000000\n")
        log = args.log or os.path.join(tmp, "game.log")
        cmd = [args.binary, "--offscreen" if args.offscreen else "--headless", "--script", script,
               "--data-dir", os.path.join(tmp, "data"), "--log-file", log, "--seed", str(args.seed)]
        if args.ads:
            cmd += ["--ads", args.ads]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        if args.offscreen:
            env.setdefault("SDL_VIDEODRIVER", "offscreen")
        started = time.monotonic()
        try:
            run = subprocess.run(cmd, env=env, capture_output=True, text=True,
                                 timeout=args.timeout or 60 + 20 * args.levels)
        except subprocess.TimeoutExpired:
            print(f"soak: FAILED: no end after {time.monotonic() - started:.0f} s")
            return None, 0, ""
        wall = time.monotonic() - started
        run.stdout = f"peak rss mb: {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024:.1f}\n"
        text = open(log, errors="replace").read() if os.path.exists(log) else ""
    return run, wall, text


def report(args, run, wall, text):
    levels = []
    for m in LINE.finditer(text):
        levels.append(dict(n=int(m[1]), number=m[2], outcome=m[3], coins=m[4], unlocked=m[5], car=m[6],
                           rss=int(m[7]), heap=int(m[8]), frames=int(m[9])))
    problems = []
    if run.returncode != 0:
        problems.append(f"the game exited with {run.returncode}: {run.stderr.strip()[-400:]}")
    if "soak: done" not in text:
        problems.append("the run did not reach its end")
    if len(levels) != args.levels:
        problems.append(f"{len(levels)} levels logged, {args.levels} wanted")
    problems += [l for l in text.splitlines() if l.startswith("error: soak:")]
    problems += check(levels, args.rss_from, args.rss_growth_kb)

    outcomes = {k: sum(1 for lv in levels if lv["outcome"].split("-")[0] == k) for k in ("success", "failure", "left")}
    outcomes["dead ends"] = sum(1 for lv in levels if lv["outcome"].endswith("dead-end"))
    numbers = sorted({lv["number"] for lv in levels})
    stats = dict(l.split(": ", 1) for l in run.stdout.splitlines() if ": " in l)
    frames = levels[-1]["frames"] if levels else 0
    print(f"soak: {len(levels)} levels in {wall:.1f} s wall ({frames / 60:.0f} s simulated, "
          f"{frames} frames), seed {args.seed}{', faults' if args.faults else ''}{', spikes' if args.spikes else ''}"
          f"{', ads ' + args.ads if args.ads else ''}")
    print(f"soak: outcomes {outcomes}, level numbers played {numbers}")
    if levels:
        last = levels[-1]
        print(f"soak: final coins {last['coins']}, UnlockedLevel {last['unlocked']}, car {last['car']}")
        base = levels[min(args.rss_from, len(levels)) - 1]["rss"]
        print(f"soak: rss kB at level 1 {levels[0]['rss']}, level {min(args.rss_from, len(levels))} {base}, "
              f"last {last['rss']} (growth {last['rss'] - base} kB, limit {args.rss_growth_kb}); heap in use kB "
              f"level 1 {levels[0]['heap']}, level {min(args.rss_from, len(levels))} "
              f"{levels[min(args.rss_from, len(levels)) - 1]['heap']}, last {last['heap']}; "
              f"peak rss {stats.get('peak rss mb', '?')} MB")
    for p in problems[:20]:
        print(f"soak: FAILED: {p}")
    print("soak: ok" if not problems else f"soak: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
