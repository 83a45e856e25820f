// Where the page's time goes: first visits and cached loads in Debian's Chromium with the DevTools
// protocol's tracing on (devtools.timeline, v8.wasm, blink.user_timing, loading), each broken down into
// the moments that lead to the page's "rk38-ready" mark, in ms from the navigation's start, and the
// renderer main thread's work up to it with its CPU time; the median of each over the loads. Tracing slows the page down
// by a third or so: the moments are for telling the steps apart, bench/page.mjs gives the figures. Not a
// test.
//   node bench/page-trace.mjs [build/web/site] [runs] [TRACE_PREFIX] [--page=PAGE]
//   (TRACE_PREFIX: keep the last traces; PAGE: page (the default), or one of bench/page-floors.mjs: form
//   (without its script), line, unstyled (the form without its style sheet), listless (without its lists))
// Run it as bench/page.mjs, e.g. nice -n -10 taskset -c 12-14 node bench/page-trace.mjs build/web/site

import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';

import { startSite } from '../web/tests/browser.mjs';
import { floorSites } from './page-floors.mjs';

// --page=form, line, unstyled or listless traces that page of bench/page-floors.mjs in place of the page.
const pageOption = process.argv.find((a) => a.startsWith('--page='))?.slice('--page='.length) ?? 'page';
const [siteArg, runsArg, keep] = process.argv.slice(2).filter((a) => !a.startsWith('--page='));
const Pages = ['page', 'form', 'line', 'unstyled', 'listless'];
if (!Pages.includes(pageOption)) {
    console.error(`usage: node bench/page-trace.mjs [site] [runs] [TRACE_PREFIX] [--page=${Pages.join(' | ')}]`);
    process.exit(2);
}
const built = resolve(siteArg ?? resolve(import.meta.dirname, '..', 'build/web/site'));
const floors = pageOption === 'page' ? null : floorSites(built);
const site = floors?.[pageOption] ?? built;
const runs = Number(runsArg ?? 5);
const Categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.wasm', 'v8',
    'blink.user_timing', 'loading', 'navigation', 'toplevel'];
const Ready = `new Promise((done) => {
    const seen = () => performance.getEntriesByName('rk38-ready').length > 0;
    if (seen())
        return done(true);
    new PerformanceObserver(() => seen() && done(true)).observe({ type: 'mark', buffered: true });
})`;

async function traced(cdp, go) {
    const events = [];
    const collect = (message) => events.push(...message.value);
    cdp.on('Tracing.dataCollected', collect);
    await cdp.send('Tracing.start', { traceConfig: { includedCategories: Categories }, transferMode: 'ReportEvents' });
    await go();
    await cdp.send('Runtime.evaluate', { expression: Ready, awaitPromise: true });
    // The frame after the mark, painted.
    await new Promise((done) => setTimeout(done, 200));
    const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done));
    await cdp.send('Tracing.end');
    await complete;
    cdp.off('Tracing.dataCollected', collect);
    return events;
}

function breakdown(events) {
    const navigation = events.filter((e) => e.name === 'navigationStart' &&
        e.args?.data?.documentLoaderURL?.startsWith('http')).at(-1);
    const { pid, ts: start } = navigation;
    const main = events.find((e) => e.pid === pid && e.ph === 'M' && e.name === 'thread_name' &&
        e.args.name === 'CrRendererMain')?.tid;
    const ms = (ts) => (ts - start) / 1000;
    const mine = events.filter((e) => e.pid === pid && e.ts >= start).sort((a, b) => a.ts - b.ts);
    const onMain = mine.filter((e) => e.tid === main);
    const first = (name) => onMain.find((e) => e.name === name);
    const ready = first('rk38-ready');
    const end = ready?.ts ?? Infinity;
    const file = (e) => String(e.args?.data?.url ?? '').replace(/^.*\//, '') || 'index.html';
    const rows = [];
    const at = (what, event) => event && rows.push([ms(event.ts), what]);
    // The files: when the renderer had all of each.
    const sent = new Map(onMain.filter((e) => e.name === 'ResourceSendRequest').map((e) => [e.args.data.requestId, file(e)]));
    at('the page\'s HTML arrives', first('ResourceReceiveResponse'));
    for (const e of onMain.filter((e) => e.name === 'ResourceFinish' && e.ts < end && sent.has(e.args.data.requestId)))
        at(`${sent.get(e.args.data.requestId)} all here`, e);
    const script = first('v8.evaluateModule') ?? first('EvaluateScript');
    at('the page\'s script runs', script);
    const fcp = first('firstContentfulPaint');
    at('first contentful paint', fcp);
    const compile = first('wasm.StartStreamingCompilation') ?? first('wasm.AsyncCompileJob');
    at('the .wasm\'s compiling starts', compile);
    at('the core instantiated', first('wasm.SyncInstantiate'));
    at('rk38-ready', ready);
    const afterReady = ready && onMain.find((e) => e.name === 'Commit' && e.ts > ready.ts);
    at('the next frame after it committed', afterReady);
    rows.sort((a, b) => a[0] - b[0]);
    // The main thread's work up to the mark, by kind.
    // Each kind as the time it took and the thread's CPU time in it: on a loaded machine the thread waits
    // for a core inside its tasks, and the CPU time is what the page itself costs.
    const sum = (test, until = end) => onMain.filter((e) => e.ph === 'X' && e.ts < until && test(e))
        .reduce(([wall, cpu], e) => [wall + (e.dur ?? 0) / 1000, cpu + (e.tdur ?? 0) / 1000], [0, 0]);
    const layoutNames = new Set(['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Commit', 'ParseAuthorStyleSheet']);
    const work = [
        ['busy in all (its tasks)', sum((e) => e.name === 'ThreadControllerImpl::RunTask')],
        ['committing the navigation (Chromium\'s own)', sum((e) => e.name === 'RenderFrameImpl::CommitNavigation')],
        ['parsing HTML', sum((e) => e.name === 'ParseHTML')],
        ['style, layout and paint before the first contentful paint', sum((e) => layoutNames.has(e.name), fcp?.ts)],
        ['style, layout and paint after it', sum((e) => layoutNames.has(e.name) && e.ts >= (fcp?.ts ?? 0))],
        ['compiling and running scripts', sum((e) => ['v8.compileModule', 'v8.evaluateModule', 'v8.compile', 'EvaluateScript', 'FunctionCall'].includes(e.name))],
        ['WebAssembly on the main thread (streaming, compiling, instantiating)', sum((e) => /^(v8\.wasm\.compileConsume|wasm\.(FinishAsyncCompile|SyncInstantiate))$/.test(e.name))],
        ['compiling WebAssembly functions on their first call', sum((e) => e.name === 'wasm.CompileLazy')],
    ];
    // The rasterizing of the frames up to the first contentful paint, on the renderer's workers: its CPU
    // time and the span from the first raster task's start to the last one's end.
    const raster = mine.filter((e) => e.ph === 'X' && e.name === 'RasterTask' && e.tid !== main && e.ts < (fcp?.ts ?? end));
    const span = raster.length === 0 ? 0 :
        (Math.max(...raster.map((e) => e.ts + (e.dur ?? 0))) - Math.min(...raster.map((e) => e.ts))) / 1000;
    const rasterCpu = raster.reduce((total, e) => total + (e.tdur ?? e.dur ?? 0) / 1000, 0);
    return { rows, work, raster: [span, rasterCpu], lazy: onMain.filter((e) => e.name === 'wasm.CompileLazy' && e.ts < end).length };
}

const served = await startSite(site);
const { browser, base } = served;
// One load first, so that the browser's own start is not in the figures.
{
    const context = await browser.newContext();
    await (await context.newPage()).goto(base);
    await context.close();
}
const loads = { 'first visit': [], cached: [] };
for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    for (const [what, go] of [['first visit', () => page.goto(base, { waitUntil: 'commit' })],
        ['cached', () => page.reload({ waitUntil: 'commit' })]]) {
        const events = await traced(cdp, go);
        if (keep && i === runs - 1)
            writeFileSync(`${keep}-${what.replace(' ', '-')}.json`, JSON.stringify({ traceEvents: events }));
        loads[what].push(breakdown(events));
    }
    await context.close();
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const [what, all] of Object.entries(loads)) {
    console.log(`${what} (traced, median of ${runs}):`);
    // The moments in the order of their medians; a moment that some loads lack, over those that have it.
    const moments = [...new Set(all.flatMap(({ rows }) => rows.map(([, text]) => text)))]
        .map((text) => [median(all.flatMap(({ rows }) => rows.filter(([, t]) => t === text).map(([time]) => time))), text])
        .sort((a, b) => a[0] - b[0]);
    for (const [time, text] of moments)
        console.log(`  ${time.toFixed(1).padStart(7)} ms  ${text}`);
    console.log('  the main thread up to rk38-ready (its CPU time in it):');
    for (const [index, [text]] of all[0].work.entries()) {
        const [wall, cpu] = [0, 1].map((k) => median(all.map(({ work }) => work[index][1][k])));
        console.log(`  ${wall.toFixed(1).padStart(7)} ms (${cpu.toFixed(1).padStart(5)} ms)  ${text}`);
    }
    const [span, rasterCpu] = [0, 1].map((k) => median(all.map(({ raster }) => raster[k])));
    console.log(`  ${span.toFixed(1).padStart(7)} ms (${rasterCpu.toFixed(1).padStart(5)} ms)  rasterizing up to the first contentful paint (the renderer's workers)`);
    console.log(`  ${String(median(all.map(({ lazy }) => lazy))).padStart(7)}     WebAssembly functions compiled on their first call`);
}
await served.close();
floors?.remove();
