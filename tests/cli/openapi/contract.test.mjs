// The service's contract as a client team uses it: GET /v1/openapi.json of the running service is a
// valid OpenAPI 3.1 description (an OpenAPI validator from npm), a typed client generated from it
// (openapi-typescript's types, openapi-fetch) compiles with TypeScript's strict checks, and that
// client reaches the service and gets the bytes of rk38-cli.
//   RK38_CLI=build/default/cli/rk38-cli node --test contract.test.mjs
import { Validator } from "@seriousme/openapi-schema-validator";
import openapiTS, { astToString } from "openapi-typescript";
import ts from "typescript";

import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const cli = path.resolve(process.env.RK38_CLI ?? path.join(here, "../../../build/default/cli/rk38-cli"));

let service, base;
before(async () => {
  service = spawn(cli, ["serve", "--listen", "127.0.0.1:0"], { stdio: ["ignore", "ignore", "pipe"] });
  base = await new Promise((resolve, reject) => {
    let text = "";
    service.stderr.on("data", (chunk) => {
      text += chunk;
      const m = text.match(/http:\/\/127\.0\.0\.1:\d+/);
      if (m) resolve(m[0]);
    });
    service.on("exit", () => reject(new Error("rk38-cli serve ended: " + text)));
  });
});
after(() => service?.kill("SIGTERM"));

const runCli = (args, input) => execFileSync(cli, args, { input, maxBuffer: 64 << 20 });

test("the description is valid OpenAPI 3.1 and carries the core's values and limits", async () => {
  const description = await (await fetch(base + "/v1/openapi.json")).json();
  const result = await new Validator().validate(description);
  assert.deepEqual(result, { valid: true });
  assert.equal(description.openapi, "3.1.0");
  const offers = JSON.parse(runCli(["offers"], "{}").toString());
  const series = description.components.schemas.Breaker.prefixItems[0].oneOf[0].enum;
  assert.deepEqual(series, offers.breaker[0]); // every series, as the first row offers them
  assert.equal(description["x-limits"].maxBodyBytes, 1048576);
  assert.ok(description.paths["/v1/pdf"].post.responses["413"]);
});

test("a client generated from it compiles and reaches the service", async () => {
  const description = await (await fetch(base + "/v1/openapi.json")).json();
  const dir = mkdtempSync(path.join(here, "generated-"));
  try {
    writeFileSync(path.join(dir, "package.json"), '{"type": "module"}');
    writeFileSync(path.join(dir, "api.d.ts"), astToString(await openapiTS(description)));
    writeFileSync(
      path.join(dir, "client.ts"),
      `import createClient from "openapi-fetch";
import type { paths } from "./api.js";

export async function run(baseUrl: string) {
  const client = createClient<paths>({ baseUrl });
  const offers = await client.POST("/v1/offers", { body: { breaker: [0] }, parseAs: "text" });
  const find = await client.POST("/v1/find", {
    body: { breaker: [null, "400 А"], accessories: [null, null, null, "220/240 B AC"], model: null },
  });
  const configurations: number | undefined = find.data?.configurations;
  const blockedBy: string[][] | undefined = find.data?.breaker[1].missing[0]?.blocked_by;
  const describe = await client.POST("/v1/describe", {
    body: { breaker: [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], accessories: [0, 0, 0, 7, 1, 0], model: "РК38-06" },
    parseAs: "text",
  });
  const pdf = await client.POST("/v1/pdf", {
    params: { query: { date: "2024-05-17T10:30:00+03:00" } },
    body: { breaker: [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], accessories: [1, 1, 0, 0, 0, 0], quantity: 12 },
    parseAs: "arrayBuffer",
  });
  const decode = await client.GET("/v1/decode/{code}", {
    params: { path: { code: "РК3802F25B1A7102BBBA" } },
    parseAs: "text",
  });
  const refused = await client.POST("/v1/offers", { body: { breaker: [0, "150 А"] } });
  return {
    offers: offers.data as string,
    find: find.data,
    findTotals: [configurations, blockedBy],
    describe: describe.data as string,
    pdf: new Uint8Array(pdf.data as ArrayBuffer),
    decode: decode.data as string,
    refused: { status: refused.response.status, error: refused.error },
  };
}
`,
    );
    const program = ts.createProgram([path.join(dir, "client.ts")], {
      strict: true,
      target: ts.ScriptTarget.ES2022,
      module: ts.ModuleKind.NodeNext,
      moduleResolution: ts.ModuleResolutionKind.NodeNext,
      skipLibCheck: true,
      outDir: dir,
    });
    const emitted = program.emit();
    const diagnostics = ts.getPreEmitDiagnostics(program).concat(emitted.diagnostics);
    assert.deepEqual(
      diagnostics.map((d) => ts.flattenDiagnosticMessageText(d.messageText, "\n")),
      [],
      "the generated client does not compile",
    );
    const { run } = await import(pathToFileURL(path.join(dir, "client.js")).href);
    const got = await run(base);
    assert.equal(got.offers, runCli(["offers"], '{"breaker": [0]}').toString());
    const found = JSON.parse(
      runCli(["find"], '{"breaker": [null, "400 А"], "accessories": [null, null, null, "220/240 B AC"]}').toString(),
    );
    assert.deepEqual(got.find, found);
    assert.deepEqual(got.findTotals, [found.configurations, found.breaker[1].missing[0].blocked_by]);
    assert.equal(
      got.describe,
      runCli(["describe"], '{"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0], "model": "РК38-06"}').toString(),
    );
    const cliPdf = runCli(
      ["pdf", "--date", "2024-05-17T10:30:00+03:00", "--output", "-"],
      '{"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0], "quantity": 12}',
    );
    assert.ok(Buffer.from(got.pdf).equals(cliPdf), "the PDF differs from rk38-cli pdf");
    assert.equal(got.decode, runCli(["decode", "РК3802F25B1A7102BBBA"]).toString());
    assert.equal(got.refused.status, 400);
    assert.equal(got.refused.error.row, "1.2");
    assert.ok(got.refused.error.offered.includes("16 А"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
