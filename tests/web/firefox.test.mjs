// The page in Debian's firefox-esr, driven over WebDriver BiDi by
// puppeteer-core: a browser without the File System Access API, where "Load
// Rom" opens a file input and "Save Current" downloads the whole image with
// only the team's record changed. Each browser the test starts answers one
// file chooser.
//
// Environment: FIREFOX (default /usr/bin/firefox-esr).

import assert from "node:assert/strict";
import {promises as fs} from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, test} from "node:test";
import puppeteer from "puppeteer-core";

import {Site, TeamOffsets, expectedRecord, middleOf, patternImage, pickTeam, sleep} from "./harness.mjs";
import {serve} from "../../web/serve.mjs";

let server;
let folder;
before(async () => {
  server = await serve(Site);
  folder = await fs.mkdtemp(path.join(os.tmpdir(), "tarnwick-firefox-"));
});
after(async () => {
  await new Promise((resolve) => server?.close(resolve));
  await fs.rm(folder, {recursive: true, force: true});
});

async function openFirefox(downloads) {
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
    headless: true,
    extraPrefsFirefox: {
      // File inputs open a chooser the test answers, rather than none.
      "remote.bidi.dismiss_file_pickers.enabled": false,
      "browser.download.dir": downloads,
      "browser.download.folderList": 2,
      "browser.download.useDownloadDir": true,
      "browser.download.always_ask_before_handling_new_types": false,
    },
  });
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error")
      problems.push(message.text());
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/`, {waitUntil: "load"});
  await page.waitForFunction(() => typeof Tarnwick == "object" && Tarnwick.listening === true);
  return {browser, page, problems};
}

// The file of that name once the browser has written it whole.
async function downloaded(file, size) {
  for (let waited = 0; waited < 10000; waited += 100) {
    const bytes = await fs.readFile(file).catch(() => null);
    if (bytes && bytes.length === size)
      return new Uint8Array(bytes);
    await sleep(100);
  }
  throw new Error(`no download ${file}`);
}

test("in firefox-esr a file input opens the image, the list picks a team, and a save downloads the image whole with the record changed", async () => {
  const downloads = path.join(folder, "downloads");
  await fs.mkdir(downloads);
  const image = patternImage(0x4000, 12).map((b, i) => (i === TeamOffsets[2] ? 20 : b));
  const file = path.join(folder, "game.gb");
  await fs.writeFile(file, image);
  const {browser, page, problems} = await openFirefox(downloads);
  try {
    assert.equal(await page.evaluate(() => typeof window.showOpenFilePicker), "undefined");
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#LoadRomButton")]);
    assert.equal(chooser.isMultiple(), false);
    await chooser.accept([file]);
    await page.waitForFunction(() => !Tarnwick.busy && Tarnwick.queue.length === 0
      && !document.getElementById("StatsEdit1-text").disabled);
    const fields = () => page.evaluate(() =>
      Array.from({length: 20}, (_, i) => document.getElementById(`StatsEdit${i + 1}-text`).value));
    assert.deepEqual(await fields(), expectedRecord(image, 0));
    await pickTeam(page, 2);
    assert.deepEqual(await fields(), expectedRecord(image, 2));

    // Two clicks on the first field's up arrow, then "Save Current".
    const arrow = await middleOf(page, "#StatsEdit1 .arrow[data-arrow=\"up\"]");
    await page.mouse.click(arrow.x, arrow.y);
    await page.mouse.click(arrow.x, arrow.y);
    assert.equal((await fields())[0], "22");
    await page.click("#SaveCurrentButton");
    const saved = await downloaded(path.join(downloads, "game.gb"), image.length);
    const expected = image.slice();
    expected[TeamOffsets[2]] = 22;
    assert.deepEqual(saved, expected);
    assert.deepEqual(await fs.readFile(file), Buffer.from(image), "the chosen file as it was");
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});
