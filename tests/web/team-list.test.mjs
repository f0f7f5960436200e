// The team list on the page, as the other editions' tests check it: its
// type-ahead and arrow keys, and which of them reload the team.

import assert from "node:assert/strict";
import {after, before, test} from "node:test";

import {clickAndWait, expectedRecord, fieldTexts, offerMemoryImage, openPage, patternImage, settled, showTeam, sleep, teamIndex}
  from "./harness.mjs";

const Image = patternImage(0x8000, 4);

let editor;
before(async () => {
  editor = await openPage();
  await offerMemoryImage(editor.page, "game.gb", Image);
  await clickAndWait(editor.page, "#LoadRomButton");
});
after(async () => { await editor?.close(); });

// Each load reads the image once through the handle; the list's rules say
// when a key runs the selection event, so the count of reads shows it.
const reads = () => editor.page.evaluate(() => window.testRom.reads);
const selected = () => teamIndex(editor.page);

// Typed letters start a fresh prefix only after a pause.
async function focusList(index, {freshPrefix = false} = {}) {
  await showTeam(editor.page, index);
  await editor.page.focus("#TeamSelect");
  if (freshPrefix)
    await sleep(550);
}

const TypeAheadCases = [
  {name: "h selects Hanazono", from: 0, keys: ["h"], index: 1, loads: 1},
  {name: "o selects Oklahoma", from: 0, keys: ["o"], index: 4, loads: 1},
  {name: "r e n typed quickly select Rengou", from: 0, keys: ["r", "e", "n"], index: 3, loads: 2},
  {name: "capital N on Nekketsu changes nothing", from: 0, keys: ["N"], index: 0, loads: 0},
];

for (const c of TypeAheadCases) {
  test(`team list type-ahead: ${c.name}`, async () => {
    await focusList(c.from, {freshPrefix: true});
    const before = await reads();
    for (const key of c.keys)
      await editor.page.keyboard.press(key, {delay: 20});
    await settled(editor.page);
    assert.equal(await selected(), c.index);
    assert.equal(await reads() - before, c.loads);
    if (c.loads > 0)
      assert.deepEqual(await fieldTexts(editor.page), expectedRecord(Image, c.index));
  });
}

test("team list type-ahead: r, then r again after a pause, selects Reihou once", async () => {
  await focusList(0, {freshPrefix: true});
  const before = await reads();
  await editor.page.keyboard.press("r");
  await settled(editor.page);
  await sleep(700);
  await editor.page.keyboard.press("r");
  await settled(editor.page);
  assert.equal(await selected(), 2);
  assert.equal(await reads() - before, 1);
});

test("letters typed while a team loads still count, and the team they end on is loaded", async () => {
  const {page} = editor;
  await focusList(0, {freshPrefix: true});
  await page.evaluate(() => {
    const handle = window.testRom.handle;
    handle.slowGetFile = handle.slowGetFile || handle.getFile;
    handle.getFile = async function() {
      await new Promise((resolve) => setTimeout(resolve, 250));
      return handle.slowGetFile();
    };
  });
  try {
    const before = await reads();
    await page.keyboard.press("r");
    assert.equal(await page.evaluate(() => Tarnwick.busy), true, "Reihou still loading");
    await page.keyboard.press("e");
    await page.keyboard.press("n");
    await settled(page);
    assert.equal(await selected(), 3);
    assert.equal(await reads() - before, 2);
    assert.deepEqual(await fieldTexts(page), expectedRecord(Image, 3));
  } finally {
    await page.evaluate(() => { window.testRom.handle.getFile = window.testRom.handle.slowGetFile; });
  }
});

const ListKeyCases = [
  {name: "Down", from: 0, key: "ArrowDown", index: 1, loads: 1},
  {name: "Right", from: 1, key: "ArrowRight", index: 2, loads: 1},
  {name: "Up", from: 2, key: "ArrowUp", index: 1, loads: 1},
  {name: "Left", from: 1, key: "ArrowLeft", index: 0, loads: 1},
  {name: "Up at the top", from: 0, key: "ArrowUp", index: 0, loads: 0},
  {name: "Down at the bottom", from: 4, key: "ArrowDown", index: 4, loads: 0},
  {name: "End", from: 0, key: "End", index: 4, loads: 1},
  {name: "Home", from: 4, key: "Home", index: 0, loads: 1},
];

for (const c of ListKeyCases) {
  test(`team list keys: ${c.name}`, async () => {
    await focusList(c.from);
    const before = await reads();
    await editor.page.keyboard.press(c.key);
    await settled(editor.page);
    assert.equal(await selected(), c.index);
    assert.equal(await reads() - before, c.loads);
    if (c.loads > 0)
      assert.deepEqual(await fieldTexts(editor.page), expectedRecord(Image, c.index));
  });
}

test("the page raised no script errors", () => {
  assert.deepEqual(editor.problems, []);
});
