"""What a screen reader finds of our windows through AT-SPI, and pressing
their buttons through it as a screen reader's user does.

Usage: atspi_check.py install
       atspi_check.py replacer CAPTION TEXT
Prints what it checked; exits 1 with the reason on the first fault.
"""
import sys
import time

import pyatspi

PATIENCE = 20  # seconds


def fail(reason):
    print("FAIL: " + reason, file=sys.stderr)
    sys.exit(1)


def walk(node, depth=0):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def wait_for(what, find):
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes under the walk
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("no " + what)


def application(name):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        return None
    return wait_for("application " + name, find)


def nodes(app, role):
    return [n for n in walk(app) if n.getRole() == role and showing(n)]


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return node.name


def buttons(app):
    return sorted(b.name for b in nodes(app, pyatspi.ROLE_PUSH_BUTTON))


def page(app):
    """(label text, showing button names, focused object)"""
    labels = [text_of(n) for n in nodes(app, pyatspi.ROLE_LABEL)]
    focused = [n for n in walk(app) if n.getState().contains(pyatspi.STATE_FOCUSED)]
    return labels, buttons(app), focused[0] if focused else None


def press(app, name):
    for button in nodes(app, pyatspi.ROLE_PUSH_BUTTON):
        if button.name == name:
            action = button.queryAction()
            if action.getName(0) not in ("click", "press", "activate"):
                fail("%s's first action is %s" % (name, action.getName(0)))
            action.doAction(0)
            return
    fail("no button " + name)


def expect_page(app, label, names, default):
    def find():
        labels, shown, focused = page(app)
        if label in labels and shown == sorted(names) and focused is not None and focused.name == default \
                and focused.description == label:
            return True
        return None
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        try:
            if find():
                print("page '%s': buttons %s, %s focused, described by the page" % (label, sorted(names), default))
                return
        except Exception:
            pass
        time.sleep(0.2)
    labels, shown, focused = page(app)
    fail("expected label '%s', buttons %s, '%s' focused and described; found %s, %s, %s ('%s')" % (
        label, sorted(names), default, labels, shown, focused and focused.name, focused and focused.description))


def check_install():
    app = application("vxr4-install")
    frames = wait_for("frame", lambda: [n for n in walk(app) if n.getRole() == pyatspi.ROLE_FRAME
                                         and n.name == "VXR4 Installation"])
    print("frame '%s' in application '%s'" % (frames[0].name, app.name))
    images = [n.name for n in walk(app) if n.getRole() == pyatspi.ROLE_IMAGE]
    if images != ["VXR4"]:
        fail("banner images %s" % images)
    fields = nodes(app, pyatspi.ROLE_TEXT)
    if len(fields) != 1 or text_of(fields[0]) != "Select 'Install' to enter installation preferences":
        fail("text fields %s" % [text_of(f) for f in fields])
    if fields[0].getState().contains(pyatspi.STATE_EDITABLE):
        fail("the main page's field is editable")
    print("banner image 'VXR4', read-only text field '%s'" % text_of(fields[0]))
    expect_page(app, "VXR4 DEMO 1.0E", ["Help", "Inspect", "Install", "Exit"], "Install")
    press(app, "Install")
    expect_page(app, "Decide folder name for the compiler files",
                ["Help", "Back", "Next", "Exit", "Browse"], "Next")
    field = nodes(app, pyatspi.ROLE_TEXT)[0]
    labelled_by = [text_of(r.getTarget(0)) for r in field.getRelationSet()
                   if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if labelled_by != ["Decide folder name for the compiler files"]:
        fail("the folder field is labelled by %s" % labelled_by)
    if not field.getState().contains(pyatspi.STATE_EDITABLE):
        fail("the folder field is not editable")
    print("folder field labelled by the page, editable: '%s'" % text_of(field))
    press(app, "Exit")


def check_replacer(caption, text):
    app = application("vxr4-replacer")
    boxes = wait_for("box", lambda: [n for n in walk(app) if n.name == caption and showing(n)])
    box = boxes[0]
    if box.getRole() != pyatspi.ROLE_ALERT:
        fail("the box's role is %s" % box.getRoleName())
    labels = [text_of(n) for n in nodes(app, pyatspi.ROLE_LABEL)]
    if text not in labels:
        fail("labels %s" % labels)
    if buttons(app) != ["Cancel", "Retry"]:
        fail("buttons %s" % buttons(app))
    icons = [n.name for n in walk(app) if n.getRole() == pyatspi.ROLE_ICON or n.getRole() == pyatspi.ROLE_IMAGE]
    if icons != ["Information"]:
        fail("icons %s" % icons)
    print("alert '%s': '%s', icon 'Information', buttons Retry and Cancel" % (caption, text))
    press(app, "Cancel")


def main():
    if sys.argv[1] == "install":
        check_install()
    else:
        check_replacer(sys.argv[2], sys.argv[3])


main()
