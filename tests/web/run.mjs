// The browser tests: node tests/web/run.mjs --site DIR CASE. Each case drives the browser build
// in Debian's chromium (headless) against a server of its own on 127.0.0.1, and ends with
// status 0 when it passed, 1 with the reason otherwise. ctest runs each case as a test.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Browser, fail, freePort, removeProfile, serveSite, sleep, startAdServer } from "./harness.mjs";
import * as flows from "./flows.mjs";
import { videoCases } from "./video_ads.mjs";
import { linkCases } from "./outside_links.mjs";
import { trafficCases } from "./house_ad_traffic.mjs";
import { penCases } from "./pen_input.mjs";

// The game asks the local in-house ad server for ads; a case without one expects those to fail.
const AD_SERVER = /^http:\/\/127\.0\.0\.1:8750\//;

// Runs fn with a browser; a failure leaves a picture of the page in the temporary folder.
async function withBrowser(options, fn) {
  const browser = await Browser.launch(options);
  browser.expectFailures(AD_SERVER);
  try {
    return await fn(browser);
  } catch (error) {
    const shots = await Browser.screenshotAll(path.join(os.tmpdir(), `sp-web-${caseName}-failed`));
    if (shots.length) console.error(`the page at the failure: ${shots.join(", ")}`);
    throw error;
  } finally {
    await browser.close();
  }
}

let caseName = "";

// What the in-house ad server was asked, from its request log.
function serverRequests(logFile) {
  if (!fs.existsSync(logFile)) return [];
  return fs.readFileSync(logFile, "utf8").split("\n").filter((l) => l).map((l) => JSON.parse(l));
}

const cases = {
  // Tap Play, complete the first picture of each mode by dragging its pieces, see the success
  // panel in the tree and in the pixels.
  async modes({ site }) {
    await withBrowser({}, async (browser) => {
      for (const mode of ["shapeByShape", "hiddenShape", "special"]) {
        const game = await browser.open(`${site.url}?no-offline&args=--verbose`);
        await flows.waitForHome(game);
        // Sound starts with the first tap: browsers refuse (and complain of) earlier audio.
        const audio = () => game.page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
        if ((await audio()) !== "none") fail(`${mode}: the sound output opened before the first tap`);
        const board = await flows.openFirstPicture(game, mode);
        if ((await audio()) !== "running") fail(`${mode}: the sound output is ${await audio()} after the taps`);
        const drags = await flows.completePicture(game, board);
        // The success panel's next button is drawn green (once its entrance tween has run), or
        // the reward panel's claim button when a frame was earned and its panel came on top.
        await game.waitForActive("Canvas/SuccesPanel/mainPage/nextBtn");
        const deadline = Date.now() + 8000;
        for (;;) {
          const tree = await game.tree();
          const reward = tree.get("Canvas/RewardPanel/claimBtn");
          const button = reward?.active ? reward : tree.get("Canvas/SuccesPanel/mainPage/nextBtn");
          const pixels = await game.pixelsIn(button);
          const green = pixels.filter(([r, g, b]) => g > r + 30 && g > b + 30).length;
          if (green >= pixels.length / 3) break;
          if (Date.now() > deadline) fail(`${mode}: the success panel's next button is not drawn green (${green} of ${pixels.length} points)`);
          await sleep(250);
        }
        if (mode === "hiddenShape" && !game.log().includes(`InGameContent1: hidden pieces of ${board}`)) {
          fail("hiddenShape: the game's log has no draw of the hidden pieces");
        }
        console.log(`${mode}: ${board} completed in ${drags} drags`);
      }
      browser.checkNoProblems();
    });
  },

  // A completed picture stays completed after a reload, and after the browser is killed.
  async progress({ site }) {
    const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), "sp-web-profile-"));
    try {
      let browser = await Browser.launch({ profileDir });
      browser.expectFailures(AD_SERVER);
      let game = await browser.open(`${site.url}?no-offline`);
      await flows.waitForHome(game);
      await flows.openFirstList(game, "shapeByShape");
      if (await flows.isCompletedInList(game, 0)) fail("a fresh profile shows the first picture completed");
      await game.page.reload();
      await flows.waitForHome(game);
      const board = await flows.openFirstPicture(game, "shapeByShape");
      await flows.completePicture(game, board);
      await sleep(1000);
      await game.storageSettled();

      await game.page.reload();
      await flows.waitForHome(game);
      await flows.openFirstList(game, "shapeByShape");
      if (!(await flows.isCompletedInList(game, 0))) fail(`${board} is not completed after a reload`);
      browser.checkNoProblems();

      await browser.kill();
      browser = await Browser.launch({ profileDir });
      browser.expectFailures(AD_SERVER);
      game = await browser.open(`${site.url}?no-offline`);
      await flows.waitForHome(game);
      await flows.openFirstList(game, "shapeByShape");
      if (!(await flows.isCompletedInList(game, 0))) fail(`${board} is not completed after the browser was killed`);
      browser.checkNoProblems();
      await browser.close();
    } finally {
      removeProfile(profileDir);
    }
  },

  // The in-house chain through the browser against a local ad server: IP lookup, token,
  // ad-get, the creative's media, and the default creative kept in the browser's store.
  async houseAds({ siteDir }) {
    const sitePort = await freePort();
    const origin = `http://127.0.0.1:${sitePort}`;
    const logFile = path.join(os.tmpdir(), `sp-web-house-ads-${process.pid}.jsonl`);
    const ads = await startAdServer({ origin, logFile });
    const site = await serveSite(siteDir, [`HOUSE_AD_URL=${ads.url}/api/v1`, `HOUSE_AD_API_KEY=${ads.key}`], sitePort);
    try {
      await withBrowser({}, async (browser) => {
        const game = await browser.open(`${site.url}?no-offline&args=--verbose`);
        await flows.waitForHome(game);
        const wanted = ["ip", "token", "ad-get", "media"];
        const deadline = Date.now() + 60000;
        let seen = new Set();
        for (;;) {
          for (const line of serverRequests(logFile)) {
            if (line.status === 200) seen.add(line.command || line.route);
          }
          if (wanted.every((w) => seen.has(w))) break;
          if (Date.now() > deadline) fail(`the ad server saw ${[...seen].join(", ") || "nothing"}, not all of ${wanted.join(", ")}`);
          await sleep(250);
        }
        // The creative is kept for the next run in the data folder (IndexedDB).
        const deadline2 = Date.now() + 30000;
        let files = await game.page.evaluate(() => FS.readdir("/data"));
        while (!["default_icon.png", "default_banner.png"].every((f) => files.includes(f))) {
          if (Date.now() > deadline2) fail(`the default creative was not kept: /data holds ${files.join(", ")}`);
          await sleep(250);
          files = await game.page.evaluate(() => FS.readdir("/data"));
        }
        if (!game.log().includes("Get token success")) fail("the game's log has no token from the ad server");
        console.log(`houseAds: the server answered ${[...seen].join(", ")}; /data keeps ${files.filter((f) => f.startsWith("default_")).join(", ")}`);
        browser.checkNoProblems();
      });
    } finally {
      await site.stop();
      await ads.stop();
      fs.rmSync(logFile, { force: true });
    }
  },

  // A second tab of the game is a second instance: it plays, says it does not save, and
  // leaves the first tab's store alone.
  async secondTab({ site }) {
    await withBrowser({}, async (browser) => {
      const first = await browser.open(`${site.url}?no-offline`);
      await flows.waitForHome(first);
      const page = await browser.context.newPage();
      browser.watch(page);
      await page.goto(`${site.url}?no-offline`);
      const second = new (first.constructor)(page, browser);
      await flows.waitForHome(second);
      const owners = [await first.page.evaluate(() => Module.spStorage.ownsData),
        await second.page.evaluate(() => Module.spStorage.ownsData)];
      if (owners[0] !== true || owners[1] !== false) fail(`tabs owning the store: ${owners.join(", ")} (want true, false)`);
      if (!/runs without saving progress/.test(browser.console.join("\n"))) {
        fail("the second tab did not say that it plays without saving");
      }
      const board = await flows.openFirstPicture(second, "shapeByShape");
      await flows.completePicture(second, board);
      console.log(`secondTab: ${board} played in the second tab without saving`);
      browser.checkNoProblems();
    });
  },

  // A browser that refuses storage (here: no IndexedDB at all, as some private modes do): one
  // clear line, and the game plays.
  async storageRefused({ site }) {
    await withBrowser({}, async (browser) => {
      await browser.context.addInitScript(() => {
        Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
      });
      const game = await browser.open(`${site.url}?no-offline`);
      await flows.waitForHome(game);
      const board = await flows.openFirstPicture(game, "shapeByShape");
      await flows.completePicture(game, board);
      const lines = browser.console.filter((line) => line.includes("Progress is not saved in this browser"));
      if (lines.length !== 1) fail(`want one line saying progress is not saved, got ${lines.length}`);
      console.log(`storageRefused: ${board} played; the page said: ${lines[0]}`);
      browser.checkNoProblems();
    });
  },

  // With the service worker in place and the network cut, a reload starts the game.
  async offline({ site }) {
    await withBrowser({}, async (browser) => {
      const game = await browser.open(site.url);
      await flows.waitForHome(game);
      const ready = await game.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        return registration.active !== null;
      });
      if (!ready) fail("the service worker did not become active");
      await game.page.reload();
      await flows.waitForHome(game);
      if (!(await game.page.evaluate(() => navigator.serviceWorker.controller !== null))) {
        fail("the reloaded page is not controlled by the service worker");
      }
      browser.expectFailures(/./);  // with the network cut, everything outside the cache fails
      await browser.context.setOffline(true);
      await game.page.reload();
      await flows.waitForHome(game);
      console.log("offline: the home screen came from the service worker's cache");
      browser.checkNoProblems();
    });
  },

  ...videoCases,
  ...linkCases({ withBrowser }),
  ...trafficCases({ withBrowser }),
  ...penCases({ withBrowser }),
};

async function main() {
  const args = process.argv.slice(2);
  const siteAt = args.indexOf("--site");
  const siteDir = siteAt >= 0 ? args[siteAt + 1] : path.join(process.cwd(), "build", "web", "site");
  const name = args.filter((a, i) => !a.startsWith("--") && args[i - 1] !== "--site")[0];
  if (!cases[name]) fail(`no case named "${name}" (cases: ${Object.keys(cases).join(", ")})`);
  const site = await serveSite(siteDir);
  site.dir = siteDir;
  const timer = setTimeout(() => {
    console.error(`${name}: gave up after 240 s`);
    process.exit(1);
  }, 240000);
  caseName = name;
  try {
    await cases[name]({ site, siteDir });
    console.log(`${name}: passed`);
  } finally {
    clearTimeout(timer);
    await site.stop();
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
