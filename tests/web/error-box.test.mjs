// The error box as the desktop's: modal, the focus kept on its OK button
// whatever the keyboard or the mouse does, Enter closing it; failures in a
// row each get a box of their own, in turn.

import assert from "node:assert/strict";
import {after, before, test} from "node:test";

import {clickAndWait, errorBox, middleOf, offerMemoryImage, openPage, patternImage, releaseImage, settled, showTeam}
  from "./harness.mjs";

let editor;
before(async () => {
  editor = await openPage();
  await offerMemoryImage(editor.page, "game.gb", patternImage(0x8000, 6));
  await clickAndWait(editor.page, "#LoadRomButton");
});
after(async () => { await editor?.close(); });

const focused = () => editor.page.evaluate(() => document.activeElement?.id ?? null);

// Reads of the file fail with these browser errors, one a read; later reads
// go through. With `hold`, each waits until releaseImage.
async function failReads(page, names, {hold = false} = {}) {
  await page.evaluate((names, hold) => {
    const handle = window.testRom.handle;
    handle.fastGetFile = handle.fastGetFile || handle.getFile;
    const left = names.slice();
    window.imageHold = null;
    if (hold) {
      let release;
      const promise = new Promise((resolve) => { release = resolve; });
      window.imageHold = {promise, release};
    }
    handle.getFile = async function() {
      if (window.imageHold)
        await window.imageHold.promise;
      if (left.length > 0)
        throw new DOMException("failed", left.shift());
      return handle.fastGetFile();
    };
  }, names, hold);
}

async function showFailure(page) {
  await showTeam(page, 0);
  await failReads(page, ["NotReadableError"]);
  await page.focus("#TeamSelect");
  await page.keyboard.press("ArrowDown");
  await settled(page);
  assert.equal((await errorBox(page))?.text, "File access denied.");
  assert.equal(await focused(), "ErrorBoxOK");
}

const Attempts = [
  {name: "Tab", run: (page) => page.keyboard.press("Tab")},
  {name: "Shift+Tab", async run(page) {
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
  }},
  {name: "Tab three times", async run(page) {
    for (let i = 0; i < 3; ++i)
      await page.keyboard.press("Tab");
  }},
  {name: "a click on a field behind the box", async run(page) {
    const at = await middleOf(page, "#StatsEdit20-text");
    await page.mouse.click(at.x, at.y);
  }},
  {name: "a click on the window's ground behind the box", async run(page) {
    await page.mouse.click(3, 3);
  }},
  {name: "a click on the box's text", async run(page) {
    const at = await middleOf(page, "#ErrorBoxText");
    await page.mouse.click(at.x, at.y);
  }},
];

for (const c of Attempts) {
  test(`the focus stays on OK after ${c.name}, and Enter closes the box`, async () => {
    const {page} = editor;
    await showFailure(page);
    await c.run(page);
    assert.equal(await focused(), "ErrorBoxOK");
    assert.notEqual(await errorBox(page), null);
    await page.keyboard.press("Enter");
    await settled(page);
    assert.equal(await errorBox(page), null);
    assert.equal(await focused(), "TeamSelect");
  });
}

test("two failures in a row show two boxes in turn, each until it is closed", async () => {
  const {page} = editor;
  await showTeam(page, 0);
  await failReads(page, ["NotReadableError", "InvalidStateError"], {hold: true});
  await page.focus("#TeamSelect");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  await releaseImage(page);
  await settled(page);
  const shown = [];
  for (let box = await errorBox(page); box; box = await errorBox(page)) {
    shown.push(box.text);
    // Still the same box a while later: the next failure waits its turn.
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal((await errorBox(page))?.text, box.text);
    await page.keyboard.press("Enter");
    await settled(page);
  }
  assert.deepEqual(shown, ["File access denied.", "I/O error 11."]);
  assert.equal(await focused(), "TeamSelect");
});

test("the page raised no script errors", () => {
  assert.deepEqual(editor.problems, []);
});
