// The RK38 questionnaire in JavaScript: the program's own core compiled to WebAssembly. load() gives an
// object whose functions take and give the JSON documents of rk38-cli (see the README) and refuse bad
// input with an Rk38Error: its message is the tool's Russian message, and beside it the row, the key
// and what the row offers, as the service's refusals carry them.

import createCore from './rk38-core.mjs';

const Command = {
    offers: 0, describe: 1, pdf: 2, decode: 3, captions: 4, pick: 5, open: 6,
    projectPdf: 7, projectCsv: 8, decodeList: 9, decodeListKeepingValid: 10, openProject: 11, find: 12,
};
const Status = { success: 0, refused: 1 };

// A refusal of the module: the Russian message, and where the refusal has them, the row ("1.2"), the
// document's key ("quantity") and what the row or the model offers in its place. toJSON() gives the
// object that the service answers a refused request with.
export class Rk38Error extends Error {
    constructor({ error, row, field, offered }, options) {
        super(error, options);
        this.name = 'Rk38Error';
        if (row !== undefined)
            this.row = row;
        if (field !== undefined)
            this.field = field;
        if (offered !== undefined)
            this.offered = offered;
    }

    toJSON() {
        return { error: this.message, row: this.row, field: this.field, offered: this.offered };
    }
}

const refusal = (error, details = {}, options = undefined) => new Rk38Error({ error, ...details }, options);

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The .wasm beside this module, unless load() is given its address or its bytes.
const WasmName = 'rk38-core.wasm';
const defaultWasm = () => new URL(`./${WasmName}`, import.meta.url);

// A Node.js built-in module, or null outside Node.js. No import statement names it, so that a bundler
// building for the browser never reaches it.
async function nodeModule(name) {
    const node = globalThis.process;
    if (typeof node?.versions?.node !== 'string')
        return null;
    if (typeof node.getBuiltinModule === 'function')
        return node.getBuiltinModule(name);
    const specifier = name;
    return import(specifier);
}

// Why the core did not start, in Russian: the page's security policy, the network, or the file.
function loadError(error, where) {
    const text = String(error?.message ?? error);
    if (/Content.Security.Policy|unsafe-eval|CSP/i.test(text))
        return refusal('Модуль WebAssembly не запущен: политика безопасности страницы (Content-Security-Policy) ' +
            "не разрешает его; нужен источник 'wasm-unsafe-eval' в script-src.", {}, { cause: error });
    if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError)
        return refusal(`Модуль ${where} не запущен: это не файл rk38-core.wasm этой версии.`, {}, { cause: error });
    if (error?.code === 'ENOENT')
        return refusal(`Не удалось загрузить модуль ${where}: нет такого файла.`, {}, { cause: error });
    if (error?.code === 'EACCES')
        return refusal(`Не удалось загрузить модуль ${where}: нет доступа к файлу.`, {}, { cause: error });
    if (error instanceof TypeError)
        return refusal(`Не удалось загрузить модуль ${where}: нет связи с сервером.`, {}, { cause: error });
    // The module's own messages are Russian already; anything else keeps its words only as the cause.
    return /[а-яё]/i.test(text) ? error : refusal(`Модуль ${where} не запущен.`, {}, { cause: error });
}

const isBytes = (value) => value instanceof ArrayBuffer || ArrayBuffer.isView(value);

// Compiles and instantiates the core from AWasm: its bytes, or its address (fetched and compiled while
// it streams in, so that the browser also keeps the compiled code in its cache).
async function instantiate(wasm, imports) {
    if (isBytes(wasm))
        return WebAssembly.instantiate(wasm, imports);
    const url = new URL(String(wasm), import.meta.url);
    if (url.protocol === 'file:') {
        const fs = await nodeModule('node:fs/promises');
        if (fs === null)
            throw refusal(`Модуль ${url.pathname} открыт с диска: браузер не загружает .wasm по адресу file:; ` +
                'передайте его байты в load({ wasm }).');
        return WebAssembly.instantiate(await fs.readFile(url), imports);
    }
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok)
        throw refusal(`Не удалось загрузить модуль ${url.pathname}: ответ ${response.status}.`);
    const type = response.headers.get('Content-Type') ?? '';
    if (typeof WebAssembly.instantiateStreaming === 'function' && type.split(';')[0].trim() === 'application/wasm')
        return WebAssembly.instantiateStreaming(response, imports);
    // A host that serves the file with another type: compiled once it is all here.
    return WebAssembly.instantiate(await response.arrayBuffer(), imports);
}

function pad(number, width = 2) {
    return String(Math.trunc(number)).padStart(width, '0');
}

// The moment of a PDF as the command line's --date takes it: a Date becomes its local time with the
// local offset; a string goes to the core as it stands; nothing means now.
function isoDate(date) {
    if (typeof date === 'string')
        return date; // the core refuses any text that is not one moment, a NUL or trailing junk too
    const moment = date === undefined ? new Date() : date;
    if (!(moment instanceof Date) || Number.isNaN(moment.getTime()))
        throw refusal('Параметр «date»: ожидается дата (Date или строка по ISO 8601).', { field: 'date' });
    const offset = -moment.getTimezoneOffset();
    const sign = offset < 0 ? '-' : '+';
    return `${pad(moment.getFullYear(), 4)}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}` +
        `T${pad(moment.getHours())}:${pad(moment.getMinutes())}:${pad(moment.getSeconds())}` +
        `${sign}${pad(Math.abs(offset) / 60)}:${pad(Math.abs(offset) % 60)}`;
}

// The JSON text of a document: a text as it stands, anything else as JSON.stringify writes it; what
// JSON cannot hold is refused in Russian, as the core refuses a bad document.
function documentText(value) {
    if (value instanceof Uint8Array)
        return value; // the bytes of a file (a PDF) as they are
    if (value instanceof ArrayBuffer)
        return new Uint8Array(value);
    if (typeof value === 'string')
        return value;
    try {
        return JSON.stringify(value, (key, item) => {
            if (typeof item === 'bigint')
                throw refusal(`Документ: число ${item}n (BigInt) не записывается в JSON; передайте его как Number.`);
            return item;
        }) ?? 'null';
    } catch (error) {
        if (error instanceof Rk38Error)
            throw error;
        if (error instanceof TypeError)
            throw refusal('Документ: объект ссылается сам на себя (циклическая ссылка), его нельзя записать в JSON.');
        throw refusal(`Документ не записывается в JSON: ${error?.message ?? error}`);
    }
}

// The options of a call: an object, or nothing (undefined or null).
function optionsOf(options, call) {
    if (options === undefined || options === null)
        return {};
    if (typeof options !== 'object')
        throw refusal(`Параметр ${call}: ожидается объект с параметрами или ничего.`, { field: 'options' });
    return options;
}

// A configuration with the pick AChange ({grid, row, value}) in it, as the core's pick command reads it.
function pickDocument(configuration, change) {
    return documentText(change === undefined ? configuration : { ...configuration, pick: change });
}

function bind(core) {
    // Hands the texts to the core, each in its own bytes (their addresses and lengths to invoke, which
    // calls the core), and copies the status and the answer out before the next call replaces them.
    function call(texts, invoke) {
        const bytes = texts.map((text) => (typeof text === 'string' ? encoder.encode(text) : text));
        const at = core._malloc(Math.max(1, bytes.reduce((size, b) => size + b.length, 0)));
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
        const { status, answer } = call([input, date],
            ([[text, length], [moment, momentLength]]) => core._Rk38Run(command, text, length, moment, momentLength));
        if (status === Status.refused)
            throw new Rk38Error(JSON.parse(decoder.decode(answer)));
        if (status !== Status.success)
            throw refusal(decoder.decode(answer));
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
        throw refusal(decoder.decode(answer));
    }
    return Object.freeze({
        offers: (configuration) => json(Command.offers, documentText(configuration)),
        find: (requirements) => json(Command.find, documentText(requirements)),
        describe: (configuration) => json(Command.describe, documentText(configuration)),
        pdf: (questionnaire, options) =>
            run(Command.pdf, documentText(questionnaire), isoDate(optionsOf(options, 'pdf()').date)),
        open: (questionnaire) => json(Command.open, documentText(questionnaire)),
        projectPdf: (project, { date } = {}) => run(Command.projectPdf, documentText(project), isoDate(date)),
        projectCsv: (project) => run(Command.projectCsv, documentText(project), isoDate(undefined)),
        decodeList: (text, { keepValid = false } = {}) =>
            json(keepValid ? Command.decodeListKeepingValid : Command.decodeList, String(text)),
        openProject: (project) => json(Command.openProject, documentText(project)),
        decode: (code) => json(Command.decode, String(code)),
        captions: () => json(Command.captions, ''),
        pick: (configuration, change) => json(Command.pick, pickDocument(configuration, change)),
        typedFieldHint,
    });
}

let loading = null;

// Loads the core once; every later call resolves to the same object. AOptions.wasm: the address of
// rk38-core.wasm (a URL or a text) or its bytes, for a host that serves it elsewhere or carries it
// itself; otherwise it is taken from beside this module. (wasmBinary is the older name of its bytes.)
export function load(options) {
    if (options !== undefined && options !== null && typeof options !== 'object')
        return Promise.reject(refusal('Параметр load(): ожидается объект { wasm } или ничего.'));
    const wasm = options?.wasm ?? options?.wasmBinary ?? defaultWasm();
    const where = isBytes(wasm) ? WasmName : String(wasm);
    loading ??= new Promise((done, fail) => {
        const failed = (error) => fail(loadError(error, where));
        createCore({
            instantiateWasm(imports, receive) {
                instantiate(wasm, imports).then(({ instance, module }) => receive(instance, module), failed);
                return {};
            },
            // The glue's own words go nowhere: a failure is this module's Russian message.
            printErr() {},
        }).then(done, failed);
    }).then(bind).catch((error) => {
        loading = null;
        throw error;
    });
    return loading;
}
