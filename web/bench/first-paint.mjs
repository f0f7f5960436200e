// First paint of the page beside a static HTML page with the same controls
// (the same page without its script), in the same headless Chromium, each
// loaded afresh from a local server; prints the medians, their ratio with a
// bootstrap interval and the goal beside it, and the engine's size, gzipped.
// Usage: node first-paint.mjs SITE-FOLDER [RUNS]   (default 60)

import {promises as fs} from "node:fs";
import os from "node:os";
import path from "node:path";
import {gzipSync} from "node:zlib";

import {launch, loadAverage, bootstrapRatio, summary, staticTwin} from "./bench-support.mjs";
import {serve} from "../serve.mjs";

const [site, runsText] = process.argv.slice(2);
if (!site) {
  console.error("usage: node first-paint.mjs SITE-FOLDER [RUNS]");
  process.exit(2);
}
const runs = Number(runsText || 60);
const Goal = 1.10;

const twin = await staticTwin(site, "");
const servers = await Promise.all([serve(site), serve(twin)]);
const urls = servers.map((s) => `http://127.0.0.1:${s.address().port}/`);
const loadBefore = loadAverage();
const browser = await launch();

// From the request for the page to its first contentful paint, both as the
// browser's own clock has them (microseconds, unlike the page's paint entry).
async function firstPaint(url) {
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  const cdp = await tab.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
  await cdp.send("Page.enable");
  await cdp.send("Page.setLifecycleEventsEnabled", {enabled: true});
  let requested = null;
  cdp.on("Network.requestWillBeSent", (event) => {
    if (requested === null && event.type === "Document")
      requested = event.timestamp;
  });
  const painted = new Promise((resolve) => cdp.on("Page.lifecycleEvent", (event) => {
    if (event.name === "firstContentfulPaint")
      resolve(event.timestamp);
  }));
  await tab.goto(url, {waitUntil: "load"});
  const paint = await Promise.race([painted, new Promise((resolve) => setTimeout(resolve, 5000, null))]);
  await context.close();
  if (paint === null || requested === null)
    throw new Error(`${url}: no first contentful paint`);
  return (paint - requested) * 1000;
}

const times = [[], []];
// One load each first, that starts the renderers and fills the system's caches.
for (const url of urls)
  await firstPaint(url);
for (let i = 0; i < runs; ++i) {
  // Alternated, so a busy moment of the computer falls on both alike.
  for (const k of i % 2 ? [1, 0] : [0, 1])
    times[k].push(await firstPaint(urls[k]));
}
await browser.close();
for (const server of servers)
  server.close();
await fs.rm(twin, {recursive: true});

const [editor, plain] = times.map(summary);
const ratio = bootstrapRatio(times[0], times[1]);
const gzipped = ["tarnwick.js", "tarnwick.wasm"].map(async (name) =>
  gzipSync(await fs.readFile(path.join(site, name)), {level: 9}).length);
const [js, wasm] = await Promise.all(gzipped);

const line = (name, s) => console.log(`  ${name.padEnd(24)}${s.median.toFixed(1).padStart(7)} ms` +
  `  quartiles ${s.q1.toFixed(1)}-${s.q3.toFixed(1)}  range ${s.min.toFixed(1)}-${s.max.toFixed(1)}`);
console.log(`First contentful paint, from the request for the page, ${runs} fresh loads each, ` +
  `taking turns; load average ${loadBefore} before, ${loadAverage()} after, ${os.availableParallelism()} processors:`);
line("the editor's page", editor);
line("static page, same look", plain);
console.log(`  ratio of the medians    ${ratio.ratio.toFixed(3)}   95% bootstrap interval ` +
  `${ratio.low.toFixed(3)}-${ratio.high.toFixed(3)}   goal <= ${Goal.toFixed(2)} ` +
  `${ratio.high <= Goal ? "met" : "MISSED"} (by the interval's top)`);
console.log(`gzipped: tarnwick.js ${(js / 1024).toFixed(1)} KiB + tarnwick.wasm ${(wasm / 1024).toFixed(1)} KiB = ` +
  `${((js + wasm) / 1024).toFixed(1)} KiB (goal: under 300 KiB)`);
