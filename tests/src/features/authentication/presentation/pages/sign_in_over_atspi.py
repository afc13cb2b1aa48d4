#!/usr/bin/env python3
"""Signs in through the accessibility tree, as a screen reader user would.

Finds the application with the given process id on the AT-SPI bus, checks that the sign-in
screen names its heading, fields and buttons, types into the fields it focuses through the bus,
presses Enter in the password field and waits for the navigation shell, whose buttons must all be named as well.

Usage: sign_in_over_atspi.py <pid> <user name> <password> <first section name>
Exits 0 when every step held; otherwise prints the step that failed and exits 1.
"""
import sys
import time

import pyatspi

TIMEOUT_S = 30


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT_S):
    """probe's first true answer, asked again every 100 ms until timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            answer = probe()
        except Exception:  # nodes come and go while the views change
            answer = None
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


class Snapshot:
    """The nodes on screen under root, with their roles and names, read in one walk.

    Every question to a node is a round trip to the application, answered between its frames:
    the walk asks each node once for its state, role and name, and does not go below a node that
    is not showing, since none of its descendants shows either."""

    def __init__(self, root):
        self.nodes = []
        pending = [child for child in root]
        while pending:
            node = pending.pop()
            if node is None or not showing(node):
                continue
            self.nodes.append((node, node.getRole(), node.name))
            pending.extend(node)

    def named(self, roles, name):
        return next((node for node, role, node_name in self.nodes if role in roles and node_name == name), None)

    def unnamed_buttons(self):
        return [node for node, role, name in self.nodes if role in BUTTON_ROLES and not name]


def wait_for_all(what, root, expected):
    """A snapshot of root in which every (roles, name) of expected shows, taken again until one does."""
    missing = []

    def complete():
        snapshot = Snapshot(root)
        missing[:] = [name for roles, name in expected if snapshot.named(roles, name) is None]
        return None if missing else snapshot
    try:
        return wait_for(what, complete)
    except Failure:
        raise Failure("timed out waiting for %s: %s not shown" % (what, ", ".join('"%s"' % name for name in missing)))


def described(buttons):
    """Where each of buttons sits: the names of its nearest named ancestors."""
    def place(node):
        names = []
        parent = node.parent
        while parent is not None and len(names) < 3:
            if parent.name:
                names.append(parent.name)
            parent = parent.parent
        return " in ".join(names) or "(no named ancestor)"
    return "; ".join(sorted(set(place(button) for button in buttons)))


def fill(node, text):
    """Gives node the keyboard and types text on the X server's keyboard."""
    node.queryComponent().grabFocus()
    wait_for("the keyboard in %s" % node.name, lambda: node.getState().contains(pyatspi.STATE_FOCUSED))
    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)


RETURN_KEYSYM = 0xFF0D
TEXT_ROLES = (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)
BUTTON_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)


def main(pid, user, password, first_section):
    app = wait_for("the application on the accessibility bus", lambda: application(pid))

    sign_in = wait_for_all("the sign-in screen", app, [
        ((pyatspi.ROLE_HEADING,), "Sign in"),
        ((pyatspi.ROLE_PANEL,), "Sign in"),
        (TEXT_ROLES, "Username"),
        (TEXT_ROLES, "Password"),
        (BUTTON_ROLES, "Next"),
        (BUTTON_ROLES, "Show Password"),
        (BUTTON_ROLES, "Language"),
        ((pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL), "Use your Tolvex account"),
    ])
    user_field = sign_in.named(TEXT_ROLES, "Username")
    password_field = sign_in.named(TEXT_ROLES, "Password")
    if password_field.getRole() != pyatspi.ROLE_PASSWORD_TEXT:
        raise Failure("the password field is a %s, not a password text" % password_field.getRoleName())
    unnamed = sign_in.unnamed_buttons()
    if unnamed:
        raise Failure("the sign-in screen has %d unnamed buttons: %s" % (len(unnamed), described(unnamed)))

    fill(user_field, user)
    fill(password_field, password)
    wait_for("the typed user name", lambda: user_field.queryText().getText(0, -1) == user)
    wait_for("the typed password", lambda: password_field.queryText().characterCount == len(password))
    # Enter in the password field signs in, as the form promises.
    pyatspi.Registry.generateKeyboardEvent(RETURN_KEYSYM, None, pyatspi.KEY_SYM)

    shell = wait_for_all('the shell named "%s"' % first_section, app, [
        ((pyatspi.ROLE_PANEL,), first_section),
        (BUTTON_ROLES, first_section),
        (BUTTON_ROLES, "User Settings"),
    ])
    unnamed = shell.unnamed_buttons()
    if unnamed:
        raise Failure("the shell has %d unnamed buttons: %s" % (len(unnamed), described(unnamed)))


if __name__ == "__main__":
    try:
        main(int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4])
    except Failure as failure:
        print("accessibility check failed: %s" % failure, flush=True)
        sys.exit(1)
    print("accessibility check passed", flush=True)
