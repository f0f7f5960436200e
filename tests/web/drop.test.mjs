// A ROM image dropped on the window, through DevTools' drag events with real
// files: one file loads as if chosen in "Load Rom", and the next picker
// opens beside it; two files, a folder, or a drop while the error box shows
// are refused and change nothing. In Chromium the page keeps the dropped
// file's handle, so a save goes into that file itself; without handles it
// keeps the File, and a save downloads the image.
//
// Writing through a real handle asks the user's leave, which headless
// Chromium never gets answered and the protocol cannot grant (no permission
// of Browser.setPermission covers it): the save's writes are caught at the
// handle, where they show which file they went to.

import assert from "node:assert/strict";
import {promises as fs} from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, test} from "node:test";

import {TeamOffsets, catchDownloads, clickAndWait, closeErrorBox, downloads, errorBox, expectedRecord, fieldTexts,
  middleOf, offerMemoryImage, openPage, patternImage, pickTeam, releaseImage, settled, showTeam, slowImage, teamIndex}
  from "./harness.mjs";

let editor;
let folder;
const Images = {a: patternImage(0x8000, 21), b: patternImage(0x8000, 22), c: patternImage(0x8000, 23)};
const file = (name) => path.join(folder, name);

before(async () => {
  folder = await fs.mkdtemp(path.join(os.tmpdir(), "tarnwick-drop-"));
  for (const [name, bytes] of Object.entries(Images))
    await fs.writeFile(file(`${name}.gb`), bytes);
  await fs.writeFile(file("short.gb"), patternImage(100, 1));
  await fs.mkdir(file("roms.gb"));
  editor = await openPage();
});
after(async () => {
  await editor?.close();
  await fs.rm(folder, {recursive: true, force: true});
});

// Drags `paths` over the stats group and drops them there.
async function drop(page, cdp, paths) {
  const at = await middleOf(page, "#StatsGroupBox");
  for (const type of ["dragEnter", "dragOver", "drop"])
    await cdp.send("Input.dispatchDragEvent",
      {type, x: at.x, y: at.y, data: {items: [], files: paths, dragOperationsMask: 1}});
  await page.waitForFunction(() => !Tarnwick.busy && Tarnwick.queue.length === 0
    || document.getElementById("ErrorBox").open);
  await settled(page);
}

test("one dropped file loads the shown team from it", async () => {
  const {page, cdp} = editor;
  await drop(page, cdp, [file("a.gb")]);
  assert.equal(await errorBox(page), null);
  assert.deepEqual(await fieldTexts(page), expectedRecord(Images.a, 0));
  await pickTeam(page, 3);
  assert.deepEqual(await fieldTexts(page), expectedRecord(Images.a, 3));
});

const Refused = [
  {name: "two files", paths: () => [file("b.gb"), file("c.gb")]},
  {name: "a folder", paths: () => [file("roms.gb")]},
  {name: "a file while the error box shows", paths: () => [file("b.gb")], withBox: true},
];

for (const c of Refused) {
  test(`a drop of ${c.name} is refused and changes nothing`, async () => {
    const {page, cdp} = editor;
    // The box from a file too short for the record.
    await drop(page, cdp, [file(c.withBox ? "short.gb" : "a.gb")]);
    const box = await errorBox(page);
    assert.equal(box?.text ?? null, c.withBox ? "Read beyond end of file." : null);
    const shown = await fieldTexts(page);
    await drop(page, cdp, c.paths());
    assert.deepEqual(await fieldTexts(page), shown);
    assert.deepEqual(await errorBox(page), box);
    if (c.withBox)
      await closeErrorBox(page);
    // Loads still read the file dropped before.
    await pickTeam(page, 2);
    if (c.withBox) {
      assert.equal((await errorBox(page))?.text, "Read beyond end of file.");
      await closeErrorBox(page);
    } else {
      assert.deepEqual(await fieldTexts(page), expectedRecord(Images.a, 2));
    }
  });
}

test("a dropped file that fails to load says so, as a chosen one does", async () => {
  const {page, cdp} = editor;
  await drop(page, cdp, [file("short.gb")]);
  assert.equal((await errorBox(page))?.text, "Read beyond end of file.");
  await closeErrorBox(page);
});

test("a file dropped while a team loads is taken once that load is over", async () => {
  const {page, cdp} = editor;
  const other = patternImage(0x8000, 24);
  await offerMemoryImage(page, "other.gb", other);
  await showTeam(page, 0);
  await clickAndWait(page, "#LoadRomButton");
  await slowImage(page, {hold: true});
  await page.focus("#TeamSelect");
  await page.keyboard.press("ArrowDown");
  assert.equal(await page.evaluate(() => Tarnwick.busy), true, "Hanazono still loading");
  const at = await middleOf(page, "#StatsGroupBox");
  for (const type of ["dragEnter", "dragOver", "drop"])
    await cdp.send("Input.dispatchDragEvent",
      {type, x: at.x, y: at.y, data: {items: [], files: [file("a.gb")], dragOperationsMask: 1}});
  assert.equal(await page.evaluate(() => Tarnwick.queue.at(-1).type), "drop", "the drop kept");
  await releaseImage(page);
  await settled(page);
  assert.equal(await teamIndex(page), 1);
  assert.deepEqual(await fieldTexts(page), expectedRecord(Images.a, 1));
});

test("the next picker opens beside the dropped file", async () => {
  const {page, cdp} = editor;
  await drop(page, cdp, [file("b.gb")]);
  await page.evaluate(() => {
    window.showOpenFilePicker = async (options) => {
      window.pickerStart = options.startIn ? `${options.startIn.kind} ${options.startIn.name}` : null;
      throw new DOMException("", "AbortError");
    };
  });
  await clickAndWait(page, "#LoadRomButton");
  assert.equal(await page.evaluate(() => window.pickerStart), "file b.gb");
});

test("a save after a drop writes the record into the dropped file's own handle", async () => {
  const {page, cdp} = editor;
  await drop(page, cdp, [file("c.gb")]);
  await pickTeam(page, 4);
  await page.evaluate(() => {
    window.writes = [];
    FileSystemFileHandle.prototype.createWritable = async function(options) {
      const handle = this;
      const log = {file: handle.name, options, at: null, bytes: null, closed: false};
      window.writes.push(log);
      return {
        async seek(offset) { log.at = offset; },
        // Plain data at the position, or {type: "write", position, data}.
        async write(data) {
          if (data.type === "write") {
            log.at = data.position;
            data = data.data;
          }
          log.bytes = Array.from(new Uint8Array(data));
        },
        async close() { log.closed = true; },
        async abort() {},
      };
    };
  });
  const arrow = await middleOf(page, "#StatsEdit1 .arrow[data-arrow=\"down\"]");
  await page.mouse.click(arrow.x, arrow.y);
  await clickAndWait(page, "#SaveCurrentButton");
  assert.equal(await errorBox(page), null);
  const record = (await fieldTexts(page)).map(Number);
  assert.deepEqual(await page.evaluate(() => window.writes), [
    {file: "c.gb", options: {keepExistingData: true}, at: TeamOffsets[4], bytes: record, closed: true},
  ]);
});

test("without file handles a dropped file loads, and a save downloads the image whole", async () => {
  const fallback = await openPage({fileSystemAccess: false});
  try {
    const {page, cdp} = fallback;
    await page.evaluateOnNewDocument(() => { delete DataTransferItem.prototype.getAsFileSystemHandle; });
    await page.reload({waitUntil: "load"});
    await page.waitForFunction(() => typeof Tarnwick == "object" && Tarnwick.listening === true);
    await drop(page, cdp, [file("b.gb")]);
    assert.deepEqual(await fieldTexts(page), expectedRecord(Images.b, 0));
    await catchDownloads(page);
    const arrow = await middleOf(page, "#StatsEdit1 .arrow[data-arrow=\"up\"]");
    await page.mouse.click(arrow.x, arrow.y);
    await clickAndWait(page, "#SaveCurrentButton");
    const [download] = await downloads(page);
    const expected = Array.from(Images.b);
    expected[TeamOffsets[0]] = Math.min(Images.b[TeamOffsets[0]] + 1, 255);
    assert.equal(download.name, "b.gb");
    assert.deepEqual(download.bytes, expected);
    assert.deepEqual(await fs.readFile(file("b.gb")), Buffer.from(Images.b), "the dropped file as it was");
    assert.deepEqual(fallback.problems, []);
  } finally {
    await fallback.close();
  }
});

test("the page raised no script errors", () => {
  assert.deepEqual(editor.problems, []);
});
