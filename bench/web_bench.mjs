// The page's benchmarks, in headless Chromium (Debian's) through
// playwright-core:
//   - the size of every file of build/web, gzip and brotli at their highest
//     levels, against the budget of 150 KB compressed for the whole page;
//   - the time to the first paint of the window, each round in a fresh
//     browser context (nothing cached), against a static page with one label
//     (bench/web_reference) served the same way in the same run;
//   - one command: a click on Convert1 to the updated results, against one
//     label's new text, in the same page.
// Usage: node bench/web_bench.mjs --page build/web --rounds 15 --iterations 2000 --markdown out.md
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { serve } from "../tests/web/static_server.mjs";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const pageDir = args.page ?? "build/web";
const referenceDir = new URL("./web_reference", import.meta.url).pathname;
const rounds = Number(args.rounds ?? 15);
const iterations = Number(args.iterations ?? 2000);
const budget = 150 * 1024;

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kb = (bytes) => (bytes / 1024).toFixed(1);

// Sizes of the page's files (not of folders beside them, such as the
// screenshots).
const files = readdirSync(pageDir, { withFileTypes: true }).filter((entry) => entry.isFile())
  .map((entry) => entry.name).sort().map((name) => {
  const data = readFileSync(join(pageDir, name));
  return {
    name, raw: data.length, gzip: gzipSync(data, { level: 9 }).length,
    brotli: brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
  };
});
const total = files.reduce((t, f) => ({ raw: t.raw + f.raw, gzip: t.gzip + f.gzip, brotli: t.brotli + f.brotli }),
  { raw: 0, gzip: 0, brotli: 0 });
console.log(`page: ${kb(total.raw)} KB, gzip ${kb(total.gzip)} KB, brotli ${kb(total.brotli)} KB (budget 150 KB compressed)`);

const browser = await chromium.launch({
  executablePath: process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run"],
});
const orbilo = await serve(pageDir);
const reference = await serve(referenceDir);

// First paint: each page in a fresh context, the two alternating, one
// warm-up round of each first.
async function paint(url, ready) {
  const context = await browser.newContext({ viewport: { width: 364, height: 385 } });
  const page = await context.newPage();
  await page.goto(url, { waitUntil: "load" });
  if (ready) await page.waitForSelector("html[data-ready]");
  await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0);
  const times = await page.evaluate(() => ({
    paint: performance.getEntriesByName("first-paint")[0]?.startTime,
    contentful: performance.getEntriesByName("first-contentful-paint")[0].startTime,
    ready: performance.getEntriesByName("orbilo-ready")[0]?.startTime,
  }));
  await context.close();
  return times;
}
const samples = { orbilo: [], reference: [] };
for (let round = -1; round < rounds; ++round) {
  const pair = round % 2 === 0
    ? [await paint(orbilo.url, true), await paint(reference.url, false)]
    : [await paint(reference.url, false), await paint(orbilo.url, true)].reverse();
  if (round >= 0) {
    samples.orbilo.push(pair[0]);
    samples.reference.push(pair[1]);
  }
}
const paintRatio = median(samples.orbilo.map((o, i) => o.contentful / samples.reference[i].contentful));
const fcp = { orbilo: median(samples.orbilo.map((s) => s.contentful)), reference: median(samples.reference.map((s) => s.contentful)) };
const ready = median(samples.orbilo.map((s) => s.ready));
console.log(`first contentful paint: Orbilo ${fcp.orbilo.toFixed(1)} ms, one label ${fcp.reference.toFixed(1)} ms, ratio ${paintRatio.toFixed(2)}; commands ready ${ready.toFixed(1)} ms`);

// One command, click to updated results, against one label's new text.
const context = await browser.newContext({ viewport: { width: 364, height: 385 }, locale: "nl-NL" });
const page = await context.newPage();
await page.goto(orbilo.url);
await page.waitForSelector("html[data-ready]");
for (const [id, text] of [["TUur", "2"], ["TMin", "30"], ["TSec", "15"]]) await page.fill(`#${id}`, text);
// performance.now() is coarse in a page (0.1 ms): blocks of clicks are timed,
// and the median of the blocks' means taken. Each click finds other seconds
// in TSec, so every click writes new results.
const command = await page.evaluate((n) => {
  const button = document.getElementById("Convert1");
  const seconds = document.getElementById("TSec");
  const result = document.getElementById("BoogTijd");
  const label = document.getElementById("SterBeeld");
  const block = 50;
  const click = [];
  const text = [];
  let followed = true;
  for (let b = 0; b < n / block; ++b) {
    let t = performance.now();
    for (let i = 0; i < block; ++i) {
      seconds.value = i % 2 ? "16" : "15";
      button.click();
    }
    click.push((performance.now() - t) / block);
    followed &&= result.textContent === "37° 34' 0\"";  // the block's last click: 16 s
    // A new text costs little: 20 times as many make one block.
    t = performance.now();
    for (let i = 0; i < 20 * block; ++i) label.textContent = i % 2 ? "Stier" : "Ram";
    text.push((performance.now() - t) / (20 * block));
  }
  return { click, text, followed };
}, iterations);
// To the next painted frame: the click's frame against one new text's.
const frames = await page.evaluate(async (n) => {
  const button = document.getElementById("Convert1");
  const label = document.getElementById("SterBeeld");
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const click = [];
  const text = [];
  for (let i = 0; i < n; ++i) {
    await frame();
    let t = performance.now();
    button.click();
    await frame();
    click.push(performance.now() - t);
    await frame();
    t = performance.now();
    label.textContent = `Stier ${i}`;
    await frame();
    text.push(performance.now() - t);
  }
  return { click, text };
}, Math.min(200, iterations));
await context.close();
await browser.close();
orbilo.server.kill();
reference.server.kill();

const clickUs = median(command.click) * 1000;
const textUs = median(command.text) * 1000;
console.log(`command: click on Convert1 ${clickUs.toFixed(1)} µs, one label's new text ${textUs.toFixed(2)} µs, ratio ${(clickUs / textUs).toFixed(1)}`);

if (args.markdown) {
  const lines = [];
  lines.push(`Chromium ${browser.version()} headless, each page served by \`python3 -m http.server\` on the loopback.`, "");
  lines.push("| file | bytes | gzip -9 | brotli 11 |", "|---|---:|---:|---:|");
  for (const f of files) lines.push(`| ${f.name} | ${f.raw} | ${f.gzip} | ${f.brotli} |`);
  lines.push(`| **whole page** | ${total.raw} | ${total.gzip} (${kb(total.gzip)} KB) | ${total.brotli} (${kb(total.brotli)} KB) |`, "");
  lines.push(`Budget: 150 KB compressed for the whole page; gzip uses ${(100 * total.gzip / budget).toFixed(0)} % of it.`, "");
  lines.push(`${rounds} rounds after one warm-up, each page in a fresh browser context (nothing cached), 364x385 view; the reference is a static page with one label in the window's 348x369 area and one style sheet (bench/web_reference). Ratios are the medians of the per-round ratios.`, "");
  lines.push("| median of the rounds | Orbilo | one-label page (reference) | ratio |", "|---|---:|---:|---:|");
  lines.push(`| first paint (ms) | ${median(samples.orbilo.map((s) => s.paint)).toFixed(1)} | ${median(samples.reference.map((s) => s.paint)).toFixed(1)} | ${median(samples.orbilo.map((o, i) => o.paint / samples.reference[i].paint)).toFixed(2)} |`);
  lines.push(`| first contentful paint: the window (ms) | ${fcp.orbilo.toFixed(1)} | ${fcp.reference.toFixed(1)} | ${paintRatio.toFixed(2)} |`);
  lines.push(`| core loaded, commands ready (ms) | ${ready.toFixed(1)} | | |`, "");
  lines.push("| one command | median µs | reference | median µs | ratio |", "|---|---:|---|---:|---:|");
  lines.push(`| click on Convert1 to the updated results (${iterations} clicks, blocks of 50) | ${clickUs.toFixed(1)} | one label's new text (blocks of 1000) | ${textUs.toFixed(2)} | ${(clickUs / textUs).toFixed(1)} |`);
  lines.push(`| click on Convert1 to the next painted frame (${frames.click.length} clicks) | ${(median(frames.click) * 1000).toFixed(0)} | one label's new text to the next frame | ${(median(frames.text) * 1000).toFixed(0)} | ${(median(frames.click) / median(frames.text)).toFixed(2)} |`, "");
  lines.push(`The results followed every click: ${command.followed ? "yes" : "no"}.`);
  writeFileSync(args.markdown, `${lines.join("\n")}\n`);
}
