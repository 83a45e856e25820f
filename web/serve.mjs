// A small static file server for the built site: node web/serve.mjs FOLDER [PORT]. Serves only files
// inside FOLDER, on 127.0.0.1, with the headers that the README asks of any host: the .wasm's type, a
// revalidated cache (ETag), the precompressed brotli or gzip copy beside a file when the browser takes
// it, and the page's Content-Security-Policy. The tests start it on a free port (0) and read the port it
// prints.

import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.json': 'application/json',
    '.wasm': 'application/wasm',
    '.ts': 'text/plain; charset=utf-8',
    '.mts': 'text/plain; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
};

// What the page needs and no more: its own scripts, styles and images, the compiling of its
// WebAssembly ('wasm-unsafe-eval'); no inline script, no eval, nothing from elsewhere.
export const ContentSecurityPolicy = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; " +
    "style-src 'self'; img-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'";

// The encodings of the precompressed copies, in the order the server prefers them.
const encodings = [['br', '.br'], ['gzip', '.gz']];

function accepted(header, encoding) {
    return (header ?? '').split(',').some((part) => {
        const [name, ...params] = part.trim().split(';');
        const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
        return name.trim().toLowerCase() === encoding && (q === undefined || Number(q.slice(2)) > 0);
    });
}

// Starts serving AFolder on APort (0: any free port); resolves to the server once it listens.
// AOptions.csp: the Content-Security-Policy header of HTML files (ContentSecurityPolicy unless given;
// '' sends none).
export function serve(folder, port = 0, { csp = ContentSecurityPolicy } = {}) {
    const root = resolve(folder);
    const server = createServer(async (request, response) => {
        let path;
        try {
            path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        } catch {
            response.writeHead(400).end();
            return;
        }
        if (path.endsWith('/'))
            path += 'index.html';
        const file = normalize(join(root, path));
        if (file !== root && !file.startsWith(root + sep)) {
            response.writeHead(404).end();
            return;
        }
        try {
            const info = await stat(file);
            if (!info.isFile())
                throw new Error('not a file');
            const headers = {
                'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                'Cache-Control': 'no-cache',
                'Vary': 'Accept-Encoding',
                'X-Content-Type-Options': 'nosniff',
            };
            if (extname(file) === '.html' && csp)
                headers['Content-Security-Policy'] = csp;
            let body = null;
            for (const [encoding, suffix] of encodings) {
                if (!accepted(request.headers['accept-encoding'], encoding))
                    continue;
                try {
                    body = await readFile(file + suffix);
                    headers['Content-Encoding'] = encoding;
                    break;
                } catch {
                    // No such copy: the next encoding, or the file itself.
                }
            }
            body ??= await readFile(file);
            const tag = `"${info.size.toString(16)}-${Math.trunc(info.mtimeMs).toString(16)}` +
                `${headers['Content-Encoding'] ? `-${headers['Content-Encoding']}` : ''}"`;
            headers.ETag = tag;
            if (request.headers['if-none-match'] === tag) {
                response.writeHead(304, headers).end();
                return;
            }
            headers['Content-Length'] = body.length;
            response.writeHead(200, headers);
            response.end(request.method === 'HEAD' ? undefined : body);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Нет такого файла.');
        }
    });
    return new Promise((done, fail) => {
        server.once('error', fail);
        server.listen(port, '127.0.0.1', () => done(server));
    });
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const [folder, port = '8038'] = process.argv.slice(2);
    const server = await serve(folder ?? '.', Number(port));
    console.log(`Опросный лист: http://127.0.0.1:${server.address().port}/`);
}
