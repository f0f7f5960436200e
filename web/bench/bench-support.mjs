// What the page's benchmarks share: the browser, the static twin, the
// machine's load and the figures' summaries.

import {promises as fs} from "node:fs";
import {createRequire} from "node:module";
import os from "node:os";
import path from "node:path";
import {pathToFileURL} from "node:url";

// puppeteer-core as the page's tests set it up (npm ci in tests/web).
const require = createRequire(new URL("../../tests/web/package.json", import.meta.url));
const {default: puppeteer} = await import(pathToFileURL(require.resolve("puppeteer-core")).href);

export function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
  });
}

export function loadAverage() {
  return os.loadavg().map((value) => value.toFixed(2)).join(" ");
}

// The site's files in a folder of their own, with the page's script left
// out, or replaced by `script` (a file of this folder) when one is given.
export async function staticTwin(site, script) {
  const twin = await fs.mkdtemp(path.join(os.tmpdir(), "tarnwick-twin-"));
  for (const name of await fs.readdir(site)) {
    if (name !== "index.html" && name !== "tarnwick.js" && name !== "tarnwick.wasm")
      await fs.cp(path.join(site, name), path.join(twin, name), {recursive: true});
  }
  const page = await fs.readFile(path.join(site, "index.html"), "utf8");
  const tag = /<script [^>]*><\/script>\n/;
  if (!tag.test(page))
    throw new Error("no script tag found in the page");
  const replacement = script ? `<script src="${script}" defer></script>\n` : "";
  await fs.writeFile(path.join(twin, "index.html"), page.replace(tag, replacement));
  if (script)
    await fs.copyFile(new URL(script, import.meta.url), path.join(twin, script));
  return twin;
}

function quantile(sorted, p) {
  const at = p * (sorted.length - 1);
  const below = Math.floor(at);
  const above = Math.ceil(at);
  return sorted[below] + (sorted[above] - sorted[below]) * (at - below);
}

export function summary(list) {
  const sorted = list.slice().sort((a, b) => a - b);
  return {
    median: quantile(sorted, 0.5), q1: quantile(sorted, 0.25), q3: quantile(sorted, 0.75),
    p90: quantile(sorted, 0.9), min: sorted[0], max: sorted[sorted.length - 1], count: sorted.length,
  };
}

// The ratio of the two medians, and the 95% interval of that ratio over
// resamples of both lists (a fixed seed, so a run can be repeated).
export function bootstrapRatio(first, second, resamples = 4000) {
  let seed = 12345;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const resampledMedian = (list) =>
    summary(Array.from(list, () => list[Math.floor(random() * list.length)])).median;
  const ratios = [];
  for (let i = 0; i < resamples; ++i)
    ratios.push(resampledMedian(first) / resampledMedian(second));
  ratios.sort((a, b) => a - b);
  return {
    ratio: summary(first).median / summary(second).median,
    low: quantile(ratios, 0.025), high: quantile(ratios, 0.975),
  };
}
