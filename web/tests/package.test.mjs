// The module as a web shop gets it: the npm package of the build (build/web/package/), packed by npm,
// clean for publint and @arethetypeswrong/cli, installed from its .tgz into a consumer whose TypeScript
// compiles under --strict (and whose misuses do not), run under Node, and bundled by esbuild for a page
// that computes in Chromium.

import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { startSite } from './browser.mjs';
import { Example2Texts, siteDir } from './support.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const packageDir = resolve(root, process.env.RK38_PACKAGE ?? join(siteDir, '..', 'package'));
const bin = (name) => join(import.meta.dirname, '..', 'node_modules', '.bin', name);
const work = mkdtempSync(join(tmpdir(), 'rk38-package-'));
const consumer = join(work, 'shop');

// The project's version as npm writes it: major.minor.patch.
function projectVersion() {
    const [, version] = readFileSync(join(root, 'CMakeLists.txt'), 'utf8').match(/project\(RK38 VERSION ([0-9.]+)/);
    return [...version.split('.'), '0', '0'].slice(0, 3).join('.');
}

function run(command, args, cwd) {
    const result = spawnSync(command, args, { cwd, encoding: 'utf8' });
    return { status: result.status, output: `${result.stdout}${result.stderr}` };
}

let tarball;

before(() => {
    const packed = JSON.parse(execFileSync('npm', ['pack', '--json', '--pack-destination', work], { cwd: packageDir, encoding: 'utf8' }));
    tarball = join(work, packed[0].filename);
    cpSync(join(import.meta.dirname, 'consumer'), consumer, { recursive: true });
    writeFileSync(join(consumer, 'package.json'), JSON.stringify({
        name: 'shop', private: true, type: 'module', dependencies: { rk38: `file:${tarball}` },
    }));
    execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error'], { cwd: consumer });
});

after(() => rmSync(work, { recursive: true, force: true }));

describe('the npm package', () => {
    test('npm pack makes rk38-<the project\'s version>.tgz of the module, its declarations and the .wasm', () => {
        const version = projectVersion();
        assert.equal(tarball, join(work, `rk38-${version}.tgz`));
        const manifest = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
        assert.equal(manifest.version, version);
        assert.equal(manifest.type, 'module');
        assert.deepEqual(Object.keys(manifest.exports['.']), ['types', 'import']);
        const files = execFileSync('tar', ['tzf', tarball], { encoding: 'utf8' }).trim().split('\n').sort();
        assert.deepEqual(files, ['package/README.md', 'package/package.json', 'package/rk38-core.mjs',
            'package/rk38-core.wasm', 'package/rk38.d.mts', 'package/rk38.mjs']);
    });

    test('publint and @arethetypeswrong/cli find nothing', () => {
        const lint = run(bin('publint'), ['--strict', packageDir], work);
        assert.equal(lint.status, 0, lint.output);
        assert.doesNotMatch(lint.output, /warning|error|suggestion/i);
        // An ES module package (no require(), no node10 resolution); its .wasm export is no module.
        const types = run(bin('attw'), [tarball, '--profile', 'esm-only', '--exclude-entrypoints', './rk38-core.wasm',
            '--format', 'ascii'], work);
        assert.equal(types.status, 0, types.output);
        assert.match(types.output, /"rk38"\n\nnode16 \(from ESM\): 🟢 \(ESM\)\nbundler: 🟢 \n/);
        for (const line of types.output.split('\n').filter((l) => /💀|⚠️|❌|🐛/u.test(l)))
            assert.match(line, /\(ignored/, line);
    });

    test('a consumer compiles with tsc --strict under node16 and bundler resolution; its misuses do not', () => {
        for (const config of ['tsconfig.json', 'tsconfig.bundler.json']) {
            const compiled = run(bin('tsc'), ['-p', config], consumer);
            assert.equal(compiled.status, 0, `${config}: ${compiled.output}`);
        }
        // Without the expectations every misuse is an error of its own.
        const misuse = readFileSync(join(consumer, 'misuse.ts'), 'utf8');
        const expected = misuse.match(/@ts-expect-error/g).length;
        writeFileSync(join(consumer, 'misuse.ts'), misuse.replaceAll('// @ts-expect-error', '//'));
        try {
            const refused = run(bin('tsc'), ['-p', 'tsconfig.json'], consumer);
            assert.notEqual(refused.status, 0);
            assert.equal(refused.output.match(/misuse\.ts\(\d+,\d+\): error/g)?.length, expected, refused.output);
        } finally {
            writeFileSync(join(consumer, 'misuse.ts'), misuse);
        }
    });

    test('installed, it runs under Node', () => {
        const script = "import { load } from 'rk38'; const r = await load();" +
            "process.stdout.write(r.describe({ breaker: [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], accessories: [0, 0, 0, 7, 1, 0], model: 'РК38-06' }).order_code);";
        assert.equal(execFileSync('node', ['--input-type=module', '-e', script], { cwd: consumer, encoding: 'utf8' }),
            Example2Texts.order_code);
    });

    test('esbuild bundles it for the browser without anything of Node, and the bundle computes in Chromium', async () => {
        const out = join(consumer, 'out');
        const built = run(bin('esbuild'), ['browser.ts', '--bundle', '--platform=browser', '--format=esm',
            '--target=es2022', `--outdir=${out}`, `--metafile=${join(work, 'meta.json')}`], consumer);
        assert.equal(built.status, 0, built.output);
        const meta = JSON.parse(readFileSync(join(work, 'meta.json'), 'utf8'));
        const inputs = Object.keys(meta.inputs);
        assert.ok(inputs.some((input) => input.endsWith('node_modules/rk38/rk38.mjs')), inputs.join(' '));
        assert.deepEqual(Object.values(meta.outputs).flatMap((output) => output.imports), []);
        cpSync(join(consumer, 'node_modules', 'rk38', 'rk38-core.wasm'), join(out, 'rk38-core.wasm'));
        writeFileSync(join(out, 'index.html'), '<!doctype html><title>…</title><script type="module" src="browser.js"></script>');
        assert.deepEqual(readdirSync(out).sort(), ['browser.js', 'index.html', 'rk38-core.wasm']);
        const site = await startSite(out);
        try {
            const page = await (await site.browser.newContext()).newPage();
            await page.goto(site.base);
            await page.waitForFunction(() => document.title !== '…');
            assert.equal(await page.title(), `${Example2Texts.order_code} pdf`);
        } finally {
            await site.close();
        }
    });
});
