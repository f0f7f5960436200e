#!/usr/bin/python3
"""Reads the editor's window as a screen reader does, over AT-SPI, and
checks it against what every edition tells: each control's role and name,
the fields' values, a value change as it is announced, the error box.

Usage: accessible-tree.py PID tree TEAM VALUE...   (the twenty field values)
       accessible-tree.py PID step-up FIELD VALUE  (Tab, Tab, Up; FIELD from 1)
       accessible-tree.py PID alert CAPTION MESSAGE
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

STATS = ["HP", "Power", "Speed", "Defence"]
FIELDS = [f"{stat}, member {member}" for member in range(1, 6) for stat in STATS]
# (parent, role, name), in the tree's order; the fields follow the strip.
CONTROLS = [
    ("Tarnwick Editor", "panel", "Actions"),
    ("Actions", "label", "Team Select:"),
    ("Actions", "combo box", "Team Select:"),
    ("Actions", "push button", "Load Rom"),
    ("Actions", "push button", "Save Current"),
    ("Tarnwick Editor", "panel", "Stats"),
    ("Stats", "label", "HP"),
    ("Stats", "label", "Power"),
    ("Stats", "label", "Speed"),
    ("Stats", "label", "Defence"),
    ("Stats", "image", "Team portraits"),
] + [("Stats", "spin button", name) for name in FIELDS]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def application(pid):
    """The editor's application node, once it has joined the registry."""
    for _ in range(200):
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.05)
    sys.exit(f"FAIL: the editor (process {pid}) is not on the accessibility bus")


def main_window(app):
    windows = [w for w in children(app) if w.name == "Tarnwick Editor" and w.getRoleName() != "alert"]
    if len(windows) != 1:
        sys.exit(f"FAIL: {len(windows)} main windows in the tree")
    return windows[0]


def controls(window):
    """(parent name, role, name, node) of each node below the window."""
    found = []

    def walk(node):
        for child in children(node):
            found.append((node.name, child.getRoleName(), child.name, child))
            if child.getRoleName() != "combo box":
                walk(child)

    walk(window)
    return found


def field_nodes(window):
    return [node for _, role, _, node in controls(window) if role == "spin button"]


def value_of(field):
    return field.queryValue().currentValue


def tree(pid, team, values):
    window = main_window(application(pid))
    found = controls(window)
    check([entry[:3] for entry in found] == CONTROLS,
          "the tree differs:\n  " + "\n  ".join(map(str, [entry[:3] for entry in found])))
    for _, role, name, node in found:
        if role == "combo box":
            items = children(node)[0]
            selected = [item.name for item in children(items) if item.getState().contains(pyatspi.STATE_SELECTED)]
            check(selected == [team], f"the team list's value is {selected}, not {team}")
    fields = field_nodes(window)
    for name, field, value in zip(FIELDS, fields, values):
        check(value_of(field) == float(value), f"{name}: value {value_of(field)}, expected {value}")
        text = field.queryText()
        check(text.getText(0, -1) == value, f"{name}: text '{text.getText(0, -1)}', expected '{value}'")
        check(field.queryValue().minimumValue == 0 and field.queryValue().maximumValue == 255, f"{name}: range")


def told_after(keys, source, *kinds):
    """The kinds of event told of the node named `source` after xdotool
    presses `keys`; the first that comes ends the wait."""
    heard = []
    loop = GLib.MainLoop()

    def on_event(event):
        if event.source.name == source:
            heard.append(event.type)
            loop.quit()

    pyatspi.Registry.registerEventListener(on_event, *kinds)
    GLib.timeout_add(200, lambda: subprocess.run(["xdotool", "key", *keys], check=True) and False)
    # Bounded: an event that never comes fails the test, not its time limit.
    GLib.timeout_add_seconds(15, loop.quit)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_event, *kinds)
    return heard


def step_up(pid, number, expected):
    """Tab, Tab reaches field `number`, whose focus is told; Up then steps it,
    and its new value is told."""
    name = FIELDS[number - 1]
    field = field_nodes(main_window(application(pid)))[number - 1]
    check(told_after(["Tab", "Tab"], name, "object:state-changed:focused", "focus:"),
          f"no focus of {name} was told after Tab")
    check(field.getState().contains(pyatspi.STATE_FOCUSED), f"{name} does not have the focus")
    check(told_after(["Up"], name, "object:property-change:accessible-value", "object:value-changed"),
          f"no value change of {name} was told after Up")
    check(value_of(field) == float(expected), f"after Up the value is {value_of(field)}, expected {expected}")


def alert(pid, caption, message):
    app = application(pid)
    alerts = [w for w in children(app) if w.getRoleName() == "alert"]
    check(len(alerts) == 1, f"{len(alerts)} alerts, roles: {[w.getRoleName() for w in children(app)]}")
    if alerts:
        check(alerts[0].name == caption, f"the alert is named '{alerts[0].name}'")
        check(alerts[0].description == message, f"the alert tells '{alerts[0].description}'")


if __name__ == "__main__":
    pid, command, arguments = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    if command == "tree":
        tree(pid, arguments[0], arguments[1:])
    elif command == "step-up":
        step_up(pid, int(arguments[0]), arguments[1])
    elif command == "alert":
        alert(pid, arguments[0], arguments[1])
    else:
        sys.exit(f"unknown command {command}")
    if failures:
        sys.exit("FAIL: " + "\n      ".join(failures))
