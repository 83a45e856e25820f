// What the module tests share: the built site, the native rk38-cli of the same build, and the worked
// examples of the native tests.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '..', '..');
export const siteDir = resolve(root, process.env.RK38_SITE ?? 'build/web/site');
// The page as one file, for opening from disk.
export const offlinePage = resolve(root, process.env.RK38_OFFLINE_PAGE ?? join(siteDir, '..', 'offline', 'rk38.html'));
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

// The worked examples of the native tests (tests/support/WorkedExamples.h), as the native build prints
// them: positions, value texts, the models that fit and their texts.
export const workedExamplesPath =
    resolve(root, process.env.RK38_WORKED_EXAMPLES ?? 'build/default/tests/support/rk38-worked-examples');
export const Worked = JSON.parse(execFileSync(workedExamplesPath, { encoding: 'utf8' }));

const configuration = (example) => ({ breaker: example.breaker, accessories: example.accessories });
const texts = (result) => ({ description: result.description, order_code: result.order_code, structure: result.structure });

// The first worked example: one candidate model, with the customer's fields.
export const Example1 = {
    ...configuration(Worked.example1),
    ...Worked.customer,
    notes: 'Поставка во втором квартале\nСклад №2',
};
export const Example1Texts = texts(Worked.example1.result);

// The second worked example: two candidate models, "РК38-02" and "РК38-06"; the texts of "РК38-06", and
// of "РК38-02" as the other.
export const Example2 = configuration(Worked.example2);
export const Example2Texts = texts(Worked.example2.result);
export const Example2OtherTexts = texts(Worked.example2.other);

export const valueOf = (page, name) => page.getByLabel(name, { exact: true }).inputValue();
// The value of a field once the page has finished what the last click or key started (the model
// choice fills the results after its dialog has gone): polled until it is the one expected or two
// seconds have passed, then compared as any other value.
export async function settledValueOf(page, name, expected) {
    const deadline = Date.now() + 2000;
    let value = await valueOf(page, name);
    while (value !== expected && Date.now() < deadline) {
        await page.waitForTimeout(20);
        value = await valueOf(page, name);
    }
    return value;
}
