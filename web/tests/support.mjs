// What the module tests share: the built site, the native rk38-cli of the same build, and the worked
// examples.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '..', '..');
export const siteDir = resolve(root, process.env.RK38_SITE ?? 'build/web/site');
export const cliPath = resolve(root, process.env.RK38_CLI ?? 'build/default/cli/rk38-cli');

export async function loadModule() {
    const { load } = await import(join(siteDir, 'rk38.mjs'));
    return load();
}

// Runs the native tool; AInput goes to its standard input.
export function cli(args, input = '') {
    const run = spawnSync(cliPath, args, { input, maxBuffer: 1 << 26 });
    if (run.error)
        throw run.error;
    return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString('utf8').trimEnd() };
}

// The native PDF of a questionnaire at a fixed date.
export function nativePdf(questionnaire, date) {
    const folder = mkdtempSync(join(tmpdir(), 'rk38-web-'));
    try {
        const output = join(folder, 'q.pdf');
        const run = cli(['pdf', '--output', output, '--date', date], JSON.stringify(questionnaire));
        if (run.status !== 0)
            throw new Error(`rk38-cli pdf: ${run.stderr}`);
        return readFileSync(output);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// The first worked example: one candidate model.
export const Example1 = {
    breaker: [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0],
    accessories: [1, 1, 0, 0, 0, 0],
    organisation: 'ООО «Электромонтаж»',
    address: 'г. Москва, ул. Лесная, д. 5, тел. +7 495 123-45-67',
    contact: 'Иванов Пётр Сергеевич',
    quantity: 12,
    notes: 'Поставка во втором квартале\nСклад №2',
};

// The second worked example: two candidate models, "РК38-02" and "РК38-06".
export const Example2 = {
    breaker: [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1],
    accessories: [0, 0, 0, 7, 1, 0],
};

export const Example2Texts = {
    description: 'Автоматический выключатель РК38-06, номинальный ток - 250 А, номинальная предельная ' +
        'наибольшая отключающая способность (Icu), кА (действ.) - 36 кА при АС 415 В, 8 кА при АС 690 В, ' +
        '3 полюса, выдвижное исполнение (переднее присоединение), термомагнитный расцепитель ТМР, ' +
        'вспомогательные контакты имеются, расцепитель минимального напряжения на номин. напряжение ' +
        '24 B AC, моторный привод установлен на номин. напряжение 48 B AC',
    order_code: 'РК3806F25B8A1649AMAA',
    structure: 'Автоматический выключатель РК3806250FТМР3PD',
};
