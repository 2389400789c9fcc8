// The README's pictures of the browser build (scripts/screenshots --web): the home screen and a
// board with one piece placed, at a 1024x768 page, from the built site in headless chromium.
// Usage: node tests/web/screenshots.mjs [--site build/web/site] [--out docs]
import path from "node:path";
import { Browser, serveSite, sleep } from "./harness.mjs";
import * as flows from "./flows.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const siteDir = path.resolve(option("--site", "build/web/site"));
const outDir = path.resolve(option("--out", "docs"));

const site = await serveSite(siteDir);
const browser = await Browser.launch({ viewport: { width: 1024, height: 768 } });
browser.expectFailures(/./);  // no in-house ad server: its requests fail, as on a first visit offline
try {
  const game = await browser.open(`${site.url}?no-offline`);
  await flows.waitForHome(game);
  await sleep(1500);
  await game.page.screenshot({ path: path.join(outDir, "web-home.png") });
  const board = await flows.openFirstPicture(game, "shapeByShape");
  await sleep(1500);
  const tree = await game.tree();
  const tray = "Canvas/InGameContent1/safeArea/scrollView/viewport/puzzleScrollZonePb/";
  const piece = [...tree.keys()].find((p) => p.startsWith(tray) && !p.slice(tray.length).includes("/") && tree.get(p).active);
  await game.drag(piece, `Canvas/InGameContent1/safeArea/frame/${board}/${piece.slice(tray.length)}`);
  await sleep(1200);
  await game.page.screenshot({ path: path.join(outDir, "web-board.png") });
  console.log(`screenshots: web-home.png, web-board.png in ${outDir}`);
} finally {
  await browser.close();
  await site.stop();
}
