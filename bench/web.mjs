// The WebAssembly module under Node, against its targets: loading at most 50 ms, a questionnaire PDF at
// most 5 ms, offers at most 0.5 ms, find's whole answer (every row's counts and reasons, parsed) at most
// 3 ms at the 99th percentile over 1,900 requirement sets of every size (as bench/FindBench.cpp draws
// them natively), the .wasm under 1 MB and 300 KB gzipped. Prints each figure with its ratio to the
// target (below 1 is within it); not a test. Needs only the web build (the site or the npm package
// folder), no native build.
//   node bench/web.mjs [build/web/site]

import { readFileSync } from 'node:fs';
import { availableParallelism, loadavg } from 'node:os';
import { resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// Worked example 2 with the model asked for and the customer's fields.
const Questionnaire = {
    breaker: [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1],
    accessories: [0, 0, 0, 7, 1, 0],
    model: 'РК38-06',
    organisation: 'ООО «Электромонтаж»',
    address: 'г. Москва, ул. Лесная, д. 5',
    contact: 'Иванов Пётр Сергеевич',
    quantity: 12,
    notes: 'Поставка во втором квартале\nСклад №2',
};

const site = resolve(process.argv[2] ?? resolve(import.meta.dirname, '..', 'build/web/site'));

// The median of ARuns timings of AFunction, in milliseconds.
function median(runs, action) {
    const times = [];
    for (let i = 0; i < runs; ++i) {
        const start = performance.now();
        action();
        times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)];
}

// The machine's load beside the figures; busy when the programs waiting for a core outnumber half the cores.
function printLoad(when) {
    const [one, five, fifteen] = loadavg();
    const cores = availableParallelism();
    const busy = one > cores / 2 ? ' - BUSY MACHINE: times may be off' : '';
    console.log(`${when}: load average ${one.toFixed(2)}, ${five.toFixed(2)}, ${fifteen.toFixed(2)} on ${cores} cores${busy}`);
}
printLoad('machine load');

const loadStart = performance.now();
const { load } = await import(resolve(site, 'rk38.mjs'));
const rk38 = await load();
const loadMs = performance.now() - loadStart;

const questionnaire = Questionnaire;
const partial = { breaker: [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], accessories: [0, 0, 0] };
for (let i = 0; i < 50; ++i) { // warm-up
    rk38.pdf(questionnaire, { date: '2024-05-17T10:30:00+03:00' });
    rk38.offers(partial);
}
const pdfMs = median(200, () => rk38.pdf(questionnaire, { date: '2024-05-17T10:30:00+03:00' }));
const offersMs = median(2000, () => rk38.offers(partial));

// Requirement sets of every size from 0 to 18 (the rows and the model), 100 of each, drawn with a fixed
// seed from every value of every row (some contradict themselves).
const every = rk38.find({});
const lists = [...every.breaker, ...every.accessories].map((row) =>
    [...row.offered, ...row.missing].map((v) => v.value));
let seed = 1230;
const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
};
const sample = [];
for (let size = 0; size <= 18; ++size)
    for (let k = 0; k < 100; ++k) {
        const order = [...Array(18).keys()];
        for (let i = 17; i > 0; --i) {
            const j = random(i + 1);
            [order[i], order[j]] = [order[j], order[i]];
        }
        const req = { breaker: Array(11).fill(null), accessories: Array(6).fill(null) };
        for (const i of order.slice(0, size)) {
            if (i === 17)
                req.model = 1 + random(19);
            else if (i < 11)
                req.breaker[i] = lists[i][random(lists[i].length)];
            else
                req.accessories[i - 11] = lists[i][random(lists[i].length)];
        }
        sample.push(req);
    }
for (const req of sample.slice(0, 200)) // warm-up
    rk38.find(req);
const findTimes = sample.map((req) => {
    const start = performance.now();
    rk38.find(req);
    return performance.now() - start;
}).sort((a, b) => a - b);
const findP99 = findTimes[Math.floor(findTimes.length * 0.99)];
const findP50 = findTimes[Math.floor(findTimes.length / 2)];

const wasm = readFileSync(resolve(site, 'rk38-core.wasm'));
const gzipped = gzipSync(wasm, { level: 9 }).length;
const brotli = brotliCompressSync(wasm, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

const rows = [
    ['load (import + compile + instantiate)', loadMs, 50, 'ms'],
    ['pdf (worked example 2)', pdfMs, 5, 'ms'],
    ['offers (17 rows)', offersMs, 0.5, 'ms'],
    ['find, median of 1,900 sets', findP50, 3, 'ms'],
    ['find, 99th percentile', findP99, 3, 'ms'],
    ['.wasm', wasm.length / 1024, 1024, 'KB'],
    ['.wasm gzipped', gzipped / 1024, 300, 'KB'],
    ['.wasm brotli', brotli / 1024, undefined, 'KB'],
];
for (const [name, value, target, unit] of rows) {
    console.log(`${name.padEnd(40)} ${value.toFixed(3).padStart(10)} ${unit}` +
        (target === undefined ? '' : `  target ${target} ${unit}  ratio ${(value / target).toFixed(2)}`));
}
printLoad('machine load after the runs');
