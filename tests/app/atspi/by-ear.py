"""Both worked examples filled by keyboard alone, by what a screen reader says: the fields by their
names, each grid row as it is reached (caption and value), the drop-down by its row and its items as the
arrows reach them, the refusal hint as it appears, the model-choice dialog with its question and its two
models; the result texts read back at the end.
    by-ear.py WORKED-EXAMPLES-PROGRAM"""
import json
import subprocess
import sys

from reader import Heard, application, focused, showing, text_of, walk

DIALOG = "Выбор модели выключателя"
QUESTION = (
    "Данными характеристиками обладают несколько типоисполнений выключателей. Для того, чтобы сделать "
    "заказ, предлагаем вам выбрать выключатель, нажав на кнопку необходимого типоисполнения. Либо ничего "
    "не отмечать и довериться нашему менеджеру, отправив полученный опросный лист. Он выберет один из "
    "представленных выключателей в зависимости от наличия на складе/сроков изготовления на заводе ЛОРТ."
)

examples = json.loads(subprocess.check_output([sys.argv[1]]))
failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: {got!r}, expected {wanted!r}")


BREAKERS = "1 Автоматический выключатель *"
ACCESSORIES = "2 Аксессуары *"


def place(cell):
    """The grid and the row (from 0) of a value cell heard, by its table and its description."""
    return cell[4].parent.name, int(cell[3].split(", ")[1].split(" ")[0]) - 1


def values(app, grid):
    table = next(node for node in walk(app) if node.getRoleName() == "table" and node.name == grid)
    cells = [node.name for node in walk(table) if node.getRoleName() == "table cell"]
    return [name.partition(": ")[2] for name in cells[1::2]]


def pick(heard, cell, target):
    """Picks target in the row whose value cell has the focus (cell: what was heard of it); returns what
    is heard next: a cell of a grid, or a button of the dialog when the pick asks for a model."""
    caption, _, value = cell[2].partition(": ")
    heard.key("F4")
    listed = heard.focus(f"the drop-down of {caption}", "list", caption)
    items = [item.name for item in listed[4]]
    if target not in items:
        sys.exit(f"{caption}: {target!r} not offered; offered: {items}")
    # The value the row has is where the list opens, and it is said.
    at = items.index(value) if value in items else -1
    if at >= 0:
        heard.focus(f"the current item of {caption}", "list item", value)
    wanted = items.index(target)
    while at != wanted:
        step = 1 if wanted > at else -1
        heard.key("Down" if step > 0 else "Up")
        at += step
        heard.focus(f"item {at + 1} of {caption}", "list item", items[at])
    heard.key("Return")
    events = heard.step(f"{caption} picked")
    buttons = [event for event in events if event[1] == "push button"]
    return buttons[-1] if buttons else events[-1]


def fill(heard, app, cell, example):
    """Sets every row of both grids to the example's values, going row by row as a user does: to the first
    row not yet right (Down and Up within a grid, Tab into the accessories), then its drop-down. Returns
    the dialog's button when a pick asks for a model, else None."""
    targets = {BREAKERS: example["breaker_texts"], ACCESSORIES: example["accessory_texts"]}
    for _ in range(60):
        pending = [(grid, row) for grid in (BREAKERS, ACCESSORIES)
                   for row, value in enumerate(values(app, grid)) if value != targets[grid][row]]
        if not pending:
            return None
        grid, row = pending[0]
        while place(cell)[0] != grid:
            heard.key("Tab")
            cell = heard.focus(f"a row of {grid}", "table cell")
        while place(cell)[1] != row:
            heard.key("Down" if place(cell)[1] < row else "Up")
            cell = heard.focus(f"row {row + 1} of {grid}", "table cell")
        expect(f"{grid} row {row + 1}'s place", cell[3].split(", ")[1], f"{row + 1} из {len(targets[grid])}")
        cell = pick(heard, cell, targets[grid][row])
        if cell[1] == "push button":
            return cell
    sys.exit("the grids never showed the example")


def tab_to(heard, role, name):
    """Presses Tab until the control is heard; returns the last thing heard at that step."""
    path = []
    for _ in range(30):
        heard.key("Tab")
        events = heard.step("the next control")
        path += [event[1:3] for event in events]
        if any(event[1] == role and event[2] == name for event in events):
            return events[-1]
    sys.exit(f"Tab never reached the {role} {name!r}; heard: {path}")


def window_of(node):
    """The dialog or message box that holds a control."""
    while node is not None and node.getRoleName() not in ("dialog", "alert", "frame"):
        node = node.parent
    return node


def labels(window):
    """The texts a screen reader reads out with a dialog as it opens."""
    return [node.name for node in walk(window) if node.getRoleName() == "label" and node.name]


def texts(app):
    by_name = {node.name: node for node in walk(app) if node.getRoleName() == "text"}
    return text_of(by_name["Описание"]), text_of(by_name["Структурный состав"])


heard = Heard()
app = application()
start = focused(app)
expect("the control first heard", (start.getRoleName(), start.name), ("text", "Наименование организации"))
heard.listening(start)

# A character the questionnaire cannot keep is refused, and the hint is said as it appears.
hint = None
for _ in range(5):
    heard.press("ä")
    hint = heard.within(3, lambda k, r, n, d: k == "shown" and r == "notification")
    if hint is not None or any(node.getRoleName() == "notification" and showing(node) for node in walk(app)):
        break
if hint is None:
    sys.exit("the refusal hint was not heard")
expect("the refusal hint", hint[2],
       "Символ «ä» (U+00E4) нельзя сохранить в опросном листе (кодировка Windows-1251)")

customer = examples["customer"]
heard.type(start, customer["organisation"])
heard.key("Tab")
address = heard.focus("the address", "text", "Адрес и номер телефона организации")
heard.type(address[4], customer["address"])
heard.key("Tab")
contact = heard.focus("the contact", "text", "ФИО контактного лица")
heard.type(contact[4], customer["contact"])

# Example 1: one model fits, no question.
first = examples["example1"]
heard.key("Tab")
heard.focus("the breaker grid", "table", BREAKERS)
cell = heard.focus("the first breaker row", "table cell")
FIRST_ROW = ("table cell", "1.1 Серия выключателя: не выбрано", "1.1, 1 из 11, есть список")
expect("the first breaker row", cell[1:4], FIRST_ROW)
expect("a model asked for in example 1", fill(heard, app, cell, first), None)
expect("example 1", texts(app), (first["result"]["description"], first["result"]["structure"]))
names = {node.name: node for node in walk(app) if node.getRoleName() == "text"}
expect("the organisation", text_of(names["Наименование организации"]), customer["organisation"])

# Example 2 after "Сбросить": two models fit, and the dialog asks which.
second = examples["example2"]
tab_to(heard, "push button", "Сбросить")
heard.key("space")
# The unsaved questionnaire: the question is said with its buttons.
yes = heard.focus("the question's first button", "push button", "Да")
box = window_of(yes[4])
expect("the question", (box.getRoleName(), labels(box)),
       ("alert", ["Сохранить изменения в опросном листе?"]))
heard.key("Tab")
heard.focus("the question's second button", "push button", "Нет")
heard.key("space")
cell = tab_to(heard, "table", BREAKERS)
expect("the first breaker row after the reset", cell[1:4], FIRST_ROW)
button = fill(heard, app, cell, second)
if button is None:
    sys.exit("example 2 did not ask for a model")
dialog = window_of(button[4])
expect("the dialog", (dialog.getRoleName(), dialog.name, " ".join(labels(dialog))),
       ("dialog", DIALOG, QUESTION))
expect("the dialog's buttons", [node.name for node in walk(dialog) if node.getRoleName() == "push button"],
       [second["other"]["name"], second["result"]["name"], "Отмена"])
expect("the button first heard", button[2], second["other"]["name"])
heard.key("Tab")
heard.focus("the second model", "push button", second["result"]["name"])
heard.key("space")
heard.wait("the window again", lambda k, r, n, d: k == "focus" and r == "table cell")
expect("example 2", texts(app), (second["result"]["description"], second["result"]["structure"]))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("both worked examples filled by ear")
