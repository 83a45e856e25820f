// Finishes the built site: node web/bundle.mjs SITE_FOLDER OFFLINE_PAGE BROTLI GZIP.
// - SITE_FOLDER/index.html: web/site/index.html with the rows' captions, the lists of the empty
//   configuration and the quantity's limits written in (the core's, asked here), so that the whole form
//   paints before the script and the .wasm arrive, and the script has no list to make before the first
//   input; the logo drawn in it from the icon;
// - SITE_FOLDER/app.mjs: the page's one script, made of the WebAssembly glue, the module, the page's
//   script and the finder's, so that the browser fetches and compiles one file before the core starts
//   loading instead of a chain of four; SITE_FOLDER/style.css: the page's and the finder's style sheets
//   as one, the one the first paint waits for;
// - OFFLINE_PAGE: the same page as one self-contained file, which also works opened from disk
//   (browsers load no module scripts or .wasm files from file: addresses): the page's script, the
//   .wasm itself (base64), the style sheet and the icon inline;
// - beside every file of the site its gzip (.gz) and brotli (.br) copy, for a host that serves them
//   precompressed (tools/rk38 web does).

import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [site, offlinePage, brotli = 'brotli', gzip = 'gzip'] = process.argv.slice(2);
const read = (name) => readFileSync(join(site, name), 'utf8');
// The page's own sources, which the site serves only as made here.
const source = (name) => readFileSync(join(import.meta.dirname, 'site', name), 'utf8');

// Replaces the one occurrence of APattern in AText, failing loudly when the sources changed shape.
function replaceOnce(text, pattern, replacement, what) {
    const parts = text.split(pattern);
    if (parts.length !== 2)
        throw new Error(`bundle: ${what} found ${parts.length - 1} times instead of once`);
    return parts[0] + replacement + parts[1];
}

const escape = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

// The rows of one grid as the page's script takes them over: a caption and the list of the empty
// configuration each (a list that offers nothing disabled), as the script would fill it.
const rowsHtml = (grid, captions, lists) => captions.map((caption, row) =>
    `\n        <div class="row"><label for="${grid}-${row}">${escape(caption)}</label>` +
    `<select id="${grid}-${row}" aria-required="true"${lists[row].length === 0 ? ' disabled' : ''}>` +
    ['', ...lists[row]].map((text) => `<option value="${escape(text)}">${escape(text)}</option>`).join('') +
    '</select><p class="value-full" aria-hidden="true" hidden></p></div>').join('') + '\n      ';

const { load } = await import(join(site, 'rk38.mjs'));
const core = await load();
const captions = core.captions();
const { breaker, accessories } = core.pick({});
const lists = core.offers({ breaker, accessories });

let page = source('index.html');
page = replaceOnce(page, '<!--breaker rows-->', rowsHtml('breaker', captions.breaker, lists.breaker), 'the breaker rows');
page = replaceOnce(page, '<!--accessory rows-->', rowsHtml('accessories', captions.accessories, lists.accessories),
    'the accessory rows');
// The logo drawn in the page from the program's icon (its comments and spaces between tags dropped, its
// names kept apart from the page's), instead of an image of its own: an SVG image is a document that the
// browser makes and lays out on the main thread before the page's script may run.
const icon = read('rk38.svg');
const drawing = icon.slice(icon.indexOf('<svg')).replace(/<!--[\s\S]*?-->/g, '').replace(/>\s+</g, '><').trim()
    .replace(/\bid="([^"]+)"/g, 'id="rk38-logo-$1"').replace(/url\(#([^)]+)\)/g, 'url(#rk38-logo-$1)');
page = replaceOnce(page, '<img class="logo" src="rk38.svg" alt="" width="40" height="40">',
    replaceOnce(drawing, /<svg [^>]*>/.exec(drawing)[0],
        '<svg class="logo" viewBox="0 0 256 256" width="40" height="40" aria-hidden="true" focusable="false">', 'the icon\'s svg tag'),
    'the logo');
// The page's script sees that the lists are there.
page = replaceOnce(page, '<form id="questionnaire"', '<form id="questionnaire" data-lists="empty"', 'the form');
page = replaceOnce(page, 'id="quantity" name="quantity" type="number"',
    `id="quantity" name="quantity" type="number" min="${captions.quantity.min}" max="${captions.quantity.max}"`,
    'the quantity field');
writeFileSync(join(site, 'index.html'), page);

// The page's script: the glue, the module and the finder each in a block of its own (their names stay
// apart from the page's), ALoad the page's load().
const glue = replaceOnce(read('rk38-core.mjs'), 'export default createRk38Core;', '', 'the glue\'s export');
const module = replaceOnce(read('rk38.mjs'), "import createCore from './rk38-core.mjs';", '', 'the module\'s import')
    .replace(/^export /gm, '');
const app = replaceOnce(source('app.mjs'), "import { load } from './rk38.mjs';", '', 'the page\'s import');
const finder = replaceOnce(source('find.mjs'), "import { load } from './rk38.mjs';", '', 'the finder\'s import');
const pageScript = (load) => [
    'const createCore = (() => {', glue, 'return createRk38Core;', '})();',
    'const { load: loadCore } = (() => {', module, 'return { load };', '})();',
    load,
    app,
    '{', finder, '}',
].join('\n');
const styles = `${source('style.css')}\n${source('find.css')}`;

// The served script finds the .wasm beside itself, as the module does.
writeFileSync(join(site, 'app.mjs'), pageScript('const load = () => loadCore();'));
writeFileSync(join(site, 'style.css'), styles);

// The single file.
const wasm = readFileSync(join(site, 'rk38-core.wasm')).toString('base64');
const script = pageScript([
    `const wasmBase64 = '${wasm}';`,
    'const load = () => loadCore({ wasm: Uint8Array.from(atob(wasmBase64), (c) => c.charCodeAt(0)) });',
].join('\n')).replaceAll('</script', '<\\/script');
let single = page.replace(/^<link rel="preload".*\n/gm, '');
single = replaceOnce(single, '<script type="module" src="app.mjs"></script>',
    `<script type="module">\n${script}\n</script>`, 'the page\'s script tag');
single = replaceOnce(single, '<link rel="stylesheet" href="style.css">', `<style>\n${styles}</style>`,
    'the style sheet link');
const iconData = `data:image/svg+xml;base64,${Buffer.from(icon).toString('base64')}`;
single = single.replaceAll('"rk38.svg"', `"${iconData}"`);
writeFileSync(offlinePage, single);

// The precompressed copies, each made anew from its file.
for (const name of readdirSync(site)) {
    if (/\.(gz|br)$/.test(name))
        continue;
    const file = join(site, name);
    execFileSync(gzip, ['-9', '-n', '-k', '-f', file]);
    execFileSync(brotli, ['-q', '11', '-k', '-f', file]);
}
