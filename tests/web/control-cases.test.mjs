// The controls' shared key table (tests/support/ControlCases.h), driven into
// the page as the Linux and Windows windows' tests drive it into theirs:
// keys typed and pressed in the browser, the clipboard pasted, and what the
// field or the team list then shows, and which teams the list loaded.

import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {after, before, test} from "node:test";

import {TeamOffsets, clickAndWait, offerMemoryImage, openPage, patternImage, settled, showTeam, sleep, teamIndex}
  from "./harness.mjs";

const Cases = JSON.parse(readFileSync(process.env.TARNWICK_CONTROL_CASES, "utf8"));

let editor;
before(async () => {
  editor = await openPage({clipboard: true});
  const {page} = editor;
  await offerMemoryImage(page, "game.gb", patternImage(0x8000, 6));
  // Which teams were loaded, by the offsets their records were read at.
  await page.evaluate(() => {
    window.readOffsets = [];
    const handle = window.testRom.handle;
    const getFile = handle.getFile.bind(handle);
    handle.getFile = async () => {
      const file = await getFile();
      const slice = file.slice.bind(file);
      file.slice = (start, end) => {
        window.readOffsets.push(start);
        return slice(start, end);
      };
      return file;
    };
  });
  await clickAndWait(page, "#LoadRomButton");
});
after(async () => { await editor?.close(); });

// The table's keys as the browser's, with the editing commands the desktop's
// shortcuts stand for.
const Keys = {
  Tab: ["Tab"], Return: ["Enter"], KeypadEnter: ["NumpadEnter"], Backspace: ["Backspace"], Delete: ["Delete"],
  Home: ["Home"], End: ["End"], Left: ["ArrowLeft"], Right: ["ArrowRight"], Up: ["ArrowUp"], Down: ["ArrowDown"],
  SelectAll: ["KeyA", "selectAll"], Cut: ["KeyX", "cut"], Paste: ["KeyV", "paste"],
};

async function run(steps) {
  const {page} = editor;
  for (const step of steps) {
    if (step.type !== undefined) {
      await page.keyboard.type(step.type);
    } else if (step.pause) {
      await sleep(600);
    } else {
      const [key, command] = Keys[step.press];
      if (command) {
        await page.keyboard.down("Control");
        await page.keyboard.press(key, {commands: [command]});
        await page.keyboard.up("Control");
      } else {
        await page.keyboard.press(key);
      }
    }
    await settled(page);
  }
}

for (const c of Cases.spinField) {
  test(`stat field: ${c.name}`, async () => {
    const {page} = editor;
    await page.$eval("#StatsEdit1-text", (e) => { e.value = "0"; });
    await page.evaluate((text) => navigator.clipboard.writeText(text), c.clipboard);
    await page.focus("#SaveCurrentButton");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "StatsEdit1-text");
    await run(c.input);
    assert.equal(await page.$eval("#StatsEdit1-text", (e) => e.value), c.shown);
    await page.keyboard.press("Tab");
    assert.equal(await page.$eval("#StatsEdit1-text", (e) => e.value), c.left);
  });
}

for (const c of Cases.teamList) {
  test(`team list: ${c.name}`, async () => {
    const {page} = editor;
    await showTeam(page, c.start);
    await page.focus("#TeamSelect");
    await sleep(550); // a fresh type-ahead prefix
    await page.evaluate(() => { window.readOffsets = []; });
    await run(c.input);
    assert.equal(await teamIndex(page), c.shown);
    const runs = await page.evaluate(() => window.readOffsets);
    assert.deepEqual(runs.map((offset) => TeamOffsets.indexOf(offset)), c.runs);
  });
}

test("the page raised no script errors", () => {
  assert.deepEqual(editor.problems, []);
});
