#!/usr/bin/env python3
"""Makes the intro video assets/video/Intro.webm from the game's own rendered frames.

Runs the game offscreen on the first map (the driving interface off, the player's
consist pulls away, the camera changes once), records every frame, and encodes them with FFmpeg's command
line tool (Debian package "ffmpeg", needed only to remake the video) as VP9 in WebM:
4 s at 24 frames a second, 640 x 360, with the title faded in and out.

    python3 scripts/make_intro.py [path/to/zelv]
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "video", "Intro.webm")
FPS = 24
FRAMES = 96
# The map shows its loading screen for its first 3 seconds; recording starts after it.
SKIP = 80
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def main():
    zelv = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "app", "zelv")
    if not shutil.which("ffmpeg"):
        sys.exit("make_intro: the ffmpeg command is needed (apt-get install ffmpeg)")
    with tempfile.TemporaryDirectory() as tmp:
        frames = os.path.join(tmp, "frames")
        data = os.path.join(tmp, "data")
        os.makedirs(frames)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", ZELV_AUDIO="null")
        subprocess.run([zelv, "--offscreen", "--scene", "FirstMap", "--size", "640x360", "--seed", "3",
                        "--frame-time", repr(1.0 / FPS), "--frames", str(SKIP + FRAMES), "--record", frames,
                        "--data-dir", data, "--keys", "%d:f1,%d:w+,%d:w-,%d:c" % (SKIP - 4, SKIP - 2, SKIP + 40, SKIP + 52)],
                       check=True, env=env)
        title = ("drawtext=fontfile=%s:text=Zelv:fontsize=72:fontcolor=white:borderw=3:bordercolor=black@0.6:"
                 "x=(w-text_w)/2:y=(h-text_h)/2-40:alpha='if(lt(t,0.5),t/0.5,if(lt(t,3),1,max(0,(3.6-t)/0.6)))'"
                 % FONT)
        vf = ",".join([title, "fade=t=in:st=0:d=0.4", "fade=t=out:st=3.5:d=0.5", "format=yuv420p"])
        os.makedirs(os.path.dirname(OUT), exist_ok=True)
        subprocess.run(["ffmpeg", "-y", "-loglevel", "error", "-framerate", str(FPS), "-start_number", str(SKIP + 1),
                        "-i", os.path.join(frames, "frame-%05d.png"), "-frames:v", str(FRAMES), "-vf", vf, "-c:v", "libvpx-vp9",
                        "-b:v", "0", "-crf", "38", "-row-mt", "1", "-an", OUT], check=True)
    print("wrote %s (%d bytes)" % (OUT, os.path.getsize(OUT)))


if __name__ == "__main__":
    main()
