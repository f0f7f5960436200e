// The zip for static hosts holds the whole site and nothing else, and the
// page unpacked from it loads and saves as the built one does.

import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {readdirSync, promises as fs} from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, test} from "node:test";

import {Site, TeamOffsets, clickAndWait, errorBox, expectedRecord, fieldTexts, offerMemoryImage, openPage}
  from "./harness.mjs";

const listing = (folder, prefix = "") => readdirSync(folder, {withFileTypes: true}).flatMap((entry) =>
  entry.isDirectory() ? listing(path.join(folder, entry.name), `${prefix}${entry.name}/`) : [`${prefix}${entry.name}`])
  .sort();

let folder;
before(async () => {
  folder = await fs.mkdtemp(path.join(os.tmpdir(), "tarnwick-zip-"));
  const unpacked = spawnSync(process.env.CMAKE_COMMAND, ["-E", "tar", "xf", process.env.TARNWICK_ZIP], {cwd: folder});
  assert.equal(unpacked.status, 0, String(unpacked.stderr));
});
after(async () => {
  if (folder)
    await fs.rm(folder, {recursive: true});
});

test("the zip holds the site's files", () => {
  const files = listing(folder);
  assert.deepEqual(files, listing(Site));
  for (const name of ["index.html", "tarnwick.js", "tarnwick.wasm", "LICENSE", "read-me.txt", "demo.gb",
    "img/nekketsu.bmp", "img/hanazono.bmp", "img/reihou.bmp", "img/rengou.bmp", "img/oklahoma.bmp"])
    assert.ok(files.includes(name), name);
});

test("the unpacked page loads and saves the demo image", async () => {
  const editor = await openPage({site: folder});
  try {
    const {page} = editor;
    const demo = new Uint8Array(await fs.readFile(path.join(folder, "demo.gb")));
    await offerMemoryImage(page, "demo.gb", demo);
    await clickAndWait(page, "#LoadRomButton");
    assert.equal(await errorBox(page), null);
    assert.deepEqual(await fieldTexts(page), expectedRecord(demo, 0));
    await page.$eval("#StatsEdit1-text", (e) => { e.value = "77"; });
    await clickAndWait(page, "#SaveCurrentButton");
    const saved = await page.evaluate(() => Array.from(window.testRom.bytes));
    const expected = Array.from(demo);
    expected[TeamOffsets[0]] = 77;
    assert.deepEqual(saved, expected);
    assert.deepEqual(editor.problems, []);
  } finally {
    await editor.close();
  }
});
