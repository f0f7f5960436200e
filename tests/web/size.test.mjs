// The page's engine stays small enough to come over a slow line at once:
// the .js and the .wasm together, gzipped as a static host sends them.

import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import path from "node:path";
import {test} from "node:test";
import {gzipSync} from "node:zlib";

import {Site} from "./harness.mjs";

const Budget = 300 * 1024;

test("the .js and .wasm are under 300 KiB gzipped", () => {
  const sizes = Object.fromEntries(["tarnwick.js", "tarnwick.wasm"].map((name) =>
    [name, gzipSync(readFileSync(path.join(Site, name)), {level: 9}).length]));
  const total = sizes["tarnwick.js"] + sizes["tarnwick.wasm"];
  console.log(`gzipped: ${JSON.stringify(sizes)}, ${(total / 1024).toFixed(1)} KiB of ${Budget / 1024} KiB`);
  assert.ok(total < Budget, `${total} bytes`);
});
