#!/usr/bin/env python3
"""Writes the README's list of the buttons `press` can tap, scene by scene, from the game
itself (`timber-haul --list-buttons`), so the list never goes stale:

    python3 scripts/readme-buttons.py            rewrite the list in README.md
    python3 scripts/readme-buttons.py --check    exit 1, with a diff, when it is out of date

--binary PATH names the game (default build/timber-haul). A test runs --check.
"""
import argparse
import difflib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN = "<!-- buttons: begin (written by scripts/readme-buttons.py; do not edit by hand) -->"
END = "<!-- buttons: end -->"
# Each scene as a player meets it, with what shows it.
SCENES = [
    ("SplashScene", "the start: the privacy consent on a first start, then the logo"),
    ("MainMenuScene", "the main menu"),
    ("VehicleSelectScene", "the truck shop"),
    ("LevelSelectScene", "the level map"),
    ("game", "a level, with its pause and end-of-level dialogs"),
]


def scene_buttons(binary, scene):
    with tempfile.TemporaryDirectory(prefix="th-buttons-") as data:
        args = [binary, "--list-buttons", "--data-dir", data]
        if scene != "SplashScene":
            args += ["--start-scene", scene]
        run = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        sys.exit(f"readme-buttons: {' '.join(args)} exited with {run.returncode}: {run.stderr.strip()}")
    return run.stdout


def block(binary):
    lines = [BEGIN, ""]
    for scene, what in SCENES:
        lines += [f"`{scene}`, {what}:", "", "```"]
        lines += scene_buttons(binary, scene).rstrip("\n").split("\n")
        lines += ["```", ""]
    lines.append(END)
    return "\n".join(lines)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--check", action="store_true", help="fail when README.md is out of date")
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "timber-haul"))
    p.add_argument("--readme", default=os.path.join(ROOT, "README.md"))
    a = p.parse_args()
    with open(a.readme) as f:
        text = f.read()
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < start:
        sys.exit(f"readme-buttons: {a.readme} has no '{BEGIN}' ... '{END}' section")
    old = text[start:end + len(END)]
    new = block(a.binary)
    if a.check:
        if old == new:
            return 0
        sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), new.splitlines(True), "README.md", "the game"))
        print("\nreadme-buttons: the README's button list is out of date: run python3 scripts/readme-buttons.py")
        return 1
    if old != new:
        with open(a.readme, "w") as f:
            f.write(text[:start] + new + text[end + len(END):])
    return 0


if __name__ == "__main__":
    sys.exit(main())
