// The stat fields on the page, as the other editions' tests check them: the
// typing filter, leaving a field, Up/Down, the arrows (timed with generous
// bounds), select-all on entering by Tab.

import assert from "node:assert/strict";
import {after, before, test} from "node:test";

import {clickAndWait, offerMemoryImage, openPage, patternImage, sleep} from "./harness.mjs";

const Image = patternImage(0x8000, 4);

let editor;
before(async () => {
  editor = await openPage();
  await offerMemoryImage(editor.page, "game.gb", Image);
  await clickAndWait(editor.page, "#LoadRomButton");
});
after(async () => { await editor?.close(); });

const field = (n) => `#StatsEdit${n}-text`;
const valueOf = (n) => editor.page.$eval(field(n), (e) => e.value);
const setValue = (n, text) => editor.page.$eval(field(n), (e, text) => { e.value = text; }, text);

async function typeInto(n, keys) {
  await editor.page.focus(field(n));
  await editor.page.$eval(field(n), (e) => e.select());
  await editor.page.keyboard.type(keys);
}

const TypingCases = [
  {name: "digits", keys: "123", text: "123"},
  {name: "signs", keys: "+-1", text: "+-1"},
  {name: "the language's decimal separator", keys: "1.5", text: "1.5"},
  {name: "letters refused", keys: "1a2b", text: "12"},
  {name: "dollar and x prefixes refused", keys: "$x1X", text: "1"},
  {name: "blank refused", keys: "3 1", text: "31"},
];

for (const c of TypingCases) {
  test(`typing: ${c.name}`, async () => {
    await typeInto(1, c.keys);
    assert.equal(await valueOf(1), c.text);
  });
}

test("typing: Enter changes nothing", async () => {
  await typeInto(2, "42");
  await editor.page.keyboard.press("Enter");
  assert.equal(await valueOf(2), "42");
});

test("pasted and dropped text is not filtered, typed text is", async () => {
  const prevented = await editor.page.$eval(field(3), (e) => ["insertFromPaste", "insertFromDrop", "insertText"]
    .map((inputType) => {
      const event = new InputEvent("beforeinput", {inputType, data: "$1F ", cancelable: true});
      e.dispatchEvent(event);
      return event.defaultPrevented;
    }));
  assert.deepEqual(prevented, [false, false, true]);
});

const LeaveCases = [
  {name: "above the range", text: "300", left: "255"},
  {name: "below the range", text: "-5", left: "0"},
  {name: "empty stays", text: "", left: ""},
  {name: "a lone sign stays", text: "-", left: "-"},
  {name: "beyond 32 bits stays", text: "4294967296", left: "4294967296"},
  {name: "leading zeros keep their form", text: "007", left: "007"},
  {name: "a plus keeps its form", text: "+7", left: "+7"},
  {name: "pasted hexadecimal in range stays", text: "$1F", left: "$1F"},
];

for (const c of LeaveCases) {
  test(`leaving the field: ${c.name}`, async () => {
    await editor.page.focus(field(5));
    await setValue(5, c.text);
    await editor.page.keyboard.press("Tab");
    assert.equal(await valueOf(5), c.left);
    assert.equal(await editor.page.evaluate(() => document.activeElement.id), "StatsEdit6-text");
  });
}

test("a screen reader hears the value while the text is one, else the text", async () => {
  const aria = () => editor.page.$eval(field(4),
    (e) => [e.getAttribute("aria-valuenow"), e.getAttribute("aria-valuetext")]);
  await typeInto(4, "42");
  assert.deepEqual(await aria(), ["42", null]);
  await typeInto(4, "300");
  assert.deepEqual(await aria(), [null, "300"]);
  await editor.page.keyboard.press("Tab");
  assert.deepEqual(await aria(), ["255", null]);
});

const StepCases = [
  {name: "Up on empty", text: "", key: "ArrowUp", after: "1"},
  {name: "Up on a text that is no number", text: "abc", key: "ArrowUp", after: "1"},
  {name: "Up at the top", text: "255", key: "ArrowUp", after: "255"},
  {name: "Down at the bottom", text: "0", key: "ArrowDown", after: "0"},
  {name: "Down from above the range", text: "300", key: "ArrowDown", after: "255"},
  {name: "Up from a leading-zero form", text: "007", key: "ArrowUp", after: "8"},
];

for (const c of StepCases) {
  test(`Up/Down: ${c.name}`, async () => {
    await editor.page.focus(field(7));
    await setValue(7, c.text);
    await editor.page.keyboard.press(c.key);
    assert.equal(await valueOf(7), c.after);
  });
}

test("entering a field by Tab selects its text, a click into the text places the caret", async () => {
  const {page} = editor;
  await setValue(10, "123");
  await page.focus(field(9));
  await page.keyboard.press("Tab");
  assert.deepEqual(await page.$eval(field(10), (e) => [e.selectionStart, e.selectionEnd]), [0, 3]);
  await page.focus(field(9));
  const box = await (await page.$(field(10))).boundingBox();
  await page.mouse.click(box.x + 4, box.y + box.height / 2);
  const [start, end] = await page.$eval(field(10), (e) => [e.selectionStart, e.selectionEnd]);
  assert.equal(start, end);
});

test("a click beside the controls leaves the focus, and the field's text, as they are", async () => {
  const {page} = editor;
  await typeInto(14, "300");
  for (const id of ["LabelSpeed", "StatsGroupBox", "MainForm"]) {
    const box = await (await page.$(`#${id}`)).boundingBox();
    await page.mouse.click(box.x + 2, box.y + box.height - 3);
    assert.equal(await page.evaluate(() => document.activeElement.id), "StatsEdit14-text", id);
  }
  assert.equal(await valueOf(14), "300");
});

test("leaving for another window neither corrects the field nor selects it on return", async () => {
  const {page, browser} = editor;
  await typeInto(15, "300");
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => !document.hasFocus());
  assert.equal(await valueOf(15), "300");
  await page.bringToFront();
  await page.waitForFunction(() => document.hasFocus());
  await other.close();
  assert.equal(await page.evaluate(() => document.activeElement.id), "StatsEdit15-text");
  assert.deepEqual(await page.$eval(field(15), (e) => [e.value, e.selectionStart, e.selectionEnd]), ["300", 3, 3]);
});

async function arrowCentre(n, which) {
  const box = await (await editor.page.$(`#StatsEdit${n} .arrow[data-arrow="${which}"]`)).boundingBox();
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

test("an arrow click steps once, on release, and moves the focus into its field", async () => {
  const {page} = editor;
  await setValue(11, "10");
  await page.focus("#LoadRomButton");
  const up = await arrowCentre(11, "up");
  await page.mouse.move(up.x, up.y);
  await page.mouse.down();
  await sleep(150);
  assert.equal(await valueOf(11), "10", "no step before the release");
  assert.equal(await page.evaluate(() => document.activeElement.id), "StatsEdit11-text");
  assert.deepEqual(await page.$eval(field(11), (e) => [e.selectionStart, e.selectionEnd]), [0, 2]);
  await page.mouse.up();
  assert.equal(await valueOf(11), "11");

  const down = await arrowCentre(11, "down");
  await page.mouse.click(down.x, down.y);
  assert.equal(await valueOf(11), "10");
});

test("holding an arrow repeats from 400 ms on, every 100 ms, and the release adds a step", async () => {
  const {page} = editor;
  await setValue(12, "100");
  const up = await arrowCentre(12, "up");
  await page.mouse.move(up.x, up.y);
  await page.mouse.down();
  const start = Date.now();
  await sleep(250);
  const early = Number(await valueOf(12));
  await sleep(950 - (Date.now() - start));
  const held = Date.now() - start;
  await page.mouse.up();
  const released = Number(await valueOf(12));
  // Nothing before 400 ms; by ~950 ms some 6 repeats (400, 500, ... 900),
  // fewer when the computer is busy, never more than the time allows.
  assert.equal(early, 100);
  const repeats = released - 1 - 100;
  assert.ok(repeats >= 2 && repeats <= Math.floor((held - 400) / 100) + 1, `${repeats} repeats in ${held} ms`);
});

test("moving off the held arrow stops the repeat and its release step", async () => {
  const {page} = editor;
  await setValue(13, "50");
  const up = await arrowCentre(13, "up");
  await page.mouse.move(up.x, up.y);
  await page.mouse.down();
  await page.mouse.move(up.x - 40, up.y);
  await sleep(700);
  await page.mouse.up();
  assert.equal(await valueOf(13), "50");
});

test("the page raised no script errors", () => {
  assert.deepEqual(editor.problems, []);
});
