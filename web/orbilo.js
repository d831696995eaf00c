// Orbilo's page: the desktop window over the core built as WebAssembly.
//
// Data flows one way, as in the desktop window: a command copies the eight
// fields into the state, runs in the core, and the page then shows every
// text and colour of the state, also when the command stopped with an error.
// The controls, their places and their settings stand in index.html and
// orbilo.css, made at build time from the window's control table; this
// module only binds them. Nothing the user types is stored anywhere.
// The colours of TColor, in the core's order.
export const Colours = ["windowText", "black", "blue"];

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8");

// The core's module with a state of its own. `options` go to the module:
// Node passes { wasmBinary }. Loaded here, not imported above, so that a
// module that cannot be fetched is an error the page can report.
export async function loadCore(options = {}) {
  const { default: OrbiloCore } = await import("./orbilo-core.js");
  return new Core(await OrbiloCore(options));
}

export class Core {
  constructor(module) {
    this.m = module;
    this.textNames = this.#names(module._orbilo_text_name);
    this.colourNames = this.#names(module._orbilo_colour_name);
    this.commandNames = this.#names(module._orbilo_command_name);
  }

  #string(pointer, length) {
    return decoder.decode(this.m.HEAPU8.subarray(pointer, pointer + length));
  }

  #names(nameOf) {
    const names = [];
    for (;;) {
      const pointer = nameOf(names.length);
      const end = this.m.HEAPU8.indexOf(0, pointer);
      if (end === pointer) return names;
      names.push(this.#string(pointer, end - pointer));
    }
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

  #setSeparator(separator) {
    this.#withText(separator, (p, n) => this.m._orbilo_set_separator(p, n));
  }

  #out() {
    return this.#string(this.m._orbilo_out(), this.m._orbilo_out_length());
  }

  // The start values of the state: { texts: {TDecTek: "", ...}, colours:
  // {Label1: "windowText", ...} }.
  startState() {
    this.m._orbilo_reset();
    return this.#readState();
  }

  #readState() {
    const texts = {};
    this.textNames.forEach((name, i) => {
      texts[name] = this.#string(this.m._orbilo_text(i), this.m._orbilo_text_length(i));
    });
    const colours = {};
    this.colourNames.forEach((name, i) => {
      colours[name] = Colours[this.m._orbilo_colour(i)];
    });
    return { texts, colours };
  }

  // Runs the command named `command` ("Convert1Click"...) on a whole state
  // with the decimal separator `separator`. Returns the whole state after
  // it, and the error's message when the command stopped (else null).
  run(command, state, separator) {
    const index = this.commandNames.indexOf(command);
    if (index < 0) throw new Error(`no command ${command}`);
    this.m._orbilo_reset();
    this.textNames.forEach((name, i) => {
      this.#withText(state.texts[name], (p, n) => this.m._orbilo_set_text(i, p, n));
    });
    // The core keeps the colours a command does not write: give it those shown.
    this.colourNames.forEach((name, i) => {
      this.m._orbilo_set_colour(i, Colours.indexOf(state.colours[name]));
    });
    this.#setSeparator(separator);
    const stopped = this.m._orbilo_run(index) !== 0;
    return { state: this.#readState(), error: stopped ? this.#out() : null };
  }

  // The key filter of input A on one UTF-16 code unit: the code unit, or 0
  // to drop the key.
  keyFilter(code) {
    return this.m._orbilo_key_filter(code);
  }

  // The core's number texts, text to text (see core_exports.cpp):
  // { text } or { error }.
  numberText(operation, text, separator) {
    const ops = ["StrToInt", "StrToFloat", "FormatFloat#0.00", "FormatFloat0", "Trunc"];
    const op = ops.indexOf(operation);
    if (op < 0) throw new Error(`no number text ${operation}`);
    this.#setSeparator(separator);
    const status = this.#withText(text, (p, n) => this.m._orbilo_number_text(op, p, n));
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

// The message of an error as the box shows it: a full stop appended when the
// last character's code lies above that of the full stop.
export function boxMessage(message) {
  return message !== "" && message.charCodeAt(message.length - 1) > 0x2e ? `${message}.` : message;
}

// ---------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------

function start(core) {
  const byId = (id) => document.getElementById(id);
  const inputNames = core.textNames.filter((name) => byId(name) instanceof HTMLInputElement);
  let state = core.startState();
  // Each command's button by the name of its instruction label.
  const commandOf = new Map([...document.querySelectorAll("[data-instruction]")].map((b) => [b.dataset.instruction, b]));

  // Shows what a command changed (everything with `all`); a field whose
  // text the command did not change keeps its text, caret and selection.
  function show(next, all = false) {
    for (const name of core.textNames) {
      if (!all && next.texts[name] === state.texts[name]) continue;
      const element = byId(name);
      if (element instanceof HTMLInputElement) element.value = next.texts[name];
      else element.textContent = next.texts[name];
    }
    for (const name of core.colourNames) {
      const element = byId(name);
      element.classList.toggle("black", next.colours[name] === "black");
      element.classList.toggle("blue", next.colours[name] === "blue");
      // The blue instruction is the command that ran last: heavier too, and
      // said of its button to screen readers.
      element.classList.toggle("last", next.colours[name] === "blue");
      const button = commandOf.get(name);
      if (next.colours[name] === "blue") button?.setAttribute("aria-describedby", "RanLast");
      else button?.removeAttribute("aria-describedby");
    }
    state = next;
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

  function runCommand(command) {
    const sent = structuredClone(state);
    for (const name of inputNames) sent.texts[name] = byId(name).value;
    // The fields as typed count as shown: only a text the command writes
    // replaces what the field holds.
    state = sent;
    const { state: next, error } = core.run(command, sent, decimalSeparator());
    show(next);
    if (error !== null) showBox("ErrorBox", boxMessage(error));
  }

  // Exit closes the app's own window (installed as an app, or a window that
  // a script opened). A browser tab stays open; there Orbilo starts afresh,
  // with nothing of what was typed.
  function exit() {
    if (matchMedia("(display-mode: standalone)").matches || window.opener !== null) {
      window.close();
      if (window.closed) return;
    }
    show(core.startState(), true);
    byId(inputNames[0]).focus();
  }

  const handlers = {
    btExitClick: exit,
    btVraagClick: () => showBox("InfoBox"),
  };
  for (const button of document.querySelectorAll("[data-click]")) {
    const handler = button.dataset.click;
    const run = handlers[handler] ?? (() => runCommand(handler));
    button.addEventListener("click", () => {
      if (!boxOpen()) run();
    });
    // A button that never takes the focus leaves it where it was.
    if (button.classList.contains("speed")) {
      button.addEventListener("mousedown", (event) => event.preventDefault());
    }
  }

  // Input A: every typed character passes the core's key filter; a text that
  // types several characters at once (an input method) keeps the digits the
  // filter leaves. Pasting is not filtered: a pasted text reaches the command.
  // What cannot be refused beforehand (an input method's composition, a
  // browser that does not let the page cancel) is undone after the fact: the
  // characters it put in the field go through the filter, the caret stays.
  const typedDigits = (typed) => {
    let kept = "";
    for (const c of typed) {
      const code = c.length === 1 ? core.keyFilter(c.charCodeAt(0)) : 0;
      if (code !== 0) kept += String.fromCharCode(code);
    }
    return kept.replace(/[^0-9]/g, "");
  };
  for (const edit of document.querySelectorAll("input[data-key-press]")) {
    const snapshot = () => ({ value: edit.value, start: edit.selectionStart ?? edit.value.length,
      end: edit.selectionEnd ?? edit.value.length });
    // Puts the field back to `was` with only the digits the filter leaves of
    // what took the selection's place since.
    const undo = (was) => {
      const added = edit.value.length - (was.value.length - (was.end - was.start));
      const typed = edit.value.slice(was.start, was.start + Math.max(0, added));
      if (edit.value !== was.value.slice(0, was.start) + typed + was.value.slice(was.end)) return;
      const digits = typedDigits(typed);
      if (digits === typed) return;
      edit.value = was.value.slice(0, was.start) + digits + was.value.slice(was.end);
      edit.setSelectionRange(was.start + digits.length, was.start + digits.length);
    };
    let before = null;     // the field before an input that was not refused
    let composing = null;  // the field when a composition began
    edit.addEventListener("compositionstart", () => {
      composing = snapshot();
      before = null;
    });
    edit.addEventListener("compositionend", () => {
      if (composing !== null) undo(composing);
      composing = null;
    });
    edit.addEventListener("beforeinput", (event) => {
      if (composing === null) before = snapshot();
      if (event.inputType !== "insertText" && event.inputType !== "insertCompositionText") return;
      const typed = event.data ?? "";
      const digits = typedDigits(typed);
      if (digits === typed || !event.cancelable || composing !== null) return;
      event.preventDefault();
      before = null;
      insert(edit, digits);
    });
    edit.addEventListener("input", (event) => {
      const was = before;
      before = null;
      if (event.isComposing || composing !== null || was === null || !event.inputType?.startsWith("insert") ||
          event.inputType === "insertFromPaste" || event.inputType === "insertFromDrop") return;
      undo(was);
    });
  }

  // Input B: the fields refuse any text that is not all digits, typed or
  // pasted. What an input method composes cannot be refused beforehand: a
  // field that then holds more than digits gets its last text back.
  for (const edit of document.querySelectorAll("input[data-digits-only]")) {
    let before = edit.value;
    edit.addEventListener("beforeinput", (event) => {
      before = edit.value;
      if (!event.inputType.startsWith("insert")) return;
      const added = event.data ?? event.dataTransfer?.getData("text/plain") ?? "";
      if (!/^[0-9]*$/.test(added) && event.cancelable) event.preventDefault();
    });
    edit.addEventListener("input", () => {
      if (!/^[0-9]*$/.test(edit.value)) edit.value = before;
    });
  }

  // The keys of the buttons that Tab passes by, where the browser lets the
  // page have them (aria-keyshortcuts, from the window's own keys).
  const shortcuts = [...document.querySelectorAll("[aria-keyshortcuts]")].map((button) => {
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

if (typeof document !== "undefined") {
  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch(() => {
      // Without a service worker the page still works, only not offline.
    });
  }
  loadCore().then(start, startFailed);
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
