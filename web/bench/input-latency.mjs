// What a user feels on the page, beside the static page doing the same reads,
// writes and paints in plain DOM calls (twin.js), in headless Chromium with
// an image in the origin's private file system:
// - a team switch: from the arrow key on the team list (a key event of the
//   browser's own, sent over DevTools) until the fields and the strip show
//   the new team, and until the frame that shows them has been made;
// - a save: from the click on "Save Current" (the browser's own mouse
//   events) until the write has returned and the action is over.
// Both from the input event's time stamp. Prints median, 90th percentile and
// range of each, with the goal of one frame beside them.
// Usage: node input-latency.mjs SITE-FOLDER [ROUNDS]   (default 4)

import {promises as fs} from "node:fs";
import os from "node:os";

import {launch, loadAverage, summary, staticTwin} from "./bench-support.mjs";
import {serve} from "../serve.mjs";

const [site, roundsText] = process.argv.slice(2);
if (!site) {
  console.error("usage: node input-latency.mjs SITE-FOLDER [ROUNDS]");
  process.exit(2);
}
const rounds = Number(roundsText || 4);
const FrameMs = 16;
// Each round: down the list and back up, then saves.
const SwitchKeys = ["ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowUp", "ArrowUp", "ArrowUp", "ArrowUp"];
const SavesPerRound = 5;

const twin = await staticTwin(site, "twin.js");
const servers = await Promise.all([serve(site), serve(twin)]);
const pages = [
  {name: "the editor's page", url: `http://127.0.0.1:${servers[0].address().port}/`},
  {name: "static page, same reads", url: `http://127.0.0.1:${servers[1].address().port}/`},
];
const loadBefore = loadAverage();
const browser = await launch();

// A 32 KiB image in the origin's private file system, which the page's
// picker hands out; a probe that times the next action from its input.
async function open(page) {
  const tab = await browser.newPage();
  await tab.setViewport({width: 420, height: 360, deviceScaleFactor: 1});
  await tab.goto(page.url, {waitUntil: "load"});
  await tab.waitForFunction(() => typeof Tarnwick == "object" && Tarnwick.listening === true);
  await tab.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const handle = await root.getFileHandle("bench.gb", {create: true});
    const writable = await handle.createWritable();
    await writable.write(new Uint8Array(32768).map((_, i) => (i * 13 + 5) & 0xFF));
    await writable.close();
    window.showOpenFilePicker = async () => [handle];

    // The action's end: Tarnwick.busy going false. With `painted`, the time
    // is taken once the frame that shows it has been made.
    let busy = Tarnwick.busy;
    let waiting = null;
    Object.defineProperty(Tarnwick, "busy", {
      get: () => busy,
      set: (value) => {
        busy = value;
        if (value || !waiting)
          return;
        const done = waiting;
        waiting = null;
        const set = performance.now();
        if (!done.painted)
          return done.resolve(set, set);
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => done.resolve(set, performance.now());
          channel.port2.postMessage(null);
        });
      },
    });
    window.benchProbe = (inputType, painted) => new Promise((resolve) => {
      let start = null;
      addEventListener(inputType, (event) => { start = event.timeStamp; }, {capture: true, once: true});
      waiting = {painted, resolve: (set, shown) => resolve(start === null ? null : [set - start, shown - start])};
    });
  });
  return tab;
}

async function center(tab, selector) {
  return tab.$eval(selector, (element) => {
    const box = element.getBoundingClientRect();
    return {x: box.left + box.width / 2, y: box.top + box.height / 2};
  });
}

async function click(cdp, point) {
  for (const type of ["mousePressed", "mouseReleased"])
    await cdp.send("Input.dispatchMouseEvent", {type, x: point.x, y: point.y, button: "left", clickCount: 1});
}

async function timed(tab, inputType, painted, act) {
  const probe = tab.evaluate((type, paint) => window.benchProbe(type, paint), inputType, painted);
  // The probe is in place once its evaluate has reached the page.
  await tab.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
  await act();
  const ms = await Promise.race([probe, new Promise((resolve) => setTimeout(resolve, 5000, null))]);
  if (!ms)
    throw new Error(`no ${inputType} action finished`);
  // Let the frame after it settle before the next input.
  await new Promise((resolve) => setTimeout(resolve, 30));
  return ms;
}

async function measure(page, samples) {
  const tab = await open(page);
  const cdp = await tab.createCDPSession();
  await timed(tab, "click", true, async () => click(cdp, await center(tab, "#LoadRomButton")));
  await tab.focus("#TeamSelect");
  for (const key of SwitchKeys) {
    const code = key === "ArrowDown" ? 40 : 38;
    const [set, shown] = await timed(tab, "keydown", true, async () => {
      await cdp.send("Input.dispatchKeyEvent", {type: "rawKeyDown", key, code: key, windowsVirtualKeyCode: code});
      await cdp.send("Input.dispatchKeyEvent", {type: "keyUp", key, code: key, windowsVirtualKeyCode: code});
    });
    samples.set.push(set);
    samples.switches.push(shown);
  }
  const save = await center(tab, "#SaveCurrentButton");
  for (let i = 0; i < SavesPerRound; ++i)
    samples.saves.push((await timed(tab, "click", false, () => click(cdp, save)))[0]);
  await tab.close();
}

const samples = pages.map(() => ({set: [], switches: [], saves: []}));
for (let round = 0; round < rounds; ++round) {
  for (const k of round % 2 ? [1, 0] : [0, 1])
    await measure(pages[k], samples[k]);
}
await browser.close();
for (const server of servers)
  server.close();
await fs.rm(twin, {recursive: true});

console.log(`Input to result on the page, ${rounds} rounds, taking turns; load average ${loadBefore} before, ` +
  `${loadAverage()} after, ${os.availableParallelism()} processors:`);
console.log(`  ${"measure".padEnd(42)}${"page".padEnd(26)}${"median".padStart(8)}${"p90".padStart(8)}` +
  `${"min-max".padStart(14)}${"n".padStart(5)}  goal`);
const measures = [
  ["team switch, key to fields and strip set", "set"],
  ["team switch, key to painted frame", "switches"],
  ["save, click to write returned", "saves"],
];
for (const [measure, key] of measures) {
  pages.forEach((page, k) => {
    const s = summary(samples[k][key]);
    const verdict = `median <= ${FrameMs} ms ${s.median <= FrameMs ? "met" : "MISSED"}`;
    console.log(`  ${measure.padEnd(42)}${page.name.padEnd(26)}${s.median.toFixed(1).padStart(8)}` +
      `${s.p90.toFixed(1).padStart(8)}${`${s.min.toFixed(1)}-${s.max.toFixed(1)}`.padStart(14)}` +
      `${String(s.count).padStart(5)}  ${verdict}`);
  });
}
