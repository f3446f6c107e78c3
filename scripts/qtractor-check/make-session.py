#!/usr/bin/env python3
"""Writes a Qtractor session that puts the plug-in on one audio track fed by short noise
bursts, two a second, for two minutes: the gaps between bursts are exact silence before the
plug-in, so any sound in them is the reverb's tail.

Usage: make-session.py SESSION_DIR PLUGIN.clap PLUGIN_ID
Writes SESSION_DIR/bursts.wav and SESSION_DIR/check.qtr."""
import os
import random
import struct
import sys
import wave
from xml.sax.saxutils import escape

RATE = 48000
CLIP_SECONDS = 4
CLIP_COUNT = 30          # back to back: two minutes, longer than the check plays
BURST_PERIOD = RATE // 2
BURST_FRAMES = RATE // 50


def write_bursts(path):
    noise = random.Random(1)
    frames = bytearray()
    for i in range(RATE * CLIP_SECONDS):
        value = int(noise.uniform(-0.5, 0.5) * 32767) if i % BURST_PERIOD < BURST_FRAMES else 0
        frames += struct.pack("<hh", value, value)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def clip(number):
    length = RATE * CLIP_SECONDS
    return f"""    <clip name="bursts {number + 1}">
     <properties>
      <start>{number * length}</start>
      <offset>0</offset>
      <length>{length}</length>
     </properties>
     <audio-clip>
      <filename>bursts.wav</filename>
     </audio-clip>
    </clip>
"""


def write_session(path, directory, plugin, plugin_id):
    clips = "".join(clip(n) for n in range(CLIP_COUNT))
    with open(path, "w", encoding="utf-8") as out:
        out.write(f"""<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE qtractorSession>
<session version="0.9.31" name="check">
 <properties>
  <directory>{escape(directory)}</directory>
  <sample-rate>{RATE}</sample-rate>
 </properties>
 <tracks>
  <track name="Verb" type="audio">
   <properties>
    <input-bus>Master</input-bus>
    <output-bus>Master</output-bus>
   </properties>
   <plugins>
    <plugin type="CLAP">
     <filename>{escape(plugin)}</filename>
     <index>0</index>
     <label>{escape(plugin_id)}</label>
     <activated>1</activated>
    </plugin>
   </plugins>
   <clips>
{clips}   </clips>
  </track>
 </tracks>
</session>
""")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    directory, plugin, plugin_id = (os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3])
    os.makedirs(directory, exist_ok=True)
    write_bursts(os.path.join(directory, "bursts.wav"))
    write_session(os.path.join(directory, "check.qtr"), directory, plugin, plugin_id)


if __name__ == "__main__":
    main()
