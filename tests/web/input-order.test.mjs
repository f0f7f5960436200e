// Input while a load or a save runs waits its turn, as in the desktop's
// window, whose one thread takes it once the action is over: mouse picks,
// clicks, arrow clicks, keys and typing all come through afterwards, in
// order. The file then holds the record of the team the list shows, with
// the fields' values; each load shows the portrait of the team it was for.

import assert from "node:assert/strict";
import {after, before, test} from "node:test";

import {clickAndWait, expectedRecord, fieldTexts, memoryRecord, middleOf, offerMemoryImage, openPage, patternImage,
  pickTeam, releaseImage, settled, showTeam, slowImage, teamIndex} from "./harness.mjs";

const Image = patternImage(0x8000, 9);

let editor;
before(async () => { editor = await openPage(); });
after(async () => { await editor?.close(); });

// A fresh copy of the image, loaded at the first team, the handle slowed.
async function start(page, slow) {
  await offerMemoryImage(page, "game.gb", Image);
  await showTeam(page, 0);
  await clickAndWait(page, "#LoadRomButton");
  await slowImage(page, slow);
}

async function clickArrow(page, number, arrow) {
  const at = await middleOf(page, `#StatsEdit${number} .arrow[data-arrow="${arrow}"]`);
  await page.mouse.click(at.x, at.y);
}

async function clickText(page, number) {
  const at = await middleOf(page, `#StatsEdit${number}-text`);
  await page.mouse.click(at.x - 10, at.y);
}

const busy = (page) => page.evaluate(() => Tarnwick.busy);

// What starts the slow action: Down on the list loads the second team; a
// click on "Save Current" saves the first. Each leaves the focus where Tab
// then goes to the first field in so many presses.
const Actions = {
  load: {team: 1, tabsToFirstField: 3, async run(page) {
    await page.focus("#TeamSelect");
    await page.keyboard.press("ArrowDown");
  }},
  save: {team: 0, tabsToFirstField: 1, async run(page) { await page.click("#SaveCurrentButton"); }},
};

const plus = (text, n) => String(Math.min(Number(text) + n, 255));
// The record with field index `i` showing `text` (Debian's node has no Array.with).
const changed = (record, i, text) => record.map((shown, k) => (k === i ? text : shown));

const Cases = [
  {name: "a mouse pick", input: (page) => pickTeam(page, 3, {wait: false}),
    team: () => 3, fields: () => expectedRecord(Image, 3)},
  {name: "an arrow click and an Up key", async input(page) {
    await clickArrow(page, 2, "up");
    await page.keyboard.press("ArrowUp");
  }, fields: (record) => changed(record, 1, plus(record[1], 2))},
  {name: "an arrow click, then a click on Save Current", async input(page) {
    await clickArrow(page, 6, "down");
    await page.click("#SaveCurrentButton");
  }, fields: (record) => changed(record, 5, plus(record[5], -1)), savedWithin: true},
  {name: "a click into a field and typing", async input(page) {
    await clickText(page, 3);
    await page.keyboard.press("End");
    for (let i = 0; i < 3; ++i)
      await page.keyboard.press("Backspace");
    await page.keyboard.type("42");
  }, fields: (record) => changed(record, 2, "42")},
  {name: "Tab into a field, typing, then Shift+Tab to Save Current and Space", async input(page, action) {
    for (let i = 0; i < action.tabsToFirstField; ++i)
      await page.keyboard.press("Tab");
    await page.keyboard.type("9");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    await page.keyboard.press("Space");
  }, fields: (record) => changed(record, 0, "9"), savedWithin: true},
  {name: "Down twice on the list", async input(page) {
    await page.focus("#TeamSelect");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
  }, team: (from) => from + 2, fields: (record, team) => expectedRecord(Image, team)},
];

for (const during of ["load", "save"]) {
  for (const c of Cases) {
    test(`${c.name} during a slow ${during}: handled afterwards, in order`, async () => {
      const {page} = editor;
      await start(page, {hold: true});
      const action = Actions[during];
      await action.run(page);
      assert.equal(await busy(page), true, `the ${during} still runs`);
      await c.input(page, action);
      assert.equal(await busy(page), true, `the ${during} still runs after the input`);
      await releaseImage(page);
      await settled(page);

      const team = c.team ? c.team(action.team) : action.team;
      const expected = c.fields(expectedRecord(Image, action.team), team);
      assert.equal(await teamIndex(page), team);
      assert.equal(await page.$eval("#TeamSelect", (e) => e.textContent), await page.evaluate(
        (team) => document.querySelectorAll("#TeamSelect-list [role=option]")[team].textContent, team));
      assert.deepEqual(await fieldTexts(page), expected);
      if (c.savedWithin)
        assert.deepEqual(await memoryRecord(page, team), expected, "saved by the kept click");
      await slowImage(page, {});
      await clickAndWait(page, "#SaveCurrentButton");
      assert.deepEqual(await memoryRecord(page, team), expected, "the shown team's record, the fields' values");
      const others = [0, 1, 2, 3, 4].filter((t) => t !== team);
      for (const other of others)
        assert.deepEqual(await memoryRecord(page, other), expectedRecord(Image, other), `team ${other} untouched`);
    });
  }
}

test("fifty rounds of an up-arrow click and Save Current at full speed step and save fifty times", async () => {
  const {page} = editor;
  await offerMemoryImage(page, "game.gb", patternImage(0x8000, 9).map((b, i) => (i === 0x3DB7 + 1 ? 3 : b)));
  await showTeam(page, 0);
  await clickAndWait(page, "#LoadRomButton");
  await slowImage(page, {writeMs: 5});
  const arrow = await middleOf(page, "#StatsEdit2 .arrow[data-arrow=\"up\"]");
  const save = await middleOf(page, "#SaveCurrentButton");
  const writesBefore = await page.evaluate(() => window.testRom.writes);
  for (let round = 0; round < 50; ++round) {
    await page.mouse.click(arrow.x, arrow.y);
    await page.mouse.click(save.x, save.y);
  }
  await settled(page);
  assert.equal(await page.$eval("#StatsEdit2-text", (e) => e.value), "53");
  assert.equal((await memoryRecord(page, 0))[1], "53");
  assert.equal(await page.evaluate(() => window.testRom.writes) - writesBefore, 50);
});

test("each load shows the portrait of the team it was for, a key pressed meanwhile too", async () => {
  const {page, requests} = editor;
  await start(page, {hold: true});
  const from = requests.length;
  await page.focus("#TeamSelect");
  await page.keyboard.press("ArrowDown");
  assert.equal(await busy(page), true, "Hanazono still loading");
  await page.keyboard.press("ArrowDown");
  await releaseImage(page);
  await settled(page);
  const portraits = requests.slice(from).filter((url) => url.includes("/img/")).map((url) => url.split("/").pop());
  assert.deepEqual(portraits, ["hanazono.bmp", "reihou.bmp"]);
});

test("the page raised no script errors", () => {
  assert.deepEqual(editor.problems, []);
});
