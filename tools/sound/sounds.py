"""Synthesises every sound effect, ambient loop and music loop of the game with sox.

Each entry of SOUNDS is data: a list of layers (sox synth/effect arguments) mixed together, plus
options. Loops are rendered two seconds long and cross-faded end-into-start so they repeat without
a click. sox runs with -R (repeatable random numbers), so every run writes the same bytes.

Run: /usr/bin/python3 tools/sound/sounds.py
"""
import json
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "sounds")
REGISTRY = os.path.join(ROOT, "build", "art_registry")
RATE = 22050


def tone(secs, spec, fx=""):
    return f"synth {secs} {spec} {fx}"


def notes(seq, wave_="sine", gain=-14, fx=""):
    """Layers for a melody: seq is a list of (start seconds, length, frequency)."""
    return [f"synth {ln} {wave_} {f} fade 0.01 {ln} {ln * 0.8} gain {gain} {fx} pad {st}" for st, ln, f in seq]


def drips(n, secs, seed):
    r = np.random.default_rng(seed)
    return [f"synth 0.09 sine {int(r.uniform(900, 1900))}-{int(r.uniform(300, 700))} fade 0 0.09 0.08 "
            f"gain {r.uniform(-22, -14):.1f} pad {r.uniform(0, secs - 0.2):.3f}" for _ in range(n)]


A_MINOR = [220.0, 261.63, 329.63, 440.0]
MUSIC_BOX = [(0.0, 0.5, 1318.5), (0.5, 0.5, 1174.7), (1.0, 0.5, 1046.5), (1.5, 1.0, 880.0), (2.5, 0.5, 987.8),
             (3.0, 0.5, 1046.5), (3.5, 1.5, 1318.5), (5.0, 0.5, 1174.7), (5.5, 0.5, 1046.5), (6.0, 1.0, 987.8),
             (7.0, 1.0, 880.0)]

SOUNDS = {
    # ---- effects the engine names
    "sound_beep": dict(layers=[tone(0.12, "sine 1320", "fade 0.005 0.12 0.04 gain -5")]),
    "sound_error": dict(layers=[tone(0.3, "square 150", "lowpass 1600 fade 0 0.3 0.08 gain -13"),
                                tone(0.3, "square 159", "lowpass 1600 fade 0 0.3 0.08 gain -13")]),
    "sound_Gunshot": dict(layers=[tone(0.6, "whitenoise", "lowpass 2600 fade 0 0.6 0.58 overdrive 12 gain -4"),
                                  tone(0.3, "sine 110-38", "fade 0 0.3 0.25 gain -2")],
                          post="reverb 35 50 60 pad 0 0.6 norm -1"),
    "sound_Emptygun": dict(layers=[tone(0.035, "whitenoise", "highpass 2500 fade 0 0.035 0.03 gain -6"),
                                   tone(0.05, "square 2300", "fade 0 0.05 0.045 gain -20")], post="pad 0 0.05"),
    "sound_alarm": dict(layers=[tone(0.8, "square 720-520", "lowpass 2400 fade 0.01 0.8 0.01 gain -15 repeat 2"),
                                tone(2.4, "sine 60", "gain -30")], post="reverb 20", loop=True, length=1.6),
    # ---- typing blips of the dialog typewriter
    **{f"sound_type{i + 1}": dict(layers=[tone(0.04, f"sine {f}", "fade 0 0.04 0.035 gain -12"),
                                          tone(0.012, "whitenoise", "highpass 3000 fade 0 0.012 0.01 gain -24")])
       for i, f in enumerate((820, 920, 1020, 1140, 1260))},
    # ---- story effects, played with "sound=play,<name>"
    "sound_pickup": dict(layers=notes([(0, 0.5, 880), (0.08, 0.6, 1318.5)], gain=-12), post="reverb 40"),
    "sound_door_open": dict(layers=[tone(1.4, "brownnoise", "lowpass 500 tremolo 13 90 fade 0.1 1.4 0.4 gain -6"),
                                    tone(1.4, "sawtooth 95-130", "lowpass 800 tremolo 11 80 fade 0.2 1.4 0.5 gain -22")],
                            post="reverb 30"),
    "sound_door_locked": dict(layers=[tone(0.06, "brownnoise", f"lowpass 900 gain -6 pad {t} 0") for t in
                                      (0, 0.12, 0.2, 0.33)] + [tone(0.5, "sine 180", "fade 0 0.5 0.4 gain -30")]),
    "sound_flashlight": dict(layers=[tone(0.03, "whitenoise", "bandpass 3000 1000 fade 0 0.03 0.025 gain -8"),
                                     tone(0.03, "whitenoise", "bandpass 2000 800 fade 0 0.03 0.025 gain -10 pad 0.07 0")]),
    "sound_reload": dict(layers=[tone(0.04, "whitenoise", f"highpass 1800 fade 0 0.04 0.035 gain -8 pad {t} 0")
                                 for t in (0, 0.18, 0.36, 0.6)]),
    "sound_heartbeat": dict(layers=[tone(0.12, "sine 55", "fade 0.01 0.12 0.08 gain -2"),
                                    tone(0.12, "sine 48", "fade 0.01 0.12 0.08 gain -5 pad 0.28")],
                            post="lowpass 200 pad 0 0.5", length=1.0),
    "sound_worm_screech": dict(layers=[tone(1.1, "sawtooth 240-820", "overdrive 15 flanger fade 0.05 1.1 0.4 gain -9"),
                                       tone(1.1, "brownnoise", "lowpass 700 tremolo 25 70 fade 0 1.1 0.5 gain -8")],
                               post="reverb 40"),
    "sound_worm_death": dict(layers=[tone(1.5, "brownnoise", "lowpass 400 tremolo 9 95 fade 0 1.5 1.0 gain -4"),
                                     tone(1.2, "sawtooth 160-40", "lowpass 600 fade 0 1.2 0.9 gain -14")],
                             post="reverb 30"),
    "sound_chain_break": dict(layers=[tone(1.2, "sine 2217", "fade 0 1.2 1.15 gain -12"),
                                      tone(1.0, "sine 2960", "fade 0 1.0 0.95 gain -15"),
                                      tone(0.08, "whitenoise", "highpass 1500 fade 0 0.08 0.07 gain -5")],
                              post="reverb 30"),
    "sound_lever": dict(layers=[tone(0.25, "sine 120-60", "fade 0 0.25 0.2 gain -3"),
                                tone(0.09, "brownnoise", "lowpass 1500 fade 0 0.09 0.08 gain -6")], post="reverb 25"),
    "sound_splash": dict(layers=[tone(0.8, "pinknoise", "bandpass 900 600 fade 0 0.8 0.7 gain -6")], post="reverb 20"),
    "sound_thud": dict(layers=[tone(0.5, "sine 70-35", "fade 0 0.5 0.45 gain -2"),
                               tone(0.15, "brownnoise", "lowpass 300 fade 0 0.15 0.14 gain -6")], post="reverb 50"),
    "sound_glass": dict(layers=[tone(0.6, f"sine {f}", f"fade 0 0.6 0.58 gain -16 pad {i * 0.02}") for i, f in
                                enumerate((3100, 4100, 5230, 3700))] + [tone(0.1, "whitenoise",
                                                                              "highpass 4000 fade 0 0.1 0.09 gain -10")]),
    "sound_zap": dict(layers=[tone(0.6, "square 50", "lowpass 900 tremolo 30 100 gain -14"),
                              tone(0.6, "whitenoise", "highpass 2500 tremolo 17 100 fade 0 0.6 0.3 gain -16")]),
    "sound_bell": dict(layers=[tone(4.0, f"sine {f}", f"fade 0 4 {3.9 * k} gain {g}") for f, k, g in
                               ((220, 1.0, -8), (440, 0.8, -12), (533, 0.6, -15), (660, 0.5, -17), (880, 0.4, -20))],
                       post="reverb 60"),
    "sound_musicbox": dict(layers=notes(MUSIC_BOX, "sine", -10, "tremolo 6 20"), post="reverb 50 pad 0 1"),
    "sound_whisper_far": dict(layers=[tone(2.5, "pinknoise", "bandpass 1800 900 tremolo 4 80 fade 0.5 2.5 1.0 gain -14")],
                              post="reverb 70"),
    # ---- ambient loops, played with "sound=loop,<name>"
    "sound_amb_corridor": dict(layers=[tone(20, "sine 50", "gain -20"), tone(20, "sine 100", "gain -26"),
                                       tone(20, "square 120", "lowpass 3000 highpass 1500 tremolo 0.13 60 gain -40"),
                                       tone(20, "brownnoise", "lowpass 300 gain -26")], loop=True, ogg=True),
    "sound_amb_ward": dict(layers=[tone(20, "pinknoise", "bandpass 500 400 tremolo 0.11 80 gain -16"),
                                   tone(20, "pinknoise", "bandpass 1400 500 tremolo 0.07 90 gain -26"),
                                   tone(1.2, "brownnoise", "lowpass 600 tremolo 12 90 fade 0.2 1.2 0.6 gain -24 pad 11")],
                           loop=True, ogg=True),
    "sound_amb_water": dict(layers=[tone(20, "brownnoise", "lowpass 180 gain -14")] + drips(24, 20, 5),
                            post="reverb 60", loop=True, ogg=True),
    "sound_amb_boiler": dict(layers=[tone(20, "brownnoise", "lowpass 120 tremolo 0.25 40 gain -6"),
                                     tone(20, "sine 41", "gain -18"),
                                     tone(20, "pinknoise", "bandpass 2500 300 tremolo 0.4 90 gain -34")],
                             loop=True, ogg=True),
    "sound_amb_chapel": dict(layers=[tone(20, f"triangle {f}", f"tremolo {0.07 + i * 0.03} 50 gain -24") for i, f in
                                     enumerate((110, 164.8, 220, 261.6))], post="chorus 0.6 0.9 55 0.4 0.25 2 -t reverb 80",
                             loop=True, ogg=True),
    "sound_amb_crypt": dict(layers=[tone(20, "sine 36", "gain -12"), tone(20, "brownnoise", "lowpass 90 gain -14")] +
                            [tone(0.12, "sine 52", f"fade 0.01 0.12 0.08 gain -12 pad {t}") for t in
                             np.arange(0.5, 19.5, 1.3).round(2)] + drips(8, 20, 9),
                            post="reverb 50", loop=True, ogg=True),
    "sound_amb_night": dict(layers=[tone(20, "pinknoise", "bandpass 300 250 tremolo 0.09 70 gain -14"),
                                    tone(20, "pinknoise", "bandpass 4500 400 tremolo 9 100 gain -40")],
                            loop=True, ogg=True),
    "sound_amb_void": dict(layers=[tone(20, "sine 30", "gain -16"), tone(20, "sine 6800", "gain -48"),
                                   tone(20, "brownnoise", "lowpass 60 gain -24")], loop=True, ogg=True),
    # ---- music loops, played with "sound=music,<name>"
    "sound_music_title": dict(layers=[tone(32, f"sine {f}", f"tremolo {0.05 + i * 0.02} 60 gain -21") for i, f in
                                      enumerate(A_MINOR)] +
                              notes([(s + 4, ln, f) for s, ln, f in MUSIC_BOX] +
                                    [(s + 20, ln, f / 2) for s, ln, f in MUSIC_BOX], "sine", -20, "tremolo 5 30"),
                              post="reverb 80", loop=True, ogg=True),
    "sound_music_dread": dict(layers=[tone(32, f"sawtooth {f}", f"lowpass 400 tremolo {0.03 + i * 0.017} 70 gain -26")
                                      for i, f in enumerate((55, 58.3, 82.4, 87.3))] +
                              [tone(32, "pinknoise", "bandpass 200 100 tremolo 0.05 90 gain -30")],
                              post="phaser 0.6 0.66 3 0.6 0.2 -t reverb 70", loop=True, ogg=True),
    "sound_music_chase": dict(layers=[tone(0.2, "sawtooth 55", f"lowpass 300 fade 0 0.2 0.15 gain -8 pad {t:.2f}")
                                      for t in np.arange(0, 16, 0.5)] +
                              [tone(0.03, "whitenoise", f"highpass 5000 fade 0 0.03 0.025 gain -22 pad {t:.2f}")
                               for t in np.arange(0.25, 16, 0.5)] +
                              [tone(16, "sawtooth 110-116", "lowpass 700 tremolo 2 60 gain -30")],
                              post="reverb 30", loop=True, ogg=True, length=16),
    "sound_music_ending": dict(layers=[tone(32, f"sine {f}", f"tremolo {0.04 + i * 0.015} 40 gain -20") for i, f in
                                       enumerate((196.0, 246.9, 293.7, 392.0))],
                               post="reverb 90", loop=True, ogg=True),
}


def sox(args):
    subprocess.run(["sox", "-R"] + args, check=True, stderr=subprocess.DEVNULL)


def read_wav(path):
    with wave.open(path) as w:
        return np.frombuffer(w.readframes(w.getnframes()), np.int16).astype(np.float32) / 32768


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes((np.clip(x, -1, 1) * 32767).astype(np.int16).tobytes())


def render(name, spec, tmp):
    layers = []
    for i, layer in enumerate(spec["layers"]):
        p = os.path.join(tmp, f"{name}_{i}.wav")
        sox(["-n", "-r", str(RATE), "-c", "1", "-b", "16", p] + layer.split())
        layers.append(p)
    mixed = os.path.join(tmp, f"{name}_mix.wav")
    if len(layers) == 1:
        os.replace(layers[0], mixed)
    else:
        sox(["-m"] + layers + [mixed] + (["norm", "-3"] if not spec.get("loop") else []))
    if spec.get("post"):
        p = os.path.join(tmp, f"{name}_post.wav")
        sox([mixed, p] + spec["post"].split())
        mixed = p
    x = read_wav(mixed)
    if spec.get("loop"):
        x = make_loop(x, spec.get("length"))
        rms = float(np.sqrt(np.mean(x * x))) or 1.0
        x = x * (spec.get("rms", 0.09 if "music" in name else 0.06) / rms)
    elif spec.get("length"):
        x = np.pad(x, (0, max(0, int(spec["length"] * RATE) - len(x))))[: int(spec["length"] * RATE)]
    peak = np.abs(x).max()
    if peak > 0.89:
        x = x * (0.89 / peak)
    return x


def make_loop(x, length=None):
    """Cross-fades the sound's tail into its head so that it repeats seamlessly."""
    n = int((length or (len(x) / RATE - 2.0)) * RATE) if length or len(x) > 3 * RATE else len(x) // 2
    n = min(n, len(x) - 1)
    fade = min(int(1.5 * RATE), len(x) - n, n // 2)
    body = x[:n].copy()
    tail = x[n:n + fade]
    ramp = np.linspace(0, 1, fade, dtype=np.float32)
    body[:fade] = body[:fade] * ramp + tail * (1 - ramp)
    return body


def main(names):
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(REGISTRY, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, spec in SOUNDS.items():
            if names and name not in names:
                continue
            x = render(name, spec, tmp)
            base = name[len("sound_"):]
            wav = os.path.join(tmp, base + ".wav")
            write_wav(wav, x)
            rel = f"sounds/{base}.ogg" if spec.get("ogg") else f"sounds/{base}.wav"
            if spec.get("ogg"):
                sox([wav, "-C", "3", os.path.join(ROOT, "assets", rel)])
            else:
                os.replace(wav, os.path.join(ROOT, "assets", rel))
            rec = {"file": rel, "gain": spec.get("gain", 1.0), "seconds": round(len(x) / RATE, 3),
                   "note": "loop" if spec.get("loop") else "once"}
            with open(os.path.join(REGISTRY, f"sound__{name}.json"), "w") as f:
                json.dump(rec, f, sort_keys=True)
            print("sound", name, rec["seconds"], flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
