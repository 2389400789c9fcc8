// The browser tests: node tests/web/run.mjs --site DIR CASE. Each case drives the browser build
// in Debian's chromium (headless) against a server of its own on 127.0.0.1, and ends with
// status 0 when it passed, 1 with the reason otherwise. ctest runs each case as a test.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Browser, fail, removeProfile, serveSite, sleep } from "./harness.mjs";
import * as flows from "./flows.mjs";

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

const cases = {
  // Tap Play, complete the first picture of each mode by dragging its pieces, see the success
  // panel in the tree and in the pixels.
  async modes({ site }) {
    await withBrowser({}, async (browser) => {
      for (const mode of ["shapeByShape", "hiddenShape", "special"]) {
        const game = await browser.open(`${site.url}?no-offline&args=--verbose`);
        await flows.waitForHome(game);
        const board = await flows.openFirstPicture(game, mode);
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
};

async function main() {
  const args = process.argv.slice(2);
  const siteAt = args.indexOf("--site");
  const siteDir = siteAt >= 0 ? args[siteAt + 1] : path.join(process.cwd(), "build", "web", "site");
  const name = args.filter((a, i) => !a.startsWith("--") && args[i - 1] !== "--site")[0];
  if (!cases[name]) fail(`no case named "${name}" (cases: ${Object.keys(cases).join(", ")})`);
  const site = await serveSite(siteDir);
  const timer = setTimeout(() => {
    console.error(`${name}: gave up after 240 s`);
    process.exit(1);
  }, 240000);
  caseName = name;
  try {
    await cases[name]({ site });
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
