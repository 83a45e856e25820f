// The page in Debian's Chromium (the browser on PATH, driven by playwright-core): worked example 2
// filled by the rows' accessible names, the model dialog, the texts, the saved file against the native
// PDF at a fixed clock, Esc in the dialog, links that reopen a configuration, refused characters.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { startSite } from './browser.mjs';
import { Example1Texts, Example2Texts, Worked, cliPath, nativePdf, offlinePage, settledValueOf, siteDir, valueOf }
    from './support.mjs';

const BreakerCaptions = [
    '1.1 Серия выключателя',
    '1.2 Номинальный ток',
    '1.3 Номинальная предельная наибольшая отключающая способность (Icu), кА (действ.)',
    '1.4 Количество полюсов',
    '1.5 Исполнение',
    '1.6 Тип максимального расцепителя',
    '1.7 Подтип расцепителя',
    '1.8 Вспомогательные контакты',
    '1.9 Независимый расцепитель',
    '1.10 Расцепитель минимального напряжения',
    '1.11 Блок выдержки времени расцепителя минимального напряжения',
];
const AccessoryCaptions = [
    '2.1 Крышки выводов',
    '2.2 Стандартная поворотная рукоятка',
    '2.3 Выносная поворотная рукоятка',
    '2.4 Моторный привод',
    '2.5 Межполюсные перегородки (стандартные)',
    '2.6 Трансформатор тока для нейтрали',
];

// The value texts of worked example 2.
const example2 = { breaker: Worked.example2.breaker_texts, accessories: Worked.example2.accessory_texts };
const clock = '2024-05-17T10:30:00+03:00';
const screenshots = resolve(siteDir, '..', 'screenshots');
mkdirSync(screenshots, { recursive: true });

let site;
let browser;
let base;

before(async () => {
    site = await startSite(siteDir);
    ({ browser, base } = site);
});

after(async () => {
    await site?.close();
});

async function openPage(hash = '', viewport = { width: 1366, height: 768 }, address = base) {
    const context = await browser.newContext({ acceptDownloads: true, timezoneId: 'Europe/Moscow', viewport });
    const page = await context.newPage();
    await page.clock.setFixedTime(new Date(clock));
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    await page.goto(address + hash);
    await page.locator('html[data-ready="true"]').waitFor();
    return { page, context, errors };
}

// Picks every row of worked example 2 by its caption, top-down, as a user would.
async function fillExample2(page) {
    for (const [captions, values] of [[BreakerCaptions, example2.breaker], [AccessoryCaptions, example2.accessories]]) {
        for (let row = 0; row < captions.length; ++row)
            await page.getByLabel(captions[row], { exact: true }).selectOption({ label: values[row] });
    }
}

describe('the page', () => {
    test('worked example 2: the model dialog, the texts and the saved file', async () => {
        const { page, context, errors } = await openPage();
        assert.equal(await page.locator('html').getAttribute('lang'), 'ru');
        const save = page.getByRole('button', { name: 'Сохранить в pdf', exact: true });
        assert.ok(await save.isDisabled());

        await page.getByLabel('Наименование организации', { exact: true }).fill("ООО «Электромонтаж» ab'c");
        await page.getByLabel('Адрес и номер телефона организации', { exact: true }).fill('г. Москва, ул. Лесная, д. 5');
        await page.getByLabel('ФИО контактного лица', { exact: true }).fill('Иванов Пётр Сергеевич');
        await page.getByLabel('Количество данного типоисполнения, шт.', { exact: true }).fill('12');
        await page.getByLabel('Дополнительные сведения (для заполнения)', { exact: true })
            .fill('Поставка во втором квартале\nСклад №2');
        await fillExample2(page);

        const dialog = page.getByRole('dialog', { name: 'Выбор модели выключателя' });
        await dialog.waitFor();
        const buttons = dialog.getByRole('button');
        assert.deepEqual(await buttons.allTextContents(), ['РК38-02', 'РК38-06', 'Отмена']);
        assert.equal(await page.evaluate(() => document.activeElement.textContent), 'РК38-02');
        await page.screenshot({ path: join(screenshots, 'dialog-1366x768.png') });
        await dialog.getByRole('button', { name: 'РК38-06', exact: true }).click();
        await dialog.waitFor({ state: 'hidden' });

        assert.equal(await settledValueOf(page, 'Описание', Example2Texts.description), Example2Texts.description);
        assert.equal(await valueOf(page, 'Структурный состав'), Example2Texts.structure);
        assert.equal(await valueOf(page, 'Код для заказа'), Example2Texts.order_code);
        assert.ok(await save.isEnabled());
        assert.equal(new URL(page.url()).hash, `#code=${encodeURIComponent(Example2Texts.order_code)}`);

        const [download] = await Promise.all([page.waitForEvent('download'), save.click()]);
        assert.equal(download.suggestedFilename(), 'Опросный лист.pdf');
        const saved = readFileSync(await download.path());
        const expected = nativePdf({
            ...example2, breaker: example2.breaker, model: 'РК38-06',
            organisation: "ООО «Электромонтаж» ab'c", address: 'г. Москва, ул. Лесная, д. 5',
            contact: 'Иванов Пётр Сергеевич', quantity: 12, notes: 'Поставка во втором квартале\nСклад №2',
        }, clock);
        assert.ok(saved.equals(expected), 'the downloaded PDF differs from the native one');

        await page.screenshot({ path: join(screenshots, 'page-1366x768.png'), fullPage: true });
        // A pick clears the rows below it and the texts.
        await page.getByLabel(BreakerCaptions[3], { exact: true }).selectOption({ label: example2.breaker[3] });
        assert.equal(await valueOf(page, BreakerCaptions[4]), '');
        assert.equal(await valueOf(page, AccessoryCaptions[0]), '');
        assert.ok(await page.getByLabel(AccessoryCaptions[0], { exact: true }).isDisabled());
        assert.equal(await valueOf(page, 'Описание'), '');
        assert.ok(await save.isDisabled());
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('Esc declines the model choice', async () => {
        const { page, context } = await openPage();
        await fillExample2(page);
        const dialog = page.getByRole('dialog', { name: 'Выбор модели выключателя' });
        await dialog.waitFor();
        await page.keyboard.press('Escape');
        await dialog.waitFor({ state: 'hidden' });
        assert.equal(await settledValueOf(page, 'Описание', 'Автоматический выключатель НЕ ОПРЕДЕЛЁН'),
                     'Автоматический выключатель НЕ ОПРЕДЕЛЁН');
        assert.equal(await valueOf(page, 'Структурный состав'), '');
        assert.ok(await page.getByRole('button', { name: 'Сохранить в pdf' }).isEnabled());
        // The declined choice stays in the link: reopening it asks nothing.
        const { page: again, context: second } = await openPage(new URL(page.url()).hash);
        assert.equal(await valueOf(again, 'Описание'), 'Автоматический выключатель НЕ ОПРЕДЕЛЁН');
        assert.equal(await again.getByRole('dialog').count(), 0);
        await Promise.all([context.close(), second.close()]);
    });

    test('a link with a configuration reopens it; a pasted code opens its rows', async () => {
        const { page, context } = await openPage(`#code=${encodeURIComponent(Example2Texts.order_code)}`);
        for (let row = 0; row < BreakerCaptions.length; ++row)
            assert.equal(await valueOf(page, BreakerCaptions[row]), example2.breaker[row]);
        for (let row = 0; row < AccessoryCaptions.length; ++row)
            assert.equal(await valueOf(page, AccessoryCaptions[row]), example2.accessories[row]);
        assert.equal(await valueOf(page, 'Описание'), Example2Texts.description);

        // A half-filled configuration travels as its row values.
        await page.getByLabel(BreakerCaptions[2], { exact: true }).selectOption({ label: example2.breaker[2] });
        const partial = new URL(page.url()).hash;
        assert.match(partial, /^#config=/);
        const { page: reopened, context: second } = await openPage(partial);
        assert.equal(await valueOf(reopened, BreakerCaptions[2]), example2.breaker[2]);
        assert.equal(await valueOf(reopened, BreakerCaptions[3]), '');

        const code = reopened.getByLabel('Код для заказа', { exact: true });
        await code.fill('РК3802F');
        await code.press('Enter');
        assert.equal(await reopened.locator('#order-code-hint').textContent(), 'Код для заказа состоит из 20 знаков.');
        // What is shown is what is kept: the refused code leaves the field, which is marked invalid.
        assert.equal(await code.inputValue(), '');
        assert.equal(await code.getAttribute('aria-invalid'), 'true');
        await code.fill(Example1Texts.order_code);
        await code.press('Enter');
        assert.equal(await valueOf(reopened, BreakerCaptions[0]), Worked.example1.breaker_texts[0]);
        assert.equal(await valueOf(reopened, 'Код для заказа'), Example1Texts.order_code);
        await code.fill('РК3816F25B1A7102BBBA');
        await code.press('Enter');
        assert.match(await reopened.locator('#order-code-hint').textContent(), /^Код для заказа: поле «номинальный ток»/);
        assert.equal(await code.inputValue(), Example1Texts.order_code);
        assert.equal(await valueOf(reopened, BreakerCaptions[0]), Worked.example1.breaker_texts[0]);
        assert.equal(await valueOf(reopened, 'Описание'), Example1Texts.description);
        assert.equal(new URL(reopened.url()).hash, `#code=${encodeURIComponent(Example1Texts.order_code)}`);
        await Promise.all([context.close(), second.close()]);
    });

    test('opened from disk, the single-file page works the same and saves the same bytes', async () => {
        const { page, context, errors } = await openPage('', undefined, pathToFileURL(offlinePage).href);
        await fillExample2(page);
        await page.getByRole('dialog').getByRole('button', { name: 'РК38-06', exact: true }).click();
        assert.equal(await settledValueOf(page, 'Описание', Example2Texts.description), Example2Texts.description);
        const [download] = await Promise.all([page.waitForEvent('download'),
            page.getByRole('button', { name: 'Сохранить в pdf' }).click()]);
        const expected = nativePdf({ ...example2, model: 'РК38-06' }, clock);
        assert.ok(readFileSync(await download.path()).equals(expected), 'the PDF saved from disk differs');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a PDF that RK38 saved opens into the form, chosen or dropped; another file changes nothing', async () => {
        const { page, context, errors } = await openPage();
        const questionnaire = {
            ...example2, model: 'РК38-06', organisation: 'ООО «Ток»', address: 'г. Тула', contact: 'Петров',
            quantity: 5, notes: 'строка 1\nстрока 2',
        };
        const pdf = nativePdf(questionnaire, clock);
        const folder = resolve(siteDir, '..', 'open-test');
        mkdirSync(folder, { recursive: true });
        const pdfPath = join(folder, 'Опросный лист.pdf');
        writeFileSync(pdfPath, pdf);
        await page.locator('#open-file').setInputFiles(pdfPath);
        await page.waitForFunction(() => document.getElementById('description').value !== '');
        assert.equal(await valueOf(page, 'Наименование организации'), 'ООО «Ток»');
        assert.equal(await valueOf(page, 'Количество данного типоисполнения, шт.'), '5');
        assert.equal(await valueOf(page, 'Дополнительные сведения (для заполнения)'), 'строка 1\nстрока 2');
        assert.equal(await valueOf(page, 'Описание'), Example2Texts.description);
        assert.equal(await page.locator('dialog[open]').count(), 0);
        const [download] = await Promise.all([page.waitForEvent('download'),
            page.getByRole('button', { name: 'Сохранить в pdf' }).click()]);
        assert.ok(readFileSync(await download.path()).equals(pdf), 'the reopened PDF saves other bytes');

        // A foreign PDF, dropped on the page, is refused with the core's reason.
        const foreign = '%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n';
        const drop = await page.evaluateHandle((text) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([text], 'чужой.pdf', { type: 'application/pdf' }));
            return transfer;
        }, foreign);
        await page.dispatchEvent('main', 'drop', { dataTransfer: drop });
        await page.waitForFunction(() => document.getElementById('status').textContent !== '');
        assert.match(await page.locator('#status').textContent(),
            /^Файл «чужой\.pdf» не открыт: Файл PDF не записан программой RK38 или повреждён/);
        assert.equal(await valueOf(page, 'Наименование организации'), 'ООО «Ток»');
        assert.equal(await valueOf(page, 'Описание'), Example2Texts.description);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a project of three positions built in the page gives the command line\'s PDF and CSV', async () => {
        const { page, context, errors } = await openPage();
        await page.getByLabel('Наименование организации', { exact: true }).fill('ООО «Электромонтаж»');
        await page.getByLabel('ФИО контактного лица', { exact: true }).fill('Иванов Пётр Сергеевич');
        await page.getByLabel('Количество данного типоисполнения, шт.', { exact: true }).fill('2');
        await fillExample2(page);
        await page.getByRole('dialog').getByRole('button', { name: 'РК38-06', exact: true }).click();
        await page.getByRole('button', { name: 'Добавить в проект', exact: true }).click();
        await page.getByLabel('Коды для заказа (по одному в строке, рядом количество и обозначение)')
            .fill(`${Example1Texts.order_code}\t4\tQF2\n${Example2Texts.order_code}\n`);
        await page.getByRole('button', { name: 'Добавить коды', exact: true }).click();
        assert.equal(await page.locator('#project-status').textContent(), '');
        await page.getByLabel('Обозначение позиции 3', { exact: true }).fill('QF3');
        await page.getByLabel('Количество позиции 3', { exact: true }).fill('7');
        await page.getByLabel('Количество позиции 3', { exact: true }).press('Tab');
        await page.getByLabel('Опустить позицию 1', { exact: true }).click();
        await page.getByLabel('Поднять позицию 2', { exact: true }).click();
        await page.getByLabel('Название проекта', { exact: true }).fill('Щит ЩР-1');
        const codes = await page.locator('#project-rows tr td:nth-child(3)').allTextContents();
        assert.deepEqual(codes, [Example2Texts.order_code, Example1Texts.order_code, Example2Texts.order_code]);
        const project = await page.evaluate(() => window.rk38Project.document());
        assert.deepEqual(project.positions.map((p) => [p.tag, p.quantity, p.model]),
            [['QF1', 2, Worked.example2.result.index], ['QF2', 4, Worked.example1.result.index], ['QF3', 7, Worked.example2.result.index]]);
        await page.screenshot({ path: join(screenshots, 'project-1366x768.png'), fullPage: true });

        const [pdf] = await Promise.all([page.waitForEvent('download'),
            page.getByRole('button', { name: 'Скачать PDF проекта', exact: true }).click()]);
        const native = execFileSync(cliPath, ['project', 'pdf', '--output', '-', '--date', clock],
            { input: JSON.stringify(project) });
        assert.ok(readFileSync(await pdf.path()).equals(native), 'the project PDF differs from the native one');
        const [csv] = await Promise.all([page.waitForEvent('download'),
            page.getByRole('button', { name: 'Скачать CSV', exact: true }).click()]);
        assert.ok(readFileSync(await csv.path()).equals(
            execFileSync(cliPath, ['project', 'csv', '--output', '-'], { input: JSON.stringify(project) })));

        // A position opens into the form; a bad list is refused naming its line, adding nothing.
        await page.getByLabel('Открыть в форме позицию 2', { exact: true }).click();
        assert.equal(await valueOf(page, 'Код для заказа'), Example1Texts.order_code);
        await page.getByLabel('Коды для заказа (по одному в строке, рядом количество и обозначение)')
            .fill(`${Example1Texts.order_code}\nРК3816F25B1A7102BBBA\n`);
        await page.getByRole('button', { name: 'Добавить коды', exact: true }).click();
        assert.match(await page.locator('#project-status').textContent(),
            /^В списке кодов строк с ошибками: 1; проект не создан\.\nСтрока 2: Код для заказа: /);
        assert.equal(await page.locator('#project-rows tr').count(), 3);
        await page.getByLabel('Удалить позицию 3', { exact: true }).click();
        assert.equal(await page.locator('#project-rows tr').count(), 2);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('"Сбросить" asks, then empties the form; a bad link leaves it empty with a hint', async () => {
        const { page, context } = await openPage(`#code=${encodeURIComponent(Example2Texts.order_code)}`);
        await page.getByLabel('Наименование организации', { exact: true }).fill('ООО «Ромашка»');
        const confirm = page.getByRole('dialog', { name: 'Сбросить опросный лист?' });
        await page.getByRole('button', { name: 'Сбросить', exact: true }).click();
        await confirm.getByRole('button', { name: 'Отмена', exact: true }).click();
        await confirm.waitFor({ state: 'hidden' });
        assert.equal(await valueOf(page, 'Наименование организации'), 'ООО «Ромашка»');
        assert.equal(await valueOf(page, 'Описание'), Example2Texts.description);
        await page.getByRole('button', { name: 'Сбросить', exact: true }).click();
        assert.equal(await confirm.getByText('Все поля опросного листа и выбранные строки будут очищены.').count(), 1);
        await page.keyboard.press('Escape');
        await confirm.waitFor({ state: 'hidden' });
        assert.equal(await valueOf(page, 'Наименование организации'), 'ООО «Ромашка»');
        await page.getByRole('button', { name: 'Сбросить', exact: true }).click();
        await confirm.getByRole('button', { name: 'Сбросить', exact: true }).click();
        await confirm.waitFor({ state: 'hidden' });
        for (const name of ['Наименование организации', BreakerCaptions[0], AccessoryCaptions[5], 'Описание', 'Код для заказа'])
            assert.equal(await valueOf(page, name), '', name);
        assert.equal(await valueOf(page, 'Количество данного типоисполнения, шт.'), '1');
        assert.ok(await page.getByRole('button', { name: 'Сохранить в pdf' }).isDisabled());
        assert.equal(new URL(page.url()).hash, '');
        // Only the series row offers anything now.
        assert.equal(await page.getByLabel(BreakerCaptions[0], { exact: true }).locator('option').count(), 6);
        assert.ok(await page.getByLabel(BreakerCaptions[1], { exact: true }).isDisabled());

        const { page: bad, context: second } = await openPage('#code=РК3816F25B1A7102BBBA');
        assert.match(await bad.locator('#order-code-hint').textContent(), /^Код для заказа: поле «номинальный ток»/);
        assert.equal(await bad.getByLabel(BreakerCaptions[0], { exact: true }).locator('option').count(), 6);
        await Promise.all([context.close(), second.close()]);
    });

    test('an input the questionnaire cannot hold is refused whole with the window\'s hint; the quantity stays in range', async () => {
        const { page, context } = await openPage('', { width: 390, height: 844 });
        await context.grantPermissions(['clipboard-read', 'clipboard-write']);
        const paste = async (field, text) => {
            await page.evaluate((value) => navigator.clipboard.writeText(value), text);
            await field.press('Control+V');
        };
        const contact = page.getByLabel('ФИО контактного лица', { exact: true });
        const hint = page.getByRole('alert');
        const reason = 'нельзя сохранить в опросном листе (кодировка Windows-1251)';
        await contact.pressSequentially('Иван');
        await contact.pressSequentially('中');
        assert.equal(await contact.inputValue(), 'Иван');
        assert.equal(await hint.textContent(), `Символ «中» (U+4E2D) ${reason}`);
        assert.ok(await hint.isVisible());
        // Typing goes on at the caret; a paste with one refused character inserts nothing of it.
        await contact.press('Home');
        await paste(contact, 'Петров 😀 ');
        assert.equal(await contact.inputValue(), 'Иван');
        assert.equal(await hint.textContent(), `Символ «😀» (U+1F600) ${reason}`);
        await paste(contact, 'Петров ');
        await contact.pressSequentially('Пётр ');
        assert.equal(await contact.inputValue(), 'Петров Пётр Иван');
        await contact.press('End');
        await paste(contact, 'ё'.repeat(500));
        assert.equal(await contact.inputValue(), 'Петров Пётр Иван');
        assert.equal(await hint.textContent(), 'Допустимо не больше 500 символов, а в тексте 516 символов');

        const notes = page.getByLabel('Дополнительные сведения (для заполнения)', { exact: true });
        await notes.fill('€ №\tСклад\n2');
        await paste(notes, '\nß');
        assert.equal(await notes.inputValue(), '€ №\tСклад\n2');
        assert.equal(await hint.textContent(), `Символ «ß» (U+00DF) ${reason}`);
        await page.screenshot({ path: join(screenshots, 'refused-390x844.png') });

        const quantity = page.getByLabel('Количество данного типоисполнения, шт.', { exact: true });
        assert.equal(await quantity.inputValue(), '1');
        assert.deepEqual([await quantity.getAttribute('min'), await quantity.getAttribute('max')], ['1', '999999']);
        await quantity.fill('1000000');
        await quantity.blur();
        assert.equal(await quantity.inputValue(), '999999');
        await quantity.fill('0');
        await quantity.blur();
        assert.equal(await quantity.inputValue(), '1');
        // Shown as it will print.
        for (const [typed, shown] of [['1e3', '1000'], ['012', '12'], ['7.0', '7'], ['2.5', '3'], ['', '1']]) {
            await quantity.fill(typed);
            await quantity.blur();
            assert.equal(await quantity.inputValue(), shown, typed);
        }

        await fillExample2(page);
        await page.getByRole('dialog').getByRole('button', { name: 'РК38-02', exact: true }).click();
        await page.screenshot({ path: join(screenshots, 'page-390x844.png'), fullPage: true });
        await context.close();
    });
});

