// Debian's Chromium (the chromium on PATH) driven by playwright-core, as the page's tests and the page's
// benchmark start it, and the built site served beside it.

import { execFileSync } from 'node:child_process';

import { chromium } from 'playwright-core';

import { serve } from '../serve.mjs';

// Chromium without the background connections that a closed network refuses.
export function launchChromium() {
    const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    return chromium.launch({
        executablePath,
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'],
    });
}

// The site of ASiteDir served on a free port (AOptions as serve() takes them) and a browser: { base,
// browser, close() }.
export async function startSite(siteDir, options) {
    const server = await serve(siteDir, 0, options);
    const browser = await launchChromium();
    return {
        base: `http://127.0.0.1:${server.address().port}/`,
        browser,
        close: async () => {
            await browser.close();
            await new Promise((done) => server.close(done));
        },
    };
}
