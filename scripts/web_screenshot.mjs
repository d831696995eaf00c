// Renders the page right after start in headless Chromium (Debian's): on a
// phone (390 x 844 CSS pixels at twice the density, the touch view) and on a
// desktop's view (1280 x 800, the wide view). The README shows both and the
// page's manifest offers them to the install sheet. Then, for the README,
// the desktop's view after three commands with the tape unfolded
// (docs/orbilo-page-tape.png). Run by scripts/screenshot.sh web, after
// scripts/web.sh has built build/web.
import { createRequire } from "node:module";
import { serve, stop } from "../tests/web/static_server.mjs";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
const { chromium } = require("playwright-core");
const [pageDir = "build/web", outDir = "web/screenshots"] = process.argv.slice(2);

const site = await serve(pageDir);
const browser = await chromium.launch({
  executablePath: process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run"],
});
try {
  const views = {
    "phone.png": { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    "desktop.png": { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
  };
  for (const [name, options] of Object.entries(views)) {
    const context = await browser.newContext({ ...options, locale: "nl-NL", colorScheme: "light" });
    const page = await context.newPage();
    await page.goto(site.url);
    await page.waitForSelector("html[data-ready]");
    await page.screenshot({ path: `${outDir}/${name}` });
    await context.close();
    console.log(`wrote ${outDir}/${name}`);
  }
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, locale: "nl-NL", colorScheme: "light" });
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForSelector("html[data-ready]");
  const typeInto = async (values) => {
    for (const [id, text] of Object.entries(values)) {
      await page.fill(`#${id}`, "");
      await page.click(`#${id}`);
      await page.keyboard.type(text);
    }
  };
  await typeInto({ TUur: "2", TMin: "30", TSec: "15" });
  await page.click("#Convert1");
  await typeInto({ TDecTek: "5", TUur: "17", TMin: "45", TSec: "30" });
  await page.click("#Convert5");
  await typeInto({ ZTeken: "2", ZGraden: "29", ZMin: "59", ZSec: "59" });
  await page.click("#Teluit1");
  await page.click("#Tape > summary");
  await page.waitForSelector("#TapeTable tbody tr:nth-child(3)");
  await page.screenshot({ path: "docs/orbilo-page-tape.png", fullPage: true });
  await context.close();
  console.log("wrote docs/orbilo-page-tape.png");
} finally {
  await browser.close();
  await stop(site);
}
