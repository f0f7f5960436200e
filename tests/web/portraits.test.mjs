// The portrait strips from img/<team>.bmp beside the page, through the same
// decoder and messages as the other editions, the page's URL in place of
// the program's folder.

import assert from "node:assert/strict";
import {promises as fs} from "node:fs";
import {after, before, test} from "node:test";

import {clickAndWait, closeErrorBox, errorBox, offerMemoryImage, openPage, patternImage, pickTeam, settled,
  siteWithPortraits} from "./harness.mjs";

// A 24-bit BMP of the given rows (top row first) of 0xRRGGBB pixels.
function bmp24(rows) {
  const width = rows[0].length;
  const height = rows.length;
  const stride = Math.ceil((width * 3) / 4) * 4;
  const bytes = new Uint8Array(54 + stride * height);
  const view = new DataView(bytes.buffer);
  bytes.set([0x42, 0x4D]);
  view.setUint32(2, bytes.length, true);
  view.setUint32(10, 54, true);
  view.setUint32(14, 40, true);
  view.setInt32(18, width, true);
  view.setInt32(22, height, true);
  view.setUint16(26, 1, true);
  view.setUint16(28, 24, true);
  rows.slice().reverse().forEach((row, y) => row.forEach((pixel, x) => {
    const at = 54 + y * stride + x * 3;
    bytes[at] = pixel & 0xFF;
    bytes[at + 1] = (pixel >> 8) & 0xFF;
    bytes[at + 2] = (pixel >> 16) & 0xFF;
  }));
  return bytes;
}

const Ground = 0x123456;
const Portraits = {
  // Its bottom-left pixel's colour is left out wherever it stands.
  "nekketsu.bmp": bmp24([[0xFF0000, Ground, 0x00FF00], [Ground, 0x0000FF, Ground]]),
  "reihou.bmp": new Uint8Array(0),
  "rengou.bmp": new Uint8Array([0x42, 0x4D, 1, 2, 3]),
  "oklahoma.bmp": new TextEncoder().encode("not a bitmap at all, but long enough to hold a header........"),
};

let folder;
let editor;
before(async () => {
  folder = await siteWithPortraits(Portraits);
  editor = await openPage({site: folder});
  await offerMemoryImage(editor.page, "game.gb", patternImage(0x8000, 9));
});
after(async () => {
  await editor?.close();
  if (folder)
    await fs.rm(folder, {recursive: true});
});

// The strip's top-left pixels as 0xRRGGBB, null where nothing is drawn.
async function strip(page, width, height) {
  return page.evaluate((width, height) => {
    const data = document.getElementById("TeamAvatarsImage").getContext("2d").getImageData(0, 0, width, height).data;
    return Array.from({length: height}, (_, y) => Array.from({length: width}, (_, x) => {
      const at = 4 * (y * width + x);
      return data[at + 3] === 0 ? null : (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
    }));
  }, width, height);
}

const pick = (page, index) => pickTeam(page, index);

test("a team's strip replaces the built-in one, its ground colour left out", async () => {
  const {page} = editor;
  await clickAndWait(page, "#LoadRomButton");
  assert.equal(await errorBox(page), null);
  assert.deepEqual(await strip(page, 4, 3), [
    [0xFF0000, null, 0x00FF00, null],
    [null, 0x0000FF, null, null],
    [null, null, null, null],
  ]);
});

const FailureCases = [
  {team: 1, name: "a missing file", message: (origin) => `Cannot open file "${origin}/img/hanazono.bmp". Not Found.`},
  {team: 3, name: "a file that ends inside its header", message: () => "Stream read error."},
  {team: 4, name: "a file that is no bitmap", message: () => "Bitmap image is not valid."},
];

for (const c of FailureCases) {
  test(`${c.name} is reported and leaves the picture shown`, async () => {
    const {page, origin} = editor;
    await pick(page, 0);
    const shown = await strip(page, 4, 3);
    await pick(page, c.team);
    assert.equal((await errorBox(page))?.text, c.message(origin));
    await closeErrorBox(page);
    assert.deepEqual(await strip(page, 4, 3), shown);
  });
}

test("a file of 0 bytes empties the strip, with no message", async () => {
  const {page} = editor;
  await pick(page, 2);
  assert.equal(await errorBox(page), null);
  assert.deepEqual(await strip(page, 4, 3), Array.from({length: 3}, () => [null, null, null, null]));
  // The missing strip's 404s, at start and when its team was picked, are all.
  assert.deepEqual(editor.problems.filter((p) => !p.includes("status of 404 (Not Found)")), []);
});
