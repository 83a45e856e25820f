"""A screen reader's view of the window through AT-SPI (Debian's pyatspi): the accessible tree, the events
it announces (focus, objects shown) and keys pressed as a user presses them (through the registry's
XTEST, so that they pass the X server like real ones)."""
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = "Автоматические выключатели в литом корпусе серии РК38"

# How long a step may take on a loaded machine before the test gives up on it.
STEP_SECONDS = 20

KEYS = {
    "Tab": 0xFF09,
    "Return": 0xFF0D,
    "Escape": 0xFF1B,
    "Up": 0xFF52,
    "Down": 0xFF54,
    "Right": 0xFF53,
    "F4": 0xFFC1,
    "space": 0x20,
    "BackSpace": 0xFF08,
}


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def application():
    deadline = time.time() + 30
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == TITLE:
                return app
        time.sleep(0.2)
    sys.exit("the window did not appear on the accessibility bus")


class Heard:
    """What was announced: each event as (kind, role, name, description, source), kind "focus" for an
    object that took the focus, "shown" for one that appeared."""

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(self._focus, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(self._shown, "object:state-changed:showing")
        pyatspi.Registry.registerEventListener(self._typed, "object:text-changed:insert")

    def _add(self, kind, event):
        if not event.detail1:
            return
        source = event.source
        try:
            self.events.append((kind, source.getRoleName(), source.name, source.description, source))
        except Exception:  # an object gone before it was read
            pass

    def _focus(self, event):
        self._add("focus", event)

    def _shown(self, event):
        self._add("shown", event)

    def _typed(self, event):
        self.events.append(("typed", None, None, None, None))

    def listening(self, field):
        """Waits until the window sends its events: it learns of a listener some time after the listener
        is registered. A character typed into field and taken back is heard once it does."""
        deadline = time.time() + STEP_SECONDS
        while time.time() < deadline:
            before = text_of(field)
            self.events.clear()
            self.type(field, "x")
            self.pump(0.3)
            heard = any(event[0] == "typed" for event in self.events)
            self.key("BackSpace")
            while text_of(field) != before and time.time() < deadline:
                self.pump(0.02)
            self.events.clear()
            if heard:
                return
        sys.exit("the window sent no events")

    def pump(self, seconds):
        context = GLib.MainContext.default()
        deadline = time.time() + seconds
        while True:
            while context.pending():
                context.iteration(False)
            if time.time() >= deadline:
                return
            time.sleep(0.02)

    def wait(self, what, test):
        """The first event from now on for which test(kind, role, name, description) holds; the events
        before it are dropped. Exits with what was heard when none comes."""
        deadline = time.time() + STEP_SECONDS
        seen = []
        while time.time() < deadline:
            self.pump(0.05)
            while self.events:
                event = self.events.pop(0)
                seen.append(event[:4])
                if test(*event[:4]):
                    return event
        sys.exit(f"not heard: {what}; heard instead: {seen}")

    def within(self, seconds, test):
        """The first event within seconds for which test(kind, role, name, description) holds, or None
        (the events before it are dropped)."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            self.pump(0.05)
            while self.events:
                event = self.events.pop(0)
                if test(*event[:4]):
                    return event
        return None

    def step(self, what, quiet=0.5):
        """The focus events of one step: the first, and those that follow it until quiet seconds pass
        without another (a grid says itself, then its row)."""
        events = [self.wait(what, lambda k, r, n, d: k == "focus")]
        while True:
            self.pump(quiet)
            more = [event for event in self.events if event[0] == "focus"]
            self.events.clear()
            if not more:
                return events
            events += more

    def focus(self, what, role, name=None):
        return self.wait(what, lambda k, r, n, d: k == "focus" and r == role and (name is None or n == name))

    def key(self, name):
        pyatspi.Registry.generateKeyboardEvent(KEYS[name], None, pyatspi.KEY_SYM)

    def press(self, char):
        """Types one character. A keysym the keyboard map lacks is given a spare key for the moment."""
        code = ord(char)
        pyatspi.Registry.generateKeyboardEvent(code if code < 0x100 else 0x1000000 + code, None, pyatspi.KEY_SYM)

    def type(self, field, text):
        """Types text into field, a character at a time once the field shows the one before. A character
        that the keyboard map lacks goes through a spare key that the registry maps anew for each one;
        now and then such a key press comes to nothing, and it is pressed again."""
        typed = text_of(field)
        for char in text:
            before, typed = typed, typed + char
            for _ in range(5):
                self.press(char)
                deadline = time.time() + 3
                while text_of(field) == before and time.time() < deadline:
                    self.pump(0.02)
                if text_of(field) != before:
                    break
            if text_of(field) != typed:
                sys.exit(f"typed {typed!r}, the field shows {text_of(field)!r}")


def focused(app):
    """The control that has the keyboard, as the tree says (for the start: the window may take the focus
    before a listener is registered, and Qt sends events only while one is)."""
    deadline = time.time() + STEP_SECONDS
    while time.time() < deadline:
        for node in walk(app):
            if node.getRoleName() not in ("frame", "filler") and node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        time.sleep(0.1)
    sys.exit("no control has the keyboard")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)
