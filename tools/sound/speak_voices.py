"""Speaks the voiced dialog lines into assets/voices/voice_<name>.wav with espeak-ng and sox, and
records them in assets/manifest.json (the "sounds" table, as "voice_<name>").

The list is JSON: [{"name": "...", "text": "...", "voice": {...}}, ...] where "voice" may hold
  "voice"      espeak-ng voice, e.g. "en+f4" (default "en")
  "pitch"      0..99 (default 50)        "speed"  words per minute (default 150)
  "amplitude"  0..200 (default 100)      "gap"    pause between words in 10 ms units (default 0)
  "effect"     one of EFFECTS: "none", "room", "ghost", "radio", "whisper", "child" (default "room")
A "character" key may name an entry of PRESETS instead of spelling the voice out.
A name must be letters, digits, "_" or "-", since it becomes a file name.

Run: /usr/bin/python3 tools/sound/speak_voices.py [list.json]   (default tools/sound/voices.json)
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "voices")
MANIFEST = os.path.join(ROOT, "assets", "manifest.json")
RATE = 22050
NAME_OK = re.compile(r"^[A-Za-z0-9_-]{1,64}$")

# sox effect chains by effect name
EFFECTS = {
    "none": [],
    "room": ["reverb", "25", "50", "40"],
    "ghost": ["pitch", "-80", "chorus", "0.6", "0.9", "50", "0.4", "0.25", "2", "-t", "reverb", "80", "50", "100",
              "gain", "-2"],
    "radio": ["highpass", "450", "lowpass", "2800", "overdrive", "8", "gain", "-6"],
    "whisper": ["highpass", "300", "reverb", "60", "50", "80"],
    "child": ["pitch", "250", "reverb", "40", "50", "60"],
}

# voices of the story's characters
PRESETS = {
    "Ada": {"voice": "en+f3", "pitch": 45, "speed": 150, "effect": "room"},
    "Quira": {"voice": "en+f5", "pitch": 85, "speed": 135, "effect": "ghost"},
    "Hollis": {"voice": "en+m7", "pitch": 30, "speed": 135, "effect": "room"},
    "Edda": {"voice": "en+f2", "pitch": 25, "speed": 120, "gap": 3, "effect": "ghost"},
    "Intercom": {"voice": "en+m3", "pitch": 40, "speed": 145, "effect": "radio"},
}


def voice_params(entry):
    params = dict(PRESETS.get(entry.get("character", ""), {}))
    params.update(entry.get("voice") or {})
    return params


def speak(entry, tmp):
    p = voice_params(entry)
    effect = p.get("effect", "room")
    if effect not in EFFECTS:
        raise ValueError(f"unknown effect {effect!r}")
    raw = os.path.join(tmp, "raw.wav")
    voice = p.get("voice", "en")
    if effect == "whisper" and "+" not in voice:
        voice += "+whisper"
    cmd = ["espeak-ng", "-v", voice, "-p", str(int(p.get("pitch", 50))), "-s", str(int(p.get("speed", 150))),
           "-a", str(int(p.get("amplitude", 100))), "-g", str(int(p.get("gap", 0))), "-w", raw, "--", entry["text"]]
    subprocess.run(cmd, check=True, stderr=subprocess.DEVNULL)
    out = os.path.join(OUT, f"voice_{entry['name']}.wav")
    subprocess.run(["sox", "-R", raw, "-r", str(RATE), "-c", "1", "-b", "16", out] + EFFECTS[effect] +
                   ["pad", "0", "0.3", "norm", "-2"], check=True, stderr=subprocess.DEVNULL)
    with wave.open(out) as w:
        return round(w.getnframes() / w.getframerate(), 3)


def update_manifest(records):
    try:
        with open(MANIFEST) as f:
            man = json.load(f)
    except (OSError, ValueError):
        man = {"sprites": {}, "pictures": {}, "sounds": {}, "fonts": {}, "shaders": {}}
    sounds = man.setdefault("sounds", {})
    for name in [n for n in sounds if n.startswith("voice_")]:
        if not os.path.exists(os.path.join(ROOT, "assets", sounds[name]["file"])):
            del sounds[name]
    sounds.update(records)
    man["sounds"] = dict(sorted(sounds.items()))
    with open(MANIFEST, "w") as f:
        json.dump(man, f, indent=1, sort_keys=True)
        f.write("\n")


def main(path):
    with open(path) as f:
        entries = json.load(f)
    os.makedirs(OUT, exist_ok=True)
    records = {}
    with tempfile.TemporaryDirectory() as tmp:
        for e in entries:
            name = str(e.get("name", ""))
            if not NAME_OK.match(name) or not str(e.get("text", "")).strip():
                print(f"skipped voice line {name!r}: needs a plain name and a text", file=sys.stderr)
                continue
            secs = speak(e, tmp)
            records[f"voice_{name}"] = {"file": f"voices/voice_{name}.wav", "gain": 1.0, "seconds": secs}
            print("voice", name, secs, flush=True)
    update_manifest(records)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "voices.json"))
