"""Orbilo as a screen reader sees it, through the AT-SPI bus.

Run by atspi_test.sh with the program already started on that bus. Finds the
application "orbilo", walks its tree (the window, the command buttons, the
edits and the result labels: names, roles, interfaces), types 2, 30 and 15
into input A through the editable-text interface, presses Convert1 through its
action, and reads the results through the text interface, with the change of
their names and the one change of their texts that screen readers announce,
and which command ran last. Last it presses the exit button, so that the
caller can check that the program ends.

Usage: /usr/bin/python3 atspi_check.py <decimal separator>
"""

import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = "Orbilo vs 2.0"
# The command buttons, in the window's order (top to bottom), by their
# accessible names: the caption next to each picture button.
BUTTONS = [
    "Invoer A wissen",
    "Tijd naar BoogGraden",
    "BoogGraden naar Tijd",
    "Tijd of Graden als Decimaal",
    "Decimaal naar  Min/Sec",
    "Teken e/o Graden als Positie",
    "Invoer B wissen",
    "Als graden optellen",
    "Stoppen",
    "InFo",
]
EDITS = [
    "Invoer A, Dec/Teken",
    "Invoer A, Gr/Uur",
    "Invoer A, Min",
    "Invoer A, Sec",
    "Invoer B, Teken",
    "Invoer B, Grd",
    "Invoer B, Min",
    "Invoer B, Sec",
]
# The result labels by description, with the text each shows at start.
RESULTS = {
    "Resultaat A: sterrenbeeld": "Sterrenbeeld",
    "Resultaat A: tijd of graden": "Tijd/Graden",
    "Resultaat A: decimaal": "",
    "Resultaat B: sterrenbeeld": "Sterrenbeeld",
    "Resultaat B: graden binnen het teken": "Graden",
    "Resultaat B: graden totaal": "Grd.Totaal",
}
BOOG_TIJD = "Resultaat A: tijd of graden"
GRAAD_DEC = "Resultaat A: decimaal"
PRESS_ACTIONS = ("Press", "press", "click")

failures = []


def check(what, actual, expected):
    if actual == expected:
        print(f"ok   {what}: {actual!r}")
    else:
        print(f"FAIL {what}: {actual!r}, expected {expected!r}")
        failures.append(what)


def give_up(message):
    print(f"FAIL {message}")
    sys.exit(1)


def pump(seconds):
    """Runs the main loop (AT-SPI's events) for the given time."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(what, condition, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        pump(0.05)
    give_up(f"waited {seconds} s for {what}")


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)

    def search():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "orbilo":
                return app
        return None

    return wait_for("the application 'orbilo' on the AT-SPI bus", search, 20)


def interfaces(accessible):
    return set(pyatspi.listInterfaces(accessible))


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(names):
        if name in PRESS_ACTIONS:
            action.doAction(i)
            return
    give_up(f"'{accessible.name}' has no press action, only {names}")


def main():
    separator = sys.argv[1]
    renamed = []

    changed = []

    def on_name_change(event):
        renamed.append((event.source.description, event.source.name))

    def on_text_change(event):
        changed.append((event.source.description, event.type.split(":")[-1], event.any_data))

    pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_text_change, "object:text-changed")
    app = find_application()

    # The window: the application's one child, a frame named after the title.
    check("windows of the application", app.childCount, 1)
    frame = app.getChildAtIndex(0)
    check("role of the window", frame.getRoleName(), "frame")
    check("name of the window", frame.name, TITLE)

    children = [frame.getChildAtIndex(i) for i in range(frame.childCount)]
    buttons = [c for c in children if c.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check("command buttons", [b.name for b in buttons], BUTTONS)
    edits = [c for c in children if c.getRole() == pyatspi.ROLE_TEXT]
    check("edits", [e.name for e in edits], EDITS)
    for edit in edits:
        if not {"EditableText", "Text"} <= interfaces(edit):
            check(f"interfaces of '{edit.name}'", sorted(interfaces(edit)), "EditableText, Text")
    labels = [c for c in children if c.getRole() == pyatspi.ROLE_LABEL]
    # Only the results offer their text; they are named after it, and cannot
    # be edited.
    results = {l.description: l for l in labels if "Text" in interfaces(l)}
    check("labels with the text interface", sorted(results), sorted(RESULTS))
    for description, text in RESULTS.items():
        if description not in results:
            continue
        label = results[description]
        check(f"text of '{description}'", text_of(label), text)
        check(f"name of '{description}'", label.name, text)
        check(f"'{description}' read-only",
              label.getState().contains(pyatspi.STATE_READ_ONLY), True)
    if BOOG_TIJD not in results or GRAAD_DEC not in results:
        give_up("no BoogTijd or GraadDec to read")

    # The instruction labels, by their text.
    instructions = {l.name: l for l in labels if "Text" not in interfaces(l)}
    for name in ("Tijd naar BoogGraden", "BoogGraden naar Tijd"):
        if name not in instructions:
            give_up(f"no instruction label '{name}'")
        check(f"description of '{name}' at start", instructions[name].description, "")

    # Input A: 2 hours, 30 minutes, 15 seconds.
    for edit, value in zip(edits[1:4], ("2", "30", "15")):
        edit.queryEditableText().setTextContents(value)
        wait_for(f"'{value}' in '{edit.name}'", lambda e=edit, v=value: text_of(e) == v)
    pump(0.2)
    del changed[:]
    press(buttons[BUTTONS.index("Tijd naar BoogGraden")])

    boog_tijd = results[BOOG_TIJD]
    graad_dec = results[GRAAD_DEC]
    expected_arc = "37\u00b0 33' 45\""
    expected_decimal = f"37{separator}56\u00b0"
    wait_for("the result of Convert1", lambda: text_of(boog_tijd) != "Tijd/Graden")
    check("BoogTijd after Convert1", text_of(boog_tijd), expected_arc)
    check("GraadDec after Convert1", text_of(graad_dec), expected_decimal)
    check("characters of BoogTijd", boog_tijd.queryText().characterCount, len(expected_arc))
    check("name of BoogTijd after Convert1", boog_tijd.name, expected_arc)

    # Screen readers hear of the new results through the change of name.
    for description, value in ((BOOG_TIJD, expected_arc), (GRAAD_DEC, expected_decimal)):
        wait_for(f"the name change of '{description}' to {value!r}",
                 lambda d=description, v=value: (d, v) in renamed, 5)
        print(f"ok   name change announced: {description}: {value!r}")

    # Each changed result is announced once, with the text it had and the one
    # it has, also after the window has laid it out and painted it: once every
    # announcement expected has come, none is there twice and none else.
    announced = {
        BOOG_TIJD: [("delete", "Tijd/Graden"), ("insert", expected_arc)],
        GRAAD_DEC: [("insert", expected_decimal)],
        "Resultaat A: sterrenbeeld": [("delete", "Sterrenbeeld")],
    }

    def heard(description):
        return [(kind, text) for d, kind, text in changed if d == description]

    wait_for("the text changes of the results",
             lambda: all(len(heard(d)) >= len(a) for d, a in announced.items()), 10)
    for description in RESULTS:
        check(f"text changes announced for '{description}'", heard(description),
              announced.get(description, []))

    # Which command ran last, in words as well as in blue.
    wait_for("the description of 'Tijd naar BoogGraden'",
             lambda: instructions["Tijd naar BoogGraden"].description == "Laatst uitgevoerd", 5)
    check("description of 'BoogGraden naar Tijd' after Convert1",
          instructions["BoogGraden naar Tijd"].description, "")

    # The characters lie within the label, each right after the one before.
    x, y, width, height = boog_tijd.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    text = boog_tijd.queryText()
    right = None
    for offset in range(text.characterCount):
        cx, cy, cw, ch = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        inside = (right is None or cx == right) and x <= cx and cw > 0 and \
            cx + cw <= x + width and y <= cy and cy + ch <= y + height
        if not inside:
            check(f"place of character {offset} of BoogTijd in {(x, y, width, height)}",
                  (cx, cy, cw, ch), "within the label, after the one before")
            break
        check(f"character at the middle of character {offset}",
              text.getOffsetAtPoint(cx + cw // 2, cy + ch // 2, pyatspi.DESKTOP_COORDS), offset)
        right = cx + cw

    # Selecting through the text interface selects in the label.
    text.setSelection(0, 4, 7)
    check("selection of BoogTijd", text.getSelection(0)[:2], (4, 7))

    if failures:
        print(f"{len(failures)} check(s) failed: {', '.join(failures)}")
        return 1
    # Leave through the exit button; the caller checks the exit code.
    press(buttons[BUTTONS.index("Stoppen")])
    print("AT-SPI checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
