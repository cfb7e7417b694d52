#!/usr/bin/env python3
"""Assembles the calculator's page: one self-contained HTML file, its style,
its scripts and the WebAssembly engine (one JavaScript file with the module
inlined; the page keeps the module gzipped) all inside, so that it opens from file:// or an e-mail attachment
and fetches nothing.

    build_page.py --engine build/web/web/solmet-engine.js --out build/web/solmet.html

The form's words come from the desktop window's form file (--ui, default
ui/GUI_layout.ui): a {{widget.property}} of the template is that widget's
text, {{widget.options}} its list items as <option>s. The notices of the
pieces compiled into the engine (licences/, see its README) become the
comment that leads the page, which its Licences dialog reads back.
"""

import argparse
import base64
import gzip
import html
import pathlib
import re
import sys

from notices import licences_comment
from ui_texts import read_ui_texts

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent

# The page's scripts, in the order they run: each adds to one namespace.
SCRIPTS = ["engine.js", "dialogs.js", "plot.js", "form.js", "results.js", "files.js", "worker.js", "ranges.js",
           "point.js", "points.js", "incident.js", "print.js", "main.js"]


def fill_template(template, texts):
    """The template with every {{widget.property}} replaced by the .ui text,
    HTML-escaped. Raises KeyError naming a widget or property the form file
    does not have, so that a renamed widget breaks the build, not the page."""

    def text_of(match):
        widget, prop = match.group(1), match.group(2)
        if widget not in texts:
            raise KeyError(f"the form has no widget {widget}")
        entry = texts[widget]
        if prop == "options":
            items = entry.get("items")
            if not items:
                raise KeyError(f"{widget} has no list items")
            return "".join(
                f'<option value="{i}">{html.escape(t)}</option>' for i, t in enumerate(items))
        if prop not in entry:
            raise KeyError(f"{widget} has no {prop}")
        return html.escape(entry[prop])

    return re.sub(r"\{\{(\w+)\.(\w+)\}\}", text_of, template)


def script_safe(text, what):
    """`text` unchanged when it can stand inside a <script> element; a text
    holding "</script" or "<!--" would end it early or change how the
    browser reads it, and stops the build."""
    lowered = text.lower()
    for bad in ("</script", "<!--"):
        if bad in lowered:
            raise ValueError(f"{what} holds {bad!r} and cannot be inlined in a <script>")
    return text


# The module inside a one-file engine: its bytes as the base64 data URI the
# engine's script names as its module's file.
MODULE_URI = re.compile(r'wasmBinaryFile="data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"')


def split_module(engine):
    """The engine's script without its module, and the module's bytes gzipped
    and in base64. The browser reads a page's 1.3 MB of base64 at a few MB a
    second before it runs a script; gzipped, the module is a third of that, so
    the page is ready sooner and is smaller to mail. The page gives the bytes
    back to the engine as its wasmBinary, which it then takes instead of its
    own URI (left empty). gzip's time stamp is 0: the same engine gives the
    same page."""
    found = MODULE_URI.findall(engine)
    if len(found) != 1:
        raise ValueError("the engine must hold its module as one base64 data URI")
    module = base64.b64decode(found[0], validate=True)
    if module[:4] != b"\0asm":
        raise ValueError("the engine's data URI is not a WebAssembly module")
    packed = base64.b64encode(gzip.compress(module, 9, mtime=0)).decode("ascii")
    script = MODULE_URI.sub('wasmBinaryFile="data:application/octet-stream;base64,"', engine)
    return script, packed


def build(template_path, ui_path, engine_path, out_path, deps=None):
    texts = read_ui_texts(ui_path)
    page = fill_template(template_path.read_text(encoding="utf-8"), texts)
    # First, before anything else is put in: a notice's text must not be
    # read as a template's mark.
    notices = licences_comment(HERE / "licences", ROOT, deps or ROOT / "build" / "web-deps")
    if page.count("<!--licences-->") != 1:
        raise ValueError("the template must hold <!--licences--> once")
    page = page.replace("<!--licences-->", notices)
    style = (HERE / "page.css").read_text(encoding="utf-8")
    scripts = "\n".join(
        script_safe((HERE / "js" / name).read_text(encoding="utf-8"), name) for name in SCRIPTS)
    engine, module = split_module(engine_path.read_text(encoding="utf-8"))
    engine = script_safe(engine, engine_path.name)
    # Plain replacement, not re.sub: the engine's text is full of backslashes.
    for mark, body in (("/*style*/", style), ("/*page*/", scripts), ("/*engine*/", engine),
                       ("/*module*/", module)):
        if page.count(mark) != 1:
            raise ValueError(f"the template must hold {mark} once")
        page = page.replace(mark, body)
    out_path.parent.mkdir(parents=True, exist_ok=True)
    out_path.write_text(page, encoding="utf-8")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--ui", type=pathlib.Path, default=ROOT / "ui" / "GUI_layout.ui")
    parser.add_argument("--template", type=pathlib.Path, default=HERE / "page.html")
    parser.add_argument("--deps", type=pathlib.Path, default=ROOT / "build" / "web-deps",
                        help="prefix of the WebAssembly libraries (scripts/web-deps.sh), for their versions")
    args = parser.parse_args(argv)
    try:
        build(args.template, args.ui, args.engine, args.out, args.deps)
    except (OSError, KeyError, ValueError) as e:
        print(f"build_page.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
