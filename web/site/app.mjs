// The questionnaire page: the rows offer what the core offers after the rows above, a pick clears the
// rows below, a complete configuration shows its texts (asking for the model when two fit), and the
// PDF is the core's. The page keeps the configuration in its address so that a link reopens it, and
// what the user typed in the tab's session storage (never in the address), so that a reload, back and
// forward lose nothing. The form is painted before the core arrives and waits, disabled, until it is
// ready.

import { load } from './rk38.mjs';

const PdfFileName = 'Опросный лист.pdf';
// Where the typed fields wait for a reload: this tab only, gone with it.
const StorageKey = 'rk38-questionnaire';
const TypedIds = ['organisation', 'address', 'contact', 'notes'];

const $ = (id) => document.getElementById(id);

let hintTimer = 0;

// A hint below AField that goes after a few seconds.
function showHint(field, message) {
    const hint = $('cp1251-hint');
    field.closest('.field').after(hint);
    hint.textContent = message;
    hint.hidden = false;
    clearTimeout(hintTimer);
    hintTimer = setTimeout(() => { hint.hidden = true; }, 5000);
}

function showStatus(message) {
    $('status').textContent = message;
}

// The page's settings (the JSON in the page's head), for a web shop that embeds it.
function pageSettings() {
    try {
        const settings = JSON.parse($('rk38-settings')?.textContent ?? '{}');
        return {
            send: settings.send === true,
            sendTo: typeof settings.send_to === 'string' ? settings.send_to : '',
            parentOrigin: typeof settings.parent_origin === 'string' ? settings.parent_origin : '',
        };
    } catch {
        return { send: false, sendTo: '', parentOrigin: '' };
    }
}

// The tab's session storage, or nothing where the browser keeps none (a sandboxed frame, storage off).
const session = {
    read() {
        try {
            return JSON.parse(sessionStorage.getItem(StorageKey) ?? 'null');
        } catch {
            return null;
        }
    },
    write(value) {
        try {
            if (value === null)
                sessionStorage.removeItem(StorageKey);
            else
                sessionStorage.setItem(StorageKey, JSON.stringify(value));
        } catch {
            // Without storage the page works as before: a reload starts empty.
        }
    },
};

// Refuses, as one, every typed, pasted, dropped or composed input after which the field would hold
// what the core's rules for it refuse (a character outside Windows-1251, a control character, too
// long a text): the field keeps the text it had, and the core's hint says why, as in the window.
function guardTypedField(core, field, changed) {
    let kept = { value: field.value, start: 0, end: 0 };
    const keep = () => {
        kept = { value: field.value, start: field.selectionStart, end: field.selectionEnd };
    };
    field.addEventListener('beforeinput', (event) => {
        if (!event.isComposing)
            keep();
    });
    const check = () => {
        const hint = core.typedFieldHint(field.id, field.value);
        if (hint === null) {
            keep();
            changed();
            return;
        }
        field.value = kept.value;
        field.setSelectionRange(kept.start, kept.end);
        showHint(field, hint);
    };
    field.addEventListener('input', (event) => {
        if (!event.isComposing)
            check();
    });
    field.addEventListener('compositionend', check);
}

// A read-only box as high as its whole text (where CSS's field-sizing does not do it), so that nothing
// of it hides behind a scroll bar, on the screen or on paper.
function fitHeight(box) {
    if (CSS.supports?.('field-sizing', 'content'))
        return;
    box.style.height = 'auto';
    box.style.height = `${box.scrollHeight + box.offsetHeight - box.clientHeight}px`;
}

// The width of AText in the font of AElement, for telling whether a list's value is cut.
const measure = (() => {
    let context = null;
    return (element, text) => {
        context ??= document.createElement('canvas').getContext('2d');
        if (!context)
            return 0;
        const style = getComputedStyle(element);
        context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
        return context.measureText(text).width;
    };
})();

// Whether AText is wider than the room for it in the list ASelect.
function isCut(select, text) {
    const style = getComputedStyle(select);
    const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 20;
    return room > 0 && measure(select, text) > room;
}

class TQuestionnairePage {
    constructor(core) {
        this.core = core;
        this.settings = pageSettings();
        this.breakerSelects = this.rows($('breaker-rows'), 'breaker');
        this.accessorySelects = this.rows($('accessory-rows'), 'accessories');
        this.take({ breaker: this.breakerSelects.map(() => null), accessories: this.accessorySelects.map(() => null),
            complete: false });
        this.description = null;
        this.restoreTyped();
        for (const id of TypedIds)
            guardTypedField(core, $(id), () => this.keepTyped());
        if ($('quantity').max === '') {
            const { min, max } = this.captions.quantity;
            Object.assign($('quantity'), { min: String(min), max: String(max) });
        }
        $('quantity').addEventListener('change', () => {
            this.checkQuantity();
            this.keepTyped();
        });
        $('quantity').addEventListener('input', () => this.keepTyped());
        $('order-code').addEventListener('change', () => this.openCode($('order-code').value));
        $('order-code').addEventListener('paste', () => {
            setTimeout(() => this.openCode($('order-code').value));
        });
        $('order-code').addEventListener('input', () => $('order-code').removeAttribute('aria-invalid'));
        $('save').addEventListener('click', () => this.save());
        $('send').hidden = !this.settings.send;
        $('send').addEventListener('click', () => this.send());
        $('reset').addEventListener('click', () => this.askReset());
        window.addEventListener('hashchange', () => this.openAddress(true));
        new ResizeObserver(() => this.showFullValuesSoon()).observe($('breaker-rows'));
        $('open').addEventListener('click', () => $('open-file').click());
        $('open-file').addEventListener('change', () => {
            const [file] = $('open-file').files;
            $('open-file').value = '';
            if (file)
                this.openFile(file);
        });
        document.addEventListener('dragover', (event) => event.preventDefault());
        document.addEventListener('drop', (event) => {
            const [file] = event.dataTransfer?.files ?? [];
            if (!file)
                return;
            event.preventDefault();
            this.openFile(file);
        });
        // The page as built holds the lists of the empty configuration; they are made anew only for
        // another one, or where the page lacks them.
        if ($('questionnaire').dataset.lists === 'empty') {
            this.showTexts(null);
            this.showFullValuesSoon();
        } else {
            this.refresh();
        }
        this.openAddress(false);
    }

    // The core's captions, limits and lists, asked for the first time they are needed: the page as built
    // holds what the first input needs.
    get captions() {
        this.captionsAsked ??= this.core.captions();
        return this.captionsAsked;
    }

    // The rows of AContainer as the page was built with them (their captions, and the lists of the
    // empty configuration, are the core's, written in at build time so that they paint before the core
    // is here), or made now.
    rows(container, grid) {
        let selects = [...container.querySelectorAll('select')];
        if (selects.length === 0) {
            selects = this.captions[grid].map((caption, row) => {
                const id = `${grid}-${row}`;
                const line = document.createElement('div');
                line.className = 'row';
                const label = Object.assign(document.createElement('label'), { htmlFor: id, textContent: caption });
                const select = Object.assign(document.createElement('select'), { id });
                select.setAttribute('aria-required', 'true');
                const full = Object.assign(document.createElement('p'), { className: 'value-full', hidden: true });
                full.setAttribute('aria-hidden', 'true');
                line.append(label, select, full);
                container.append(line);
                return select;
            });
        }
        selects.forEach((select, row) => select.addEventListener('change', () => this.pick(grid, row, select.value)));
        return selects;
    }

    // The typed fields of the tab's last visit, where the core's rules still let the fields hold them.
    restoreTyped() {
        const kept = session.read();
        if (kept === null || typeof kept !== 'object')
            return;
        for (const id of TypedIds) {
            if (typeof kept[id] === 'string' && this.core.typedFieldHint(id, kept[id]) === null)
                $(id).value = kept[id];
        }
        if (typeof kept.quantity === 'string')
            $('quantity').value = kept.quantity;
        this.checkQuantity(false);
    }

    keepTyped() {
        const typed = { quantity: $('quantity').value };
        for (const id of TypedIds)
            typed[id] = $(id).value;
        session.write(typed);
    }

    // The rows as the core holds them after a pick (the rows below cleared) or after opening a
    // configuration; a change of rows empties the model's choice unless AModel keeps it.
    take(picked, model = null) {
        this.config = { breaker: picked.breaker, accessories: picked.accessories, model };
        this.complete = picked.complete;
    }

    pick(grid, row, value) {
        this.take(this.core.pick(this.config, { grid, row, value: value === '' ? null : value }));
        this.settle();
    }

    // After a change of rows: the lists, then the texts of a complete configuration, then the address.
    settle() {
        this.refresh();
        if (this.complete)
            this.resolve();
        else
            this.remember();
    }

    // Every row's list as the core offers it now, with its value.
    refresh() {
        const offers = this.core.offers(this.config);
        this.fill(this.breakerSelects, offers.breaker, this.config.breaker);
        this.fill(this.accessorySelects, offers.accessories, this.config.accessories);
        this.showTexts(null);
        this.showFullValuesSoon();
    }

    // showFullValues once the lists are laid out, before the next frame is painted.
    showFullValuesSoon() {
        if (this.fullValuesFrame)
            return;
        this.fullValuesFrame = requestAnimationFrame(() => {
            this.fullValuesFrame = 0;
            this.showFullValues();
        });
    }

    fill(selects, offers, values) {
        selects.forEach((select, row) => {
            const items = offers[row];
            select.replaceChildren(new Option('', ''), ...items.map((text) => new Option(text, text)));
            select.value = values[row] ?? '';
            select.disabled = items.length === 0;
        });
    }

    // Below every list whose value is wider than the list, the whole value, so that nothing picked is
    // cut off (a narrow phone, the long texts of some rows).
    showFullValues() {
        for (const select of [...this.breakerSelects, ...this.accessorySelects]) {
            const full = select.nextElementSibling;
            const text = select.value;
            // An empty list is never cut, and its style and size are not read (reading them lays the page
            // out again: at the start, before the enabled form is painted, every list is empty).
            const cut = text !== '' && isCut(select, text);
            full.textContent = cut ? text : '';
            full.hidden = !cut;
        }
    }

    // The texts of the complete configuration, the model asked for when two fit.
    async resolve() {
        let description = this.core.describe(this.config);
        if (this.config.model === null && description.candidates.length > 1) {
            const choice = await chooseModel(description.candidates, this.settings.send);
            this.config.model = choice.model;
            description = this.core.describe(this.config);
            this.showTexts(description);
            this.remember();
            if (choice.send)
                this.send();
            return;
        }
        this.showTexts(description);
        this.remember();
    }

    showTexts(description) {
        this.description = description;
        $('description').value = description?.description ?? '';
        $('structure').value = description?.structure ?? '';
        $('order-code').value = description?.order_code ?? '';
        $('save').disabled = description === null;
        $('send').disabled = description === null;
        fitHeight($('description'));
        fitHeight($('structure'));
    }

    // The address holds the order code of a configuration that has one, the row values otherwise.
    remember() {
        let fragment = '';
        if (this.description?.order_code) {
            fragment = `code=${encodeURIComponent(this.description.order_code)}`;
        } else {
            const trim = (rows) => rows.slice(0, rows.findLastIndex((v) => v !== null) + 1);
            const config = { breaker: trim(this.config.breaker), accessories: trim(this.config.accessories) };
            if (this.config.model !== null)
                config.model = this.config.model;
            if (config.breaker.length > 0)
                fragment = `config=${encodeURIComponent(JSON.stringify(config))}`;
        }
        const address = fragment ? `#${fragment}` : location.pathname + location.search;
        if (address !== (location.hash || location.pathname + location.search))
            history.replaceState(null, '', address);
    }

    // Opens the configuration of the address. An address without one (going back to the page's own)
    // shows empty rows when AEmpty; the typed fields stay.
    openAddress(empty) {
        const params = new URLSearchParams(location.hash.slice(1));
        if (params.has('code')) {
            this.openCode(params.get('code'));
            return;
        }
        if (!params.has('config')) {
            if (empty)
                this.clearRows();
            return;
        }
        let config;
        try {
            config = JSON.parse(params.get('config'));
        } catch {
            this.refused('Ссылка не открыта: конфигурация в ней повреждена (это не JSON).');
            return;
        }
        if (config === null || typeof config !== 'object' || Array.isArray(config)) {
            this.refused('Ссылка не открыта: конфигурация в ней — не объект с полями breaker и accessories.');
            return;
        }
        try {
            // Refuses what the rows would not offer.
            this.apply(this.core.pick(config), config.model ?? null);
        } catch (error) {
            this.refused(`Ссылка не открыта: ${error.message}`);
        }
    }

    // A link that opens nothing: empty rows, and why.
    refused(message) {
        this.clearRows();
        showStatus(message);
    }

    clearRows() {
        this.take(this.core.pick({}));
        this.refresh();
        this.remember();
    }

    apply(picked, model) {
        this.take(picked, model);
        this.settle();
    }

    // A pasted order code opens its configuration and model. A code that opens nothing is refused: the
    // field returns to the code of what the page shows, and its hint says why.
    openCode(text) {
        const code = text.trim();
        const field = $('order-code');
        const hint = $('order-code-hint');
        const current = this.description?.order_code ?? '';
        hint.textContent = '';
        field.removeAttribute('aria-invalid');
        if (code === '' || code === current) {
            field.value = current;
            return;
        }
        try {
            const decoded = this.core.decode(code);
            this.apply(this.core.pick({ breaker: decoded.breaker, accessories: decoded.accessories }),
                decoded.model.index);
        } catch (error) {
            const length = this.captions.order_code_length;
            field.value = current;
            field.setAttribute('aria-invalid', 'true');
            hint.textContent = [...code].length < length ? `Код для заказа состоит из ${length} знаков.` : error.message;
        }
    }

    // A questionnaire file (.rk38.json) or a PDF that RK38 saved, which carries its questionnaire: the
    // form shows it as it was saved. A file that the core refuses changes nothing.
    async openFile(file) {
        let opened;
        try {
            opened = this.core.open(new Uint8Array(await file.arrayBuffer()));
        } catch (error) {
            showStatus(`Файл «${file.name}» не открыт: ${error.message}`);
            return;
        }
        this.openQuestionnaire(opened);
    }

    // Shows a questionnaire document in the form (a missing field as empty).
    openQuestionnaire(opened) {
        for (const id of ['organisation', 'address', 'contact', 'notes'])
            $(id).value = opened[id] ?? $(id).value;
        $('quantity').value = String(opened.quantity ?? this.captions.quantity.min);
        $('order-code-hint').textContent = '';
        showStatus('');
        this.keepTyped();
        this.apply(this.core.pick({ breaker: opened.breaker, accessories: opened.accessories }), opened.model);
    }

    // The quantity as it will print: a whole number in the range, written as digits ("1e3" shows as
    // 1000); out of the range or no number, the nearest bound with a hint.
    checkQuantity(hint = true) {
        const field = $('quantity');
        const { min, max } = this.captions.quantity;
        const value = field.value.trim() === '' ? Number.NaN : Number(field.value);
        if (Number.isInteger(value) && value >= min && value <= max) {
            field.value = String(value);
            return;
        }
        field.value = String(Number.isFinite(value) ? Math.min(Math.max(Math.round(value), min), max) : min);
        if (hint)
            showHint(field, `Количество — целое число от ${min} до ${max}.`);
    }

    questionnaire() {
        this.checkQuantity();
        return {
            ...this.config,
            organisation: $('organisation').value,
            address: $('address').value,
            contact: $('contact').value,
            quantity: Number($('quantity').value),
            notes: $('notes').value,
        };
    }

    save() {
        if (!this.description)
            return;
        try {
            download(this.core.pdf(this.questionnaire(), { date: new Date() }), 'application/pdf', PdfFileName);
            showStatus('');
        } catch (error) {
            showStatus(error.message);
        }
    }

    // Hands the finished questionnaire to the shop that embeds the page: the event
    // "rk38-questionnaire" on the window (its detail: the questionnaire document, the order code, the
    // PDF's bytes), the same as a message to the frame's parent when the settings name its origin, and
    // a POST to the settings' address unless a listener of the event cancelled it.
    async send() {
        if (!this.description)
            return;
        let detail;
        try {
            const questionnaire = this.questionnaire();
            const pdf = this.core.pdf(questionnaire, { date: new Date() });
            detail = { questionnaire, order_code: this.description.order_code, pdf };
        } catch (error) {
            showStatus(error.message);
            return;
        }
        const event = new CustomEvent('rk38-questionnaire', { detail, cancelable: true });
        const handled = !window.dispatchEvent(event);
        if (this.settings.parentOrigin && window.parent !== window)
            window.parent.postMessage({ type: 'rk38-questionnaire', ...detail }, this.settings.parentOrigin);
        if (handled || !this.settings.sendTo) {
            showStatus('Опросный лист передан.');
            return;
        }
        const body = new FormData();
        body.append('questionnaire', new Blob([JSON.stringify(detail.questionnaire)], { type: 'application/json' }),
            'questionnaire.json');
        body.append('order_code', detail.order_code);
        body.append('pdf', new Blob([detail.pdf], { type: 'application/pdf' }), PdfFileName);
        showStatus('Опросный лист отправляется…');
        try {
            const response = await fetch(this.settings.sendTo, { method: 'POST', body, credentials: 'same-origin' });
            showStatus(response.ok ? 'Опросный лист отправлен.'
                : `Опросный лист не отправлен: сервер ответил ${response.status}.`);
        } catch {
            showStatus('Опросный лист не отправлен: нет связи с сервером.');
        }
    }

    // "Сбросить" empties the form only once the user confirms it.
    askReset() {
        const dialog = $('reset-confirm');
        dialog.returnValue = '';
        dialog.addEventListener('close', () => {
            if (dialog.returnValue === 'reset')
                this.reset();
        }, { once: true });
        dialog.showModal();
    }

    reset() {
        for (const id of [...TypedIds, 'order-code'])
            $(id).value = '';
        $('quantity').value = String(this.captions.quantity.min);
        $('order-code-hint').textContent = '';
        $('order-code').removeAttribute('aria-invalid');
        showStatus('');
        session.write(null);
        this.clearRows();
    }
}

// Hands ABytes to the browser as a file to save.
function download(bytes, type, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The project panel: the positions of one order, each a questionnaire of the form with its tag and
// quantity; the organisation's fields are the form's. The core reads and writes the project document, the
// PDF and the CSV; the panel only keeps the list.
class TProjectPanel {
    constructor(core, page) {
        this.core = core;
        this.page = page;
        this.positions = [];
        $('project-add').addEventListener('click', () => this.addCurrent());
        $('project-codes-add').addEventListener('click', () => this.addCodes());
        $('project-pdf').addEventListener('click', () => this.download('pdf'));
        $('project-csv').addEventListener('click', () => this.download('csv'));
        this.render();
    }

    // The project document of the list and the form's organisation fields.
    document() {
        return {
            project: $('project-name').value,
            organisation: $('organisation').value,
            address: $('address').value,
            contact: $('contact').value,
            positions: this.positions,
        };
    }

    // Takes AProject's positions as the core wrote them, or says why it refused.
    take(make) {
        try {
            const project = make();
            this.positions.push(...project.positions);
            this.render();
            showProjectStatus('');
        } catch (error) {
            showProjectStatus(error.message);
        }
    }

    addCurrent() {
        if (!this.page.description)
            return showProjectStatus('Добавить в проект можно только заполненный опросный лист.');
        const { organisation, address, contact, ...position } = this.page.questionnaire();
        position.tag = `QF${this.positions.length + 1}`;
        // Read back through the core: the position as a project document holds it.
        this.take(() => this.core.openProject({ positions: [position] }));
    }

    addCodes() {
        this.take(() => this.core.decodeList($('project-codes').value).project);
    }

    download(kind) {
        try {
            const project = this.document();
            if (kind === 'pdf')
                download(this.core.projectPdf(project, { date: new Date() }), 'application/pdf', 'Проект.pdf');
            else
                download(this.core.projectCsv(project), 'text/csv', 'Спецификация.csv');
            showProjectStatus('');
        } catch (error) {
            showProjectStatus(error.message);
        }
    }

    // One row a position: its number, tag, order code, quantity and commands.
    render() {
        const rows = this.positions.map((position, index) => {
            const row = document.createElement('tr');
            const cell = (...children) => {
                const td = document.createElement('td');
                td.append(...children);
                row.append(td);
                return td;
            };
            cell(String(index + 1));
            const tag = Object.assign(document.createElement('input'), { value: position.tag, maxLength: 50 });
            tag.setAttribute('aria-label', `Обозначение позиции ${index + 1}`);
            tag.addEventListener('change', () => { position.tag = tag.value; });
            cell(tag);
            const { breaker, accessories, model } = position;
            cell(this.core.describe({ breaker, accessories, model }).order_code);
            const quantity = Object.assign(document.createElement('input'),
                { type: 'number', min: '1', max: '999999', value: String(position.quantity) });
            quantity.setAttribute('aria-label', `Количество позиции ${index + 1}`);
            quantity.addEventListener('change', () => { position.quantity = Number(quantity.value); });
            cell(quantity);
            const button = (text, label, action) => {
                const b = Object.assign(document.createElement('button'), { type: 'button', textContent: text });
                b.setAttribute('aria-label', `${label} позицию ${index + 1}`);
                b.addEventListener('click', action);
                return b;
            };
            const move = (step) => () => {
                const to = index + step;
                if (to < 0 || to >= this.positions.length)
                    return;
                [this.positions[index], this.positions[to]] = [this.positions[to], this.positions[index]];
                this.render();
            };
            cell(button('↑', 'Поднять', move(-1)), button('↓', 'Опустить', move(1)),
                button('Открыть', 'Открыть в форме', () => this.page.openQuestionnaire(position)),
                button('Удалить', 'Удалить', () => { this.positions.splice(index, 1); this.render(); }));
            return row;
        });
        $('project-rows').replaceChildren(...rows);
        $('project-pdf').disabled = this.positions.length === 0;
        $('project-csv').disabled = this.positions.length === 0;
    }
}

function showProjectStatus(message) {
    $('project-status').textContent = message;
}

// The model-choice dialog: one button per candidate, the first the default; "Отмена", Esc or closing
// declines; where the page can send the questionnaire, "Отправить опросный лист" declines and sends
// it. Resolves to the chosen model's index, 0 when declined, and whether to send.
function chooseModel(candidates, canSend) {
    const dialog = $('model-choice');
    const buttons = $('model-buttons');
    const button = (text, value) => Object.assign(document.createElement('button'), { textContent: text, value });
    buttons.replaceChildren(...candidates.map((model) => button(model.name, String(model.index))));
    if (canSend)
        buttons.append(button('Отправить опросный лист', 'send'));
    const cancel = button('Отмена', '0');
    cancel.className = 'secondary';
    buttons.append(cancel);
    dialog.returnValue = '';
    return new Promise((done) => {
        dialog.addEventListener('close', () => done(dialog.returnValue === 'send' ? { model: 0, send: true }
            : { model: Number(dialog.returnValue) || 0, send: false }), { once: true });
        dialog.showModal();
        buttons.firstElementChild.focus();
    });
}

// The core starts loading as soon as the script runs: once the document is read and the style sheet is
// here (the script is deferred, so that the browser's first layout of the form is the styled one, not one
// it lays out again); the .wasm itself is on its way since the document's head named it. The page takes
// the form over once both are there.
const loading = load();
loading.catch(() => {}); // its failure is shown below, once the form is there to show it
if (document.readyState === 'loading')
    await new Promise((done) => document.addEventListener('DOMContentLoaded', done, { once: true }));
try {
    const core = await loading;
    window.rk38Page = new TQuestionnairePage(core);
    $('fields').disabled = false;
    $('questionnaire').removeAttribute('aria-busy');
    if ($('status').textContent === 'Загрузка опросного листа…')
        showStatus('');
    $('loading').hidden = true;
    window.rk38Project = new TProjectPanel(core, window.rk38Page);
    document.documentElement.dataset.ready = 'true';
    performance.mark?.('rk38-ready');
} catch (error) {
    showStatus(`Опросный лист не загружен: ${error.message}`);
    $('loading').textContent = $('status').textContent;
    $('loading').classList.add('failed');
}
