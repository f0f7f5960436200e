// Loading and saving through a file handle the test hands the page in place
// of the browser's file picker (a file of the origin-private file system):
// each load reads the team's 20 bytes, each save changes exactly those in
// the file itself, lengthening a short one; the failures the browser reports
// reach the error box with the editor's messages. Without the File System
// Access API the page opens a file input and saves as a download.

import assert from "node:assert/strict";
import {after, before, test} from "node:test";

import {RecordSize, TeamOffsets, catchDownloads, clickAndWait, closeErrorBox, downloads, errorBox, expectedRecord,
  fieldTexts, offerOpfsImage, openPage, opfsImage, patternImage, pickTeam, settled, showTeam} from "./harness.mjs";

let editor;
before(async () => { editor = await openPage(); });
after(async () => { await editor?.close(); });

test("a load shows the team's record and unlocks the window; a save changes only that record", async () => {
  const {page} = editor;
  const image = patternImage(0x8000, 2);
  await offerOpfsImage(page, "reihou.gb", image);
  await showTeam(page, 2);
  await clickAndWait(page, "#LoadRomButton");
  assert.equal(await errorBox(page), null);
  assert.deepEqual(await fieldTexts(page), expectedRecord(image, 2));
  assert.deepEqual(await page.evaluate(() => ["TeamSelect", "SaveCurrentButton", "StatsEdit1-text", "StatsEdit20-text"]
    .map((id) => Tarnwick.controlDisabled(document.getElementById(id)))), [false, false, false, false]);

  await page.$eval("#StatsEdit5-text", (e) => { e.value = "99"; });
  await page.$eval("#StatsEdit20-text", (e) => { e.value = "007"; });
  await clickAndWait(page, "#SaveCurrentButton");
  assert.equal(await errorBox(page), null);
  const expected = image.slice();
  expected[TeamOffsets[2] + 4] = 99;
  expected[TeamOffsets[2] + 19] = 7;
  assert.deepEqual(await opfsImage(page), expected);
  assert.equal(await page.$eval("#StatsEdit20-text", (e) => e.value), "007");

  // Another team comes from the file as saved.
  await pickTeam(page, 3);
  assert.deepEqual(await fieldTexts(page), expectedRecord(expected, 3));
});

test("a load reads only the record's 20 bytes; a save writes 20 bytes at the record and closes", async () => {
  const {page} = editor;
  await page.evaluate(() => {
    const bytes = new Uint8Array(0x8000);
    const log = [];
    window.fileCalls = log;
    const handle = {
      kind: "file",
      name: "logged.gb",
      async getFile() {
        const file = new File([bytes], "logged.gb");
        log.push("getFile");
        return {
          size: file.size,
          name: file.name,
          slice(start, end) { log.push(`slice ${start} ${end}`); return file.slice(start, end); },
          arrayBuffer() { log.push("whole file"); return file.arrayBuffer(); },
          stream() { log.push("whole file"); return file.stream(); },
          text() { log.push("whole file"); return file.text(); },
        };
      },
      async createWritable(options) {
        log.push(`createWritable ${JSON.stringify(options)}`);
        return {
          async seek(position) { log.push(`seek ${position}`); },
          async write(data) {
            log.push(data.type === "write" ? `write ${data.data.byteLength} at ${data.position}` : `write ${data.byteLength}`);
          },
          async close() { log.push("close"); },
          async abort() { log.push("abort"); },
        };
      },
    };
    window.showOpenFilePicker = async () => [handle];
  });
  await showTeam(page, 2);
  await clickAndWait(page, "#LoadRomButton");
  await clickAndWait(page, "#SaveCurrentButton");
  assert.equal(await errorBox(page), null);
  assert.deepEqual(await page.evaluate(() => window.fileCalls), [
    "getFile", `slice ${TeamOffsets[2]} ${TeamOffsets[2] + RecordSize}`,
    'createWritable {"keepExistingData":true}', `write ${RecordSize} at ${TeamOffsets[2]}`, "close",
  ]);
});

test("saving into a short file lengthens it to the end of the record", async () => {
  const {page} = editor;
  const image = patternImage(100, 3);
  await offerOpfsImage(page, "short.gb", image);
  await showTeam(page, 4);
  await clickAndWait(page, "#LoadRomButton");
  assert.equal((await errorBox(page)).text, "Read beyond end of file.");
  await closeErrorBox(page);
  for (let n = 1; n <= RecordSize; ++n)
    await page.$eval(`#StatsEdit${n}-text`, (e, n) => { e.value = String(n * 3); }, n);
  await clickAndWait(page, "#SaveCurrentButton");
  assert.equal(await errorBox(page), null);
  const saved = await opfsImage(page);
  assert.equal(saved.length, TeamOffsets[4] + RecordSize);
  assert.deepEqual(saved.slice(0, 100), image);
  assert.deepEqual(Array.from(saved.slice(TeamOffsets[4])), Array.from({length: RecordSize}, (_, i) => (i + 1) * 3));
});

const FailureCases = [
  {
    name: "write permission refused",
    action: "#SaveCurrentButton",
    sabotage: () => {
      window.testRom.createWritable = async () => { throw new DOMException("refused", "NotAllowedError"); };
    },
    message: "File access denied.",
  },
  {
    name: "file gone since it was chosen",
    action: "#SaveCurrentButton",
    sabotage: () => {
      window.testRom.createWritable = async () => { throw new DOMException("gone", "NotFoundError"); };
    },
    message: "File not found.",
  },
  {
    name: "quota exceeded while writing",
    action: "#SaveCurrentButton",
    sabotage: () => {
      const real = window.testRom.createWritable.bind(window.testRom);
      window.testRom.createWritable = async (options) => {
        const writable = await real(options);
        return {seek: (p) => writable.seek(p), abort: () => writable.abort(),
          write: async () => { await writable.abort(); throw new DOMException("full", "QuotaExceededError"); }};
      };
    },
    message: "Disk full.",
  },
  {
    name: "a field that does not convert",
    action: "#SaveCurrentButton",
    sabotage: () => { document.getElementById("StatsEdit3-text").value = "1.5"; },
    message: "'1.5' is not a valid integer value.",
  },
  {
    name: "reading refused",
    action: "#TeamSelect",
    sabotage: () => { window.testRom.getFile = async () => { throw new DOMException("no", "NotReadableError"); }; },
    message: "File access denied.",
  },
  {
    name: "some other failure",
    action: "#TeamSelect",
    sabotage: () => { window.testRom.getFile = async () => { throw new DOMException("odd", "InvalidStateError"); }; },
    message: "I/O error 11.",
  },
];

for (const c of FailureCases) {
  test(`error box: ${c.name}`, async () => {
    const {page} = editor;
    const image = patternImage(0x8000, 5);
    await offerOpfsImage(page, "failing.gb", image);
    await showTeam(page, 0);
    await clickAndWait(page, "#LoadRomButton");
    const shown = await fieldTexts(page);
    await page.evaluate(c.sabotage);
    if (c.action === "#TeamSelect") {
      await page.focus("#TeamSelect");
      await page.keyboard.press("ArrowDown");
      await settled(page);
    } else {
      await page.focus(c.action);
      await page.keyboard.press("Space");
      await settled(page);
    }
    const focusedBefore = c.action.slice(1);
    assert.deepEqual(await errorBox(page),
      {caption: "Tarnwick Editor", text: c.message, buttons: ["OK"], icon: true, modal: true});
    // The page takes no input while the box shows.
    assert.equal(await page.evaluate(() => {
      document.getElementById("LoadRomButton").focus();
      return document.activeElement.id;
    }), "ErrorBoxOK");
    await closeErrorBox(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), focusedBefore);
    assert.deepEqual(await opfsImage(page), image, "the file is as it was");
    if (c.action === "#TeamSelect")
      assert.deepEqual(await fieldTexts(page), shown, "the fields keep the old team's values");
  });
}

test("cancelling the file picker changes nothing and shows no box", async () => {
  const {page} = editor;
  await page.evaluate(() => { window.showOpenFilePicker = async () => { throw new DOMException("", "AbortError"); }; });
  const before = await fieldTexts(page);
  await clickAndWait(page, "#LoadRomButton");
  assert.equal(await errorBox(page), null);
  assert.deepEqual(await fieldTexts(page), before);
});

test("a picker that fails, rather than being cancelled, says so", async () => {
  const {page} = editor;
  await page.evaluate(() => {
    window.showOpenFilePicker = async () => { throw new DOMException("", "SecurityError"); };
  });
  await clickAndWait(page, "#LoadRomButton");
  assert.equal((await errorBox(page))?.text, "The file dialog failed with error SecurityError.");
  await closeErrorBox(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), "LoadRomButton");
});

test("Enter held on Load Rom opens the picker once", async () => {
  const {page} = editor;
  await page.evaluate(() => {
    window.pickerCalls = 0;
    window.showOpenFilePicker = async () => {
      ++window.pickerCalls;
      throw new DOMException("", "AbortError");
    };
  });
  await page.focus("#LoadRomButton");
  await page.keyboard.down("Enter");
  await page.keyboard.down("Enter");
  await page.keyboard.down("Enter");
  await page.keyboard.up("Enter");
  await settled(page);
  assert.equal(await page.evaluate(() => window.pickerCalls), 1);
});

test("the picker offers one filter, GB Rom (*.gb)", async () => {
  const {page} = editor;
  await page.evaluate(() => {
    window.showOpenFilePicker = async (options) => {
      window.pickerOptions = options;
      throw new DOMException("", "AbortError");
    };
  });
  await clickAndWait(page, "#LoadRomButton");
  assert.deepEqual(await page.evaluate(() => window.pickerOptions), {
    types: [{description: "GB Rom (*.gb)", accept: {"application/octet-stream": [".gb"]}}],
    excludeAcceptAllOption: true,
    multiple: false,
  });
  assert.deepEqual(editor.problems, []);
});

test("without the File System Access API: a file input to open, a download of the whole image to save", async () => {
  const fallback = await openPage({fileSystemAccess: false});
  try {
    const {page} = fallback;
    const image = patternImage(0x4000, 7);
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#LoadRomButton")]);
    const path = await import("node:path");
    const os = await import("node:os");
    const fs = await import("node:fs/promises");
    const folder = await fs.mkdtemp(path.join(os.tmpdir(), "tarnwick-web-"));
    const file = path.join(folder, "game.gb");
    await fs.writeFile(file, image);
    assert.equal(chooser.isMultiple(), false);
    await chooser.accept([file]);
    await page.waitForFunction(() => !Tarnwick.busy && Tarnwick.queue.length === 0 && !document.getElementById("StatsEdit1-text").disabled);
    assert.deepEqual(await fieldTexts(page), expectedRecord(image, 0));

    await catchDownloads(page);
    await page.$eval("#StatsEdit1-text", (e) => { e.value = "201"; });
    await clickAndWait(page, "#SaveCurrentButton");
    const [download] = await downloads(page);
    const expected = Array.from(image);
    expected[TeamOffsets[0]] = 201;
    assert.equal(download.name, "game.gb");
    assert.deepEqual(download.bytes, expected);
    await fs.rm(folder, {recursive: true});
  } finally {
    await fallback.close();
  }
});
