// The page's core (build/web: orbilo.js over orbilo-core.wasm) against the
// native core (orbilo_core_driver), over a fixed-seed sample of typed and
// pasted inputs for every command, the number texts and every code unit of
// the key filter: the browser must compute exactly what the desktop computes,
// down to the last byte of every text and the message of every error.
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
assert.ok(pageDir && driver, "ORBILO_PAGE_DIR and ORBILO_CORE_DRIVER must be given");

const { loadCore, Colours } = await import(pathToFileURL(`${pageDir}/orbilo.js`).href);
const core = await loadCore({ wasmBinary: readFileSync(`${pageDir}/orbilo-core.wasm`) });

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
const asUtf8 = (s) => new TextDecoder().decode(new TextEncoder().encode(s));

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
const MAX_LENGTH = { TDecTek: 2, TUur: 3, TMin: 2, TSec: 2, ZTeken: 2, ZGraden: 3, ZMin: 2, ZSec: 2 };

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

test("every command gives the native core's whole state and error message", async () => {
  const next = random(20240517);
  const cases = [];
  for (const command of core.commandNames) {
    for (let i = 0; i < 1500; ++i) {
      const state = core.startState();
      for (const [name, maxLength] of Object.entries(MAX_LENGTH)) state.texts[name] = field(next, maxLength);
      // Results and colours from before stay where the command writes none.
      if (next() < 0.5) state.texts.BoogTijd = "kept";
      if (next() < 0.5) state.texts.Label9 = "prev";
      for (const name of core.colourNames) state.colours[name] = Colours[Math.floor(next() * 3)];
      cases.push({ command, state, separator: SEPARATORS[Math.floor(next() * 3)] });
    }
  }
  const answers = await ask(cases.map(({ command, state, separator }) => ["run", command, separator,
    ...core.textNames.map((n) => escape(state.texts[n])),
    ...core.colourNames.map((n) => Colours.indexOf(state.colours[n]))].join("\t")));
  let stopped = 0;
  cases.forEach(({ command, state, separator }, i) => {
    const fields = answers[i].split("\t").map(unescape);
    const expected = {
      state: {
        texts: Object.fromEntries(core.textNames.map((n, k) => [n, fields[1 + k]])),
        colours: Object.fromEntries(core.colourNames.map((n, k) => [n, Colours[Number(fields[15 + k])]])),
      },
      error: fields[0] === "1" ? fields[21] : null,
    };
    if (expected.error !== null) ++stopped;
    const actual = core.run(command, state, separator);
    assert.deepEqual(actual, expected,
      `${command} with ${JSON.stringify(state.texts)} and separator ${JSON.stringify(separator)}`);
  });
  // The sample reaches the error path of the commands, and their results.
  assert.ok(stopped > 500 && stopped < cases.length - 5000, `${stopped} of ${cases.length} stopped`);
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
  const ops = ["StrToInt", "StrToFloat", "FormatFloat#0.00", "FormatFloat0", "Trunc"];
  const cases = [];
  for (const text of texts) {
    for (let op = 0; op < ops.length; ++op) {
      cases.push({ op, text: text.replaceAll(",", SEPARATORS[cases.length % 3]), separator: SEPARATORS[cases.length % 3] });
    }
  }
  const answers = await ask(cases.map(({ op, text, separator }) => `number\t${op}\t${separator}\t${escape(text)}`));
  cases.forEach(({ op, text, separator }, i) => {
    const tab = answers[i].indexOf("\t");
    const value = unescape(answers[i].slice(tab + 1));
    const expected = answers[i].slice(0, tab) === "0" ? { text: value } : { error: value };
    assert.deepEqual(core.numberText(ops[op], text, separator), expected, `${ops[op]}(${JSON.stringify(text)})`);
  });
});

test("the key filter leaves what the native one leaves, for every UTF-16 code unit", async () => {
  const codes = Array.from({ length: 0x10000 }, (_, code) => code);
  const answers = await ask(codes.map((code) => `key\t${code}`));
  const passed = codes.filter((code) => core.keyFilter(code) !== 0);
  codes.forEach((code) => assert.equal(core.keyFilter(code), Number(answers[code]), `U+${code.toString(16)}`));
  assert.deepEqual(passed, [0x08, 0x0a, ...Array.from({ length: 10 }, (_, i) => 0x30 + i)]);
});

test("texts cross into the core and back unchanged, and a lone surrogate as U+FFFD", () => {
  const state = core.startState();
  // Wissen2Click writes neither input A nor the results of A.
  Object.assign(state.texts, { TUur: "a\0b\u00B0😀", TMin: "\uD800x", BoogTijd: "\t\r\n" });
  const { state: after, error } = core.run("Wissen2Click", state, ",");
  assert.equal(error, null);
  assert.equal(after.texts.TUur, "a\0b\u00B0😀");
  assert.equal(after.texts.TMin, asUtf8("\uD800x"));
  assert.equal(after.texts.TMin, "\uFFFDx");
  assert.equal(after.texts.BoogTijd, "\t\r\n");
  assert.equal(after.colours.Label7, "black");
  assert.throws(() => core.run("NoSuchClick", state, ","), /no command/);
});

test("the start state holds the window's start values", () => {
  const { texts, colours } = core.startState();
  assert.deepEqual(texts, {
    TDecTek: "", TUur: "", TMin: "", TSec: "", ZTeken: "", ZGraden: "", ZMin: "", ZSec: "",
    BoogTijd: "Tijd/Graden", GraadDec: "", SterBeeld: "Sterrenbeeld",
    Label8: "Sterrenbeeld", Label9: "Graden", Label10: "Grd.Totaal",
  });
  assert.deepEqual(Object.values(colours), Array(6).fill("windowText"));
});
