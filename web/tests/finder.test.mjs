// «Подбор по параметрам» in Debian's Chromium: requirements set bottom-up, the counts and a missing value's
// reason read as a user reads them, the rows the others determine, the link, and the transfer into the
// questionnaire, whose PDF is byte for byte the one of the same configuration picked top-down.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { serve } from '../serve.mjs';
import { Example2Texts, Worked, nativePdf, settledValueOf, siteDir } from './support.mjs';

const clock = '2024-05-17T10:30:00+03:00';
const screenshots = resolve(siteDir, '..', 'screenshots');
mkdirSync(screenshots, { recursive: true });
const example2 = { breaker: Worked.example2.breaker_texts, accessories: Worked.example2.accessory_texts };
const Captions = {
    series: '1.1 Серия выключателя',
    current: '1.2 Номинальный ток',
    stdHandle: '2.2 Стандартная поворотная рукоятка',
    remoteHandle: '2.3 Выносная поворотная рукоятка',
    motor: '2.4 Моторный привод',
};

let server;
let browser;
let base;

before(async () => {
    server = await serve(siteDir, 0);
    base = `http://127.0.0.1:${server.address().port}/`;
    const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    browser = await chromium.launch({
        executablePath,
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'],
    });
});

after(async () => {
    await browser?.close();
    await new Promise((done) => server ? server.close(done) : done());
});

async function openFinder(hash = '') {
    const context = await browser.newContext({ acceptDownloads: true, timezoneId: 'Europe/Moscow',
        viewport: { width: 1366, height: 900 } });
    const page = await context.newPage();
    await page.clock.setFixedTime(new Date(clock));
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    await page.goto(base + hash);
    await page.locator('html[data-ready="true"]').waitFor();
    if (hash === '')
        await page.getByRole('button', { name: 'Подбор по параметрам', exact: true }).click();
    await page.getByRole('heading', { name: 'Подбор по параметрам' }).waitFor();
    return { page, context, errors };
}

// The button of AValue in the row captioned ACaption.
const valueButton = (page, caption, value) =>
    page.getByRole('group', { name: `Подбор, ${caption}`, exact: true }).locator('button').filter({
        has: page.locator('span:first-child', { hasText: new RegExp(`^${value.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&')}$`) }),
    });

const totals = (page) => page.locator('#finder-totals').textContent();

describe('selection by requirements', () => {
    test('400 А and a 220 В AC motor drive set first: the series left, the counts and why 1600 А is missing', async () => {
        const { page, context, errors } = await openFinder();
        assert.match(await totals(page), /^Подходит 93\u00a0024\u00a0832 варианта конфигурации/);

        // Bottom-up: the motor drive, then the current.
        await valueButton(page, Captions.motor, '220/240 B AC').click();
        await valueButton(page, Captions.current, '400 А').click();
        assert.equal(await totals(page), 'Подходит 1\u00a0184\u00a0000 вариантов конфигурации, кодов для заказа: 1\u00a0184\u00a0000.');
        assert.equal(await valueButton(page, Captions.current, '400 А').getAttribute('aria-pressed'), 'true');

        const series = page.getByRole('group', { name: `Подбор, ${Captions.series}`, exact: true });
        const offered = await series.locator('button:not(.missing)').allTextContents();
        assert.deepEqual(offered, [
            'Серия РК38-02, РК38-06 для постоянного тока236\u00a0800 вариантов',
            'Серия РК38-02, РК38-06 для защиты распределительных сетей947\u00a0200 вариантов',
        ]);

        // 1600 А is greyed: its reason on hover (the title) and, tapped, under the row (a greyed value
        // is aria-disabled, which Playwright would not click; the browser delivers the tap all the same).
        const amps1600 = valueButton(page, Captions.current, '1600 А');
        assert.equal(await amps1600.getAttribute('aria-disabled'), 'true');
        const reason = 'Недоступно при заданных требованиях. Чтобы выбрать его, снимите «2.4 Моторный привод».';
        assert.equal(await amps1600.getAttribute('title'), reason);
        await amps1600.click({ force: true });
        const currentRow = page.locator('fieldset', { has: valueButton(page, Captions.current, '400 А') });
        assert.equal(await currentRow.locator('.find-reason').textContent(), reason);
        assert.equal(await valueButton(page, Captions.current, '400 А').getAttribute('aria-pressed'), 'true');

        // A handle leaves no room for a motor drive: both handle rows are determined.
        for (const caption of [Captions.stdHandle, Captions.remoteHandle]) {
            const row = page.locator('fieldset', { has: page.getByRole('group', { name: `Подбор, ${caption}`, exact: true }) });
            assert.ok(await row.locator('.determined').isVisible(), caption);
        }
        assert.match(new URL(page.url()).hash, /^#find=/);
        assert.equal(await page.getByRole('button', { name: 'Перенести в опросный лист' }).isDisabled(), true);
        await page.screenshot({ path: join(screenshots, 'finder-1366x900.png'), fullPage: true });

        // The link reopens the requirements.
        const { page: again, context: second } = await openFinder(new URL(page.url()).hash);
        assert.equal(await totals(again), await totals(page));
        assert.equal(await valueButton(again, Captions.motor, '220/240 B AC').getAttribute('aria-pressed'), 'true');
        assert.deepEqual(errors, []);
        await Promise.all([context.close(), second.close()]);
    });

    test('worked example 2 set bottom-up moves into the questionnaire and saves the top-down PDF', async () => {
        const { page, context, errors } = await openFinder();
        const groups = page.getByRole('group');
        const captions = [];
        for (const caption of await page.locator('.find-row legend').allTextContents())
            captions.push(caption.replace(/ определено$/, ''));
        const values = [...example2.breaker, ...example2.accessories];
        assert.equal(captions.length, values.length + 1); // the rows, then the model
        for (let row = values.length - 1; row >= 0; --row)
            await valueButton(page, captions[row], values[row]).click();
        assert.equal(await totals(page), 'Подходит 1 вариант конфигурации, кодов для заказа: 2.');
        assert.ok(await groups.first().isVisible());

        const transfer = page.getByRole('button', { name: 'Перенести в опросный лист' });
        await transfer.click();
        const dialog = page.getByRole('dialog', { name: 'Выбор модели выключателя' });
        await dialog.waitFor();
        await dialog.getByRole('button', { name: 'РК38-06', exact: true }).click();
        await dialog.waitFor({ state: 'hidden' });
        assert.equal(await settledValueOf(page, 'Описание', Example2Texts.description), Example2Texts.description);
        assert.equal(await page.getByLabel('Код для заказа', { exact: true }).inputValue(), Example2Texts.order_code);
        assert.equal(await page.getByLabel(captions[0], { exact: true }).inputValue(), example2.breaker[0]);

        const [download] = await Promise.all([page.waitForEvent('download'),
            page.getByRole('button', { name: 'Сохранить в pdf', exact: true }).click()]);
        const expected = nativePdf({ ...example2, model: 'РК38-06' }, clock);
        assert.ok(readFileSync(await download.path()).equals(expected), 'the PDF differs from the top-down one');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a contradiction answers with totals 0 and says so; a bad link leaves a hint', async () => {
        const contradiction = { breaker: [null, '1600 А', '36 кА при DС 250 В, 36 кА при DC 500 В'] };
        const { page, context } = await openFinder(`#find=${encodeURIComponent(JSON.stringify(contradiction))}`);
        assert.equal(await totals(page), 'Подходит 0 вариантов конфигурации, кодов для заказа: 0.');
        assert.equal(await page.locator('#finder-hint').textContent(),
            'Требования противоречат друг другу: снимите одно из них.');
        // A required value that is itself missing is dropped by a press.
        await valueButton(page, Captions.current, '1600 А').click();
        assert.notEqual(await totals(page), 'Подходит 0 вариантов конфигурации, кодов для заказа: 0.');

        const { page: bad, context: second } = await openFinder(`#find=${encodeURIComponent('{"breaker": [9]}')}`);
        assert.equal(await bad.locator('#finder-hint').textContent(),
            'Ссылка не открыта: Строка «1.1 Серия выключателя»: позиции 9 в ней нет (позиции 0–4).');
        await Promise.all([context.close(), second.close()]);
    });
});
