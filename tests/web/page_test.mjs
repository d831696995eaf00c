// Orbilo's page (build/web) in Debian's Chromium, headless, driven by
// playwright-core, served by the same static server as scripts/web.sh: the
// controls where the window's control table puts them, each command from a
// click with typed inputs, the error and information boxes, the key filter,
// the keyboard order, the decimal separator of the browser's language, the
// colour schemes, a phone's width, and the page offline through its service
// worker. No test may see a console error or a failed request.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { after, before, test } from "node:test";
import { chromium } from "playwright-core";
import { serve } from "./static_server.mjs";

const pageDir = process.env.ORBILO_PAGE_DIR;
const windowJson = process.env.ORBILO_WINDOW_JSON;
const executablePath = process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium";
assert.ok(pageDir && windowJson, "ORBILO_PAGE_DIR and ORBILO_WINDOW_JSON must be given");
const table = JSON.parse(readFileSync(windowJson, "utf8"));
const controls = new Map(table.controls.map((c) => [c.name, c]));

let browser;
let site;
before(async () => {
  site = await serve(pageDir);
  // Headless, with a fresh profile of playwright's own.
  browser = await chromium.launch({
    executablePath,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
});
after(async () => {
  await browser?.close();
  site?.server.kill();
});

// A fresh page at a scale of exactly one desktop pixel per CSS pixel; the
// problems it meets are collected and must stay none.
async function open({ locale = "nl-NL", colorScheme = "light", viewport = { width: 364, height: 385 } } = {}) {
  const context = await browser.newContext({ locale, colorScheme, viewport });
  const page = await context.newPage();
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error" || m.type() === "warning") problems.push(`console: ${m.text()}`); });
  page.on("pageerror", (e) => problems.push(`error: ${e.message}`));
  page.on("requestfailed", (r) => problems.push(`failed: ${r.url()}`));
  page.on("response", (r) => { if (r.status() >= 400) problems.push(`${r.status()}: ${r.url()}`); });
  await page.goto(site.url);
  await page.waitForSelector("html[data-ready]");
  return { context, page, problems };
}

async function close({ context, problems }) {
  await context.close();
  assert.deepEqual(problems, []);
}

const texts = (page, ids) => page.evaluate((list) => list.map((id) => {
  const e = document.getElementById(id);
  return e instanceof HTMLInputElement ? e.value : e.textContent;
}), ids);

const colour = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return e.classList.contains("blue") ? "blue" : e.classList.contains("black") ? "black" : "windowText";
}, id);

async function type(page, values) {
  for (const [id, text] of Object.entries(values)) {
    await page.click(`#${id}`);
    await page.keyboard.press("Control+A");
    await page.keyboard.press("Backspace");
    if (text !== "") await page.keyboard.type(text);
  }
}

test("every control stands where the control table puts it, with its text and settings", async () => {
  const session = await open();
  const { page } = session;
  assert.equal(await page.title(), table.title);
  const shown = await page.evaluate(() => {
    const form = document.getElementById("Form1").getBoundingClientRect();
    const out = {};
    for (const e of document.querySelectorAll("#Form1 > [id]:not([hidden])")) {
      const r = e.getBoundingClientRect();
      const style = getComputedStyle(e);
      const img = e.querySelector("img");
      out[e.id] = {
        tag: e.tagName.toLowerCase(), left: r.left - form.left, top: r.top - form.top, width: r.width, height: r.height,
        text: e instanceof HTMLInputElement ? e.value : e.textContent, title: e.getAttribute("title"),
        cursor: style.cursor, colour: style.color, fontSize: style.fontSize, fontWeight: style.fontWeight,
        maxLength: e instanceof HTMLInputElement ? e.maxLength : null, tabIndex: e.tabIndex,
        name: e.labels?.[0]?.textContent ?? e.getAttribute("aria-label"),
        picture: img ? { src: img.getAttribute("src"), width: img.naturalWidth, complete: img.complete } : null,
      };
    }
    return { form: { width: form.width, height: form.height }, controls: out };
  });
  assert.deepEqual(shown.form, { width: table.width, height: table.height });
  assert.deepEqual(Object.keys(shown.controls).sort(), [...controls.keys()].sort());
  const kinds = { label: ["span", "output"], edit: ["input"], bitButton: ["button"], speedButton: ["button"], bevel: ["hr"] };
  for (const c of table.controls) {
    const s = shown.controls[c.name];
    const at = `${c.name}`;
    assert.ok(kinds[c.kind].includes(s.tag), at);
    assert.equal(s.tag === "output", c.result, `${at}: a result is an output`);
    assert.equal(s.left, c.left, at);
    assert.equal(s.top, c.top, at);
    assert.equal(s.height, c.height, at);
    if (c.kind === "label") {
      // A label grows with its text from its left edge.
      assert.ok(c.text === "" ? s.width === 0 : s.width > 0, at);
    } else {
      assert.equal(s.width, c.width, at);
    }
    if (c.kind !== "bevel" && c.kind !== "bitButton") assert.equal(s.text, c.text ?? "", at);
    assert.equal(s.title, c.hint, `${at}: tooltip`);
    assert.equal(s.cursor === "pointer", c.hand, `${at}: pointer`);
    if (c.kind === "edit") {
      assert.equal(s.maxLength, c.maxLength, at);
      assert.equal(s.cursor, "text", at);
    }
    if (c.accessible !== null && c.kind !== "label") assert.equal(s.name, c.accessible, `${at}: accessible name`);
    assert.equal(s.fontSize, `${c.redBold ? table.redBoldPixelSize : table.fontPixelSize}px`, at);
    if (c.redBold) {
      assert.equal(s.colour, "rgb(255, 0, 0)", at);
      assert.equal(Number(s.fontWeight) >= 700, table.redBoldBold, at);
    }
    if (c.blue) assert.equal(s.colour, "rgb(0, 0, 255)", at);
    if (c.kind === "bitButton") {
      assert.equal(s.picture.src, `${c.picture}.png`, at);
      assert.ok(s.picture.complete && s.picture.width > 0, `${at}: picture loaded`);
    }
  }
  // The icons of the page and of its manifest, the SVG among them, load as
  // images of their stated size.
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
    const links = [...document.querySelectorAll("link[rel~=icon]")].map((l) => ({ src: l.getAttribute("href"), type: l.type }));
    const out = [];
    for (const icon of [...manifest.icons, ...links]) {
      const response = await fetch(icon.src);
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      out.push({ src: icon.src, sizes: icon.sizes, ok: response.ok, type: response.headers.get("content-type"),
        expected: icon.type, width: image.naturalWidth });
    }
    return { icons: out, display: manifest.display, name: manifest.name };
  });
  assert.equal(icons.display, "standalone");
  assert.ok(icons.icons.some((i) => i.type === "image/svg+xml"), "an SVG icon");
  for (const icon of icons.icons) {
    assert.ok(icon.ok && icon.type === icon.expected && icon.width > 0, JSON.stringify(icon));
    if (icon.sizes && icon.sizes !== "any") assert.equal(`${icon.width}x${icon.width}`, icon.sizes, icon.src);
  }
  await close(session);
});

test("each command computes from typed inputs and colours its label", async () => {
  const session = await open();
  const { page } = session;
  const rows = [
    { button: "Convert1", typed: { TDecTek: "12", TUur: "2", TMin: "30", TSec: "15" }, label: "Label1",
      shown: { BoogTijd: "37° 33' 45\"", GraadDec: "37,56°", TDecTek: "", SterBeeld: "" } },
    { button: "Convert1", typed: { TDecTek: "", TUur: "", TMin: "4", TSec: "" }, label: "Label1",
      shown: { BoogTijd: "1° 0' 0\"", GraadDec: "1,00°", TUur: "0", TSec: "0" } },
    { button: "Convert2", typed: { TUur: "37", TMin: "33", TSec: "45" }, label: "Label2",
      shown: { BoogTijd: "2u 30' 15\"", GraadDec: "2,50 u." } },
    { button: "Convert2", typed: { TUur: "359", TMin: "59", TSec: "59" }, label: "Label2",
      shown: { BoogTijd: "24u 0' 0\"", GraadDec: "24,00 u." } },
    { button: "Convert3", typed: { TUur: "012", TMin: "5", TSec: "" }, label: "Label3",
      shown: { BoogTijd: "012x 5' 0\"", GraadDec: "12,08", TSec: "0" } },
    { button: "Convert3", typed: { TUur: "999", TMin: "99", TSec: "99" }, label: "Label3",
      shown: { BoogTijd: "999x 99' 99\"", GraadDec: "1000,68" } },
    { button: "Convert4", typed: { TDecTek: "99", TUur: "", TMin: "", TSec: "" }, label: "Label4",
      shown: { BoogTijd: "0x 59' 24\"", GraadDec: "0,99", TUur: "0", TMin: "0", TSec: "0" } },
    { button: "Convert4", typed: { TDecTek: "25", TUur: "1", TMin: "2", TSec: "3" }, label: "Label4",
      shown: { BoogTijd: "0x 15' 0\"", GraadDec: "0,25", TUur: "0", TMin: "0", TSec: "0" } },
    { button: "Convert5", typed: { TDecTek: "", TUur: "45", TMin: "30", TSec: "15" }, label: "Label5",
      shown: { BoogTijd: "15° 30' 15\"", SterBeeld: "Stier", GraadDec: "15,50", TDecTek: "0" } },
    { button: "Convert5", typed: { TDecTek: "", TUur: "360", TMin: "", TSec: "" }, label: "Label5",
      shown: { BoogTijd: "Tijd/Graden", SterBeeld: "Teveel Grd/Uur!", GraadDec: "0,00" } },
    { button: "Teluit1", typed: { TDecTek: "5", TUur: "10", TMin: "", TSec: "", ZTeken: "3", ZGraden: "25", ZMin: "", ZSec: "" },
      label: "Label7", shown: { Label8: "Schorpioen", Label9: "5° 0' 0\"", Label10: "215° 0' 0\"" } },
    { button: "Teluit1", typed: { TDecTek: "12", TUur: "29", TMin: "59", TSec: "59", ZTeken: "12", ZGraden: "29", ZMin: "59", ZSec: "59" },
      label: "Label7", shown: { Label8: "Vissen", Label9: "29° 59' 58\"", Label10: "359° 59' 58\"" } },
  ];
  const own = ["Label1", "Label2", "Label3", "Label4", "Label5"];
  for (const row of rows) {
    await type(page, row.typed);
    await page.click(`#${row.button}`);
    const ids = Object.keys(row.shown);
    assert.deepEqual(Object.fromEntries((await texts(page, ids)).map((t, i) => [ids[i], t])), row.shown, row.button);
    assert.equal(await colour(page, row.label), "blue", row.button);
    if (row.label !== "Label7") {
      for (const other of own.filter((l) => l !== row.label)) assert.equal(await colour(page, other), "black", `${row.button} ${other}`);
    }
  }
  // The clear buttons leave the focus where it was.
  await page.click("#TUur");
  await page.click("#Wissen1");
  assert.deepEqual(await texts(page, ["TDecTek", "TUur", "TMin", "TSec", "GraadDec", "BoogTijd", "SterBeeld"]),
    ["0", "0", "0", "0", "0,00", "Tijd/Graden", "SterrenBeeld"]);
  assert.equal(await page.evaluate(() => document.activeElement.id), "TUur");
  await page.click("#Wissen2");
  assert.deepEqual(await texts(page, ["ZTeken", "ZGraden", "ZMin", "ZSec", "Label8", "Label9", "Label10"]),
    ["0", "0", "0", "0", "Sterrenbeeld", "Graden", "Grd.Totaal"]);
  assert.equal(await colour(page, "Label7"), "black");
  assert.equal(await page.evaluate(() => document.activeElement.id), "TUur");
  await close(session);
});

test("a pasted bad text stops the command with the error box, and the program goes on", async () => {
  const session = await open();
  const { page, context } = session;
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await type(page, { TUur: "", TMin: "" });
  await page.click("#TSec");
  await page.evaluate(() => navigator.clipboard.writeText("1x"));
  await page.keyboard.press("Control+V");
  assert.deepEqual(await texts(page, ["TSec"]), ["1x"]);
  await page.click("#Convert1");
  const box = page.locator("#ErrorBox");
  assert.ok(await box.evaluate((b) => b.open));
  assert.equal(await box.locator(".box-title").textContent(), table.applicationTitle);
  assert.equal(await box.locator(".box-text").textContent(), "'1x' is not a valid integer value.");
  assert.equal(await box.locator("svg[role=img]").getAttribute("aria-label"), "Fout");
  // Behind the box the window already shows what the command wrote.
  assert.deepEqual(await texts(page, ["TMin", "TUur", "SterBeeld", "BoogTijd"]), ["0", "0", "", "Tijd/Graden"]);
  assert.equal(await colour(page, "Label1"), "blue");
  // While the box is open, a click on a command does nothing.
  const r = await page.evaluate(() => document.getElementById("Convert2").getBoundingClientRect().toJSON());
  await page.mouse.click(r.x + 5, r.y + 5);
  assert.equal(await colour(page, "Label2"), "black");
  await page.keyboard.press("Control+Shift+A");
  assert.deepEqual(await texts(page, ["TSec"]), ["1x"]);
  await box.locator(".box-ok").click();
  assert.equal(await box.evaluate((b) => b.open), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), "Convert1");
  // The program goes on.
  await type(page, { TSec: "15" });
  await page.click("#Convert1");
  assert.deepEqual(await texts(page, ["BoogTijd"]), ["0° 3' 45\""]);
  // A number beyond the 64-bit range: the message ends in "n", a full stop
  // follows; one ending in "!" or "." stays as it is.
  assert.equal(await page.evaluate(async () => (await import("./orbilo.js")).boxMessage("Floating point overflow")), "Floating point overflow.");
  assert.equal(await page.evaluate(async () => (await import("./orbilo.js")).boxMessage("Klaar!")), "Klaar!");
  await close(session);
});

test("the key filter keeps typed digits in input A; input B refuses other text, typed or pasted", async () => {
  const session = await open();
  const { page, context } = session;
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.click("#TUur");
  await page.keyboard.type("a-., 0");
  await page.keyboard.press("Enter");
  await page.keyboard.type("07x9");
  assert.deepEqual(await texts(page, ["TUur"]), ["007"]);  // three at most; leading zeros stay
  await page.keyboard.press("Backspace");
  assert.deepEqual(await texts(page, ["TUur"]), ["00"]);
  await page.click("#TSec");
  await page.keyboard.type("٣4");  // a digit of another script is not a digit here
  assert.deepEqual(await texts(page, ["TSec"]), ["4"]);
  await page.click("#ZSec");
  await page.keyboard.type("a1-2");
  assert.deepEqual(await texts(page, ["ZSec"]), ["12"]);
  await page.click("#ZMin");
  await page.evaluate(() => navigator.clipboard.writeText("3a"));
  await page.keyboard.press("Control+V");
  await page.evaluate(() => navigator.clipboard.writeText("45"));
  await page.keyboard.press("Control+V");
  assert.deepEqual(await texts(page, ["ZMin"]), ["45"]);
  // Enter runs no command.
  assert.deepEqual(await texts(page, ["BoogTijd", "Label8"]), ["Tijd/Graden", "Sterrenbeeld"]);
  await close(session);
});

test("Tab follows the window's keyboard order and passes the buttons that are no tab stops", async () => {
  const session = await open();
  const { page } = session;
  const stops = table.controls.filter((c) => c.tab >= 0 && !c.clickFocus).sort((a, b) => a.tab - b.tab).map((c) => c.name);
  assert.equal(await page.evaluate(() => document.activeElement.id), stops[0]);
  const forward = [stops[0]];
  for (let i = 1; i < stops.length; ++i) {
    await page.keyboard.press("Tab");
    forward.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(forward, stops);
  const backward = [];
  for (let i = 1; i < stops.length; ++i) {
    await page.keyboard.press("Shift+Tab");
    backward.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(backward, stops.slice(0, -1).reverse());
  // The buttons outside the order still take the focus from a click.
  await page.click("#btExit", { trial: true });
  await page.focus("#btVraag");
  assert.equal(await page.evaluate(() => document.activeElement.id), "btVraag");
  // Space on a focused command button runs it.
  await page.focus("#Convert2");
  await page.keyboard.press("Space");
  assert.equal(await colour(page, "Label2"), "blue");
  await close(session);
});

test("the decimal separator follows the browser's language, also after a change", async () => {
  for (const [locale, expected] of [["nl-NL", "37,56°"], ["en-US", "37.56°"]]) {
    const session = await open({ locale });
    const { page } = session;
    await type(page, { TUur: "2", TMin: "30", TSec: "15" });
    await page.click("#Convert1");
    assert.deepEqual(await texts(page, ["GraadDec"]), [expected], locale);
    await close(session);
  }
  const session = await open({ locale: "en-US" });
  const { page, context } = session;
  await context.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, "language", { get: () => globalThis.orbiloLanguage ?? "en-US" });
  });
  await page.reload();
  await page.waitForSelector("html[data-ready]");
  await type(page, { TUur: "1", TMin: "45" });
  await page.click("#Convert3");
  assert.deepEqual(await texts(page, ["GraadDec"]), ["1.75"]);
  await page.evaluate(() => { globalThis.orbiloLanguage = "de-DE"; });
  await page.click("#Convert3");
  assert.deepEqual(await texts(page, ["GraadDec"]), ["1,75"]);
  await close(session);
});

test("the information box and the keys of the buttons that Tab passes by", async () => {
  const session = await open();
  const { page } = session;
  await page.click("#btVraag");
  const box = page.locator("#InfoBox");
  assert.ok(await box.evaluate((b) => b.open));
  assert.equal(await box.locator(".box-title").textContent(), table.applicationTitle);
  assert.equal(await box.locator(".box-text").textContent(), table.information.replaceAll("\r", "\n"));
  await page.keyboard.press("Enter");  // the focus is on OK
  assert.equal(await box.evaluate((b) => b.open), false);
  await page.click("#TUur");
  await page.keyboard.press(table.keys.btVraag);
  assert.ok(await box.evaluate((b) => b.open));
  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => document.activeElement.id), "TUur");
  await page.keyboard.type("5");
  await page.keyboard.press(table.keys.Wissen1.replace("Ctrl", "Control"));
  assert.deepEqual(await texts(page, ["TUur", "SterBeeld"]), ["0", "SterrenBeeld"]);
  await type(page, { ZMin: "7" });
  await page.keyboard.press(table.keys.Wissen2.replace("Ctrl", "Control"));
  assert.deepEqual(await texts(page, ["ZMin"]), ["0"]);
  // Exit: a tab that the page may not close starts afresh.
  await type(page, { TUur: "2", ZSec: "3" });
  await page.click("#Convert1");
  await page.keyboard.press(table.keys.btExit.replace("Ctrl", "Control"));
  await page.waitForFunction(() => document.getElementById("BoogTijd").textContent === "Tijd/Graden");
  const inputs = table.controls.filter((c) => c.kind === "edit").map((c) => c.name);
  assert.deepEqual(await texts(page, inputs), inputs.map(() => ""));
  assert.equal(await colour(page, "Label1"), "windowText");
  assert.equal(await page.evaluate(() => document.activeElement.id), "TDecTek");
  await close(session);
});

test("results are selectable outputs that screen readers hear change", async () => {
  const session = await open();
  const { page } = session;
  const results = table.controls.filter((c) => c.result);
  for (const c of results) {
    const about = await page.evaluate((id) => {
      const e = document.getElementById(id);
      return { tag: e.tagName, select: getComputedStyle(e).userSelect,
        description: document.getElementById(e.getAttribute("aria-describedby"))?.textContent };
    }, c.name);
    assert.deepEqual(about, { tag: "OUTPUT", select: "text", description: c.accessible }, c.name);
  }
  const snapshot = await page.locator("#Form1").ariaSnapshot();
  assert.match(snapshot, /status/);
  assert.match(snapshot, /button "Tijd naar BoogGraden"/);
  assert.match(snapshot, /textbox "Invoer A, Gr\/Uur"/);
  await close(session);
});

// The contrast of two CSS colours as WCAG 2 defines it.
function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, b2] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
      const c = v / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b2;
  };
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

test("every text stands out by 4.5 to 1 on the dark scheme; the light one shows the window's own colours", async () => {
  for (const colorScheme of ["dark", "light"]) {
    const session = await open({ colorScheme });
    const { page } = session;
    await type(page, { TUur: "2" });
    await page.click("#Convert1");  // black and blue instruction labels
    await page.click("#Teluit1");
    const pairs = await page.evaluate(() => {
      const background = (e) => {
        for (let n = e; n; n = n.parentElement) {
          const bg = getComputedStyle(n).backgroundColor;
          if (bg !== "rgba(0, 0, 0, 0)") return bg;
        }
        return "rgb(255, 255, 255)";
      };
      return [...document.querySelectorAll("#Form1 > [id]:not([hidden])")]
        .filter((e) => e.tagName !== "HR" && e.tagName !== "BUTTON" || e.textContent.trim() !== "")
        .filter((e) => e.tagName !== "BUTTON" || e.classList.contains("speed"))
        .map((e) => ({ id: e.id, colour: getComputedStyle(e).color, background: background(e) }));
    });
    for (const { id, colour: c, background } of pairs) {
      const ratio = contrast(c, background);
      // On the light scheme the clear buttons' X is the window's pure red.
      if (colorScheme === "light" && controls.get(id).redBold) {
        assert.equal(c, "rgb(255, 0, 0)");
        continue;
      }
      assert.ok(ratio >= 4.5, `${colorScheme} ${id}: ${c} on ${background} is ${ratio.toFixed(2)}`);
    }
    await close(session);
  }
});

test("on a phone's width the window fits without sideways scrolling, its pictures drawn pixel for pixel", async () => {
  const session = await open({ viewport: { width: 360, height: 740 } });
  const { page } = session;
  const fit = await page.evaluate(() => ({
    scroll: document.documentElement.scrollWidth, view: innerWidth,
    form: document.getElementById("Form1").getBoundingClientRect().toJSON(),
    rendering: getComputedStyle(document.querySelector("#Convert1 img")).imageRendering,
  }));
  assert.ok(fit.scroll <= fit.view, JSON.stringify(fit));
  assert.ok(fit.form.left >= 0 && fit.form.right <= fit.view, JSON.stringify(fit.form));
  assert.equal(fit.rendering, "pixelated");
  await close(session);
  // On a large screen the window grows, up to twice its size.
  const large = await open({ viewport: { width: 1280, height: 1000 } });
  const width = await large.page.evaluate(() => document.getElementById("Form1").getBoundingClientRect().width);
  assert.equal(width, 2 * table.width);
  await close(large);
});

test("once opened, the page opens and computes with the network off, from its service worker", async () => {
  const own = await serve(pageDir);
  const context = await browser.newContext({ locale: "nl-NL" });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  await page.goto(own.url);
  await page.waitForSelector("html[data-ready]");
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    }
  });
  const cached = await page.evaluate(async () => (await Promise.all((await caches.keys()).map(
    async (key) => (await (await caches.open(key)).keys()).map((r) => new URL(r.url).pathname)))).flat().sort());
  // Every file but the worker itself, which the browser keeps.
  const files = readdirSync(pageDir).filter((f) => f !== "sw.js").map((f) => `/${f}`);
  assert.deepEqual(cached, ["/", ...files].sort());
  // The server stops and the network goes off.
  own.server.kill();
  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector("html[data-ready]");
  await type(page, { TUur: "2", TMin: "30", TSec: "15" });
  await page.click("#Convert1");
  assert.deepEqual(await texts(page, ["BoogTijd"]), ["37° 33' 45\""]);
  await context.close();
  assert.deepEqual(problems, []);
});
