// The browser tests' harness: a static server for the built site, Debian's chromium driven
// headless over the DevTools protocol (playwright-core, pointed at the chromium on PATH), touch
// input sent as touch events, and the game read through its own tree dump and log.
// Every wait is bounded; a page error, an uncaught exception or a failed request that the test
// did not declare expected fails the test.
import { chromium } from "playwright-core";
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

export const repoRoot = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..", "..");

export function fail(message) {
  throw new Error(message);
}

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  fail("no chromium on PATH (Debian's chromium package)");
}

// Starts a program that prints "listening on ..." as its first line; resolves with it running.
export async function startServer(command, args, { name, env, timeoutMs = 10000 } = {}) {
  const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  const started = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${name} did not start within ${timeoutMs} ms: ${output}`)), timeoutMs);
    const onData = (data) => {
      output += data;
      if (/listening on/.test(output)) {
        clearTimeout(timer);
        resolve();
      }
    };
    child.stdout.on("data", onData);
    child.stderr.on("data", onData);
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`${name} ended (status ${code}) before listening: ${output}`));
    });
  });
  await started;
  child.removeAllListeners("exit");
  return {
    output: () => output,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once("exit", resolve);
      child.kill("SIGTERM");
      setTimeout(() => child.kill("SIGKILL"), 3000).unref();
    }),
  };
}

// The local in-house ad server (the desktop build's), answering the given page origin with CORS.
// With a data folder it keeps its counts there, and stats() reads them back as the server's own
// statistics command reports them (the totals line: served, impressions, counts, clicks).
export async function startAdServer({ origin, logFile, dataDir }) {
  const exe = path.join(repoRoot, "build", "debug", "tools", "house_ad_server", "house-ad-server");
  if (!fs.existsSync(exe)) fail(`no ad server at ${exe} (build the debug preset)`);
  const stats = () => {
    const report = execFileSync(exe, ["stats", "--data-dir", dataDir], { timeout: 10000 }).toString();
    const total = report.split("\n").find((line) => line.startsWith("total"));
    if (!total) fail(`the ad server's statistics have no totals line:\n${report}`);
    const [served, impressions, counts, clicks] = total.trim().split(/\s+/).slice(1, 5).map(Number);
    return { served, impressions, counts, clicks };
  };
  let lastError;
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    try {
      const key = `browser-test-${process.pid}`;
      const args = ["--port", String(port), "--api-key", key, "--cors-origin", origin, "--request-log", logFile];
      if (dataDir) args.push("--data-dir", dataDir);
      const server = await startServer(exe, args, { name: "house-ad-server" });
      return { ...server, port, key, url: `http://127.0.0.1:${port}`, stats };
    } catch (error) {
      lastError = error;
    }
  }
  throw lastError;
}

// A port of 127.0.0.1 that nothing listens on, as the system hands one out (a port drawn at
// random may be taken by another test or service running beside these).
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.unref();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The site served on a free port of 127.0.0.1 (tried a few times should one be taken), with the
// environment the page hands to the game (NAME=VALUE strings).
export async function serveSite(siteDir, environment = [], fixedPort = 0) {
  if (!fs.existsSync(path.join(siteDir, "index.html"))) fail(`no built site in ${siteDir} (cmake --build --preset web)`);
  let lastError;
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = fixedPort || (await freePort());
    try {
      const args = [path.join(repoRoot, "scripts", "serve-web"), "--port", String(port), "--dir", siteDir];
      for (const item of environment) args.push("--environment", item);
      const server = await startServer("python3", args, { name: "serve-web" });
      return { ...server, url: `http://127.0.0.1:${port}/` };
    } catch (error) {
      lastError = error;
    }
  }
  throw lastError;
}

export class Browser {
  // A chromium with a profile folder of its own (kept between launches when the test asks).
  static async launch({ profileDir, viewport = { width: 1280, height: 800 }, offline = false } = {}) {
    const dir = profileDir || fs.mkdtempSync(path.join(os.tmpdir(), "sp-web-profile-"));
    const context = await chromium.launchPersistentContext(dir, {
      executablePath: findChromium(),
      headless: true,
      viewport,
      hasTouch: true,
      offline,
      timeout: 30000,
      args: ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--autoplay-policy=user-gesture-required"],
    });
    context.setDefaultTimeout(30000);
    const browser = new Browser(context, dir, !profileDir);
    Browser.open.add(browser);
    return browser;
  }

  // Browsers still open, for the pictures taken when a case fails.
  static open = new Set();

  static async screenshotAll(stem) {
    const files = [];
    for (const browser of Browser.open) {
      const page = browser.context.pages()[0];
      if (!page) continue;
      const file = `${stem}-${files.length}.png`;
      if (await page.screenshot({ path: file, timeout: 5000 }).then(() => true, () => false)) files.push(file);
    }
    return files;
  }

  constructor(context, profileDir, ownsProfile) {
    this.context = context;
    this.profileDir = profileDir;
    this.ownsProfile = ownsProfile;
    this.problems = [];
    this.expectedFailures = [];
    this.console = [];
  }

  // Requests the test expects to fail (a server it stopped, the network cut), by URL pattern.
  expectFailures(pattern) {
    this.expectedFailures.push(pattern);
  }

  async open(url) {
    const page = this.context.pages()[0] || (await this.context.newPage());
    this.watch(page);
    await page.goto(url, { waitUntil: "load", timeout: 30000 });
    return new GamePage(page, this);
  }

  watch(page) {
    if (page.spWatched) return;
    page.spWatched = true;
    page.on("pageerror", (error) => this.problems.push(`page error: ${error.message}`));
    page.on("crash", () => this.problems.push("the page crashed"));
    page.on("console", (message) => {
      this.console.push(`${message.type()}: ${message.text()}`);
      if (message.type() === "error" && !/Failed to load resource/.test(message.text())) {
        this.problems.push(`console error: ${message.text()}`);
      }
      // The game's runtime ending (an abort, a trap, an exception in a worker) shows as text.
      if (/Aborted\(|worker sent an error|RuntimeError|Uncaught /.test(message.text())) {
        this.problems.push(`the game stopped: ${message.text()}`);
      }
    });
    page.on("requestfailed", (request) => {
      const url = request.url();
      if (this.expectedFailures.some((pattern) => pattern.test(url))) return;
      this.problems.push(`request failed: ${url} (${request.failure()?.errorText})`);
    });
  }

  // The tabs the game opens from now on, as { url, hasOpener } once each has loaded. Outside
  // addresses are answered here with an empty page: the test never leaves the machine.
  async recordNewTabs() {
    const tabs = [];
    await this.context.route((url) => url.hostname !== "127.0.0.1", (route) =>
      route.fulfill({ status: 200, contentType: "text/html", body: "<!doctype html><title>outside</title>" }));
    this.context.on("page", async (page) => {
      const tab = { url: "", hasOpener: null };
      tabs.push(tab);
      await page.waitForLoadState("load").catch(() => {});
      tab.url = page.url();
      tab.hasOpener = await page.evaluate(() => window.opener !== null).catch(() => null);
    });
    return tabs;
  }

  checkNoProblems() {
    if (this.problems.length) fail("the page reported problems:\n  " + this.problems.join("\n  "));
  }

  async close() {
    Browser.open.delete(this);
    await this.context.close().catch(() => {});
    if (this.ownsProfile) removeProfile(this.profileDir);
  }

  // Ends the browser as a crash would: SIGKILL, no clean shutdown, nothing flushed by chromium.
  async kill() {
    const pid = findProfilePid(this.profileDir);
    if (!pid) fail("cannot find the browser's process to kill");
    process.kill(pid, "SIGKILL");
    Browser.open.delete(this);
    await this.context.close().catch(() => {});
  }
}

// A killed browser's helpers may still write into the profile for a moment.
export function removeProfile(dir) {
  try {
    fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (error) {
    console.warn(`left the browser profile ${dir}: ${error.message}`);
  }
}

function findProfilePid(profileDir) {
  const out = execFileSync("ps", ["-eo", "pid,args"]).toString();
  for (const line of out.split("\n")) {
    if (line.includes(`--user-data-dir=${profileDir}`) && !line.includes("--type=")) return Number(line.trim().split(/\s+/)[0]);
  }
  return 0;
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// One tree line: PATH TAB ACTIVE [TAB X,Y,W,H [TAB TEXT [TAB SPRITE TAB R,G,B,A]]].
function parseTree(dump) {
  const nodes = new Map();
  for (const line of dump.split("\n")) {
    if (!line) continue;
    const [p, active, rect, text, sprite, colour] = line.split("\t");
    const node = { path: p, active: active === "1", text: text ?? "", sprite: sprite ?? "", colour: colour ?? "" };
    if (rect) {
      const [x, y, w, h] = rect.split(",").map(Number);
      node.rect = { x, y, w, h };
    }
    nodes.set(p, node);
  }
  return nodes;
}

export class GamePage {
  constructor(page, browser) {
    this.page = page;
    this.browser = browser;
  }

  async tree() {
    return parseTree(await this.page.evaluate(() => Module.ccall("sp_tree_dump", "string")));
  }

  async node(p) {
    return (await this.tree()).get(p);
  }

  // Waits until the condition on the tree holds; fails after timeoutMs with what was asked.
  // The default wait leaves room for a loaded machine (a 2-core CI runner building beside it).
  async waitFor(what, condition, timeoutMs = 45000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      this.browser.checkNoProblems();
      let tree = null;
      try {
        tree = await this.tree();
      } catch {}
      if (tree && condition(tree)) return tree;
      if (Date.now() > deadline) fail(`timed out after ${timeoutMs} ms waiting for ${what}`);
      await sleep(100);
    }
  }

  async waitForActive(p, timeoutMs) {
    const tree = await this.waitFor(`${p} to be shown`, (t) => t.get(p)?.active && t.get(p)?.rect, timeoutMs);
    return tree.get(p);
  }

  // The game's pointer space (device pixels, origin bottom-left) to the page's CSS pixels.
  async toPage(x, y) {
    const { height, ratio } = await this.page.evaluate(() => ({ height: Module.canvas.height, ratio: window.devicePixelRatio }));
    return { x: x / ratio, y: (height - y) / ratio };
  }

  async centre(node) {
    return this.toPage(node.rect.x + node.rect.w / 2, node.rect.y + node.rect.h / 2);
  }

  async touch(type, points) {
    const cdp = await this.cdp();
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i })) });
  }

  async cdp() {
    if (!this.session) this.session = await this.page.context().newCDPSession(this.page);
    return this.session;
  }

  async tap(p) {
    const node = await this.waitForActive(p);
    const at = await this.centre(node);
    await this.touch("touchStart", [at]);
    await sleep(50);
    await this.touch("touchEnd", []);
  }

  // A finger drag from one object's centre to another's, in small steps over a few frames.
  async drag(fromPath, toPath, steps = 12) {
    const tree = await this.tree();
    const from = await this.centre(tree.get(fromPath));
    const to = await this.centre(tree.get(toPath));
    await this.touch("touchStart", [from]);
    await sleep(60);
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await this.touch("touchMove", [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
      await sleep(20);
    }
    await sleep(60);
    await this.touch("touchEnd", []);
  }

  // The canvas's pixels at a 5x5 grid of points inside a node's rectangle, as [r, g, b, a]s.
  async pixelsIn(node) {
    const shot = await this.page.screenshot();
    const pixels = [];
    for (let i = 1; i <= 5; i++) {
      for (let j = 1; j <= 5; j++) {
        const at = await this.toPage(node.rect.x + (node.rect.w * i) / 6, node.rect.y + (node.rect.h * j) / 6);
        pixels.push(samplePng(shot, at));
      }
    }
    return pixels;
  }

  async storageSettled(timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    while (await this.page.evaluate(() => Module.spStorage.pending())) {
      if (Date.now() > deadline) fail("the browser's store did not finish saving");
      await sleep(50);
    }
  }

  log() {
    return this.browser.console.join("\n");
  }
}

// Reads one pixel of a PNG screenshot (8-bit RGBA or RGB, as chromium writes them).
import zlib from "node:zlib";
export function samplePng(buffer, { x, y }) {
  const width = buffer.readUInt32BE(16);
  const colourType = buffer[25];
  const channels = colourType === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("ascii", at + 4, at + 8);
    if (type === "IDAT") chunks.push(buffer.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels + 1;
  const row = Math.round(y);
  // Undo the row filters up to the wanted row.
  let previous = Buffer.alloc(width * channels);
  let current;
  for (let r = 0; r <= row; r++) {
    const filter = raw[r * stride];
    const line = raw.subarray(r * stride + 1, (r + 1) * stride);
    current = Buffer.alloc(line.length);
    for (let i = 0; i < line.length; i++) {
      const a = i >= channels ? current[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      current[i] = value & 255;
    }
    previous = current;
  }
  const at = Math.round(x) * channels;
  return [current[at], current[at + 1], current[at + 2], channels === 4 ? current[at + 3] : 255];
}
