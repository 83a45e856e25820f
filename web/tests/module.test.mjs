// The WebAssembly module under Node: the worked examples, the same JSON and messages as rk38-cli, and
// the same PDF bytes as the native core for the same questionnaire and date.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, test } from 'node:test';

import {
    Example1, Example1Texts, Example2, Example2OtherTexts, Example2Texts, Worked, cli, loadModule, nativePdf, siteDir,
} from './support.mjs';

const rk38 = await loadModule();
const { Rk38Error } = await import(pathToFileURL(join(siteDir, 'rk38.mjs')).href);

describe('worked examples', () => {
    test('two candidates: the model asked for, or undetermined without one', () => {
        const { other, result } = Worked.example2;
        const chosen = rk38.describe({ ...Example2, model: result.name });
        assert.deepEqual(chosen.candidates.map((m) => [m.index, m.name, m.code]),
            [[other.index, other.name, other.code], [result.index, result.name, result.code]]);
        assert.deepEqual(chosen.model, { index: result.index, name: result.name, code: result.code });
        assert.equal(chosen.description, Example2Texts.description);
        assert.equal(chosen.order_code, Example2Texts.order_code);
        assert.equal(chosen.structure, Example2Texts.structure);
        // Latin "B" in "24 B AC", Cyrillic "Т" in "ТМР".
        assert.equal(chosen.description.codePointAt(chosen.description.indexOf('24 B AC') + 3), 0x42);
        assert.equal(chosen.structure.codePointAt(chosen.structure.indexOf('ТМР')), 0x0422);

        const declined = rk38.describe(Example2);
        assert.deepEqual(declined.model, { index: 0, name: 'НЕ ОПРЕДЕЛЁН', code: 'РК38000' });
        assert.equal(declined.description, Worked.undetermined);
        assert.equal(declined.order_code, '');
        assert.equal(declined.structure, '');
    });

    test('a code decodes to its configuration and model', () => {
        const decoded = rk38.decode(Example1Texts.order_code);
        assert.equal(decoded.breaker[0], Worked.example1.breaker_texts[0]);
        assert.equal(decoded.breaker[8], '24 B DC');
        const { index, name, code } = Worked.example1.result;
        assert.deepEqual(decoded.model, { index, name, code });
        const again = rk38.describe({ breaker: decoded.breaker, accessories: decoded.accessories });
        assert.equal(again.order_code, Example1Texts.order_code);
    });

    test('offers follow the rows above', () => {
        const offers = rk38.offers({ breaker: ['Серия РК38-16 для защиты распределительных сетей'] });
        assert.deepEqual(offers.breaker[1], ['630 А', '800 А', '1000 А', '1250 А', '1600 А']);
        assert.deepEqual(offers.breaker.slice(2), [[], [], [], [], [], [], [], [], []]);
        assert.equal(offers.table, null);
        assert.equal(rk38.offers('{}').breaker[0].length, 5);
    });
});

describe('picks', () => {
    test('a pick clears the rows below it, a breaker pick every accessory row', () => {
        const nulls = (length) => Array.from({ length }, () => null);
        const config = { breaker: Example1.breaker, accessories: Example1.accessories };
        const full = rk38.pick(config);
        // Positions come back as texts; an answer goes back in as it stands.
        const decoded = rk38.decode(rk38.describe(config).order_code);
        assert.deepEqual(full, { breaker: decoded.breaker, accessories: decoded.accessories, complete: true });
        const poles = rk38.pick(full, { grid: 'breaker', row: 3, value: full.breaker[3] });
        assert.deepEqual(poles, { breaker: [...full.breaker.slice(0, 4), ...nulls(7)], accessories: nulls(6), complete: false });
        const cleared = rk38.pick(full, { grid: 'accessories', row: 4, value: null });
        assert.deepEqual(cleared.accessories, [...full.accessories.slice(0, 4), null, null]);
        assert.equal(cleared.complete, false);
        assert.deepEqual(rk38.pick(cleared, { grid: 'accessories', row: 4, value: full.accessories[4] }).accessories,
            [...full.accessories.slice(0, 5), null]);
        assert.deepEqual(rk38.pick({}), { breaker: nulls(11), accessories: nulls(6), complete: false });
        assert.throws(() => rk38.pick({}, { grid: 'breaker', row: 1, value: '16 А' }),
            { message: /^Строка «1\.2 Номинальный ток»: значение «16 А» сейчас не предлагается; строка ничего не предлагает/ });
        assert.equal(rk38.captions().order_code_length, 20);
        assert.deepEqual(rk38.captions().quantity, { min: 1, max: 999999 });
    });
});

// Each input gives the same JSON as the command line tool.
describe('the same answers as rk38-cli', () => {
    const configurations = [
        {},
        { breaker: ['Серия РК38-16 для защиты распределительных сетей', '1000 А'] },
        { breaker: Example1.breaker },
        { breaker: Example1.breaker, accessories: [1] },
        Example2,
        { ...Example2, model: 'РК38-02' },
        { ...Example2, model: 10 },
        { breaker: Example1.breaker, accessories: Example1.accessories },
    ];
    for (const config of configurations) {
        const input = JSON.stringify(config);
        test(`offers ${input}`, () => {
            const native = cli(['offers'], input);
            assert.equal(native.status, 0, native.stderr);
            assert.deepEqual(rk38.offers(config), JSON.parse(native.stdout));
        });
    }
    for (const config of configurations.slice(4)) {
        const input = JSON.stringify(config);
        test(`describe ${input}`, () => {
            const native = cli(['describe'], input);
            assert.equal(native.status, 0, native.stderr);
            assert.deepEqual(rk38.describe(config), JSON.parse(native.stdout));
        });
    }
    const requirements = [
        {},
        { breaker: [null, '400 А'], accessories: [null, null, null, '220/240 B AC'] },
        { breaker: [null, '1600 А', '36 кА при DС 250 В, 36 кА при DC 500 В'], model: 'РК38-16' },
        { accessories: Example2.accessories, breaker: Example2.breaker },
        { ...Example2, model: 10 },
        { model: 17 },
    ];
    for (const req of requirements) {
        const input = JSON.stringify(req);
        test(`find ${input}`, () => {
            const native = cli(['find'], input);
            assert.equal(native.status, 0, native.stderr);
            assert.deepEqual(rk38.find(req), JSON.parse(native.stdout));
            assert.deepEqual(rk38.find(input), JSON.parse(native.stdout));
        });
    }
    for (const code of [Example1Texts.order_code, Example2Texts.order_code, Example2OtherTexts.order_code]) {
        test(`decode ${code}`, () => {
            const native = cli(['decode', code]);
            assert.equal(native.status, 0, native.stderr);
            assert.deepEqual(rk38.decode(code), JSON.parse(native.stdout));
        });
    }
});

// Bad input: an Error whose message is, letter for letter, what rk38-cli says with exit code 2.
describe('bad input', () => {
    const cases = [
        ['invalid JSON', 'offers', '{"breaker": [0,'],
        ['an unknown key', 'offers', '{"breakers": []}'],
        ['a wrong type', 'describe', '{"breaker": "0"}'],
        ['a value the row does not offer', 'offers', '{"breaker": [0, "150 А"]}'],
        ['a position outside the list', 'offers', '{"breaker": [7]}'],
        ['an incomplete configuration', 'describe', JSON.stringify({ breaker: Example1.breaker })],
        ['a model that is no candidate', 'describe', JSON.stringify({ ...Example2, model: 'РК38-16' })],
        ['a quantity out of range', 'pdf', JSON.stringify({ ...Example1, quantity: 1000000 })],
        ['a line break in a one-line field', 'pdf', JSON.stringify({ ...Example1, contact: 'a\nb' })],
        ['two models and none asked for', 'pdf', JSON.stringify(Example2)],
        // "400 A" with a Latin A.
        ['a requirement the row does not have', 'find', '{"breaker": [null, "400 \u0041"]}'],
        ['a model that does not exist', 'find', '{"model": "РК38-6"}'],
    ];
    for (const [name, command, input] of cases) {
        test(name, () => {
            const args = command === 'pdf' ? ['pdf', '--output', '/nonexistent/never.pdf'] : [command];
            const native = cli(args, input);
            assert.equal(native.status, 2, `rk38-cli ${command} accepted ${input}`);
            const call = command === 'pdf' ? () => rk38.pdf(input, { date: '2024-05-17' }) : () => rk38[command](input);
            assert.throws(call, (error) => error instanceof Error && error.message === native.stderr);
        });
    }

    test('the limits of rk38-cli on a document: its size, its values, its nesting', () => {
        const table = [
            ['larger than 1 MiB', `{"breaker": []}${' '.repeat(1024 * 1024)}`],
            ['more than 10000 values', JSON.stringify({ breaker: [], notes: 'x', extra: Array(10001).fill(0) })],
            ['nested deeper than 8', `{"breaker": ${'['.repeat(9)}${']'.repeat(9)}}`],
        ];
        for (const [name, input] of table) {
            const native = cli(['offers'], input);
            assert.equal(native.status, 2, name);
            assert.throws(() => rk38.offers(input), { message: native.stderr }, name);
        }
    });

    test('a refusal names its row, its key and what is offered, as the service does', () => {
        const currents = rk38.offers({ breaker: [0] }).breaker[1];
        const two = Worked.example2.result;
        const table = [
            [() => rk38.offers({ breaker: [0, '150 А'] }), { row: '1.2', field: 'breaker', offered: currents }],
            [() => rk38.describe({ breaker: [0] }), { row: '1.2', field: 'breaker', offered: currents }],
            [() => rk38.pick({}, { grid: 'accessories', row: 0, value: 0 }), { row: '2.1', field: 'accessories', offered: [] }],
            [() => rk38.pdf({ ...Example1, quantity: 0 }), { field: 'quantity' }],
            [() => rk38.pdf({ ...Example1, contact: 'a\nb' }), { field: 'contact' }],
            [() => rk38.pdf(Example2), { field: 'model', offered: [Worked.example2.other.name, two.name] }],
            [() => rk38.offers({ breakers: [] }), { field: 'breakers' }],
            [() => rk38.pdf(Example1, { date: 'вчера' }), { field: 'date' }],
            [() => rk38.pdf(Example1, 7), { field: 'options' }],
            [() => rk38.offers('{'), {}],
            [() => rk38.offers({ breaker: [1n] }), {}],
        ];
        for (const [call, fields] of table) {
            assert.throws(call, (error) => {
                assert.ok(error instanceof Rk38Error && error instanceof Error);
                assert.equal(error.name, 'Rk38Error');
                assert.deepEqual({ row: error.row, field: error.field, offered: error.offered },
                    { row: undefined, field: undefined, offered: undefined, ...fields });
                assert.deepEqual(JSON.parse(JSON.stringify(error)), { error: error.message, ...fields });
                return true;
            });
        }
    });

    test('an order code that no configuration produces', () => {
        const native = cli(['decode', 'РК3816F25B1A7102BBBA']);
        assert.equal(native.status, 2);
        assert.throws(() => rk38.decode('РК3816F25B1A7102BBBA'), { message: native.stderr });
        assert.match(native.stderr, /^Код для заказа: поле «номинальный ток»/);
    });

    test('a date that is no ISO 8601 moment', () => {
        assert.throws(() => rk38.pdf(Example1, { date: '17.05.2024' }),
            { message: 'Параметр «date»: «17.05.2024» — не дата по ISO 8601 (например, 2024-05-17T10:30:00+03:00).' });
        assert.throws(() => rk38.pdf(Example1, { date: new Date(Number.NaN) }), /Параметр «date»/);
    });

    test('a date with a NUL or anything after the moment is refused', () => {
        const table = [
            ['2024-05-17\0junk', '2024-05-17\\u0000junk'],
            ['2024-05-17T10:30:00+03:00\0', '2024-05-17T10:30:00+03:00\\u0000'],
            ['2024-05-17T10:30:00+03:00junk', '2024-05-17T10:30:00+03:00junk'],
            ['2024-05-17 ', '2024-05-17 '],
        ];
        for (const [date, shown] of table)
            assert.throws(() => rk38.pdf(Example1, { date }),
                { message: `Параметр «date»: «${shown}» — не дата по ISO 8601 (например, 2024-05-17T10:30:00+03:00).` });
    });

    test('JavaScript-level misuse is refused in Russian too', () => {
        const cyclic = { breaker: [] };
        cyclic.self = cyclic;
        const table = [
            [() => rk38.offers({ breaker: [1n] }), 'Документ: число 1n (BigInt) не записывается в JSON; передайте его как Number.'],
            [() => rk38.pdf({ ...Example1, quantity: 12n }), 'Документ: число 12n (BigInt) не записывается в JSON; передайте его как Number.'],
            [() => rk38.describe(cyclic), 'Документ: объект ссылается сам на себя (циклическая ссылка), его нельзя записать в JSON.'],
            [() => rk38.pdf(Example1, 'now'), 'Параметр pdf(): ожидается объект с параметрами или ничего.'],
        ];
        for (const [call, message] of table)
            assert.throws(call, (error) => error instanceof Error && error.message === message, message);
        // null options are no options.
        assert.equal(Buffer.from(rk38.pdf(Example1, null)).toString('latin1', 0, 8), '%PDF-1.5');
    });

    test('the module goes on after a refusal', () => {
        assert.throws(() => rk38.offers('['));
        assert.equal(rk38.describe({ ...Example2, model: 'РК38-06' }).order_code, Example2Texts.order_code);
    });
});

// The hint of the page's typed fields is the window's (the core's reason as a sentence), and a text it
// refuses is refused by rk38-cli with the same reason, naming the field.
describe('typed fields', () => {
    const Reason = 'нельзя сохранить в опросном листе (кодировка Windows-1251)';
    const table = [
        ['contact', 'Иван中', `Символ «中» (U+4E2D) ${Reason}`],
        ['organisation', 'ООО 😀', `Символ «😀» (U+1F600) ${Reason}`],
        ['notes', 'Склад\nß', `Символ «ß» (U+00DF) ${Reason}`],
        ['address', 'тел.\u0007', 'Управляющий символ U+0007 недопустим'],
        ['address', 'a\nb', 'Поле однострочное, переводы строк в нём недопустимы'],
        ['organisation', 'я'.repeat(501), 'Допустимо не больше 500 символов, а в тексте 501 символ'],
        ['notes', 'строка\n'.repeat(200), 'Допустимо не больше 200 строк, а в тексте 201 строка'],
        ['contact', 'ООО «Ромашка» № 5, € ё\tдоб.', null],
        ['notes', 'Склад №2\r\nвторой квартал', null],
        ['organisation', 'я'.repeat(500), null],
    ];
    for (const [field, text, hint] of table) {
        test(`${field}: ${hint ?? 'accepted'}`, () => {
            assert.equal(rk38.typedFieldHint(field, text), hint);
            const native = cli(['pdf', '--output', '/dev/null'], JSON.stringify({ ...Example1, [field]: text }));
            if (hint === null) {
                assert.equal(native.status, 0, native.stderr);
                return;
            }
            assert.equal(native.status, 2);
            assert.ok(native.stderr.includes(`: ${hint[0].toLowerCase()}${hint.slice(1)}`), native.stderr);
        });
    }

    test('a field that is not typed is refused', () => {
        assert.throws(() => rk38.typedFieldHint('quantity', '1'), { message: 'Поле «quantity»: в опросном листе нет такого поля для ввода.' });
        assert.equal(rk38.typedFieldHint('contact', ''), null);
    });
});

// The PDF of the module is byte for byte the native one for the same questionnaire and date.
describe('PDF bytes', () => {
    const apostrophes = "ab'c «ООО» — №5";
    const table = [
        ['worked example 1', Example1, '2024-05-17T10:30:00+03:00'],
        ['worked example 2 with a model', { ...Example2, model: 'РК38-06', quantity: 999999 }, '2025-01-01T00:00:00Z'],
        ['worked example 2 declined', { ...Example2, model: 0, notes: 'Менеджер выберет' }, '2024-12-31T23:59:59-05:30'],
        ['apostrophes and long notes', { ...Example1, organisation: apostrophes, notes: 'строка '.repeat(400) },
            '2024-02-29T12:00:00+00:00'],
        ['many note lines', { ...Example1, notes: Array.from({ length: 60 }, (_, i) => `Строка ${i + 1}`).join('\r\n') },
            '2024-05-17T08:00:00+03:00'],
        ['empty fields', { breaker: Example1.breaker, accessories: Example1.accessories }, '2024-05-17'],
    ];
    for (const [name, questionnaire, date] of table) {
        test(name, () => {
            const bytes = rk38.pdf(questionnaire, { date });
            assert.ok(bytes instanceof Uint8Array);
            assert.equal(Buffer.from(bytes.buffer, bytes.byteOffset, bytes.length).toString('latin1', 0, 8), '%PDF-1.5');
            assert.ok(Buffer.from(bytes).equals(nativePdf(questionnaire, date)), `${name}: the bytes differ`);
        });
    }

    test('a Date gives its local time and offset', () => {
        const moment = new Date(2024, 4, 17, 10, 30, 0);
        const offset = -moment.getTimezoneOffset();
        const zone = `${offset < 0 ? '-' : '+'}${String(Math.trunc(Math.abs(offset) / 60)).padStart(2, '0')}:` +
            `${String(Math.abs(offset) % 60).padStart(2, '0')}`;
        const bytes = rk38.pdf(Example1, { date: moment });
        assert.ok(Buffer.from(bytes).equals(nativePdf(Example1, `2024-05-17T10:30:00${zone}`)));
    });
});

// load() takes the .wasm's address or its bytes; a file that is no core is refused in Russian.
describe('loading', () => {
    const wasmUrl = new URL('rk38-core.wasm', pathToFileURL(join(siteDir, 'rk38.mjs')));
    const fresh = async () => (await import(`${pathToFileURL(join(siteDir, 'rk38.mjs')).href}?${Math.random()}`)).load;

    test('from its address or its bytes, the same core', async () => {
        for (const wasm of [wasmUrl, wasmUrl.href, readFileSync(wasmUrl), readFileSync(wasmUrl).buffer]) {
            const load = await fresh();
            const core = await load({ wasm });
            assert.equal(core.describe({ ...Example2, model: 'РК38-06' }).order_code, Example2Texts.order_code);
        }
    });

    test('what is no core, or no options object, is refused in Russian', async () => {
        const load = await fresh();
        await assert.rejects(load({ wasm: new Uint8Array([1, 2, 3]) }),
            { message: 'Модуль rk38-core.wasm не запущен: это не файл rk38-core.wasm этой версии.' });
        const missing = new URL('nothing.wasm', wasmUrl);
        await assert.rejects(load({ wasm: missing }), { message: `Не удалось загрузить модуль ${missing.href}: нет такого файла.` });
        await assert.rejects(load(7), { message: 'Параметр load(): ожидается объект { wasm } или ничего.' });
        assert.equal((await load(null)).captions().order_code_length, 20);
    });
});

// A PDF carries its questionnaire: the module reads it back, as every other front end does.
describe('PDFs that come back', () => {
    const date = '2024-05-17T10:30:00+03:00';
    const questionnaire = { ...Example2, model: 'РК38-06', ...Worked.customer, notes: 'строка 1\nстрока 2' };

    test('open() and pdf() take the PDF as the questionnaire it carries', () => {
        const pdf = rk38.pdf(questionnaire, { date });
        const opened = rk38.open(pdf);
        assert.deepEqual(Object.keys(opened),
            ['organisation', 'address', 'contact', 'quantity', 'notes', 'breaker', 'accessories', 'model']);
        assert.equal(opened.notes, 'строка 1\nстрока 2');
        assert.equal(opened.model, Worked.example2.result.index);
        assert.deepEqual(rk38.open(questionnaire), opened);
        assert.ok(Buffer.from(rk38.pdf(pdf, { date })).equals(Buffer.from(pdf)));
        assert.ok(Buffer.from(rk38.pdf(opened, { date })).equals(Buffer.from(pdf)));
        // The native tool reads the module's PDF as the same questionnaire.
        const native = cli(['pdf', '--output', '-', '--date', date], Buffer.from(pdf));
        assert.equal(native.status, 0, native.stderr);
        assert.ok(native.stdout.equals(Buffer.from(pdf)));
    });

    test('a foreign or damaged PDF is refused with the tool\'s message', () => {
        const pdf = Buffer.from(rk38.pdf(questionnaire, { date }));
        const damaged = Buffer.from(pdf);
        const data = damaged.indexOf('stream\n', damaged.indexOf('/Type /EmbeddedFile')) + 7;
        damaged[data + 20] ^= 0x5a;
        const cases = [
            ['cut short', pdf.subarray(0, pdf.length / 2)],
            ['damaged', damaged],
            ['another program\'s', Buffer.from('%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n')],
        ];
        for (const [name, bytes] of cases) {
            const native = cli(['pdf', '--output', '/nonexistent/never.pdf'], bytes);
            assert.equal(native.status, 2, name);
            assert.match(native.stderr, /PDF/);
            assert.throws(() => rk38.open(new Uint8Array(bytes)), { message: native.stderr }, name);
            assert.throws(() => rk38.pdf(new Uint8Array(bytes)), { message: native.stderr }, name);
        }
    });
});

// Projects: the same documents, PDF and CSV as rk38-cli project.
describe('projects', () => {
    const date = '2024-05-17T10:30:00+03:00';
    const codes = `QF1\t${Example1Texts.order_code}\t2\n${Example2Texts.order_code} 5 QF2\n`;

    test('a list of codes, the project PDF and the CSV are those of the command line', () => {
        const { project, refused } = rk38.decodeList(codes);
        assert.deepEqual(refused, []);
        const native = cli(['project', 'decode'], codes);
        assert.equal(native.status, 0, native.stderr);
        assert.deepEqual(project, JSON.parse(native.stdout.toString('utf8')));
        assert.equal(project.positions[1].tag, 'QF2');
        project.project = 'Щит ЩР-1';
        const pdf = rk38.projectPdf(project, { date });
        const nativePdfRun = cli(['project', 'pdf', '--output', '-', '--date', date], JSON.stringify(project));
        assert.equal(nativePdfRun.status, 0, nativePdfRun.stderr);
        assert.ok(Buffer.from(pdf).equals(nativePdfRun.stdout), 'the project PDF differs from the native one');
        assert.deepEqual(rk38.openProject(pdf), project);
        const csv = Buffer.from(rk38.projectCsv(pdf));
        assert.ok(csv.equals(cli(['project', 'csv', '--output', '-'], JSON.stringify(project)).stdout));
        assert.ok(csv.toString('utf8').startsWith('\uFEFF№;Обозначение;Код для заказа;Описание;Количество, шт.\r\n1;QF1;'));
    });

    test('bad lines are named, or left out on request', () => {
        const list = `${codes}РК3816F25B1A7102BBBA\n`;
        const native = cli(['project', 'decode'], list);
        assert.equal(native.status, 2);
        assert.throws(() => rk38.decodeList(list), { message: native.stderr });
        const kept = rk38.decodeList(list, { keepValid: true });
        assert.equal(kept.project.positions.length, 2);
        assert.deepEqual(kept.refused, [native.stderr.split('\n')[1]]);
        assert.throws(() => rk38.projectPdf({ positions: [] }), { message: /^В проекте нет позиций/ });
    });
});
