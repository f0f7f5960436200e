// Nothing stored, nothing sent: a whole run of edits (load, every team, a save,
// an error box) asks for nothing but the page's own files, works on with the
// network gone once the page is loaded, and leaves no cookie, web storage,
// IndexedDB, cache or file of the origin behind; the page's security policy
// refuses any other address. Watched from the DevTools protocol's network
// and storage events.

import assert from "node:assert/strict";
import {readdirSync} from "node:fs";
import path from "node:path";
import {after, before, test} from "node:test";

import {Site, clickAndWait, errorBox, expectedRecord, fieldTexts, offerMemoryImage, openPage, patternImage, pickTeam, settled}
  from "./harness.mjs";

// Every file of the page's folder, as a path from its root.
function siteFiles(folder, prefix = "/") {
  return readdirSync(folder, {withFileTypes: true}).flatMap((entry) => entry.isDirectory()
    ? siteFiles(path.join(folder, entry.name), `${prefix}${entry.name}/`)
    : [`${prefix}${entry.name}`]);
}

let editor;
const storageEvents = [];
before(async () => {
  editor = await openPage();
  const {cdp, origin} = editor;
  await cdp.send("DOMStorage.enable");
  for (const event of ["domStorageItemAdded", "domStorageItemUpdated", "domStorageItemRemoved"])
    cdp.on(`DOMStorage.${event}`, (e) => storageEvents.push(event, e));
  await cdp.send("Storage.trackIndexedDBForOrigin", {origin});
  await cdp.send("Storage.trackCacheStorageForOrigin", {origin});
  for (const event of ["indexedDBContentUpdated", "indexedDBListUpdated", "cacheStorageContentUpdated",
    "cacheStorageListUpdated"])
    cdp.on(`Storage.${event}`, (e) => storageEvents.push(event, e));
});
after(async () => { await editor?.close(); });

test("a whole run of edits works offline once the page is loaded", async () => {
  const {page, cdp} = editor;
  // The strips fetched at start stand in for the network.
  await page.waitForFunction(() => Tarnwick.portraits.size === 5);
  await cdp.send("Network.emulateNetworkConditions", {offline: true, latency: 0, downloadThroughput: -1,
    uploadThroughput: -1});
  const image = patternImage(0x8000, 11);
  await offerMemoryImage(page, "game.gb", image);
  await clickAndWait(page, "#LoadRomButton");
  for (let team = 0; team < 5; ++team) {
    await pickTeam(page, team);
    assert.equal(await errorBox(page), null, `team ${team}`);
    assert.deepEqual(await fieldTexts(page), expectedRecord(image, team));
  }
  await page.$eval("#StatsEdit1-text", (e) => { e.value = "12"; });
  await clickAndWait(page, "#SaveCurrentButton");
  assert.equal(await page.evaluate(() => window.testRom.writes), 1);
  await page.$eval("#StatsEdit1-text", (e) => { e.value = ""; });
  await clickAndWait(page, "#SaveCurrentButton");
  assert.equal((await errorBox(page)).text, "'' is not a valid integer value.");
  await page.keyboard.press("Enter");
  await cdp.send("Network.emulateNetworkConditions", {offline: false, latency: 0, downloadThroughput: -1,
    uploadThroughput: -1});
});

test("the security policy lets the page reach no other address", async () => {
  const outcome = await editor.page.evaluate(async () => {
    const violations = [];
    document.addEventListener("securitypolicyviolation", (e) => violations.push(e.effectiveDirective));
    const refused = await fetch("http://127.0.0.2:9/").then(() => false, () => true);
    await new Promise((resolve) => setTimeout(resolve, 50));
    return {refused, violations};
  });
  assert.deepEqual(outcome, {refused: true, violations: ["connect-src"]});
});

test("no request but the page's own files", () => {
  const {origin, requests} = editor;
  const allowed = new Set(siteFiles(Site));
  allowed.add("/");
  const foreign = requests.filter((url) => {
    const address = new URL(url);
    return address.origin !== origin || !allowed.has(address.pathname);
  });
  // The one the policy refused above never became a request.
  assert.deepEqual(foreign, []);
  assert.ok(requests.includes(`${origin}/tarnwick.wasm`));
});

test("nothing stored: no cookie, web storage, IndexedDB, cache or origin file", async () => {
  const {cdp, origin, page} = editor;
  assert.deepEqual(storageEvents, []);
  assert.deepEqual((await cdp.send("Storage.getCookies")).cookies, []);
  assert.deepEqual((await cdp.send("IndexedDB.requestDatabaseNames", {securityOrigin: origin})).databaseNames, []);
  assert.deepEqual((await cdp.send("CacheStorage.requestCacheNames", {securityOrigin: origin})).caches, []);
  const stored = await page.evaluate(async () => ({
    cookie: document.cookie,
    local: localStorage.length,
    perTab: sessionStorage.length,
    files: await (async () => {
      const names = [];
      for await (const name of (await navigator.storage.getDirectory()).keys())
        names.push(name);
      return names;
    })(),
  }));
  assert.deepEqual(stored, {cookie: "", local: 0, perTab: 0, files: []});
  const {usage} = await cdp.send("Storage.getUsageAndQuota", {origin});
  assert.equal(usage, 0);
  // The complaints are the strips asked for offline and the address refused
  // on purpose above.
  assert.deepEqual(editor.problems.filter((p) => !p.includes("net::ERR_INTERNET_DISCONNECTED")
    && !p.includes("http://127.0.0.2:9/")), []);
});
