// The RK38 questionnaire core (WebAssembly) for JavaScript: the JSON documents of rk38-cli.
// Declarations of rk38.mjs (.d.mts, so that TypeScript finds them beside the module).

/** A row value: its exact text as the drop-down shows it, or its position in the row's list; null unset. */
export type RowValue = string | number | null;

/** The rows picked top-down, as the two grids let a user pick them. */
export interface Configuration {
    /** The 11 breaker rows; a shorter array leaves the rest unset. */
    breaker?: RowValue[];
    /** The 6 accessory rows. */
    accessories?: RowValue[];
    /** Used only when two models fit: a model name or index; without it the model is undetermined. */
    model?: string | number | null;
}

/** A complete configuration with the typed fields of the questionnaire. */
export interface Questionnaire extends Configuration {
    organisation?: string;
    address?: string;
    contact?: string;
    /** captions().quantity.min to .max (1 to 999999), the smallest when absent. */
    quantity?: number;
    /** The additional information, "\n" between lines. */
    notes?: string;
}

/** A questionnaire as open() gives it: every key present. */
export interface OpenedQuestionnaire {
    organisation: string;
    address: string;
    contact: string;
    quantity: number;
    notes: string;
    breaker: (string | null)[];
    accessories: (string | null)[];
    /** The model's index: 0 when the choice was declined or no model fits, null while a row is unset. */
    model: number | null;
}

/** One position of a project: a complete configuration with its tag, quantity and notes. */
export interface ProjectPosition extends Configuration {
    /** One line, at most 50 characters. */
    tag?: string;
    quantity?: number;
    notes?: string;
}

/** A project document (.rk38-project.json): at most 200 positions. */
export interface Project {
    project?: string;
    organisation?: string;
    address?: string;
    contact?: string;
    positions?: ProjectPosition[];
}

export interface Offers {
    /** The catalogue table of the series and rated current, null while there is none. */
    table: string | null;
    /** What the drop-down of each breaker row offers now. */
    breaker: string[][];
    /** What the drop-down of each accessory row offers now. */
    accessories: string[][];
}

/** Requirements for find(): any rows set, in any order, the rest null; the model by its name (every
 *  model of that name) or its index 1..19. */
export interface Requirements {
    breaker?: RowValue[];
    accessories?: RowValue[];
    model?: string | number | null;
}

/** A value that some complete configuration meeting the other requirements has. */
export interface OfferedValue {
    value: string;
    /** The complete configurations with this value that meet the other requirements. */
    configurations: number;
    /** Their order codes: one per candidate model (one when the model is required). */
    codes: number;
}

/** A requirement in a reason: a row by the number of its caption ("1.1" … "2.6"), or the model. */
export type RequirementName = string;

export interface MissingValue {
    value: string;
    /** Every smallest set of the other requirements whose removal would make the value offered, fewest
     *  first; [] when no configuration has the value at all. */
    blocked_by: RequirementName[][];
}

export interface FoundRow {
    /** The row's requirement, null when the row is free. */
    value: string | null;
    /** Exactly one value is offered. */
    determined: boolean;
    /** In the row's list order; the row's own requirement is left out. */
    offered: OfferedValue[];
    /** Every other value of the row's list, in list order. */
    missing: MissingValue[];
}

export interface Found {
    /** The complete configurations meeting every requirement, and their order codes. */
    configurations: number;
    codes: number;
    breaker: FoundRow[];
    accessories: FoundRow[];
    /** The candidate models of the configurations meeting the row requirements, by index. */
    models: { index: number; name: string; configurations: number }[];
    /** describe()'s answer, when all 17 rows are required and some configuration meets them. */
    describe?: Description;
}

export interface Model {
    index: number;
    name: string;
    code: string;
}

export interface Description {
    candidates: Model[];
    model: Model;
    description: string;
    order_code: string;
    structure: string;
}

export interface Decoded {
    breaker: string[];
    accessories: string[];
    model: Model;
}

/** One pick in a row: the row's grid, its index from 0 and the value picked (null clears the row). */
export interface Pick {
    grid: 'breaker' | 'accessories';
    row: number;
    value: RowValue;
}

/** A configuration as the grids hold it: the value text of every row, null where unset. */
export interface Picked {
    breaker: (string | null)[];
    accessories: (string | null)[];
    /** All 17 rows set. */
    complete: boolean;
}

/** A field of the questionnaire that the user types, by its key in the questionnaire document. */
export type TypedField = 'organisation' | 'address' | 'contact' | 'notes';

export interface PdfOptions {
    /** The creation and modification date: a Date (its local time and offset) or an ISO 8601 text as
     *  rk38-cli's --date takes it; now when absent. */
    date?: Date | string;
}

export interface Rk38 {
    /** What every drop-down offers after the rows given. */
    offers(configuration: Configuration | string): Offers;
    /** Selection by requirements: for every row the values that remain with the other requirements, with
     *  their counts, and why each other value is missing. A contradiction is an answer (totals 0). */
    find(requirements: Requirements | string): Found;
    /** The candidates, the model, the description, the order code and the structure of a complete configuration. */
    describe(configuration: Configuration | string): Description;
    /** The questionnaire's PDF file, byte for byte what the window saves (new Blob([bytes]) takes it); it
     *  carries the questionnaire document, so that open() and pdf() take it back. A PDF given as the
     *  questionnaire (its bytes) is read as the questionnaire it carries. */
    pdf(questionnaire: Questionnaire | string | Uint8Array, options?: PdfOptions | null): Uint8Array<ArrayBuffer>;
    /** The questionnaire of a document, as the window's "Сохранить данные…" writes it (the rows as value
     *  texts, null where unset, the model's index, null while a row is unset): given as the document
     *  (JSON, its text or bytes) or as the bytes of a PDF that RK38 saved. A PDF of another program, or
     *  one whose attached questionnaire is missing or damaged, throws with the reason. */
    open(document: Questionnaire | string | Uint8Array): OpenedQuestionnaire;
    /** The project PDF: the specification, then every position's questionnaire as its own PDF prints
     *  it; the project document attached. The project as its document (JSON, its text or bytes) or as
     *  the bytes of a project PDF. */
    projectPdf(project: Project | string | Uint8Array, options?: PdfOptions): Uint8Array;
    /** The specification as the bytes of a CSV file: UTF-8 with a byte-order mark, ";" between cells, CR LF
     *  rows, as Russian Excel opens it. */
    projectCsv(project: Project | string | Uint8Array): Uint8Array;
    /** A project of a list of order codes, one a line, with an optional quantity and tag beside each.
     *  A list with a bad line throws, naming every bad line; with keepValid the valid lines make the
     *  project and the others are listed in refused. */
    decodeList(text: string, options?: { keepValid?: boolean }): { project: Project; refused: string[] };
    /** The project of a project document or project PDF, as its document is written. */
    openProject(project: Project | string | Uint8Array): Project;
    /** The configuration and model of a 20-character order code. */
    decode(code: string): Decoded;
    /** The captions of the 11 breaker rows and the 6 accessory rows, as the grids show them, every row's
     *  full value list in catalogue order, the number of characters of an order code and the range of
     *  the quantity. */
    captions(): { breaker: string[]; accessories: string[];
        lists: { breaker: string[][]; accessories: string[][] }; order_code_length: number;
        quantity: { min: number; max: number } };
    /** The configuration after the pick (the rows below it cleared, every accessory row after a breaker
     *  pick), or without one as read; a value the row does not offer now is refused. */
    pick(configuration: Configuration, change?: Pick): Picked;
    /** Why the typed field cannot hold the text, as the window's hint beside the field says it (a
     *  character outside Windows-1251, a control character other than the tab, a line break in a
     *  one-line field, more characters or lines than the field takes), or null when it can; the same
     *  rules refuse such a questionnaire in pdf(). Fast enough for every input event. An unknown field
     *  throws. */
    typedFieldHint(field: TypedField, text: string): string | null;
}

/** What the service answers a refused request with, and Rk38Error.toJSON() gives. */
export interface Refusal {
    /** The Russian message, as rk38-cli prints it. */
    error: string;
    /** The row refused, by its number: "1.2", "2.4". */
    row?: string;
    /** The document's key refused: "breaker", "accessories", "model", "quantity", "organisation",
     *  "address", "contact", "notes", an unknown key, "pick", "date", "options". */
    field?: string;
    /** What the row offers now (the value texts, maybe none), or the models that fit. */
    offered?: string[];
}

/** Every refusal of the module: bad input, a core that cannot start, JavaScript that cannot be JSON. */
export class Rk38Error extends Error {
    readonly name: 'Rk38Error';
    readonly row?: string;
    readonly field?: string;
    readonly offered?: string[];
    toJSON(): Refusal;
}

export interface LoadOptions {
    /** Where rk38-core.wasm is (its address, for a host that serves it elsewhere) or its bytes, for a
     *  caller that carries them; otherwise it is taken from beside rk38.mjs. */
    wasm?: URL | string | Uint8Array | ArrayBuffer;
    /** The bytes of rk38-core.wasm: the older name of wasm. */
    wasmBinary?: Uint8Array | ArrayBuffer;
}

/** Loads the WebAssembly core once; bad input later throws an Rk38Error with the core's Russian message. */
export function load(options?: LoadOptions | null): Promise<Rk38>;
