// First paint of the page beside a static HTML page with the same controls
// (the same page without its script), in the same headless Chromium, each
// loaded afresh from a local server; prints the medians and their ratio.
// Also the engine's size, gzipped. A benchmark: it prints, it does not judge.
// Usage: node first-paint.mjs SITE-FOLDER [RUNS]   (default 30)

import {promises as fs} from "node:fs";
import {createRequire} from "node:module";
import os from "node:os";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {gzipSync} from "node:zlib";

import {serve} from "../serve.mjs";

// puppeteer-core as the page's tests set it up (npm ci in tests/web).
const require = createRequire(new URL("../../tests/web/package.json", import.meta.url));
const {default: puppeteer} = await import(pathToFileURL(require.resolve("puppeteer-core")).href);

const [site, runsText] = process.argv.slice(2);
if (!site) {
  console.error("usage: node first-paint.mjs SITE-FOLDER [RUNS]");
  process.exit(2);
}
const runs = Number(runsText || 30);

// The static twin: the site's files, its page without the script.
const twin = await fs.mkdtemp(path.join(os.tmpdir(), "tarnwick-paint-"));
for (const name of ["layout.css", "tarnwick.css", "tarnwick-32.png"])
  await fs.copyFile(path.join(site, name), path.join(twin, name));
const page = await fs.readFile(path.join(site, "index.html"), "utf8");
const withoutScript = page.replace(/<script [^>]*><\/script>\n/, "");
if (withoutScript === page)
  throw new Error("no script tag found in the page");
await fs.writeFile(path.join(twin, "index.html"), withoutScript);

const servers = await Promise.all([serve(site), serve(twin)]);
const urls = servers.map((s) => `http://127.0.0.1:${s.address().port}/`);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
});

async function firstPaint(url) {
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  await tab.setCacheEnabled(false);
  await tab.goto(url, {waitUntil: "load"});
  const paint = await tab.evaluate(() => new Promise((resolve) => {
    const find = () => performance.getEntriesByName("first-contentful-paint")[0];
    if (find())
      return resolve(find().startTime);
    new PerformanceObserver(() => find() && resolve(find().startTime)).observe({type: "paint", buffered: true});
  }));
  await context.close();
  return paint;
}

const times = [[], []];
for (let i = 0; i < runs; ++i) {
  // Alternated, so a busy moment of the computer falls on both alike.
  for (const k of i % 2 ? [1, 0] : [0, 1])
    times[k].push(await firstPaint(urls[k]));
}
await browser.close();
for (const server of servers)
  server.close();
await fs.rm(twin, {recursive: true});

const median = (list) => {
  const sorted = list.slice().sort((a, b) => a - b);
  return (sorted[Math.floor((sorted.length - 1) / 2)] + sorted[Math.ceil((sorted.length - 1) / 2)]) / 2;
};
const [editor, plain] = times.map(median);
const gzipped = ["tarnwick.js", "tarnwick.wasm"].map(async (name) =>
  gzipSync(await fs.readFile(path.join(site, name)), {level: 9}).length);
const [js, wasm] = await Promise.all(gzipped);

console.log(`first contentful paint, median of ${runs} fresh loads each:`);
const spread = (list) => `(${Math.min(...list).toFixed(1)} to ${Math.max(...list).toFixed(1)})`;
console.log(`  the editor's page      ${editor.toFixed(1)} ms ${spread(times[0])}`);
console.log(`  static page, same look ${plain.toFixed(1)} ms ${spread(times[1])}`);
console.log(`  ratio                  ${(editor / plain).toFixed(3)} (goal: at most 1.10)`);
console.log(`gzipped: tarnwick.js ${(js / 1024).toFixed(1)} KiB + tarnwick.wasm ${(wasm / 1024).toFixed(1)} KiB = ` +
  `${((js + wasm) / 1024).toFixed(1)} KiB (goal: under 300 KiB)`);
