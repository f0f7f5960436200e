// The page against the window's table: every control where the table puts
// it and at its size (CSS pixels at 100% zoom), its caption, its state at
// start, the order Tab visits them in, the focus at start and the title;
// and what a screen reader is told of each.

import assert from "node:assert/strict";
import {after, before, test} from "node:test";

import {WindowTable, clickAndWait, middleOf, offerMemoryImage, openPage, patternImage} from "./harness.mjs";

let editor;
before(async () => { editor = await openPage(); });
after(async () => { await editor?.close(); });

async function describeControls(page) {
  return page.evaluate(() => {
    const form = document.getElementById("MainForm").getBoundingClientRect();
    const result = {};
    for (const element of document.querySelectorAll("[data-control]")) {
      const box = element.getBoundingClientRect();
      const list = element.matches("[role=combobox]");
      const focusable = element.matches("input, button") || list ? element
        : element.matches(".spinedit") ? element.querySelector("input") : null;
      const options = list ? Array.from(document.querySelectorAll(`#${element.id}-list [role=option]`)) : null;
      const caption = list ? element.textContent
        : element.matches(".spinedit") ? focusable.value
        : element.matches(".groupbox") ? element.querySelector(".caption").textContent
        : element.matches("canvas") ? "" : element.textContent;
      result[element.id] = {
        left: box.left - form.left, top: box.top - form.top, width: box.width, height: box.height,
        caption, enabled: focusable ? !focusable.disabled && focusable.getAttribute("aria-disabled") !== "true" : true,
        items: options ? options.map((o) => o.textContent) : null,
      };
    }
    return {form: {width: form.width, height: form.height}, controls: result};
  });
}

test("the window's client area and title", async () => {
  const {form} = await describeControls(editor.page);
  assert.deepEqual(form, {width: WindowTable.window.width, height: WindowTable.window.height});
  assert.equal(await editor.page.title(), WindowTable.window.caption);
});

test("every control at the table's place and size, with its caption and state", async (t) => {
  const {controls} = await describeControls(editor.page);
  assert.deepEqual(Object.keys(controls).sort(), WindowTable.controls.map((c) => c.name).sort());
  for (const want of WindowTable.controls) {
    await t.test(want.name, () => {
      const got = controls[want.name];
      assert.deepEqual(
        {left: got.left, top: got.top, width: got.width, height: got.height, caption: got.caption,
          enabled: got.enabled},
        {left: want.left, top: want.top, width: want.width, height: want.height, caption: want.caption,
          enabled: want.enabled});
    });
  }
  assert.deepEqual(controls.TeamSelect.items, WindowTable.teams);
});

test("the built-in portrait strip shows five portraits on a transparent ground", async () => {
  const columns = await editor.page.evaluate(() => {
    const canvas = document.getElementById("TeamAvatarsImage");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const drawn = new Set();
    for (let y = 0; y < canvas.height; ++y)
      for (let x = 0; x < canvas.width; ++x)
        if (data[4 * (y * canvas.width + x) + 3] !== 0)
          drawn.add(Math.floor((x - 32) / 56));
    return {drawn: Array.from(drawn).sort(), corner: data[4 * (15 * canvas.width) + 3]};
  });
  assert.deepEqual(columns, {drawn: [0, 1, 2, 3, 4], corner: 0});
});

test("before a load, a click on the disabled team list neither opens it nor takes the focus", async () => {
  const {page} = editor;
  const list = await middleOf(page, "#TeamSelect");
  await page.mouse.click(list.x, list.y);
  assert.equal(await page.evaluate(() => document.activeElement.id), "LoadRomButton");
  assert.equal(await page.$eval("#TeamSelect", (e) => e.getAttribute("aria-expanded")), "false");
});

test("the focus starts on Load Rom, and Tab visits the enabled controls in the table's order", async () => {
  const {page} = editor;
  assert.equal(await page.evaluate(() => document.activeElement.id), "LoadRomButton");
  // At start only "Load Rom" takes the focus: Tab stays on it.
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "LoadRomButton");

  // Once an image is loaded, Tab runs down the table's order and round to
  // its start; Shift+Tab runs back.
  await offerMemoryImage(page, "game.gb", patternImage(0x8000));
  await clickAndWait(page, "#LoadRomButton");
  await page.focus("#TeamSelect");
  const visited = [];
  for (let i = 0; i < WindowTable.tabOrder.length; ++i) {
    visited.push(await page.evaluate(() => document.activeElement.closest("[data-control]").id));
    await page.keyboard.press("Tab");
  }
  assert.deepEqual(visited, WindowTable.tabOrder);
  assert.equal(await page.evaluate(() => document.activeElement.id), "TeamSelect");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  assert.equal(await page.evaluate(() => document.activeElement.closest("[data-control]").id),
    WindowTable.tabOrder.at(-1));
});

test("a screen reader hears spin buttons named by stat and member, and the labelled list", async () => {
  const {page} = editor;
  const snapshot = await page.accessibility.snapshot({interestingOnly: false});
  const nodes = [];
  const walk = (node) => { nodes.push(node); (node.children || []).forEach(walk); };
  walk(snapshot);
  const spinButtons = nodes.filter((n) => n.role === "spinbutton").map((n) => n.name);
  const stats = ["HP", "Power", "Speed", "Defence"];
  assert.deepEqual(spinButtons,
    Array.from({length: 20}, (_, i) => `${stats[i % 4]}, member ${Math.floor(i / 4) + 1}`));
  assert.ok(nodes.some((n) => n.role === "combobox" && n.name === "Team Select:"));
  assert.ok(nodes.some((n) => n.role === "button" && n.name === "Load Rom"));
  assert.ok(nodes.some((n) => n.role === "group" && n.name === "Stats"));
  assert.ok(nodes.some((n) => n.role === "group" && n.name === "Actions"));
});


test("the whole window grows with the reader's font size", async () => {
  const {page, cdp} = editor;
  // 20 px where browsers' default is 16: a quarter larger, controls and all.
  await cdp.send("Page.setFontSizes", {fontSizes: {standard: 20}});
  const sizes = await page.evaluate(() => ["MainForm", "StatsEdit20", "SaveCurrentButton"].map((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return [box.width, box.height];
  }));
  // The portrait strip is drawn unscaled in its grown box, as the other
  // editions draw it: no portrait pixel beyond the bitmap's 272 x 16.
  await page.reload({waitUntil: "load"});
  await page.waitForFunction(() => typeof Tarnwick == "object" && Tarnwick.listening === true);
  const strip = await page.evaluate(() => {
    const canvas = document.getElementById("TeamAvatarsImage");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let right = 0;
    let bottom = 0;
    for (let y = 0; y < canvas.height; ++y)
      for (let x = 0; x < canvas.width; ++x)
        if (data[4 * (y * canvas.width + x) + 3] !== 0) {
          right = Math.max(right, x + 1);
          bottom = Math.max(bottom, y + 1);
        }
    return {width: canvas.width, height: canvas.height, right, bottom};
  });
  await cdp.send("Page.setFontSizes", {fontSizes: {standard: 16}});
  assert.deepEqual(strip, {width: 340, height: 20, right: 272, bottom: 16});
  const scaled = (name) => {
    const c = name === "MainForm" ? WindowTable.window : WindowTable.controls.find((x) => x.name === name);
    return [c.width * 1.25, c.height * 1.25];
  };
  assert.deepEqual(sizes, ["MainForm", "StatsEdit20", "SaveCurrentButton"].map(scaled));
  assert.deepEqual(editor.problems, []);
});
