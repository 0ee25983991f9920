#!/usr/bin/env bash
# Crash safety of the player's files, measured: starts the game N times on one data
# folder, lets it write its settings and statistics, kills it with SIGKILL, and checks
# after every kill that each stored file still parses and holds either the values it
# held before or newer ones.
#
#   scripts/kill-test.sh N [SEED]
#
# The runs alternate between the menu (which writes the screen size into the settings
# at every start; each run asks for another size) and the first map (whose play-time
# counter, passengers and mileage write the statistics), both headless with long
# frames so that game time runs fast. Half of the kills come at a random moment of
# the run; the other half come while a file is being written: the moment a new
# temporary file appears in the data folder (seen through inotify), after a random
# delay of up to 2 ms. The files are read by an independent reader here (Python's
# XML parser; openssl for the statistics cipher), not by the game.
#
# Reported: kills, kills that landed while a file was being written (a temporary
# file was left behind), unreadable files, values that went back, and damaged copies
# the game itself set aside. The status is 1 if any of the last three is not zero.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:?usage: scripts/kill-test.sh N [SEED]}
seed=${2:-$RANDOM}
command -v openssl >/dev/null || { echo "kill-test: openssl is needed to read the statistics file" >&2; exit 2; }

cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-6}" --target zelv >/dev/null
exec python3 - build/release/app/zelv "$runs" "$seed" <<'EOF'
import base64, ctypes, os, random, select, shutil, struct, subprocess, sys, tempfile, time
import xml.etree.ElementTree as ET

game, runs, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
KEY = os.environ.get("ZELV_STATISTICS_KEY", "Zelv-Statistics-Key-0001").encode().hex()
IV = os.environ.get("ZELV_STATISTICS_IV", "3a7f1c9e5b2d4806f1e3a5c7092b4d6f")
rng = random.Random(seed)
data = tempfile.mkdtemp(prefix="zelv-kill-test.")
print("kill-test: %d kills, seed %d, data folder %s" % (runs, seed, data), flush=True)

libc = ctypes.CDLL(None, use_errno=True)
IN_CREATE, IN_NONBLOCK = 0x100, 0o4000
inotify = libc.inotify_init1(IN_NONBLOCK)
if inotify < 0 or libc.inotify_add_watch(inotify, data.encode(), IN_CREATE) < 0:
    sys.exit("kill-test: inotify is not available")


def created_temporary(timeout):
    """Waits until a store's temporary file is created in the data folder."""
    end = time.monotonic() + timeout
    while True:
        left = end - time.monotonic()
        if left <= 0 or not select.select([inotify], [], [], left)[0]:
            return False
        buf = os.read(inotify, 65536)
        at = 0
        while at < len(buf):
            _, _, _, length = struct.unpack_from("iIII", buf, at)
            name = buf[at + 16:at + 16 + length].rstrip(b"\0")
            at += 16 + length
            if b".tmp-" in name:
                return True


def parse(text, expected):
    # The bytes are decoded already (strictly): the declaration has had its say.
    if text.startswith("<?xml"):
        text = text[text.index("?>") + 2:]
    root = ET.fromstring(text)
    if root.tag != expected:
        raise ValueError("root is %s, not %s" % (root.tag, expected))
    return {e.tag: e.get("value") for e in root if e.get("value") is not None}


def read_settings(raw):
    if not raw.startswith(b"\xff\xfe"):
        raise ValueError("no UTF-16 byte-order mark")
    return parse(raw[2:].decode("utf-16-le"), "Settings")


def read_statistics(raw):
    if not raw.startswith(b"\xff\xfe"):
        raise ValueError("no UTF-16 byte-order mark")
    cipher = base64.b64decode(raw[2:].decode("utf-16-le"), validate=True)
    plain = subprocess.run(["openssl", "enc", "-d", "-aes-192-cbc", "-K", KEY, "-iv", IV], input=cipher,
                           capture_output=True, check=True).stdout
    return parse(plain.decode("utf-8"), "Statistics")


def play_minutes(m):
    return int(m.get("Hour", 0)) * 60 + int(m.get("Minute", 0))


values = {"Settings.xml": {}, "Statistic.xml": {}}
widths = {"1280"}
kills = mid_write = unreadable = went_back = damaged = 0
problems = []
started = time.monotonic()
for run in range(1, runs + 1):
    scene = "Menu" if run % 3 == 1 else "FirstMap"
    width = str(1000 + run)
    args = [game, "--headless", "--scene", scene, "--frame-time", "0.1", "--seconds", "1000000",
            "--size", width + "x600", "--seed", str(run), "--data-dir", data]
    while select.select([inotify], [], [], 0)[0]:
        os.read(inotify, 65536)
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if run % 2 and created_temporary(5.0):
        time.sleep(rng.random() * 0.002)  # somewhere inside the write, or just after it
    else:
        time.sleep(rng.random() * 2.0)
    child.kill()
    child.wait()
    kills += 1
    if scene == "Menu":
        widths.add(width)  # this run may have written it, or been killed first

    found = []
    names = os.listdir(data)
    if any(".tmp-" in n for n in names):
        mid_write += 1  # the kill came between a new file's creation and its rename
    for name, reader in (("Settings.xml", read_settings), ("Statistic.xml", read_statistics)):
        path = os.path.join(data, name)
        if not os.path.exists(path):
            if values[name]:
                found.append("%s is gone" % name)
                unreadable += 1
            continue
        try:
            now = reader(open(path, "rb").read())
        except Exception as e:  # any failure to read it back is what this test counts
            found.append("%s cannot be read: %s" % (name, e))
            unreadable += 1
            continue
        before = values[name]
        for key, old in before.items():
            new = now.get(key)
            if new is None:
                found.append("%s lost %s" % (name, key))
            elif key == "OriginalWidth":
                if new not in widths:
                    found.append("%s: %s=%s was never written" % (name, key, new))
                    new = None
            elif name == "Statistic.xml":
                if key != "Minute" and float(new) < float(old):
                    found.append("%s: %s went back from %s to %s" % (name, key, old, new))
                    new = None
            elif key != "OriginalHeight" and new != old:
                found.append("%s: %s changed from %s to %s" % (name, key, old, new))
                new = None
            if new is None:
                went_back += 1
        if name == "Statistic.xml" and play_minutes(now) < play_minutes(before):
            found.append("play time went back from %d to %d minutes" % (play_minutes(before), play_minutes(now)))
            went_back += 1
        values[name] = now
    copies = sorted(n for n in names if n.endswith(".bad"))
    if len(copies) > damaged:
        found.append("the game kept damaged copies: " + ", ".join(copies))
        damaged = len(copies)
    for p in found:
        problems.append("kill %d (%s): %s" % (run, scene, p))
        print("kill-test: kill %d (%s): %s" % (run, scene, p), file=sys.stderr, flush=True)
    if run % 50 == 0:
        print("kill-test: %d kills, %d while a file was being written" % (run, mid_write), flush=True)

stats = values["Statistic.xml"]
print("kill-test: %d kills in %.0f s, %d of them while a file was being written; unreadable files: %d; "
      "values gone back: %d; damaged copies kept by the game: %d" % (kills, time.monotonic() - started, mid_write,
                                                                     unreadable, went_back, damaged))
print("kill-test: at the end the settings hold %d values, the statistics %d (%s)" % (
    len(values["Settings.xml"]), len(stats), ", ".join("%s=%s" % kv for kv in sorted(stats.items()))))
shutil.rmtree(data, ignore_errors=True)
sys.exit(1 if unreadable or went_back or damaged else 0)
EOF
