// Whole-page figures of the browser build in Debian's chromium (headless, no GPU: WebGL runs on
// SwiftShader), printed as a table:
//   transfer   bytes on the wire of a first visit (compressed as the server sends them), by part:
//              code (.js, .wasm), content (.data: sprites, sounds, the rest, each compressed
//              alone from build/web/content-web), page (html, icons)
//   start      navigation to the home screen's first frame: cold (empty profile) and warm
//              (the service worker's cache), median of RUNS
//   drag       per-frame time of the game while a piece is dragged (the animation frame's
//              callback) and the interval between frames, median and p95, at 1280x800 and
//              2048x1536, for SDL's renderer on WebGL and for the engine's frames on a 2D canvas
//   video      the in-house rewarded video from a local ad server (the ad network without fill):
//              the creatives' media on the wire, the time from the tap on the offer to the
//              video's first frame copied out of the browser's decoder, and, for every video
//              element of the page (the download checks too), its creation to its first frame
//   memory     the page's JavaScript heap and the game's WebAssembly memory after ten pictures
// Usage: node bench/web/measure.mjs [--site build/web/site] [--runs 5] [--parts transfer,start,drag,video,memory]
// The desktop's headless figure for the same drag: bench/web/desktop_drag (same table format).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import os from "node:os";
import { Browser, freePort, serveSite, sleep, startAdServer } from "../../tests/web/harness.mjs";
import * as flows from "../../tests/web/flows.mjs";
import { openVideoOffer, waitForCheckedVideos, watchOffer } from "../../tests/web/video_ads.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const siteDir = path.resolve(option("--site", "build/web/site"));
const runs = Number(option("--runs", "5"));
const parts = new Set(option("--parts", "transfer,start,drag,video,memory").split(","));

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN; };
const p95 = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.ceil(s.length * 0.95) - 1)] : NaN; };
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;

// Times every animation frame's callback (the game's frame) and the frames' spacing; marks the
// first frame after the game's runtime started.
const FRAME_PROBE = `(() => {
  const original = window.requestAnimationFrame.bind(window);
  window.spProbe = { work: [], stamps: [], firstFrameAt: 0, recording: false };
  window.requestAnimationFrame = (callback) => original((stamp) => {
    const begin = performance.now();
    callback(stamp);
    const end = performance.now();
    const probe = window.spProbe;
    if (!probe.firstFrameAt && window.Module && Module.calledRun) probe.firstFrameAt = end;
    if (probe.recording) { probe.work.push(end - begin); probe.stamps.push(stamp); }
  });
})();`;

async function launch(viewport, profileDir) {
  const browser = await Browser.launch({ viewport, profileDir });
  browser.expectFailures(/./);  // no ad server here: its requests fail, as they may offline
  await browser.context.addInitScript(FRAME_PROBE);
  return browser;
}

async function transfer(site) {
  const browser = await launch({ width: 1280, height: 800 });
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Network.enable");
  const urls = new Map();
  const sizes = new Map();
  cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
  cdp.on("Network.loadingFinished", (e) => sizes.set(e.requestId, e.encodedDataLength));
  const game = await browser.open(`${site.url}?no-offline`);
  await flows.waitForHome(game, 60000);
  await sleep(500);
  const parts = { code: 0, content: 0, page: 0 };
  for (const [id, bytes] of sizes) {
    const url = urls.get(id) || "";
    if (/\.(js|wasm)(\?|$)/.test(url)) parts.code += bytes;
    else if (/\.data(\?|$)/.test(url)) parts.content += bytes;
    else if (url.startsWith(site.url)) parts.page += bytes;
  }
  await browser.close();
  // The content's parts, compressed one by one as a server would the whole file.
  const content = { sprites: 0, sounds: 0, other: 0 };
  const root = path.join(path.dirname(siteDir), "content-web");
  for (const file of walk(root)) {
    if (/contact_sheet|CMakeFiles|\.cmake$/.test(file)) continue;
    const bytes = zlib.gzipSync(fs.readFileSync(file), { level: 6 }).length;
    const rel = path.relative(root, file);
    if (rel.startsWith("sprites")) content.sprites += bytes;
    else if (rel.startsWith("sounds")) content.sounds += bytes;
    else content.other += bytes;
  }
  return { ...parts, total: parts.code + parts.content + parts.page, contentParts: content };
}

function* walk(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) yield* walk(full);
    else yield full;
  }
}

async function startTimes(site) {
  const cold = [], warm = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launch({ width: 1280, height: 800 });
    const game = await browser.open(site.url);
    await flows.waitForHome(game, 60000);
    cold.push(await firstFrame(game));
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    await game.page.reload();
    await flows.waitForHome(game, 60000);
    await game.page.reload();  // controlled by the service worker from here on
    await flows.waitForHome(game, 60000);
    warm.push(await firstFrame(game));
    await browser.close();
  }
  return { cold: median(cold), warm: median(warm) };
}

async function firstFrame(game) {
  return game.page.evaluate(() => {
    const nav = performance.getEntriesByType("navigation")[0];
    return window.spProbe.firstFrameAt - (nav ? nav.startTime : 0);
  });
}

async function dragFrames(site, viewport, renderer) {
  const browser = await launch(viewport);
  const game = await browser.open(`${site.url}?no-offline&renderer=${renderer}`);
  await flows.waitForHome(game, 60000);
  const board = await flows.openFirstPicture(game, "shapeByShape");
  await sleep(1500);
  const tree = await game.tree();
  const piece = [...tree.keys()].find((p) => p.includes("/puzzleScrollZonePb/") && p.split("/").length === 7 && tree.get(p).active);
  const from = await game.centre(tree.get(piece));
  await game.touch("touchStart", [from]);
  await game.page.evaluate(() => { spProbe.work = []; spProbe.stamps = []; spProbe.recording = true; });
  // Two seconds of a finger going round in a circle above the board.
  for (let i = 0; i < 120; i++) {
    const a = (i / 60) * Math.PI * 2;
    await game.touch("touchMove", [{ x: viewport.width / 2 + Math.cos(a) * viewport.width * 0.2, y: viewport.height / 2 + Math.sin(a) * viewport.height * 0.2 }]);
    await sleep(16);
  }
  const probe = await game.page.evaluate(() => { spProbe.recording = false; return { work: spProbe.work, stamps: spProbe.stamps }; });
  await game.touch("touchEnd", []);
  await browser.close();
  const intervals = probe.stamps.slice(1).map((t, i) => t - probe.stamps[i]);
  return { board, frames: probe.work.length, workMedian: median(probe.work), workP95: p95(probe.work), intervalMedian: median(intervals), intervalP95: p95(intervals) };
}

// Each video element of the page from its creation to the first frame drawn out of it (the
// decoder's copy onto its canvas).
const VIDEO_PROBE = `(() => {
  window.spVideoProbe = [];
  const create = document.createElement.bind(document);
  document.createElement = (name, options) => {
    const element = create(name, options);
    if (String(name).toLowerCase() === "video") spVideoProbe.push({ element, createdAt: performance.now(), firstFrameAt: 0 });
    return element;
  };
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (source, ...rest) {
    const entry = spVideoProbe.find((e) => e.element === source);
    if (entry && !entry.firstFrameAt) entry.firstFrameAt = performance.now();
    return draw.call(this, source, ...rest);
  };
})();`;

async function videoAd() {
  const sitePort = await freePort();
  const logFile = path.join(os.tmpdir(), `sp-bench-video-${process.pid}.jsonl`);
  const ads = await startAdServer({ origin: `http://127.0.0.1:${sitePort}`, logFile });
  const adSite = await serveSite(siteDir, [`HOUSE_AD_URL=${ads.url}/api/v1`, `HOUSE_AD_API_KEY=${ads.key}`, "SP_ADS_FILL_RATE=0"], sitePort);
  const tapToFrame = [], elementToFrame = [];
  const media = { video: 0, pictures: 0 };
  try {
    for (let i = 0; i < runs; i++) {
      const browser = await launch({ width: 1280, height: 800 });
      await browser.context.addInitScript(VIDEO_PROBE);
      const page = browser.context.pages()[0] || (await browser.context.newPage());
      const cdp = await browser.context.newCDPSession(page);
      await cdp.send("Network.enable");
      const urls = new Map();
      cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
      cdp.on("Network.loadingFinished", (e) => {
        const url = urls.get(e.requestId) || "";
        if (i === 0 && url.startsWith(ads.url) && url.includes("/media/")) media[/\.mp4$/.test(url) ? "video" : "pictures"] += e.encodedDataLength;
      });
      const game = await browser.open(`${adSite.url}?no-offline&args=--verbose`);
      await flows.waitForHome(game, 60000);
      await waitForCheckedVideos(game, 0);
      await openVideoOffer(game, 0);
      const tappedAt = await game.page.evaluate(() => performance.now());
      await watchOffer(game);
      const deadline = Date.now() + 20000;
      let probe;
      for (;;) {
        probe = await game.page.evaluate(() => spVideoProbe.map(({ createdAt, firstFrameAt }) => ({ createdAt, firstFrameAt })));
        const shown = probe.find((e) => e.createdAt > tappedAt && e.firstFrameAt > 0);
        if (shown) {
          tapToFrame.push(shown.firstFrameAt - tappedAt);
          break;
        }
        if (Date.now() > deadline) throw new Error("the ad's video showed no frame within 20 s");
        await sleep(50);
      }
      for (const e of probe) if (e.firstFrameAt > 0) elementToFrame.push(e.firstFrameAt - e.createdAt);
      await browser.close();
    }
  } finally {
    await adSite.stop();
    await ads.stop();
    fs.rmSync(logFile, { force: true });
  }
  return { media, tapToFrame: median(tapToFrame), elementToFrame: median(elementToFrame), elements: elementToFrame.length };
}

async function memoryAfterTenPictures(site) {
  const browser = await launch({ width: 1280, height: 800 });
  const game = await browser.open(`${site.url}?no-offline`);
  const cdp = await browser.context.newCDPSession(game.page);
  // Ten pictures in one visit: the first row of Shape by Shape's first topic (three pictures),
  // in turn, back to the list after each.
  await flows.waitForHome(game, 60000);
  await flows.openFirstList(game, "shapeByShape");
  let pictures = 0;
  while (pictures < 10) {
    const board = await flows.openFromList(game, pictures % 3);
    await flows.completePicture(game, board);
    pictures++;
    await sleep(1500);
    await flows.backToList(game);
  }
  await cdp.send("HeapProfiler.collectGarbage");
  const heap = await cdp.send("Runtime.getHeapUsage");
  const wasm = await game.page.evaluate(() => Module.HEAP8.length);
  await browser.close();
  return { pictures, jsHeapUsed: heap.usedSize, jsHeapTotal: heap.totalSize, wasmMemory: wasm };
}

function printVideo(v) {
  console.log(`video     in-house rewarded video: media ${kb(v.media.video + v.media.pictures)} (videos ${kb(v.media.video)}, icons and banners ${kb(v.media.pictures)}); tap on the offer to the first frame ${v.tapToFrame.toFixed(0)} ms (median of ${runs}); a video element to its first frame ${v.elementToFrame.toFixed(0)} ms (median of ${v.elements})`);
}

const site = await serveSite(siteDir);
try {
  console.log(`Load average before: ${fs.readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ")}`);
  const t = parts.has("transfer") && (await transfer(site));
  if (t) console.log(`transfer  total ${kb(t.total)}: code ${kb(t.code)}, content ${kb(t.content)} (sprites ${kb(t.contentParts.sprites)}, sounds ${kb(t.contentParts.sounds)}, other ${kb(t.contentParts.other)}), page ${kb(t.page)}`);
  const s = parts.has("start") && (await startTimes(site));
  if (s) console.log(`start     navigation to the home screen's first frame: cold ${s.cold.toFixed(0)} ms, warm ${s.warm.toFixed(0)} ms (median of ${runs})`);
  for (const renderer of parts.has("drag") ? ["sdl", "engine"] : []) {
    for (const viewport of [{ width: 1280, height: 800 }, { width: 2048, height: 1536 }]) {
      const d = await dragFrames(site, viewport, renderer);
      console.log(`drag      ${renderer.padEnd(6)} ${viewport.width}x${viewport.height}: frame work median ${d.workMedian.toFixed(2)} ms, p95 ${d.workP95.toFixed(2)} ms; interval median ${d.intervalMedian.toFixed(2)} ms, p95 ${d.intervalP95.toFixed(2)} ms (${d.frames} frames)`);
    }
  }
  if (parts.has("video")) printVideo(await videoAd());
  const m = parts.has("memory") && (await memoryAfterTenPictures(site));
  if (m) console.log(`memory    after ${m.pictures} pictures: JS heap ${kb(m.jsHeapUsed)} used of ${kb(m.jsHeapTotal)}, WebAssembly memory ${kb(m.wasmMemory)}`);
} finally {
  await site.stop();
}
