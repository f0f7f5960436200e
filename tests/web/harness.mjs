// What the page's tests share: the page served from a folder on 127.0.0.1,
// headless Chromium driven over the DevTools protocol, ROM images and file
// handles made in the page, and the window's table.
//
// Environment: TARNWICK_SITE (the page's folder), TARNWICK_WINDOW_TABLE (the
// window's table as JSON), CHROMIUM (default /usr/bin/chromium).

import {readFileSync, promises as fs} from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

import {serve} from "../../web/serve.mjs";

export const Site = process.env.TARNWICK_SITE;
export const WindowTable = JSON.parse(readFileSync(process.env.TARNWICK_WINDOW_TABLE, "utf8"));

export const TeamOffsets = [0x3DB7, 0x3DCB, 0x3DDF, 0x3DF3, 0x3E07];
export const RecordSize = 20;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A ROM image of `size` bytes, each a pattern of its offset and `seed`.
export function patternImage(size, seed = 1) {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; ++i)
    bytes[i] = (i * 7 + seed * 13 + (i >> 8)) & 0xFF;
  return bytes;
}

// A copy of the page's folder in a temporary one, with `img` replaced by
// the given files (name -> bytes); for the portrait tests.
export async function siteWithPortraits(portraits) {
  const folder = await fs.mkdtemp(path.join(os.tmpdir(), "tarnwick-web-"));
  for (const entry of await fs.readdir(Site, {withFileTypes: true})) {
    if (entry.isFile())
      await fs.copyFile(path.join(Site, entry.name), path.join(folder, entry.name));
  }
  await fs.mkdir(path.join(folder, "img"));
  for (const [name, bytes] of Object.entries(portraits))
    await fs.writeFile(path.join(folder, "img", name), bytes);
  return folder;
}

// Chromium with the page open and every request it makes recorded.
// Options: site (folder), fileSystemAccess (false: the page runs as in a
// browser without showOpenFilePicker), clipboard (the page may write and
// read the clipboard, for pasting).
export async function openPage({site = Site, fileSystemAccess = true, clipboard = false} = {}) {
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // Root in CI, where Chromium's sandbox cannot start.
    args: ["--no-sandbox", "--disable-gpu", "--force-device-scale-factor=1", "--lang=en-US",
      "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
  if (clipboard)
    await browser.defaultBrowserContext().overridePermissions(origin,
      ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const page = await browser.newPage();
  await page.setViewport({width: 420, height: 360, deviceScaleFactor: 1});
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  // A refused request or policy violation shows as an error on the console.
  page.on("console", (message) => {
    if (message.type() === "error")
      problems.push(message.text());
  });
  const requests = [];
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  cdp.on("Network.requestWillBeSent", (event) => requests.push(event.request.url));
  if (!fileSystemAccess)
    // The picker lives on Window's prototype; the page sees this one instead.
    await page.evaluateOnNewDocument(() => { window.showOpenFilePicker = undefined; });
  await page.goto(`${origin}/`, {waitUntil: "load"});
  await page.waitForFunction(() => typeof Tarnwick == "object" && Tarnwick.listening === true);
  return {
    browser, page, cdp, origin, requests, problems,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// Puts `bytes` into a file of the origin-private file system and makes the
// page's file picker return its handle; the handle stays in window.testRom.
export async function offerOpfsImage(page, name, bytes) {
  await page.evaluate(async (name, data) => {
    const root = await navigator.storage.getDirectory();
    const handle = await root.getFileHandle(name, {create: true});
    const writable = await handle.createWritable();
    await writable.write(new Uint8Array(data));
    await writable.close();
    window.testRom = handle;
    window.testRomName = name;
    window.showOpenFilePicker = async () => [handle];
  }, name, Array.from(bytes));
}

// The bytes of that file now, through a handle of its own.
export async function opfsImage(page) {
  return new Uint8Array(await page.evaluate(async () => {
    const handle = await (await navigator.storage.getDirectory()).getFileHandle(window.testRomName);
    return Array.from(new Uint8Array(await (await handle.getFile()).arrayBuffer()));
  }));
}

// A file handle kept in the page's memory alone (no storage at all), with
// counts of the reads and writes the page asks of it; window.testRom.
export async function offerMemoryImage(page, name, bytes) {
  await page.evaluate((name, data) => {
    const rom = {bytes: new Uint8Array(data), reads: 0, writes: 0};
    rom.handle = {
      kind: "file",
      name,
      async getFile() {
        ++rom.reads;
        return new File([rom.bytes], name);
      },
      async createWritable({keepExistingData}) {
        let copy = keepExistingData ? rom.bytes.slice() : new Uint8Array(0);
        let position = 0;
        return {
          async seek(offset) { position = offset; },
          // Plain data at the position, or {type: "write", position, data}.
          async write(data) {
            if (data.type === "write") {
              position = data.position;
              data = data.data;
            }
            const chunk = new Uint8Array(data);
            if (position + chunk.length > copy.length) {
              const longer = new Uint8Array(position + chunk.length);
              longer.set(copy);
              copy = longer;
            }
            copy.set(chunk, position);
            position += chunk.length;
          },
          async close() { rom.bytes = copy; ++rom.writes; },
          async abort() {},
        };
      },
    };
    window.testRom = rom;
    window.showOpenFilePicker = async () => [rom.handle];
  }, name, Array.from(bytes));
}

// Makes the memory image's reads and writes wait, as a slow disk or a large
// file does: each read of the file `readMs`, each write's close `writeMs`;
// with `hold`, each read or write also waits until releaseImage, so that a
// test's input surely comes while the action runs.
export async function slowImage(page, {readMs = 0, writeMs = 0, hold = false}) {
  await page.evaluate((readMs, writeMs, hold) => {
    const handle = window.testRom.handle;
    handle.fastGetFile = handle.fastGetFile || handle.getFile;
    handle.fastCreateWritable = handle.fastCreateWritable || handle.createWritable;
    window.imageHold = null;
    if (hold) {
      let release;
      const promise = new Promise((resolve) => { release = resolve; });
      window.imageHold = {promise, release};
    }
    const wait = async (ms) => {
      if (window.imageHold)
        await window.imageHold.promise;
      await new Promise((resolve) => setTimeout(resolve, ms));
    };
    handle.getFile = async function() {
      await wait(readMs);
      return handle.fastGetFile();
    };
    handle.createWritable = async function(options) {
      const writable = await handle.fastCreateWritable(options);
      const close = writable.close;
      writable.close = async function() {
        await wait(writeMs);
        return close.call(writable);
      };
      return writable;
    };
  }, readMs, writeMs, hold);
}

// Lets the reads and writes held by slowImage go on.
export async function releaseImage(page) {
  await page.evaluate(() => {
    window.imageHold?.release();
    window.imageHold = null;
  });
}

// The record of team `team` in the memory image now, as field texts.
export async function memoryRecord(page, team) {
  const bytes = await page.evaluate(() => Array.from(window.testRom.bytes));
  return expectedRecord(Uint8Array.from(bytes), team);
}

export async function fieldTexts(page) {
  return page.evaluate(() =>
    Array.from({length: 20}, (_, i) => document.getElementById(`StatsEdit${i + 1}-text`).value));
}

// Waits until the page has handled all input given so far: no action runs
// and none is kept for later, or an error box waits to be closed.
export async function settled(page) {
  await page.waitForFunction(() => (!Tarnwick.busy && Tarnwick.queue.length === 0)
    || document.getElementById("ErrorBox").open);
}

// Clicks a control and waits until what it does is over.
export async function clickAndWait(page, selector) {
  await page.click(selector);
  await settled(page);
}

// The team the list shows selected, by its index.
export const teamIndex = (page) => page.evaluate(() => Tarnwick.teamIndex());

// Shows team `index` selected in the list without loading it, as the
// list's start state for a test.
export const showTeam = (page, index) => page.evaluate((index) => Tarnwick.showTeam(index), index);

// Where the middle of an element is, in CSS pixels of the page.
export async function middleOf(page, selector) {
  return page.$eval(selector, (e) => {
    const box = e.getBoundingClientRect();
    return {x: box.left + box.width / 2, y: box.top + box.height / 2};
  });
}

// Picks team `index` with the mouse: a click on the list opens it, a click
// on the team's row loads it. Waits unless told not to.
export async function pickTeam(page, index, {wait = true} = {}) {
  const list = await middleOf(page, "#TeamSelect");
  await page.mouse.click(list.x, list.y);
  const row = await page.evaluate((index) => {
    // The list drops down below its box, a row per team.
    const box = document.getElementById("TeamSelect").getBoundingClientRect();
    const height = parseFloat(getComputedStyle(document.querySelector("#TeamSelect-list [role=option]")).height);
    return {x: box.left + box.width / 2, y: box.bottom + 1 + height * index + height / 2};
  }, index);
  await page.mouse.click(row.x, row.y);
  if (wait)
    await settled(page);
}

// Downloads the page starts are caught in the page, where their bytes can be
// read; `downloads` then gives each as {name, bytes}.
export async function catchDownloads(page) {
  await page.evaluate(() => {
    window.downloads = [];
    const blobs = new Map();
    const makeUrl = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = makeUrl(blob);
      blobs.set(url, blob);
      return url;
    };
    HTMLAnchorElement.prototype.click = function() {
      const link = this;
      window.downloads.push(blobs.get(link.href).arrayBuffer()
        .then((b) => ({name: link.download, bytes: Array.from(new Uint8Array(b))})));
    };
  });
}

export const downloads = (page) => page.evaluate(() => Promise.all(window.downloads));

// The error box's caption, text and buttons when it shows, else null.
export async function errorBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById("ErrorBox");
    if (!box.open)
      return null;
    return {
      caption: document.getElementById("ErrorBoxCaption").textContent,
      text: document.getElementById("ErrorBoxText").textContent,
      buttons: Array.from(box.querySelectorAll("button")).map((b) => b.textContent),
      icon: box.querySelector("svg.stopicon") !== null,
      modal: box.matches(":modal"),
    };
  });
}

// Closes the error box with Enter and waits until what follows is over.
export async function closeErrorBox(page) {
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => !document.getElementById("ErrorBox").open);
  await settled(page);
}

export const expectedRecord = (bytes, team) =>
  Array.from(bytes.slice(TeamOffsets[team], TeamOffsets[team] + RecordSize), String);
