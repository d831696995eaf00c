// The page's core (build/web: orbilo.js over orbilo-core.wasm) against the
// native core (orbilo_core_driver): one session in each, driven by the same
// fixed-seed stream of what a user does (texts in the fields, a decimal
// separator, every command, a new start, texts typed and pasted), and every
// call each session makes of its view, in order, must be the same, down to
// the last byte of every text and the message of every error; so must the
// number texts. The browser computes and shows exactly what the desktop
// does.
//
// The core's own tables of cases run under Node too: tests/core built as
// WebAssembly (ctest --preset wasm, core.*).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const pageDir = process.env.ORBILO_PAGE_DIR;
const driver = process.env.ORBILO_CORE_DRIVER;
const windowJson = process.env.ORBILO_WINDOW_JSON;
assert.ok(pageDir && driver && windowJson, "ORBILO_PAGE_DIR, ORBILO_CORE_DRIVER and ORBILO_WINDOW_JSON must be given");
// The core's tables as the page was built with them.
const form = JSON.parse(readFileSync(`${windowJson.replace(/window\.json$/, "")}form.json`, "utf8"));

const { loadSession, TapeForm, TapeAction } = await import(pathToFileURL(`${pageDir}/orbilo.js`).href);

// A view that holds the input fields' texts, shows the texts the session
// writes into them, and writes down every call, as the driver does.
class RecordingView {
  fields = form.fields.map(() => "");
  calls = [];
  fieldText(field) { return this.fields[field]; }
  showText(field, text) {
    if (form.fields[field].kind !== "result") this.fields[field] = text;
    this.calls.push(`text ${field} ${escape(text)}`);
  }
  showInstruction(instruction, colour, ranLast) { this.calls.push(`instruction ${instruction} ${colour} ${ranLast ? 1 : 0}`); }
  showError(message) { this.calls.push(`error ${escape(message)}`); }
  // The tape's last entry's clipboard line, without its time (the two
  // sessions' clocks differ).
  tapeChanged() {
    const line = session.tapeText(TapeForm.lines, [session.tapeSize() - 1]);
    this.calls.push(`tape ${escape(line.slice(line.indexOf("\t") + 1))}`);
  }
  // Keeping: the jobs asked for are run when the test says; the storage is a
  // map, whose refusal a test can switch on.
  keepAsked = 0;
  keepTape() { ++this.keepAsked; }
  messages = [];
  showTapeMessage(message) { this.messages.push(message); }
  kept = new Map();
  refused = false;
  storage = {
    read: (key) => (this.refused ? { found: "refused" } : this.kept.has(key) ? { found: "text", text: this.kept.get(key) } : { found: "nothing" }),
    write: (key, text) => !this.refused && (this.kept.set(key, text), true),
    setAside: (key, aside) => !this.refused && (this.kept.set(aside, this.kept.get(key)), this.kept.delete(key), true),
  };
  take() {
    const calls = this.calls.join("\t");
    this.calls = [];
    return calls;
  }
}
const view = new RecordingView();
const session = await loadSession(view, { wasmBinary: readFileSync(`${pageDir}/orbilo-core.wasm`) });

// The native core answers one line per request line (core_driver.cpp).
async function ask(lines) {
  const child = spawn(driver, [], { stdio: ["pipe", "pipe", "inherit"] });
  const chunks = [];
  child.stdout.on("data", (chunk) => chunks.push(chunk));
  const done = new Promise((resolve, reject) => {
    child.on("error", reject);
    child.on("close", (code) => (code === 0 ? resolve() : reject(new Error(`driver: ${code}`))));
  });
  child.stdin.end(lines.map((line) => `${line}\n`).join(""));
  await done;
  const answers = Buffer.concat(chunks).toString("utf8").split("\n");
  answers.pop();
  assert.equal(answers.length, lines.length);
  return answers;
}

const escape = (s) => s.replace(/[\\\t\n\r\0]/g, (c) => ({ "\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r", "\0": "\\0" })[c]);
const unescape = (s) => s.replace(/\\(.)/g, (_, c) => ({ t: "\t", n: "\n", r: "\r", 0: "\0" })[c] ?? c);
// What a JavaScript string becomes on its way into the core: UTF-8, a lone
// surrogate as U+FFFD.
const asUtf8 = (s) => new TextDecoder("utf-8", { ignoreBOM: true }).decode(new TextEncoder().encode(s));

// A small fixed-seed generator (mulberry32), so that every run sees the
// same sample.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const SEPARATORS = [",", ".", "\u066B"];
// Pasted texts that reach the parses: blanks, signs, hexadecimal, both
// separators, exponents, limits of the integer and float ranges, digits of
// other scripts, a NUL, a lone surrogate and an emoji.
const PASTED = [" 7", "7 ", "-15", "+5", "--5", "$A", "$FFFFFFFF", "0x1f", "x", "1,5", "1.5",
  ",5", ".", ",", "1e3", "1E400", "1e-5000", "1e20", "-9", "2147483647", "2147483648",
  "-2147483648", "9999999999", "3,99999999999999673449320", "3.999999999999999", "\u0663",
  "\u066B5", "1\u066B66", "0", "00", "007", "°", "a\0b", "\uD800", "😀", "1 000", "  ", "99"];
// Each field's maximum length, from the window's control table.
const MAX_LENGTH = Object.fromEntries(JSON.parse(readFileSync(windowJson, "utf8")).controls.map((c) => [c.name, c.maxLength]));

function field(next, maxLength) {
  const r = next();
  if (r < 0.3) return "";
  if (r < 0.8) {
    const length = 1 + Math.floor(next() * maxLength);
    let digits = "";
    for (let i = 0; i < length; ++i) digits += String(Math.floor(next() * 10));
    return digits;
  }
  return PASTED[Math.floor(next() * PASTED.length)];
}

const inputs = form.fields.map((f, i) => ({ ...f, index: i })).filter((f) => f.kind !== "result");
const fieldNamed = (name) => form.fields.findIndex((f) => f.name === name);
const commandOf = (button) => form.commands.findIndex((c) => c.button === button);

// Does the same as the driver for one request: the answer the driver gives.
function act(request) {
  const [verb, ...args] = request.split("\t").map(unescape);
  switch (verb) {
    case "text":
      view.fields[Number(args[0])] = asUtf8(args[1]);
      return "ok";
    case "separator":
      session.setSeparator(args[0]);
      return "ok";
    case "run":
      session.run(Number(args[0]));
      return view.take();
    case "restart":
      session.restart();
      return view.take();
    case "accept": {
      const instead = session.accept(Number(args[0]), args[2], args[1] === "1");
      return instead === null ? "as is" : `instead ${escape(instead)}`;
    }
    default:
      throw new Error(`no request ${verb}`);
  }
}

test("a stream of commands shows in the page what it shows on the desktop, call for call", async () => {
  const next = random(20240517);
  const requests = [];
  for (let i = 0; i < 12000; ++i) {
    for (const f of inputs) {
      if (next() < 0.6) requests.push(`text\t${f.index}\t${escape(field(next, MAX_LENGTH[f.name]))}`);
    }
    if (next() < 0.3) requests.push(`separator\t${SEPARATORS[Math.floor(next() * 3)]}`);
    requests.push(next() < 0.01 ? "restart" : `run\t${Math.floor(next() * form.commands.length)}`);
  }
  const answers = await ask(requests);
  let errors = 0;
  requests.forEach((request, i) => {
    if (answers[i].includes("error ")) ++errors;
    assert.equal(act(request), answers[i], request);
  });
  // The stream reaches the error path of the commands, and their results.
  assert.ok(errors > 500 && errors < 7000, `${errors} commands stopped`);
});

test("the number texts read and write as the native core does", async () => {
  const next = random(7);
  const texts = [...PASTED];
  for (let i = 0; i < 3000; ++i) {
    // Random decimals around the places where rounding turns: ties, many
    // digits, exponents.
    const whole = String(Math.floor(next() * 10 ** Math.floor(next() * 19)));
    const fraction = String(Math.floor(next() * 10 ** Math.floor(next() * 22))).padStart(2, "0");
    const exponent = next() < 0.2 ? `e${Math.floor(next() * 80) - 40}` : "";
    texts.push(`${next() < 0.2 ? "-" : ""}${whole},${fraction}${exponent}`, `${whole}5`, `${whole},${fraction.slice(0, 2)}5`);
  }
  // The operations 0 to 4 of core_exports.cpp and the driver.
  const cases = [];
  for (const text of texts) {
    for (let op = 0; op < 5; ++op) {
      cases.push({ op, text: text.replaceAll(",", SEPARATORS[cases.length % 3]), separator: SEPARATORS[cases.length % 3] });
    }
  }
  const answers = await ask(cases.map(({ op, text, separator }) => `number\t${op}\t${separator}\t${escape(text)}`));
  cases.forEach(({ op, text, separator }, i) => {
    const tab = answers[i].indexOf("\t");
    const value = unescape(answers[i].slice(tab + 1));
    const expected = answers[i].slice(0, tab) === "0" ? { text: value } : { error: value };
    session.setSeparator(separator);
    assert.deepEqual(session.numberText(op, text), expected, `operation ${op} (${JSON.stringify(text)})`);
  });
});

test("what goes into a field, typed or pasted, as the native session says, for every UTF-16 code unit", async () => {
  const requests = [];
  for (let code = 0; code < 0x10000; ++code) {
    requests.push(`accept\t${fieldNamed("TUur")}\t0\t${escape(String.fromCharCode(code))}`);
  }
  for (const text of PASTED) {
    for (const f of inputs) requests.push(`accept\t${f.index}\t${requests.length % 2}\t${escape(text)}`);
  }
  const answers = await ask(requests);
  requests.forEach((request, i) => assert.equal(act(request), answers[i], request));
  // Typed into input A, only these pass the key filter.
  const passed = answers.slice(0, 0x10000).flatMap((answer, code) => (answer === "as is" ? [code] : []));
  assert.deepEqual(passed, [0x08, 0x0a, ...Array.from({ length: 10 }, (_, i) => 0x30 + i)]);
});

test("texts cross into the core and back unchanged, and a lone surrogate as U+FFFD", () => {
  session.restart();
  view.take();
  // Convert1Click stops at the first text that is no number, and its
  // message quotes it.
  view.fields[fieldNamed("TUur")] = "a\0b\u00B0😀";
  session.run(commandOf("Convert1"));
  assert.equal(view.take().split("\t").at(-1), `error ${escape("'a\0b\u00B0😀' is not a valid integer value.")}`);
  view.fields[fieldNamed("TUur")] = "1";
  view.fields[fieldNamed("TMin")] = "\uD800x";
  session.run(commandOf("Convert1"));
  assert.equal(view.take().split("\t").at(-1), "error '\uFFFDx' is not a valid floating point value.");
});

// The page's side of keeping: the core asks, the page runs the jobs over its
// storage and shows the answers (the rules are the core's own test,
// tests/core/tape_keeping_test.cpp).
test("the tape through the page's core: kept in the storage, merged with another tab's, a text that is no tape set aside, off, put back", () => {
  session.restart();
  session.clearTape();
  view.take();
  const command = (button) => {
    session.run(commandOf(button));
    view.take();
  };
  const kept = () => view.kept.get("orbilo-geschiedenis");
  const keptCount = () => Number(kept()?.split("\n")[0].split("\t")[2]);
  view.fields[fieldNamed("TUur")] = "2";
  view.fields[fieldNamed("TMin")] = "30";
  session.openTape();
  assert.equal(view.keepAsked, 1, "the kept tape is read at once");
  session.keepRun();
  command("Convert1");
  session.keepRun();
  assert.equal(keptCount(), 1);
  assert.equal(session.tapeShown(0, 1), "Tijd naar BoogGraden");
  assert.equal(session.tapeShown(0, 5), null);
  // Another tab keeps an entry; this page's next one goes after it.
  const stored = kept();
  view.kept.set("orbilo-geschiedenis", stored.replace("\t1\n", "\t2\n") + stored.split("\n")[1].replace("Tijd naar BoogGraden", "Als graden optellen") + "\n");
  command("Convert3");
  session.keepRun();
  assert.deepEqual([0, 1, 2].map((entry) => session.tapeShown(entry, 1)), ["Tijd naar BoogGraden", "Als graden optellen", "Tijd of Graden als Decimaal"]);
  assert.equal(keptCount(), 3);
  assert.ok(session.tapeText(TapeForm.csv).startsWith("\uFEFFTijd;Opdracht;"));
  assert.equal(session.tapeText(TapeForm.lines, [1, 0]).split("\n").length, 3);
  assert.equal(session.tapeText(TapeForm.lines).split("\n")[0].split("\t")[1], "Tijd of Graden als Decimaal", "all, newest first");
  assert.equal(session.tapeActionEnabled(TapeAction.copyChosen, 0, false), false);
  assert.equal(session.tapeActionEnabled(TapeAction.copyChosen, 2, false), true);
  // Cut off: set aside, said, and the tape starts empty.
  view.kept.set("orbilo-geschiedenis", stored.slice(0, -3));
  command("Convert3");
  session.keepRun();
  assert.equal(view.messages.length, 1);
  const aside = /opzijgezet als (\S+);/.exec(view.messages[0])?.[1];
  assert.equal(view.kept.get(aside), stored.slice(0, -3), view.messages[0]);
  assert.equal(keptCount(), 1);
  // Off: the storage is left alone; on again, what the page holds is kept.
  session.setKeeping(false);
  const before = [...view.kept];
  command("Convert1");
  session.keepRun();
  assert.deepEqual([...view.kept], before);
  session.setKeeping(true);
  session.keepRun();
  assert.equal(keptCount(), 2);
  // A refused storage: in memory, said once.
  view.refused = true;
  command("Convert1");
  session.keepRun();
  command("Convert1");
  session.keepRun();
  assert.equal(view.messages.length, 2);
  assert.match(view.messages[1], /kan in deze browser niet worden bewaard/);
  view.refused = false;
  view.fields[fieldNamed("TUur")] = "9";
  view.fields[fieldNamed("TMin")] = "9";
  session.tapePutBack(0, false);
  assert.deepEqual([view.fields[fieldNamed("TUur")], view.fields[fieldNamed("TMin")]], ["2", "30"]);
  session.clearTape();
  session.keepRun();
  assert.equal(keptCount(), 0);
});
