// The window on other screens: a phone's, driven by touch, where the stat
// fields' arrows step as they do for the mouse; and one of 1.5 device
// pixels per CSS pixel, where the window has the Windows edition's size at
// 144 dpi and the portrait strip is drawn a device pixel per pixel.

import assert from "node:assert/strict";
import {after, before, test} from "node:test";

import {TeamOffsets, clickAndWait, middleOf, offerMemoryImage, openPage, patternImage, releaseImage, settled, sleep, slowImage}
  from "./harness.mjs";

let editor;
before(async () => { editor = await openPage(); });
after(async () => { await editor?.close(); });

const fieldValue = (page, number) => page.$eval(`#StatsEdit${number}-text`, (e) => Number(e.value));

async function reload(page) {
  await page.reload({waitUntil: "load"});
  await page.waitForFunction(() => typeof Tarnwick == "object" && Tarnwick.listening === true);
}

// A press of `ms` on the field's up arrow, by finger or by mouse.
const Presses = {
  async touch(page, at, ms) {
    await page.touchscreen.touchStart(at.x, at.y);
    if (ms)
      await sleep(ms);
    await page.touchscreen.touchEnd();
  },
  async mouse(page, at, ms) {
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    if (ms)
      await sleep(ms);
    await page.mouse.up();
  },
};

// A tap steps once, on release; a hold of a second repeats after 400 ms and
// then every 100 ms: some 7 steps, with room for a slow computer.
const PressCases = [
  {name: "a tap", by: "touch", ms: 0, steps: [1, 1]},
  {name: "a one-second hold", by: "touch", ms: 1000, steps: [3, 12]},
  {name: "a mouse click at the same point", by: "mouse", ms: 0, steps: [1, 1]},
  {name: "a one-second mouse hold", by: "mouse", ms: 1000, steps: [3, 12]},
];

test("on a phone's screen the window fits, and the arrows step for a finger as for the mouse", async (t) => {
  const {page} = editor;
  await page.setViewport({width: 393, height: 851, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
  await reload(page);
  const width = await page.$eval("#MainForm", (e) => e.getBoundingClientRect().right);
  assert.ok(width <= 393, `the window ends at ${width}`);
  const image = patternImage(0x8000, 8).map((b, i) => (i === TeamOffsets[0] || i === TeamOffsets[1] ? 10 : b));
  await offerMemoryImage(page, "game.gb", image);
  await clickAndWait(page, "#LoadRomButton");
  const at = await middleOf(page, "#StatsEdit1 .arrow[data-arrow=\"up\"]");
  for (const c of PressCases) {
    await t.test(c.name, async () => {
      const before = await fieldValue(page, 1);
      await Presses[c.by](page, at, c.ms);
      const steps = await fieldValue(page, 1) - before;
      assert.ok(steps >= c.steps[0] && steps <= c.steps[1], `${steps} steps`);
    });
  }
  await t.test("a finger slid off an arrow during a load, then a click into a field", async () => {
    await slowImage(page, {hold: true});
    await page.focus("#TeamSelect");
    await page.keyboard.press("ArrowDown");
    assert.equal(await page.evaluate(() => Tarnwick.busy), true, "the load still runs");
    await page.touchscreen.touchStart(at.x, at.y);
    await page.touchscreen.touchMove(at.x - 60, at.y + 40);
    await page.touchscreen.touchEnd();
    await releaseImage(page);
    await settled(page);
    const text = await middleOf(page, "#StatsEdit3-text");
    await page.mouse.click(text.x, text.y);
    assert.equal(await page.evaluate(() => document.activeElement.id), "StatsEdit3-text");
    assert.equal(await fieldValue(page, 1), 10, "the second team's value: the finger slid off, no step");
  });
  await page.setViewport({width: 420, height: 360, isMobile: false, hasTouch: false, deviceScaleFactor: 1});
  await reload(page);
});

// The Windows edition's window at 144 dpi, its stand-in font 19 px high
// there where it is 12 px at 96 dpi: 353 x 298 times 19/12, each edge
// rounded on its own.
const At144Dpi = {width: 559, height: 472};

test("at 1.5 device pixels per CSS pixel the window has the Windows edition's size at 144 dpi", async () => {
  const {page, cdp} = editor;
  await cdp.send("Emulation.setDeviceMetricsOverride", {width: 420, height: 360, deviceScaleFactor: 1.5, mobile: false});
  try {
    // The override changes the ratio without the media change a move to
    // another screen brings: the page is checked as it comes up there.
    await reload(page);
    assert.equal(await page.evaluate(() => window.devicePixelRatio), 1.5);
    {
      const when = "loaded";
      const {form, canvas, drawn} = await page.evaluate(() => {
        const box = document.getElementById("MainForm").getBoundingClientRect();
        const picture = document.getElementById("TeamAvatarsImage");
        const pictureBox = picture.getBoundingClientRect();
        const data = picture.getContext("2d").getImageData(0, 0, picture.width, picture.height).data;
        let right = 0;
        let bottom = 0;
        for (let y = 0; y < picture.height; ++y)
          for (let x = 0; x < picture.width; ++x)
            if (data[4 * (y * picture.width + x) + 3] !== 0) {
              right = Math.max(right, x + 1);
              bottom = Math.max(bottom, y + 1);
            }
        return {
          form: {width: box.width * 1.5, height: box.height * 1.5},
          canvas: {width: picture.width, height: picture.height, boxWidth: Math.round(pictureBox.width * 1.5),
            boxHeight: Math.round(pictureBox.height * 1.5)},
          drawn: {right, bottom},
        };
      });
      assert.ok(Math.abs(form.width - At144Dpi.width) <= 1, `${when}: width ${form.width}`);
      assert.ok(Math.abs(form.height - At144Dpi.height) <= 1, `${when}: height ${form.height}`);
      // The canvas has a pixel per device pixel of its box; the strip fills
      // 272 x 16 of them.
      assert.deepEqual({width: canvas.width, height: canvas.height}, {width: canvas.boxWidth, height: canvas.boxHeight},
        when);
      assert.deepEqual(drawn, {right: 272, bottom: 16}, when);
    }
  } finally {
    await cdp.send("Emulation.clearDeviceMetricsOverride");
    await page.setViewport({width: 420, height: 360, deviceScaleFactor: 1});
  }
});

test("the page raised no script errors", () => {
  assert.deepEqual(editor.problems, []);
});
