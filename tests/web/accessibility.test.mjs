// axe-core's rules over the page at start, with a team loaded, with the team
// list open and with the error box showing: no violation in any of them.

import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {createRequire} from "node:module";
import {after, before, test} from "node:test";

import {clickAndWait, errorBox, middleOf, offerMemoryImage, openPage, patternImage, settled} from "./harness.mjs";

const AxeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

let editor;
before(async () => { editor = await openPage(); });
after(async () => { await editor?.close(); });

// The violations as "rule: element, element", for a readable failure.
async function violations(page) {
  // Evaluated through the DevTools protocol, which the page's policy does not
  // stop, so the page itself stays as it is served.
  await page.evaluate(AxeSource);
  const found = await page.evaluate(async () => (await axe.run(document)).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
  return found;
}

const States = [
  {name: "at start", async reach() {}},
  {name: "with a team loaded", async reach(page) {
    await offerMemoryImage(page, "game.gb", patternImage(0x8000, 3));
    await clickAndWait(page, "#LoadRomButton");
  }},
  {name: "with the team list open", async reach(page) {
    const list = await middleOf(page, "#TeamSelect");
    await page.mouse.click(list.x, list.y);
    assert.equal(await page.$eval("#TeamSelect", (e) => e.getAttribute("aria-expanded")), "true");
  }},
  {name: "with the error box showing", async reach(page) {
    await page.keyboard.press("Escape");
    await page.evaluate(() => {
      window.testRom.handle.getFile = async () => { throw new DOMException("no", "NotReadableError"); };
    });
    await page.focus("#TeamSelect");
    await page.keyboard.press("ArrowDown");
    await settled(page);
    assert.notEqual(await errorBox(editor.page), null);
  }},
];

for (const state of States) {
  test(`axe-core finds no violation ${state.name}`, async () => {
    await state.reach(editor.page);
    assert.deepEqual(await violations(editor.page), []);
  });
}

test("the page raised no script errors", () => {
  assert.deepEqual(editor.problems, []);
});
