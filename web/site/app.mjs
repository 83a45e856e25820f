// The questionnaire page: the rows offer what the core offers after the rows above, a pick clears the
// rows below, a complete configuration shows its texts (asking for the model when two fit), and the
// PDF is the core's. The page keeps the configuration in its address so that a link reopens it.

import { load } from './rk38.mjs';

const PdfFileName = 'Опросный лист.pdf';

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

// Refuses, as one, every typed, pasted, dropped or composed input after which the field would hold
// what the core's rules for it refuse (a character outside Windows-1251, a control character, too
// long a text): the field keeps the text it had, and the core's hint says why, as in the window.
function guardTypedField(core, field) {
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

class TQuestionnairePage {
    constructor(core) {
        this.core = core;
        this.captions = core.captions();
        this.take(core.pick({}));
        this.breakerSelects = this.buildRows($('breaker-rows'), 'breaker', this.captions.breaker);
        this.accessorySelects = this.buildRows($('accessory-rows'), 'accessories', this.captions.accessories);
        this.description = null;
        for (const field of document.querySelectorAll('[data-typed-field]'))
            guardTypedField(core, field);
        const { min, max } = this.captions.quantity;
        Object.assign($('quantity'), { min: String(min), max: String(max), value: String(min) });
        $('quantity').addEventListener('change', () => this.checkQuantity());
        $('order-code').addEventListener('change', () => this.openCode($('order-code').value));
        $('order-code').addEventListener('paste', () => {
            setTimeout(() => this.openCode($('order-code').value));
        });
        $('save').addEventListener('click', () => this.save());
        $('reset').addEventListener('click', () => this.reset());
        window.addEventListener('hashchange', () => this.openAddress());
        this.refresh();
        this.openAddress();
    }

    buildRows(container, grid, captions) {
        return captions.map((caption, row) => {
            const id = `${grid}-${row}`;
            const line = document.createElement('div');
            line.className = 'row';
            const label = document.createElement('label');
            label.htmlFor = id;
            label.textContent = caption;
            const select = document.createElement('select');
            select.id = id;
            select.addEventListener('change', () => this.pick(grid, row, select.value));
            line.append(label, select);
            container.append(line);
            return select;
        });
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
    }

    fill(selects, offers, values) {
        selects.forEach((select, row) => {
            const items = offers[row];
            select.replaceChildren(new Option('', ''), ...items.map((text) => new Option(text, text)));
            select.value = values[row] ?? '';
            select.disabled = items.length === 0;
        });
    }

    // The texts of the complete configuration, the model asked for when two fit.
    async resolve() {
        let description = this.core.describe(this.config);
        if (this.config.model === null && description.candidates.length > 1) {
            this.config.model = await chooseModel(description.candidates);
            description = this.core.describe(this.config);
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
        history.replaceState(null, '', fragment ? `#${fragment}` : location.pathname + location.search);
    }

    // Opens the configuration of the address; false when the address names none.
    openAddress() {
        const params = new URLSearchParams(location.hash.slice(1));
        if (params.has('code'))
            return this.openCode(params.get('code')), true;
        if (!params.has('config'))
            return false;
        try {
            const config = JSON.parse(params.get('config'));
            // Refuses what the rows would not offer.
            this.apply(this.core.pick(config), config.model ?? null);
        } catch (error) {
            this.refresh();
            showStatus(`Ссылка не открыта: ${error.message}`);
        }
        return true;
    }

    apply(picked, model) {
        this.take(picked, model);
        this.settle();
    }

    // A pasted order code opens its configuration and model.
    openCode(text) {
        const code = text.trim();
        const hint = $('order-code-hint');
        hint.textContent = '';
        if (code === '' || code === this.description?.order_code)
            return;
        try {
            const decoded = this.core.decode(code);
            this.apply(this.core.pick({ breaker: decoded.breaker, accessories: decoded.accessories }),
                decoded.model.index);
        } catch (error) {
            const length = this.captions.order_code_length;
            hint.textContent = code.length < length ? `Код для заказа состоит из ${length} знаков.` : error.message;
        }
    }

    checkQuantity() {
        const field = $('quantity');
        const { min, max } = this.captions.quantity;
        const value = Number(field.value);
        if (Number.isInteger(value) && value >= min && value <= max)
            return;
        field.value = String(Number.isFinite(value) ? Math.min(Math.max(Math.round(value), min), max) : min);
        showHint(field, `Количество — целое число от ${min} до ${max}.`);
    }

    save() {
        if (!this.description)
            return;
        this.checkQuantity();
        const questionnaire = {
            ...this.config,
            organisation: $('organisation').value,
            address: $('address').value,
            contact: $('contact').value,
            quantity: Number($('quantity').value),
            notes: $('notes').value,
        };
        try {
            const bytes = this.core.pdf(questionnaire, { date: new Date() });
            const url = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
            const link = document.createElement('a');
            link.href = url;
            link.download = PdfFileName;
            document.body.append(link);
            link.click();
            link.remove();
            setTimeout(() => URL.revokeObjectURL(url), 60000);
            showStatus('');
        } catch (error) {
            showStatus(error.message);
        }
    }

    reset() {
        for (const id of ['organisation', 'address', 'contact', 'notes', 'order-code'])
            $(id).value = '';
        $('quantity').value = String(this.captions.quantity.min);
        $('order-code-hint').textContent = '';
        showStatus('');
        this.take(this.core.pick({}));
        this.refresh();
        this.remember();
    }
}

function showStatus(message) {
    $('status').textContent = message;
}

// The model-choice dialog: one button per candidate, the first the default; "Отмена", Esc or closing
// declines. Resolves to the chosen model's index, 0 when declined.
function chooseModel(candidates) {
    const dialog = $('model-choice');
    const buttons = $('model-buttons');
    buttons.replaceChildren(...candidates.map((model) => {
        const button = document.createElement('button');
        button.value = String(model.index);
        button.textContent = model.name;
        return button;
    }));
    const cancel = document.createElement('button');
    cancel.value = '0';
    cancel.textContent = 'Отмена';
    cancel.className = 'secondary';
    buttons.append(cancel);
    dialog.returnValue = '';
    return new Promise((done) => {
        dialog.addEventListener('close', () => done(Number(dialog.returnValue) || 0), { once: true });
        dialog.showModal();
        buttons.firstElementChild.focus();
    });
}

try {
    const core = await load();
    window.rk38Page = new TQuestionnairePage(core);
    document.documentElement.dataset.ready = 'true';
} catch (error) {
    showStatus(`Опросный лист не загружен: ${error.message}`);
}
