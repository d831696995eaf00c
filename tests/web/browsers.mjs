// One small interface over the three browser engines the page is tested in,
// all of them Debian's own: Chromium (puppeteer-core over the DevTools
// protocol), Firefox ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK
// (WebKitWebDriver with its MiniBrowser, over classic WebDriver, on the X
// display the test runs under). Each speaks Dutch, as the page's users do.
//
//   const browser = await launch("firefox");
//   const tab = await browser.open(url, { width: 1280, height: 800 });
//   await tab.click("#TUur"); await tab.type("12"); await tab.press("Enter");
//   await tab.paste("17° 45'", "Control+Shift+V");
//   await tab.evaluate((id) => document.getElementById(id).value, "TUur");
//   await browser.close();
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { watch } from "./problems.mjs";

export const engines = ["chromium", "firefox", "webkit"];

export async function launch(engine) {
  if (engine === "chromium" || engine === "firefox") return PuppeteerBrowser.launch(engine);
  if (engine === "webkit") return WebKitBrowser.launch();
  throw new Error(`no engine ${engine}`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---------------------------------------------------------------------------
// Chromium and Firefox through puppeteer-core
// ---------------------------------------------------------------------------

class PuppeteerBrowser {
  static async launch(engine) {
    const browser = engine === "chromium"
      ? await puppeteer.launch({
        browser: "chrome",
        executablePath: process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium",
        headless: true,
        args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
          "--disable-sync", "--no-first-run", "--lang=nl-NL", "--accept-lang=nl-NL"],
      })
      : await puppeteer.launch({
        browser: "firefox",
        executablePath: process.env.ORBILO_FIREFOX ?? "/usr/bin/firefox-esr",
        headless: true,
        extraPrefsFirefox: {
          "intl.accept_languages": "nl-NL, nl",
          "intl.locale.requested": "nl-NL",
          // Lets a test put a text on the clipboard to paste it.
          "dom.events.testing.asyncClipboard": true,
          "dom.events.asyncClipboard.clipboardItem": true,
        },
      });
    return new PuppeteerBrowser(engine, browser);
  }

  constructor(engine, browser) {
    this.engine = engine;
    this.browser = browser;
  }

  async open(url, { width = 1280, height = 800 } = {}) {
    const context = await this.browser.createBrowserContext();
    const page = await context.newPage();
    const tab = new PuppeteerTab(this, context, page);
    await page.setViewport({ width, height });
    await tab.goto(url);
    return tab;
  }

  async close() {
    await this.browser.close();
  }
}

class PuppeteerTab {
  constructor(owner, context, page) {
    this.engine = owner.engine;
    this.context = context;
    this.page = page;
    // What the page meets on its own; what the tab's own reload or close
    // cancels is not counted.
    ({ problems: this.problems, leaving: this.leaving } = watch(page));
  }

  async goto(url) {
    this.leaving();
    await this.page.goto(url);
    await this.page.waitForSelector("html[data-ready], html[data-failed]");
  }

  async reload() {
    this.leaving();
    await this.page.reload();
    await this.page.waitForSelector("html[data-ready], html[data-failed]");
  }

  evaluate(f, ...args) {
    return this.page.evaluate(f, ...args);
  }

  async click(selector) {
    await this.page.click(selector);
  }

  async type(text) {
    await this.page.keyboard.type(text);
  }

  // A key with its modifiers: "Enter", "Control+A".
  async press(chord) {
    const keys = chord.split("+");
    const key = keys.pop();
    for (const modifier of keys) await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(key);
    for (const modifier of keys.reverse()) await this.page.keyboard.up(modifier);
  }

  // Puts `text` on the clipboard, then pastes it with the keyboard's `chord`.
  async paste(text, chord = "Control+V") {
    if (this.engine === "chromium") {
      await this.context.overridePermissions(new URL(this.page.url()).origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    }
    await this.page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await this.press(chord);
  }

  async close() {
    this.leaving();
    await this.context.close();
  }
}

// ---------------------------------------------------------------------------
// WebKitGTK through WebKitWebDriver
// ---------------------------------------------------------------------------

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
const KEYS = { Enter: "\uE007", Backspace: "\uE003", Tab: "\uE004", Escape: "\uE00C", Control: "\uE009",
  Shift: "\uE008", Alt: "\uE00A", Space: " " };

// A port of the loopback that was free a moment ago. The WebKit test runs in
// a network namespace of its own (webkit_test.sh), where nothing else takes
// it meanwhile; elsewhere a driver that ends at once is started again on
// another port.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Where Debian's WebKitGTK keeps its MiniBrowser, on any processor.
function miniBrowser() {
  if (process.env.ORBILO_MINIBROWSER) return process.env.ORBILO_MINIBROWSER;
  const places = ["/usr/libexec/webkit2gtk-4.1/MiniBrowser",
    ...readdirSync("/usr/lib").map((dir) => `/usr/lib/${dir}/webkit2gtk-4.1/MiniBrowser`)];
  const found = places.find((path) => existsSync(path));
  if (!found) throw new Error("no MiniBrowser of WebKitGTK 4.1 (Debian package webkit2gtk-driver)");
  return found;
}

// Runs `step` until it returns something other than undefined, for `seconds`
// at most; then fails with what it waited for.
async function waitFor(what, seconds, step) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const result = await step();
    if (result !== undefined) return result;
    if (Date.now() > deadline) throw new Error(`waited ${seconds} s for ${what}`);
    await sleep(25);
  }
}

class WebKitBrowser {
  static async launch() {
    if (!process.env.DISPLAY) throw new Error("WebKitGTK needs an X display (webkit_test.sh gives it one)");
    const binary = miniBrowser();
    // The browser's data and caches in a folder of its own.
    const home = mkdtempSync(join(tmpdir(), "orbilo-webkit-"));
    for (const dir of ["data", "cache", "config"]) mkdirSync(join(home, dir));
    const env = { ...process.env, XDG_DATA_HOME: `${home}/data`, XDG_CACHE_HOME: `${home}/cache`, XDG_CONFIG_HOME: `${home}/config` };
    const ends = [];
    for (let attempt = 1; attempt <= 3; ++attempt) {
      const port = await freePort();
      const driver = new Driver(process.env.ORBILO_WEBKIT_DRIVER ?? "/usr/bin/WebKitWebDriver", port, env);
      const base = `http://127.0.0.1:${port}`;
      const answered = await waitFor(`WebKitWebDriver to answer on port ${port}`, 30, async () => {
        if (driver.ended) return false;
        try {
          await fetch(`${base}/status`);
          return true;
        } catch {
          return undefined;
        }
      });
      if (answered) return new WebKitBrowser(driver, base, home, binary);
      ends.push(`on port ${port}: ${driver.ended}`);
    }
    rmSync(home, { recursive: true, force: true });
    throw new Error(`WebKitWebDriver ended at start, three times:\n${ends.join("\n")}`);
  }

  constructor(driver, base, home, binary) {
    this.engine = "webkit";
    this.driver = driver;
    this.base = base;
    this.home = home;
    this.binary = binary;
    this.tabs = new Set();
  }

  async request(method, path, body) {
    let response;
    try {
      response = await fetch(`${this.base}${path}`, {
        method,
        headers: { "content-type": "application/json" },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
    } catch (error) {
      const why = this.driver.ended ? `WebKitWebDriver ended: ${this.driver.ended}` : `${error.cause?.message ?? error.message}`;
      throw new Error(`WebDriver ${method} ${path}: ${why}`);
    }
    const json = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  // Each tab is a MiniBrowser of its own; the driver runs one at a time, so
  // a new tab closes the one before.
  async open(url, { width = 1280, height = 800 } = {}) {
    for (const tab of this.tabs) await tab.close();
    const session = await this.request("POST", "/session", {
      capabilities: {
        alwaysMatch: {
          browserName: "MiniBrowser",
          "webkitgtk:browserOptions": {
            binary: this.binary,
            args: ["--automation"],
          },
        },
      },
    });
    const tab = new WebKitTab(this, session.sessionId);
    this.tabs.add(tab);
    await tab.request("POST", "/window/rect", { width, height });
    await tab.goto(url);
    return tab;
  }

  async close() {
    for (const tab of this.tabs) await tab.close();
    await this.driver.stop();
    rmSync(this.home, { recursive: true, force: true, maxRetries: 10 });
  }
}

// WebKitWebDriver on `port`, its output going to the test's log line by line;
// `ended` says how it ended, with the end of its output, once it has.
class Driver {
  constructor(path, port, env) {
    this.ended = null;
    this.tail = "";
    this.process = spawn(path, [`--port=${port}`], { stdio: ["ignore", "pipe", "pipe"], env });
    this.exited = new Promise((resolve) => this.process.once("close", (code, signal) => {
      const how = `${signal ?? `exit code ${code}`}${this.tail ? `, after:\n${this.tail}` : ""}`;
      this.ended = this.ended ? `${this.ended} (${how})` : how;
      resolve();
    }));
    for (const stream of [this.process.stdout, this.process.stderr]) {
      stream.on("data", (chunk) => {
        this.tail = (this.tail + chunk).slice(-4000);
        for (const line of String(chunk).split("\n").filter(Boolean)) process.stderr.write(`WebKitWebDriver: ${line}\n`);
      });
    }
    this.process.on("error", (error) => { this.ended = error.message; });
  }

  async stop() {
    if (this.ended === null) this.process.kill();
    await this.exited;
  }
}

class WebKitTab {
  constructor(owner, session) {
    this.engine = "webkit";
    this.owner = owner;
    this.session = session;
    this.problems = [];
  }

  request(method, path, body) {
    return this.owner.request(method, `/session/${this.session}${path}`, body);
  }

  async #ready() {
    await waitFor("the page to start (html[data-ready] or html[data-failed])", 20, async () =>
      (await this.evaluate(() => "ready" in document.documentElement.dataset ||
        "failed" in document.documentElement.dataset)) || undefined);
  }

  async goto(url) {
    await this.request("POST", "/url", { url });
    await this.#ready();
  }

  async reload() {
    await this.request("POST", "/refresh", {});
    await this.#ready();
  }

  // Runs f(...args) in the page, awaiting what it returns.
  evaluate(f, ...args) {
    return this.request("POST", "/execute/async", {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve((${f}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
          .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
      args,
    }).then((result) => {
      if (result && "error" in result) throw new Error(result.error);
      return result?.value;
    });
  }

  // Works in the frame `selector` of the page from now on (WebKit only: the
  // others' windows can be as narrow as a phone).
  async enterFrame(selector) {
    const frame = await this.request("POST", "/element", { using: "css selector", value: selector });
    await this.request("POST", "/frame", { id: frame });
    await this.#ready();
  }

  // A click; into a field, it returns once the field has the focus: WebKit
  // hands the click on to the page after the driver answers, and keys typed
  // before that would go to the field that had the focus.
  async click(selector) {
    const element = await this.request("POST", "/element", { using: "css selector", value: selector });
    await this.request("POST", `/element/${element[ELEMENT]}/click`, {});
    const field = (s) => document.querySelector(s) instanceof HTMLInputElement;
    if (await this.evaluate(field, selector)) {
      await waitFor(`the focus in ${selector}`, 10, async () =>
        (await this.evaluate((s) => document.activeElement === document.querySelector(s), selector)) || undefined);
    }
  }

  async #keys(actions) {
    await this.request("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    await this.request("DELETE", "/actions");
  }

  async type(text) {
    const actions = [];
    for (const c of text) actions.push({ type: "keyDown", value: c }, { type: "keyUp", value: c });
    await this.#keys(actions);
  }

  async press(chord) {
    const keys = chord.split("+").map((k) => KEYS[k] ?? (k.length === 1 ? k.toLowerCase() : k));
    await this.#keys([...keys.map((value) => ({ type: "keyDown", value })),
      ...keys.reverse().map((value) => ({ type: "keyUp", value }))]);
  }

  // The X clipboard holds `text` (xclip), then the keyboard's `chord` pastes
  // it.
  async paste(text, chord = "Control+V") {
    // xclip serves the selection from a process it leaves in the background,
    // and returns before that process owns the selection: the paste waits
    // until the clipboard gives the text, else it could paste what an
    // earlier paste put there.
    const result = spawnSync("xclip", ["-selection", "clipboard"], { input: text, stdio: ["pipe", "ignore", "ignore"] });
    if (result.status !== 0) throw new Error(`xclip failed: ${result.status}`);
    // A read the selection's owner leaves unanswered ends after 5 s and is
    // made again.
    await waitFor(`the clipboard to hold ${JSON.stringify(text)}`, 20, async () => {
      const read = spawnSync("xclip", ["-o", "-selection", "clipboard"],
        { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], timeout: 5000 });
      return read.status === 0 && read.stdout === text ? true : undefined;
    });
    await this.press(chord);
  }

  async close() {
    if (!this.owner.tabs.delete(this)) return;
    await this.request("DELETE", "");
  }
}
