// Lighthouse (pinned in bench/lighthouse/package.json) on Orbilo's page and
// on a static page with one label (bench/web_reference), both served the
// same way in the same run, in Debian's Chromium: the mobile profile
// (a slowed-down phone) and the desktop one. Prints a Markdown table of the
// four category scores with total blocking time and largest contentful
// paint, the median of the rounds.
// Usage: node bench/lighthouse.mjs --page build/web --rounds 3 [--markdown out.md]
import { writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { serve } from "../tests/web/static_server.mjs";

const require = createRequire(new URL("./lighthouse/package.json", import.meta.url));
const { default: lighthouse } = await import(require.resolve("lighthouse"));
const { default: desktopConfig } = await import(require.resolve("lighthouse/core/config/desktop-config.js"));
const chromeLauncher = await import(require.resolve("chrome-launcher"));

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const pageDir = args.page ?? "build/web";
const rounds = Number(args.rounds ?? 3);
const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const categories = ["performance", "accessibility", "best-practices", "seo"];
const pages = { "Orbilo's page": await serve(pageDir),
  "one label": await serve(new URL("./web_reference", import.meta.url).pathname) };
const rows = [];
for (const profile of ["mobile", "desktop"]) {
  for (const [name, site] of Object.entries(pages)) {
    const runs = [];
    for (let round = 0; round < rounds; ++round) {
      const chrome = await chromeLauncher.launch({
        chromePath: process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium",
        chromeFlags: ["--headless=new", "--no-sandbox", "--disable-gpu", "--lang=nl-NL"],
      });
      try {
        const result = await lighthouse(site.url, { port: chrome.port, output: "json", logLevel: "error",
          onlyCategories: categories }, profile === "desktop" ? desktopConfig : undefined);
        const { lhr } = result;
        runs.push({
          scores: categories.map((c) => Math.round(lhr.categories[c].score * 100)),
          tbt: lhr.audits["total-blocking-time"].numericValue,
          lcp: lhr.audits["largest-contentful-paint"].numericValue,
          failed: categories.flatMap((c) => lhr.categories[c].auditRefs
            .filter((r) => r.weight > 0 && lhr.audits[r.id].score !== null && lhr.audits[r.id].score < 1)
            .map((r) => r.id)),
        });
      } finally {
        await chrome.kill();
      }
    }
    rows.push({ profile, name, scores: categories.map((_, i) => median(runs.map((r) => r.scores[i]))),
      tbt: median(runs.map((r) => r.tbt)), lcp: median(runs.map((r) => r.lcp)),
      failed: [...new Set(runs.flatMap((r) => r.failed))] });
  }
}
for (const site of Object.values(pages)) site.server.kill();

const table = ["| profile | page | performance | accessibility | best practices | SEO | total blocking time | largest contentful paint | audits short of full marks |",
  "|---|---|---|---|---|---|---|---|---|",
  ...rows.map((r) => `| ${r.profile} | ${r.name} | ${r.scores.join(" | ")} | ${Math.round(r.tbt)} ms | ${Math.round(r.lcp)} ms | ${r.failed.join(", ") || "none"} |`)].join("\n");
console.log(table);
if (args.markdown) writeFileSync(args.markdown, `${table}\n`);
