#!/usr/bin/env python3
"""Assembles Orbilo's page from its sources, the desktop window's export and
the core built as WebAssembly:

  make_page.py --sources web --window <export folder> --core <orbilo-core.js>
               --svg-icon <icon.svg> --out build/web

The 37 controls are written into index.html and their places and sizes into
orbilo.css from the window's control table (window.json of
orbilo_export_window), never from a second table. The service worker gets the
list of every file of the page and a version made of their contents.
"""

import argparse
import hashlib
import html
import json
import pathlib
import shutil
import subprocess
import sys

# Files of the page besides the generated ones, copied as they are.
COPIED = ["orbilo.js"]
PICTURES = ["wheel.png", "exit.png", "question.png", "icon-32.png"]
ICON_SIZES = [192, 512]


def fail(message):
    print(f"make_page.py: {message}", file=sys.stderr)
    sys.exit(1)


def text(value):
    return html.escape(value, quote=True)


def aria_keys(portable):
    """Qt's portable key text ("Ctrl+Shift+A") as aria-keyshortcuts wants it."""
    names = {"Ctrl": "Control", "Meta": "Meta", "Alt": "Alt", "Shift": "Shift"}
    return "+".join(names.get(part, part) for part in portable.split("+"))


def control_html(c, keys):
    """One control of the table as HTML."""
    name = c["name"]
    attrs = [f'id="{name}"']
    classes = ["c"]
    if c["hand"]:
        classes.append("hand")
    if c["blue"]:
        classes.append("blue")
    if c["redBold"]:
        classes.append("red-bold")
    if c["hint"]:
        attrs.append(f'title="{text(c["hint"])}"')
    if name in keys:
        attrs.append(f'aria-keyshortcuts="{aria_keys(keys[name])}"')
    if c["click"]:
        attrs.append(f'data-click="{c["click"]}"')
    kind = c["kind"]
    before = ""
    if kind == "label":
        classes.append("label")
        content = text(c["text"] or "")
        if c["result"]:
            classes.append("result")
            described = f"{name}-about"
            attrs.append(f'aria-describedby="{described}"')
            return (f'<output {" ".join(attrs)} class="{" ".join(classes)}">{content}</output>'
                    f'<span id="{described}" hidden>{text(c["accessible"])}</span>')
        return f'<span {" ".join(attrs)} class="{" ".join(classes)}">{content}</span>'
    if kind == "edit":
        classes.append("edit")
        if c["flat"]:
            classes.append("flat")
        attrs += ['type="text"', 'inputmode="numeric"', f'maxlength="{c["maxLength"]}"',
                  'autocomplete="off"', 'autocorrect="off"', 'autocapitalize="off"',
                  'spellcheck="false"']
        if c["keyPress"]:
            attrs.append(f'data-key-press="{c["keyPress"]}"')
        if c["digitsOnly"]:
            attrs.append("data-digits-only")
        if c["tab"] == 0:
            attrs.append("autofocus")
        before = f'<label for="{name}" class="sr">{text(c["accessible"])}</label>'
        return f'{before}<input {" ".join(attrs)} class="{" ".join(classes)}">'
    if kind in ("bitButton", "speedButton"):
        classes.append("bit" if kind == "bitButton" else "speed")
        attrs.insert(1, 'type="button"')
        attrs.append(f'aria-label="{text(c["accessible"])}"')
        # Tab reaches only the tab stops; the others take the focus from a
        # click (bit buttons) or never (speed buttons, see orbilo.js).
        if c["tab"] < 0 or c["clickFocus"]:
            attrs.append('tabindex="-1"')
        if kind == "bitButton":
            content = f'<img src="{c["picture"]}.png" alt="" draggable="false">'
        else:
            content = text(c["text"] or "")
        return f'<button {" ".join(attrs)} class="{" ".join(classes)}">{content}</button>'
    if kind == "bevel":
        classes.append("bevel")
        return f'<hr {" ".join(attrs)} class="{" ".join(classes)}">'
    fail(f"{name}: unknown kind {kind}")
    return ""


def px(n):
    return "0" if n == 0 else f"calc({n} * var(--px))"


def control_css(c, pictures):
    """The place and size of one control; labels grow with their text."""
    rules = [f"left: {px(c['left'])}", f"top: {px(c['top'])}", f"height: {px(c['height'])}"]
    if c["kind"] == "label":
        rules.append(f"line-height: {px(c['height'])}")
    else:
        rules.append(f"width: {px(c['width'])}")
    out = f"#{c['name']} {{ {'; '.join(rules)}; }}\n"
    if c["kind"] == "bitButton":
        # Centred with whole pixels, as the window draws it: (22 - 23) / 2
        # rounds toward zero, so a 23-pixel picture loses its last column.
        size = pictures[c["picture"]]
        border = 1
        x = int((c["width"] - size[0]) / 2) - border
        y = int((c["height"] - size[1]) / 2) - border
        out += (f"#{c['name']} img {{ left: {px(x)}; top: {px(y)}; "
                f"width: {px(size[0])}; height: {px(size[1])}; }}\n")
    if c["redBold"]:
        out += f"#{c['name']} {{ font-size: {px(13)}; }}\n"
    return out


def png_size(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG file")
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def check_table(window):
    controls = window["controls"]
    names = [c["name"] for c in controls]
    if len(names) != len(set(names)):
        fail("a control name appears twice in the table")
    # The keyboard order is the order of the document: the tab stops must
    # stand in the table in the order of their places.
    stops = [c["tab"] for c in controls if c["tab"] >= 0 and not c["clickFocus"]]
    if stops != sorted(stops):
        fail(f"the tab stops stand out of order in the table: {stops}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sources", type=pathlib.Path, required=True)
    parser.add_argument("--window", type=pathlib.Path, required=True)
    parser.add_argument("--core", type=pathlib.Path, required=True)
    parser.add_argument("--svg-icon", type=pathlib.Path, required=True)
    parser.add_argument("--out", type=pathlib.Path, required=True)
    args = parser.parse_args()

    window = json.loads((args.window / "window.json").read_text(encoding="utf-8"))
    check_table(window)
    out = args.out
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)

    for name in PICTURES:
        shutil.copyfile(args.window / name, out / name)
    pictures = {p: png_size(out / f"{p}.png") for p in ("wheel", "exit", "question")}

    keys = window["keys"]
    controls = "\n".join(control_html(c, keys) for c in window["controls"])
    page = (args.sources / "index.html").read_text(encoding="utf-8")
    # The information text separates its lines with carriage returns.
    information = text(window["information"].replace("\r", "\n"))
    for key, value in {"@TITLE@": text(window["title"]),
                       "@APPLICATION_TITLE@": text(window["applicationTitle"]),
                       "@INFORMATION@": information,
                       "@CONTROLS@": controls}.items():
        if key not in page:
            fail(f"index.html lacks {key}")
        page = page.replace(key, value)
    (out / "index.html").write_text(page, encoding="utf-8")

    css = (args.sources / "orbilo.css").read_text(encoding="utf-8")
    css += (f"\n.window {{ font-size: {px(window['fontPixelSize'])}; }}\n"
            f".red-bold {{ font-weight: {'bold' if window['redBoldBold'] else 'normal'}; }}\n")
    css += "".join(control_css(c, pictures) for c in window["controls"])
    if window["redBoldPixelSize"] != 13:
        css = css.replace(f"font-size: {px(13)}", f"font-size: {px(window['redBoldPixelSize'])}")
    (out / "orbilo.css").write_text(css, encoding="utf-8")

    for name in COPIED:
        shutil.copyfile(args.sources / name, out / name)
    core_js = args.core
    core_wasm = core_js.with_suffix(".wasm")
    shutil.copyfile(core_js, out / "orbilo-core.js")
    shutil.copyfile(core_wasm, out / "orbilo-core.wasm")

    shutil.copyfile(args.svg_icon, out / "icon.svg")
    for size in ICON_SIZES:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                        str(out / f"icon-{size}.png"), str(args.svg_icon)], check=True)

    manifest = json.loads((args.sources / "manifest.webmanifest").read_text(encoding="utf-8"))
    manifest["icons"] = [
        {"src": "icon.svg", "sizes": "any", "type": "image/svg+xml"},
        {"src": "icon-32.png", "sizes": "32x32", "type": "image/png"},
    ] + [{"src": f"icon-{s}.png", "sizes": f"{s}x{s}", "type": "image/png"} for s in ICON_SIZES]
    (out / "manifest.webmanifest").write_text(
        json.dumps(manifest, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")

    # The service worker precaches every file of the page under a version
    # made of their contents: a new build is a new cache.
    files = sorted(p.name for p in out.iterdir() if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    worker = (args.sources / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace('["@FILES@"]', json.dumps(["./"] + files))
    (out / "sw.js").write_text(worker, encoding="utf-8")


if __name__ == "__main__":
    main()
