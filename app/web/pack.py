#!/usr/bin/env python3
"""The page's data, made when the browser build links (cmake/Web.cmake).

  pack.py stage ASSETS_GEN STAGE PICS
      The generated art as the page ships it. Every PNG becomes a stub in STAGE (its signature and
      header, all the engine reads of it) and a WebP in PICS named by its content, which the page
      fetches the first time the picture is drawn; everything else is copied as it is. STAGE goes
      into the preloaded package, so the first screen waits for the config and not for the art.
      STAGE/web-pictures.json maps each stub to its WebP and says in which order to fetch the
      rest in the background. STAGE/.stamp changes only when something in STAGE did.

  pack.py finish BUILD [--salt TEXT]
      After the link: the version (a hash of everything the page loads), the icons, the manifest,
      the service worker and index.html with that version written in.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
# Lossy with an exact alpha channel: the art is flat colour, where 85 shows nothing, and edges
# against the board stay clean. Part of the name, so a change here re-encodes everything.
WEBP_ARGS = ["-q", "85", "-alpha_q", "100", "-m", "4", "-mt"]
WEBP_TAG = "q85a100m4"
# The order of the background fetch: what the menu and the first levels show, then the rest.
EARLY = ["res/bg_home", "main/", "mmain/", "com/", "game/", "env/", "Level/", "ani/", "end/", "dialog/",
         "levelselect/", "mcom/", "res/"]
# The picture the icons are made from, and the colours of the installed page.
ICON = "com/dlg_tip_cat.png"
THEME = "#f5a623"
BACKGROUND = "#000000"
PNG_HEADER = 33  # signature, IHDR length, type, body, CRC


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)  # a new file: a copy of the build made with hard links keeps its own
    return True


def early_rank(rel):
    for i, prefix in enumerate(EARLY):
        if rel.startswith(prefix):
            return i
    return len(EARLY)


def stage(gen, out, pics):
    os.makedirs(pics, exist_ok=True)
    jobs, pictures, changed, keep = [], {}, False, set()
    for dirpath, _, files in os.walk(gen):
        for name in sorted(files):
            src = os.path.join(dirpath, name)
            rel = os.path.relpath(src, gen).replace(os.sep, "/")
            if name.startswith(".") or rel.startswith("artgen-"):
                continue
            with open(src, "rb") as f:
                data = f.read()
            keep.add(rel)
            if name.endswith(".png") and data[:8] == b"\x89PNG\r\n\x1a\n":
                digest = hashlib.sha256(data + WEBP_TAG.encode()).hexdigest()[:20]
                webp = os.path.join(pics, digest + ".webp")
                if not os.path.exists(webp) and (src, webp) not in jobs and all(j[1] != webp for j in jobs):
                    jobs.append((src, webp))
                pictures[rel] = digest + ".webp"
                changed |= write_if_changed(os.path.join(out, rel), data[:PNG_HEADER])
            else:
                changed |= write_if_changed(os.path.join(out, rel), data)
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        for err in pool.map(encode, jobs):
            if err:
                sys.exit(err)
    # Files the art no longer has leave the package too.
    for dirpath, _, files in os.walk(out):
        for name in files:
            rel = os.path.relpath(os.path.join(dirpath, name), out).replace(os.sep, "/")
            if rel not in keep and rel != "web-pictures.json" and rel != ".stamp":
                os.remove(os.path.join(dirpath, name))
                changed = True
    order = sorted(pictures, key=lambda r: (early_rank(r), r))
    index = {"base": "pics/", "pictures": {"/assets-gen/" + r: pictures[r] for r in order}}
    changed |= write_if_changed(os.path.join(out, "web-pictures.json"),
                                json.dumps(index, indent=0, sort_keys=False).encode())
    wanted = set(pictures.values())
    for name in os.listdir(pics):
        if name.endswith(".webp") and name not in wanted:
            os.remove(os.path.join(pics, name))
    stamp = os.path.join(out, ".stamp")
    if changed or not os.path.exists(stamp):
        with open(stamp, "w") as f:
            f.write(hashlib.sha256(json.dumps(index).encode() + os.urandom(8)).hexdigest() + "\n")


def encode(job):
    src, dst = job
    tmp = dst + ".tmp"
    r = subprocess.run(["cwebp", "-quiet", *WEBP_ARGS, src, "-o", tmp], capture_output=True)
    if r.returncode != 0:
        return f"cwebp failed on {src}: {r.stderr.decode(errors='replace')}"
    os.replace(tmp, dst)
    return None


def icon(gen_picture, size, out):
    tmp = out + ".webp"
    subprocess.run(["cwebp", "-quiet", "-lossless", "-resize", str(size), str(size), gen_picture, "-o", tmp], check=True)
    subprocess.run(["dwebp", "-quiet", tmp, "-o", out], check=True)
    os.remove(tmp)


def finish(build, salt):
    gen = json.load(open(os.path.join(build, "web-gen.json")))
    for size in (192, 512):
        path = os.path.join(build, f"icon-{size}.png")
        if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(gen["icon"]):
            icon(gen["icon"], size, path)
    manifest = {
        "name": "Quorvel",
        "short_name": "Quorvel",
        "description": "Draw the cat through every open cell in one stroke.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "portrait",
        "theme_color": THEME,
        "background_color": BACKGROUND,
        "icons": [{"src": f"icon-{s}.png", "sizes": f"{s}x{s}", "type": "image/png", "purpose": "any"}
                  for s in (192, 512)],
    }
    write_if_changed(os.path.join(build, "manifest.webmanifest"), json.dumps(manifest, indent=1).encode())

    # What the service worker keeps at once (the page and what it needs to start), and what it
    # fetches after the first frame (the pictures).
    core = ["./", "index.js", "index.wasm", "index.data", "manifest.webmanifest", "icon-192.png", "icon-512.png"]
    pictures = json.load(open(os.path.join(gen["stage"], "web-pictures.json")))
    later = [pictures["base"] + name for name in dict.fromkeys(pictures["pictures"].values())]
    h = hashlib.sha256(salt.encode())
    for name in core[1:] + [os.path.join(HERE, "index.html"), os.path.join(HERE, "sw.js")]:
        with open(os.path.join(build, name), "rb") as f:
            h.update(f.read())
    for name in later:
        h.update(name.encode())  # content-named: the name is the hash of the picture
    version = h.hexdigest()[:16]

    with open(os.path.join(HERE, "sw.js")) as f:
        sw = f.read()
    sw = sw.replace("@VERSION@", version).replace("@CORE@", json.dumps(core)).replace("@LATER@", json.dumps(later))
    write_if_changed(os.path.join(build, "sw.js"), sw.encode())
    with open(os.path.join(HERE, "index.html")) as f:
        page = f.read()
    write_if_changed(os.path.join(build, "index.html"),
                     page.replace("@VERSION@", version).replace("@THEME@", THEME).encode())
    write_if_changed(os.path.join(build, "version.txt"), (version + "\n").encode())
    print(f"web build {version}: {len(core)} files kept at once, {len(later)} pictures later")


def main(argv):
    if len(argv) == 4 and argv[0] == "stage":
        stage(*argv[1:])
        return
    if len(argv) >= 2 and argv[0] == "finish":
        salt = argv[3] if len(argv) == 4 and argv[2] == "--salt" else ""
        finish(argv[1], salt)
        return
    sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
