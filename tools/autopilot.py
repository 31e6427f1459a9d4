#!/usr/bin/env python3
# autopilot.py: plays one session through coil-headless to write the screenshot script.
# The game places items from an unseeded rand(), so the script it writes replays exactly.
# Usage: tools/autopilot.py BUILD_DIR OUT_SCRIPT
import os
import shutil
import subprocess
import sys
import tempfile

build, out_path = sys.argv[1], sys.argv[2]
play = tempfile.mkdtemp(prefix="coil-autopilot-")
for name in os.listdir(os.path.join(build, "play")):
    shutil.copy(os.path.join(build, "play", name), play)

runner = subprocess.Popen(["stdbuf", "-oL", os.path.join(build, "coil-headless")], cwd=play,
                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
script = []


def send(*lines, frames=0):
    """Sends script lines and reads the trace until `frames` frames were presented."""
    out = []
    for line in lines:
        script.append(line)
        runner.stdin.write(line + "\n")
    runner.stdin.flush()
    while frames > 0:
        trace = runner.stdout.readline()
        if not trace:
            sys.exit("the runner ended early")
        out.append(trace.strip())
        if trace.startswith("frame"):
            frames -= 1
    return out


def wipe():
    send("keys", "tick 7")


COLUMNS = [34 + 26 * k for k in range(22)]
ROWS = [32 + 26 * k for k in range(16)]
STEPS = {"UP": (0, -26), "DOWN": (0, 26), "LEFT": (-26, 0), "RIGHT": (26, 0)}
OPPOSITE = {"UP": "DOWN", "DOWN": "UP", "LEFT": "RIGHT", "RIGHT": "LEFT"}


def wrap(x, y):
    return (34 + (x - 34) % (22 * 26), 32 + (y - 32) % (16 * 26))


def distance(a, b):
    dx = abs(a[0] - b[0]) // 26
    dy = abs(a[1] - b[1]) // 26
    return min(dx, 22 - dx) + min(dy, 16 - dy)


def game_tick(keys, snap=None):
    lines = send("keys " + keys, "tick", frames=1)
    if snap:
        send("snap " + snap)
    return lines


def state(lines):
    draws = [l.split() for l in lines if l.startswith("draw sprites")]
    head = (int(draws[1][3]), int(draws[1][4]))
    body = [(int(d[3]), int(d[4])) for d in draws if d[2] == "0"]
    food = next((int(d[3]), int(d[4])) for d in draws if d[2] == "6")
    bonus = next(((int(d[3]), int(d[4])) for d in draws if 7 <= int(d[2]) <= 16), None)
    return head, body, food, bonus


heading = "LEFT"


def steer(lines, avoid_bonus=False):
    """Chooses the key that brings the head closest to the bonus, or else the food."""
    global heading
    head, body, food, bonus = state(lines)
    target = bonus if bonus and not avoid_bonus else food
    best = None
    for key, (dx, dy) in STEPS.items():
        if key == OPPOSITE[heading]:
            continue
        cell = wrap(head[0] + dx, head[1] + dy)
        if cell in body[:-1] or (avoid_bonus and cell == bonus):
            continue
        score = distance(cell, target)
        if best is None or score < best[0]:
            best = (score, key)
    heading = best[1] if best else heading
    return heading


# The menu.
send("tick", frames=1)
send("snap menu.png")
# Options: highlight theme 2, then back, unchanged.
send("menu options", frames=1)
send("keys ENTER", "idle")
wipe()
send("keys", "tick", frames=1)
send("keys RIGHT", "tick", frames=1)
send("keys DOWN", "tick", frames=1)
send("keys", "tick", frames=1)
send("snap options.png")
send("keys ESC", "idle")
wipe()
send("keys", "tick", frames=1)
# Play until the first bonus shows, then eat it.
send("keys ENTER", "idle")
wipe()
lines = game_tick("")
snapped = False
for _ in range(3000):
    head, body, food, bonus = state(lines)
    if bonus and not snapped and len(body) >= 9:
        send("snap game.png")
        snapped = True
    if snapped and not bonus:
        break
    lines = game_tick(steer(lines))
# Crash: three turns into the body.
for key in {"LEFT": ["UP", "RIGHT", "DOWN"], "RIGHT": ["UP", "LEFT", "DOWN"],
            "UP": ["LEFT", "DOWN", "RIGHT"], "DOWN": ["LEFT", "UP", "RIGHT"]}[heading]:
    lines = game_tick(key)
for letter in "ada":
    game_tick(letter.upper())
game_tick("")
send("snap name.png")
game_tick("ENTER")
game_tick("")
send("keys ESC", "idle")
send("keys", "tick", frames=1)
send("keys LEFT", "tick", frames=1)
send("snap pause.png")
send("keys Y", "idle")
wipe()
send("keys", "tick", frames=1)
# The runner walks to the row by its label; nothing read after depends on its frames.
send("menu high scores")
send("keys ENTER", "idle")
wipe()
send("keys", "tick", frames=1)
send("snap table.png")
runner.stdin.close()
runner.wait()
with open(out_path, "w") as f:
    f.write("# Written by tools/autopilot.py: the session that makes the README's screenshots.\n")
    f.write("\n".join(script) + "\n")
shutil.rmtree(play)
