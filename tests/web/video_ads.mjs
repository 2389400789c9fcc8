// The in-house rewarded video in the browser: the creative's video, downloaded into the data
// folder (IndexedDB), plays on the canvas through the browser's own decoder, stops while the page
// is hidden; a damaged one fails with its log line and the ad goes on without it. Both end with
// the reward and the picture.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Browser, fail, freePort, samplePng, serveSite, sleep, startAdServer } from "./harness.mjs";
import * as flows from "./flows.mjs";

const FORMAT = "AdsManager/Video reward ads landscape";
const SURFACE = `${FORMAT}/MediaArea/bannerVideo`;
const REWARD_LINE = `${FORMAT}/close_Cover/close_RewardText`;
const CLOSE = `${FORMAT}/close_Cover/closeBtn`;
const OFFER = "Canvas/OpenSpecialPanel/watchAdsBtn";
const LIST_ITEM = "Canvas/inModeContent/safeArea/room/scrollView/viewport/content/item";

// The page's console since line `from` (the lines of this run of the game after a reload).
const logSince = (game, from) => game.browser.console.slice(from).join("\n");

// Waits until every video this run of the game downloaded has passed its check in the browser's
// decoder; the names of the files.
export async function waitForCheckedVideos(game, from) {
  const deadline = Date.now() + 60000;
  for (;;) {
    const files = await game.page.evaluate(() => FS.readdir("/data").filter((f) => f.startsWith("temp_video_")));
    const log = logSince(game, from);
    const checked = (log.match(/Download success: video clip/g) || []).length;
    if (files.length > 0 && checked >= files.length) return files;
    if (/Damaged video clip/.test(log)) fail("the browser's decoder refused a sample creative's video");
    if (Date.now() > deadline) fail(`the creatives' videos were not downloaded and checked (${files.length} files, ${checked} checked)`);
    await sleep(250);
  }
}

// From the home screen to the special-picture offer of list entry n.
export async function openVideoOffer(game, item) {
  for (const p of ["Canvas/homePanel/safeArea/playBtn", "Canvas/mode/safeArea/rightMode",
    "Canvas/topicMenu/safeArea/topics/content/topic0", `${LIST_ITEM}${item}`]) {
    await game.tap(p);
    await sleep(500);
  }
  await game.waitForActive(OFFER);
}

// Taps the offer: the rewarded video's surface.
export async function watchOffer(game) {
  await game.tap(OFFER);
  return game.waitForActive(SURFACE);
}

async function openVideoAd(game, item) {
  await openVideoOffer(game, item);
  return watchOffer(game);
}

// The canvas's colours along the video surface's middle line, over `seconds`, every 300 ms.
async function watchSurface(game, surface, seconds) {
  const samples = [];
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const shot = await game.page.screenshot();
    const line = [];
    for (let i = 1; i <= 12; i++) {
      const at = await game.toPage(surface.rect.x + (surface.rect.w * i) / 13, surface.rect.y + surface.rect.h / 2);
      line.push(samplePng(shot, at).slice(0, 3).join(","));
    }
    samples.push({ at: Date.now(), line: line.join(" ") });
    await sleep(300);
  }
  return samples;
}

const distinct = (samples) => new Set(samples.map((s) => s.line)).size;
const saturated = (samples) => samples.some((s) => s.line.split(" ").some((rgb) => {
  const [r, g, b] = rgb.split(",").map(Number);
  return Math.max(r, g, b) - Math.min(r, g, b) > 80;
}));

// The page hidden or shown as the browser does it: the visibility event, and no animation frames
// while hidden.
async function setPageHidden(game, hidden) {
  await game.page.evaluate((hide) => {
    Object.defineProperty(document, "visibilityState", { value: hide ? "hidden" : "visible", configurable: true });
    Object.defineProperty(document, "hidden", { value: hide, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
    if (hide) Module.pauseMainLoop();
    else Module.resumeMainLoop();
  }, hidden);
}

// Where the page's video elements are in their videos, and whether they are paused.
const videoClocks = (game) => game.page.evaluate(() =>
  Object.values(Module.spVideo.entries).filter((e) => e.video).map((e) => ({ time: e.video.currentTime, paused: e.video.paused })));

// Waits out the 30-second countdown, closes the ad with its reward, and opens the picture.
async function earnRewardAndPlay(game, item) {
  await game.waitForActive(REWARD_LINE, 60000);
  await game.tap(CLOSE);
  await game.waitFor("the ad to close", (t) => !t.get(FORMAT)?.active);
  await game.waitForActive("Canvas/RewardPanel/claimBtn");
  await game.tap("Canvas/RewardPanel/claimBtn");
  await sleep(500);
  return flows.openFromList(game, item);
}

export const videoCases = {
  async houseVideo({ siteDir }) {
    const sitePort = await freePort();
    const origin = `http://127.0.0.1:${sitePort}`;
    const logFile = path.join(os.tmpdir(), `sp-web-house-video-${process.pid}.jsonl`);
    const ads = await startAdServer({ origin, logFile });
    // The ad network has no fill, so the rewarded video is the in-house one.
    const site = await serveSite(siteDir, [`HOUSE_AD_URL=${ads.url}/api/v1`, `HOUSE_AD_API_KEY=${ads.key}`, "SP_ADS_FILL_RATE=0"], sitePort);
    const browser = await Browser.launch({});
    try {
      let game = await browser.open(`${site.url}?no-offline&args=--verbose`);
      await flows.waitForHome(game);
      await waitForCheckedVideos(game, 0);
      let surface = await openVideoAd(game, 0);
      // The sample video is 2 s long and loops: its frames keep changing past its end.
      const samples = await watchSurface(game, surface, 4.5);
      const early = samples.filter((s) => s.at - samples[0].at < 1800);
      const late = samples.filter((s) => s.at - samples[0].at > 2400);
      if (!saturated(samples)) fail(`the video surface shows no creative's colour: ${samples[0].line}`);
      if (distinct(early) < 2 || distinct(late) < 2) {
        fail(`the video's frames did not change on the canvas (${distinct(early)} distinct in its first 2 s, ${distinct(late)} after its end)`);
      }
      await setPageHidden(game, true);
      const hiddenAt = await videoClocks(game);
      await sleep(1000);
      const hiddenLater = await videoClocks(game);
      if (hiddenAt.length !== 1 || !hiddenLater[0].paused || hiddenLater[0].time !== hiddenAt[0].time) {
        fail(`the video went on while the page was hidden: ${JSON.stringify([hiddenAt, hiddenLater])}`);
      }
      await setPageHidden(game, false);
      if (distinct(await watchSurface(game, surface, 1.5)) < 2) fail("the video did not go on once the page was shown again");
      if (/VideoPlayer: /.test(game.log())) fail(`the video player reported a problem:\n${game.log().match(/.*VideoPlayer: .*/g).join("\n")}`);
      const board = await earnRewardAndPlay(game, 0);
      console.log(`houseVideo: ${distinct(samples)} different frames in ${samples.length} looks; after the reward, ${board} opened`);

      // A damaged file in the data folder (after its check): the player says why, the ad goes
      // on without a picture, and so does the game.
      const from = browser.console.length;
      await game.page.reload();
      await flows.waitForHome(game);
      const files = await waitForCheckedVideos(game, from);
      await game.page.evaluate((names) => {
        for (const name of names) FS.writeFile(`/data/${name}`, new Uint8Array(4096).map((_, i) => (i * 7919) & 255));
      }, files);
      surface = await openVideoAd(game, 1);
      const damaged = await watchSurface(game, surface, 2);
      const line = await (async () => {
        const deadline = Date.now() + 15000;
        for (;;) {
          const found = logSince(game, from).match(/.*VideoPlayer: cannot prepare \/data\/temp_video_\d+\.mp4: the browser cannot play it.*/);
          if (found) return found[0];
          if (Date.now() > deadline) fail("no log line for the damaged video");
          await sleep(250);
        }
      })();
      if (distinct(damaged) !== 1) fail("the damaged video's surface changed: something played");
      const board2 = await earnRewardAndPlay(game, 1);
      console.log(`houseVideo: a damaged video: "${line.replace(/^\w+: /, "")}"; after the reward, ${board2} opened`);
      browser.checkNoProblems();
    } catch (error) {
      const shot = path.join(os.tmpdir(), "sp-web-houseVideo-failed.png");
      if (await browser.context.pages()[0]?.screenshot({ path: shot }).then(() => true, () => false)) console.error(`the page at the failure: ${shot}`);
      throw error;
    } finally {
      await browser.close();
      await site.stop();
      await ads.stop();
      fs.rmSync(logFile, { force: true });
    }
  },
};
