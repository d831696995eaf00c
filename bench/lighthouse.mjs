// Lighthouse (pinned in bench/lighthouse/package.json) on Orbilo's page and
// on a static page with one label (bench/web_reference), both served the
// same way in the same run, in Debian's Chromium: the mobile profile
// (a slowed-down phone) and the desktop one. Prints a Markdown table of the
// four category scores with total blocking time and largest contentful
// paint, the median of the rounds.
//
// With --against, the page of another commit is measured beside them: its
// page is built in a git worktree of its own in a temporary folder (the
// commit's window exported by a native build, its core built with
// emscripten, as scripts/web.sh does), or taken as built from --against-page.
// The pages take their turns within each round, so that a machine that slows
// down or speeds up during the run weighs on all of them alike. The worktree
// and its builds are removed at the end; nothing is written into this work
// tree but the --markdown file.
//
// Usage: node bench/lighthouse.mjs --page build/web --rounds 3 [--markdown out.md]
//        node bench/lighthouse.mjs --page build/web --against 8e445b2 --rounds 5
//            [--profiles mobile] [--against-page <a built page of that commit>]
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, stop } from "../tests/web/static_server.mjs";

const require = createRequire(new URL("./lighthouse/package.json", import.meta.url));
const { default: lighthouse } = await import(require.resolve("lighthouse"));
const { default: desktopConfig } = await import(require.resolve("lighthouse/core/config/desktop-config.js"));
const chromeLauncher = await import(require.resolve("chrome-launcher"));

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const pageDir = args.page ?? "build/web";
const rounds = Number(args.rounds ?? 3);
const profiles = (args.profiles ?? "mobile,desktop").split(",");
if (!(rounds >= 1) || profiles.some((p) => !["mobile", "desktop"].includes(p))) {
  console.error("usage: node bench/lighthouse.mjs [--page DIR] [--rounds N] [--profiles mobile,desktop] " +
    "[--against COMMIT [--against-page DIR]] [--markdown FILE]");
  process.exit(2);
}
const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const repository = dirname(dirname(fileURLToPath(import.meta.url)));
const git = (...command) => {
  const result = spawnSync("git", ["-C", repository, ...command], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`git ${command.join(" ")}: ${result.stderr.trim()}`);
  return result.stdout.trim();
};

// The page of `commit`, built in a worktree under `work`: the native build
// exports the window, the WebAssembly build assembles the page. The build's
// output goes to a log, shown when it fails.
function buildPage(commit, work) {
  const source = join(work, "source");
  const page = join(work, "page");
  git("worktree", "add", "--detach", source, commit);
  const env = { ...process.env, NODE_PATH: "/usr/share/nodejs" };
  const steps = [
    ["cmake", "--preset", "release"],
    ["cmake", "--build", "--preset", "release", "--target", "orbilo_export_window"],
    ["cmake", "--preset", "wasm", `-DORBILO_HOST_EXPORT_WINDOW=${join(source, "build/release/web/orbilo_export_window")}`,
      `-DORBILO_PAGE_DIR=${page}`],
    ["cmake", "--build", "--preset", "wasm", "--target", "orbilo_page"],
  ];
  for (const [program, ...rest] of steps) {
    console.error(`${commit}: ${program} ${rest.join(" ")}`);
    const result = spawnSync(program, rest, { cwd: source, env, encoding: "utf8", maxBuffer: 64 << 20 });
    if (result.status !== 0) {
      throw new Error(`building the page of ${commit} failed at ${program} ${rest.join(" ")}:\n` +
        `${(result.stdout + result.stderr).slice(-6000)}`);
    }
  }
  return page;
}

let work = null;
let worktree = null;
function cleanUp() {
  if (worktree !== null) {
    spawnSync("git", ["-C", repository, "worktree", "remove", "--force", worktree]);
    spawnSync("git", ["-C", repository, "worktree", "prune"]);
    worktree = null;
  }
  if (work !== null) {
    rmSync(work, { recursive: true, force: true });
    work = null;
  }
}
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.once(signal, () => {
    cleanUp();
    process.exit(130);
  });
}

const categories = ["performance", "accessibility", "best-practices", "seo"];
const pages = {};
const rows = [];
try {
  pages["Orbilo's page"] = pageDir;
  if (args.against) {
    const commit = git("rev-parse", "--short", "--verify", `${args.against}^{commit}`);
    let against = args["against-page"];
    if (!against) {
      work = mkdtempSync(join(tmpdir(), "orbilo-lighthouse-"));
      worktree = join(work, "source");
      against = buildPage(commit, work);
    }
    pages[`the page of ${commit}`] = against;
  }
  pages["one label"] = fileURLToPath(new URL("./web_reference", import.meta.url));
  const sites = {};
  try {
    for (const [name, dir] of Object.entries(pages)) sites[name] = await serve(dir);
    for (const profile of profiles) {
      const runs = Object.fromEntries(Object.keys(sites).map((name) => [name, []]));
      for (let round = 0; round < rounds; ++round) {
        for (const [name, site] of Object.entries(sites)) {
          const chrome = await chromeLauncher.launch({
            chromePath: process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium",
            chromeFlags: ["--headless=new", "--no-sandbox", "--disable-gpu", "--lang=nl-NL"],
          });
          try {
            const { lhr } = await lighthouse(site.url, { port: chrome.port, output: "json", logLevel: "error",
              onlyCategories: categories }, profile === "desktop" ? desktopConfig : undefined);
            const run = {
              scores: categories.map((c) => Math.round(lhr.categories[c].score * 100)),
              tbt: lhr.audits["total-blocking-time"].numericValue,
              lcp: lhr.audits["largest-contentful-paint"].numericValue,
              failed: categories.flatMap((c) => lhr.categories[c].auditRefs
                .filter((r) => r.weight > 0 && lhr.audits[r.id].score !== null && lhr.audits[r.id].score < 1)
                .map((r) => r.id)),
            };
            runs[name].push(run);
            console.error(`${profile} round ${round + 1}, ${name}: performance ${run.scores[0]}, ` +
              `TBT ${Math.round(run.tbt)} ms, LCP ${Math.round(run.lcp)} ms`);
          } finally {
            await chrome.kill();
          }
        }
      }
      for (const [name, list] of Object.entries(runs)) {
        rows.push({ profile, name, scores: categories.map((_, i) => median(list.map((r) => r.scores[i]))),
          tbt: median(list.map((r) => r.tbt)), lcp: median(list.map((r) => r.lcp)),
          each: list, failed: [...new Set(list.flatMap((r) => r.failed))] });
      }
    }
  } finally {
    for (const site of Object.values(sites)) await stop(site);
  }
} finally {
  cleanUp();
}

const each = (r, key) => r.each.map((x) => Math.round(x[key])).join(", ");
const table = [
  `Medians of ${rounds} round${rounds === 1 ? "" : "s"}, the pages by turns (each round's figures in brackets).`,
  "",
  "| profile | page | performance | accessibility | best practices | SEO | total blocking time | largest contentful paint | audits short of full marks |",
  "|---|---|---|---|---|---|---|---|---|",
  ...rows.map((r) => `| ${r.profile} | ${r.name} | ${r.scores[0]} (${r.each.map((x) => x.scores[0]).join(", ")}) | ` +
    `${r.scores.slice(1).join(" | ")} | ${Math.round(r.tbt)} ms (${each(r, "tbt")}) | ` +
    `${Math.round(r.lcp)} ms (${each(r, "lcp")}) | ${r.failed.join(", ") || "none"} |`)].join("\n");
console.log(table);
if (args.markdown) writeFileSync(args.markdown, `${table}\n`);
