"""Walks the program with a real AT-SPI client and fails on any focusable control that a
screen reader could not tell apart: one without a name or without a role.

Run under a D-Bus session bus of its own and an X server (atspi_walk.sh sets both up) with
Debian's python3 and pyatspi. It starts the accessibility bus, then the program on the xcb
platform, and visits the menu, the chapter browser, a practice window and an exam window,
driving them with keys and with `--command` as a launcher would."""

import os
import subprocess
import sys
import time

PROGRAM = sys.argv[1]
TIMEOUT = 60  # seconds any one window may take to appear
VERBOSE = bool(os.environ.get("QIMING_ATSPI_VERBOSE"))  # lists every object visited


def run_quietly(args):
    return subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def start_accessibility_bus():
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    ask = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
           "org.a11y.Bus.GetAddress"]
    deadline = time.monotonic() + TIMEOUT
    while run_quietly(ask) != 0:
        if time.monotonic() > deadline:
            sys.exit("the accessibility bus did not start")
        time.sleep(0.2)
    return launcher


launcher = start_accessibility_bus()
import pyatspi  # noqa: E402  (connects to the bus started above)

env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
program = subprocess.Popen([PROGRAM], env=env)
failures = []


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == program.pid:
                return app
        except Exception:
            pass
    return None


def fresh(node):
    try:
        node.clearCache()
    except Exception:
        pass
    return node


def nodes(node, depth=0):
    """Every object below `node` that is showing; a table's cells are its content, not controls."""
    yield node
    if depth > 40:
        return
    try:
        role = node.getRole()
        count = node.childCount
    except Exception:
        return
    if role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST_BOX):
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from nodes(fresh(child), depth + 1)


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)


def window_named(name):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if program.poll() is not None:
            sys.exit("the program ended early (exit code %s)" % program.returncode)
        app = application()
        if app is not None:
            fresh(app)
            for i in range(app.childCount):
                window = fresh(app.getChildAtIndex(i))
                try:
                    if window is not None and name in window.name and showing(window):
                        return window
                except Exception:
                    pass
        time.sleep(0.3)
    titles = []
    app = application()
    if app is not None:
        titles = [app.getChildAtIndex(i).name for i in range(app.childCount)]
    sys.exit("no window named %r appeared (windows: %r)" % (name, titles))


def check(window, place, expect_roles=()):
    focusable = 0
    seen_roles = set()
    for node in nodes(window):
        if VERBOSE:
            try:
                print("  %s %r focusable=%s showing=%s children=%d" % (node.getRoleName(), node.name,
                      node.getState().contains(pyatspi.STATE_FOCUSABLE), showing(node), node.childCount))
            except Exception as e:
                print("  ?", e)
        try:
            if not showing(node) or not node.getState().contains(pyatspi.STATE_FOCUSABLE):
                continue
            role = node.getRole()
            name = node.name
        except Exception:
            continue
        focusable += 1
        seen_roles.add(role)
        if role in (pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN):
            failures.append("%s: a focusable control named %r has no role" % (place, name))
        if not name.strip():
            failures.append("%s: a focusable %s has no name" % (place, node.getRoleName()))
    if focusable == 0:
        failures.append("%s: no focusable control found" % place)
    for role in expect_roles:
        if role not in seen_roles:
            failures.append("%s: no focusable %s" % (place, pyatspi.Role(role).value_nick if hasattr(pyatspi.Role(role), "value_nick") else role))
    print("%s: %d focusable controls checked" % (place, focusable), flush=True)
    return focusable


def named(window, role, name):
    for node in nodes(window):
        try:
            if node.getRole() == role and node.name == name:
                return node
        except Exception:
            pass
    return None


def keys(*names):
    for key in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        time.sleep(0.4)


def command(name):
    subprocess.run([PROGRAM, "--command", name], env=env, check=True, timeout=TIMEOUT,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


try:
    menu = window_named("启明学堂")
    check(menu, "menu", [pyatspi.ROLE_LIST_ITEM])
    tile = named(menu, pyatspi.ROLE_LIST_ITEM, "章节练习")
    if tile is None:
        failures.append("menu: no list item 章节练习")
    elif not tile.description:
        failures.append("menu: the item 章节练习 has no description")

    command("lx")
    browser = window_named("科目名称")
    check(browser, "chapter browser", [pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TABLE])
    # The third row is a section: Enter practises its new questions.
    keys("Down", "Down", "Down", "Return")
    practice = window_named("练习")
    check(practice, "practice window", [pyatspi.ROLE_PUSH_BUTTON])
    keys("Escape")
    window_named("科目名称")
    keys("Escape")
    time.sleep(1)

    command("mnks")
    exam = window_named("正在答卷")
    check(exam, "exam window", [pyatspi.ROLE_PUSH_BUTTON])
    numbered = named(exam, pyatspi.ROLE_CHECK_BOX, "1") or named(exam, pyatspi.ROLE_PUSH_BUTTON, "1")
    if numbered is not None:
        failures.append("exam window: question button 1 tells no state")
finally:
    program.kill()
    program.wait()
    launcher.terminate()
    launcher.wait()

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("every focusable control has a name and a role")
