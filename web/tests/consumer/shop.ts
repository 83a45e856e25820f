// A web shop's use of the package, as TypeScript checks it (tsc --noEmit --strict): every call with its
// types, the refusals with their fields, the PDF handed to a Blob.

import { load, Rk38Error } from 'rk38';
import type { Configuration, Description, Offers, Pick, Picked, Questionnaire, Refusal, Rk38 } from 'rk38';

export async function order(wasm?: URL | Uint8Array): Promise<Blob> {
    const rk38: Rk38 = await load(wasm ? { wasm } : undefined);
    const configuration: Configuration = {
        breaker: [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1],
        accessories: [0, 0, 0, 7, 1, 0],
        model: 'РК38-06',
    };
    const offers: Offers = rk38.offers(configuration);
    const first: string | undefined = offers.breaker[0]?.[0];
    const described: Description = rk38.describe(configuration);
    const code: string = described.order_code;
    const change: Pick = { grid: 'accessories', row: 5, value: null };
    const picked: Picked = rk38.pick(configuration, change);
    const complete: boolean = picked.complete;
    const questionnaire: Questionnaire = { ...configuration, organisation: `ООО «Ромашка» ${first} ${complete}`, quantity: 2 };
    const bytes = rk38.pdf(questionnaire, { date: new Date() });
    const hint: string | null = rk38.typedFieldHint('contact', code);
    try {
        rk38.offers({ breaker: [0, '150 А'] });
    } catch (error) {
        if (error instanceof Rk38Error) {
            const row: string | undefined = error.row;
            const offered: string[] | undefined = error.offered;
            const refusal: Refusal = error.toJSON();
            console.log(row, offered, refusal.error, hint);
        }
    }
    return new Blob([bytes], { type: 'application/pdf' });
}
