#!/usr/bin/env python3
"""Assembles Orbilo's page from its sources, the desktop window's export and
the core built as WebAssembly:

  make_page.py --sources web --window <export folder> --core <orbilo-core.js>
               --svg-icon <icon.svg> --out build/web

The controls are written into index.html and their places and sizes into
orbilo.css from the window's control table (window.json of
orbilo_export_window), never from a second table: the wide view draws the
window pixel for pixel in units of --px, and below the width where it fits,
the touch view lays the same controls out in one column for touch, row by
row in the table's order, part by part (form.json). The numbers the core's
session gives fields, instructions and commands come from form.json too. The service
worker gets the list of every file of the page and a version made of their
contents.
"""

import argparse
import hashlib
import html
import json
import re
import pathlib
import shutil
import subprocess
import sys

# Files of the page besides the generated ones, copied as they are.
COPIED = ["start.js", "orbilo.js"]
PICTURES = ["wheel.png", "exit.png", "question.png", "icon-32.png"]
ICON_SIZES = [192, 512]
# The manifest's pictures of the page for the install sheet (made by
# scripts/screenshot.sh web), by form factor.
SCREENSHOTS = {"narrow": "phone.png", "wide": "desktop.png"}
# A window pixel is 1.5 CSS pixels at the browser's default text size (16
# pixels): the window's 11-pixel text reads at 16.5 pixels, and the window
# grows with the reader's text size and zoom.
PX_PER_REM = 16 / 1.5  # exactly 0.09375 rem per window pixel
# Room beside the window in the wide view, in window pixels: its margins and
# a vertical scroll bar.
WIDE_MARGIN = 16 + 12


def fail(message):
    print(f"make_page.py: {message}", file=sys.stderr)
    sys.exit(1)


def text(value):
    return html.escape(value, quote=True)


def aria_keys(portable):
    """Qt's portable key text ("Ctrl+Shift+A") as aria-keyshortcuts wants it."""
    names = {"Ctrl": "Control", "Meta": "Meta", "Alt": "Alt", "Shift": "Shift"}
    return "+".join(names.get(part, part) for part in portable.split("+"))


def caption_html(value):
    """A caption's text with each word in a span of its own; the blanks stay
    between them, so the label's text is unchanged. Where a word must wrap
    (over a narrow field of the touch view), it wraps after a slash."""
    def word(m):
        return f'<span class="w">{text(m.group()).replace("/", "/<wbr>")}</span>'
    return re.sub(r"\S+", word, value)


def control_html(c, keys, form):
    """One control of the table as HTML, with the numbers the core's session
    gives its field, its instruction or its command (`form`, form.json)."""
    name = c["name"]
    attrs = [f'id="{name}"']
    fields = {f["name"]: i for i, f in enumerate(form["fields"])}
    instructions = {label: i for i, label in enumerate(form["instructions"])}
    commands = {command["button"]: (i, command["instruction"]) for i, command in enumerate(form["commands"])}
    if name in fields:
        attrs.append(f'data-field="{fields[name]}"')
    if name in instructions:
        attrs.append(f'data-instruction-number="{instructions[name]}"')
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
    if name in commands:
        attrs.append(f'data-command="{commands[name][0]}"')
    elif c["click"]:
        attrs.append(f'data-click="{c["click"]}"')
    kind = c["kind"]
    before = ""
    if kind == "label":
        classes.append("label")
        content = text(c["text"] or "")
        if c.get("words"):
            classes.append("caption")
            content = caption_html(c["text"])
        if c["result"]:
            classes.append("result")
            described = f"{name}-about"
            attrs.append(f'aria-describedby="{described}"')
            return (f'<output {" ".join(attrs)} class="{" ".join(classes)}">{content}</output>'
                    f'<span id="{described}" hidden>{text(c["accessible"])}</span>')
        return f'<span {" ".join(attrs)} class="{" ".join(classes)}">{content}</span>'
    if kind == "edit":
        classes.append("edit")
        # Every field of input A and B takes a pasted position by its key.
        attrs.append(f'aria-keyshortcuts="{aria_keys(keys["pastePosition"])}"')
        if c["flat"]:
            classes.append("flat")
        attrs += ['type="text"', 'inputmode="numeric"', f'maxlength="{c["maxLength"]}"',
                  'autocomplete="off"', 'autocorrect="off"', 'autocapitalize="off"',
                  'spellcheck="false"']
        if c["tab"] == 0:
            attrs.append("data-focus-at-start")
        before = f'<label for="{name}" class="sr">{text(c["accessible"])}</label>'
        return f'{before}<input {" ".join(attrs)} class="{" ".join(classes)}">'
    if kind in ("bitButton", "speedButton"):
        classes.append("bit" if kind == "bitButton" else "speed")
        attrs.insert(1, 'type="button"')
        attrs.append(f'aria-label="{text(c["accessible"])}"')
        # A command's instruction: the label that says what the button does.
        if name in commands and commands[name][1]:
            attrs.append(f'data-instruction="{commands[name][1]}"')
        # Tab reaches only the tab stops; the others take the focus from a
        # click (bit buttons) or never (speed buttons, see orbilo.js).
        if c["tab"] < 0 or c["clickFocus"]:
            attrs.append('tabindex="-1"')
        if kind == "bitButton":
            # Low: the window's texts come first.
            content = f'<img src="{c["picture"]}.png" alt="" draggable="false" fetchpriority="low">'
        else:
            content = text(c["text"] or "")
        return f'<button {" ".join(attrs)} class="{" ".join(classes)}">{content}</button>'
    if kind == "bevel":
        classes.append("bevel")
        return f'<hr {" ".join(attrs)} class="{" ".join(classes)}">'
    fail(f"{name}: unknown kind {kind}")
    return ""


# A clipboard with a sheet on it, drawn in the text's colour.
CLIPBOARD_SVG = ('<svg viewBox="0 0 24 24" width="24" height="24" aria-hidden="true" focusable="false">'
                 '<path fill="none" stroke="currentColor" stroke-width="2" stroke-linejoin="round" '
                 'd="M8 4H6a1 1 0 0 0-1 1v15a1 1 0 0 0 1 1h12a1 1 0 0 0 1-1V5a1 1 0 0 0-1-1h-2"/>'
                 '<rect x="8" y="2.5" width="8" height="4" rx="1" fill="none" stroke="currentColor" stroke-width="2"/>'
                 '<path stroke="currentColor" stroke-width="2" stroke-linecap="round" d="M9 11h6M9 15h6"/></svg>')


def tape_words(words):
    """The history's words (form.json's "tape", the core's) for the page's
    placeholders: @TAPE_COPY_CHOSEN@ and so on, without the desktop's '&'.
    @TAPE_PUT_BACK@ is what the two put-back buttons share ("Terug naar
    invoer")."""
    out = {}
    for name, value in words.items():
        key = "@TAPE_" + re.sub(r"(?<!^)(?=[A-Z])", "_", name).upper() + "@"
        out[key] = text(value.replace("&", ""))
    out["@TAPE_PUT_BACK@"] = text(words["putBackA"].replace("&", "").rsplit(" ", 1)[0])
    return out


def paste_position_buttons(window, form):
    """The touch view's button of "Positie plakken" for each input row, by
    the name of the row's last field (it follows that field in the document,
    and so in the keyboard's order): a thumb has no Ctrl+Shift+V. A clipboard
    drawn on it; its name, with its row's, for screen readers and as its
    tooltip; the field of its row it reads into."""
    fields = {f["name"]: (i, f["kind"]) for i, f in enumerate(form["fields"])}
    rows = {}
    for c in window["controls"]:
        if c["kind"] == "edit" and fields[c["name"]][1] != "result":
            rows.setdefault(fields[c["name"]][1], []).append(c)
    name = text(form["pastePosition"])
    buttons = {}
    for edits in rows.values():
        row = text(edits[0]["accessible"].split(",")[0].strip())
        label = f"{name} in {row[:1].lower() + row[1:]}"
        buttons[edits[-1]["name"]] = (
            f'<button type="button" class="paste-position" data-paste-position="{fields[edits[0]["name"]][0]}"'
            f' aria-label="{label}" title="{label}">{CLIPBOARD_SVG}</button>')
    return buttons


def px(n):
    return "0" if n == 0 else f"calc({n:g} * var(--px))"


def control_css(c, pictures):
    """The place and size of one control; labels grow with their text."""
    rules = [f"left: {px(c['left'])}", f"top: {px(c['top'])}", f"height: {px(c['height'])}"]
    if c["kind"] == "label":
        rules.append(f"line-height: {px(c['height'])}")
        if c.get("words"):
            rules.append(f"width: {px(c['width'])}")
    else:
        rules.append(f"width: {px(c['width'])}")
    out = f"#{c['name']} {{ {'; '.join(rules)}; }}\n"
    # Each word of a caption centred where the window's face puts its centre.
    for i, word in enumerate(c.get("words", []), start=1):
        out += f"#{c['name']} .w:nth-child({i}) {{ left: {px(word['left'] + word['width'] / 2)}; }}\n"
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


def touch_rows(window, form):
    """The touch view's rows, from the control table's order, part by part:
    a heading on a row of its own over the whole width; the fields of a part
    on one row, its clear button first, under their caption's words; each
    result on a row of its own, beside a label on its line before it; a
    bevel on a row of its own; each command's button over the whole width,
    its instruction on it; the window's own buttons on one row, at both ends.
    Returns the CSS placing each control; the message of a page that cannot
    compute takes the rows of the commands on input A."""
    controls = {c["name"]: c for c in window["controls"]}
    fields = {f["name"]: f["kind"] for f in form["fields"]}
    commands = {c["button"]: c["instruction"] for c in form["commands"]}
    instruction_of = {label: button for button, label in commands.items() if label}
    parts = {}
    for entry in form["parts"]:
        parts.setdefault(entry["part"], []).append(controls[entry["control"]])
    place = {}  # name -> (row, column or None)
    row = 0
    command_rows = []

    def new_row():
        nonlocal row
        row += 1
        return row

    last_edits = set(paste_position_buttons(window, form))
    paste_rows = []
    for members in parts.values():
        names = [c["name"] for c in members]
        caption = next((c for c in members if c.get("words")), None)
        entries = [c for c in members if c["kind"] == "edit" or c["kind"] == "speedButton"]
        own_buttons = [c for c in members if c["kind"] == "bitButton" and c["name"] not in commands]
        fields_row = None
        for i, c in enumerate(members):
            name = c["name"]
            if name in place:
                continue
            if c["kind"] in ("edit", "speedButton"):
                if fields_row is None:
                    if caption is not None:
                        place[caption["name"]] = (new_row(), None)
                    fields_row = new_row()
                column = 1 if c["kind"] == "speedButton" else 2 + [e for e in entries if e["kind"] == "edit"].index(c)
                place[name] = (fields_row, str(column))
                if name in last_edits:
                    paste_rows.append((name, fields_row + 1))
            elif c is caption:
                place[name] = (new_row(), None)
            elif c["kind"] == "bitButton" and name in commands:
                place[name] = (new_row(), None)
                if members is parts.get("commands"):
                    command_rows.append(row)
            elif name in instruction_of:
                place[name] = place[instruction_of[name]]
            elif c["kind"] == "bitButton":
                if own_buttons and c is own_buttons[0]:
                    shared = new_row()
                else:
                    shared = place[own_buttons[0]["name"]][0]
                last = c is own_buttons[-1] and len(own_buttons) > 1
                place[name] = (shared, "-2; justify-self: end" if last else "1")
            elif c["kind"] == "bevel":
                place[name] = (new_row(), None)
            elif c["blue"]:
                place[name] = (new_row(), "1 / -1")
            elif fields.get(name) == "result":
                place[name] = (new_row(), None)
            else:
                # A label before a result on its line shares the result's row.
                after = members[i + 1] if i + 1 < len(members) else None
                if after is not None and fields.get(after["name"]) == "result" and after["top"] == c["top"]:
                    place[name] = (new_row(), "2")
                    place[after["name"]] = (row, "3 / -1")
                else:
                    place[name] = (new_row(), None)
    css = ""
    for c in window["controls"]:
        r, column = place[c["name"]]
        selector = f"#{c['name']} .w" if c.get("words") else f"#{c['name']}"
        css += f"{selector} {{ grid-row: {r};" + (f" grid-column: {column};" if column else "") + " }\n"
    if command_rows:
        css += f".start-failure {{ grid-row: {min(command_rows)} / {max(command_rows) + 1}; }}\n"
    for name, r in paste_rows:
        css += f"#{name} + .paste-position {{ grid-row: {r} / span 2; }}\n"
    return css


def render(svg, size, path):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(path), str(svg)], check=True)


def on_plate(svg, colour):
    """The icon's drawing at 5/8 of a square plate of `colour`: inside the
    circle of 80 % that every mask keeps."""
    root = re.search(r"<svg\b[^>]*>", svg)
    view_box = re.search(r'viewBox="([^"]*)"', root.group())
    end = svg.rindex("</svg>")
    if view_box is None:
        fail("the SVG icon has no viewBox")
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
            f'<rect width="512" height="512" fill="{colour}"/>'
            f'<svg x="96" y="96" width="320" height="320" viewBox="{view_box.group(1)}">'
            f"{svg[root.end():end]}</svg></svg>\n")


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
    form = json.loads((args.window / "form.json").read_text(encoding="utf-8"))
    buttons = paste_position_buttons(window, form)
    controls = "\n".join(control_html(c, keys, form) + (f"\n{buttons[c['name']]}" if c["name"] in buttons else "")
                         for c in window["controls"])
    page = (args.sources / "index.html").read_text(encoding="utf-8")
    # The information text separates its lines with carriage returns.
    information = text(window["information"].replace("\r", "\n"))
    for key, value in {"@TITLE@": text(window["title"]),
                       "@APPLICATION_TITLE@": text(window["applicationTitle"]),
                       "@INFORMATION@": information,
                       "@RAN_LAST@": text(window["ranLast"]),
                       "@CONTROLS@": controls, **tape_words(form["tape"])}.items():
        if key not in page:
            fail(f"index.html lacks {key}")
        page = page.replace(key, value)
    (out / "index.html").write_text(page, encoding="utf-8")

    # The wide view from the width where the window and its margins fit.
    wide = f"(min-width: {(window['width'] + WIDE_MARGIN) / PX_PER_REM:.3f}rem)"
    css = (args.sources / "orbilo.css").read_text(encoding="utf-8")
    for key, value in {"@WIDE@": wide, "@NARROW@": f"not all and {wide}",
                       "@PX_PER_REM@": f"{1 / PX_PER_REM:g}"}.items():
        if key not in css:
            fail(f"orbilo.css lacks {key}")
        css = css.replace(key, value)
    geometry = (f".window {{ font-size: {px(window['fontPixelSize'])}; }}\n"
                f".red-bold {{ font-weight: {'bold' if window['redBoldBold'] else 'normal'}; }}\n")
    geometry += "".join(control_css(c, pictures) for c in window["controls"])
    if window["redBoldPixelSize"] != 13:
        geometry = geometry.replace(f"font-size: {px(13)}", f"font-size: {px(window['redBoldPixelSize'])}")
    css += f"@media {wide} {{\n{geometry}}}\n"
    css += f"@media not all and {wide} {{\n{touch_rows(window, form)}}}\n"
    (out / "orbilo.css").write_text(css, encoding="utf-8")

    for name in COPIED:
        shutil.copyfile(args.sources / name, out / name)
    core_js = args.core
    core_wasm = core_js.with_suffix(".wasm")
    # The core's glue compiled whole while it is fetched, off the page's
    # thread, by engines that take the hint (V8), not function by function on
    # the page's first command.
    (out / "orbilo-core.js").write_text("//# allFunctionsCalledOnLoad\n" + core_js.read_text(encoding="utf-8"),
                                        encoding="utf-8")
    shutil.copyfile(core_wasm, out / "orbilo-core.wasm")

    manifest = json.loads((args.sources / "manifest.webmanifest").read_text(encoding="utf-8"))
    shutil.copyfile(args.svg_icon, out / "icon.svg")
    for size in ICON_SIZES:
        render(args.svg_icon, size, out / f"icon-{size}.png")
    # Android's maskable icon and the icon of an iOS home screen: the drawing
    # on the window's face, inside the circle that a mask leaves whole.
    plate = out.parent / f"{out.name}-plate.svg"
    plate.write_text(on_plate(args.svg_icon.read_text(encoding="utf-8"), manifest["background_color"]),
                     encoding="utf-8")
    render(plate, 512, out / "icon-maskable-512.png")
    render(plate, 180, out / "apple-touch-icon.png")
    plate.unlink()

    manifest["icons"] = [
        {"src": "icon.svg", "sizes": "any", "type": "image/svg+xml"},
        {"src": "icon-32.png", "sizes": "32x32", "type": "image/png"},
    ] + [{"src": f"icon-{s}.png", "sizes": f"{s}x{s}", "type": "image/png"} for s in ICON_SIZES] + [
        {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"}]
    shots = out / "screenshots"
    shots.mkdir()
    manifest["screenshots"] = []
    for form_factor, name in SCREENSHOTS.items():
        shutil.copyfile(args.sources / "screenshots" / name, shots / name)
        width, height = png_size(shots / name)
        manifest["screenshots"].append({
            "src": f"screenshots/{name}", "sizes": f"{width}x{height}", "type": "image/png",
            "form_factor": form_factor, "label": f"{window['title']} ({'telefoon' if form_factor == 'narrow' else 'computer'})"})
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
