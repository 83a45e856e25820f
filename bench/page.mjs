// The page in Debian's Chromium (playwright-core) under the network throttling of Chromium's DevTools,
// against its targets: first contentful paint at most 1.5 s on "Slow 3G" and 0.5 s unthrottled, ready
// for input (the core loaded, the form enabled and painted) at most 3 s on "Fast 3G" and 80 ms
// unthrottled, from the local server of tools/rk38 web (precompressed files). Each figure is the median
// of several loads in a fresh browser context (nothing cached), and again with the browser's cache warm
// (a reload of the same context), printed with the fastest and the slowest load and the machine's load
// average before and after; below 1 the ratio to the target is within it. Beside the unthrottled
// figures, the same for two pages of one tiny script that marks itself ready: the page's form as built,
// with its style sheet and icon, but without the page's script and the .wasm (what its first paint alone
// takes), and a page of one line (what Chromium alone takes here now).
// Not a test.
//   node bench/page.mjs [build/web/site] [runs] [network …]    (networks: slow3g fast3g unthrottled)
// The browser and the server are this process's children: to keep other work on the machine from
// timing them, start it with a higher priority on cores of its own, e.g.
//   nice -n -10 taskset -c 12-14 node bench/page.mjs build/web/site 15 unthrottled

import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';

import { serve } from '../web/serve.mjs';
import { startSite } from '../web/tests/browser.mjs';
import { floorSites } from './page-floors.mjs';

const site = resolve(process.argv[2] ?? resolve(import.meta.dirname, '..', 'build/web/site'));
const runs = Number(process.argv[3] ?? 7);
const chosen = process.argv.slice(4);

// The throttling of DevTools' presets: latency per request in ms, throughput in bytes per second.
const networks = {
    'Slow 3G': { latency: 400, downloadThroughput: 400 * 1000 / 8, uploadThroughput: 400 * 1000 / 8 },
    'Fast 3G': { latency: 150, downloadThroughput: 1.6 * 1000 * 1000 / 8 * 0.9, uploadThroughput: 750 * 1000 / 8 * 0.9 },
    'unthrottled': null,
};
const targets = {
    'Slow 3G': { fcp: 1500 },
    'Fast 3G': { ready: 3000 },
    'unthrottled': { fcp: 500, ready: 80 },
};
const key = (name) => name.toLowerCase().replace(/\s/g, '');
const unknown = chosen.filter((name) => !Object.keys(networks).some((n) => key(n) === key(name)));
if (unknown.length > 0 || !(runs >= 1)) {
    console.error(`usage: node bench/page.mjs [site] [runs] [${Object.keys(networks).map(key).join(' | ')} …]`);
    process.exit(2);
}

const served = await startSite(site);
const { browser, base: address } = served;

// The floors beside the page (see bench/page-floors.mjs), from the same server code.
const floors = floorSites(site);
const floorServers = await Promise.all([floors.line, floors.form].map((dir) => serve(dir, 0)));
const [lineAddress, formAddress] = floorServers.map((server) => `http://127.0.0.1:${server.address().port}/`);

// The first contentful paint and the moment the form was ready for input, in ms from the navigation's
// start: the page's mark "rk38-ready", or its first paint where the form was made ready before anything
// was painted. Read through the DevTools protocol alone: no script of Playwright's runs in the page while
// it loads.
const Timings = `new Promise((done) => {
    const seen = {};
    const take = (list) => {
        for (const entry of list.getEntries())
            seen[entry.name] = entry.startTime;
        const { 'rk38-ready': ready, 'first-contentful-paint': fcp } = seen;
        if (ready !== undefined && fcp !== undefined)
            done(JSON.stringify({ fcp, ready: Math.max(ready, fcp) }));
    };
    for (const type of ['mark', 'paint'])
        new PerformanceObserver(take).observe({ type, buffered: true });
})`;

async function measure(conditions, url = address) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    if (conditions)
        await cdp.send('Network.emulateNetworkConditions', { offline: false, ...conditions });
    const timings = async () => {
        const answer = await cdp.send('Runtime.evaluate', { expression: Timings, awaitPromise: true, returnByValue: true });
        return JSON.parse(answer.result.value);
    };
    await page.goto(url, { waitUntil: 'commit' });
    const cold = await timings();
    await page.reload({ waitUntil: 'commit' });
    const warm = await timings();
    await context.close();
    return { cold, warm };
}

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const load = () => execFileSync('uptime', { encoding: 'utf8' }).trim().replace(/^.*load average/, 'load average');

console.log(`${runs} loads each; before: ${load()}`);
for (const [name, conditions] of Object.entries(networks)) {
    if (chosen.length > 0 && !chosen.some((c) => key(c) === key(name)))
        continue;
    const results = [];
    for (let i = 0; i < runs; ++i)
        results.push(await measure(conditions));
    for (const cache of ['cold', 'warm']) {
        for (const figure of ['fcp', 'ready']) {
            const values = results.map((r) => r[cache][figure]);
            const value = median(values);
            const target = targets[name][figure];
            const label = `${name}, ${cache === 'cold' ? 'first visit' : 'cached'}: ${figure === 'fcp' ? 'first contentful paint' : 'ready for input'}`;
            console.log(`${label.padEnd(54)} ${value.toFixed(1).padStart(8)} ms` +
                ` (${sorted(values)[0].toFixed(0)}–${sorted(values).at(-1).toFixed(0)})` +
                (target && cache === 'cold' ? `  target ${target} ms  ratio ${(value / target).toFixed(2)}` : ''));
        }
    }
}
if (chosen.length === 0 || chosen.some((c) => key(c) === 'unthrottled')) {
    for (const [what, url] of [['the form without its script', formAddress], ['page of one line', lineAddress]]) {
        const floor = [];
        for (let i = 0; i < runs; ++i)
            floor.push(await measure(null, url));
        for (const cache of ['cold', 'warm']) {
            const values = floor.map((r) => r[cache].ready);
            const label = `${what}, ${cache === 'cold' ? 'first visit' : 'cached'}: ready`;
            console.log(`${label.padEnd(54)} ${median(values).toFixed(1).padStart(8)} ms` +
                ` (${sorted(values)[0].toFixed(0)}–${sorted(values).at(-1).toFixed(0)})`);
        }
    }
}
console.log(`after: ${load()}`);
await served.close();
await Promise.all(floorServers.map((server) => new Promise((done) => server.close(done))));
floors.remove();
