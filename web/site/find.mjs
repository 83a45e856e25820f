// «Подбор по параметрам», the page's second way in: every row of both grids as a list of its values,
// usable in any order. The core's find() answers each change: the values that remain with the other
// requirements, with the number of variants behind each, the missing ones greyed with why (on hover, or
// on a tap that shows it under the row), the rows the others determine, the totals. Once every row is set
// «Перенести в опросный лист» fills the questionnaire (its model dialog asks when two models fit). The
// address holds the requirements (#find=...), as it holds a configuration.

import { load } from './rk38.mjs';

const byId = (id) => document.getElementById(id);

const ModelName = 'model';

// "1 вариант", "2 варианта", "5 вариантов".
function variants(count) {
    const n = count % 100;
    const last = n % 10;
    const word = n >= 11 && n <= 14 ? 'вариантов'
        : last === 1 ? 'вариант' : last >= 2 && last <= 4 ? 'варианта' : 'вариантов';
    return `${count.toLocaleString('ru-RU')} ${word}`;
}

class TFinder {
    // The switch between the two ways in at once; the finder's rows the first time it is opened, so that
    // the questionnaire is ready for input without waiting for them.
    constructor(core) {
        this.core = core;
        this.section = null;
        this.buildSwitch();
        window.addEventListener('hashchange', () => this.openAddress());
        this.openAddress();
    }

    // The switch between the two ways in, above the questionnaire.
    buildSwitch() {
        const nav = document.createElement('nav');
        nav.className = 'ways';
        nav.setAttribute('aria-label', 'Способ заполнения');
        this.tabs = {
            questionnaire: this.tab('Опросный лист', () => this.show(false)),
            finder: this.tab('Подбор по параметрам', () => this.show(true)),
        };
        nav.append(this.tabs.questionnaire, this.tabs.finder);
        byId('questionnaire').before(nav);
        this.show(false);
    }

    // The finder's section after the questionnaire, hidden, with every row's values for no requirements.
    build() {
        const captions = this.core.captions();
        this.captions = { breaker: captions.breaker, accessories: captions.accessories };
        this.lists = [...captions.lists.breaker, ...captions.lists.accessories];
        this.requirements = { breaker: Array(captions.breaker.length).fill(null),
            accessories: Array(captions.accessories.length).fill(null), model: null };
        const questionnaire = byId('questionnaire');
        const section = document.createElement('section');
        section.id = 'finder';
        section.className = 'finder';
        section.setAttribute('aria-labelledby', 'finder-title');
        section.hidden = true;
        section.innerHTML = `
<h2 id="finder-title">Подбор по параметрам</h2>
<p class="finder-note">Задавайте строки в любом порядке. У каждого значения — число вариантов при остальных
требованиях; недоступные значения серые, причина — при наведении или нажатии.</p>
<p class="finder-totals" id="finder-totals" role="status" aria-live="polite"></p>
<div class="finder-grid" id="finder-rows"></div>
<fieldset class="find-row" id="finder-models"><legend>Модель</legend><div class="find-values"></div>
<p class="find-reason" role="status" aria-live="polite"></p></fieldset>
<div class="commands">
  <button type="button" id="finder-transfer" class="primary" disabled>Перенести в опросный лист</button>
  <button type="button" id="finder-clear">Сбросить требования</button>
  <p class="hint" id="finder-hint" role="status" aria-live="polite"></p>
</div>`;
        questionnaire.after(section);
        this.section = section;
        const rows = byId('finder-rows');
        this.rows = [];
        for (const grid of ['breaker', 'accessories'])
            this.captions[grid].forEach((caption, row) => {
                const set = document.createElement('fieldset');
                set.className = 'find-row';
                const legend = document.createElement('legend');
                legend.textContent = caption;
                const mark = document.createElement('span');
                mark.className = 'determined';
                mark.textContent = 'определено';
                mark.hidden = true;
                legend.append(' ', mark);
                const values = document.createElement('div');
                values.className = 'find-values';
                values.setAttribute('role', 'group');
                // Named apart from the questionnaire's list of the same row.
                values.setAttribute('aria-label', `Подбор, ${caption}`);
                const reason = document.createElement('p');
                reason.className = 'find-reason';
                reason.setAttribute('role', 'status');
                reason.setAttribute('aria-live', 'polite');
                set.append(legend, values, reason);
                rows.append(set);
                this.rows.push({ grid, row, caption, values, reason, mark });
            });
        byId('finder-transfer').addEventListener('click', () => this.transfer());
        byId('finder-clear').addEventListener('click', () => this.clear());
        this.update();
    }

    tab(text, action) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = text;
        button.addEventListener('click', action);
        return button;
    }

    show(finder) {
        if (finder && this.section === null)
            this.build();
        byId('questionnaire').hidden = finder;
        if (this.section !== null)
            this.section.hidden = !finder;
        this.tabs.finder.setAttribute('aria-pressed', String(finder));
        this.tabs.questionnaire.setAttribute('aria-pressed', String(!finder));
    }

    // The requirement named in a reason: the row's caption, or the model.
    requirementName(name) {
        if (name === ModelName)
            return 'модель';
        const caption = [...this.captions.breaker, ...this.captions.accessories]
            .find((c) => c.startsWith(`${name} `));
        return `«${caption ?? name}»`;
    }

    reasonText(blockedBy) {
        if (blockedBy.length === 0)
            return 'Этого значения нет ни в одной конфигурации каталога.';
        const ways = blockedBy.map((set) => set.length === 1 ? `снимите ${this.requirementName(set[0])}`
            : `снимите вместе ${set.map((n) => this.requirementName(n)).join(' и ')}`);
        return `Недоступно при заданных требованиях. Чтобы выбрать его, ${ways.join('; или ')}.`;
    }

    // A value's button: pressed when it is the row's requirement, greyed with its reason when missing.
    valueButton(text, count, reason, pressed, choose, explain) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'find-value';
        button.setAttribute('aria-pressed', String(pressed));
        const label = document.createElement('span');
        label.textContent = text;
        button.append(label);
        if (reason === null) {
            const badge = document.createElement('span');
            badge.className = 'count';
            badge.textContent = variants(count);
            button.append(badge);
            button.addEventListener('click', choose);
        } else {
            button.classList.add('missing');
            // A required value can be missing too (a contradiction): a press drops it.
            if (!pressed)
                button.setAttribute('aria-disabled', 'true');
            button.title = reason;
            button.setAttribute('aria-description', reason);
            button.addEventListener('click', pressed ? choose : explain);
        }
        return button;
    }

    update() {
        const answer = this.core.find(this.requirements);
        this.answer = answer;
        const rows = [...answer.breaker, ...answer.accessories];
        rows.forEach((found, i) => {
            const place = this.rows[i];
            const required = this.requirements[place.grid][place.row];
            const toggle = (value) => () => this.require(place.grid, place.row, required === value ? null : value);
            const explain = (reason) => () => { place.reason.textContent = reason; };
            place.reason.textContent = '';
            const buttons = [];
            const byValue = new Map();
            for (const o of found.offered)
                byValue.set(o.value, this.valueButton(o.value, o.configurations, null, required === o.value,
                    toggle(o.value), null));
            for (const m of found.missing) {
                const reason = this.reasonText(m.blocked_by);
                byValue.set(m.value, this.valueButton(m.value, 0, reason, required === m.value, toggle(m.value),
                    explain(reason)));
            }
            // The row's list order: offered and missing values as the list has them.
            for (const value of this.listOrder(i, found))
                buttons.push(byValue.get(value));
            place.values.replaceChildren(...buttons);
            place.mark.hidden = !found.determined;
            place.values.closest('fieldset').classList.toggle('is-determined', found.determined);
        });
        this.updateModels(answer);
        byId('finder-totals').textContent = `Подходит ${variants(answer.configurations)} конфигурации, ` +
            `кодов для заказа: ${answer.codes.toLocaleString('ru-RU')}.`;
        const complete = answer.describe !== undefined;
        byId('finder-transfer').disabled = !complete;
        byId('finder-hint').textContent = complete ? 'Конфигурация заполнена: её можно перенести в опросный лист.'
            : answer.configurations === 0 ? 'Требования противоречат друг другу: снимите одно из них.' : '';
        this.remember();
    }

    // The values of row AIndex of the answer in the order of the row's full list.
    listOrder(index, found) {
        const present = new Set([...found.offered.map((o) => o.value), ...found.missing.map((m) => m.value)]);
        return this.lists[index].filter((value) => present.has(value));
    }

    updateModels(answer) {
        const set = byId('finder-models');
        const values = set.querySelector('.find-values');
        const reason = set.querySelector('.find-reason');
        reason.textContent = '';
        const required = this.requirements.model;
        values.replaceChildren(...answer.models.map((m) => this.valueButton(`${m.name} (№${m.index})`,
            m.configurations, null, required === m.index,
            () => this.requireModel(required === m.index ? null : m.index), null)));
        if (required !== null && !answer.models.some((m) => m.index === required))
            values.append(this.valueButton(`№${required}`, 0, 'Эта модель не подходит к заданным строкам.', true,
                () => this.requireModel(null), null));
        values.setAttribute('role', 'group');
        values.setAttribute('aria-label', 'Подбор, модель');
    }

    require(grid, row, value) {
        this.requirements[grid][row] = value;
        this.update();
    }

    requireModel(index) {
        this.requirements.model = index;
        this.update();
    }

    clear() {
        this.requirements.breaker.fill(null);
        this.requirements.accessories.fill(null);
        this.requirements.model = null;
        this.update();
    }

    // Every row set: the questionnaire takes the configuration as if picked top-down, with the model
    // required (or its own dialog asks when two fit).
    transfer() {
        const page = window.rk38Page;
        if (!page || this.answer?.describe === undefined)
            return;
        const { breaker, accessories } = this.requirements;
        const model = this.requirements.model;
        this.show(false);
        page.apply(this.core.pick({ breaker, accessories }), model);
    }

    remember() {
        const trim = (rows) => rows.slice(0, rows.findLastIndex((v) => v !== null) + 1);
        const req = { breaker: trim(this.requirements.breaker), accessories: trim(this.requirements.accessories) };
        if (this.requirements.model !== null)
            req.model = this.requirements.model;
        const empty = req.breaker.length === 0 && req.accessories.length === 0 && req.model === undefined;
        if (this.section.hidden && empty)
            return;
        const fragment = empty ? 'find' : `find=${encodeURIComponent(JSON.stringify(req))}`;
        history.replaceState(null, '', `#${fragment}`);
    }

    // The requirements of the address; false when it names none.
    openAddress() {
        const params = new URLSearchParams(location.hash.slice(1));
        if (!params.has('find'))
            return false;
        this.show(true);
        const text = params.get('find');
        if (text === '') {
            this.update();
            return true;
        }
        try {
            const req = JSON.parse(text);
            this.core.find(req); // refuses what no row has
            const pad = (rows, length) => [...(rows ?? []), ...Array(length).fill(null)].slice(0, length);
            this.requirements = {
                breaker: pad(req.breaker, this.captions.breaker.length),
                accessories: pad(req.accessories, this.captions.accessories.length),
                model: req.model ?? null,
            };
            this.update();
        } catch (error) {
            this.update();
            byId('finder-hint').textContent = `Ссылка не открыта: ${error.message}`;
        }
        return true;
    }
}

// A core that does not load is the questionnaire's to report (it says why in its status line); the
// finder then stays out of the page.
const core = await load().catch(() => null);
if (core)
    window.rk38Finder = new TFinder(core);
