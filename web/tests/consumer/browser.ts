// A browser bundle's entry (esbuild): the page's title becomes the order code of worked example 2.

import { order } from './shop.ts';
import { load } from 'rk38';

const blob = await order();
const rk38 = await load();
const code = rk38.describe({ breaker: [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], accessories: [0, 0, 0, 7, 1, 0], model: 'РК38-06' }).order_code;
document.title = `${code} ${blob.size > 1000 ? 'pdf' : 'no pdf'}`;
