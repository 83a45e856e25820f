"""What a screen reader finds in the window through AT-SPI: the names and roles of the fields, each
grid row as its caption and value (or «не выбрано»), its place («1.2, 2 из 11») and that it has a list."""
import sys

from reader import application, walk

failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: {got!r}, expected {wanted!r}")


nodes = list(walk(application()))
by_name = {}
for node in nodes:
    by_name.setdefault((node.getRoleName(), node.name), node)

for role, name in [
    ("text", "Наименование организации"),
    ("text", "Адрес и номер телефона организации"),
    ("text", "ФИО контактного лица"),
    ("spin button", "Количество данного типоисполнения, шт."),
    ("text", "Дополнительные сведения (для заполнения)"),
    ("text", "Описание"),
    ("text", "Структурный состав"),
    ("push button", "Сохранить в pdf"),
    ("push button", "Сбросить"),
    ("push button", "Закрыть"),
    ("table", "1 Автоматический выключатель *"),
    ("table", "2 Аксессуары *"),
]:
    if (role, name) not in by_name:
        failures.append(f"no {role} named {name!r}")

# Both grids, row by row: the value cells say caption and value, place and list.
for table_name, rows in [("1 Автоматический выключатель *", 11), ("2 Аксессуары *", 6)]:
    table = by_name.get(("table", table_name))
    if table is None:
        continue
    cells = [node for node in walk(table) if node.getRoleName() == "table cell"]
    expect(f"{table_name}: cells", len(cells), 2 * rows)
    for row in range(min(rows, len(cells) // 2)):
        caption, value = cells[2 * row], cells[2 * row + 1]
        number = caption.name.split(" ")[0]
        expect(f"{table_name} row {row + 1}", value.name, caption.name + ": не выбрано")
        expect(f"{table_name} row {row + 1} place", value.description, f"{number}, {row + 1} из {rows}, есть список")
    if table_name.startswith("1") and len(cells) > 3:
        expect("row 1.2 place", cells[3].description, "1.2, 2 из 11, есть список")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{len(nodes)} accessible objects, every name as expected")
