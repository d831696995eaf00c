//# allFunctionsCalledOnLoad
// (The line above asks V8 to compile every function of this module while the
// file is fetched, off the page's thread, rather than each on its first call.)
//
// Orbilo's page: the desktop window over the core built as WebAssembly.
//
// The page is a view of the core's session, as the desktop window is: it
// forwards what the user does (a click, a text typed or pasted into a field)
// and shows what the session tells it (a field's text, an instruction's
// colour and whether its command ran last, an error box). The cycle of a
// command, the key filter and the error messages are the session's. The
// controls, their places, their settings and the numbers the session gives
// fields, instructions and commands stand in index.html and orbilo.css, made
// at build time from the window's control table and the core's tables; this
// module only binds them. The tape of results is kept in the page's storage
// for its origin, as the core decides (bindTape), unless the user chose not
// to; nothing else the user types is stored.

// How a text comes into a field, numbered as the core's TextSource.
const TextSource = Object.freeze({ typed: 0, pasted: 1 });
// The tape's text forms and the history's actions, numbered as the core's
// Session::TapeForm and Session::TapeActions.
export const TapeForm = Object.freeze({ lines: 0, csv: 1 });
export const TapeAction = Object.freeze({ copyChosen: 0, copyAll: 1, saveCsv: 2, putBack: 3, clear: 4 });

const encoder = new TextEncoder();
// A text that begins with U+FEFF keeps it (the CSV begins with its byte order
// mark).
const decoder = new TextDecoder("utf-8", { ignoreBOM: true });

// A session of the core's module, whose calls go to `view`: { fieldText(n),
// showText(n, text), showInstruction(n, colour, ranLast), showError(message) }
// (web/view_library.js). `options` go to the module: Node passes
// { wasmBinary }. Loaded here, not imported above, so that a module that
// cannot be fetched is an error the page can report.
export async function loadSession(view, options = {}) {
  const { default: OrbiloCore } = await import("./orbilo-core.js");
  const module = await OrbiloCore({ ...options, view });
  return new Session(module);
}

// The page's core, made ready once the window is on the screen, so that the
// window's first paint waits for nothing of it and no long task of it runs on
// the page's thread. A worker (this module again) fetches and compiles the
// core's WebAssembly code, runs each of the core's paths once on a session
// of its own, and asks Intl for the decimal separator of the browser's
// language: the code that V8 compiles on a function's first call belongs to
// the compiled module, which the worker hands to the page, so the page's
// first command finds it compiled, and the slow first use of Intl is the
// worker's. Where no worker can be had, the page compiles the code itself
// (compileStreaming does that off the page's thread too). Resolves with a
// function that makes a session of that code whose calls go to `view`.
async function prepareCore(paths) {
  await afterFirstPaint();
  const glue = import("./orbilo-core.js");
  const prepared = (await inWorker(paths)) ?? { code: await compileWasm() };
  if (prepared.separator !== undefined) separators.set(prepared.language, prepared.separator);
  const { default: OrbiloCore } = await glue;
  return (view) => sessionOf(OrbiloCore, prepared.code, view);
}

// A session of the core's module made of compiled `code`. With
// instantiateWasm answering at once the module is ready when the call
// returns; its promise only says so again.
function sessionOf(OrbiloCore, code, view) {
  const module = {
    view,
    instantiateWasm(imports, receive) {
      const instance = new WebAssembly.Instance(code, imports);
      receive(instance, code);
      return instance.exports;
    },
  };
  OrbiloCore(module).catch((error) => console.error("Orbilo: the core failed:", error));
  return new Session(module);
}

// Resolves after the first frame the page has painted, in a task of its own;
// in a page that is not shown (no frames), after a tenth of a second.
function afterFirstPaint() {
  return new Promise((resolve) => {
    const later = () => setTimeout(resolve, 0);
    if (document.readyState === "complete") requestAnimationFrame(later);
    else window.addEventListener("load", () => requestAnimationFrame(later), { once: true });
    setTimeout(resolve, 100);
  });
}

// What the worker made ({ code, language, separator }), or null when it could
// not (no module workers, the code not fetched or compiled there).
function inWorker(paths) {
  if (typeof Worker === "undefined") return Promise.resolve(null);
  return new Promise((resolve) => {
    let worker;
    try {
      worker = new Worker(import.meta.url, { type: "module" });
    } catch {
      resolve(null);
      return;
    }
    const done = (result) => {
      worker.terminate();
      resolve(result);
    };
    worker.addEventListener("message", ({ data }) => done(data?.code instanceof WebAssembly.Module ? data : null));
    worker.addEventListener("messageerror", () => done(null));
    worker.addEventListener("error", (event) => {
      event.preventDefault();
      done(null);
    });
    worker.postMessage(paths);
  });
}

// The worker's side: `paths` ({ inputs, commands }: the numbers of the input
// fields and of the commands) say what to run once.
function serveWorker() {
  self.addEventListener("message", async ({ data: paths }) => {
    try {
      const [{ default: OrbiloCore }, code] = await Promise.all([import("./orbilo-core.js"), compileWasm()]);
      const separator = decimalSeparator(navigator.language);
      try {
        runEachPath(OrbiloCore, code, paths, separator);
      } catch (error) {
        // Only the page's first command is slower.
        console.warn("Orbilo: the core's paths were not run ahead:", error);
      }
      self.postMessage({ code, language: navigator.language, separator });
    } catch (error) {
      self.postMessage({ error: String(error) });
    }
  }, { once: true });
}

// Each command with digits in every field and with empty fields (its
// error), the key filter typed and pasted, a position pasted, and the
// tape's texts, on a session whose view shows and keeps nothing.
function runEachPath(OrbiloCore, code, { inputs, commands }, separator) {
  let typed = "1";
  const session = sessionOf(OrbiloCore, code, {
    fieldText: () => typed, showText() {}, showInstruction() {}, showError() {},
    tapeChanged() {}, keepTape() {}, showTapeMessage() {}, storage: null,
  });
  session.setSeparator(separator);
  for (const field of inputs) {
    session.accept(field, "7", false);
    session.accept(field, "x,5", true);
  }
  session.pastePosition(inputs[0], "Leeuw 17° 45' 30\"");
  session.pastePosition(inputs[0], "17:45:30");
  for (typed of ["1", ""]) {
    for (const command of commands) session.run(command);
  }
  for (let column = 0; session.tapeShown(0, column) !== null; ++column) session.tapeShown(-1, column);
  session.tapeText(TapeForm.lines, [0, 1]);
  session.tapeText(TapeForm.csv);
  session.tapePutBack(0, false);
  session.restart();
}

// The WebAssembly code, compiled as it arrives where the server says what it
// is, else once it has arrived.
async function compileWasm() {
  const response = await fetch(new URL("orbilo-core.wasm", import.meta.url));
  if (!response.ok) throw new Error(`orbilo-core.wasm: ${response.status} ${response.statusText}`);
  if (response.headers.get("content-type")?.startsWith("application/wasm")) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

export class Session {
  constructor(module) {
    this.m = module;
  }

  #string(pointer, length) {
    return decoder.decode(this.m.HEAPU8.subarray(pointer, pointer + length));
  }

  // Calls f(pointer, length) with the UTF-8 bytes of `text` in the module's
  // memory. A lone surrogate of a pasted text travels as U+FFFD.
  #withText(text, f) {
    const bytes = encoder.encode(text);
    const pointer = this.m._malloc(bytes.length + 1);
    try {
      this.m.HEAPU8.set(bytes, pointer);
      return f(pointer, bytes.length);
    } finally {
      this.m._free(pointer);
    }
  }

  #out() {
    return this.#string(this.m._orbilo_out(), this.m._orbilo_out_length());
  }

  // The user's decimal separator: counts from the next command.
  setSeparator(separator) {
    this.#withText(separator, (p, n) => this.m._orbilo_set_separator(p, n));
  }

  // What goes into field `field` of `text`, typed or (`pasted`) pasted:
  // null when it goes in as it is, else the text to put in its place.
  accept(field, text, pasted) {
    const source = pasted ? TextSource.pasted : TextSource.typed;
    const length = this.#withText(text, (p, n) => this.m._orbilo_accept(field, source, p, n));
    return length < 0 ? null : this.#out();
  }

  // "Positie plakken": `text` read as one position into the row of field
  // `field` and shown there, or the error box says what was expected. True
  // when it was read.
  pastePosition(field, text) {
    return this.#withText(text, (p, n) => this.m._orbilo_paste_position(field, p, n)) === 1;
  }

  // A click on the button of command number `command`.
  run(command) {
    this.m._orbilo_run(command);
  }

  // A new start: every text and colour back to its start value, and shown.
  restart() {
    this.m._orbilo_restart();
  }

  // The tape, entries numbered oldest first.
  tapeSize() {
    return this.m._orbilo_tape_size();
  }

  // Text `column` of entry `entry` as the history shows it; entry -1: the
  // column's name. null past the end.
  tapeShown(entry, column) {
    return this.m._orbilo_tape_shown(entry, column) < 0 ? null : this.#out();
  }

  // The entries numbered in `numbers` (all, newest first, without), as
  // tab-separated lines (TapeForm.lines) or CSV (TapeForm.csv, all oldest
  // first).
  tapeText(form, numbers = null) {
    const list = Int32Array.from(numbers ?? []);
    const pointer = this.m._malloc(list.byteLength + 4);
    try {
      this.m.HEAPU8.set(new Uint8Array(list.buffer), pointer);
      this.m._orbilo_tape_text(form, pointer, numbers === null ? -1 : list.length);
      return this.#out();
    } finally {
      this.m._free(pointer);
    }
  }

  // Whether the history's action `action` (TapeAction) can be used, with
  // `chosen` entries chosen and (`current`) one current.
  tapeActionEnabled(action, chosen, current) {
    return this.m._orbilo_tape_action_enabled(action, chosen, current ? 1 : 0) === 1;
  }

  // Keeping the tape: the storage can be used; the user's choice; the jobs
  // the session asked for (view.keepTape), run; the tape cleared.
  openTape() {
    this.m._orbilo_open_tape();
  }

  setKeeping(on) {
    this.m._orbilo_set_keeping(on ? 1 : 0);
  }

  keeping() {
    return this.m._orbilo_keeping() === 1;
  }

  keepRun() {
    this.m._orbilo_keep_run();
  }

  clearTape() {
    this.m._orbilo_clear_tape();
  }

  // Entry `entry`'s inputs back into the fields of input A, or of B.
  tapePutBack(entry, inputB) {
    this.m._orbilo_tape_put_back(entry, inputB ? 1 : 0);
  }

  // The core's number texts, text to text with the session's separator
  // (operation numbers in core_exports.cpp): { text } or { error }.
  numberText(operation, text) {
    const status = this.#withText(text, (p, n) => this.m._orbilo_number_text(operation, p, n));
    return status === 0 ? { text: this.#out() } : { error: this.#out() };
  }
}

// The decimal separator of the browser's language, read for every command so
// that a change of the language counts from the next command (each language
// is asked of Intl once).
const separators = new Map();
export function decimalSeparator(language = navigator.language) {
  let separator = separators.get(language);
  if (separator === undefined) {
    try {
      const parts = new Intl.NumberFormat(language).formatToParts(1.5);
      separator = parts.find((p) => p.type === "decimal")?.value ?? ".";
    } catch {
      separator = ".";
    }
    separators.set(language, separator);
  }
  return separator;
}

// ---------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------

// The page's side of the session's contract, over the document's fields,
// instruction labels and error box, and the page's storage; `showBox` opens a
// box, `events` hears what the tape asks (bindTape).
function pageView(showBox, events) {
  const fields = [];
  for (const element of document.querySelectorAll("[data-field]")) fields[Number(element.dataset.field)] = element;
  const instructions = [];
  for (const element of document.querySelectorAll("[data-instruction-number]")) {
    instructions[Number(element.dataset.instructionNumber)] = element;
  }
  return {
    fieldText: (field) => fields[field].value,
    showText(field, text) {
      const element = fields[field];
      if (element instanceof HTMLInputElement) element.value = text;
      else element.textContent = text;
    },
    // The colour by its name, the core's (a class of the style sheet). The
    // instruction of the command that ran last: heavier too, and said of its
    // button to screen readers.
    showInstruction(instruction, colour, ranLast) {
      const element = instructions[instruction];
      if (element.dataset.colour) element.classList.remove(element.dataset.colour);
      element.dataset.colour = colour;
      element.classList.add(colour);
      element.classList.toggle("last", ranLast);
      const button = document.querySelector(`[data-instruction="${element.id}"]`);
      if (ranLast) button?.setAttribute("aria-describedby", "RanLast");
      else button?.removeAttribute("aria-describedby");
    },
    showError: (message) => showBox("ErrorBox", message),
    tapeChanged: () => events.tapeChanged(),
    keepTape: () => events.keepTape(),
    showTapeMessage: (message) => events.showTapeMessage(message),
    storage: pageStorage,
  };
}

function start() {
  const byId = (id) => document.getElementById(id);
  // The first field has the focus at the start, as in the window, unless the
  // user put it elsewhere already. (The autofocus attribute would not do: a
  // browser may apply it late, after the user's first click, and take the
  // focus from the field clicked.)
  const first = document.querySelector("[data-focus-at-start]");
  if (first !== null && (document.activeElement === null || document.activeElement === document.body)) {
    first.focus({ preventScroll: true });
  }
  const boxOpen = () => document.querySelector("dialog[open]") !== null;

  // A modal box; when it closes, the focus goes back where it was.
  function showBox(id, message) {
    const box = byId(id);
    if (message !== undefined) byId(`${id}-text`).textContent = message;
    const focus = document.activeElement;
    box.addEventListener("close", () => {
      if (focus instanceof HTMLElement && focus.isConnected) focus.focus({ preventScroll: true });
    }, { once: true });
    box.showModal();
  }
  for (const box of document.querySelectorAll("dialog")) {
    box.querySelector(".box-ok").addEventListener("click", () => box.close());
  }
  const events = { tapeChanged() {}, keepTape() {}, showTapeMessage() {} };
  const view = pageView(showBox, events);
  const paths = {
    inputs: [...document.querySelectorAll("input[data-field]")].map((e) => Number(e.dataset.field)),
    commands: [...document.querySelectorAll("[data-command]")].map((e) => Number(e.dataset.command)),
  };
  // The session made in a task of its own, then the page bound to it in
  // another: no task of the start is long.
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));
  return prepareCore(paths)
    .then(async (make) => {
      await nextTask();
      const session = make(view);
      await nextTask();
      return session;
    })
    .then((session) => bind(() => session, showBox, boxOpen, events), startFailed);
}

// `core()` gives the session.
function bind(core, showBox, boxOpen, events) {
  const edits = [...document.querySelectorAll("input[data-field]")];
  const tape = bindTape(core, showBox, events);
  // The session, with the kept tape read into it the first time.
  const session = tape.session;

  // Exit closes the app's own window (installed as an app, or a window that
  // a script opened). A browser tab stays open; there Orbilo starts afresh,
  // with nothing of what was typed.
  function exit() {
    if (matchMedia("(display-mode: standalone)").matches || window.opener !== null) {
      window.close();
      if (window.closed) return;
    }
    session().restart();
    edits[0].focus();
  }

  const handlers = {
    btExitClick: exit,
    btVraagClick: () => showBox("InfoBox"),
  };
  const buttons = [...document.querySelectorAll("[data-command], [data-click]")];
  for (const button of buttons) {
    const run = button.dataset.command !== undefined
      ? () => {
        const current = session();
        current.setSeparator(decimalSeparator());
        current.run(Number(button.dataset.command));
      }
      : handlers[button.dataset.click];
    button.addEventListener("click", () => {
      if (!boxOpen()) run();
    });
    // A button that never takes the focus leaves it where it was.
    if (button.classList.contains("speed")) {
      button.addEventListener("mousedown", (event) => event.preventDefault());
    }
  }

  // "Positie plakken": a text of the clipboard read by the session as one
  // position into a row of fields. Ctrl+Shift+V in a field of input A or B
  // (named in its aria-keyshortcuts): browsers paste on that key as well, as
  // plain text, and that paste is read as a position; where a browser makes
  // none, the clipboard is asked for when the key goes up. In the touch view
  // a button of each row asks for it.
  const pasteRefused = () => showBox("ErrorBox", "Plakken lukt hier niet: de browser geeft het klembord niet.");
  const pastePositionFromClipboard = (field) => {
    if (!navigator.clipboard?.readText) {
      pasteRefused();
      return;
    }
    navigator.clipboard.readText().then((text) => session().pastePosition(field, text), pasteRefused);
  };
  const positionKey = (event) => event.key.toLowerCase() === "v" && event.shiftKey && !event.altKey &&
    event.ctrlKey !== event.metaKey;
  for (const button of document.querySelectorAll("[data-paste-position]")) {
    button.addEventListener("click", () => {
      if (!boxOpen()) pastePositionFromClipboard(Number(button.dataset.pastePosition));
    });
  }

  // What goes into a field is the session's to say: typed text through the
  // key filter of input A, digits only in input B. What cannot be refused
  // beforehand (an input method's composition, a browser that does not let
  // the page cancel) is undone after the fact: the text it put in the field
  // gives way to what the session puts in its place, the caret stays.
  for (const edit of edits) {
    const field = Number(edit.dataset.field);
    const snapshot = () => ({ value: edit.value, start: edit.selectionStart ?? edit.value.length,
      end: edit.selectionEnd ?? edit.value.length });
    // Puts the field back to `was` with what the session leaves of the text
    // that took the selection's place since.
    const undo = (was, pasted) => {
      const added = edit.value.length - (was.value.length - (was.end - was.start));
      const typed = edit.value.slice(was.start, was.start + Math.max(0, added));
      if (edit.value !== was.value.slice(0, was.start) + typed + was.value.slice(was.end)) return;
      const instead = session().accept(field, typed, pasted);
      if (instead === null) return;
      edit.value = was.value.slice(0, was.start) + instead + was.value.slice(was.end);
      edit.setSelectionRange(was.start + instead.length, was.start + instead.length);
    };
    const pastedBy = (inputType) => inputType === "insertFromPaste" || inputType === "insertFromDrop";
    let positionPaste = false;  // Ctrl+Shift+V went down, its paste not yet seen
    edit.addEventListener("keydown", (event) => {
      if (!event.repeat) positionPaste = positionKey(event);
    });
    edit.addEventListener("paste", (event) => {
      if (!positionPaste) return;
      positionPaste = false;
      event.preventDefault();
      session().pastePosition(field, event.clipboardData?.getData("text/plain") ?? "");
    });
    edit.addEventListener("keyup", () => {
      if (!positionPaste) return;
      positionPaste = false;
      pastePositionFromClipboard(field);
    });
    let before = null;     // the field before an input that was not refused
    let composing = null;  // the field when a composition began
    edit.addEventListener("compositionstart", () => {
      composing = snapshot();
      before = null;
    });
    edit.addEventListener("compositionend", () => {
      if (composing !== null) undo(composing, false);
      composing = null;
    });
    edit.addEventListener("beforeinput", (event) => {
      if (composing === null) before = snapshot();
      if (!event.inputType.startsWith("insert") || composing !== null || event.inputType === "insertCompositionText") return;
      const pasted = pastedBy(event.inputType);
      const added = event.data ?? event.dataTransfer?.getData("text/plain") ?? "";
      const instead = session().accept(field, added, pasted);
      if (instead === null || !event.cancelable) return;
      event.preventDefault();
      before = null;
      insert(edit, instead);
    });
    edit.addEventListener("input", (event) => {
      const was = before;
      before = null;
      if (event.isComposing || composing !== null || was === null || !event.inputType?.startsWith("insert")) return;
      undo(was, pastedBy(event.inputType));
    });
  }

  // The keys of the buttons that Tab passes by, where the browser lets the
  // page have them (aria-keyshortcuts, from the window's own keys).
  const shortcuts = [...document.querySelectorAll("button[aria-keyshortcuts]")].map((button) => {
    const parts = button.getAttribute("aria-keyshortcuts").split("+");
    return { button, key: parts.pop().toLowerCase(), modifiers: new Set(parts) };
  });
  document.addEventListener("keydown", (event) => {
    if (boxOpen() || event.repeat) return;
    for (const { button, key, modifiers } of shortcuts) {
      if (event.key.toLowerCase() === key && event.ctrlKey === modifiers.has("Control") &&
          event.shiftKey === modifiers.has("Shift") && event.altKey === modifiers.has("Alt") &&
          event.metaKey === modifiers.has("Meta")) {
        event.preventDefault();
        button.click();
        return;
      }
    }
  });

  document.documentElement.dataset.ready = "";
  performance.mark("orbilo-ready");
  // The page's storage can be used: the kept tape is read, in a task of its
  // own, not in the user's first key or click.
  setTimeout(session, 0);
}

// The page's storage for its origin, as the core's keeping of the tape asks
// for it (orbilo/tape_keeping.h): a text read, written or set aside under a
// key, nothing more. A storage that is refused (a private window, a full
// one) says so, and the core keeps the tape in memory.
const pageStorage = {
  read(key) {
    try {
      const text = localStorage.getItem(key);
      return text === null ? { found: "nothing" } : { found: "text", text };
    } catch {
      return { found: "refused" };
    }
  },
  write(key, text) {
    try {
      localStorage.setItem(key, text);
      return true;
    } catch {
      return false;
    }
  },
  setAside(key, aside) {
    try {
      localStorage.setItem(aside, localStorage.getItem(key) ?? "");
      localStorage.removeItem(key);
      return true;
    } catch {
      return false;
    }
  },
};

// The user's choice to keep the tape between visits, remembered in the
// page's storage under a key of its own: "nee" when off.
const KEEP_CHOICE = "orbilo-geschiedenis-bewaren";
const keepChoice = () => {
  try {
    return localStorage.getItem(KEEP_CHOICE) !== "nee";
  } catch {
    return true;
  }
};
const rememberKeepChoice = (on) => {
  try {
    if (on) localStorage.removeItem(KEEP_CHOICE);
    else localStorage.setItem(KEEP_CHOICE, "nee");
  } catch {
    // Not remembered; the choice holds for this visit.
  }
};

// The tape below the window, folded at the start, shown when unfolded,
// newest first, with its actions; its summary says how many entries it
// holds once the session is there, folded too. What is kept, and when, is
// the core's: the page runs the jobs it asks for (in a task of their own,
// after the command's results are shown), shows the tape when it changes and
// the messages it gives. One table in both views: a narrow tape shows each
// row as a card (orbilo.css), its cells named by their column's header for
// screen readers as in the wide table.
function bindTape(core, showBox, events) {
  const details = document.getElementById("Tape");
  const table = document.getElementById("TapeTable");
  const empty = document.getElementById("TapeEmpty");
  const count = document.getElementById("TapeCount");
  const action = Object.fromEntries([...details.querySelectorAll("[data-tape]")].map((b) => [b.dataset.tape, b]));
  let opened = false;
  let runQueued = false;

  events.tapeChanged = () => render();
  events.keepTape = () => {
    if (runQueued) return;
    runQueued = true;
    setTimeout(() => {
      runQueued = false;
      core().keepRun();
    }, 0);
  };
  events.showTapeMessage = (message) => showBox("TapeBox", message);

  // The session, the kept tape opened the first time it is needed.
  function session() {
    const current = core();
    if (!opened) {
      opened = true;
      current.setKeeping(keepChoice());
      current.openTape();
      action.keep.checked = current.keeping();
      render();
    }
    return current;
  }

  // The number of entries in the summary, once the session is there; the
  // rows, newest first, while unfolded: each knows its entry's number.
  function render() {
    if (!opened) return;
    const current = core();
    const size = current.tapeSize();
    count.textContent = ` (${size.toLocaleString("nl-NL")} ${size === 1 ? "uitkomst" : "uitkomsten"})`;
    if (!details.open) return;
    // The core's columns: the time, the command, the inputs, the results.
    const names = [];
    for (let column = 0; current.tapeShown(-1, column) !== null; ++column) names.push(current.tapeShown(-1, column));
    const kind = (column) => column === 0 ? "time" : column === 1 ? "command" : column === names.length - 1 ? "result" : "input";
    const head = table.tHead.rows[0];
    if (head.cells.length === 0) {
      // Named for screen readers; their cells say what they are. The roles
      // are the table's own, said again: a card's display keeps them so.
      for (const name of ["Kiezen", details.dataset.putBack]) {
        const th = cell("th");
        th.append(cell("span", name, "sr"));
        head.append(th);
      }
      head.append(...names.map((name) => cell("th", name)));
      for (const th of head.cells) th.setAttribute("role", "columnheader");
    }
    const chosen = new Set(chosenRows().map((row) => row.dataset.key));
    const body = table.tBodies[0];
    body.replaceChildren();
    for (let entry = size - 1; entry >= 0; --entry) {
      const row = document.createElement("tr");
      row.setAttribute("role", "row");
      row.dataset.entry = String(entry);
      const texts = [];
      for (let column = 0; current.tapeShown(entry, column) !== null; ++column) texts.push(current.tapeShown(entry, column));
      row.dataset.key = texts.join("\t");
      const choose = document.createElement("input");
      choose.type = "checkbox";
      choose.checked = chosen.has(row.dataset.key);
      choose.setAttribute("aria-label", `Kiezen: ${texts.slice(0, 2).join(", ")}`);
      choose.addEventListener("change", showEnabled);
      // The whole cell's square is the target for a thumb.
      const target = document.createElement("label");
      target.className = "choose";
      target.append(choose);
      const first = cell("td", undefined, "choice");
      first.dataset.label = "Kiezen";
      first.append(target);
      const back = cell("td", undefined, "back");
      back.dataset.label = details.dataset.putBack;
      for (const [input, name] of [["A", details.dataset.putBackA], ["B", details.dataset.putBackB]]) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = input;
        button.setAttribute("aria-label", `${name}: ${texts.slice(0, 2).join(", ")}`);
        button.addEventListener("click", () => core().tapePutBack(entry, input === "B"));
        back.append(button);
      }
      row.append(first, back, ...texts.map((text, column) => textCell(text, kind(column), names[column])));
      for (const td of row.cells) td.setAttribute("role", "cell");
      body.append(row);
    }
    empty.hidden = size > 0;
    table.parentElement.hidden = size === 0;
    showEnabled();
  }

  const chosenRows = () => [...table.tBodies[0].rows].filter((row) => row.cells[0].querySelector("input").checked);
  function showEnabled() {
    const enabled = (which) => opened && core().tapeActionEnabled(which, chosenRows().length, false);
    action.copy.disabled = !enabled(TapeAction.copyChosen);
    action.copyAll.disabled = !enabled(TapeAction.copyAll);
    action.csv.disabled = !enabled(TapeAction.saveCsv);
    action.share.disabled = !enabled(TapeAction.saveCsv);
    action.clear.disabled = !enabled(TapeAction.clear);
  }

  function copy(numbers) {
    const text = core().tapeText(TapeForm.lines, numbers);
    const failed = () => showBox("TapeBox", "Kopiëren lukt hier niet: de browser geeft het klembord niet.");
    if (!navigator.clipboard) failed();
    else navigator.clipboard.writeText(text).catch(failed);
  }
  const fileName = action.csv.dataset.fileName;
  const csvFile = () => new File([core().tapeText(TapeForm.csv)], fileName, { type: "text/csv;charset=utf-8" });

  action.copy.addEventListener("click", () => copy(chosenRows().map((row) => Number(row.dataset.entry))));
  action.copyAll.addEventListener("click", () => copy(null));
  action.csv.addEventListener("click", () => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(csvFile());
    link.download = fileName;
    link.click();
    // The download has its own copy by the time the link goes.
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  });
  // A phone's share sheet, where the browser offers one for files.
  if (navigator.canShare?.({ files: [new File([""], fileName, { type: "text/csv" })] })) {
    action.share.hidden = false;
    action.share.addEventListener("click", () => {
      navigator.share({ files: [csvFile()], title: details.querySelector(".tape-title").textContent }).catch(() => {
        // Closed without sharing.
      });
    });
  }
  const clearBox = document.getElementById("ClearBox");
  action.clear.addEventListener("click", () => showBox("ClearBox"));
  clearBox.querySelector(".box-yes").addEventListener("click", () => {
    clearBox.close();
    session().clearTape();
  });
  action.keep.addEventListener("change", () => {
    rememberKeepChoice(action.keep.checked);
    session().setKeeping(action.keep.checked);
  });
  // Ctrl+C in the tape, with no text selected: the chosen entries.
  details.addEventListener("keydown", (event) => {
    if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "c" &&
        document.getSelection()?.isCollapsed !== false && chosenRows().length > 0) {
      event.preventDefault();
      action.copy.click();
    }
  });
  details.addEventListener("toggle", () => {
    if (!details.open) return;
    if (opened) render();
    else session();
  });
  showEnabled();
  return { session };
}

function cell(tag, text, className) {
  const element = document.createElement(tag);
  if (text !== undefined) element.textContent = text;
  if (className) element.className = className;
  return element;
}

// A text of the tape in a cell of kind `kind`, named `label` (its column's
// name, shown over it in a card): each part of it that the core sets apart
// with two blanks or more (a field, a result) is kept whole on a line where
// it fits. The cell's text is the core's, blanks and all.
function textCell(text, kind, label) {
  const td = cell("td", undefined, text.trim() === "" ? `${kind} blank` : kind);
  td.dataset.label = label;
  text.split(/( {2,})/).forEach((part, i) => {
    if (part !== "") td.append(i % 2 === 1 ? part : cell("span", part, "part"));
  });
  return td;
}

// Inserts typed digits at the caret as typing would, within the field's
// maximum length.
function insert(edit, digits) {
  if (digits === "") return;
  const start = edit.selectionStart ?? edit.value.length;
  const end = edit.selectionEnd ?? start;
  const room = edit.maxLength - (edit.value.length - (end - start));
  const text = digits.slice(0, Math.max(0, room));
  if (text === "") return;
  edit.setRangeText(text, start, end, "end");
  edit.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: text }));
}

// The service worker once the page is ready: its copies of the page's files
// never compete with the page's own start.
if (typeof document !== "undefined") {
  start().finally(() => {
    if ("serviceWorker" in navigator) {
      navigator.serviceWorker.register("sw.js").catch(() => {
        // Without a service worker the page still works, only not offline.
      });
    }
  });
} else if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
  serveWorker();
}

// Without its core the page cannot compute: the window says so in place of
// the commands, which are of no use, and the console says why.
function startFailed(error) {
  console.error("Orbilo: the core could not be loaded or started:", error);
  const form = document.getElementById("Form1");
  for (const button of form.querySelectorAll("[data-instruction]")) {
    button.hidden = true;
    document.getElementById(button.dataset.instruction).hidden = true;
  }
  for (const button of form.querySelectorAll("button")) button.disabled = true;
  document.getElementById("StartFailure").hidden = false;
  document.documentElement.dataset.failed = "";
}
