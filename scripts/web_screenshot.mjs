// Renders the page right after start in headless Chromium (Debian's) into
// docs/orbilo-web.png, at twice the density of a 96-dpi screen: run by
// scripts/screenshot.sh web, after scripts/web.sh has built build/web.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
const { chromium } = require("playwright-core");
const [pageDir = "build/web", out = "docs/orbilo-web.png"] = process.argv.slice(2);

const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", pageDir],
  { stdio: ["ignore", "pipe", "ignore"] });
const url = await new Promise((resolve, reject) => {
  let text = "";
  server.on("error", reject);
  server.stdout.on("data", (chunk) => {
    text += chunk;
    const port = /port (\d+)/.exec(text);
    if (port) resolve(`http://127.0.0.1:${port[1]}/`);
  });
});
const browser = await chromium.launch({
  executablePath: process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run"],
});
try {
  const page = await browser.newPage({ viewport: { width: 364, height: 385 }, deviceScaleFactor: 2, locale: "nl-NL", colorScheme: "light" });
  await page.goto(url);
  await page.waitForSelector("html[data-ready]");
  await page.locator("#Form1").screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
  server.kill();
}
