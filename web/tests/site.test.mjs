// The site as a host serves it and a customer meets it, in Debian's Chromium: the form painted before
// the core arrives, the precompressed files and the headers, the Content-Security-Policy, what was
// typed kept over a reload, back and forward, malformed links, the layout on a phone and on a wide
// screen, axe in both colour schemes, and the questionnaire handed to a web shop.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { request } from 'node:http';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { startSite } from './browser.mjs';
import { Example1Texts, Example2Texts, Worked, loadModule, nativePdf, siteDir } from './support.mjs';

const rk38 = await loadModule();
const captions = rk38.captions();
const clock = '2024-05-17T10:30:00+03:00';
const screenshots = resolve(siteDir, '..', 'screenshots');
const code1 = `#code=${encodeURIComponent(Example1Texts.order_code)}`;
const code2 = `#code=${encodeURIComponent(Example2Texts.order_code)}`;

let site;

before(async () => {
    site = await startSite(siteDir);
});

after(async () => {
    await site?.close();
});

// A page in a context of its own; fixedClock: with the clock fixed at the tests' moment (the PDF's date).
async function newPage({ viewport = { width: 1366, height: 768 }, colorScheme = 'light', fixedClock = true } = {}) {
    const context = await site.browser.newContext({ timezoneId: 'Europe/Moscow', viewport, colorScheme });
    const page = await context.newPage();
    if (fixedClock)
        await page.clock.setFixedTime(new Date(clock));
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warning')
            problems.push(message.text());
    });
    return { page, context, problems };
}

async function openPage(hash = '', options = {}) {
    const opened = await newPage(options);
    await opened.page.goto(site.base + hash);
    await ready(opened.page);
    return opened;
}

const ready = (page) => page.locator('html[data-ready="true"]').waitFor();
const field = (page, name) => page.getByLabel(name, { exact: true });

// One GET of APath with the headers given: the status, the headers and the body as sent.
function get(path, headers = {}) {
    return new Promise((done, fail) => {
        request(new URL(path, site.base), { headers }, (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
        }).on('error', fail).end();
    });
}

describe('loading', () => {
    test('the served page is small and holds every row; the .wasm is a file of its own', async () => {
        const page = readFileSync(join(siteDir, 'index.html'), 'utf8');
        assert.ok(page.length < 20000, `index.html has ${page.length} characters`);
        assert.doesNotMatch(page, /wasmBase64|AGFzbQ/);
        for (const caption of [...captions.breaker, ...captions.accessories])
            assert.ok(page.includes(`>${caption}</label>`), caption);
        assert.match(page, /<link rel="preload" href="rk38-core.wasm" as="fetch" type="application\/wasm" crossorigin>/);
    });

    test('the form paints, disabled and saying it loads, before the core is here; one fetch of the .wasm', async () => {
        const { page, context, problems } = await newPage({ viewport: { width: 390, height: 844 }, fixedClock: false });
        let release;
        const held = new Promise((done) => { release = done; });
        let fetches = 0;
        await page.route('**/rk38-core.wasm', async (route) => {
            ++fetches;
            await held;
            await route.continue();
        });
        await page.goto(site.base, { waitUntil: 'domcontentloaded' });
        await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length === 1, null,
            { polling: 50 });
        assert.equal(await page.locator('#status').textContent(), 'Загрузка опросного листа…');
        assert.ok(await page.getByText('Загрузка опросного листа…').first().isVisible());
        assert.equal(await page.locator('#questionnaire').getAttribute('aria-busy'), 'true');
        for (const caption of [captions.breaker[0], captions.accessories[5], 'Наименование организации'])
            assert.ok(await field(page, caption).isDisabled(), caption);
        assert.ok(await field(page, captions.breaker[7]).isVisible());
        await page.screenshot({ path: join(screenshots, 'loading-390x844.png') });
        release();
        await ready(page);
        assert.equal(await page.locator('#status').textContent(), '');
        assert.ok(await page.locator('#loading').isHidden());
        assert.equal(await page.locator('#questionnaire').getAttribute('aria-busy'), null);
        assert.ok(await field(page, captions.breaker[0]).isEnabled());
        assert.ok(await field(page, captions.breaker[1]).isDisabled());
        assert.ok(await field(page, 'Наименование организации').isEnabled());
        assert.equal(fetches, 1);
        assert.deepEqual(problems, []);
        await context.close();
    });
});

describe('serving', () => {
    test('precompressed copies beside every file, served by what the browser takes', async () => {
        const files = readdirSync(siteDir).filter((name) => !/\.(gz|br)$/.test(name));
        for (const name of ['index.html', 'style.css', 'app.mjs', 'rk38.mjs', 'rk38-core.mjs', 'rk38-core.wasm', 'rk38.svg'])
            assert.ok(files.includes(name), name);
        for (const name of files) {
            const original = readFileSync(join(siteDir, name));
            assert.ok(gunzipSync(readFileSync(join(siteDir, `${name}.gz`))).equals(original), `${name}.gz`);
            assert.ok(brotliDecompressSync(readFileSync(join(siteDir, `${name}.br`))).equals(original), `${name}.br`);
        }
        const wasm = readFileSync(join(siteDir, 'rk38-core.wasm'));
        const table = [
            ['gzip, deflate, br', 'br', brotliDecompressSync],
            ['gzip', 'gzip', gunzipSync],
            ['br;q=0, gzip', 'gzip', gunzipSync],
            ['identity', undefined, (body) => body],
            ['', undefined, (body) => body],
        ];
        for (const [accept, encoding, decode] of table) {
            const answer = await get('rk38-core.wasm', { 'Accept-Encoding': accept });
            assert.equal(answer.status, 200);
            assert.equal(answer.headers['content-type'], 'application/wasm');
            assert.equal(answer.headers['content-encoding'], encoding, accept);
            assert.equal(answer.headers.vary, 'Accept-Encoding');
            assert.ok(decode(answer.body).equals(wasm), accept);
        }
    });

    test('a revalidated cache, and the page\'s Content-Security-Policy', async () => {
        const first = await get('rk38-core.wasm', { 'Accept-Encoding': 'br' });
        assert.equal(first.headers['cache-control'], 'no-cache');
        const again = await get('rk38-core.wasm', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
        assert.equal(again.status, 304);
        assert.equal(again.body.length, 0);
        const page = await get('', { 'Accept-Encoding': 'gzip' });
        assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
        assert.match(page.headers['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
        assert.equal((await get('nothing.html')).status, 404);
    });

    test('under its policy the page works and nothing is refused; without \'wasm-unsafe-eval\' it says why', async () => {
        const { page, context, problems } = await openPage(code2);
        assert.equal(await field(page, 'Описание').inputValue(), Example2Texts.description);
        assert.deepEqual(problems, []);
        await context.close();

        const strict = await startSite(siteDir, { csp: "default-src 'self'" });
        try {
            const context2 = await strict.browser.newContext();
            const page2 = await context2.newPage();
            await page2.goto(strict.base);
            await page2.locator('#status').filter({ hasText: 'не загружен' }).waitFor();
            assert.equal(await page2.locator('#status').textContent(),
                'Опросный лист не загружен: Модуль WebAssembly не запущен: политика безопасности страницы ' +
                "(Content-Security-Policy) не разрешает его; нужен источник 'wasm-unsafe-eval' в script-src.");
            assert.ok(await field(page2, captions.breaker[0]).isDisabled());
        } finally {
            await strict.close();
        }
    });
});

describe('nothing typed is lost', () => {
    const typed = [
        ['Наименование организации', 'ООО «Ромашка»'],
        ['Адрес и номер телефона организации', 'г. Тула, ул. Мира, 1, +7 4872 00-00-00'],
        ['ФИО контактного лица', 'Петров Пётр'],
        ['Количество данного типоисполнения, шт.', '12'],
        ['Дополнительные сведения (для заполнения)', 'Склад №2\nвторой квартал'],
    ];

    test('a reload, back and forward keep the typed fields, in the tab and never in the address', async () => {
        const { page, context, problems } = await openPage(code2, { viewport: { width: 390, height: 844 } });
        for (const [name, text] of typed)
            await field(page, name).fill(text);
        await field(page, 'Количество данного типоисполнения, шт.').blur();
        const check = async (what) => {
            for (const [name, text] of typed)
                assert.equal(await field(page, name).inputValue(), text, `${what}: ${name}`);
            assert.equal(await field(page, 'Описание').inputValue(), Example2Texts.description, what);
        };
        await page.reload();
        await ready(page);
        await check('reload');
        assert.equal(new URL(page.url()).hash, code2);
        assert.doesNotMatch(decodeURIComponent(page.url()), /Ромашка|Петров|Склад/);
        await page.goto('about:blank');
        await page.goBack();
        await ready(page);
        await check('back');
        await page.goForward();
        await page.goBack();
        await ready(page);
        await check('back again');
        // Another tab starts empty.
        const other = await context.newPage();
        await other.goto(site.base);
        await ready(other);
        assert.equal(await field(other, typed[0][0]).inputValue(), '');
        // "Сбросить" forgets them.
        await page.getByRole('button', { name: 'Сбросить', exact: true }).click();
        await page.getByRole('dialog').getByRole('button', { name: 'Сбросить', exact: true }).click();
        await page.reload();
        await ready(page);
        assert.equal(await field(page, typed[0][0]).inputValue(), '');
        assert.equal(await field(page, typed[3][0]).inputValue(), '1');
        assert.deepEqual(problems, []);
        await context.close();
    });

    test('going back to the address without a configuration shows empty rows; the typed fields stay', async () => {
        const { page, context } = await openPage();
        await field(page, 'ФИО контактного лица').fill('Петров Пётр');
        await page.evaluate((hash) => { location.hash = hash; }, code1);
        await page.waitForFunction(() => document.getElementById('description').value !== '', null, { polling: 50 });
        assert.equal(await field(page, 'Код для заказа').inputValue(), Example1Texts.order_code);
        await page.goBack();
        await page.waitForFunction(() => document.getElementById('order-code').value === '', null, { polling: 50 });
        assert.equal(await field(page, captions.breaker[0]).inputValue(), '');
        assert.equal(await field(page, 'Описание').inputValue(), '');
        assert.ok(await page.getByRole('button', { name: 'Сохранить в pdf' }).isDisabled());
        assert.equal(await field(page, 'ФИО контактного лица').inputValue(), 'Петров Пётр');
        await context.close();
    });

    test('a malformed link says why in Russian and opens empty rows', async () => {
        const table = [
            ['#config=%7Bbad', 'Ссылка не открыта: конфигурация в ней повреждена (это не JSON).'],
            ['#config=null', 'Ссылка не открыта: конфигурация в ней — не объект с полями breaker и accessories.'],
            ['#config=%5B1%5D', 'Ссылка не открыта: конфигурация в ней — не объект с полями breaker и accessories.'],
            [`#config=${encodeURIComponent('{"breaker":[0,"150 А"]}')}`,
                /^Ссылка не открыта: Строка «1\.2 Номинальный ток»: значение «150 А» сейчас не предлагается/],
        ];
        for (const [hash, message] of table) {
            const { page, context, problems } = await openPage(hash);
            const status = await page.locator('#status').textContent();
            if (message instanceof RegExp)
                assert.match(status, message);
            else
                assert.equal(status, message);
            assert.equal(await field(page, captions.breaker[0]).inputValue(), '');
            assert.ok(await field(page, captions.breaker[1]).isDisabled());
            assert.deepEqual(problems, []);
            await context.close();
        }
    });
});

describe('layout', () => {
    test('on a phone nothing is cut or wider than the screen, and "Сбросить" stands apart from saving', async () => {
        for (const [width, height, colorScheme] of [[390, 844, 'light'], [320, 640, 'dark']]) {
            const { page, context } = await openPage(code2, { viewport: { width, height }, colorScheme });
            const size = `${width}x${height}${colorScheme === 'dark' ? '-dark' : ''}`;
            assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), `${size}: wider than the screen`);
            // A value the list cuts off is written out in full below it.
            const series = Worked.example2.breaker_texts[0];
            const full = page.locator('#breaker-0 + .value-full');
            if (width === 320) {
                assert.ok(await full.isVisible(), `${size}: the series is cut`);
                assert.equal(await full.textContent(), series);
            }
            for (const box of ['Описание', 'Структурный состав'])
                assert.ok(await field(page, box).evaluate((e) => e.scrollHeight <= e.clientHeight + 1), `${size}: ${box} scrolls`);
            const save = await page.getByRole('button', { name: 'Сохранить в pdf' }).boundingBox();
            const reset = await page.getByRole('button', { name: 'Сбросить', exact: true }).boundingBox();
            assert.ok(reset.y >= save.y + save.height + 24, `${size}: "Сбросить" is next to "Сохранить в pdf"`);
            await page.screenshot({ path: join(screenshots, `site-${size}.png`), fullPage: true });
            await context.close();
        }
    });

    test('on a wide screen the results stay in view while the rows are picked; long values are written out', async () => {
        const { page, context } = await openPage(code1);
        const longest = (await field(page, captions.breaker[7]).locator('option').allTextContents())
            .reduce((a, b) => (b.length > a.length ? b : a));
        await field(page, captions.breaker[7]).selectOption({ label: longest });
        const full = page.locator('#breaker-7 + .value-full');
        assert.ok(longest.length > 60);
        // The page writes the whole value out before it paints the pick: wait for that frame.
        await full.waitFor({ state: 'visible' });
        assert.equal(await full.textContent(), longest);
        await field(page, captions.accessories[5]).scrollIntoViewIfNeeded();
        const box = await field(page, 'Описание').boundingBox();
        assert.ok(box.y >= 0 && box.y + 40 <= 768, `the description is out of view at ${box.y}`);
        await page.screenshot({ path: join(screenshots, 'site-1366x768.png') });
        await context.close();

        // On a low screen the results scroll on their own, "Сохранить в pdf" within reach.
        const { page: low, context: second } = await openPage(code2, { viewport: { width: 1366, height: 480 } });
        await field(low, captions.accessories[5]).scrollIntoViewIfNeeded();
        assert.ok(await low.locator('.summary').evaluate((e) => e.getBoundingClientRect().bottom <= innerHeight + 1));
        const save = low.getByRole('button', { name: 'Сохранить в pdf' });
        await save.scrollIntoViewIfNeeded();
        const box2 = await save.boundingBox();
        assert.ok(box2.y >= 0 && box2.y + box2.height <= 480, `"Сохранить в pdf" is out of view at ${box2.y}`);
        assert.ok(await field(low, captions.accessories[5]).isVisible());
        await second.close();
    });
});

describe('printing', () => {
    test('printing the page prints the whole description and structure', async () => {
        const { page, context } = await openPage(code2, { viewport: { width: 390, height: 844 } });
        await page.emulateMedia({ media: 'print' });
        const pdf = await page.pdf({ format: 'A4' });
        const text = execFileSync('pdftotext', ['-layout', '-', '-'], { input: pdf, encoding: 'utf8' }).replace(/\s+/g, ' ');
        for (const whole of [Example2Texts.description, Example2Texts.structure, Example2Texts.order_code])
            assert.ok(text.includes(whole.replace(/\s+/g, ' ')), `not printed whole: ${whole}`);
        assert.doesNotMatch(text, /Сохранить в pdf/);
        await context.close();
    });
});

describe('accessibility', () => {
    async function axe(page) {
        await page.evaluate(readFileSync(join(import.meta.dirname, '..', 'node_modules', 'axe-core', 'axe.min.js'), 'utf8'));
        return page.evaluate(async () => (await window.axe.run()).violations.map((v) =>
            `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    }

    for (const colorScheme of ['light', 'dark']) {
        test(`axe finds nothing in the ${colorScheme} scheme, with the model dialog open too`, async () => {
            const { page, context } = await openPage(code2, { colorScheme });
            assert.deepEqual(await axe(page), []);
            const rows = { breaker: Worked.example2.breaker, accessories: Worked.example2.accessories };
            const { page: asking, context: second } = await openPage(`#config=${encodeURIComponent(JSON.stringify(rows))}`,
                { colorScheme, viewport: { width: 390, height: 844 } });
            await asking.getByRole('dialog', { name: 'Выбор модели выключателя' }).waitFor();
            assert.deepEqual(await axe(asking), []);
            await asking.screenshot({ path: join(screenshots, `dialog-390x844-${colorScheme}.png`) });
            await Promise.all([context.close(), second.close()]);
        });

        test(`axe finds nothing in the finder in the ${colorScheme} scheme, with values missing`, async () => {
            const { page, context } = await openPage('', { colorScheme, viewport: { width: 390, height: 844 } });
            await page.getByRole('button', { name: 'Подбор по параметрам', exact: true }).click();
            const series = page.getByRole('group', { name: `Подбор, ${captions.breaker[0]}`, exact: true });
            await series.locator('button').nth(3).click();
            await page.locator('.find-value.missing').first().waitFor();
            assert.deepEqual(await axe(page), []);
            await page.screenshot({ path: join(screenshots, `finder-390x844-${colorScheme}.png`) });
            await context.close();
        });
    }

    test('the rows are required, the dialog\'s text is its description', async () => {
        const { page, context } = await openPage();
        for (const caption of [...captions.breaker, ...captions.accessories])
            assert.equal(await field(page, caption).getAttribute('aria-required'), 'true', caption);
        const described = await page.locator('#model-choice').evaluate((dialog) => dialog.getAttribute('aria-describedby')
            .split(' ').map((id) => document.getElementById(id).textContent).join(' '));
        assert.match(described, /^Данными характеристиками обладают несколько типоисполнений выключателей\./);
        assert.match(described, /довериться нашему менеджеру, отправив полученный опросный лист\./);
        await context.close();
    });
});

describe('for a web shop', () => {
    // The page with its settings set as a shop sets them in index.html.
    async function shopPage(hash, settings) {
        const opened = await newPage();
        const posts = [];
        await opened.page.route(`${site.base}`, async (route) => {
            const response = await route.fetch();
            const body = (await response.text()).replace('{"send": false, "send_to": "", "parent_origin": ""}',
                JSON.stringify(settings));
            await route.fulfill({ response, body });
        });
        await opened.page.route(`${site.base}orders`, async (route) => {
            posts.push(route.request().postDataBuffer());
            await route.fulfill({ status: 200, body: '' });
        });
        await opened.page.goto(site.base + hash);
        await ready(opened.page);
        await opened.page.evaluate(() => {
            window.received = [];
            addEventListener('rk38-questionnaire', (event) => {
                const { questionnaire, order_code: code, pdf } = event.detail;
                window.received.push({ questionnaire, code, pdf: Array.from(pdf) });
                if (window.cancelSending)
                    event.preventDefault();
            });
        });
        return { ...opened, posts };
    }

    test('"Отправить опросный лист" hands over the document, the code and the PDF, and posts them', async () => {
        const { page, context, posts, problems } = await shopPage(code1, { send: true, send_to: 'orders' });
        await field(page, 'Наименование организации').fill('ООО «Ромашка»');
        await page.getByRole('button', { name: 'Отправить опросный лист' }).click();
        await page.locator('#status').filter({ hasText: 'Опросный лист отправлен.' }).waitFor();
        const [received] = await page.evaluate(() => window.received);
        assert.equal(received.code, Example1Texts.order_code);
        assert.equal(received.questionnaire.organisation, 'ООО «Ромашка»');
        assert.equal(received.questionnaire.quantity, 1);
        assert.ok(Buffer.from(received.pdf).equals(nativePdf(received.questionnaire, clock)));
        assert.equal(posts.length, 1);
        const form = posts[0].toString('latin1');
        assert.match(form, /name="questionnaire"; filename="questionnaire.json"/);
        assert.match(form, /name="pdf"; filename=".*"\r\nContent-Type: application\/pdf\r\n\r\n%PDF-1\.5/);
        assert.ok(posts[0].includes(Buffer.from(Example1Texts.order_code)));

        // A listener that takes it itself cancels the post.
        await page.evaluate(() => { window.cancelSending = true; });
        await page.getByRole('button', { name: 'Отправить опросный лист' }).click();
        await page.locator('#status').filter({ hasText: 'Опросный лист передан.' }).waitFor();
        assert.equal(posts.length, 1);
        assert.deepEqual(problems, []);
        await context.close();
    });

    test('the model dialog offers to send the questionnaire to the manager', async () => {
        const rows = { breaker: Worked.example2.breaker, accessories: Worked.example2.accessories };
        const { page, context } = await shopPage('', { send: true });
        await page.evaluate((hash) => { location.hash = hash; }, `#config=${encodeURIComponent(JSON.stringify(rows))}`);
        const dialog = page.getByRole('dialog', { name: 'Выбор модели выключателя' });
        assert.deepEqual(await dialog.getByRole('button').allTextContents(),
            ['РК38-02', 'РК38-06', 'Отправить опросный лист', 'Отмена']);
        await dialog.getByRole('button', { name: 'Отправить опросный лист' }).click();
        await page.locator('#status').filter({ hasText: 'Опросный лист передан.' }).waitFor();
        const [received] = await page.evaluate(() => window.received);
        assert.equal(received.questionnaire.model, 0);
        assert.equal(received.code, '');
        assert.equal(await field(page, 'Описание').inputValue(), Worked.undetermined);
        await context.close();
    });

    test('in a frame, the questionnaire goes by postMessage to the parent of the origin the settings name', async () => {
        const { page, context } = await newPage();
        const settings = { send: true, parent_origin: site.base.replace(/\/$/, '') };
        await page.route(`${site.base}`, async (route) => {
            const response = await route.fetch();
            await route.fulfill({ response, body: (await response.text()).replace(
                '{"send": false, "send_to": "", "parent_origin": ""}', JSON.stringify(settings)) });
        });
        await page.route(`${site.base}shop.html`, (route) => route.fulfill({ contentType: 'text/html',
            body: '<!doctype html><title>shop</title><iframe src="/' + code1 + '" width="1000" height="700"></iframe>' }));
        await page.goto(`${site.base}shop.html`);
        await page.evaluate(() => {
            window.messages = [];
            addEventListener('message', (event) => window.messages.push({ origin: event.origin, data: event.data }));
        });
        const frame = page.frameLocator('iframe');
        await frame.locator('html[data-ready="true"]').waitFor();
        await frame.getByRole('button', { name: 'Отправить опросный лист' }).click();
        await page.waitForFunction(() => window.messages.length === 1, null, { polling: 50 });
        const [message] = await page.evaluate(() => window.messages.map(({ origin, data }) =>
            ({ origin, type: data.type, code: data.order_code, pdf: data.pdf instanceof Uint8Array, quantity: data.questionnaire.quantity })));
        assert.deepEqual(message, { origin: settings.parent_origin, type: 'rk38-questionnaire', code: Example1Texts.order_code,
            pdf: true, quantity: 1 });
        await context.close();
    });

    test('without the settings there is no such button', async () => {
        const { page, context } = await openPage(code1);
        assert.equal(await page.getByRole('button', { name: 'Отправить опросный лист' }).count(), 0);
        await context.close();
    });
});
