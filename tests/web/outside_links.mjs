// Outside addresses from the browser build: the privacy page opens in a new tab, with no way back
// into the game's page, only once a grown-up answered the parental question; backing out of the
// question or answering it wrongly opens nothing.
import { fail, sleep } from "./harness.mjs";
import * as flows from "./flows.mjs";

const SETTINGS = "Canvas/homePanel/safeArea/backgroundUI/settingBtn";
const PRIVACY = "Canvas/SettingPanel/box/privacyBtn";
const PRIVACY_PAGE = "https://shape-puzzle.example/privacy";

// Fails when a tab opened since the list was `before` tabs long (given a moment to open).
export async function expectNoNewTab(tabs, before, when) {
  await sleep(1500);
  if (tabs.length !== before) fail(`${when}: a tab opened (${tabs.map((t) => t.url).join(", ")})`);
}

// Waits for the one tab opened since the list was `before` tabs long to load; that tab.
export async function newTab(tabs, before, when) {
  const deadline = Date.now() + 20000;
  while (tabs.length <= before || !tabs[before].url) {
    if (Date.now() > deadline) fail(`${when}: no tab opened`);
    await sleep(100);
  }
  await sleep(1000);
  if (tabs.length !== before + 1) fail(`${when}: ${tabs.length - before} tabs opened`);
  const tab = tabs[before];
  if (tab.hasOpener !== false) fail(`${when}: the new tab can reach back into the game (opener: ${tab.hasOpener})`);
  return tab;
}

export function linkCases({ withBrowser }) {
  return {
    async privacyLink({ site }) {
      await withBrowser({}, async (browser) => {
        const tabs = await browser.recordNewTabs();
        const game = await browser.open(`${site.url}?no-offline`);
        await flows.waitForHome(game);
        await flows.tapThrough(game, SETTINGS);

        await flows.tapThrough(game, PRIVACY);
        await game.waitForActive(flows.QUESTION);
        await game.tap(`${flows.QUESTION}/backBtn`);
        await game.waitFor("the question to close", (t) => !t.get(flows.QUESTION)?.active);
        await expectNoNewTab(tabs, 0, "the question backed out of");

        await flows.tapThrough(game, PRIVACY);
        await flows.answerQuestion(game, false);
        // The wrong answer's verdict shows, then a new question: a right answer to it opens.
        await game.waitForActive(`${flows.QUESTION}/notifycationTxt`);
        await expectNoNewTab(tabs, 0, "a wrong answer");
        await game.waitFor("the next question", (t) => !t.get(`${flows.QUESTION}/notifycationTxt`)?.active);
        await flows.answerQuestion(game, true);
        const tab = await newTab(tabs, 0, "the right answer");
        if (tab.url !== PRIVACY_PAGE) fail(`the privacy link opened ${tab.url}, not ${PRIVACY_PAGE}`);
        await game.waitForActive(PRIVACY);
        console.log(`privacyLink: ${tab.url} opened in a new tab only after the right answer`);
        browser.checkNoProblems();
      });
    },
  };
}
