// The two pages that bench/page.mjs and bench/page-trace.mjs set beside the page, each with one tiny
// module script that marks it ready ("rk38-ready"): a page of one line, which shows what Chromium alone
// takes on this machine at this load, and the page's form as built, with its style sheet and icon, that
// script in place of the page's own and no .wasm, which shows what the form's own first paint takes.
// Not a test.

import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const ReadyScript = '<script type="module" src="ready.mjs"></script>';

function replaceOnce(text, pattern, replacement) {
    const parts = text.split(pattern);
    if (parts.length !== 2)
        throw new Error(`bench: ${pattern.trim()} is not once in the page`);
    return parts.join(replacement);
}

// The folders of the pages, made from the built site in ASite: { line, form, unstyled, listless, remove() }.
export function floorSites(site) {
    const root = mkdtempSync(join(tmpdir(), 'rk38-page-floor-'));
    const floorSite = (name, page, files = []) => {
        const dir = join(root, name);
        mkdirSync(dir);
        writeFileSync(join(dir, 'index.html'), page);
        writeFileSync(join(dir, 'ready.mjs'), "performance.mark('rk38-ready');\n");
        for (const file of files)
            copyFileSync(join(site, file), join(dir, file));
        return dir;
    };
    const line = floorSite('line', '<!doctype html><html lang="ru"><head><meta charset="utf-8">' +
        `<title>RK38</title>${ReadyScript}</head><body><p>Опросный лист</p></body></html>`);
    const built = readFileSync(join(site, 'index.html'), 'utf8');
    const page = built.replace('<script type="module" src="app.mjs"></script>', ReadyScript)
        .replace(/^<link rel="preload".*\n/m, '');
    if (page === built || !page.includes(ReadyScript))
        throw new Error('bench: the page\'s script tag is not where it was');
    const form = floorSite('form', page, ['style.css', 'rk38.svg']);
    // Two pages that tell the form's cost apart: the same form without its style sheet, and with its
    // style sheet but without its lists (each <select> and its options an empty <span>).
    const unstyled = floorSite('unstyled', replaceOnce(page, '<link rel="stylesheet" href="style.css">\n', ''), ['rk38.svg']);
    const listless = floorSite('listless', page.replace(/<select[^>]*>[\s\S]*?<\/select>/g, '<span></span>'),
        ['style.css', 'rk38.svg']);
    return { line, form, unstyled, listless, remove: () => rmSync(root, { recursive: true, force: true }) };
}
