#!/usr/bin/env python3
"""Makes the one-file page: the page template with its style, the loader,
the compiled program's runtime and the page's scripts inlined, the
program's WebAssembly carried compressed in an element that no script
parser reads, and a security policy that allows exactly these inline
scripts and style, by their hashes, and nothing from anywhere.
The page's modules are bundled from their entry by web/tools/bundle.cjs
(esbuild) into one strict-mode script that shares its names with nothing
else on the page.  Every script is minified by web/tools/minify.cjs
(terser).  Both tools come from the npm packages that NODE_PATH names.

usage: inline.py VERSION PAGE.html PAGE.css LOADER.js PROGRAM.js PROGRAM.wasm OUT.html ENTRY.js
"""
import base64
import hashlib
import json
import os
import re
import subprocess
import sys
import zlib


def digest(text):
    raw = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(raw).decode("ascii") + "'"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def lean_style(text):
    """The style without its comments, its blank lines and its indentation:
    the parser reads less, and no rule changes."""
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.DOTALL)
    return "\n".join(line.strip() for line in text.splitlines() if line.strip()) + "\n"


def node_tool(name, args, what, given=None):
    """What one of the tools beside this script writes, run under node."""
    tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    try:
        done = subprocess.run(["node", tool, *args], input=given, capture_output=True, text=True,
                              encoding="utf-8", check=False)
    except OSError as error:
        sys.exit(f"inline.py: cannot run node: {error}")
    if done.returncode != 0:
        sys.exit(f"inline.py: {what} failed (are the npm packages installed? npm ci):\n{done.stderr}")
    return done.stdout


def minified(scripts):
    """The scripts, each (text, edition), minified, in the same order."""
    request = [{"code": code, "ecma": ecma} for code, ecma in scripts]
    return json.loads(node_tool("minify.cjs", [], "minifying", json.dumps(request)))


def bundled(entry_path):
    """The page's modules, from their entry, as one strict-mode script."""
    return node_tool("bundle.cjs", [entry_path], "bundling")


def packed(path):
    """The WebAssembly as raw deflate (what DecompressionStream calls
    'deflate-raw') in base64: the same bytes for the same input."""
    with open(path, "rb") as f:
        wasm = f.read()
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    return base64.b64encode(deflate.compress(wasm) + deflate.flush()).decode("ascii")


def main(version, page_path, css_path, loader_path, program_path, wasm_path, out_path, entry_path):
    style = lean_style(read(css_path))
    joined = bundled(entry_path)
    # The loader stays plain ES5, so that a browser below the page's floor
    # still runs it and is told why the sheet cannot work there.
    loader, program, script = minified([(read(loader_path), 5), (read(program_path), 2020), (joined, 2020)])
    for name, text in (("loader", loader), ("program", program), ("page script", script)):
        if re.search(r"</script", text, re.IGNORECASE):
            sys.exit(f"inline.py: the {name} contains '</script' and cannot be inlined")
    if re.search(r"</style", style, re.IGNORECASE):
        sys.exit("inline.py: the style contains '</style' and cannot be inlined")

    page = read(page_path)
    # The page's own style for a browser with scripts off, as written.
    no_script_styles = re.findall(r"<noscript><style>(.*?)</style></noscript>", page, re.DOTALL)

    # 'wasm-unsafe-eval' lets the page compile its own WebAssembly; it
    # allows no eval of script text.
    policy = "; ".join([
        "default-src 'none'",
        f"script-src {digest(loader)} {digest(program)} {digest(script)} 'wasm-unsafe-eval'",
        "style-src " + " ".join(digest(text) for text in [style, *no_script_styles]),
        "connect-src 'none'",
        "img-src 'none'",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    pieces = {"VERSION": version, "POLICY": policy, "STYLE": style, "WASM": packed(wasm_path),
              "LOADER": loader, "PROGRAM": program, "SCRIPT": script}
    # One pass, so that nothing inlined is itself searched for placeholders.
    names = "|".join(pieces)
    out = re.sub(f"@({names})@", lambda m: pieces[m.group(1)], page)
    missing = [name for name in pieces if f"@{name}@" not in page]
    if missing:
        sys.exit(f"inline.py: the page has no place for {', '.join(missing)}")
    # Written whole, then put in place: whatever reads the page (site.py,
    # a test) never meets half of it.
    part = out_path + ".part"
    with open(part, "w", encoding="utf-8", newline="\n") as f:
        f.write(out)
    os.replace(part, out_path)


if __name__ == "__main__":
    if len(sys.argv) != 9:
        sys.exit(__doc__)
    main(*sys.argv[1:])
