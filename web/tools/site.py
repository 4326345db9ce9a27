#!/usr/bin/env python3
"""Makes the site folder: the one-file page as index.html, installable and
kept for use offline, with its web app manifest, its service worker and its
icons, each icon drawn from the one source web/site/icon.svg by rsvg-convert.

index.html is the one-file page with web/site/site.js added and its security
policy widened by exactly that script's hash, and the manifest, its icons
and the worker from the page's own origin; its theme colour follows the
light and dark schemes.  The page names its build (a hash of all that went
into it) in <meta name="modpow-build">, and the worker's own build is
written into it, so that a new version is a new worker with a cache of its
own.
The same inputs give the same bytes.

usage: site.py PAGE.html SITE.js SW.js MANIFEST.webmanifest ICON.svg OUT_DIR
"""
import base64
import hashlib
import json
import os
import re
import subprocess
import sys

# The icons, by file, with their size and whether they fill the whole
# square (maskable, and Apple's, which the system rounds itself).
ICONS = [
    ("icons/icon-192.png", 192, False),
    ("icons/icon-512.png", 512, False),
    ("icons/icon-maskable-512.png", 512, True),
    ("icons/apple-touch-icon.png", 180, True),
]
# The light and dark backgrounds of the page (web/page/page.css).
THEMES = [("light", "#ffffff"), ("dark", "#161616")]


def read(path, mode="r"):
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def digest(text):
    raw = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(raw).decode("ascii") + "'"


def full_bleed(svg):
    """The icon on a square of its own background, its drawing shrunk into
    the middle 80 %, inside the circle that a maskable icon keeps."""
    inner = re.search(r"<svg[^>]*>(.*)</svg>", svg, re.S).group(1)
    background = re.search(r'<rect width="512" height="512"[^>]*fill="(#[0-9a-f]{6})"', svg).group(1)
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">'
            f'<rect width="512" height="512" fill="{background}"/>'
            f'<g transform="translate(51.2 51.2) scale(0.8)">{inner}</g></svg>')


def draw(svg, size):
    try:
        done = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-f", "png"],
                              input=svg.encode("utf-8"), capture_output=True, check=False)
    except OSError as error:
        sys.exit(f"site.py: cannot run rsvg-convert (package librsvg2-bin): {error}")
    if done.returncode != 0:
        sys.exit(f"site.py: rsvg-convert failed: {done.stderr.decode()}")
    return done.stdout


def site_page(page, script, build):
    """The one-file page with the site's script, its policy widened for it,
    and the build's name in a field of its own, which the site's script
    and the worker read (a worker reads it from the server's page)."""
    if re.search(r"</script", script, re.IGNORECASE):
        sys.exit("site.py: the site script contains '</script' and cannot be inlined")
    policy = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', page)
    if not policy or "script-src " not in policy.group(1):
        sys.exit("site.py: the page has no security policy with script-src")
    widened = policy.group(1).replace("script-src ", f"script-src {digest(script)} ", 1)
    # The manifest's icons are fetched as images of the page.
    if "img-src 'none'" not in widened:
        sys.exit("site.py: the page's policy has no img-src 'none' to widen")
    widened = widened.replace("img-src 'none'", "img-src 'self'")
    widened += "; manifest-src 'self'; worker-src 'self'"
    page = page.replace(policy.group(0), policy.group(0).replace(policy.group(1), widened), 1)
    themes = "".join(f'<meta name="theme-color" content="{colour}" media="(prefers-color-scheme: {scheme})">\n'
                     for scheme, colour in THEMES)
    if page.count("</head>") != 1 or page.count("</body>") != 1:
        sys.exit("site.py: the page has no single head and body to add to")
    named = f'<meta name="modpow-build" content="{build}">\n'
    page = page.replace("</head>", themes + named + "</head>", 1)
    return page.replace("</body>", f"<script>{script}</script>\n</body>", 1)


def main(page_path, script_path, worker_path, manifest_path, icon_path, out_dir):
    sources = [read(path, "rb") for path in (page_path, script_path, worker_path, manifest_path, icon_path)]
    build = hashlib.sha256(b"\0".join(sources)).hexdigest()[:16]
    page, script, worker, manifest, icon = (data.decode("utf-8") for data in sources)

    files = {"index.html": site_page(page, script, build)}
    files["manifest.webmanifest"] = json.dumps(json.loads(manifest), indent=2) + "\n"
    for name, size, bleed in ICONS:
        files[name] = draw(full_bleed(icon) if bleed else icon, size)
    kept = ["index.html", "manifest.webmanifest", *(name for name, _, _ in ICONS)]
    # The worker's two names that this step fills in: without them a site
    # would keep nothing, or never learn of a new build.
    for name in ("MODPOW_BUILD", "MODPOW_FILES"):
        if worker.count(name) != 1:
            sys.exit(f"site.py: the worker must name {name} once, for this step to fill in")
    files["sw.js"] = worker.replace("MODPOW_BUILD", f"'{build}'").replace("MODPOW_FILES", json.dumps(kept))
    for name, data in files.items():
        write(os.path.join(out_dir, name), data)


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
