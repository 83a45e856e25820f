// The RK38 questionnaire in JavaScript: the program's own core compiled to WebAssembly. load() gives an
// object whose functions take and give the JSON documents of rk38-cli (see the README) and refuse bad
// input with an Error whose message is the tool's Russian message.

import createCore from './rk38-core.mjs';

const Command = { offers: 0, describe: 1, pdf: 2, decode: 3, captions: 4, pick: 5 };
const Status = { success: 0, refused: 1 };

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The .wasm beside this module: read from disk under Node (its fetch() takes no file: address), fetched
// over the network in a browser.
async function readWasm() {
    const url = new URL('./rk38-core.wasm', import.meta.url);
    if (url.protocol === 'file:') {
        const { readFile } = await import('node:fs/promises');
        return readFile(url);
    }
    const response = await fetch(url);
    if (!response.ok)
        throw new Error(`Не удалось загрузить модуль ${url.pathname}: ответ ${response.status}.`);
    return new Uint8Array(await response.arrayBuffer());
}

function pad(number, width = 2) {
    return String(Math.trunc(number)).padStart(width, '0');
}

// The moment of a PDF as the command line's --date takes it: a Date becomes its local time with the
// local offset; a string goes to the core as it stands; nothing means now.
function isoDate(date) {
    if (typeof date === 'string')
        return date;
    const moment = date === undefined ? new Date() : date;
    if (!(moment instanceof Date) || Number.isNaN(moment.getTime()))
        throw new Error('Параметр «date»: ожидается дата (Date или строка по ISO 8601).');
    const offset = -moment.getTimezoneOffset();
    const sign = offset < 0 ? '-' : '+';
    return `${pad(moment.getFullYear(), 4)}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}` +
        `T${pad(moment.getHours())}:${pad(moment.getMinutes())}:${pad(moment.getSeconds())}` +
        `${sign}${pad(Math.abs(offset) / 60)}:${pad(Math.abs(offset) % 60)}`;
}

function documentText(value) {
    return typeof value === 'string' ? value : (JSON.stringify(value) ?? 'null');
}

// A configuration with the pick AChange ({grid, row, value}) in it, as the core's pick command reads it.
function pickDocument(configuration, change) {
    return documentText(change === undefined ? configuration : { ...configuration, pick: change });
}

function bind(core) {
    // Hands the texts to the core, each in its own bytes (their addresses and lengths to invoke, which
    // calls the core), and copies the status and the answer out before the next call replaces them.
    function call(texts, invoke) {
        const bytes = texts.map((text) => encoder.encode(text));
        const at = core._malloc(bytes.reduce((size, b) => size + b.length, 0));
        let status;
        try {
            let next = at;
            const places = bytes.map((b) => {
                core.HEAPU8.set(b, next);
                next += b.length;
                return [next - b.length, b.length];
            });
            status = invoke(places);
        } finally {
            core._free(at);
        }
        const data = core._Rk38ResultData();
        return { status, answer: core.HEAPU8.slice(data, data + core._Rk38ResultSize()) };
    }
    function run(command, input, date = '') {
        const { status, answer } = call([input, `${date}\0`],
            ([[text, length], [moment]]) => core._Rk38Run(command, text, length, moment));
        if (status !== Status.success)
            throw new Error(decoder.decode(answer));
        return answer;
    }
    const json = (command, input) => JSON.parse(decoder.decode(run(command, input)));
    // The core's hint for a text in a typed field, or null when the field may hold it.
    function typedFieldHint(field, text) {
        const { status, answer } = call([`${field}\0`, String(text)],
            ([[key], [value, length]]) => core._Rk38TypedFieldHint(key, value, length));
        if (status === Status.success)
            return null;
        if (status === Status.refused)
            return decoder.decode(answer);
        throw new Error(decoder.decode(answer));
    }
    return Object.freeze({
        offers: (configuration) => json(Command.offers, documentText(configuration)),
        describe: (configuration) => json(Command.describe, documentText(configuration)),
        pdf: (questionnaire, { date } = {}) => run(Command.pdf, documentText(questionnaire), isoDate(date)),
        decode: (code) => json(Command.decode, String(code)),
        captions: () => json(Command.captions, ''),
        pick: (configuration, change) => json(Command.pick, pickDocument(configuration, change)),
        typedFieldHint,
    });
}

let loading = null;

// Loads the core once; every later call resolves to the same object. AOptions.wasmBinary: the bytes of
// rk38-core.wasm, for a caller that carries them itself; otherwise they are read from beside the module.
export function load({ wasmBinary } = {}) {
    loading ??= (wasmBinary ? Promise.resolve(wasmBinary) : readWasm())
        .then((binary) => createCore({ wasmBinary: binary }))
        .then(bind)
        .catch((error) => {
            loading = null;
            throw error;
        });
    return loading;
}
