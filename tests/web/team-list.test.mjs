// The team list on the page, as the other editions' tests check it: its
// type-ahead and arrow keys, and which of them reload the team.

import assert from "node:assert/strict";
import {after, before, test} from "node:test";

import {WindowTable, clickAndWait, expectedRecord, fieldTexts, middleOf, offerMemoryImage, openPage, patternImage, pickTeam,
  settled, showTeam, sleep, teamIndex} from "./harness.mjs";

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

const listOpen = () => editor.page.evaluate(() => document.getElementById("TeamSelect").getAttribute("aria-expanded")
  === "true" && !document.getElementById("TeamSelect-list").hidden);

test("picking the selected team with the mouse loads it again, dropping the edits", async () => {
  const {page} = editor;
  await pickTeam(page, 2);
  const arrow = await middleOf(page, "#StatsEdit1 .arrow[data-arrow=\"up\"]");
  await page.mouse.click(arrow.x, arrow.y);
  assert.notDeepEqual(await fieldTexts(page), expectedRecord(Image, 2));
  const before = await reads();
  await pickTeam(page, 2);
  assert.equal(await selected(), 2);
  assert.equal(await reads() - before, 1);
  assert.deepEqual(await fieldTexts(page), expectedRecord(Image, 2));
  assert.equal(await listOpen(), false);
});

const WheelCases = [
  {name: "a notch down over the focused list selects the next team", from: 1, deltaY: 100, index: 2, loads: 1},
  {name: "a notch up selects the one before", from: 1, deltaY: -100, index: 0, loads: 1},
  {name: "up at the top changes nothing", from: 0, deltaY: -100, index: 0, loads: 0},
  {name: "over the list without the focus changes nothing", from: 1, deltaY: 100, index: 1, loads: 0, focus: false},
];

for (const c of WheelCases) {
  test(`mouse wheel: ${c.name}`, async () => {
    const {page} = editor;
    await focusList(c.from);
    if (c.focus === false)
      await page.focus("#LoadRomButton");
    const list = await middleOf(page, "#TeamSelect");
    await page.mouse.move(list.x, list.y);
    const before = await reads();
    await page.mouse.wheel({deltaY: c.deltaY});
    await settled(page);
    assert.equal(await selected(), c.index);
    assert.equal(await reads() - before, c.loads);
    if (c.loads > 0)
      assert.deepEqual(await fieldTexts(page), expectedRecord(Image, c.index));
  });
}

test("in the open list each arrow and letter loads its team; Enter closes it, Escape and a click on the list too", async () => {
  const {page} = editor;
  await focusList(0);
  const list = await middleOf(page, "#TeamSelect");
  await page.mouse.click(list.x, list.y);
  assert.equal(await listOpen(), true);
  const loaded = [];
  for (const key of ["ArrowDown", "ArrowDown", "ArrowUp", "r", "Home"]) {
    const before = await reads();
    await page.keyboard.press(key);
    await settled(page);
    assert.equal(await listOpen(), true, `open after ${key}`);
    loaded.push([await selected(), await reads() - before]);
    assert.deepEqual(await fieldTexts(page), expectedRecord(Image, await selected()));
  }
  assert.deepEqual(loaded, [[1, 1], [2, 1], [1, 1], [2, 1], [0, 1]]);
  assert.equal(await page.$eval("#TeamSelect", (e) => e.getAttribute("aria-activedescendant")), "TeamSelect-item0");
  await page.keyboard.press("Enter");
  assert.equal(await listOpen(), false);
  for (const close of [() => page.keyboard.press("Escape"), () => page.mouse.click(list.x, list.y)]) {
    await page.mouse.click(list.x, list.y);
    assert.equal(await listOpen(), true);
    const before = await reads();
    await close();
    assert.equal(await listOpen(), false);
    assert.equal(await selected(), 0);
    assert.equal(await reads(), before);
  }
});

test("the open list drops below its box, as wide, a row of the table's height per team", async () => {
  const {page} = editor;
  const list = await middleOf(page, "#TeamSelect");
  await page.mouse.click(list.x, list.y);
  const {box, rows} = await page.evaluate(() => {
    const rect = (e) => { const r = e.getBoundingClientRect(); return {left: r.left, top: r.top, width: r.width, height: r.height}; };
    return {box: rect(document.getElementById("TeamSelect")),
      rows: Array.from(document.querySelectorAll("#TeamSelect-list [role=option]"), (e) => ({...rect(e), text: e.textContent}))};
  });
  await page.keyboard.press("Escape");
  assert.deepEqual(rows.map((r) => r.text), WindowTable.teams);
  rows.forEach((row, i) => {
    assert.equal(row.height, WindowTable.listItemHeight, row.text);
    assert.equal(row.top, box.top + box.height + 1 + i * WindowTable.listItemHeight, row.text);
    assert.equal(row.left, box.left + 1, row.text);
    assert.equal(row.width, box.width - 2, row.text);
  });
});

test("the page raised no script errors", () => {
  assert.deepEqual(editor.problems, []);
});
