#!/usr/bin/env python3
"""Says what a recording of Qtractor's master output holds while the burst session plays:
'silent' (nothing came out), 'dry' (the gaps between bursts are still exact silence, so the
plug-in added no tail) or 'wet' (the reverb filled the gaps). Prints the verdict and figures
on one line; exits 0 for 'wet' only.

Usage: audio-verdict.py RECORDING.wav"""
import array
import math
import sys
import wave

SILENT_PEAK = 1.0 / 32768    # one step of 16 bits
DRY_ZERO_SHARE = 0.5         # dry bursts leave ~96% of samples at exact zero


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with wave.open(sys.argv[1]) as recording:
        if recording.getsampwidth() != 2:
            sys.exit("expected 16-bit samples")
        samples = array.array("h", recording.readframes(recording.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    count = max(len(samples), 1)
    peak = max((abs(s) for s in samples), default=0) / 32768
    rms = math.sqrt(sum(s * s for s in samples) / count) / 32768
    zero_share = samples.count(0) / count
    if peak < SILENT_PEAK:
        verdict = "silent"
    elif zero_share > DRY_ZERO_SHARE:
        verdict = "dry"
    else:
        verdict = "wet"
    print(f"{verdict}: {len(samples)} samples, peak {peak:.4f}, rms {rms:.5f}, exact zeros {zero_share:.1%}")
    sys.exit(0 if verdict == "wet" else 1)


if __name__ == "__main__":
    main()
