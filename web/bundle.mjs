// Makes the built page one self-contained file: node web/bundle.mjs SITE_FOLDER writes its index.html
// from web/site/index.html with the built files of SITE_FOLDER. The page's script,
// the module, the WebAssembly glue and the .wasm itself (base64) go inline into index.html, and so does
// the style sheet, so that the page also works opened from disk (browsers load no module scripts or
// .wasm files from file: addresses). The separate files stay beside it for web shops.

import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const site = process.argv[2];
const read = (name) => readFileSync(join(site, name), 'utf8');

// Replaces the one occurrence of APattern in AText, failing loudly when the sources changed shape.
function replaceOnce(text, pattern, replacement, what) {
    const parts = text.split(pattern);
    if (parts.length !== 2)
        throw new Error(`bundle: ${what} found ${parts.length - 1} times instead of once`);
    return parts[0] + replacement + parts[1];
}

const glue = replaceOnce(read('rk38-core.mjs'), 'export default createRk38Core;', '', 'the glue\'s export');
const module = replaceOnce(read('rk38.mjs'), "import createCore from './rk38-core.mjs';", '', 'the module\'s import')
    .replace(/^export /gm, '');
const app = replaceOnce(read('app.mjs'), "import { load } from './rk38.mjs';", '', 'the page\'s import');
const wasm = readFileSync(join(site, 'rk38-core.wasm')).toString('base64');

const script = [
    'const createCore = (() => {', glue, 'return createRk38Core;', '})();',
    'const { load: loadCore } = (() => {', module, 'return { load };', '})();',
    `const wasmBase64 = '${wasm}';`,
    'const load = () => loadCore({ wasmBinary: Uint8Array.from(atob(wasmBase64), (c) => c.charCodeAt(0)) });',
    app,
].join('\n').replaceAll('</script', '<\\/script');

let page = readFileSync(join(import.meta.dirname, 'site', 'index.html'), 'utf8');
page = replaceOnce(page, '<script type="module" src="app.mjs"></script>',
    `<script type="module">\n${script}\n</script>`, 'the page\'s script tag');
page = replaceOnce(page, '<link rel="stylesheet" href="style.css">',
    `<style>\n${read('style.css')}</style>`, 'the style sheet link');
writeFileSync(join(site, 'index.html'), page);
