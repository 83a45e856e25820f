// What the declarations must refuse: each line below fails to compile, and tsc fails if one does not.

import { load } from 'rk38';

export async function misuse(): Promise<void> {
    const rk38 = await load();
    // @ts-expect-error a grid that does not exist
    rk38.pick({}, { grid: 'breakers', row: 0, value: null });
    // @ts-expect-error a row value is a text, a position or null
    rk38.offers({ breaker: [true] });
    // @ts-expect-error the quantity is a number
    rk38.pdf({ quantity: '2' });
    // @ts-expect-error no such typed field
    rk38.typedFieldHint('quantity', '1');
    // @ts-expect-error decode takes the code's text
    rk38.decode(20);
    // @ts-expect-error the date is a Date or a text
    rk38.pdf({}, { date: 20240517 });
    // @ts-expect-error the answer of describe has no such key
    console.log(rk38.describe({}).code);
    // @ts-expect-error load takes an options object
    await load('rk38-core.wasm');
    // @ts-expect-error the PDF's bytes are not a text
    const text: string = rk38.pdf({});
    console.log(text);
}
