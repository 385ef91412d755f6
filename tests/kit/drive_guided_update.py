#!/usr/bin/python3
"""Walks the installed kit's guide as an operator does, through the accessibility bus as a
screen reader or a GUI test tool reaches it: Flashguide's pages, Panelflash's update of the LCD
CPU, Coreflash's load of the Main CPU, and Done. Each window is found by its title and each control
by its accessible name; the loaders' outcomes are read from their status lines.

Usage: drive_guided_update.py KIT-FOLDER WORK-FOLDER [DEVICE-COMMANDS]
With DEVICE-COMMANDS, the file through which a virtual VX9KR takes its commands (vx9kr-sim
--headless), the walk switches the device to boot mode at Step 4, as the page tells the operator.
Exits 0 when the whole walk went as the operator expects, 1 with the reason otherwise."""

import os
import subprocess
import sys
import time

import pyatspi

STEP_LIMIT_S = 30       # for a window or a control to appear
UPDATE_LIMIT_S = int(os.environ.get("VX9KR_UPDATE_LIMIT_S", "400"))    # for a loader's whole update of the simulated device


class WalkFailed(Exception):
    pass


def wait_for(what, find, limit_s=STEP_LIMIT_S):
    """The first thing `find` gives that is not None, asked every tenth of a second."""
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # a window that goes away while it is searched
            found = None
        if found is not None:
            return found
        time.sleep(0.1)
    raise WalkFailed(f"no {what} within {limit_s} s")


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find_all(root, role, name):
    """Every showing control of `role` called `name` below `root`, in the order of the tree."""
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        if node.getRole() == role and node.name == name and showing(node):
            found.append(node)
        stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
    return found


def find(root, role, name):
    """The first showing control of `role` called `name` below `root`."""
    found = find_all(root, role, name) if root is not None else []
    return found[0] if found else None


def press(app_name, button):
    control = wait_for(f"button '{button}' in {app_name}",
                       lambda: find(application(app_name), pyatspi.ROLE_PUSH_BUTTON, button))
    wait_for(f"button '{button}' enabled",
             lambda: control if control.getState().contains(pyatspi.STATE_ENABLED) else None)
    control.queryAction().doAction(0)


def next_page(title, next_title):
    """Next on the guide's page `title`, until `next_title` shows.

    On a machine busy with other desktops a press that reaches the guide while it comes back from
    a loader can be lost; it is pressed again only while the guide still shows `title`, so that
    no page is skipped."""
    for _ in range(3):
        press("Flashguide", "Next >")
        try:
            page(next_title, limit_s=10)
            return
        except WalkFailed:
            page(title)
    page(next_title)


def page(title, limit_s=STEP_LIMIT_S):
    wait_for(f"guide page '{title}'",
             lambda: find(application("Flashguide"), pyatspi.ROLE_LABEL, title), limit_s)
    print(f"guide: {title}", flush=True)


def status_becomes(app_name, text, limit_s):
    seen = [None]

    def status():
        # The status line is called by its label's text and says what it shows as its
        # description; the label itself says nothing more.
        app = application(app_name)
        name = "Status" if app_name == "Panelflash" else "Status :"
        lines = find_all(app, pyatspi.ROLE_LABEL, name) if app is not None else []
        said = [line.description for line in lines if line.description]
        seen[0] = said[0] if said else seen[0]
        return True if text in said else None

    try:
        wait_for(f"'{text}' in {app_name}'s status line", status, limit_s)
    except WalkFailed as failure:
        raise WalkFailed(f"{failure}; it says '{seen[0]}'") from None
    print(f"{app_name}: {text}", flush=True)


def close_window(title):
    """A close request through the window manager, as the close box gives it.

    The request goes to the window of that title itself, never to whichever window has the
    focus: a key sent once the window has gone would reach the guide behind it and ask it to
    close. It is asked again while a shown window of that title remains."""
    deadline = time.monotonic() + STEP_LIMIT_S
    while time.monotonic() < deadline:
        subprocess.run(["wmctrl", "-F", "-c", title], timeout=STEP_LIMIT_S)
        time.sleep(0.5)
        shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               capture_output=True, timeout=STEP_LIMIT_S)
        if shown.returncode != 0:
            return
    raise WalkFailed(f"the window '{title}' could not be closed")


def switch_device(commands, command):
    """What the operator does with the device's own switches, on a device that has none."""
    if commands is not None:
        # Not waiting for a device that is gone: it fails at once instead.
        device = os.open(commands, os.O_WRONLY | os.O_NONBLOCK)
        try:
            os.write(device, (command + "\n").encode())
        finally:
            os.close(device)
        print(f"device: {command}", flush=True)


def walk(kit, work, device_commands):
    guide = subprocess.Popen([os.path.join(kit, "Flashguide")], cwd=work)
    try:
        page("Step 1")
        press("Flashguide", "Next >")
        page("Step 2")
        press("Flashguide", "Next >")

        # Step 3 is Panelflash's own window.
        wait_for("Panelflash", lambda: find(application("Panelflash"), pyatspi.ROLE_DIALOG,
                                             "Panelflash"))
        press("Panelflash", "Start")
        press("Panelflash", "OK")  # "Start LCD firmware update?"
        status_becomes("Panelflash", "Complete!", UPDATE_LIMIT_S)
        press("Panelflash", "Close")

        page("Step 4")
        switch_device(device_commands, "power boot")
        next_page("Step 4", "Step 5")
        press("Flashguide", "Next >")

        # Step 6 is Coreflash's own window.
        wait_for("Coreflash", lambda: find(application("Coreflash"), pyatspi.ROLE_DIALOG,
                                            "Version up Program for VX9KR"))
        press("Coreflash", "Load")
        status_becomes("Coreflash", "Complete! Please, restart.", UPDATE_LIMIT_S)
        close_window("Version up Program for VX9KR")

        page("Step 7")
        next_page("Step 7", "Step 8")
        press("Flashguide", "Done")
        code = guide.wait(timeout=STEP_LIMIT_S)
        if code != 0:
            raise WalkFailed(f"Flashguide ended with {code}")
    finally:
        if guide.poll() is None:
            guide.kill()


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        walk(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)
    except (WalkFailed, subprocess.SubprocessError, OSError) as failure:
        print(f"drive_guided_update: {failure}", file=sys.stderr)
        return 1
    print("drive_guided_update: the guided update went through", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
