// The page's main paths in one browser engine, named by ORBILO_ENGINE:
// chromium, firefox (Firefox ESR) or webkit (WebKitGTK, under an X server).
// The same texts in each: the window, a sample of commands from typed
// inputs, the key filter (also after an input method), the error box from
// a pasted text, the page offline, and the touch view at a phone's width.
// (page_test.mjs tests the rest in Chromium.)
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, test } from "node:test";
import { launch } from "./browsers.mjs";
import { serve, stop } from "./static_server.mjs";
import { tapeFaults } from "./tape_view.mjs";

const engine = process.env.ORBILO_ENGINE ?? "chromium";
const pageDir = process.env.ORBILO_PAGE_DIR;
const windowJson = process.env.ORBILO_WINDOW_JSON;
assert.ok(pageDir && windowJson, "ORBILO_PAGE_DIR and ORBILO_WINDOW_JSON must be given");
const table = JSON.parse(readFileSync(windowJson, "utf8"));

let browser;
let site;
before(async () => {
  site = await serve(pageDir);
  browser = await launch(engine);
});
after(async () => {
  await stop(site);
  await browser?.close();
});

async function open(options) {
  return browser.open(site.url, options);
}

async function close(tab) {
  await tab.close();
  assert.deepEqual(tab.problems, []);
}

const texts = (tab, ids) => tab.evaluate((list) => list.map((id) => {
  const e = document.getElementById(id);
  return e instanceof HTMLInputElement ? e.value : e.textContent;
}), ids);

// Empties each field and types its text, as a user does.
async function type(tab, values) {
  for (const [id, text] of Object.entries(values)) {
    await tab.click(`#${id}`);
    await tab.evaluate((i) => document.getElementById(i).select(), id);
    await tab.press("Backspace");
    if (text !== "") await tab.type(text);
  }
}

test(`${engine}: the window with every control of the table where the table puts it`, async () => {
  const tab = await open();
  const shown = await tab.evaluate(() => {
    const form = document.getElementById("Form1").getBoundingClientRect();
    return {
      language: navigator.language,
      title: document.title,
      form: { width: form.width, height: form.height },
      controls: Object.fromEntries([...document.querySelectorAll("#Form1 > [id]:not([hidden])")].map((e) => {
        const r = e.getBoundingClientRect();
        return [e.id, { left: r.left - form.left, top: r.top - form.top, text: e instanceof HTMLInputElement ? e.value : e.textContent }];
      })),
    };
  });
  assert.match(shown.language, /^nl/);
  assert.equal(shown.title, table.title);
  assert.deepEqual(shown.form, { width: 1.5 * table.width, height: 1.5 * table.height });
  assert.deepEqual(Object.keys(shown.controls).sort(), table.controls.map((c) => c.name).sort());
  for (const c of table.controls) {
    const s = shown.controls[c.name];
    assert.deepEqual([s.left, s.top], [1.5 * c.left, 1.5 * c.top], c.name);
    if (c.kind !== "bevel" && c.kind !== "bitButton") assert.equal(s.text, c.text ?? "", c.name);
  }
  await close(tab);
});

// A sample of the commands, from typed inputs, with the texts the window
// shows after them.
async function runCommands(tab) {
  const rows = [
    { button: "Convert1", typed: { TDecTek: "12", TUur: "2", TMin: "30", TSec: "15" },
      shown: { BoogTijd: "37° 33' 45\"", GraadDec: "37,56°", TDecTek: "", SterBeeld: "" } },
    { button: "Convert2", typed: { TUur: "359", TMin: "59", TSec: "59" }, shown: { BoogTijd: "24u 0' 0\"", GraadDec: "24,00 u." } },
    { button: "Convert3", typed: { TUur: "999", TMin: "99", TSec: "99" }, shown: { BoogTijd: "999x 99' 99\"", GraadDec: "1000,68" } },
    { button: "Convert4", typed: { TDecTek: "99", TUur: "", TMin: "", TSec: "" },
      shown: { BoogTijd: "0x 59' 24\"", GraadDec: "0,99", TUur: "0", TMin: "0", TSec: "0" } },
    { button: "Convert5", typed: { TDecTek: "", TUur: "360", TMin: "", TSec: "" },
      shown: { BoogTijd: "Tijd/Graden", SterBeeld: "Teveel Grd/Uur!", GraadDec: "0,00" } },
    { button: "Teluit1", typed: { TDecTek: "12", TUur: "29", TMin: "59", TSec: "59", ZTeken: "12", ZGraden: "29", ZMin: "59", ZSec: "59" },
      shown: { Label8: "Vissen", Label9: "29° 59' 58\"", Label10: "359° 59' 58\"" } },
  ];
  for (const row of rows) {
    await type(tab, row.typed);
    await tab.click(`#${row.button}`);
    const ids = Object.keys(row.shown);
    assert.deepEqual(Object.fromEntries((await texts(tab, ids)).map((t, i) => [ids[i], t])), row.shown, row.button);
  }
}

test(`${engine}: commands from typed inputs give the window's texts`, async () => {
  const tab = await open();
  await runCommands(tab);
  await close(tab);
});

test(`${engine}: the key filter keeps typed digits in input A; input B refuses other text`, async () => {
  const tab = await open();
  await tab.click("#TUur");
  await tab.type("a-., 0");
  await tab.press("Enter");
  await tab.type("07x9");
  assert.deepEqual(await texts(tab, ["TUur"]), ["007"]);
  await tab.click("#ZSec");
  await tab.type("a1-2");
  assert.deepEqual(await texts(tab, ["ZSec"]), ["12"]);
  assert.deepEqual(await texts(tab, ["BoogTijd", "Label8"]), ["Tijd/Graden", "Sterrenbeeld"]);
  await close(tab);
});

// No driver of these engines can start an input method, so the page sees
// here what a composition does to a field: its events around text that was
// never offered to beforeinput. What it left that is not a digit goes, the
// caret stays after the digits.
test(`${engine}: what an input method composes into input A keeps only digits and the caret`, async () => {
  const tab = await open();
  await tab.click("#TUur");
  await tab.type("12");
  const after = await tab.evaluate(() => {
    const edit = document.getElementById("TUur");
    edit.setSelectionRange(1, 1);
    edit.dispatchEvent(new CompositionEvent("compositionstart", { bubbles: true, data: "" }));
    edit.setRangeText("a3", 1, 1, "end");
    edit.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertCompositionText",
      data: "a3", isComposing: true }));
    edit.dispatchEvent(new CompositionEvent("compositionend", { bubbles: true, data: "a3" }));
    return [edit.value, edit.selectionStart, edit.selectionEnd];
  });
  assert.deepEqual(after, ["132", 2, 2]);
  await close(tab);
});

test(`${engine}: a pasted bad text stops the command with the error box, and the program goes on`, async () => {
  const tab = await open();
  await type(tab, { TUur: "", TMin: "" });
  await tab.click("#TSec");
  await tab.paste("1x");
  assert.deepEqual(await texts(tab, ["TSec"]), ["1x"]);
  await tab.click("#Convert1");
  const box = () => tab.evaluate(() => {
    const b = document.getElementById("ErrorBox");
    return { open: b.open, text: b.querySelector(".box-text").textContent };
  });
  assert.deepEqual(await box(), { open: true, text: "'1x' is not a valid integer value." });
  await tab.click("#ErrorBox .box-ok");
  assert.equal((await box()).open, false);
  await type(tab, { TSec: "15" });
  await tab.click("#Convert1");
  assert.deepEqual(await texts(tab, ["BoogTijd"]), ["0° 3' 45\""]);
  await close(tab);
});

// "Positie plakken" (Ctrl+Shift+V): a result of the page, copied and pasted
// into input A as a position, goes back through the command that takes it
// back to where it came from; a text that is no position changes no field.
test(`${engine}: a result pasted as a position goes back through its command; a text that is no position leaves the fields`, async () => {
  const tab = await open();
  const rows = [
    { start: ["", "2", "30", "15"], there: "Convert1", copied: ["BoogTijd"], back: "Convert2", fields: ["", "37", "33", "45"], result: "2u 30' 15\"" },
    { start: ["", "37", "33", "45"], there: "Convert2", copied: ["BoogTijd"], back: "Convert1", fields: ["", "2", "30", "15"], result: "37° 33' 45\"" },
    { start: ["", "190", "20", "30"], there: "Convert5", copied: ["SterBeeld", "BoogTijd"], back: "Convert5", fields: ["7", "10", "20", "30"], result: "190° 20' 30\"" },
    { start: ["", "317", "40", "35"], there: "Convert3", copied: ["BoogTijd"], back: "Convert3", fields: ["", "317", "40", "35"], result: "317x 40' 35\"" },
  ];
  const rowA = ["TDecTek", "TUur", "TMin", "TSec"];
  for (const row of rows) {
    await type(tab, Object.fromEntries(rowA.map((id, i) => [id, row.start[i]])));
    await tab.click(`#${row.there}`);
    const copied = (await texts(tab, row.copied)).join(" ");
    await tab.click("#Wissen1");
    await tab.click("#TMin");
    await tab.paste(copied, "Control+Shift+V");
    assert.deepEqual(await texts(tab, rowA), row.fields, copied);
    await tab.click(`#${row.back}`);
    assert.deepEqual(await texts(tab, ["BoogTijd"]), [row.result], copied);
  }
  const before = await texts(tab, rowA);
  await tab.click("#TUur");
  await tab.paste("17.5°", "Control+Shift+V");
  const box = await tab.evaluate(() => {
    const b = document.getElementById("ErrorBox");
    return { open: b.open, text: b.querySelector(".box-text").textContent };
  });
  assert.equal(box.open, true);
  assert.match(box.text, /^Dit is geen positie, tijd of boog: "17\.5°"\.\n.*\nVerwacht bijvoorbeeld /s);
  await tab.click("#ErrorBox .box-ok");
  assert.deepEqual(await texts(tab, rowA), before);
  await close(tab);
});

test(`${engine}: once opened, the page opens and computes without its server`, async () => {
  const own = await serve(pageDir);
  const tab = await browser.open(own.url);
  await tab.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    }
  });
  await stop(own);
  await tab.reload();
  await type(tab, { TUur: "2", TMin: "30", TSec: "15" });
  await tab.click("#Convert1");
  assert.deepEqual(await texts(tab, ["BoogTijd"]), ["37° 33' 45\""]);
  await close(tab);
});

// Waits up to 10 s for the tape's number of rows to pass `check`; gives it.
async function rowsShown(tab, check) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const rows = await tab.evaluate(() => document.querySelectorAll("#TapeTable tbody tr").length);
    if (check(rows)) return rows;
    if (Date.now() > deadline) throw new Error(`waited 10 s for the tape's rows (${rows}): ${check}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// Waits up to 10 s for the kept tape (the page's storage) to hold `count`
// entries.
async function keptEntries(tab, count) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const kept = await tab.evaluate(() => localStorage.getItem("orbilo-geschiedenis"));
    if (kept?.startsWith(`Orbilo-tape\t1\t${count}\n`)) return;
    if (Date.now() > deadline) throw new Error(`waited 10 s for ${count} entries kept, found ${JSON.stringify(kept?.slice(0, 20))}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

test(`${engine}: the tape keeps each result across a reload, puts an entry back, and clears after a question`, async () => {
  const tab = await open();
  await tab.evaluate(() => localStorage.removeItem("orbilo-geschiedenis"));
  await tab.reload();
  await type(tab, { TDecTek: "", TUur: "2", TMin: "30", TSec: "15" });
  await tab.click("#Convert1");
  await type(tab, { TUur: "" });
  await tab.paste("2x");
  await tab.click("#Convert2");
  await tab.click("#ErrorBox .box-ok");
  await keptEntries(tab, 2);
  // Folded, the summary says how many entries the tape holds.
  assert.match(await tab.evaluate(() => document.querySelector("#Tape > summary").textContent), /\b2\b/);
  await tab.reload();
  assert.equal(await tab.evaluate(() => document.getElementById("Tape").open), false, "folded at the start");
  await tab.click("#Tape > summary");
  await rowsShown(tab, (rows) => rows === 2);
  const rows = await tab.evaluate(() => [...document.querySelectorAll("#TapeTable tbody tr")]
    .map((row) => [...row.cells].slice(3, 7).map((c) => c.textContent)));
  assert.deepEqual(rows, [
    ["BoogGraden naar Tijd", "  2x  30  15", "      ", "Fout: '2x' is not a valid integer value."],
    ["Tijd naar BoogGraden", "  2  30  15", "      ", "37° 33' 45\"   37,56°   "],
  ]);
  // The older entry back into input A, and run again.
  await type(tab, { TUur: "9", TMin: "9" });
  await tab.click("#TapeTable tbody tr:nth-child(2) td.back button");
  assert.deepEqual(await texts(tab, ["TUur", "TMin", "TSec"]), ["2", "30", "15"]);
  await tab.click("#Convert1");
  assert.deepEqual(await texts(tab, ["BoogTijd"]), ["37° 33' 45\""]);
  await rowsShown(tab, (n) => n === 3);
  // Cleared only after yes.
  await tab.click("[data-tape=clear]");
  await tab.click("#ClearBox .box-ok");
  assert.equal(await rowsShown(tab, (n) => n === 3), 3);
  await tab.click("[data-tape=clear]");
  await tab.click("#ClearBox .box-yes");
  await rowsShown(tab, (n) => n === 0);
  await keptEntries(tab, 0);
  // The wide view's table with the longest command and results: all shown.
  await type(tab, { TDecTek: "5", TUur: "17", TMin: "45", TSec: "30", ZTeken: "2", ZGraden: "29", ZMin: "59", ZSec: "59" });
  await tab.click("#Convert5");
  await tab.click("#Teluit1");
  await rowsShown(tab, (n) => n === 2);
  assert.deepEqual(await tab.evaluate(tapeFaults), []);
  await close(tab);
});

// The touch view at a phone's width. MiniBrowser's window cannot be made that
// narrow: there the page runs in a frame of the phone's size.
test(`${engine}: the touch view on phones, its targets at least 44 x 44, computing as the window`, async () => {
  for (const phone of [{ width: 390, height: 844 }, { width: 320, height: 568 }]) {
    const framed = engine === "webkit";
    const tab = await open(framed ? { width: 800, height: 1000 } : phone);
    if (framed) {
      await tab.evaluate((url, { width, height }) => new Promise((resolve) => {
        document.body.replaceChildren();
        const frame = document.createElement("iframe");
        frame.style.cssText = `width: ${width}px; height: ${height}px; border: 0`;
        frame.src = url;
        frame.addEventListener("load", resolve, { once: true });
        document.body.append(frame);
      }), site.url, phone);
      await tab.enterFrame("iframe");
    }
    const shown = await tab.evaluate(() => {
      const small = [];
      for (const e of document.querySelectorAll("#Form1 input, #Form1 button")) {
        const r = e.getBoundingClientRect();
        if (r.width < 44 || r.height < 44) small.push(`${e.id} ${r.width} x ${r.height}`);
      }
      const tiny = [...document.querySelectorAll("#Form1 .label, #Form1 input")]
        .filter((e) => parseFloat(getComputedStyle(e).fontSize) < 16).map((e) => e.id);
      const root = document.documentElement;
      return { width: innerWidth, sideways: root.scrollWidth > root.clientWidth, small, tiny,
        touch: getComputedStyle(document.getElementById("Form1")).display === "grid" };
    });
    assert.deepEqual(shown, { width: phone.width, sideways: false, small: [], tiny: [], touch: true }, `${phone.width}`);
    await runCommands(tab);
    // The tape below the controls, opened: its targets and texts as large.
    await tab.click("#Tape > summary");
    await rowsShown(tab, (rows) => rows > 0);
    const tape = await tab.evaluate(() => {
      const form = document.getElementById("Form1").getBoundingClientRect();
      const tapeBox = document.getElementById("Tape").getBoundingClientRect();
      const small = [...document.querySelectorAll("#Tape summary, #Tape button:not([hidden]), #Tape .choose")]
        .map((e) => [e, e.getBoundingClientRect()]).filter(([, r]) => r.width < 44 || r.height < 44)
        .map(([e, r]) => `${e.textContent || e.className} ${r.width} x ${r.height}`);
      const tiny = [...document.querySelectorAll("#Tape summary, #Tape button, #Tape td, #Tape th")]
        .filter((e) => parseFloat(getComputedStyle(e).fontSize) < 16).map((e) => e.textContent);
      const root = document.documentElement;
      return { below: tapeBox.top >= form.bottom, sideways: root.scrollWidth > root.clientWidth, small, tiny };
    });
    assert.deepEqual(tape, { below: true, sideways: false, small: [], tiny: [] }, `${phone.width}: the tape`);
    // Each entry a card, read without a sideways swipe; the summary says how
    // many there are (its name, from its text).
    assert.deepEqual(await tab.evaluate(tapeFaults), [], `${phone.width}: the tape's entries`);
    const count = await rowsShown(tab, (rows) => rows > 0);
    assert.match(await tab.evaluate(() => document.querySelector("#Tape > summary").textContent), new RegExp(`\\b${count}\\b`));
    await close(tab);
  }
});
