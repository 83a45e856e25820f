// The page in Debian's Chromium (playwright-core) under the network throttling of Chromium's DevTools,
// against its targets: first contentful paint at most 1.5 s on "Slow 3G" and 0.5 s unthrottled, ready
// for input (the core loaded, the form enabled) at most 3 s on "Fast 3G" and 80 ms unthrottled, from
// the local server of tools/rk38 web (precompressed files). Each figure is the median of several
// loads in a fresh browser context (nothing cached), and again with the browser's cache warm (a
// reload). Prints each figure with its ratio to the target (below 1 is within it); not a test.
//   node bench/page.mjs [build/web/site] [runs]

import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';

import { startSite } from '../web/tests/browser.mjs';

const site = resolve(process.argv[2] ?? resolve(import.meta.dirname, '..', 'build/web/site'));
const runs = Number(process.argv[3] ?? 7);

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

const served = await startSite(site);
const { browser, base: address } = served;

// The first contentful paint and the moment the page was ready, in ms from the navigation's start.
async function timings(page) {
    await page.locator('html[data-ready="true"]').waitFor({ timeout: 60000 });
    return page.evaluate(() => ({
        fcp: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? Number.NaN,
        ready: performance.getEntriesByName('rk38-ready')[0]?.startTime ?? Number.NaN,
    }));
}

async function measure(conditions) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    if (conditions)
        await cdp.send('Network.emulateNetworkConditions', { offline: false, ...conditions });
    await page.goto(address, { waitUntil: 'commit' });
    const cold = await timings(page);
    await page.reload({ waitUntil: 'commit' });
    const warm = await timings(page);
    await context.close();
    return { cold, warm };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

console.log(`${runs} loads each; ${execFileSync('uptime', { encoding: 'utf8' }).trim()}`);
for (const [name, conditions] of Object.entries(networks)) {
    const results = [];
    for (let i = 0; i < runs; ++i)
        results.push(await measure(conditions));
    for (const cache of ['cold', 'warm']) {
        for (const figure of ['fcp', 'ready']) {
            const value = median(results.map((r) => r[cache][figure]));
            const target = targets[name][figure];
            const label = `${name}, ${cache === 'cold' ? 'first visit' : 'cached'}: ${figure === 'fcp' ? 'first contentful paint' : 'ready for input'}`;
            console.log(`${label.padEnd(54)} ${value.toFixed(1).padStart(8)} ms` +
                (target && cache === 'cold' ? `  target ${target} ms  ratio ${(value / target).toFixed(2)}` : ''));
        }
    }
}
await served.close();
