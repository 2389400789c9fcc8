// The in-house network's traffic from the browser build, counted by the local ad server the test
// starts (its statistics): the third full-screen show of the installation is an in-house
// interstitial, which posts one impression and one count; its banner leads to the creative's
// install page in a new tab only after the parental question, and only then posts one click.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fail, freePort, serveSite, sleep, startAdServer } from "./harness.mjs";
import * as flows from "./flows.mjs";
import { expectNoNewTab, newTab } from "./outside_links.mjs";

const HOME = "Canvas/homePanel/safeArea/backgroundUI";
const FRAMES = "Canvas/FramePanel/scollRect/Viewport/Content/frames_";
const NETWORK_AD = "AdOverlay/FullScreen";
const HOUSE_INTER = "AdsManager/Interstitials ads landscape";

// The page's console since line `from`.
const logSince = (game, from) => game.browser.console.slice(from).join("\n");

async function waitForLog(game, from, text, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  while (!logSince(game, from).includes(text)) {
    if (Date.now() > deadline) fail(`the game's log has no "${text}"`);
    await sleep(200);
  }
}

// Waits until the server's counts are as wanted (they are posted as the ad shows or opens).
async function waitForStats(ads, wanted, when) {
  const deadline = Date.now() + 20000;
  for (;;) {
    const stats = ads.stats();
    if (Object.entries(wanted).every(([k, v]) => stats[k] === v)) return stats;
    if (Date.now() > deadline) fail(`${when}: the ad server counted ${JSON.stringify(stats)}, not ${JSON.stringify(wanted)}`);
    await sleep(300);
  }
}

// A rewarded video of the ad network for a frame, watched past its countdown; its reward claimed.
async function watchNetworkVideo(game, button) {
  await game.tap(button);
  await game.waitForActive(`${NETWORK_AD}/CloseButton`);
  await sleep(6000);
  await flows.closeAd(game);
  await flows.tapThrough(game, "Canvas/RewardPanel/claimBtn");
}

// The install address the server lists for a creative's title, asked as the game asks.
async function installUrlOf(ads, title) {
  const answer = await fetch(`${ads.url}/api/v1/ad-get/?access_token=${ads.key}`, {
    method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ device_id: "browser-test", country_code: "Unknow", os_system: "Emscripten" }),
  }).then((r) => r.json());
  const creative = (answer.data || []).find((c) => c.title === title);
  if (!creative) fail(`the ad server lists no creative titled "${title}"`);
  return creative.install_url;
}

export function trafficCases({ withBrowser }) {
  return {
    async houseTraffic({ siteDir }) {
      const sitePort = await freePort();
      const origin = `http://127.0.0.1:${sitePort}`;
      const logFile = path.join(os.tmpdir(), `sp-web-house-traffic-${process.pid}.jsonl`);
      const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "sp-web-ad-server-"));
      const ads = await startAdServer({ origin, logFile, dataDir });
      const site = await serveSite(siteDir, [`HOUSE_AD_URL=${ads.url}/api/v1`, `HOUSE_AD_API_KEY=${ads.key}`], sitePort);
      try {
        await withBrowser({}, async (browser) => {
          const tabs = await browser.recordNewTabs();
          // Shows 1 and 2: the ad network's rewarded videos for two frames. Claiming a frame
          // saves, and with it the show counter.
          let game = await browser.open(`${site.url}?no-offline&args=--verbose`);
          await flows.waitForHome(game);
          await waitForLog(game, 0, "[Ads.Admob.RewardedVideo] OnAdLoaded.");
          await flows.tapThrough(game, `${HOME}/frameBtn`);
          for (const frame of [1, 2]) await watchNetworkVideo(game, `${FRAMES}${frame}/watchAdsBtn`);
          await game.storageSettled();

          // Show 3, in the next run (no pause between shows yet): the in-house interstitial.
          const runStart = browser.console.length;
          await game.page.reload();
          await flows.waitForHome(game);
          await waitForLog(game, runStart, "Request ads assets success:");
          await flows.tapThrough(game, `${HOME}/settingBtn`);
          await game.tap("Canvas/SettingPanel/box/homeBtn");
          const title = (await game.waitForActive(`${HOUSE_INTER}/InfoBar/nameText`)).text;
          await waitForStats(ads, { impressions: 1, counts: 1, clicks: 0 }, "the in-house interstitial shown");

          await game.tap(`${HOUSE_INTER}/MediaArea/bannerImage`);
          await game.waitForActive(flows.QUESTION);
          await game.tap(`${flows.QUESTION}/backBtn`);
          await expectNoNewTab(tabs, 0, "the question backed out of");
          if (ads.stats().clicks !== 0) fail("a click was counted with the question backed out of");

          await game.tap(`${HOUSE_INTER}/MediaArea/bannerImage`);
          await flows.answerQuestion(game, true);
          const tab = await newTab(tabs, 0, "the banner with the question answered");
          const wanted = await installUrlOf(ads, title);
          if (tab.url !== wanted) fail(`the banner of "${title}" opened ${tab.url}, not ${wanted}`);
          const stats = await waitForStats(ads, { impressions: 1, counts: 1, clicks: 1 }, "the banner clicked");
          console.log(`houseTraffic: "${title}" opened ${tab.url}; the server counted ${JSON.stringify(stats)}`);
          browser.checkNoProblems();
        });
      } finally {
        await site.stop();
        await ads.stop();
        fs.rmSync(logFile, { force: true });
        fs.rmSync(dataDir, { recursive: true, force: true });
      }
    },
  };
}
