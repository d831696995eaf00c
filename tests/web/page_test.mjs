// Orbilo's page (build/web) in Debian's Chromium, headless, driven by
// playwright-core, served by the same static server as scripts/web.sh: the
// controls where the window's control table puts them, each command from a
// click with typed inputs, the error and information boxes, the key filter,
// the keyboard order, the decimal separator of the browser's language, the
// colour schemes, the touch view on phones, zoom, text size and text
// spacing, the audits of axe-core, the installable app, a core that cannot
// start, and the page offline through its service worker. No test may see a
// console error or a failed request unless it provokes one.
// (engines_test.mjs runs the main paths in Firefox and WebKit as well.)
import assert from "node:assert/strict";
import { appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, statSync, symlinkSync,
  utimesSync, writeFileSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { chromium } from "playwright-core";
import { watch } from "./problems.mjs";
import { serve, stop } from "./static_server.mjs";
import { tapeFaults } from "./tape_view.mjs";

const pageDir = process.env.ORBILO_PAGE_DIR;
const windowJson = process.env.ORBILO_WINDOW_JSON;
const executablePath = process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium";
assert.ok(pageDir && windowJson, "ORBILO_PAGE_DIR and ORBILO_WINDOW_JSON must be given");
const table = JSON.parse(readFileSync(windowJson, "utf8"));
const controls = new Map(table.controls.map((c) => [c.name, c]));
// The history's words, the core's (beside the control table).
const tapeWords = JSON.parse(readFileSync(join(dirname(windowJson), "form.json"), "utf8")).tape;
// CSS pixels per window pixel in the wide view at the default text size.
const scale = 1.5;
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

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
  await stop(site);
});

// A fresh page on a desktop's view, or as `options` say (a phone's); the
// problems it meets on its own are collected and must stay none.
async function open({ locale = "nl-NL", colorScheme = "light", viewport = { width: 1280, height: 800 }, url, ...options } = {}) {
  const context = await browser.newContext({ locale, colorScheme, viewport, ...options });
  const page = await context.newPage();
  const { problems, leaving } = watch(page, { warnings: true });
  await page.goto(url ?? site.url);
  await page.waitForSelector(url ? "html[data-ready], html[data-failed]" : "html[data-ready]");
  return { context, page, problems, leaving };
}

// The page started again, as the user's reload does, and ready.
async function reload({ page, leaving }) {
  leaving();
  await page.reload();
  await page.waitForSelector("html[data-ready]");
}

async function close({ context, problems, leaving }) {
  leaving();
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

// What a screen reader hears of the element `selector`: its name and
// description as Chromium gives them.
async function heard(page, selector) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { root } = await cdp.send("DOM.getDocument", { depth: 0 });
    const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector });
    const [node] = (await cdp.send("Accessibility.getPartialAXTree", { nodeId, fetchRelatives: false })).nodes;
    return { name: node.name?.value ?? "", description: node.description?.value ?? "" };
  } finally {
    await cdp.detach();
  }
}

// Whether the tape's summary says `count` entries to a screen reader.
async function saysCount(page, count) {
  const { name, description } = await heard(page, "#Tape > summary");
  return name.startsWith(tapeWords.title) && new RegExp(`\\b${count}\\b`).test(`${name} ${description}`);
}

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
  assert.deepEqual(shown.form, { width: scale * table.width, height: scale * table.height });
  assert.deepEqual(Object.keys(shown.controls).sort(), [...controls.keys()].sort());
  const kinds = { label: ["span", "output"], edit: ["input"], bitButton: ["button"], speedButton: ["button"], bevel: ["hr"] };
  for (const c of table.controls) {
    const s = shown.controls[c.name];
    const at = `${c.name}`;
    assert.ok(kinds[c.kind].includes(s.tag), at);
    assert.equal(s.tag === "output", c.result, `${at}: a result is an output`);
    assert.equal(s.left, scale * c.left, at);
    assert.equal(s.top, scale * c.top, at);
    assert.equal(s.height, scale * c.height, at);
    if (c.kind === "label" && !c.words) {
      // A label grows with its text from its left edge.
      assert.ok(c.text === "" ? s.width === 0 : s.width > 0, at);
    } else {
      assert.equal(s.width, scale * c.width, at);
    }
    if (c.kind !== "bevel" && c.kind !== "bitButton") assert.equal(s.text, c.text ?? "", at);
    assert.equal(s.title, c.hint, `${at}: tooltip`);
    assert.equal(s.cursor === "pointer", c.hand, `${at}: pointer`);
    if (c.kind === "edit") {
      assert.equal(s.maxLength, c.maxLength, at);
      assert.equal(s.cursor, "text", at);
    }
    if (c.accessible !== null && c.kind !== "label") assert.equal(s.name, c.accessible, `${at}: accessible name`);
    assert.equal(s.fontSize, `${scale * (c.redBold ? table.redBoldPixelSize : table.fontPixelSize)}px`, at);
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
  // Each word of a caption centred where the window's face puts its centre.
  for (const c of table.controls.filter((e) => e.words)) {
    const words = await page.evaluate((id) => {
      const form = document.getElementById("Form1").getBoundingClientRect();
      return [...document.querySelectorAll(`#${id} .w`)].map((w) => {
        const r = w.getBoundingClientRect();
        return { text: w.textContent, centre: Math.round((r.left + r.width / 2 - form.left) * 100) / 100 };
      });
    }, c.name);
    assert.deepEqual(words, c.words.map((w) => ({ text: w.text, centre: Math.round(scale * (c.left + w.left + w.width / 2) * 100) / 100 })), c.name);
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
  // An input method's composition cannot be refused while it runs: what it
  // commits keeps the digits the filter leaves, and the caret stays after them.
  const cdp = await page.context().newCDPSession(page);
  await type(page, { TUur: "1" });
  await cdp.send("Input.imeSetComposition", { text: "a", selectionStart: 1, selectionEnd: 1 });
  await cdp.send("Input.imeSetComposition", { text: "a5", selectionStart: 2, selectionEnd: 2 });
  await cdp.send("Input.insertText", { text: "a5" });
  await cdp.send("Input.insertText", { text: "ｂ" });
  assert.deepEqual(await page.evaluate(() => [TUur.value, TUur.selectionStart]), ["15", 2]);
  await page.keyboard.press("ArrowLeft");
  await cdp.send("Input.imeSetComposition", { text: "x", selectionStart: 1, selectionEnd: 1 });
  await cdp.send("Input.insertText", { text: "x" });
  await page.keyboard.type("0");
  assert.deepEqual(await page.evaluate(() => [TUur.value, TUur.selectionStart]), ["105", 2]);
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
  await reload(session);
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

// What the page shows of its layout: the view, whether it scrolls, and every
// visible control and caption word with its box and text size.
const layout = (page) => page.evaluate(() => {
  const boxes = {};
  for (const e of document.querySelectorAll("#Form1 > [id]:not([hidden]), #Form1 .w")) {
    const r = e.getBoundingClientRect();
    const key = e.id || `${e.parentElement.id} ${e.textContent}`;
    boxes[key] = { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
      fontSize: parseFloat(getComputedStyle(e).fontSize), tag: e.tagName, text: e.textContent };
  }
  const root = document.documentElement;
  return { view: { width: innerWidth, height: innerHeight }, scroll: { width: root.scrollWidth, height: root.scrollHeight },
    touch: getComputedStyle(document.getElementById("Form1")).display === "grid", boxes };
});

test("the touch view on phones: one column, targets of 44 x 44, text of 16 px, no sideways scrolling", async () => {
  for (const viewport of [{ width: 390, height: 844 }, { width: 320, height: 568 }]) {
    const session = await open({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const { page } = session;
    const at = `${viewport.width} x ${viewport.height}`;
    const shown = await layout(page);
    assert.ok(shown.touch, at);
    assert.ok(shown.scroll.width <= shown.view.width, `${at}: scrolls sideways ${JSON.stringify(shown.scroll)}`);
    if (viewport.height >= 844) assert.ok(shown.scroll.height <= shown.view.height, `${at}: scrolls ${shown.scroll.height}`);
    for (const c of table.controls) {
      const box = shown.boxes[c.name];
      assert.ok(box, `${at}: ${c.name} shown`);
      assert.ok(box.left >= 0 && box.right <= shown.view.width, `${at}: ${c.name} inside the view`);
      if (c.kind === "edit" || c.kind === "bitButton" || c.kind === "speedButton") {
        assert.ok(box.width >= 44 && box.height >= 44, `${at}: ${c.name} is ${box.width} x ${box.height}`);
      }
      if (c.kind === "label" || c.kind === "edit" || c.kind === "speedButton") assert.ok(box.fontSize >= 16, `${at}: ${c.name} ${box.fontSize} px`);
      // A command: one target that holds its picture and its instruction.
      if (c.kind === "bitButton" && c.picture === "wheel") {
        const label = table.controls.find((l) => l.kind === "label" && l.text === c.accessible);
        const text = shown.boxes[label.name];
        assert.ok(box.left <= shown.boxes.Wissen1.left && box.right >= shown.boxes.TSec.right, `${at}: ${c.name} spans the column`);
        assert.ok(text.top >= box.top && text.bottom <= box.bottom && text.left >= box.left && text.right <= box.right,
          `${at}: ${label.name} on ${c.name}`);
      }
    }
    // Each caption word over its own field.
    for (const c of table.controls.filter((e) => e.words)) {
      const fields = table.controls.filter((e) => e.kind === "edit" && e.top < c.top && c.top < e.top + 40);
      c.words.forEach((w, i) => {
        const word = shown.boxes[`${c.name} ${w.text}`];
        const field = shown.boxes[fields[i].name];
        const centre = (word.left + word.right) / 2;
        assert.ok(centre > field.left && centre < field.right && word.bottom <= field.top + 1, `${at}: ${w.text} over ${fields[i].name}`);
        assert.ok(word.fontSize >= 16, `${at}: ${w.text}`);
      });
    }
    // Tapped as a thumb does: the instruction's text runs its command.
    await page.tap("#TUur");
    await page.keyboard.type("45");
    const label = shown.boxes.Label5;
    await page.touchscreen.tap((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    assert.deepEqual(await texts(page, ["SterBeeld", "BoogTijd"]), ["Stier", "15° 0' 0\""], at);
    assert.equal(await colour(page, "Label5"), "blue", at);
    assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector("#Convert5 img")).imageRendering), "pixelated");
    // The tape unfolded after a second command, of the longest results: each
    // entry read where it is, no sideways swipe; the summary says how many.
    await type(page, { ZTeken: "2", ZGraden: "29", ZMin: "59", ZSec: "59" });
    await page.tap("#Teluit1");
    await page.tap("#Tape > summary");
    await page.waitForSelector("#TapeTable tbody tr:nth-child(2)");
    assert.deepEqual(await page.evaluate(tapeFaults), [], `${at}: the tape`);
    assert.ok(await saysCount(page, 2), `${at}: ${JSON.stringify(await heard(page, "#Tape > summary"))}`);
    await close(session);
  }
});

// A thumb has no Ctrl+Shift+V: in the touch view a button under each input
// row's clear button reads the clipboard into the row as a position, or says
// why it cannot.
test("the touch view's \"Positie plakken\" buttons: one under each input row, 44 px, named, reading into their row", async () => {
  const session = await open({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const { page, context } = session;
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  const buttons = await page.evaluate(() => [...document.querySelectorAll("[data-paste-position]")].map((b) => {
    const r = b.getBoundingClientRect();
    const field = document.querySelector(`[data-field="${b.dataset.pastePosition}"]`).getBoundingClientRect();
    return { name: b.getAttribute("aria-label"), tooltip: b.title, width: r.width, height: r.height, under: r.top >= field.bottom };
  }));
  assert.deepEqual(buttons.map((b) => [b.name, b.tooltip, b.under]),
    [["Positie plakken in invoer A", "Positie plakken in invoer A", true], ["Positie plakken in invoer B", "Positie plakken in invoer B", true]]);
  for (const b of buttons) assert.ok(b.width >= 44 && b.height >= 44, JSON.stringify(b));
  const row = (ids) => texts(page, ids);
  await page.evaluate(() => navigator.clipboard.writeText("Leeuw 17° 45′"));
  await page.tap("[data-paste-position='4']");
  await page.waitForFunction(() => document.getElementById("ZGraden").value !== "");
  assert.deepEqual(await row(["ZTeken", "ZGraden", "ZMin", "ZSec"]), ["5", "17", "45", ""]);
  assert.deepEqual(await row(["TDecTek", "TUur", "TMin", "TSec"]), ["", "", "", ""]);
  await page.evaluate(() => navigator.clipboard.writeText("twee posities: 17° 18°"));
  await page.tap("[data-paste-position='0']");
  await page.waitForSelector("#ErrorBox[open]");
  assert.match(await page.textContent("#ErrorBox-text"), /^Dit is geen positie, tijd of boog: /);
  await page.click("#ErrorBox .box-ok");
  assert.deepEqual(await row(["TDecTek", "TUur", "TMin", "TSec"]), ["", "", "", ""]);
  // In the wide view the key does it, and the buttons are not there.
  await page.setViewportSize({ width: 1280, height: 800 });
  assert.equal(await page.evaluate(() => [...document.querySelectorAll("[data-paste-position]")].some((b) => b.checkVisibility())), false);
  await close(session);
});

test("the wide view follows zoom and text size; at 400 % the touch view takes over", async () => {
  // Zoom is a view of fewer CSS pixels, each drawn with more device pixels.
  const textAt = async (options) => {
    const session = await open(options);
    const shown = await layout(session.page);
    await close(session);
    return { ...shown, device: shown.boxes.Label1.fontSize * (options.deviceScaleFactor ?? 1) };
  };
  const plain = await textAt({ viewport: { width: 1280, height: 800 } });
  const doubled = await textAt({ viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 });
  const fourfold = await textAt({ viewport: { width: 320, height: 200 }, deviceScaleFactor: 4 });
  assert.ok(!plain.touch && !doubled.touch && fourfold.touch);
  assert.equal(plain.device, scale * table.fontPixelSize);
  assert.equal(doubled.device, 2 * plain.device);
  for (const shown of [plain, doubled, fourfold]) assert.ok(shown.scroll.width <= shown.view.width, JSON.stringify(shown.view));
  // A laptop's view: no scroll bar at all.
  const laptop = await textAt({ viewport: { width: 1366, height: 657 } });
  assert.ok(laptop.scroll.width <= 1366 && laptop.scroll.height <= 657, JSON.stringify(laptop.scroll));
  // Twice the browser's default text size: twice the window.
  const session = await open();
  const { page } = session;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Page.setFontSizes", { fontSizes: { standard: 32 } });
  await reload(session);
  const large = await layout(page);
  assert.ok(!large.touch);
  assert.equal(large.boxes.Label1.fontSize, 2 * plain.boxes.Label1.fontSize);
  assert.equal(large.boxes.Bevel1.width, 2 * plain.boxes.Bevel1.width);
  await close(session);
});

test("with WCAG 1.4.12's text spacing every text stays whole, in both views", async () => {
  for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 320, height: 568 }]) {
    const session = await open({ viewport, bypassCSP: true });
    const { page } = session;
    await page.addStyleTag({ content: `* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
      word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }` });
    // The longest texts: every field full, a command's longest results.
    const full = Object.fromEntries(table.controls.filter((c) => c.kind === "edit").map((c) => [c.name, "9".repeat(c.maxLength)]));
    await type(page, full);
    await page.click("#Convert3");
    await page.click("#Teluit1");
    const faults = await page.evaluate(() => {
      const out = [];
      const form = document.getElementById("Form1").getBoundingClientRect();
      for (const e of document.querySelectorAll("#Form1 input")) {
        if (e.scrollWidth > e.clientWidth) out.push(`${e.id}: ${e.value} cut off (${e.scrollWidth} > ${e.clientWidth})`);
      }
      // The boxes of every text, by the control (or caption word) it is in.
      const texts = [];
      const walker = document.createTreeWalker(document.getElementById("Form1"), NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const owner = node.parentElement.closest(".w, [id]");
        if (node.textContent.trim() === "" || node.parentElement.closest("[hidden], .sr")) continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        for (const r of range.getClientRects()) texts.push({ owner: owner.id || owner.textContent, r });
      }
      for (const { owner, r } of texts) {
        if (r.left < form.left - 0.5 || r.right > form.right + 0.5) out.push(`${owner} outside the window`);
      }
      for (let i = 0; i < texts.length; ++i) {
        for (let j = i + 1; j < texts.length; ++j) {
          const [a, b] = [texts[i], texts[j]];
          if (a.owner === b.owner) continue;
          const overlap = Math.min(a.r.right, b.r.right) - Math.max(a.r.left, b.r.left) > 0.5 &&
            Math.min(a.r.bottom, b.r.bottom) - Math.max(a.r.top, b.r.top) > 0.5;
          if (overlap) out.push(`${a.owner} overlaps ${b.owner}`);
        }
      }
      return out;
    });
    assert.deepEqual(faults, [], `${viewport.width} x ${viewport.height}`);
    await close(session);
  }
});

test("the command that ran last is said to screen readers and shown by weight, also in forced colours", async () => {
  const session = await open();
  const { page } = session;
  const last = () => page.evaluate(() => [...document.querySelectorAll("[data-instruction]")].map((b) => {
    const label = document.getElementById(b.dataset.instruction);
    return { button: b.id, weight: Number(getComputedStyle(label).fontWeight),
      description: b.getAttribute("aria-describedby") && document.getElementById(b.getAttribute("aria-describedby")).textContent };
  }).filter((b) => b.weight >= 700 || b.description));
  assert.deepEqual(await last(), []);
  await type(page, { TUur: "2" });
  await page.click("#Convert2");
  assert.deepEqual(await last(), [{ button: "Convert2", weight: 700, description: table.ranLast }]);
  assert.match(await page.locator("#Form1").ariaSnapshot(), /button "BoogGraden naar Tijd"/);
  await page.emulateMedia({ forcedColors: "active", colorScheme: "dark" });
  // Adding B to A leaves Convert2's instruction blue, but Teluit1 ran last.
  await page.click("#Teluit1");
  assert.deepEqual(await last(), [{ button: "Teluit1", weight: 700, description: table.ranLast }]);
  assert.equal(await colour(page, "Label2"), "blue");
  await close(session);
});

test("a page whose core cannot be loaded or compiled says so, in Dutch, in place of the commands", async () => {
  for (const fault of ["missing", "corrupt"]) {
    const dir = mkdtempSync(join(tmpdir(), "orbilo-page-"));
    cpSync(pageDir, dir, { recursive: true });
    if (fault === "missing") rmSync(join(dir, "orbilo-core.wasm"));
    else writeFileSync(join(dir, "orbilo-core.wasm"), "\0asm this is no module");
    const own = await serve(dir);
    const session = await open({ url: own.url });
    const { page, problems } = session;
    const shown = await page.evaluate(() => ({
      failed: "failed" in document.documentElement.dataset,
      message: document.getElementById("StartFailure").checkVisibility() && document.getElementById("StartFailure").textContent,
      commands: [...document.querySelectorAll("[data-instruction]")].filter((b) => b.checkVisibility()).length,
    }));
    assert.equal(shown.failed, true, fault);
    assert.match(shown.message, /^Orbilo kan hier niet rekenen: .*recente browser/, fault);
    assert.equal(shown.commands, 0, fault);
    assert.ok(problems.some((p) => p.startsWith("console: Orbilo: the core could not be loaded")), problems.join("\n"));
    await session.context.close();
    await stop(own);
    rmSync(dir, { recursive: true });
  }
});

test("installable as an app: no manifest or installability error, a maskable icon, screenshots, Apple's icon", async () => {
  // A profile on disk: Chromium installs no app from a private window.
  const profile = mkdtempSync(join(tmpdir(), "orbilo-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, locale: "nl-NL", viewport: { width: 1280, height: 800 },
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--no-first-run"],
  });
  const page = context.pages()[0] ?? await context.newPage();
  await page.goto(site.url);
  await page.waitForSelector("html[data-ready]");
  const cdp = await context.newCDPSession(page);
  assert.deepEqual((await cdp.send("Page.getInstallabilityErrors")).installabilityErrors, []);
  const { errors } = await cdp.send("Page.getAppManifest");
  assert.deepEqual(errors, []);
  const found = await page.evaluate(async () => {
    const manifest = await (await fetch("manifest.webmanifest")).json();
    const picture = async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
      const g = canvas.getContext("2d");
      g.drawImage(image, 0, 0);
      return { size: `${image.naturalWidth}x${image.naturalHeight}`, cornerAlpha: g.getImageData(0, 0, 1, 1).data[3] };
    };
    const apple = document.querySelector("link[rel=apple-touch-icon]");
    return {
      manifest,
      maskable: await Promise.all(manifest.icons.filter((i) => i.purpose === "maskable").map(async (i) => ({ sizes: i.sizes, ...(await picture(i.src)) }))),
      screenshots: await Promise.all(manifest.screenshots.map(async (s) => ({ form: s.form_factor, sizes: s.sizes, ...(await picture(s.src)) }))),
      apple: { sizes: apple.getAttribute("sizes"), ...(await picture(apple.href)) },
      meta: Object.fromEntries([...document.querySelectorAll("meta[name*=app]")].map((m) => [m.name, m.content])),
    };
  });
  const { manifest } = found;
  assert.equal(manifest.lang, "nl");
  assert.equal(manifest.dir, "ltr");
  assert.ok(manifest.id && manifest.categories.length > 0, JSON.stringify(manifest));
  assert.ok(found.maskable.length > 0);
  for (const icon of [...found.maskable, found.apple]) {
    assert.equal(icon.size, icon.sizes);
    assert.equal(icon.cornerAlpha, 255, "opaque, for a mask or a home screen");
  }
  assert.deepEqual(found.screenshots.map((s) => s.form).sort(), ["narrow", "wide"]);
  for (const shot of found.screenshots) assert.equal(shot.size, shot.sizes);
  assert.equal(found.meta["apple-mobile-web-app-capable"], "yes");
  assert.equal(found.meta["mobile-web-app-capable"], "yes");
  assert.ok(found.meta["apple-mobile-web-app-status-bar-style"]);
  await context.close();
  rmSync(profile, { recursive: true });
});

test("axe-core finds no violation in light and dark, on a phone and a desktop, with each box open", async () => {
  const views = { phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    desktop: { viewport: { width: 1280, height: 800 } } };
  for (const colorScheme of ["light", "dark"]) {
    for (const [view, options] of Object.entries(views)) {
      const session = await open({ colorScheme, bypassCSP: true, ...options });
      const { page, context } = session;
      await page.addScriptTag({ content: axeSource });
      const audit = async (state) => {
        const violations = await page.evaluate(async () => (await axe.run(document, { resultTypes: ["violations"] })).violations
          .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
        assert.deepEqual(violations, [], `${colorScheme} ${view} ${state}`);
      };
      await audit("start");
      await type(page, { TUur: "2" });
      await page.click("#Convert1");
      await audit("after a command");
      await page.click("#btVraag");
      await audit("information box");
      await page.keyboard.press("Escape");
      await context.grantPermissions(["clipboard-read", "clipboard-write"]);
      await page.click("#TSec");
      await page.evaluate(() => navigator.clipboard.writeText("1x"));
      await page.keyboard.press("Control+V");
      await page.click("#Convert1");
      await audit("error box");
      await page.keyboard.press("Escape");
      await page.click("#Tape > summary");
      await page.waitForSelector("#TapeTable tbody tr:nth-child(2)");
      await audit("tape open");
      assert.deepEqual(await page.evaluate(tapeFaults), [], `${colorScheme} ${view}: the tape`);
      await page.click("[data-tape=clear]");
      await audit("clear question");
      await close(session);
    }
  }
});

test("the tape: copied as lines, saved as CSV that Python reads as shown, and a browser that keeps nothing said once", async () => {
  const session = await open();
  const { page, context } = session;
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  // No count before the tape is read, or none; then the entries, also folded.
  const start = await heard(page, "#Tape > summary");
  assert.ok(start.name === tapeWords.title || await saysCount(page, 0), JSON.stringify(start));
  await type(page, { TDecTek: "5", TUur: "17", TMin: "45", TSec: "30" });
  await page.click("#Convert5");
  const shown = await texts(page, ["BoogTijd", "GraadDec", "SterBeeld"]);
  assert.equal(await page.evaluate(() => document.getElementById("Tape").open), false);
  assert.ok(await saysCount(page, 1), JSON.stringify(await heard(page, "#Tape > summary")));
  await page.click("#Tape > summary");
  await page.waitForSelector("#TapeTable tbody tr");
  await page.click("[data-tape=copyAll]");
  const copied = (await page.evaluate(() => navigator.clipboard.readText())).split("\t");
  assert.deepEqual(copied.slice(1, 6), ["Teken e/o Graden als Positie", "5", "17", "45", "30"]);
  assert.deepEqual(copied.slice(10, 13), shown);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("[data-tape=csv]")]);
  assert.equal(download.suggestedFilename(), "orbilo-geschiedenis.csv");
  const read = spawnSync("python3", ["-c", "import csv,json,sys\n" +
    "print(json.dumps(list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''), delimiter=';'))))",
  await download.path()], { encoding: "utf8" });
  assert.equal(read.status, 0, read.stderr);
  const rows = JSON.parse(read.stdout);
  assert.equal(rows.length, 2);
  assert.deepEqual(rows[1].slice(1, 6), copied.slice(1, 6));
  assert.deepEqual(rows[1].slice(10, 13), shown);

  // Storage that refuses (full): the tape goes on in memory, said once.
  await page.evaluate(() => {
    window.refused = 0;
    Storage.prototype.setItem = () => {
      ++window.refused;
      throw new DOMException("full", "QuotaExceededError");
    };
  });
  await page.click("#Convert5");
  await page.waitForSelector("#TapeBox[open]");
  assert.match(await page.textContent("#TapeBox-text"), /kan in deze browser niet worden bewaard/);
  await page.click("#TapeBox .box-ok");
  await page.click("#Convert5");
  await page.waitForFunction(() => window.refused === 2);  // awaited: the second keep tried
  assert.equal(await page.evaluate(() => document.getElementById("TapeBox").open), false);
  assert.equal(await page.evaluate(() => document.querySelectorAll("#TapeTable tbody tr").length), 3);
  // The wide view's table with the longest results: every column whole.
  await type(page, { ZTeken: "2", ZGraden: "29", ZMin: "59", ZSec: "59" });
  await page.click("#Teluit1");
  await page.waitForSelector("#TapeTable tbody tr:nth-child(4)");
  assert.deepEqual(await page.evaluate(tapeFaults), []);
  assert.ok(await saysCount(page, 4), JSON.stringify(await heard(page, "#Tape > summary")));
  await close(session);
});

test("a kept tape that cannot be read is set aside and said; the tape starts empty and goes on", async () => {
  const session = await open();
  const { page } = session;
  await page.evaluate(() => localStorage.setItem("orbilo-geschiedenis", "Orbilo-tape\t1\t2\nafgebroken"));
  // The next start reads it.
  await reload(session);
  await page.waitForSelector("#TapeBox[open]");
  const said = await page.textContent("#TapeBox-text");
  const aside = said.match(/opzijgezet als (\S+);/)?.[1];
  assert.ok(aside, said);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), aside), "Orbilo-tape\t1\t2\nafgebroken");
  await page.click("#TapeBox .box-ok");
  await page.click("#Convert1");
  await page.waitForFunction(() => localStorage.getItem("orbilo-geschiedenis")?.startsWith("Orbilo-tape\t1\t1\n"));
  await close(session);
});

test("keeping the tape turned off: nothing of it stored, the choice remembered; turned on, this visit's entries kept", async () => {
  const session = await open();
  const { page } = session;
  const KEPT = "orbilo-geschiedenis";
  const CHOICE = "orbilo-geschiedenis-bewaren";
  const storage = () => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
  const rows = () => page.evaluate(() => document.querySelectorAll("#TapeTable tbody tr").length);
  // The commands of the stored entries, oldest first.
  const keptCommands = (stored) => stored.split("\n").slice(1, -1).map((line) => line.split("\t")[1]);
  const [first, off, visit] = await texts(page, ["Label1", "Label2", "Label4"]);
  // One entry kept while keeping is on.
  await page.click("#Tape > summary");
  await type(page, { TUur: "2", TMin: "30", TSec: "15" });
  await page.click("#Convert1");
  await page.waitForFunction((key) => localStorage.getItem(key)?.startsWith("Orbilo-tape\t1\t1\n"), KEPT);
  const before = await storage();
  assert.deepEqual(keptCommands(before[KEPT]), [first]);

  await page.uncheck("[data-tape=keep]");
  await page.click("#Convert2");
  await page.click("#Convert3");
  assert.equal(await rows(), 3);
  // Had these commands asked for a keep, it would have run by now: its task
  // was queued before this one.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
  const after = await storage();
  assert.equal(after[KEPT], before[KEPT], "the kept tape unchanged");
  assert.deepEqual(Object.keys(after).sort(), [...new Set([...Object.keys(before), CHOICE])].sort(), "only the choice added");

  // The next visit: the choice remembered, nothing of the kept tape shown.
  await reload(session);
  assert.equal(await page.isChecked("[data-tape=keep]"), false);
  await page.click("#Tape > summary");
  await page.waitForFunction(() => /\b0\b/.test(document.querySelector("#Tape > summary").textContent));
  assert.equal(await rows(), 0);
  assert.equal(await page.isVisible("#TapeEmpty"), true);
  await type(page, { TDecTek: "99" });
  await page.click("#Convert4");
  assert.equal(await rows(), 1);
  assert.equal((await storage())[KEPT], before[KEPT]);

  // Turned on again: the kept tape read, this visit's entry kept with it.
  await page.check("[data-tape=keep]");
  await page.waitForFunction((key) => localStorage.getItem(key)?.startsWith("Orbilo-tape\t1\t2\n"), KEPT);
  const kept = await storage();
  assert.deepEqual(keptCommands(kept[KEPT]).sort(), [first, visit].sort());
  assert.ok(!kept[KEPT].includes(off), "no entry of the visit that kept nothing");
  await page.waitForFunction(() => document.querySelectorAll("#TapeTable tbody tr").length === 2);
  await close(session);
});

test("once opened, the page opens and computes with the network off, from its service worker", async () => {
  const own = await serve(pageDir);
  const context = await browser.newContext({ locale: "nl-NL" });
  const page = await context.newPage();
  const { problems, leaving } = watch(page);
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
  const files = readdirSync(pageDir).filter((f) => f !== "sw.js" && statSync(join(pageDir, f)).isFile()).map((f) => `/${f}`);
  assert.deepEqual(cached, ["/", ...files].sort());
  // The server stops and the network goes off.
  await stop(own);
  await context.setOffline(true);
  leaving();
  await page.reload();
  await page.waitForSelector("html[data-ready]");
  await type(page, { TUur: "2", TMin: "30", TSec: "15" });
  await page.click("#Convert1");
  assert.deepEqual(await texts(page, ["BoogTijd"]), ["37° 33' 45\""]);
  leaving();
  await context.close();
  assert.deepEqual(problems, []);
});

test("a new version served: the open page goes on with its own, the next start is all the new one, the old cache goes", async () => {
  // Two builds under one address: the served folder is a link, turned from
  // the first build to the next. The next differs in its script, its page and
  // the version of its service worker, as a new build does.
  const root = mkdtempSync(join(tmpdir(), "orbilo-update-"));
  const [first, next] = [join(root, "first"), join(root, "next")];
  cpSync(pageDir, first, { recursive: true });
  cpSync(pageDir, next, { recursive: true });
  appendFileSync(join(next, "orbilo.js"), '\nexport const build = "next";\n');
  writeFileSync(join(next, "index.html"), readFileSync(join(next, "index.html"), "utf8")
    .replace("<head>", '<head>\n<meta name="orbilo-build" content="next">'));
  const worker = readFileSync(join(first, "sw.js"), "utf8");
  const version = /const VERSION = "([^"]+)"/.exec(worker)[1];
  writeFileSync(join(next, "sw.js"), worker.replace(version, `${version}-next`));
  // Built later: the server's If-Modified-Since answers count whole seconds.
  const later = new Date(Date.now() + 60_000);
  for (const name of readdirSync(next)) utimesSync(join(next, name), later, later);
  symlinkSync(first, join(root, "site"));
  const own = await serve(join(root, "site"));
  const turn = () => {
    symlinkSync(next, join(root, "site-next"));
    renameSync(join(root, "site-next"), join(root, "site"));
  };
  const context = await browser.newContext({ locale: "nl-NL" });
  const page = await context.newPage();
  const { problems, leaving } = watch(page);
  const controlled = () => page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    }
  });
  // Which build this start is made of: its page, its script, and the caches.
  const seen = () => page.evaluate(async () => ({
    page: document.querySelector("meta[name=orbilo-build]")?.content ?? "first",
    script: (await import("./orbilo.js")).build ?? "first",
    caches: (await caches.keys()).length,
  }));
  await page.goto(own.url);
  await page.waitForSelector("html[data-ready]");
  await controlled();
  assert.deepEqual(await seen(), { page: "first", script: "first", caches: 1 });

  turn();
  // The browser finds the new worker; the open page goes on with what it has.
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const installing = registration.installing ?? registration.waiting;
    if (installing) {
      await new Promise((resolve) => {
        if (installing.state === "activated") resolve();
        installing.addEventListener("statechange", () => { if (installing.state === "activated") resolve(); });
      });
    }
  });
  await type(page, { TUur: "2", TMin: "30", TSec: "15" });
  await page.click("#Convert1");
  assert.deepEqual(await texts(page, ["BoogTijd"]), ["37° 33' 45\""]);
  assert.deepEqual((await seen()).script, "first");

  // The next start is the next build throughout, with only its own cache.
  leaving();
  await page.reload();
  await page.waitForSelector("html[data-ready]");
  assert.deepEqual(await seen(), { page: "next", script: "next", caches: 1 });
  assert.deepEqual(await page.evaluate(async () => (await caches.keys())[0].endsWith("-next")), true);
  await type(page, { TUur: "2", TMin: "30", TSec: "15" });
  await page.click("#Convert1");
  assert.deepEqual(await texts(page, ["BoogTijd"]), ["37° 33' 45\""]);
  leaving();
  await context.close();
  await stop(own);
  rmSync(root, { recursive: true });
  assert.deepEqual(problems, []);
});
