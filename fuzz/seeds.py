#!/usr/bin/env python3
"""Writes seed corpora for the fuzz targets from the shipped game, one folder per target:

  fuzz/seeds.py OUT_DIR [DATA_DIR [GLOAM_REPLAY]]

  command/    every command string of the rooms, dialogs and database (plus fuzz/corpus/command)
  condition/  every condition string (plus fuzz/corpus/condition)
  content_reader/  every scrambled content file of the data folder (the build's, when given)
  ini_reader/ settings and saved games as the game writes them
  game/       the walkthrough scripts, and every command as a `run` line
  save/       "save/game.ini", a line "%%" and a room's state file, as the walkthrough writes
              them (played by GLOAM_REPLAY on a copy of DATA_DIR, when both are given), some
              with another "%%" and a "config.ini"
  room/       every room file and every dialog file as plain JSON
  dialog/     every dialog file as plain JSON
  picture/    the asset folder's smaller pictures, each also cut short and with a huge size
  language.dict  the statement keywords and condition keys, and the words their fields use
                 (give it to the command, condition and game targets with -dict=)

Run the targets with the folder as their corpus: build/fuzz/fuzz/fuzz_game OUT_DIR/game.
"""
import glob
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def is_command_key(key):
    return key.endswith("command") or key.endswith(".else") or key == "else" or \
        key.startswith("command.")


def is_condition_key(key):
    return key.endswith("trigger") or ".trigger." in key


def strings(node, pick):
    if isinstance(node, dict):
        for k, v in node.items():
            if isinstance(v, str) and v and pick(k):
                yield v
            yield from strings(v, pick)
    elif isinstance(node, list):
        for v in node:
            yield from strings(v, pick)


def content():
    for path in sorted(glob.glob(os.path.join(ROOT, "game", "**", "*.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            yield json.load(f)


def write(folder, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    os.makedirs(folder, exist_ok=True)
    name = hashlib.sha1(data).hexdigest()[:16]
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def copy_corpus(name, folder):
    for path in glob.glob(os.path.join(ROOT, "fuzz", "corpus", name, "*")):
        with open(path, "rb") as f:
            write(folder, f.read())


def language_words(commands, conditions):
    # Each subsystem registers its statements and conditions as rows: {"keyword", {..., {W("op"),
    # C("name", "a|b") ...}}, ...}; the keywords, operation words and choices all go in.
    words = set()
    for path in glob.glob(os.path.join(ROOT, "src", "**", "*.cpp"), recursive=True):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if "StatementRow" not in text and "ConditionRow" not in text:
            continue
        words.update(w + "=" for w in re.findall(r'^\s*\{"([a-zA-Z_.]+)",', text, re.M))
        words.update(re.findall(r'\bW\("([^"]+)"\)', text))
        for choices in re.findall(r'\bC\("[^"]*", "([^"]+)"\)', text):
            words.update(choices.split("|"))
    for text in commands + conditions:
        for statement in re.split(r"[;:]", text):
            head, _, fields = statement.partition("=")
            words.add(head + "=")
            words.update(w for w in re.split(r"[,+@=]", fields) if w.isalpha() or "." in w)
    return sorted(w for w in words if w and len(w) < 40)


CONFIG_SEED = "[CONFIG]\nvolume=0.5\nscreen_size=2\nscreen_full=0\nvignette=1\n"


def save_seeds(folder, data, replay):
    """Plays the walkthrough scripts on a copy of the data folder and pairs each "game.ini" it
    left with each room's state file, the room to continue in set to that room."""
    for script in sorted(glob.glob(os.path.join(ROOT, "tests", "story", "*.replay"))):
        with tempfile.TemporaryDirectory() as tmp:
            copy = os.path.join(tmp, "data")
            shutil.copytree(data, copy)
            env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
            subprocess.run([replay, "--data", copy, script], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, env=env, check=False)
            save = os.path.join(copy, "save")
            if not os.path.isfile(os.path.join(save, "game.ini")):
                continue
            with open(os.path.join(save, "game.ini"), encoding="utf-8") as f:
                game_ini = f.read()
            for path in sorted(glob.glob(os.path.join(save, "*.ini"))):
                room = os.path.basename(path)[:-4]
                if room == "game":
                    continue
                with open(path, encoding="utf-8") as f:
                    room_ini = f.read()
                text = re.sub(r"^room=.*$", "room=" + room, game_ini, flags=re.M)
                write(folder, text + "\n%%\n" + room_ini)
                write(folder, text + "\n%%\n" + room_ini + "\n%%\n" + CONFIG_SEED)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + \
        struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def picture_seeds(folder):
    """Small pictures of the assets as they are, cut short, and claiming a size no phone holds."""
    paths = sorted(glob.glob(os.path.join(ROOT, "assets", "**", "*.png"), recursive=True) +
                   glob.glob(os.path.join(ROOT, "assets", "**", "*.jpg"), recursive=True))
    small = [p for p in paths if os.path.getsize(p) < 20000][:12]
    for path in small:
        with open(path, "rb") as f:
            data = f.read()
        write(folder, data)
        write(folder, data[:len(data) // 2])
        if data.startswith(b"\x89PNG") and data[12:16] == b"IHDR":
            write(folder, data[:16] + struct.pack(">II", 60000, 60000) + data[24:])
    # A whole PNG made here, one grey pixel, and the same header claiming 65536 x 65536.
    ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)
    idat = zlib.compress(b"\x00\x80")
    sig = b"\x89PNG\r\n\x1a\n"
    write(folder, sig + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", idat) +
          png_chunk(b"IEND", b""))
    huge = struct.pack(">IIBBBBB", 65536, 65536, 8, 6, 0, 0, 0)
    write(folder, sig + png_chunk(b"IHDR", huge) + png_chunk(b"IDAT", idat))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    data = sys.argv[2] if len(sys.argv) > 2 else None
    shutil.rmtree(out, ignore_errors=True)
    commands = sorted({s for tree in content() for s in strings(tree, is_command_key)})
    conditions = sorted({s for tree in content() for s in strings(tree, is_condition_key)})

    for c in commands:
        write(os.path.join(out, "command"), c)
    copy_corpus("command", os.path.join(out, "command"))
    for c in conditions:
        write(os.path.join(out, "condition"), c)
    copy_corpus("condition", os.path.join(out, "condition"))

    if data:
        for path in glob.glob(os.path.join(data, "**", "*.r"), recursive=True):
            with open(path, "rb") as f:
                write(os.path.join(out, "content_reader"), f.read())
    for path in glob.glob(os.path.join(ROOT, "game", "**", "*.json"), recursive=True):
        with open(path, "rb") as f:
            write(os.path.join(out, "content_reader"), f.read())

    for kind in ("rooms", "dialogs"):
        for path in sorted(glob.glob(os.path.join(ROOT, "game", kind, "*.json"))):
            with open(path, "rb") as f:
                text = f.read()
            write(os.path.join(out, "room"), text)
            if kind == "dialogs":
                write(os.path.join(out, "dialog"), text)
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "**", "*.json"), recursive=True)):
        with open(path, "rb") as f:
            text = f.read()
        if b'"nodes"' in text:
            write(os.path.join(out, "dialog"), text)
        elif b'"objs"' in text:
            write(os.path.join(out, "room"), text)
    # Values nested past what content may hold: refused by the reader, never opened.
    deep = "[" * 600 + "]" * 600
    write(os.path.join(out, "dialog"), '{"nodes": [{"id": 1, "text": %s, "choice.1": 0}]}' % deep)
    write(os.path.join(out, "room"), '{"type": "ROOM", "name": "Deep", "objs": [%s]}' % deep)
    picture_seeds(os.path.join(out, "picture"))
    if data and len(sys.argv) > 3:
        save_seeds(os.path.join(out, "save"), data, sys.argv[3])

    ini = os.path.join(out, "ini_reader")
    write(ini, "[config]\nvolume=1\nscreen_size=1\nscreen_full=0\nvignette=1\n")
    write(ini, "[game]\nroom=ward\nkills=2\n[FASE]\n3=1\n[ITEMS]\n0=40\n1=1001\n")
    write(ini, "[obj_lamp]\nx=10\ny=20\nz=-5\nv=1\ni=2.5\ni.a=0\nVAR=3\no=1\nvisited=1\n")
    copy_corpus("ini_reader", ini)

    game = os.path.join(out, "game")
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "story", "*.replay"))):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        write(game, text)
        lines = text.splitlines()
        # Pieces of the walkthrough, so each seed stays within the target's steps per input.
        for start in range(0, len(lines), 60):
            write(game, "\n".join(lines[start:start + 60]) + "\n")
    for c in commands:
        write(game, "run " + c + "\nstep 30\nclick\nstep 30\n")
    for c in conditions:
        write(game, "run if=" + c.replace("=", "@").replace(";", ":") + "\nstep 5\n")
    with open(os.path.join(out, "language.dict"), "w", encoding="utf-8") as f:
        for w in language_words(commands, conditions):
            f.write(json.dumps(w) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
